// Timeline data (parsed from the file's "timeline" section), key interpolation and frame stepping.
#include "engine/editor/Timeline.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/actions/Easing.h"
#include "engine/core/Node.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/SceneJson.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Log.h"

namespace tl {

namespace {
constexpr float kMaxFps = 1000;
}  // namespace
namespace editor {

enum class Property { Position, Scale, Rotation, Opacity, Visible, Color, Image };

// Every curve takes a shape parameter; the ones without a shape ignore it.
using Curve = float (*)(float t, float shape);

// One struct serves all the properties: readValue fills only the members that the track's property
// uses, and the rest keep their defaults. What a key holds can therefore be told only together
// with its track.
struct Key {
    int frame = 0;
    std::array<float, 3> numbers{};  // position/scale x y, rotation, opacity, r g b
    bool flag = false;               // visible
    std::string image;
    // A key without "ease" keeps this, so spanAt can call the curve without a null check.
    Curve curve = [](float t, float) { return easeLinear(t); };
    float shape = 0;  // rate of in/out/inOut, period of elasticInOut
};

struct Track {
    std::string path;
    Property property = Property::Position;
    // May be empty. showFrame skips such a track, because spanAt needs at least one key.
    std::vector<Key> keys;  // by frame
};

// Filled by readTimeline and then held as const by the Timeline, so a binding can refer to its
// track by index.
struct TimelineData {
    float fps = 60;
    // Never negative and never below a key's frame or an animation's end. The goto methods clamp
    // against it and need an upper bound of at least 0.
    int duration = 0;
    std::vector<Timeline::Animation> animations;
    std::vector<Track> tracks;
};

namespace {

struct PropertyName {
    const char* name;
    Property property;
};
constexpr PropertyName kProperties[] = {
    {"position", Property::Position}, {"scale", Property::Scale},     {"rotation", Property::Rotation},
    {"opacity", Property::Opacity},   {"visible", Property::Visible}, {"color", Property::Color},
    {"image", Property::Image},
};

struct EaseName {
    const char* name;
    Curve curve;
    const char* shapeKey;  // the key member that shapes the curve, or null
    float defaultShape;
};
constexpr EaseName kEases[] = {
    {"linear", [](float t, float) { return easeLinear(t); }, nullptr, 0},
    {"in", easeIn, "rate", 2},
    {"out", easeOut, "rate", 2},
    {"inOut", easeInOut, "rate", 2},
    {"sineInOut", [](float t, float) { return easeSineInOut(t); }, nullptr, 0},
    {"cubicIn", [](float t, float) { return easeCubicIn(t); }, nullptr, 0},
    {"cubicOut", [](float t, float) { return easeCubicOut(t); }, nullptr, 0},
    {"cubicInOut", [](float t, float) { return easeCubicInOut(t); }, nullptr, 0},
    {"quarticInOut", [](float t, float) { return easeQuarticInOut(t); }, nullptr, 0},
    {"exponentialInOut", [](float t, float) { return easeExponentialInOut(t); }, nullptr, 0},
    {"elasticInOut", easeElasticInOut, "period", 0.3f},
    {"bounceOut", [](float t, float) { return easeBounceOut(t); }, nullptr, 0},
    {"bounceInOut", [](float t, float) { return easeBounceInOut(t); }, nullptr, 0},
};

// Relies on fail() throwing SceneFault. loadTimeline catches it outside the whole parse, so a
// single bad value discards the timeline rather than one key.
void readValue(const Field& value, Property property, Key& key) {
    if (!value.present()) value.fail("missing");
    switch (property) {
        case Property::Position:
        case Property::Scale: {
            Vec2 v = value.pair();
            key.numbers = {v.x, v.y, 0};
            break;
        }
        case Property::Rotation:
            key.numbers[0] = value.number();
            break;
        case Property::Opacity:
            key.numbers[0] = value.byte();
            break;
        case Property::Visible:
            key.flag = value.boolean();
            break;
        case Property::Color: {
            Color3B c = value.color();
            // Channels are kept as floats so that they blend like the other numbers; mixByte turns
            // them back into bytes when a frame is shown.
            key.numbers = {float(c.r), float(c.g), float(c.b)};
            break;
        }
        case Property::Image:
            key.image = value.string();
            break;
    }
}

Track readTrack(const Field& j) {
    Track track;
    if (Field node = j["node"]; node.present()) track.path = node.string();
    Field property = j["property"];
    if (!property.present()) property.fail("missing");
    std::string name = property.string();
    auto p = std::find_if(std::begin(kProperties), std::end(kProperties),
                          [&](const PropertyName& n) { return name == n.name; });
    // This must not fall through: p is the end of the table here and is dereferenced next.
    if (p == std::end(kProperties)) property.fail("unknown property \"" + name + "\"");
    track.property = p->property;

    Field keys = j["keys"];
    if (!keys.present()) keys.fail("missing");
    for (size_t i = 0, n = keys.size(); i < n; ++i) {
        Field k = keys.at(i);
        Key key;
        Field frame = k["frame"];
        if (!frame.present()) frame.fail("missing");
        key.frame = frame.integer();
        if (key.frame < 0) frame.fail("expected a frame of 0 or more");
        readValue(k["value"], track.property, key);
        // The easing shapes the stretch from this key to the next one, so on the track's last key
        // it has no visible effect.
        if (Field ease = k["ease"]; ease.present()) {
            std::string easeName = ease.string();
            auto e = std::find_if(std::begin(kEases), std::end(kEases),
                                  [&](const EaseName& n) { return easeName == n.name; });
            if (e == std::end(kEases)) ease.fail("unknown easing \"" + easeName + "\"");
            key.curve = e->curve;
            key.shape = e->defaultShape;
            // A curve without a shapeKey gets an empty Field here, so a stray "rate" on a linear
            // key is not even read.
            if (Field shape = e->shapeKey ? k[e->shapeKey] : Field(nullptr, ""); shape.present()) {
                key.shape = shape.number();
                if (key.shape <= 0) shape.fail("expected a positive number");
            }
        }
        track.keys.push_back(std::move(key));
    }
    // spanAt's binary search and the duration in readTimeline both need frame order. Stability
    // decides between keys on one frame: with keys at 0, 10 (A) and 10 (B) in file order, frames 1
    // to 9 move towards A, and from frame 10 on B counts.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const Key& a, const Key& b) { return a.frame < b.frame; });
    return track;
}

// Null when there is no "timeline"; throws SceneFault on a bad one.
std::shared_ptr<TimelineData> readTimeline(const Field& top) {
    Field j = top["timeline"];
    if (!j.present()) return nullptr;
    auto data = std::make_shared<TimelineData>();
    if (Field fps = j["fps"]; fps.present()) {
        // The range test is negated as a whole so that a NaN is refused too. A rate of 0 would
        // never give step() a frame to advance.
        data->fps = fps.number();
        // Beyond a thousand frames a second a step's frame count no longer fits a frame number.
        if (!(data->fps > 0 && data->fps <= kMaxFps)) fps.fail("expected a positive number up to 1000");
    }
    int lastFrame = 0;
    if (Field tracks = j["tracks"]; tracks.present()) {
        for (size_t i = 0, n = tracks.size(); i < n; ++i) {
            data->tracks.push_back(readTrack(tracks.at(i)));
            // The keys come back sorted, so the last one has the track's highest frame.
            if (!data->tracks.back().keys.empty())
                lastFrame = std::max(lastFrame, data->tracks.back().keys.back().frame);
        }
    }
    if (Field animations = j["animations"]; animations.present()) {
        for (size_t i = 0, n = animations.size(); i < n; ++i) {
            Field a = animations.at(i);
            Timeline::Animation animation;
            Field name = a["name"], start = a["start"], end = a["end"];
            for (const Field* f : {&name, &start, &end})
                if (!f->present()) f->fail("missing");
            animation.name = name.string();
            animation.start = start.integer();
            animation.end = end.integer();
            if (animation.start < 0 || animation.end < animation.start)
                end.fail("expected 0 <= start <= end");
            lastFrame = std::max(lastFrame, animation.end);
            data->animations.push_back(std::move(animation));
        }
    }
    // Without an explicit "duration" the timeline ends at its highest key or animation end: keys
    // up to 40 and an animation ending at 60 give 60. An explicit 90 is accepted and holds the
    // last poses for the extra frames; 50 is refused.
    data->duration = lastFrame;
    if (Field duration = j["duration"]; duration.present()) {
        data->duration = duration.integer();
        if (data->duration < lastFrame) duration.fail("shorter than its keys and animations");
    }
    return data;
}

}  // namespace
}  // namespace editor

using editor::Key;
using editor::Property;
using editor::Track;

Timeline* loadTimeline(const std::string& file) {
    // Must outlive the Fields read from it. The timeline data has its own strings, so the document
    // can go when this function returns.
    editor::JsonDoc doc = editor::readSceneDocument(file);
    if (!doc) return nullptr;
    try {
        std::shared_ptr<editor::TimelineData> data = editor::readTimeline(editor::Field(doc.get(), ""));
        return data ? Timeline::create(std::move(data), file) : nullptr;
    } catch (const editor::SceneFault& fault) {
        editor::logFault(file, fault);
        return nullptr;
    }
}

// The node is tested first, so a null one costs no file reading. The timeline returned is bound
// but at rest: it changes no node until something is played or a frame is gone to.
Timeline* runTimeline(Node* node, const std::string& file) {
    if (!node) return nullptr;
    Timeline* timeline = loadTimeline(file);
    if (timeline) node->runAction(timeline);
    return timeline;
}

Timeline* Timeline::create(std::shared_ptr<const editor::TimelineData> data, const std::string& file) {
    return makeAutoreleased<Timeline>(std::move(data), file);
}

Timeline::Timeline() = default;
Timeline::~Timeline() = default;

bool Timeline::init(std::shared_ptr<const editor::TimelineData> data, const std::string& file) {
    // Refused here because the other methods use data_ without checking it.
    if (!data) return false;
    data_ = std::move(data);
    file_ = file;
    return true;
}

int Timeline::getDuration() const {
    return data_->duration;
}
float Timeline::getFps() const {
    return data_->fps;
}

// If two animations share a name, the first in the file wins. The pointer leads into data_, so it
// must not be kept longer than the timeline's data.
const Timeline::Animation* Timeline::findAnimation(const std::string& name) const {
    for (const Animation& a : data_->animations)
        if (a.name == name) return &a;
    return nullptr;
}

// Each name has one call-back, and setting it again replaces the old one. The name is not checked
// against the file: one that the file lacks is stored but never fires.
void Timeline::setAnimationEndCallFunc(const std::string& name, std::function<void()> fn) {
    for (auto& [key, callback] : animationEnds_) {
        if (key == name) {
            callback = std::move(fn);
            return;
        }
    }
    animationEnds_.emplace_back(name, std::move(fn));
}

// --- playing ---------------------------------------------------------------------------------------

bool Timeline::play(const std::string& name, bool loop) {
    const Animation* a = findAnimation(name);
    if (!a) {
        logTagged("editor", "timeline: no animation %s in %s", name.c_str(), file_.c_str());
        return false;
    }
    startRange(a->start, a->end, a->start, loop, name);
    return true;
}

void Timeline::gotoFrameAndPlay(int frame, bool loop) {
    // Starting on the last frame still counts as playing: the next step worth a whole frame
    // reports the end, or wraps to 0 in a loop. The empty name means that only the last-frame
    // call-back hears of it.
    startRange(0, data_->duration, std::clamp(frame, 0, data_->duration), loop, "");
}

void Timeline::gotoFrameAndPlay(int start, int end, bool loop) {
    // The start is clamped first because it is the lower bound for the end. With a duration of
    // 100, a request for 120..50 becomes the one-frame range 100..100.
    start = std::clamp(start, 0, data_->duration);
    end = std::clamp(end, start, data_->duration);
    startRange(start, end, start, loop, "");
}

void Timeline::gotoFrameAndPause(int frame) {
    // An earlier range keeps its bounds, loop flag and animation name, so resume() carries on in
    // it. The frame is limited by the duration, not by that range: a loop over 10..20 held at 50
    // goes back to 10 on the first step after resuming.
    if (!hasRange_) {
        start_ = 0;
        end_ = data_->duration;
        loop_ = false;
    }
    ++generation_;
    hasRange_ = true;
    playing_ = false;
    pendingFrames_ = 0;
    frame_ = std::clamp(frame, 0, data_->duration);
    showFrame();
}

// Leaves generation_ alone; step() notices a pause made in a call-back through playing_. The part
// of a frame already gathered is kept for resume().
void Timeline::pause() {
    playing_ = false;
}

// A one-frame range is let through even when it is at its end, so resuming it reports that end
// once more.
void Timeline::resume() {
    // A one-shot that has run out has nothing left to play.
    if (!hasRange_ || (!loop_ && frame_ >= end_ && end_ > start_)) return;
    playing_ = true;
}

// Also works before the timeline runs on a node: with no bindings showFrame() does nothing, and
// startWithTarget() shows the frame later.
void Timeline::startRange(int start, int end, int frame, bool loop, std::string animation) {
    ++generation_;
    start_ = start;
    end_ = end;
    frame_ = frame;
    loop_ = loop;
    animation_ = std::move(animation);
    hasRange_ = true;
    playing_ = true;
    pendingFrames_ = 0;
    showFrame();
}

void Timeline::step(float dt) {
    if (!playing_ || !target_) return;
    pendingFrames_ += static_cast<double>(dt) * data_->fps;
    // Summed 1/60 steps at 60 fps must give one frame per step, not drift a frame behind.
    auto whole = static_cast<int>(std::floor(pendingFrames_ + 1e-4));
    if (whole <= 0) return;
    // The tolerance may take a frame slightly early: 0.99995 counts as 1, and the remainder of
    // -0.00005 is raised to 0.
    pendingFrames_ = std::max(0.0, pendingFrames_ - whole);

    // A call-back may play something else, stop us or drop the last reference to us.
    RefPtr<Timeline> hold(this);
    while (whole > 0) {
        if (frame_ >= end_) {
            if (!loop_ || end_ <= start_) {
                // A one-frame range, or a one-shot resumed on its last frame: the end is all there is.
                frame_ = end_;
                // A one-frame loop stays playing and reports its end once per step, however many
                // frames have passed. It has to return here: the advance below would be 0 and the
                // while loop would never finish.
                playing_ = loop_;
                showFrame();
                reachedEnd();
                return;
            }
            // The last frame of a loop stands for its first; go on from there.
            frame_ = start_;
        }
        int advance = std::min(whole, end_ - frame_);
        frame_ += advance;
        whole -= advance;
        showFrame();
        if (frame_ < end_) return;
        // Cleared before the call-backs run, so that one which starts another animation does not
        // have it switched off afterwards.
        if (!loop_) playing_ = false;
        unsigned generation = generation_;
        reachedEnd();
        // A new generation means a call-back chose another range or stopped the timeline. The
        // frames left over belonged to the old range and are dropped, so the new one begins
        // exactly at its first frame.
        if (generation != generation_ || !target_ || !playing_) return;
    }
}

// The name is copied before the general call-back runs, so the finished animation's own call-back
// still fires when the first one has already played something else. After that call the loop must
// be left at once, since the call-back may have changed animationEnds_.
void Timeline::reachedEnd() {
    // Copies: a call-back may replace itself.
    std::string animation = animation_;
    if (auto fn = lastFrame_) fn();
    if (animation.empty()) return;
    for (auto& [name, callback] : animationEnds_) {
        if (name == animation) {
            if (auto fn = callback) fn();
            return;
        }
    }
}

// --- binding and showing frames ------------------------------------------------------------------

void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    bindings_.clear();
    for (size_t i = 0; i < data_->tracks.size(); ++i) {
        const Track& track = data_->tracks[i];
        // A track whose node is gone is said once by the lookup ("missing node: ...") and left out.
        Node* node = findByPath(target, track.path);
        if (!node) continue;
        if (track.property == Property::Image && !dynamic_cast<Sprite*>(node)) {
            logTagged("editor", "timeline: node %s in %s is not a sprite", track.path.c_str(), file_.c_str());
            continue;
        }
        // The reference is weak, so a node may die while the timeline runs; showFrame() then
        // passes over it.
        bindings_.push_back({i, WeakRef<Node>(node), {}});
    }
    // Covers a play or goto made before the timeline was run on a node.
    if (hasRange_) showFrame();
}

// The range and the frame are kept: run again on a node, the timeline shows the same frame but
// stays at rest. The new generation ends a step() whose call-back stopped us.
void Timeline::stop() {
    ++generation_;
    playing_ = false;
    bindings_.clear();
    Action::stop();
}

namespace {

// The keys around `frame` and how far between them, eased by the earlier key.
struct Span {
    // Both point into the track's keys, and they are the same key where there is nothing to blend.
    const Key* from;
    const Key* to;
    float t;
};

// Needs a track with keys. Before the first key that key holds, and from the last key on the last
// one does. Otherwise, with keys at 10 and 30, frame 15 gives t = 5 / 20 = 0.25 before easing. The
// divisor is never 0, because upper_bound finds a key strictly after `frame` while `from` is at or
// before it.
Span spanAt(const Track& track, int frame) {
    const auto& keys = track.keys;
    auto next =
        std::upper_bound(keys.begin(), keys.end(), frame, [](int f, const Key& k) { return f < k.frame; });
    if (next == keys.begin()) return {&keys.front(), &keys.front(), 0};
    const Key& from = *(next - 1);
    if (next == keys.end()) return {&from, &from, 0};
    float t = static_cast<float>(frame - from.frame) / static_cast<float>(next->frame - from.frame);
    return {&from, &*next, from.curve(t, from.shape)};
}

float mix(const Span& s, size_t i) {
    return s.from->numbers[i] + (s.to->numbers[i] - s.from->numbers[i]) * s.t;
}

uint8_t mixByte(const Span& s, size_t i) {
    // Elastic and bounce overshoot; a byte cannot.
    return static_cast<uint8_t>(std::clamp(std::lround(mix(s, i)), 0L, 255L));
}

}  // namespace

void Timeline::showFrame() {
    for (Binding& b : bindings_) {
        Node* node = b.node.get();
        const Track& track = data_->tracks[b.track];
        if (!node || track.keys.empty()) continue;
        Span s = spanAt(track, frame_);
        switch (track.property) {
            case Property::Position:
                node->setPosition(mix(s, 0), mix(s, 1));
                break;
            case Property::Scale:
                node->setScaleX(mix(s, 0));
                node->setScaleY(mix(s, 1));
                break;
            case Property::Rotation:
                node->setRotation(mix(s, 0));
                break;
            case Property::Opacity:
                node->setOpacity(mixByte(s, 0));
                break;
            case Property::Visible:
                // Flags do not blend: the earlier key's value holds until the frame of the next
                // key.
                node->setVisible(s.from->flag);
                break;
            case Property::Color:
                node->setColor({mixByte(s, 0), mixByte(s, 1), mixByte(s, 2)});
                break;
            case Property::Image:
                if (b.shownImage != s.from->image) {
                    b.shownImage = s.from->image;
                    // The cast relies on startWithTarget() having bound image tracks to sprites
                    // only.
                    static_cast<Sprite*>(node)->showFrameImage(s.from->image);
                }
                break;
        }
    }
}

}  // namespace tl
