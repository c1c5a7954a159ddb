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

    // Touch id 0, design points.
    void touchDown(tl::Vec2 p);
    void touchMove(tl::Vec2 p);
    void touchUp(tl::Vec2 p);
    void touchCancel(tl::Vec2 p);
    void tap(tl::Vec2 p);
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
