// The timeline of an editor file: named animations (frame ranges) over tracks that key one property
// of one node of the file's tree, with an easing per key. It runs as an action on an instance of the
// file's tree: node->runAction(timeline) binds each track to the node at its path below that node,
// so the timeline of "girl.csb" drives any girl; stopping the node's actions stops it. It never
// finishes by itself: after a one-shot animation it rests on the last frame until played again.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/Ref.h"

namespace tl {

class Node;

namespace editor {
struct TimelineData;
}

class Timeline : public Action {
public:
    struct Animation {
        std::string name;
        int start = 0, end = 0;
    };

    // Takes the parsed data of `file` (see loadTimeline).
    static Timeline* create(std::shared_ptr<const editor::TimelineData> data, const std::string& file);
    Timeline();
    ~Timeline() override;
    bool init(std::shared_ptr<const editor::TimelineData> data, const std::string& file);

    // Plays the named animation from its first frame; at its last frame the end call-backs run and a
    // loop carries on from the first (the last and first frames show the same pose). An unknown name
    // is logged and changes nothing (false).
    bool play(const std::string& name, bool loop);
    // The whole timeline from `frame`; a loop comes back to frame 0.
    void gotoFrameAndPlay(int frame, bool loop = true);
    // Frames start..end, from start.
    void gotoFrameAndPlay(int start, int end, bool loop);
    // Shows `frame` and holds it.
    void gotoFrameAndPause(int frame);
    void pause();
    // Carries on from the frame shown, in the range last played.
    void resume();
    bool isPlaying() const { return playing_; }

    int getCurrentFrame() const { return frame_; }
    int getDuration() const;  // frames
    float getFps() const;
    const std::string& getFile() const { return file_; }
    const Animation* findAnimation(const std::string& name) const;

    // Runs each time the range being played reaches its last frame.
    void setLastFrameCallFunc(std::function<void()> fn) { lastFrame_ = std::move(fn); }
    // Runs each time the named animation, played by name, reaches its last frame.
    void setAnimationEndCallFunc(const std::string& name, std::function<void()> fn);
    void clearAnimationEndCallFuncs() { animationEnds_.clear(); }

    // --- Action ----------------------------------------------------------------------------------
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    // Time is kept in frames by step(); progress means nothing to a timeline.
    void update(float) override {}

private:
    struct Binding {
        size_t track;
        WeakRef<Node> node;
        std::string shownImage;  // an image track switches the texture only when its key changes
    };
    void startRange(int start, int end, int frame, bool loop, std::string animation);
    void showFrame();
    void reachedEnd();

    std::shared_ptr<const editor::TimelineData> data_;
    std::string file_;
    std::vector<Binding> bindings_;
    std::vector<std::pair<std::string, std::function<void()>>> animationEnds_;
    std::function<void()> lastFrame_;

    int start_ = 0, end_ = 0, frame_ = 0;
    bool loop_ = false, playing_ = false;
    bool hasRange_ = false;     // something was played or shown, so a binding shows the current frame
    std::string animation_;     // being played by name, for its end call-back
    double pendingFrames_ = 0;  // time not yet worth a whole frame
    unsigned generation_ = 0;   // bumped by every play/goto/stop, so a call-back can take over
};

// A new timeline for the file's "timeline" section; null when the file has none (quietly) or when
// the file or the section is bad (one line logged, as loadScene does).
Timeline* loadTimeline(const std::string& file);
// The file's timeline, running on `node` (its tracks bound below it); null, and nothing run, when the
// node is null or the file has no timeline.
Timeline* runTimeline(Node* node, const std::string& file);

}  // namespace tl
