// Frame animation: an Animation lists frame images with a delay per frame, and Animate shows them on a
// node that can display frame images (a sprite) as their times come.
#pragma once

#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/Ref.h"

namespace tl {

// Implemented by nodes that show one frame image at a time (sprites).
class FrameImageTarget {
public:
    virtual ~FrameImageTarget() = default;
    virtual void showFrameImage(const std::string& file) = 0;
    // The frame shown now, for restoring it after an animation; empty = nothing to restore.
    virtual std::string currentFrameImage() const { return {}; }
};

class Animation : public Ref {
public:
    static Animation* create(std::vector<std::string> frames, float delayPerUnit, unsigned loops = 1);
    // Numbered image files, as the art comes: ("girl/blink", 1, 4, ".png") is girl/blink1.png to
    // girl/blink4.png. Null when the range is empty.
    static Animation* createWithNumberedFiles(const std::string& prefix, int first, int last,
                                              const std::string& suffix, float delayPerUnit, unsigned loops = 1);
    bool init(std::vector<std::string> frames, float delayPerUnit, unsigned loops);

    const std::vector<std::string>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    unsigned getLoops() const { return loops_; }
    // Show the frame the node had before, once the animation ends or is stopped.
    void setRestoreOriginalFrame(bool on) { restore_ = on; }
    bool getRestoreOriginalFrame() const { return restore_; }
    // frames x delay x loops.
    float getDuration() const;

private:
    std::vector<std::string> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restore_ = false;
};

// Shows frame k of loop n once (n x frames + k) x delay has passed. A frame whose time is skipped by a
// long frame is not shown, except the last one, which always is.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override { return create(animation_.get()); }

private:
    void restore();

    RefPtr<Animation> animation_;
    FrameImageTarget* image_ = nullptr;
    std::string original_;
    long shown_ = -1;  // index over all loops of the frame on show; -1 = none yet
    bool restored_ = false;
};

}  // namespace tl
