// The main menu's promotion layer: what comes in by the feed's two switches, the privacy panel and
// the Back key's order of business, the new-apps icon and the featured app.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/Servers.h"
#include "common/SettingsKeys.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/media/Image.h"
#include "engine/net/HttpClient.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/AtomicFile.h"
#include "engine/store/Settings.h"
#include "promotion/mainAd.h"
#include "support/Harness.h"
#include "support/HostScreen.h"
#include "support/LoopbackServer.h"
#include "support/ParentalGateTaps.h"

using namespace tl;
using test::centreOf;

namespace {

constexpr const char* kFeedPath = "/quindle_extra/universal/start_universal_portrait.txt";
constexpr const char* kExitFeedPath = "/quindle_extra/universal/back_exit.xml";

bool writePng(const std::string& path, int w, int h) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h * 4), 200);
    auto png = encodePng(pixels.data(), w, h);
    return png && writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
}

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
        ASSERT_TRUE(writePng(featured, 480, 640));
        ASSERT_TRUE(writePng(sheet, 240, 240));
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

    test::Harness h;
    test::HostScreen* screen = nullptr;
    test::LoopbackServer server;
    int touchesUnder = 0;
};

TEST_F(MainAdTest, TheFeedsTwoSwitchesDecideWhatComesIn) {
    struct Case {
        const char* privacy;
        const char* panel;
        bool buttonShown;
        bool adShowingAfter;
        bool adComesIn, privacyComesIn;
    };
    const Case cases[] = {
        {"off", "off", false, true, true, false},
        {"off", "on", false, true, false, true},
        {"on", "off", true, true, true, false},
        {"on", "on", true, false, false, false},  // the button as the file has it; nothing comes in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.privacy) + "/" + c.panel);
        screen = test::showHostScreen(h);
        promotion(c.privacy, c.panel);
        const size_t before = server.requestCount(kFeedPath);
        mainAd* layer = addPanel();
        ASSERT_NE(layer, nullptr);
        waitForServer(before + 1);
        h.advance(1.5);
        EXPECT_EQ(layer->getNode("privacyBtn")->isVisible(), c.buttonShown);
        EXPECT_EQ(adShowing(), c.adShowingAfter);
        EXPECT_EQ(layer->getNode("ad")->getOpacity() > 250, c.adComesIn);
        EXPECT_EQ(layer->isPrivacyShown(), c.privacyComesIn);
        EXPECT_EQ(Settings::instance().getInt(keys::useCase), 3) << "the feed's timing is stored";
    }
}

TEST_F(MainAdTest, WithoutPromotionThePrivacyPanelComesInAndBackClosesItBeforeTheExitPanel) {
    mainAd* layer = addPanel();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(h.countLog("missing asset"), 0u);
    h.advance(0.5);
    EXPECT_TRUE(layer->isPrivacyShown());
    EXPECT_FALSE(layer->getNode("privacyBtn")->isVisible());
    EXPECT_TRUE(adShowing());
    ASSERT_TRUE(layer->isExitBuilt());

    h.key(KeyCode::Back);
    EXPECT_FALSE(layer->isPrivacyShown());
    EXPECT_FALSE(layer->isExitOpen()) << "the first Back only closes the privacy panel";
    EXPECT_FALSE(touchOpen());
    h.advance(0.45);
    EXPECT_FALSE(touchOpen());
    h.advance(0.1);
    EXPECT_TRUE(touchOpen());
    EXPECT_FALSE(adShowing());

    h.key(KeyCode::Back);
    EXPECT_TRUE(layer->isExitOpen());
    h.advance(0.6);
    h.key(KeyCode::Back);
    EXPECT_FALSE(layer->isExitOpen());
}

TEST_F(MainAdTest, WhenTheExitPanelFallsBackToThePlainOneBackOpensItRightAfterThePrivacyPanel) {
    // The sheet is on disk from an earlier fetch, so the panel asks the server first.
    const std::string sheet = h.writableDir() + "/exitImage.png";
    ASSERT_TRUE(writePng(sheet, 400, 400));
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

TEST_F(MainAdTest, TheExitPanelsNoKeepsTheBannerHidden) {
    mainAd* layer = addPanel();
    h.advance(0.5);
    h.key(KeyCode::Back);
    h.advance(0.6);
    h.key(KeyCode::Back);
    h.advance(0.6);
    ASSERT_TRUE(layer->isExitOpen());
    h.platform().sentMessages.clear();
    screen->setScaleY(0.9f);
    h.tap(centreOf(layer->getNode("no")));
    EXPECT_FALSE(layer->isExitOpen());
    EXPECT_EQ(h.sentMessageNames(), (std::vector<std::string>{"hideAd"}));
    EXPECT_FLOAT_EQ(screen->getScaleY(), 1.0f);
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

TEST_F(MainAdTest, TheNewAppsIconOpensTheAppOfTheCellShown) {
    promotion("on", "on");
    mainAd* layer = addPanel();
    waitForServer(1);
    Node* icon = layer->getNode("newImg");
    ASSERT_TRUE(icon->isVisible());
    // Let the icon cycle on to the third cell.
    for (int f = 0; f < 600 && layer->getNewAppsCell() != 2; ++f) h.step(1);
    ASSERT_EQ(layer->getNewAppsCell(), 2);
    EXPECT_EQ(dynamic_cast<Sprite*>(icon)->getTextureRect(), (Rect{0, 120, 120, 120}));
    h.tap(centreOf(icon));
    EXPECT_TRUE(h.platform().openedUrls.empty()) << "opened before the parental gate";
    ASSERT_TRUE(test::passParentalGate(h));
    EXPECT_EQ(h.platform().openedUrls, (std::vector<std::string>{"market://details?id=n3"}));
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
