// The director: the fade between scenes, the frame loop's stop and start, timers, the main-loop
// queue and the end of the game.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/media/Audio.h"
#include "engine/media/RecordingAudio.h"
#include "engine/platform/HeadlessPlatform.h"

using namespace tl;

namespace {

// Time here is counted in frames of 1/60 s, so 24 frames make the 0.4 s fade, 30 make 0.5 s and 15
// make 0.25 s. The frame counts in the tests below rest on this value.
constexpr float kStep = 1.0f / 60;

// Writes every lifecycle call into a shared journal as "<name>.<call>".
class JournalScene : public Scene {
public:
    // The scene borrows the journal and does not own it, so the vector must outlive the scene. It
    // is set here, not in a constructor, so a scene made another way has a null journal_ and would
    // crash in its first note().
    static JournalScene* create(std::string name, std::vector<std::string>* journal) {
        auto* s = makeAutoreleased<JournalScene>();
        s->name_ = std::move(name);
        s->journal_ = journal;
        return s;
    }
    void onEnter() override {
        // Each override notes itself before calling the base class, so an entry stands ahead of
        // anything the base call sets off. The base call must stay, since it does the real
        // lifecycle work.
        note("enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("entered");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("leaving");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Scene::onExit();
    }
    void cleanup() override {
        note("cleanup");
        Scene::cleanup();
    }

private:
    void note(const char* what) { journal_->push_back(name_ + "." + what); }
    std::string name_;
    std::vector<std::string>* journal_ = nullptr;
};

// The director is one instance shared by the tests, so it is reset on both sides of each one. The
// reset in TearDown comes while journal still exists, so a scene that is let go there can still
// write its last entries.
class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override { director->reset(); }
    void TearDown() override { director->reset(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) director->mainLoop(kStep);
    }
    Director* director = Director::getInstance();
    std::vector<std::string> journal;
};

TEST_F(DirectorTest, RunWithSceneEntersAtOnce) {
    director->runWithScene(JournalScene::create("a", &journal));
    EXPECT_EQ(journal, (std::vector<std::string>{"a.enter", "a.entered"}));
    EXPECT_FALSE(director->isInTransition());
}

TEST_F(DirectorTest, FadeRunsTheLifecycleInOrderAndCleansUpAfterPointFourSeconds) {
    auto* a = JournalScene::create("a", &journal);
    director->runWithScene(a);
    // A weak reference watches a without keeping it alive, which a RefPtr would do and so defeat
    // the release check at the end.
    WeakRef<Scene> outgoing(a);
    auto* b = JournalScene::create("b", &journal);
    // Drops a.enter and a.entered, so that only the entries of the fade are compared.
    journal.clear();
    director->replaceScene(b, 0.4f);
    EXPECT_TRUE(journal.empty());  // applied by the next frame

    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.leaving", "b.enter"}));
    EXPECT_TRUE(director->isInTransition());
    // The incoming scene counts as running from the first frame of the fade, although b.entered
    // comes only when the fade is over.
    EXPECT_EQ(director->getRunningScene(), b);

    frames(22);  // 23 frames: still fading
    EXPECT_TRUE(director->isInTransition());
    frames(1);  // 24 frames = 0.4 s
    EXPECT_EQ(journal, (std::vector<std::string>{"a.leaving", "b.enter", "a.exit", "a.cleanup", "b.entered"}));
    EXPECT_FALSE(director->isInTransition());
    frames(1);
    EXPECT_EQ(outgoing.get(), nullptr) << "the outgoing scene must be released after the fade";
}

TEST_F(DirectorTest, TheOldSceneStopsAtTheRequestTheNewOneRunsAndTheScreenGoesBlackHalfway) {
    auto* a = JournalScene::create("a", &journal);
    director->runWithScene(a);
    Node* child = Node::create();
    a->addChild(child);
    int aTicks = 0, bTicks = 0, childTicks = 0;
    a->schedule([&](float) { ++aTicks; }, "t");
    child->schedule([&](float) { ++childTicks; }, "t");
    // Two frames before the request give aTicks and childTicks their final value of 2; a higher
    // count at the end would mean that the old tree kept running.
    frames(2);
    auto* b = JournalScene::create("b", &journal);
    b->schedule([&](float) { ++bTicks; }, "t");
    director->replaceScene(b);
    frames(1);
    // fadeView() tells which scene is drawn, not which one runs: a is still shown here while b is
    // already ticking.
    EXPECT_EQ(director->fadeView().scene, a);
    frames(11);
    // 12 of 24 frames: fully black, about to show the incoming scene.
    EXPECT_NEAR(director->fadeView().blackness, 1.0f, 1e-3);
    frames(1);
    EXPECT_EQ(director->fadeView().scene, b);
    EXPECT_LT(director->fadeView().blackness, 1.0f);
    frames(11);
    EXPECT_EQ(aTicks, 2) << "nothing of the old scene runs once it has asked to hand over";
    EXPECT_EQ(childTicks, 2) << "nor anything in its tree";
    // The frames after the request are 1 + 11 + 1 + 11 = 24, and b ticks in each of them, the very
    // first included.
    EXPECT_EQ(bTicks, 24);
    EXPECT_EQ(director->fadeView().blackness, 0.0f);
}

// What the old screen started is not heard on the new one; the new one's own sounds, started while
// it was being built, go on.
TEST_F(DirectorTest, TheOldScenesSoundsEndWithItsFadeAndItsTimersCannotSilenceTheNewOne) {
    RecordingAudio audio;
    AudioEngine::setBackend(&audio);
    AudioEngine::setPathResolver([](const std::string& name) { return "/a/" + name; });
    auto* a = JournalScene::create("a", &journal);
    director->runWithScene(a);
    // This loop starts before b exists, so it belongs to a and has to stop when a goes.
    const unsigned aLoop = AudioEngine::playEffect("car-run.mp3", true);
    // A's chain would stop every sound 0.1 s from now.
    a->scheduleOnce([](float) { AudioEngine::stopAllEffects(); }, 0.1f, "stop-all");
    auto* b = JournalScene::create("b", &journal);
    // This loop starts while a is still the running scene, yet it must outlive a. Stopping every
    // sound at the end of the fade would fail the test.
    const unsigned bLoop = AudioEngine::playEffect("birds.mp3", true);  // as b's building would
    director->replaceScene(b);
    // One frame short of the end of the fade, and far past the 6 frames (0.1 s) after which a's
    // stop-all would have fired.
    frames(23);
    EXPECT_TRUE(audio.isEffectPlaying(aLoop)) << "a fades out with its sound";
    EXPECT_TRUE(audio.isEffectPlaying(bLoop)) << "a's stop-all never ran";
    frames(1);  // 0.4 s: a is gone
    EXPECT_FALSE(audio.isEffectPlaying(aLoop));
    EXPECT_TRUE(audio.isEffectPlaying(bLoop));
    frames(60);
    EXPECT_TRUE(audio.isEffectPlaying(bLoop));
    // The backend is a local object, so the engine has to let go of it before the test returns.
    // The checks above are EXPECTs, which do not leave the test early, so these two lines are
    // reached even after a failure.
    AudioEngine::setBackend(nullptr);
    AudioEngine::setPathResolver(nullptr);
}

TEST_F(DirectorTest, TouchesAreIgnoredWhileFading) {
    auto* a = JournalScene::create("a", &journal);
    director->runWithScene(a);
    int began = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    // The comma operator counts the touch and then returns true, which claims it.
    listener->onTouchBegan = [&](Touch*, Event*) { return ++began, true; };
    // The listener is registered by priority and not through a node of a, so it can still count a
    // touch once a is gone.
    EventDispatcher::instance().addEventListenerWithFixedPriority(listener, -1);

    director->replaceScene(JournalScene::create("b", &journal));
    frames(1);
    EventDispatcher::instance().dispatchTouch(TouchPhase::Began, 0, {10, 10});
    // Ends touch 0, so that the Began after the fade is a new touch with the same id.
    EventDispatcher::instance().dispatchTouch(TouchPhase::Ended, 0, {10, 10});
    EXPECT_EQ(began, 0);
    frames(23);
    EventDispatcher::instance().dispatchTouch(TouchPhase::Began, 0, {10, 10});
    EXPECT_EQ(began, 1);
}

TEST_F(DirectorTest, ARequestDuringAFadeWaitsForIt) {
    director->runWithScene(JournalScene::create("a", &journal));
    auto* b = JournalScene::create("b", &journal);
    director->replaceScene(b);
    frames(1);
    auto* c = JournalScene::create("c", &journal);
    director->replaceScene(c);
    // With the frame above this makes 24, which ends the first fade. The request for c is still
    // waiting, so b is the running scene.
    frames(23);
    EXPECT_EQ(director->getRunningScene(), b);
    frames(1);  // the queued request starts with the next frame
    EXPECT_EQ(director->getRunningScene(), c);
    EXPECT_TRUE(director->isInTransition());
    frames(24);
    EXPECT_FALSE(director->isInTransition());
    EXPECT_EQ(journal.back(), "c.entered");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b.cleanup"), 1);
}

TEST_F(DirectorTest, StoppedLoopFreezesTimersAndResumesWhereItWas) {
    director->runWithScene(Scene::create());
    int ticks = 0;
    director->getRunningScene()->schedule([&](float) { ++ticks; }, "t", 0.5f);
    frames(20);
    director->stopAnimation();
    // Had these frames counted, the 0.5 s timer would have fired about 20 times.
    frames(600);  // ten seconds in the background
    director->startAnimation();
    // 20 + 9 = 29 frames have run, one short of the 30 that make 0.5 s. A timer that started
    // afresh on resuming would miss the next frame as well.
    frames(9);
    EXPECT_EQ(ticks, 0);
    frames(1);  // the 30th running frame
    EXPECT_EQ(ticks, 1);
}

TEST_F(DirectorTest, SchedulerRunsRepeatsAndDelays) {
    director->runWithScene(Scene::create());
    Node* n = director->getRunningScene();
    std::vector<uint64_t> at;
    // The arguments after the key are interval, repeats and delay. The repeats come on top of the
    // first call, so 2 gives three calls in all.
    n->schedule([&](float) { at.push_back(director->getTotalFrames()); }, "r", 0.25f, 2, 0.5f);
    frames(120);
    // First after the delay (30 frames), then two more every 15 frames.
    EXPECT_EQ(at, (std::vector<uint64_t>{29, 44, 59}));
    // The third call is the last, and the timer then removes itself; the 120 frames run well past
    // it.
    EXPECT_FALSE(n->isScheduled("r"));
}

TEST_F(DirectorTest, QueuedWorkFromAnotherThreadRunsAtTheNextFrame) {
    director->runWithScene(Scene::create());
    int ran = 0;
    std::thread worker([&] { director->performInMainThread([&] { ++ran; }); });
    // Joining first proves that the work was already queued when ran is still 0, and makes it safe
    // to read ran from this thread.
    worker.join();
    EXPECT_EQ(ran, 0);
    frames(1);
    EXPECT_EQ(ran, 1);
}

TEST_F(DirectorTest, EndCleansUpAndAsksThePlatformToQuit) {
    HeadlessPlatform platform;
    platform.install();
    auto* a = JournalScene::create("a", &journal);
    director->runWithScene(a);
    director->end();
    // end() is only a request: the platform hears of it during the next frame.
    EXPECT_FALSE(platform.quitStatus.has_value());
    frames(1);
    // An empty optional never equals 0, so this checks both that quit was asked for and that its
    // status is 0.
    EXPECT_EQ(platform.quitStatus, 0);
    EXPECT_TRUE(director->hasEnded());
    EXPECT_EQ(journal.back(), "a.cleanup");
}

}  // namespace
