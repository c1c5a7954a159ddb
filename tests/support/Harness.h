// Boots the game headless for a test: a fresh temporary writable folder, the generated assets, the
// recording platform and audio, the fixed 1/60 s step; then drives it by frames, seconds and input
// at design points, and shows what the recorders saw.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/events/EventDispatcher.h"
#include "engine/media/RecordingAudio.h"
#include "engine/core/Scene.h"
#include "engine/platform/HeadlessPlatform.h"

namespace tl {
class Node;
class Scene;
}  // namespace tl

namespace test {

// A fresh temporary folder that is removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The middle of a node's content, in world space: where a finger taps it.
tl::Vec2 centreOf(tl::Node* node);

class Harness {
public:
    static constexpr float kStep = 1.0f / 60;

    // A point between two frames (see at() below).
    struct Moment {
        int frame = 0;  // frames the harness had run then
    };

    // Engine ready (settings open in the temp folder, assets on the default path); nothing launched.
    Harness();
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Calls the library's start hook and the platform's "launching finished".
    void launch();

    // Frames of the fixed step; advance() runs as many as it takes for `seconds` to pass.
    void step(int frames = 1);
    void advance(double seconds);
    int framesFor(double seconds) const;

    // The screen's clock, to reach a moment of a screen's table of times as it reads ("1 s after it
    // showed", "0.3 s after the drop") instead of counting frames by hand.
    //
    // A moment is a point between two frames. The running screen's clock starts at the moment before
    // its first frame: the frame that made it the running scene (show(), or a fade's first frame), or
    // for a scene run between frames (the launch) the next one. After n frames of it the screen has
    // shown for n/60 s: what its actions count, so a 1 s delay started as it is built has run out on
    // its 60th frame. A moment taken with now() (a touch is made between frames) counts the same way:
    // the next frame is the first the touch's actions see.
    //
    //   at(t)          runs to the frame at t, or when t falls between two frames the first after it;
    //   justBefore(t)  runs to the last frame strictly before t (nothing due at t has happened yet);
    //   justAfter(t)   runs to the first frame strictly after t (one frame of it past): where a step
    //                  due at t asks for the next frame, as a fade asked for at t begins with it.
    //
    // t is in seconds since the screen showed, or since `from`; advance(t) is at(t, now()). A time
    // already behind the clock fails the test (it has lost count) and runs nothing.
    Moment now() const { return Moment{frames_}; }
    Moment shown() const {
        noticeScreen(true);
        return Moment{shownAt_};
    }
    double since(Moment from) const;
    double sinceShown() const { return since(shown()); }
    void at(double seconds) { at(seconds, shown()); }
    void at(double seconds, Moment from);
    void justBefore(double seconds) { justBefore(seconds, shown()); }
    void justBefore(double seconds, Moment from);
    void justAfter(double seconds) { justAfter(seconds, shown()); }
    void justAfter(double seconds, Moment from);

    // Touch id 0, design points.
    void touchDown(tl::Vec2 p);
    void touchMove(tl::Vec2 p);
    void touchUp(tl::Vec2 p);
    void touchCancel(tl::Vec2 p);
    // Down, a frame, up; returns the moment of the touch down, to time what the tap starts from it.
    Moment tap(tl::Vec2 p);
    void key(tl::KeyCode k);  // press and release

    // Log lines, as "tag: text".
    const std::vector<std::string>& logLines() const { return log_->lines; }
    size_t countLog(const std::string& fragment) const;
    void clearLog() { log_->lines.clear(); }

    tl::RecordingAudio& audio() { return audio_; }
    tl::HeadlessPlatform& platform() { return platform_; }
    // The "calling_method_name" of every bridge message sent so far, in order ("?" for one without).
    std::vector<std::string> sentMessageNames() const;
    // How many of them were `name`.
    int sentCount(const std::string& name) const;
    const std::string& writableDir() const { return dir_; }
    tl::Scene* runningScene() const;
    // Makes the scene the running one at once (no fade) and runs one frame.
    void show(tl::Scene* scene);
    // The running screen's class name ("GamePlaySceneSelection"), or "none".
    std::string runningScreenName() const;
    // The running scene's only layer, as the screen's class, or null.
    template <typename T>
    T* runningLayer() const;
    // Effects started (since the audio was last cleared) whose path contains `fragment`.
    int effectsMatching(const std::string& fragment);

    // Lifecycle of the app.
    void enterBackground();
    void enterForeground();

    // Everything network-bound stops: the promotion's feeds and downloads, the HTTP client, the
    // configured servers. Each harness starts and ends this way; a test may also do it between cases.
    static void endNetworkUse();

private:
    struct LogCapture {
        std::vector<std::string> lines;
    };
    // The frame a moment `seconds` after `from` falls on: the first at or after it.
    static int frameAt(double seconds, Moment from);
    void runTo(int frame, double seconds, const char* how);
    // A new running scene starts the screen's clock (`before`: it came between frames).
    void noticeScreen(bool before) const;

    int frames_ = 0;
    mutable int shownAt_ = 0;
    mutable const void* seenScene_ = nullptr;  // compared only, never reached through
    TempDir tmp_;
    std::string dir_;
    std::shared_ptr<LogCapture> log_;
    tl::RecordingAudio audio_;
    tl::HeadlessPlatform platform_;
};

template <typename T>
T* Harness::runningLayer() const {
    tl::Scene* scene = runningScene();
    if (!scene || scene->getChildrenCount() == 0) return nullptr;
    return dynamic_cast<T*>(scene->getChildren()[0]);
}

}  // namespace test
