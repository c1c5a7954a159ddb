#include "engine/core/Director.h"

#include <algorithm>

#include "engine/actions/Action.h"

#include "engine/actions/ActionManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/View.h"
#include "engine/events/EventDispatcher.h"
#include "engine/media/Audio.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/store/Settings.h"

namespace tl {

Director* Director::getInstance() {
    // Never destroyed: nodes released during process exit still reach their managers.
    static Director* director = new Director();
    return director;
}

Director::Director() : scheduler_(new Scheduler()), actionManager_(new ActionManager()) {}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    RefPtr<Scene> hold(scene);
    swapNow(scene);
}

namespace {

// The whole tree stops where it is: actions, timers, timelines, particles and node-bound listeners.
void freeze(Node* node) {
    node->pause();
    for (Node* child : node->getChildren()) freeze(child);
}

}  // namespace

void Director::replaceScene(Scene* scene, float fade) {
    if (!scene) return;
    // A screen that has asked to hand over acts no more: nothing it scheduled runs during the fade,
    // so no step, sound or stop-all of the old screen reaches the next one.
    if (running_ && running_.get() != scene) freeze(running_.get());
    requests_.push_back({RefPtr<Scene>(scene), fade});
}

// The first half darkens the outgoing scene, the second uncovers the incoming one. With a 0.4 s
// fade, 0.1 s elapsed shows the outgoing scene at blackness 0.5, and 0.3 s shows the incoming one
// at 0.5.
Director::FadeView Director::fadeView() const {
    if (!fade_.active) return {running_.get(), 0};
    double half = fade_.duration / 2;
    if (fade_.elapsed < half) return {fade_.outgoing.get(), static_cast<float>(fade_.elapsed / half)};
    return {running_.get(), static_cast<float>(std::max(0.0, 1 - (fade_.elapsed - half) / half))};
}

void Director::swapNow(Scene* incoming) {
    RefPtr<Scene> old = running_;
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    running_ = incoming;
    if (old) AudioEngine::stopEffectsBefore(incoming->soundEra());
    incoming->onEnter();
    incoming->onEnterTransitionDidFinish();
}

void Director::beginRequest() {
    if (fade_.active || requests_.empty()) return;
    Request r = std::move(requests_.front());
    requests_.pop_front();
    // With nothing on screen to fade from, the request becomes a plain swap. This test also keeps
    // a zero duration out of the divisions in fadeView.
    if (!running_ || r.fade <= 0) {
        swapNow(r.scene.get());
        return;
    }
    // Input is off from here (isInTransition) until the fade has ended.
    fade_.active = true;
    fade_.elapsed = 0;
    fade_.duration = r.fade;
    fade_.outgoing = running_;
    running_ = r.scene;
    fade_.outgoing->onExitTransitionDidStart();
    running_->onEnter();
}

void Director::stepFade(float dt) {
    if (!fade_.active) return;
    fade_.elapsed += dt;
    if (fade_.elapsed + kTimeEpsilon < fade_.duration) return;
    RefPtr<Scene> outgoing = std::move(fade_.outgoing);
    fade_.outgoing = nullptr;
    outgoing->onExit();
    outgoing->cleanup();
    // The old screen is gone: what it left sounding (a click, a loop it never stopped) goes with it.
    AudioEngine::stopEffectsBefore(running_->soundEra());
    running_->onEnterTransitionDidFinish();
    fade_.active = false;
}

void Director::mainLoop(float dt) {
    // Tested before animating_, so end() takes effect even while the loop is stopped.
    if (purgeRequested_) {
        purge();
        return;
    }
    if (!animating_) return;
    queue_.drain();
    beginRequest();
    scheduler_->update(dt);
    actionManager_->update(dt);
    stepFade(dt);
    if (Renderer::instance().wantsFrame()) {
        FadeView shown = fadeView();
        Renderer::instance().drawFrame(shown.scene, shown.blackness, getVisibleSize());
    }
    Settings::instance().flushIfDirty();
    // Drained after drawing, so objects autoreleased during the frame last until it is over.
    AutoreleasePool::instance().drain();
    ++frames_;
    totalTime_ += dt;
}

void Director::setOpenGLView(View* view) { view_ = view; }

Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : Size{640, 960}; }

Vec2 Director::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Vec2{}; }

void Director::reset() {
    // In the middle of a fade both scenes are live and both must be closed, the outgoing one
    // first.
    for (RefPtr<Scene>* s : {&fade_.outgoing, &running_}) {
        if (!*s) continue;
        if ((*s)->isRunning()) (*s)->onExit();
        (*s)->cleanup();
        *s = nullptr;
    }
    fade_ = Fade{};
    requests_.clear();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    EventDispatcher::instance().removeAllEventListeners();
    queue_.clear();
    AutoreleasePool::instance().drain();
    view_ = nullptr;
    interval_ = 1.0 / 60;
    animating_ = true;
    purgeRequested_ = false;
    ended_ = false;
    frames_ = 0;
    totalTime_ = 0;
}

void Director::purge() {
    purgeRequested_ = false;
    auto view = view_;
    reset();
    view_ = view;
    Settings::instance().flush();
    // Set after reset, which clears ended_ and turns animating_ back on.
    ended_ = true;
    animating_ = false;
    if (QuitHandler* q = platform().quit) {
        q->quit(0);
    } else {
        logTagged("director", "game ended; no platform quit handler installed");
    }
}

}  // namespace tl
