// The main menu's promotion layer: where it lies; what comes in by the feed's two switches; every
// step of the privacy panel, the featured app and the main menu's exit panel held against a table of
// clips, flags, messages and the links each opens past the parental gate; the Back key's order of
// business; the new-apps icon's cycle; the exit panel taking the whole menu.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/Servers.h"
#include "common/SettingsKeys.h"
#include "engine/core/Director.h"
#include "engine/editor/Timeline.h"
#include "engine/events/EventDispatcher.h"
#include "engine/net/HttpClient.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/AtomicFile.h"
#include "engine/store/Settings.h"
#include "promotion/mainAd.h"
#include "scenes/base/ParentalGate.h"
#include "support/EventLog.h"
#include "support/Harness.h"
#include "support/HostScreen.h"
#include "support/LoopbackServer.h"
#include "support/PngFile.h"
#include "support/ParentalGateTaps.h"
#include "support/WaysOut.h"

using namespace tl;
using test::centreOf;
using test::watchTheWayOut;
using Entries = test::EventLog::Entries;

namespace {

constexpr const char* kFeedPath = "/quindle_extra/universal/start_universal_portrait.txt";
constexpr const char* kExitFeedPath = "/quindle_extra/universal/back_exit.xml";
constexpr const char* kPrivacyPage = "https://quindle.example/privacy/";

class MainAdTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        screen = test::showHostScreen(h);
        Settings::instance().setBool(keys::isOnMain, true);
    }
    // The cached feed, its images on disk and a server that answers, as after a good splash.
    void promotion(const std::string& privacy, const std::string& panel) {
        setPromotionServer(server.url(""));
        server.route(kFeedPath, 200, "ok");
        const std::string featured = h.writableDir() + "/adImage.png";
        const std::string sheet = h.writableDir() + "/newImage.png";
        ASSERT_TRUE(test::writePng(featured, 480, 640));
        ASSERT_TRUE(test::writePng(sheet, 240, 240));
        auto& s = Settings::instance();
        s.setString(keys::rulesMetaResponce, "a=" + privacy + "|b=" + panel +
                                                 "|c=3|d=4|e=2|apps=n1,n2,n3,n4|new=x|f=com.featured|g=y");
        s.setBool(keys::downloadAdImageComplete, true);
        s.setString(keys::adImagePath, featured);
        s.setBool(keys::downloadThumbImageComplete, true);
        s.setString(keys::newImagePath, sheet);
    }
    mainAd* addPanel() {
        mainAd* layer = mainAd::createmainAd(nullptr, screen);
        if (layer) screen->addChild(layer, 30);
        return layer;
    }
    // Frames with real waits, until the server's answer has been handled: asked for, and nothing left
    // waiting for its answer (on a loaded machine the answer may take a while after the request).
    void waitForServer(size_t requests, const char* path = kFeedPath) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        auto answered = [&] {
            return server.requestCount(path) >= requests &&
                   network::HttpClient::getInstance()->pendingRequests() == 0;
        };
        while (!answered() && std::chrono::steady_clock::now() < until) {
            h.step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int i = 0; i < 10; ++i) {
            h.step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // The log's frames, with real waits, until the layer has read the server's answer.
    void untilTheFeedIsRead(test::EventLog& log, mainAd* layer) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (layer->getFeed().featuredAppId.empty() && std::chrono::steady_clock::now() < until) {
            log.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Counts the touches that reach the screen under the panel.
    void listenUnderThePanel() {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch*, Event*) {
            ++touchesUnder;
            return true;
        };
        EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener, screen);
    }
    bool adShowing() { return Settings::instance().getBool(keys::isAdShowing, false); }
    bool touchOpen() { return Settings::instance().getBool(keys::touchState, true); }
    // Everything the layer plays, shows and sets, and the ways out of the game, as lines of the log.
    void watchTheLayer(test::EventLog& log, mainAd* layer) {
        log.watchClips("root", [layer] { return layer->getTimeline(); },
                       {"adIncoming", "adOutGoing", "policyInComing", "policyOutGoing"});
        log.watchClips("exit", [layer] { return layer->getExitPanel().getTimeline(); }, {"exitIn", "exitOut"});
        log.watchFlag("exit panel", [layer] { return layer->isExitOpen(); }, "open", "closed");
        log.watchFlag("the whole screen", [layer] { return layer->getExitPanel().hasScreen(); }, "taken", "free");
        log.watchFlag("privacy panel", [layer] { return layer->isPrivacyShown(); }, "in", "out");
        log.watchVisible("privacy button", layer->getNode("privacyBtn"));
        log.watchVisible("link", layer->getNode("link"));
        log.watchVisible("new apps", layer->getNode("newImg"));
        log.watchFlag("touches", [this] { return touchOpen(); }, "on", "off");
        log.watchFlag("isAdShowing", [this] { return adShowing(); }, "yes", "no");
        log.watch("host", [this] { return "scale y " + test::EventLog::number(screen->getScaleY()); });
        watchTheWayOut(log, h);
    }
    // One thing the player does (a tap on a node of the layer, or Back) and all it sets going.
    struct Step {
        const char* name;
        const char* tap;  // none: the Back key
        Entries then;
    };
    // Walks the steps in turn, each from a host squeezed under a banner (so a reset shows), a second
    // each; a link the step asked for is let through the gate after it.
    void walk(test::EventLog& log, const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            screen->setScaleY(0.9f);
            log.restart();
            if (step.tap) {
                Node* node = layerUnderTest->getNode(step.tap);
                ASSERT_NE(node, nullptr);
                log.tap(centreOf(node));
            } else {
                h.key(KeyCode::Back);
            }
            log.runUntil(1);
            EXPECT_TRUE(log.matches(step.then));
            if (ParentalGate::shown()) {
                EXPECT_TRUE(h.platform().openedUrls.empty()) << "opened before the parental gate";
                ASSERT_TRUE(test::passParentalGate(h));
                h.platform().openedUrls.clear();
            }
        }
    }

    test::Harness h;
    test::HostScreen* screen = nullptr;
    test::LoopbackServer server;
    int touchesUnder = 0;
    mainAd* layerUnderTest = nullptr;  // the layer `walk` taps on
};

TEST_F(MainAdTest, ItLiesOverTheMenuWithEveryPanelOut) {
    mainAd* layer = addPanel();
    ASSERT_NE(layer, nullptr);
    Node* root = layer->getRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getParent(), layer);
    EXPECT_EQ(root->getLocalZOrder(), 0);
    EXPECT_EQ(root->getPosition(), (Vec2{320, 480}));
    EXPECT_EQ(root->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(root->getGlobalZOrder(), 20);
    // Held at frame 0, every panel out, until its first clip.
    ASSERT_NE(layer->getTimeline(), nullptr);
    EXPECT_FALSE(layer->getTimeline()->isPlaying());
    EXPECT_EQ(layer->getTimeline()->getCurrentFrame(), 0);
    // The exit panel, as every screen's.
    Node* exit = layer->getExitPanel().getPanel();
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->getParent(), layer);
    EXPECT_EQ(exit->getPosition(), (Vec2{320, 480}));
    EXPECT_EQ(exit->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(exit->getGlobalZOrder(), 20);
    EXPECT_FALSE(layer->getExitPanel().getTimeline()->isPlaying());
    EXPECT_EQ(layer->getExitPanel().getTimeline()->getCurrentFrame(), 0);
    // No images downloaded: no featured app and no new-apps icon.
    for (const char* name : {"ad", "newImg"}) {
        EXPECT_FALSE(layer->getNode(name)->isVisible()) << name;
        EXPECT_EQ(layer->getNode(name)->getOpacity(), 0) << name;
    }
    EXPECT_EQ(h.countLog("missing asset"), 0u);
}

// From the moment the server's answer is handled: what the feed's two switches bring in, and the
// privacy button and "isAdShowing" by them.
TEST_F(MainAdTest, TheFeedsTwoSwitchesDecideWhatComesIn) {
    struct Case {
        const char* privacy;
        const char* panel;
        Entries then;
    };
    const Case cases[] = {
        {"off", "off", {{0, "privacy button hidden"}, {0, "isAdShowing yes"}, {0.1, "root adIncoming"}}},
        {"off", "on",
         {{0, "privacy button hidden"}, {0, "isAdShowing yes"}, {0.1, "root policyInComing"}, {0.1, "privacy panel in"}}},
        {"on", "off", {{0, "isAdShowing yes"}, {0.1, "root adIncoming"}}},
        {"on", "on", {}},  // the button as the file has it, "isAdShowing" left as it was, nothing comes in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.privacy) + "/" + c.panel);
        screen = test::showHostScreen(h);
        promotion(c.privacy, c.panel);
        Settings::instance().setInt(keys::useCase, 2);
        mainAd* layer = addPanel();
        ASSERT_NE(layer, nullptr);
        EXPECT_TRUE(layer->getNode("privacyBtn")->isVisible());
        EXPECT_FALSE(adShowing());
        test::EventLog log{h, false};
        watchTheLayer(log, layer);
        log.restart();
        untilTheFeedIsRead(log, layer);
        ASSERT_EQ(layer->getFeed().featuredAppId, "com.featured");
        const double answered = log.now();
        log.runUntil(answered + 1);
        Entries expected;
        for (const auto& e : c.then) expected.push_back({answered + e.at, e.what});
        EXPECT_TRUE(log.matches(expected));
        // The feed's timing is stored for the interstitials.
        EXPECT_EQ(Settings::instance().getInt(keys::useCase), 3);
        EXPECT_EQ(Settings::instance().getInt(keys::load), 4);
        EXPECT_EQ(Settings::instance().getInt(keys::show), 2);
    }
}

// The privacy panel sent away: its clip, touches off for half a second, "isAdShowing" cleared then.
const Entries kPrivacyGoes = {{0, "touches off"}, {0, "root policyOutGoing"}, {0, "privacy panel out"},
                              {0, "link hidden"}, {0.5, "touches on"}, {0.5, "isAdShowing no"}};
// The main menu's exit panel coming in: the banner hidden and the menu full height, the privacy panel
// sent out, touches off, the whole screen taken.
const Entries kExitComes = {{0, "exit exitIn"}, {0, "exit panel open"}, {0, "sent hideAd"},
                            {0, "host scale y 1.00"}, {0, "root policyOutGoing"}, {0, "touches off"},
                            {0, "the whole screen taken"}};
// Going: the banner kept hidden on the main menu, touches back half a second later.
const Entries kExitGoes = {{0, "exit panel closed"}, {0, "the whole screen free"}, {0, "sent hideAd"},
                           {0, "host scale y 1.00"}, {0, "exit exitOut"}, {0.5, "touches on"}};

TEST_F(MainAdTest, WithoutPromotionThePrivacyPanelComesInAndBackSendsItAwayBeforeTheExitPanel) {
    mainAd* layer = addPanel();
    ASSERT_NE(layer, nullptr);
    layerUnderTest = layer;
    ASSERT_TRUE(layer->isExitBuilt());
    EXPECT_FALSE(layer->getExitPanel().isPromotional());
    // At once: the privacy panel due, its button hidden.
    EXPECT_TRUE(layer->isPrivacyShown());
    EXPECT_FALSE(layer->getNode("privacyBtn")->isVisible());
    EXPECT_TRUE(adShowing());
    EXPECT_FLOAT_EQ(layer->getScaleY(), 1.0f);
    test::EventLog log{h, false};
    watchTheLayer(log, layer);
    log.restart();
    log.runUntil(1);
    EXPECT_TRUE(log.matches({{0.1, "root policyInComing"}}));

    walk(log, {
                  {"Back sends the privacy panel away", nullptr, kPrivacyGoes},
                  {"Back brings the exit panel", nullptr, kExitComes},
                  {"Back sends it away", nullptr, kExitGoes},
                  {"Back brings it again", nullptr, kExitComes},
                  {"no sends it away", "no", kExitGoes},
                  {"Back brings it for yes", nullptr, kExitComes},
              });
    // Yes ends the game (and with it every screen the log looks at).
    h.tap(centreOf(layer->getNode("yes")));
    h.step(2);
    EXPECT_EQ(h.platform().quitStatus, 0);
}

// With the promotion (privacy button on, privacy panel off): the featured app has come in; its
// cross, the privacy panel by its button, its OK, its cross and its link, Back on each, the exit panel.
TEST_F(MainAdTest, WithPromotionEveryPanelComesAndGoesAsItShould) {
    promotion("on", "off");
    servers().privacyPage = kPrivacyPage;
    mainAd* layer = addPanel();
    ASSERT_NE(layer, nullptr);
    layerUnderTest = layer;
    waitForServer(1);
    h.advance(1.5);
    ASSERT_GT(layer->getNode("ad")->getOpacity(), 250);
    ASSERT_TRUE(layer->getNode("privacyBtn")->isVisible());
    test::EventLog log{h, false};
    watchTheLayer(log, layer);
    const Entries featuredGoes = {{0, "touches off"}, {0, "root adOutGoing"}, {0.5, "touches on"},
                                  {0.5, "isAdShowing no"}};
    const Entries privacyComes = {{0, "touches off"}, {0, "privacy button hidden"}, {0, "link shown"},
                                  {0, "root policyInComing"}, {0, "isAdShowing yes"}, {0, "privacy panel in"},
                                  {0.5, "touches on"}};
    const Entries privacyGoes = {{0, "touches off"}, {0, "privacy button shown"}, {0, "link hidden"},
                                 {0, "privacy panel out"}, {0, "root policyOutGoing"}, {0.5, "touches on"},
                                 {0.5, "isAdShowing no"}};
    walk(log, {
                  {"the featured app's cross", "cross", featuredGoes},
                  // The link is shown from the start; the button's own "show the link" changes nothing yet.
                  {"the privacy button", "privacyBtn",
                   {{0, "touches off"}, {0, "privacy button hidden"}, {0, "root policyInComing"},
                    {0, "isAdShowing yes"}, {0, "privacy panel in"}, {0.5, "touches on"}}},
                  {"its OK", "btnOk", privacyGoes},
                  {"the privacy button again", "privacyBtn", privacyComes},
                  {"its cross", "modal/cross", privacyGoes},
                  {"the privacy button once more", "privacyBtn", privacyComes},
                  // The privacy page, past the gate; the panel goes at once, touches back in 0.2 s.
                  {"its link", "link",
                   {{0, "link hidden"}, {0, "touches off"}, {0, std::string("gate ") + kPrivacyPage},
                    {0, "privacy panel out"}, {0, "root policyOutGoing"}, {0, "privacy button shown"},
                    {0.2, "touches on"}}},
                  // The link left "isAdShowing" as it was.
                  {"the privacy button for Back", "privacyBtn",
                   {{0, "touches off"}, {0, "privacy button hidden"}, {0, "link shown"}, {0, "root policyInComing"},
                    {0, "privacy panel in"}, {0.5, "touches on"}}},
                  {"Back sends only the privacy panel away", nullptr, privacyGoes},
                  {"Back brings the exit panel", nullptr, kExitComes},
                  {"Back sends it away", nullptr, kExitGoes},
              });
    servers().privacyPage.clear();
}

// The three ways the featured app goes; a tap on it opens its store page half a second later, past
// the parental gate.
TEST_F(MainAdTest, TheFeaturedAppGoesByItsCrossByATapOnItOrByBack) {
    const Entries goes = {{0, "touches off"}, {0, "root adOutGoing"}, {0.5, "touches on"}, {0.5, "isAdShowing no"}};
    Entries opens = goes;
    opens.push_back({0.5, "gate market://details?id=com.featured"});
    const Step ways[] = {
        {"its cross", "cross", goes},
        {"a tap on it", "ad", opens},
        {"Back", nullptr, goes},
    };
    for (const Step& way : ways) {
        SCOPED_TRACE(way.name);
        screen = test::showHostScreen(h);
        promotion("off", "off");
        const size_t before = server.requestCount(kFeedPath);
        mainAd* layer = addPanel();
        ASSERT_NE(layer, nullptr);
        layerUnderTest = layer;
        waitForServer(before + 1);
        h.advance(1.5);
        ASSERT_GT(layer->getNode("ad")->getOpacity(), 250);
        test::EventLog log{h, false};
        watchTheLayer(log, layer);
        walk(log, {way});
        EXPECT_FALSE(layer->isExitOpen());
    }
}

// With the main menu flag off when the layer was made (the main menu makes it before it sets the
// flag): Back closing the exit panel leaves the banner alone, its no still keeps the banner hidden.
TEST_F(MainAdTest, TheExitPanelsNoHidesTheBannerWhateverTheFlag) {
    Settings::instance().setBool(keys::isOnMain, false);
    mainAd* layer = addPanel();
    ASSERT_NE(layer, nullptr);
    layerUnderTest = layer;
    h.advance(0.5);
    test::EventLog log{h, false};
    watchTheLayer(log, layer);
    walk(log, {
                  {"Back sends the privacy panel away", nullptr, kPrivacyGoes},
                  {"Back brings the exit panel", nullptr, kExitComes},
                  {"Back sends it away", nullptr,
                   {{0, "exit panel closed"}, {0, "the whole screen free"}, {0, "exit exitOut"}, {0.5, "touches on"}}},
                  {"Back brings it again", nullptr, kExitComes},
                  {"no sends it away", "no", kExitGoes},
              });
}

TEST_F(MainAdTest, WhenTheExitPanelFallsBackToThePlainOneBackOpensItRightAfterThePrivacyPanel) {
    // The sheet is on disk from an earlier fetch, so the panel asks the server first.
    const std::string sheet = h.writableDir() + "/exitImage.png";
    ASSERT_TRUE(test::writePng(sheet, 400, 400));
    struct Case {
        const char* what;
        int status;  // 0: no promotion server
        const char* sheetPath;
    };
    const Case cases[] = {
        {"the server fails", 500, nullptr},
        {"no server", 0, nullptr},
        {"the sheet's path is gone", 200, "NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen = test::showHostScreen(h);
        auto& s = Settings::instance();
        s.setBool(keys::downloadExitImageComplete, true);
        s.setString(keys::exitImagePath, c.sheetPath ? c.sheetPath : sheet);
        s.setString(keys::rulesExitMetaResponce, "<ids>a,b,c,d</ids><img>x</img>");
        setPromotionServer(c.status ? server.url("") : "");
        if (c.status) server.route(kExitFeedPath, c.status, "answer");
        const size_t before = server.requestCount(kExitFeedPath);
        mainAd* layer = addPanel();
        ASSERT_NE(layer, nullptr);
        if (c.status) waitForServer(before + 1, kExitFeedPath);
        ASSERT_TRUE(layer->isExitBuilt());
        ASSERT_FALSE(layer->getExitPanel().isPromotional());
        h.advance(1);
        ASSERT_TRUE(layer->isPrivacyShown());

        h.key(KeyCode::Back);
        EXPECT_FALSE(layer->isPrivacyShown());
        h.advance(0.6);
        h.key(KeyCode::Back);
        EXPECT_TRUE(layer->isExitOpen()) << "the Back after the privacy panel opens the exit panel";
    }
}

TEST_F(MainAdTest, WhileTheExitPanelIsUpTheMenuBeneathHearsNoTouch) {
    mainAd* layer = addPanel();
    listenUnderThePanel();
    h.advance(0.5);
    h.key(KeyCode::Back);  // the privacy panel goes
    h.advance(0.6);
    h.tap({20, 20});
    ASSERT_EQ(touchesUnder, 1);

    h.key(KeyCode::Back);
    ASSERT_TRUE(layer->isExitOpen());
    h.advance(0.6);
    for (Vec2 p : {Vec2{20, 20}, Vec2{320, 900}, Vec2{600, 100}}) h.tap(p);
    EXPECT_EQ(touchesUnder, 1) << "the menu heard a touch behind \"Leave the game?\"";
    h.tap(centreOf(layer->getNode("no")));
    EXPECT_FALSE(layer->isExitOpen());
    h.tap({20, 20});
    EXPECT_EQ(touchesUnder, 2) << "closed, the menu hears again";
}

TEST_F(MainAdTest, TheFeaturedAppOnlyAnswersOnceItIsFullyIn) {
    promotion("off", "off");
    mainAd* layer = addPanel();
    listenUnderThePanel();
    waitForServer(1);
    Node* ad = layer->getNode("ad");
    // While it fades in, a tap on it does nothing, and nothing under it hears the tap either.
    h.advance(0.15);
    ASSERT_GT(ad->getOpacity(), 0);
    ASSERT_LE(ad->getOpacity(), 250);
    h.tap(centreOf(ad));
    h.advance(0.6);
    EXPECT_TRUE(h.platform().openedUrls.empty());
    EXPECT_EQ(touchesUnder, 0);
    h.tap({20, 20});
    EXPECT_EQ(touchesUnder, 1) << "beside the card the screen still hears the finger";

    h.advance(1);
    ASSERT_GT(ad->getOpacity(), 250);
    h.tap(centreOf(ad));
    h.advance(0.6);
    EXPECT_TRUE(h.platform().openedUrls.empty()) << "opened before the parental gate";
    ASSERT_TRUE(test::passParentalGate(h));
    EXPECT_EQ(h.platform().openedUrls, (std::vector<std::string>{"market://details?id=com.featured"}));
}

// The new-apps icon shows the sheet's 120 x 120 cells in turn, one every 0.7 s, its frame at its
// place; a tap opens the app of the cell shown, past the gate, with touches off for half a second.
TEST_F(MainAdTest, TheNewAppsIconCyclesThroughItsFourAppsAndOpensTheOneShown) {
    promotion("on", "on");
    mainAd* layer = addPanel();
    ASSERT_NE(layer, nullptr);
    layerUnderTest = layer;
    auto* icon = dynamic_cast<Sprite*>(layer->getNode("newImg"));
    ASSERT_NE(icon, nullptr);
    test::EventLog log{h, false};
    log.watch("icon", [icon] {
        const Rect r = icon->getTextureRect();
        return "cell " + test::EventLog::point(r.origin) + " " + test::EventLog::point({r.size.width, r.size.height});
    });
    log.restart();
    untilTheFeedIsRead(log, layer);
    ASSERT_EQ(layer->getFeed().featuredAppId, "com.featured");
    const double shown = log.now();
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->getOpacity(), 255);
    Node* frame = layer->getNode("newAppImages");
    EXPECT_NEAR(frame->getPositionX(), 60.22, 0.01);
    EXPECT_NEAR(frame->getPositionY(), 67.58, 0.01);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->getOpacity(), 255);
    log.runUntil(shown + 3.0);
    EXPECT_EQ(icon->getTextureRect(), (Rect{0, 0, 120, 120}));
    const Entries cells = {
        {0.7, "icon cell 120.00,0.00 120.00,120.00"},
        {1.4, "icon cell 0.00,120.00 120.00,120.00"},
        {2.1, "icon cell 120.00,120.00 120.00,120.00"},
        {2.8, "icon cell 0.00,0.00 120.00,120.00"},
    };
    Entries expected;
    for (const auto& e : cells) expected.push_back({shown + e.at, e.what});
    EXPECT_TRUE(log.matches(expected));

    // On to the third cell: its app, the third of the feed's four.
    for (int f = 0; f < 600 && layer->getNewAppsCell() != 2; ++f) h.step(1);
    ASSERT_EQ(layer->getNewAppsCell(), 2);
    h.step(10);  // a while before the next
    test::EventLog taps{h, false};
    watchTheLayer(taps, layer);
    walk(taps, {{"the icon", "newImg",
                 {{0, "touches off"}, {0, "gate market://details?id=n3"}, {0.5, "touches on"}}}});
}

// The main menu's promotional exit panel: each button with the icon row it needs and the store page
// it opens past the gate; the panel goes and the banner stays hidden.
TEST_F(MainAdTest, ItsPromotionalExitPanelOpensTheMakersAppsPastTheGate) {
    promotion("on", "off");
    const std::string sheet = h.writableDir() + "/exitImage.png";
    ASSERT_TRUE(test::writePng(sheet, 400, 400));
    auto& s = Settings::instance();
    s.setBool(keys::downloadExitImageComplete, true);
    s.setString(keys::exitImagePath, sheet);
    s.setString(keys::rulesExitMetaResponce, "<ids>one,two,three,four</ids><img>x</img>");
    server.route(kExitFeedPath, 200, "answer");
    mainAd* layer = addPanel();
    ASSERT_NE(layer, nullptr);
    layerUnderTest = layer;
    waitForServer(1, kExitFeedPath);
    waitForServer(1);
    ASSERT_TRUE(layer->getExitPanel().isPromotional());
    EXPECT_EQ(layer->getExitPanel().getAppIds(), (std::array<std::string, 4>{"one", "two", "three", "four"}));
    h.advance(1.5);
    h.tap(centreOf(layer->getNode("cross")));  // the featured app goes first
    h.advance(0.6);
    test::EventLog log{h, false};
    watchTheLayer(log, layer);
    struct Case {
        const char* button;
        int row;  // -1: any
        const char* link;
        bool touchesBackLater;  // rate us closes as "no" does
    };
    const Case cases[] = {
        {"rateus", -1, "market://details?id=com.Quindle.Tessaloo", true},
        {"exitAd_0", 0, "market://details?id=one", false},
        {"exitAd_1", 0, "market://details?id=two", false},
        {"exitAd_0", 1, "market://details?id=three", false},
        {"exitAd_1", 1, "market://details?id=four", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        for (int i = 0; i < 40 && !(layer->isExitOpen() && (c.row < 0 || layer->getExitPanel().getIconRow() == c.row));
             ++i) {
            if (layer->isExitOpen()) h.key(KeyCode::Back);
            h.advance(0.6);
            h.key(KeyCode::Back);
            h.advance(0.6);
        }
        ASSERT_TRUE(layer->isExitOpen());
        const int row = layer->getExitPanel().getIconRow();
        ASSERT_TRUE(c.row < 0 || row == c.row);
        EXPECT_EQ(dynamic_cast<Sprite*>(layer->getNode("exitAd_0"))->getTextureRect(), (Rect{0, 200.0f * row, 200, 200}));
        EXPECT_EQ(dynamic_cast<Sprite*>(layer->getNode("exitAd_1"))->getTextureRect(),
                  (Rect{200, 200.0f * row, 200, 200}));
        Entries then = kExitGoes;
        then.push_back({0, std::string("gate ") + c.link});
        walk(log, {{c.button, c.button, then}});
        h.advance(0.6);
    }
}

TEST_F(MainAdTest, ASheetThatWillNotLoadLeavesTheNewAppsIconHidden) {
    promotion("on", "on");
    // Downloaded, but not a picture.
    ASSERT_TRUE(writeFileAtomically(h.writableDir() + "/newImage.png", std::string_view("not a png")));
    mainAd* layer = addPanel();
    waitForServer(1);
    Node* icon = layer->getNode("newImg");
    EXPECT_FALSE(icon->isVisible());
    h.tap(centreOf(icon));
    EXPECT_TRUE(h.platform().openedUrls.empty());
    EXPECT_EQ(h.countLog("bad image"), 1u);
}

}  // namespace
