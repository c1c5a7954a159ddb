/*
 * Sets the engine up for one test and drives it by counted frames instead of real time. The
 * constructor resets shared engine state, then points writable files, settings, log, audio and
 * platform at what this object holds; the destructor detaches them before its members go. Frames
 * run through step(), which also notes when the running scene changes, so at(), justBefore() and
 * justAfter() can turn seconds into a frame number for runTo(). The engine objects are
 * process-wide, so two harnesses alive together would overwrite each other's setup.
 */
#include "support/Harness.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/GameApp.h"
#include "common/Servers.h"
#include "engine/editor/NodeLookup.h"
#include "engine/net/HttpClient.h"
#include "promotion/Promotion.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/debug/NodeQuery.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/media/Audio.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/store/Settings.h"

namespace test {

using namespace tl;

TempDir::TempDir() {
    // mkdtemp replaces the X's in place, so this must be a writable array. On failure it returns
    // null and the path stays empty.
    char tmpl[] = "/tmp/tessaloo-test-XXXXXX";
    const char* made = mkdtemp(tmpl);
    path_ = made ? made : "";
}

TempDir::~TempDir() {
    // With an error_code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

// Each test starts without a promotion server, a promotion object or pending transfers.
void Harness::endNetworkUse() {
    Promotion::shutdown();
    network::HttpClient::destroyInstance();
    setPromotionServer("");
    servers().privacyPage.clear();
}

// dir_ copies the path from tmp_, which relies on tmp_ being declared before it in the class.
Harness::Harness() : dir_(tmp_.path()), log_(std::make_shared<LogCapture>()) {
    endNetworkUse();
    Director::getInstance()->reset();
    auto capture = log_;
    // The sink holds its own share of the capture, not `this`, so the lines live as long as either
    // needs them.
    setLogSink([capture](std::string_view tag, std::string_view line) {
        capture->lines.push_back(std::string(tag) + ": " + std::string(line));
    });
    FileUtils::instance().reset();
    TextureCache::instance().forgetFailures();
    forgetMissingNodes();
    FileUtils::instance().setDefaultResourceRoot(TESSALOO_TEST_ASSETS);
    FileUtils::instance().setWritablePath(dir_);
    Settings::instance().resetForTests();
    Settings::instance().open(dir_);
    // The effects an earlier harness left playing are forgotten quietly: their ids mean nothing to
    // this recorder, and the first screen change would otherwise stop them on it.
    AudioEngine::setBackend(nullptr);
    AudioEngine::stopAllEffects();
    AudioEngine::setBackend(&audio_);
    AudioEngine::setPathResolver([](const std::string& name) { return FileUtils::instance().fullPathForFilename(name); });
    platform_.install();
    // Fixed seeds make both random streams repeat from one test to the next.
    Random::instance().seed(1);
    Random::effects().seed(2);
}

Harness::~Harness() {
    endNetworkUse();
    // This body runs before the members are destroyed, so the director is reset while audio_ and
    // platform_ still exist. The temporary folder goes after both of them.
    Director::getInstance()->reset();
    AudioEngine::setBackend(nullptr);
    platform_.uninstall();
    Settings::instance().resetForTests();
    FileUtils::instance().reset();
    setLogSink(nullptr);
}

void Harness::launch() {
    tessaloo_app_init();
    lifecycle::launch();
}

void Harness::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // Checked on both sides of the frame to tell a scene set between frames from one swapped
        // in by mainLoop. If the frame that moves the count from 10 to 11 swaps the scene, its
        // clock starts at 10.
        noticeScreen(true);
        Director::getInstance()->mainLoop(kStep);
        ++frames_;
        noticeScreen(false);
    }
}

void Harness::noticeScreen(bool before) const {
    const void* running = runningScene();
    if (running == seenScene_) return;
    seenScene_ = running;
    // A scene swapped in during a frame is swapped at its start, before any action steps: that frame
    // is already its first.
    shownAt_ = before ? frames_ : frames_ - 1;
}

double Harness::since(Moment from) const { return (frames_ - from.frame) / 60.0; }

int Harness::frameAt(double seconds, Moment from) {
    // 1e-6: a time given in decimals (0.3 s) lands on its frame, not one after.
    return from.frame + static_cast<int>(std::ceil(seconds * 60 - 1e-6));
}

void Harness::runTo(int frame, double seconds, const char* how) {
    // A target equal to the clock runs nothing. One behind it records a non-fatal failure, so the
    // test goes on from the present frame.
    if (frame < frames_) {
        ADD_FAILURE() << how << "(" << seconds << ") is " << frames_ - frame << " frame(s) behind the clock";
        return;
    }
    step(frame - frames_);
}

void Harness::at(double seconds, Moment from) { runTo(frameAt(seconds, from), seconds, "at"); }
void Harness::justBefore(double seconds, Moment from) {
    // Stepping back one is right on and off a frame: from frame 0, 0.3 s is frame 18 and gives 17,
    // while 0.31 s rounds up to 19 and gives 18.
    runTo(frameAt(seconds, from) - 1, seconds, "justBefore");
}
void Harness::justAfter(double seconds, Moment from) {
    // The frame at t when t is on a frame, else the first after it: one more only in the first case.
    const int on = frameAt(seconds, from);
    // From frame 0, 0.3 s is exactly frame 18, so the target is 19. 0.31 s is 18.6 frames, already
    // rounded up to 19, and needs no more.
    const bool onAFrame = std::abs((on - from.frame) - seconds * 60) < 1e-6;
    runTo(on + (onAFrame ? 1 : 0), seconds, "justAfter");
}

int Harness::framesFor(double seconds) const {
    // The first frame whose accumulated time reaches `seconds`.
    return static_cast<int>(std::ceil(seconds / kStep - 1e-6));
}

void Harness::advance(double seconds) { step(framesFor(seconds)); }

void Harness::touchDown(Vec2 p) { EventDispatcher::instance().dispatchTouch(TouchPhase::Began, 0, p); }
void Harness::touchMove(Vec2 p) { EventDispatcher::instance().dispatchTouch(TouchPhase::Moved, 0, p); }
void Harness::touchUp(Vec2 p) { EventDispatcher::instance().dispatchTouch(TouchPhase::Ended, 0, p); }
void Harness::touchCancel(Vec2 p) { EventDispatcher::instance().dispatchTouch(TouchPhase::Cancelled, 0, p); }

Harness::Moment Harness::tap(Vec2 p) {
    // Taken before the step, so the returned moment is one frame behind the clock when tap()
    // returns.
    const Moment down = now();
    touchDown(p);
    step();
    touchUp(p);
    return down;
}

void Harness::key(KeyCode k) {
    EventDispatcher::instance().dispatchKey(k, true);
    EventDispatcher::instance().dispatchKey(k, false);
}

size_t Harness::countLog(const std::string& fragment) const {
    size_t n = 0;
    for (const auto& l : log_->lines)
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}

std::vector<std::string> Harness::sentMessageNames() const {
    std::vector<std::string> names;
    for (const std::string& text : platform_.sentMessages) {
        // Text that fails to parse gives a null root, which the jansson calls below accept, so it
        // too is listed as "?". The name belongs to root and is copied into the vector before root
        // is released.
        json_t* root = json_loads(text.c_str(), 0, nullptr);
        const char* name = json_string_value(json_object_get(root, "calling_method_name"));
        names.push_back(name ? name : "?");
        json_decref(root);
    }
    return names;
}

int Harness::sentCount(const std::string& name) const {
    int n = 0;
    for (const std::string& sent : sentMessageNames()) n += sent == name;
    return n;
}

Vec2 centreOf(Node* node) {
    const Size s = node->getContentSize();
    // The point is in the node's own space before conversion: a 100 x 40 node gives 50,20.
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

void Harness::show(Scene* scene) {
    Director::getInstance()->replaceScene(scene, 0);
    // After this frame the new screen has been shown for one frame, so sinceShown() reads 1/60 s,
    // not zero.
    step(1);
}

int Harness::effectsMatching(const std::string& fragment) {
    int n = 0;
    for (const auto& e : audio_.events())
        n += e.kind == RecordingAudio::Kind::EffectPlay && e.path.find(fragment) != std::string::npos;
    return n;
}

Scene* Harness::runningScene() const { return Director::getInstance()->getRunningScene(); }

std::string Harness::runningScreenName() const { return screenName(runningScene()); }

void Harness::enterBackground() { lifecycle::enterBackground(); }
void Harness::enterForeground() { lifecycle::enterForeground(); }

}  // namespace test
