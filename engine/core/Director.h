// The director: which scene runs, the fade between scenes, and one frame of the main loop
// (queue, timers and actions, transitions, draw, settings flush, release).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "engine/core/Geometry.h"
#include "engine/core/MainLoopQueue.h"
#include "engine/core/Ref.h"

namespace tl {

class ActionManager;
class Scene;
class Scheduler;
class View;

class Director {
public:
    // A scene change fades through black for this long unless the caller asks otherwise.
    static constexpr float kDefaultFade = 0.4f;

    static Director* getInstance();

    // --- scenes ----------------------------------------------------------------------------------
    // Shows the first scene at once: enter, then entry-transition-finished.
    void runWithScene(Scene* scene);
    // Replaces the running scene at the start of the next frame, through a fade to black and back of
    // `fade` seconds (0 = a plain swap). A request while a fade runs waits for it to end.
    void replaceScene(Scene* scene, float fade = kDefaultFade);
    // The scene being shown; during a fade, the incoming one.
    Scene* getRunningScene() const { return running_.get(); }
    bool isInTransition() const { return fade_.active; }

    // What the renderer draws: the scene, and how black the screen is (0..1) on top of it.
    struct FadeView {
        Scene* scene = nullptr;
        float blackness = 0;
    };
    FadeView fadeView() const;

    // --- frame loop ------------------------------------------------------------------------------
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // One frame of dt seconds. Does nothing while the loop is stopped (background).
    void mainLoop(float dt);
    // Ends the game at the next frame: the scene goes, then the platform is asked to quit (status 0).
    void end() { purgeRequested_ = true; }
    bool hasEnded() const { return ended_; }
    uint64_t getTotalFrames() const { return frames_; }
    double getTotalTime() const { return totalTime_; }

    // --- view ------------------------------------------------------------------------------------
    void setOpenGLView(View* view);
    View* getOpenGLView() const { return view_.get(); }
    // The design space on screen; 640 x 960 before any view exists.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const { return getVisibleSize(); }

    // --- services --------------------------------------------------------------------------------
    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    MainLoopQueue& mainLoopQueue() { return queue_; }
    // Safe from any thread.
    void performInMainThread(std::function<void()> fn) { queue_.post(std::move(fn)); }

    // Forgets every scene, action, timer, listener and queued work (test boots and process exit).
    void reset();

private:
    Director();
    void beginRequest();
    void stepFade(float dt);
    void swapNow(Scene* incoming);
    void purge();

    struct Request {
        RefPtr<Scene> scene;
        float fade;
    };
    struct Fade {
        bool active = false;
        RefPtr<Scene> outgoing;
        double elapsed = 0, duration = 0;
    };

    RefPtr<Scene> running_;
    std::deque<Request> requests_;
    Fade fade_;
    RefPtr<View> view_;
    Scheduler* scheduler_;
    ActionManager* actionManager_;
    MainLoopQueue queue_;
    double interval_ = 1.0 / 60;
    bool animating_ = true;
    bool purgeRequested_ = false;
    bool ended_ = false;
    uint64_t frames_ = 0;
    double totalTime_ = 0;
};

}  // namespace tl
