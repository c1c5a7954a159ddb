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
#include "activities/GamePlaySceneShopping.h"
#include "activities/GamePlaySceneSpa.h"
#include "activities/LevelUp.h"
#include "activities/WardrobeScene.h"
#include "common/Screens.h"
#include "engine/events/EventDispatcher.h"
#include "promotion/exitMenu.h"
#include "support/Harness.h"
#include "support/HostScreen.h"
#include "support/LoopbackServer.h"
#include "support/ParentalGateTaps.h"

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

// --- While the panel is up it takes the whole screen ---------------------------------------------

// The exit panel a real screen laid over itself.
exitMenu* exitPanelOf(Node* screen) {
    for (Node* child : screen ? screen->getChildren() : std::vector<Node*>{})
        if (auto* panel = dynamic_cast<exitMenu*>(child)) return panel;
    return nullptr;
}

TEST_F(ExitMenuTest, OverALevelUpPanelItsDimmedNextStartsNoLevel) {
    // The level-up panel of level 3, played in, as its activity ends.
    LevelUp* levelUp = LevelUp::createLevelUp(screen->menu, screen, 3);
    ASSERT_NE(levelUp, nullptr);
    screen->addChild(levelUp, 20);
    levelUp->showLevel();
    exitMenu* panel = addExitMenu();
    ASSERT_NE(panel, nullptr);
    h.advance(2);
    // Under the exit plate's border, the level-up panel's next.
    const Vec2 dimmedNext{470, 264};
    Node* next = levelUp->getButton("next");
    ASSERT_TRUE(next->getBoundingBox().containsPoint(next->getParent()->convertToNodeSpace(dimmedNext)));

    back();
    h.advance(0.6);
    h.tap(dimmedNext);
    h.advance(1);
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    EXPECT_EQ(h.runningLayer<test::HostScreen>(), screen) << "the next level started under the panel";
    EXPECT_TRUE(panel->isOpen());

    // Closed again, the level-up panel answers at once.
    back();
    h.tap(dimmedNext);
    h.advance(0.5);
    EXPECT_EQ(h.runningScreenName(), "GamePlaySceneGoingForSpa") << "level 4 starts with the drive to the spa";
}

TEST_F(ExitMenuTest, AnOpenWardrobePanelDressesNobodyBehindThePanel) {
    h.show(screens::create(ScreenId::GamePlaySceneGirlDressUp));
    auto* dressUp = h.runningLayer<WardrobeScene>();
    ASSERT_NE(dressUp, nullptr);
    h.advance(8);  // the interstitial's overlay has gone
    dressUp->loadLeftScrollView(dressUp->getCategoryButton(1));
    h.advance(0.6);
    Node* list = dressUp->getListLayer();
    ASSERT_TRUE(list && !list->getChildren().empty());
    const Vec2 thumbnail = centreOf(list->getChildren()[0]->getChildren()[0]);
    const int wearing = dressUp->getItemNumber();

    back();
    h.advance(0.6);
    ASSERT_TRUE(exitPanelOf(dressUp)->isOpen());
    h.tap(thumbnail);
    h.advance(0.5);
    EXPECT_EQ(dressUp->getItemNumber(), wearing) << "a dress changed behind the dialog";
    EXPECT_NE(dressUp->getItemPanel(), nullptr) << "the wardrobe panel took the tap";
}

TEST_F(ExitMenuTest, AGoodCarriedWhenBackIsPressedGoesBackToItsShelfAndNeverIntoTheBasket) {
    h.show(screens::create(ScreenId::GamePlaySceneShopping));
    auto* shop = h.runningLayer<GamePlaySceneShopping>();
    ASSERT_NE(shop, nullptr);
    h.advance(8.5 + 2 * test::Harness::kStep);  // the eggs are free
    Sprite* egg = shop->getItem(1);
    h.touchDown(centreOf(egg));
    ASSERT_TRUE(shop->isHeld(1));
    h.touchMove({420, 760});

    back();
    EXPECT_FALSE(shop->isHeld(1)) << "the drag goes on under the panel";
    h.audio().clear();
    h.touchMove(centreOf(shop->getDropZone()));
    h.touchUp(centreOf(shop->getDropZone()));
    EXPECT_TRUE(egg->isVisible()) << "the egg landed in the basket";
    EXPECT_EQ(h.audio().effectsStarted("sounds/put-in-basket.mp3"), 0);
    h.advance(0.4);
    EXPECT_EQ(egg->getPosition(), (Vec2{293.3f, 464})) << "back on its shelf";
}

TEST_F(ExitMenuTest, ABrushHeldWhenBackIsPressedRubsNoMore) {
    h.show(GamePlaySceneSpa::createScene());
    auto* spa = h.runningLayer<GamePlaySceneSpa>();
    ASSERT_NE(spa, nullptr);
    h.advance(1 + 2 * test::Harness::kStep);  // the first brush is offered
    const Vec2 face = centreOf(spa->getRubTarget());
    h.touchDown(centreOf(spa->getBrush(1)));
    ASSERT_TRUE(spa->isBrushHeld(1));
    for (int i = 0; i < 3; ++i) h.touchMove(face + Vec2{i % 2 ? 25.0f : -25.0f, 0});
    ASSERT_EQ(spa->getRubCounter(1), 3);

    back();
    for (int i = 0; i < 20; ++i) h.touchMove(face + Vec2{i % 2 ? 25.0f : -25.0f, 0});
    h.touchUp(face);
    EXPECT_EQ(spa->getRubCounter(1), 3) << "the rub went on under the panel";
    EXPECT_EQ(spa->getFaceMask(1)->getOpacity(), 3);
    EXPECT_FALSE(spa->isBrushHeld(1));
}

TEST_F(ExitMenuTest, WhileThePanelIsUpNoTouchReachesAnythingBeneathIt) {
    exitMenu* panel = addExitMenu();
    ASSERT_NE(panel, nullptr);
    std::vector<std::string> beneath;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        beneath.push_back("began");
        return true;
    };
    listener->onTouchEnded = [&](Touch*, Event*) { beneath.push_back("ended"); };
    listener->onTouchCancelled = [&](Touch*, Event*) { beneath.push_back("cancelled"); };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener, screen);
    // A button of another menu than the screen's, which the panel does not switch off.
    int pressed = 0;
    auto* item = MenuItemImage::create("SoundOn.png", "SoundOn.png", [&](Ref*) { ++pressed; });
    ASSERT_NE(item, nullptr);
    item->setPosition({320, 100});
    Menu* other = Menu::create();
    other->setPosition({0, 0});
    other->addChild(item);
    screen->addChild(other, 30);

    h.touchDown({100, 100});
    back();
    EXPECT_EQ(beneath, (std::vector<std::string>{"began", "cancelled"})) << "a finger down is cancelled";
    h.touchUp({100, 100});
    h.advance(0.6);
    for (Vec2 p : {Vec2{100, 100}, Vec2{320, 100}, Vec2{320, 480}, Vec2{600, 900}}) h.tap(p);
    EXPECT_EQ(beneath, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_EQ(pressed, 0);

    back();
    h.tap({320, 100});
    EXPECT_EQ(pressed, 1) << "closed, the screen is its own again";
    EXPECT_EQ(beneath.size(), 2u) << "the menu took that tap";
    h.tap({100, 100});
    EXPECT_EQ(beneath, (std::vector<std::string>{"began", "cancelled", "began", "ended"}));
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
    EXPECT_FALSE(panel->isOpen());
    EXPECT_FALSE(touchOpen());
    // The store page waits for a grown-up.
    EXPECT_TRUE(h.platform().openedUrls.empty());
    ASSERT_NE(ParentalGate::shown(), nullptr);
    EXPECT_EQ(ParentalGate::shown()->getLink(), "market://details?id=three");
    ASSERT_TRUE(test::passParentalGate(h));
    EXPECT_EQ(h.platform().openedUrls, (std::vector<std::string>{"market://details?id=three"}));
    h.advance(0.6);
    EXPECT_TRUE(touchOpen());
}

TEST_F(PromotionalExitMenuTest, RateUsOpensThisGamesStorePageAndCloses) {
    exitMenu* panel = addReadyExitMenu();
    ASSERT_TRUE(panel && panel->isPromotional());
    back();
    h.advance(0.6);
    h.tap(centreOf(panel->getButton("rateus")));
    EXPECT_FALSE(panel->isOpen());
    EXPECT_TRUE(h.platform().openedUrls.empty()) << "opened before the parental gate";
    ASSERT_TRUE(test::passParentalGate(h));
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
