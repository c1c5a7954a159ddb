// The splash: from the launch, its timed chain held against one table (the promotion state cleared,
// the feed started, the logo, the jingle and the sparkles, the feed dropped at 5 s, the wait and the
// fade to the main menu); where the logo and the sparkles stand; the hand-over that happens once;
// the debug line only when verbose; a feed still pending at 5 s that never answers.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "common/Servers.h"
#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/editor/Timeline.h"
#include "engine/events/EventDispatcher.h"
#include "engine/media/TextureCache.h"
#include "engine/net/HttpClient.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/platform/Log.h"
#include "engine/store/Settings.h"
#include "frontend/MainMenu.h"
#include "frontend/Splash.h"
#include "support/EventLog.h"
#include "support/Harness.h"
#include "support/LoopbackServer.h"

using namespace tl;
using Entries = test::EventLog::Entries;

namespace {

constexpr const char* kExitFeed = "/quindle_extra/universal/back_exit.xml";
constexpr const char* kPromotionFeed = "/quindle_extra/universal/start_universal_portrait.txt";

// The nine keys of the promotion state, in the order the splash clears them.
constexpr const char* kPromotionStrings[] = {"rulesMetaResponce", "rulesExitMetaResponce", "exitImagePath",
                                             "adImagePath", "newImagePath"};
constexpr const char* kPromotionFlags[] = {"laodingImages", "downloadAdImageComplete",
                                           "downloadExitImageComplete", "downloadThumbImageComplete"};

// What a run that had fetched and downloaded everything leaves behind.
void lastRunDownloadedEverything() {
    auto& s = Settings::instance();
    for (const char* key : kPromotionStrings) s.setString(key, "from the last run");
    s.setBool("laodingImages", false);
    for (const char* key : {"downloadAdImageComplete", "downloadExitImageComplete", "downloadThumbImageComplete"})
        s.setBool(key, true);
}

// The promotion state as one line: the five strings, then the four flags ("-" for a key not there).
std::string promotionState() {
    auto& s = Settings::instance();
    std::string line;
    auto add = [&](const std::string& value) { line += (line.empty() ? "" : ",") + value; };
    for (const char* key : kPromotionStrings) add(s.getString(key, "-"));
    for (const char* key : kPromotionFlags) {
        const auto value = s.getBool(key);
        add(!value ? "-" : *value ? "true" : "false");
    }
    return line;
}

// A promotion server that takes both feed requests and never answers them.
struct StalledServer {
    StalledServer() {
        server.stall(kExitFeed);
        server.stall(kPromotionFeed);
        setPromotionServer(server.url(""));
    }
    test::LoopbackServer server;
};

TEST(SplashTest, FromTheLaunchTheLogoTheJingleAndTheHandOverFollowTheirTimes) {
    test::Harness h;
    ScopedLogVerbose verbose;  // the hand-over's debug line
    StalledServer server;
    lastRunDownloadedEverything();
    // A listener still registered when the splash comes: the hand-over takes every one away.
    RefPtr<EventListenerKeyboard> leftOver(EventListenerKeyboard::create());
    EventDispatcher::instance().addEventListenerWithFixedPriority(leftOver.get(), 1);

    h.launch();
    // The splash is built inside a frame, before it is the running scene; once seen it is held so
    // its state can still be read after the fade has taken it away.
    RefPtr<Splash> splash;
    auto find = [&]() -> Splash* {
        if (!splash) splash = h.runningLayer<Splash>();
        return splash.get();
    };
    // The logo's timeline goes with the splash's scene when the fade ends.
    auto logoTimeline = [&]() -> Timeline* {
        return find() && splash->isRunning() ? splash->getLogoTimeline() : nullptr;
    };
    test::EventLog log{h};
    log.watch("fade to", [&] {
        return Director::getInstance()->isInTransition() ? h.runningScreenName() : std::string();
    });
    log.watch("screen", [&] {
        return Director::getInstance()->isInTransition() ? std::string() : h.runningScreenName();
    });
    log.watch("promotion state", promotionState);
    log.watch("feed requests pending",
              [] { return std::to_string(network::HttpClient::pendingRequestsOfShared()); });
    log.watchClips("logo", logoTimeline, {"timeLineSN"});
    // Played once: the logo comes to rest on its last frame.
    log.watch("logo", [&] {
        Timeline* t = logoTimeline();
        return t && !t->isPlaying() && t->getCurrentFrame() > 0 ? "held" : "";
    });
    log.trigger([&, was = false]() mutable {
        const bool active = find() && splash->getPodiumSparkle()->isActive();
        const bool started = active && !was;
        was = active;
        return std::string(started ? "sparkles" : "");
    });
    log.watchFlag("leaving", [&] { return find() && splash->isLeaving(); }, "set", "");
    log.watchFlag("left-over listener", [&] { return leftOver->isRegistered(); }, "registered", "removed");
    log.trigger([&, seen = size_t{0}]() mutable {
        const size_t now = h.countLog("load next scene crash");
        const bool written = now > seen;
        seen = now;
        return std::string(written ? "log load next scene crash" : "");
    });
    log.restart(0, true);

    // How long the logo's animation is drawn to last. The run goes a few frames past the fade's end:
    // a value is written once it has held for a frame.
    double logoSeconds = -1;
    log.runUntil(6.85, [&] {
        Timeline* t = logoTimeline();
        const Timeline::Animation* clip = t ? t->findAnimation("timeLineSN") : nullptr;
        if (clip && logoSeconds < 0) logoSeconds = (clip->end - clip->start) / t->getFps();
    });
    ASSERT_GT(logoSeconds, 0);

    EXPECT_TRUE(log.matches(Entries{
        // The policy hands over; the splash clears what the last run fetched and asks for the feeds.
        // The fade itself takes the frame after the ask.
        {0.40, "promotion state NULL,NULL,NULL,NULL,NULL,true,false,false,false"},
        {0.40, "feed requests pending 2"},
        {0.417, "fade to Splash"},
        // Its entry is over: the logo plays once.
        {0.80, "screen Splash"},
        {0.80, "logo timeLineSN"},
        {0.80 + logoSeconds, "logo held"},
        // A second in, the jingle and the sparkles.
        {1.80, "allPubSounds/quindle.mp3"},
        {1.80, "sparkles"},
        // 5 s after it was built: the feeds still pending are dropped and the hand-over begins.
        {5.40, "feed requests pending 0"},
        {5.40, "leaving set"},
        {5.40, "log load next scene crash"},
        // A second later, every listener goes and the 0.4 s fade to the main menu.
        {6.40, "left-over listener removed"},
        {6.417, "fade to MainMenu"},
        {6.417, "music sounds/bg.mp3"},
        // The main menu is in and greets the player; what the splash left sounding ends with the fade.
        {6.80, "screen MainMenu"},
        {6.80, "sounds/welcome.mp3"},
        {6.80, "stop allPubSounds/quindle.mp3"},
    }));
}

TEST(SplashTest, ItDropsThePicturesBeforeItAndSetsTheLogoAndTheSparklesWhereTheyBelong) {
    test::Harness h;
    h.launch();
    ASSERT_NE(TextureCache::instance().addImage("CakeMaking/bowl.png"), nullptr);
    h.show(Splash::createScene());
    EXPECT_EQ(TextureCache::instance().getTextureForKey("CakeMaking/bowl.png"), nullptr);
    auto* splash = h.runningLayer<Splash>();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(h.countLog("missing asset"), 0u);
    Node* logo = splash->getLogo();
    ParticleSystem* sparkle = splash->getPodiumSparkle();
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(logo->getParent(), splash);
    EXPECT_EQ(logo->getPosition(), (Vec2{320, 480}));
    EXPECT_EQ(logo->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(logo->getLocalZOrder(), 0);
    EXPECT_EQ(sparkle->getParent(), splash);
    EXPECT_EQ(sparkle->getPosition(), (Vec2{320, 430}));
    EXPECT_EQ(sparkle->getLocalZOrder(), 6);
    EXPECT_FALSE(sparkle->isActive()) << "the sparkles wait for the jingle";
}

TEST(SplashTest, TheHandOverHappensOnceHoweverOftenItIsAskedFor) {
    test::Harness h;
    ScopedLogVerbose verbose;
    h.launch();
    StalledServer server;
    h.show(Splash::createScene());
    auto* splash = h.runningLayer<Splash>();
    ASSERT_NE(splash, nullptr);
    ASSERT_EQ(network::HttpClient::pendingRequestsOfShared(), 2u);
    // Asked for just before the logo's own 5 s are up, and again while it waits.
    h.advance(4.5);
    splash->loadNextScene();
    h.advance(0.3);
    splash->loadNextScene();
    h.advance(0.3);  // 5.1 s: the logo's time is up, but the hand-over had begun
    EXPECT_EQ(h.countLog("load next scene crash"), 1u);
    EXPECT_EQ(network::HttpClient::pendingRequestsOfShared(), 2u) << "the feeds are dropped only by the logo's time";
    EXPECT_EQ(h.runningLayer<Splash>(), splash);
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    h.advance(0.45);  // a second after the first ask: the fade to the main menu
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    EXPECT_NE(h.runningLayer<MainMenu>(), nullptr);
    h.advance(3);
    EXPECT_EQ(h.countLog("load next scene crash"), 1u);
    EXPECT_NE(h.runningLayer<MainMenu>(), nullptr);
}

TEST(SplashTest, APlayerWithoutVerboseSeesNoDebugLineFromTheHandOver) {
    test::Harness h;
    ASSERT_FALSE(isLogVerbose());
    h.launch();
    h.show(Splash::createScene());
    ASSERT_NE(h.runningLayer<Splash>(), nullptr);
    h.advance(7);
    ASSERT_NE(h.runningLayer<MainMenu>(), nullptr);
    EXPECT_EQ(h.countLog("load next scene crash"), 0u);
}

TEST(SplashTest, AFeedStillPendingAtFiveSecondsIsDroppedAndNeverAnswers) {
    test::Harness h;
    h.launch();
    StalledServer stalled;
    test::LoopbackServer& server = stalled.server;
    h.show(Splash::createScene());
    ASSERT_NE(h.runningLayer<Splash>(), nullptr);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.requests().size() < 2 && std::chrono::steady_clock::now() < until) {
        h.step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requestCount(kExitFeed), 1u);
    EXPECT_EQ(server.requestCount(kPromotionFeed), 1u);
    h.advance(5.1);
    EXPECT_EQ(h.countLog("promotion: 2 feed requests still unanswered after 5 s: dropped"), 1u)
        << "a hanging server is said once, not passed over in silence";
    // The server now hangs up; an answer that had not been dropped would report the failure.
    server.stop();
    for (int i = 0; i < 30; ++i) {
        h.step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(Settings::instance().getBool("laodingImages"), true);
    EXPECT_EQ(Settings::instance().getString("rulesExitMetaResponce", "?"), "NULL");
}

}  // namespace
