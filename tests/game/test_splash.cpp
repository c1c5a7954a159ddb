// The splash: the promotion state cleared at every launch, the logo with its jingle, the feed fetched
// in the background and dropped if the server is slow, and the hand-over that happens once.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/Servers.h"
#include "common/SettingsKeys.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/editor/Timeline.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/platform/Log.h"
#include "engine/store/Settings.h"
#include "frontend/MainMenu.h"
#include "frontend/Splash.h"
#include "support/Harness.h"
#include "support/LoopbackServer.h"

using namespace tl;

namespace {

Splash* splashOf(Scene* scene) {
    return scene && scene->getChildrenCount() ? dynamic_cast<Splash*>(scene->getChildren()[0]) : nullptr;
}

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override { h.launch(); }
    Splash* showSplash() {
        Director::getInstance()->replaceScene(Splash::createScene(), 0);
        h.step(1);
        return splashOf(h.runningScene());
    }
    Settings& settings() { return Settings::instance(); }
    test::Harness h;
};

TEST_F(SplashTest, EveryLaunchForgetsWhatTheLastRunDownloaded) {
    auto& s = settings();
    for (const char* key : {keys::rulesMetaResponce, keys::rulesExitMetaResponce, keys::exitImagePath,
                            keys::adImagePath, keys::newImagePath})
        s.setString(key, "from the last run");
    for (const char* key : {keys::downloadAdImageComplete, keys::downloadExitImageComplete,
                            keys::downloadThumbImageComplete})
        s.setBool(key, true);
    s.setBool(keys::laodingImages, false);
    setPromotionServer("");  // so nothing arrives to change them again

    ASSERT_NE(Splash::create(), nullptr);
    for (const char* key : {keys::rulesMetaResponce, keys::rulesExitMetaResponce, keys::exitImagePath,
                            keys::adImagePath, keys::newImagePath})
        EXPECT_EQ(s.getString(key, "?"), "NULL") << key;
    for (const char* key : {keys::downloadAdImageComplete, keys::downloadExitImageComplete,
                            keys::downloadThumbImageComplete})
        EXPECT_EQ(s.getBool(key), false) << key;
}

TEST_F(SplashTest, TheLogoPlaysAndTheJingleAndSparklesComeASecondIn) {
    Splash* splash = showSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(h.countLog("missing asset"), 0u);
    ParticleSystem* sparkle = splash->getPodiumSparkle();
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->getPosition(), (Vec2{320, 430}));
    EXPECT_EQ(sparkle->getLocalZOrder(), 6);
    EXPECT_EQ(splash->getLogo()->getPosition(), (Vec2{320, 480}));
    EXPECT_FALSE(sparkle->isActive());
    h.advance(0.9);
    EXPECT_EQ(h.audio().effectsStarted("allPubSounds/quindle.mp3"), 0);
    h.advance(0.15);
    EXPECT_EQ(h.audio().effectsStarted("allPubSounds/quindle.mp3"), 1);
    EXPECT_TRUE(sparkle->isActive());
}

TEST_F(SplashTest, TheMainMenuFollowsOnceAboutSixAndAHalfSecondsAfterTheSplashWasBuilt) {
    // The hand-over's debug line shows it happened once; such lines need verbose (--verbose).
    ScopedLogVerbose verbose;
    Splash* splash = showSplash();
    ASSERT_NE(splash, nullptr);
    h.advance(4.95);
    EXPECT_FALSE(splash->isLeaving());
    h.advance(0.1);
    EXPECT_TRUE(splash->isLeaving());
    splash->loadNextScene();  // a second hand-over changes nothing
    h.advance(0.9);
    EXPECT_EQ(h.runningLayer<Splash>(), splash);
    h.advance(0.2);  // 6.25 s: the fade has begun
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    h.advance(0.3);
    EXPECT_NE(h.runningLayer<MainMenu>(), nullptr);
    h.advance(3);
    EXPECT_EQ(h.countLog("load next scene crash"), 1u);
    EXPECT_NE(h.runningLayer<MainMenu>(), nullptr);
}

TEST_F(SplashTest, APlayerWithoutVerboseSeesNoDebugLineFromTheHandOver) {
    ASSERT_FALSE(isLogVerbose());
    ASSERT_NE(showSplash(), nullptr);
    h.advance(7);
    ASSERT_NE(h.runningLayer<MainMenu>(), nullptr);
    EXPECT_EQ(h.countLog("load next scene crash"), 0u);
}

TEST_F(SplashTest, AFeedStillPendingAtFiveSecondsIsDroppedAndNeverAnswers) {
    test::LoopbackServer server;
    server.stall("/quindle_extra/universal/back_exit.xml");
    server.stall("/quindle_extra/universal/start_universal_portrait.txt");
    setPromotionServer(server.url(""));
    Splash* splash = showSplash();
    ASSERT_NE(splash, nullptr);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.requests().size() < 2 && std::chrono::steady_clock::now() < until) {
        h.step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(server.requests().size(), 2u);
    h.advance(5.1);
    // The server now hangs up; an answer that had not been dropped would report the failure.
    server.stop();
    for (int i = 0; i < 30; ++i) {
        h.step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(settings().getBool(keys::laodingImages), true);
    EXPECT_EQ(settings().getString(keys::rulesExitMetaResponce, "?"), "NULL");
}

}  // namespace
