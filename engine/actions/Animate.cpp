/*
 * Plays a list of images on a node by turning an interval's progress into a frame index. Clones of
 * an Animate share one Animation, while each keeps its own playback state, reset in
 * startWithTarget. The node is asked for an image only when the index changes.
 */
#include "engine/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace tl {

Animation* Animation::createWithNumberedFiles(const std::string& prefix, int first, int last,
                                              const std::string& suffix, float delayPerUnit, unsigned loops) {
    if (last < first) return nullptr;
    std::vector<std::string> frames;
    frames.reserve(static_cast<size_t>(last - first + 1));
    for (int n = first; n <= last; ++n) frames.push_back(prefix + std::to_string(n) + suffix);
    return create(std::move(frames), delayPerUnit, loops);
}

Animation* Animation::create(std::vector<std::string> frames, float delayPerUnit, unsigned loops) {
    return makeAutoreleased<Animation>(std::move(frames), delayPerUnit, loops);
}

bool Animation::init(std::vector<std::string> frames, float delayPerUnit, unsigned loops) {
    if (delayPerUnit < 0) return false;
    frames_ = std::move(frames);
    delay_ = delayPerUnit;
    loops_ = loops;
    return true;
}

float Animation::getDuration() const {
    return static_cast<float>(frames_.size()) * delay_ * loops_;
}

Animate* Animate::create(Animation* animation) {
    return makeAutoreleased<Animate>(animation);
}

bool Animate::init(Animation* animation) {
    if (!animation || animation->getFrames().empty()) return false;
    animation_ = animation;
    return initWithDuration(animation->getDuration());
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Null when the node cannot show frame images; the action then runs out its time without
    // showing anything.
    image_ = dynamic_cast<FrameImageTarget*>(target);
    // Read before the first frame is shown, while the node still has its own image.
    original_ = image_ && animation_->getRestoreOriginalFrame() ? image_->currentFrameImage() : std::string();
    shown_ = -1;
    restored_ = false;
}

void Animate::update(float t) {
    if (!image_) return;
    const auto& frames = animation_->getFrames();
    const long total = static_cast<long>(frames.size()) * static_cast<long>(animation_->getLoops());
    if (total == 0) return;
    long index = total - 1;
    if (t < 1) {
        // Frame times are compared like any "wait t": with the allowance for summed frame steps.
        float delay = animation_->getDelayPerUnit();
        // With 4 frames and 2 loops the total is 8: t = 0.7 gives 5.6 units, so index 5, which is
        // frame 1 of the second loop.
        double units = static_cast<double>(t) * static_cast<double>(total);
        // The allowance is in seconds and units count frames, hence the division: a delay of 0.1
        // adds 0.0001. A zero delay must not get here.
        if (delay > 0) units += kTimeEpsilon / delay;
        index = std::clamp(static_cast<long>(std::floor(units)), 0L, total - 1);
    }
    if (index != shown_) {
        shown_ = index;
        restored_ = false;
        image_->showFrameImage(frames[static_cast<size_t>(index) % frames.size()]);
    }
    if (t >= 1) restore();
}

void Animate::stop() {
    // If no frame was shown, the node's image is untouched and there is nothing to put back.
    if (shown_ >= 0) restore();
    ActionInterval::stop();
}

void Animate::restore() {
    // An action that ran to its end has restored already, so the stop that follows does nothing
    // more here.
    if (restored_ || original_.empty()) return;
    restored_ = true;
    image_->showFrameImage(original_);
}

}  // namespace tl
