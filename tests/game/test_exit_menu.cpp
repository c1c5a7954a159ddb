// The exit panel: Back opens and closes it, what it does to the screen under it (touches, menu,
// banner), its buttons, and the promotional variant with the maker's other apps.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/Servers.h"
#include "common/SettingsKeys.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/media/Image.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/AtomicFile.h"
#include "engine/store/Settings.h"
#include "promotion/exitMenu.h"
#include "support/Harness.h"
#include "support/HostScreen.h"
#include "support/LoopbackServer.h"

using namespace tl;
using test::centreOf;

namespace {

class ExitMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        screen = test::showHostScreen(h);
    }
    // As a scene lays it over itself.
    exitMenu* addExitMenu() {
        exitMenu* panel = exitMenu::createExitMenu(screen->menu, screen);
        if (!panel) return nullptr;
        screen->addChild(panel, 25);
        panel->setGlobalZOrder(20);
        return panel;
    }
    bool touchOpen() { return Settings::instance().getBool(keys::touchState, true); }
    void back() { h.key(KeyCode::Back); }

    test::Harness h;
    test::HostScreen* screen = nullptr;
};

TEST_F(ExitMenuTest, BackOpensThePanelAndBackAgainClosesIt) {
    exitMenu* panel = addExitMenu();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isReady());
    EXPECT_FALSE(panel->isPromotional());
    h.platform().sentMessages.clear();

    back();
    EXPECT_TRUE(panel->isOpen());
    EXPECT_FALSE(touchOpen());
    EXPECT_FALSE(screen->menu->isEnabled());
    EXPECT_EQ(h.sentMessageNames(), (std::vector<std::string>{"hideAd"}));
    h.advance(0.6);

    h.key(KeyCode::Backspace);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_TRUE(screen->menu->isEnabled());
    EXPECT_EQ(h.sentMessageNames().back(), "showAd");
    // The screen's touches come back a moment later, not at once.
    EXPECT_FALSE(touchOpen());
    h.advance(0.45);
    EXPECT_FALSE(touchOpen());
    h.advance(0.1);
    EXPECT_TRUE(touchOpen());

    h.key(KeyCode::Enter);
    EXPECT_FALSE(panel->isOpen()) << "only Back and Backspace";
}

TEST_F(ExitMenuTest, TheButtonsAreOutOfReachWhileThePanelIsClosed) {
    exitMenu* panel = addExitMenu();
    ASSERT_NE(panel, nullptr);
    back();
    h.advance(0.6);
    const Vec2 yesOpen = centreOf(panel->getButton("yes"));
    const Vec2 noOpen = centreOf(panel->getButton("no"));
    back();
    h.advance(1);

    h.tap(yesOpen);
    h.tap(noOpen);
    h.step(2);
    EXPECT_FALSE(h.platform().quitStatus.has_value());
    EXPECT_FALSE(panel->isOpen());
}

TEST_F(ExitMenuTest, NoClosesAndYesQuitsWhateverIsRunning) {
    exitMenu* panel = addExitMenu();
    ASSERT_NE(panel, nullptr);
    back();
    h.advance(0.6);
    h.tap(centreOf(panel->getButton("no")));
    EXPECT_FALSE(panel->isOpen());
    h.advance(1);

    back();
    h.advance(0.6);
    screen->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    h.tap(centreOf(panel->getButton("yes")));
    h.step(2);
    EXPECT_EQ(h.platform().quitStatus, 0);
}

TEST_F(ExitMenuTest, OnTheMainMenuOrUnderTheAdOverlayTheBannerStaysHiddenAndTheScreenFull) {
    for (const char* key : {keys::isOnMain, keys::isOnLoading}) {
        SCOPED_TRACE(key);
        screen = test::showHostScreen(h);
        auto& s = Settings::instance();
        s.setBool(keys::isOnMain, false);
        s.setBool(keys::isOnLoading, false);
        s.setBool(key, true);
        s.setBool(keys::scaleY, true);
        s.setInt(keys::adData, 96);
        exitMenu* panel = addExitMenu();
        ASSERT_NE(panel, nullptr);
        EXPECT_FLOAT_EQ(screen->getScaleY(), 1.0f);
        back();
        h.advance(0.6);
        h.platform().sentMessages.clear();
        back();
        EXPECT_EQ(h.sentMessageNames(), (std::vector<std::string>{"showAd", "showAd", "hideAd"}));
        EXPECT_FLOAT_EQ(screen->getScaleY(), 1.0f);
    }
}

TEST_F(ExitMenuTest, ClosingOnAnActivityLaysTheScreenOutUnderTheBanner) {
    Settings::instance().setBool(keys::scaleY, true);
    Settings::instance().setInt(keys::adData, 96);
    exitMenu* panel = addExitMenu();
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(screen->getScaleY(), 0.9f);
    back();
    EXPECT_FLOAT_EQ(screen->getScaleY(), 1.0f);
    h.advance(0.6);
    back();
    EXPECT_FLOAT_EQ(screen->getScaleY(), 0.9f);
}

// --- The promotional panel ------------------------------------------------------------------------

class PromotionalExitMenuTest : public ExitMenuTest {
protected:
    void SetUp() override {
        ExitMenuTest::SetUp();
        setPromotionServer(server.url(""));
        server.route("/quindle_extra/universal/back_exit.xml", 200, "<ids>one,two,three,four</ids><img>x</img>");
        // A downloaded sheet of four 200 x 200 cells.
        std::vector<uint8_t> pixels(400 * 400 * 4, 255);
        auto png = encodePng(pixels.data(), 400, 400);
        ASSERT_TRUE(png);
        sheet = h.writableDir() + "/exitImage.png";
        ASSERT_TRUE(writeFileAtomically(sheet, std::string_view(reinterpret_cast<const char*>(png->data()), png->size())));
        auto& s = Settings::instance();
        s.setBool(keys::downloadExitImageComplete, true);
        s.setString(keys::exitImagePath, sheet);
        s.setString(keys::rulesExitMetaResponce, "<ids>one,two,three,four</ids><img>x</img>");
    }
    // The panel once the server has answered.
    exitMenu* addReadyExitMenu() {
        exitMenu* panel = addExitMenu();
        if (!panel) return nullptr;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!panel->isReady() && std::chrono::steady_clock::now() < until) {
            h.step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return panel;
    }
    test::LoopbackServer server;
    std::string sheet;
};

TEST_F(PromotionalExitMenuTest, TheServerAndTheSheetTogetherBringTheMakersApps) {
    exitMenu* panel = addReadyExitMenu();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isReady());
    EXPECT_TRUE(panel->isPromotional());
    EXPECT_EQ(panel->getAppIds(), (std::array<std::string, 4>{"one", "two", "three", "four"}));
    for (const char* name : {"rateus", "exitAd_0", "exitAd_1", "yes", "no"})
        EXPECT_NE(panel->getButton(name), nullptr) << name;
    EXPECT_EQ(h.countLog("missing asset"), 0u);
}

TEST_F(PromotionalExitMenuTest, TheFirstIconOfTheSecondRowOpensTheThirdApp) {
    exitMenu* panel = addReadyExitMenu();
    ASSERT_TRUE(panel && panel->isPromotional());
    // Open until the lower row comes up.
    for (int i = 0; i < 40 && !(panel->isOpen() && panel->getIconRow() == 1); ++i) {
        back();
        h.advance(0.6);
    }
    ASSERT_TRUE(panel->isOpen());
    ASSERT_EQ(panel->getIconRow(), 1);
    auto* icon = dynamic_cast<Sprite*>(panel->getButton("exitAd_0"));
    EXPECT_EQ(icon->getTextureRect(), (Rect{0, 200, 200, 200}));
    EXPECT_EQ(dynamic_cast<Sprite*>(panel->getButton("exitAd_1"))->getTextureRect(), (Rect{200, 200, 200, 200}));

    h.platform().openedUrls.clear();
    h.tap(centreOf(icon));
    h.step(1);
    EXPECT_EQ(h.platform().openedUrls, (std::vector<std::string>{"market://details?id=three"}));
    EXPECT_FALSE(panel->isOpen());
    EXPECT_FALSE(touchOpen());
    h.advance(0.6);
    EXPECT_TRUE(touchOpen());
}

TEST_F(PromotionalExitMenuTest, RateUsOpensThisGamesStorePageAndCloses) {
    exitMenu* panel = addReadyExitMenu();
    ASSERT_TRUE(panel && panel->isPromotional());
    back();
    h.advance(0.6);
    h.tap(centreOf(panel->getButton("rateus")));
    EXPECT_EQ(h.platform().openedUrls, (std::vector<std::string>{"market://details?id=com.Quindle.Tessaloo"}));
    EXPECT_FALSE(panel->isOpen());
}

TEST_F(PromotionalExitMenuTest, AnythingShortOfAnAnswerAndASheetGivesThePlainPanel) {
    struct Case {
        const char* what;
        int status;
        bool complete;
        const char* path;
    };
    for (const Case& c : {Case{"server says 404", 404, true, nullptr}, Case{"image not complete", 200, false, nullptr},
                          Case{"no path", 200, true, "NULL"}, Case{"file gone", 200, true, "/no/such/sheet.png"}}) {
        SCOPED_TRACE(c.what);
        // The case before may still have a feed on its way that would set the sheet's path anew.
        h.endNetworkUse();
        setPromotionServer(server.url(""));
        screen = test::showHostScreen(h);
        server.route("/quindle_extra/universal/back_exit.xml", c.status, "<ids>one,two,three,four</ids>");
        Settings::instance().setBool(keys::downloadExitImageComplete, c.complete);
        Settings::instance().setString(keys::exitImagePath, c.path ? c.path : sheet);
        exitMenu* panel = addReadyExitMenu();
        ASSERT_TRUE(panel && panel->isReady());
        EXPECT_FALSE(panel->isPromotional());
        EXPECT_EQ(panel->getButton("rateus"), nullptr);
        EXPECT_NE(panel->getButton("yes"), nullptr);
        back();
        EXPECT_TRUE(panel->isOpen()) << "the plain panel still works";
        h.advance(0.6);
        back();
        h.advance(0.6);
    }
}

}  // namespace
