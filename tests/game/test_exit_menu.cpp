// The exit panel: where it stands; every step (Back, Backspace, no, yes) held against one table of its
// clips, the messages to the banner, the screen's scale, touches and menu; the whole screen taken while
// it is up, over real screens too; the promotional variant, each of its buttons with the store page it
// opens past the parental gate.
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
#include "engine/editor/Timeline.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/store/Settings.h"
#include "activities/GamePlaySceneShopping.h"
#include "activities/GamePlaySceneSpa.h"
#include "activities/LevelUp.h"
#include "activities/WardrobeScene.h"
#include "common/Screens.h"
#include "engine/events/EventDispatcher.h"
#include "promotion/exitMenu.h"
#include "support/EventLog.h"
#include "support/Harness.h"
#include "support/HostScreen.h"
#include "support/LoopbackServer.h"
#include "support/PngFile.h"
#include "scenes/base/ParentalGate.h"
#include "support/ParentalGateTaps.h"
#include "support/WaysOut.h"

using namespace tl;
using test::centreOf;
using test::watchTheWayOut;
using Entries = test::EventLog::Entries;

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
    // What the panel does to the screen under it, and the ways out of the game, as lines of the log.
    void watchThePanel(test::EventLog& log, exitMenu* panel) {
        log.watchClips("panel", [panel] { return panel->getTimeline(); }, {"exitIn", "exitOut"});
        log.watchFlag("panel", [panel] { return panel->isOpen(); }, "open", "closed");
        log.watchFlag("the whole screen", [panel] { return panel->hasScreen(); }, "taken", "free");
        log.watchFlag("touches", [this] { return touchOpen(); }, "on", "off");
        log.watchFlag("menu", [this] { return screen->menu->isEnabled(); }, "on", "off");
        log.watch("screen", [this] { return "scale y " + test::EventLog::number(screen->getScaleY()); });
        watchTheWayOut(log, h);
    }

    test::Harness h;
    test::HostScreen* screen = nullptr;
};

TEST_F(ExitMenuTest, ThePanelStandsOverTheScreenInItsClosedPose) {
    exitMenu* panel = exitMenu::addExitPanel(screen->menu, screen);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), screen);
    EXPECT_EQ(panel->getLocalZOrder(), 25);
    EXPECT_FLOAT_EQ(panel->getGlobalZOrder(), 20);
    Node* root = panel->getPanel();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getParent(), panel);
    EXPECT_EQ(root->getLocalZOrder(), 0);
    EXPECT_EQ(root->getPosition(), (Vec2{320, 480}));
    EXPECT_EQ(root->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(root->getGlobalZOrder(), 20);
    ASSERT_NE(panel->getTimeline(), nullptr);
    EXPECT_FALSE(panel->getTimeline()->isPlaying());
    EXPECT_EQ(panel->getTimeline()->getCurrentFrame(), 0);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_FALSE(panel->hasScreen());
}

// One thing the player does with the panel and all it sets going, in seconds from it.
enum class Act { Back, Backspace, Enter, No };
struct ExitStep {
    const char* name;
    Act act;
    Entries then;
};

// What Back opens: the banner hidden and the screen full height, the screen's touches and menu off,
// the panel sliding in and taking the whole screen.
const Entries kOpens = {{0, "sent hideAd"}, {0, "screen scale y 1.00"}, {0, "touches off"}, {0, "panel exitIn"},
                        {0, "menu off"}, {0, "panel open"}, {0, "the whole screen taken"}};
// What closing does on an activity: the banner back and the screen laid out under it, the panel
// sliding out, the menu on at once and the touches half a second later.
const Entries kCloses = {{0, "sent showAd, showAd"}, {0, "screen scale y 0.90"}, {0, "panel exitOut"},
                         {0, "menu on"}, {0, "panel closed"}, {0, "the whole screen free"},
                         {0.5, "touches on"}};

const ExitStep kExitChain[] = {
    {"Back opens", Act::Back, kOpens},
    {"Back closes", Act::Back, kCloses},
    {"Back opens again", Act::Back, kOpens},
    {"Enter is not Back", Act::Enter, {}},
    {"Backspace closes", Act::Backspace, kCloses},
    {"Backspace opens", Act::Backspace, kOpens},
    {"no closes", Act::No, kCloses},
    {"Back opens for yes", Act::Back, kOpens},
};

TEST_F(ExitMenuTest, EveryStepOfThePanelDoesWhatItShould) {
    // An activity under a banner 96 pixels high.
    Settings::instance().setBool(keys::scaleY, true);
    Settings::instance().setInt(keys::adData, 96);
    h.platform().sentMessages.clear();
    exitMenu* panel = addExitMenu();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isReady());
    EXPECT_FALSE(panel->isPromotional());
    // Laid over the screen, it shows the banner and lays the screen out under it.
    EXPECT_EQ(h.sentMessageNames(), (std::vector<std::string>{"showAd", "showAd"}));
    EXPECT_FLOAT_EQ(screen->getScaleY(), 0.9f);
    EXPECT_EQ(screen->getAnchorPoint(), (Vec2{0, 0}));

    test::EventLog log{h, false};
    watchThePanel(log, panel);
    // The buttons where they are with the panel in.
    back();
    h.advance(1);
    const Vec2 no = centreOf(panel->getButton("no"));
    const Vec2 yes = centreOf(panel->getButton("yes"));
    back();
    h.advance(1);
    for (const ExitStep& step : kExitChain) {
        SCOPED_TRACE(step.name);
        log.restart();
        switch (step.act) {
            case Act::Back: back(); break;
            case Act::Backspace: h.key(KeyCode::Backspace); break;
            case Act::Enter: h.key(KeyCode::Enter); break;
            case Act::No: log.tap(no); break;
        }
        log.runUntil(1);
        EXPECT_TRUE(log.matches(step.then));
    }
    // Yes ends the game (and with it every screen the log looks at), whatever else is going on.
    screen->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    h.tap(yes);
    h.step(2);
    EXPECT_EQ(h.platform().quitStatus, 0);
}

TEST_F(ExitMenuTest, TheButtonsAreOutOfReachWhileThePanelIsClosed) {
    exitMenu* panel = addExitMenu();
    ASSERT_NE(panel, nullptr);
    back();
    h.advance(0.6);
    // The positions are taken while the panel is open, since these are the spots a finger would
    // find. The taps further down reuse them after the close, when neither button may answer
    // there.
    const Vec2 yesOpen = centreOf(panel->getButton("yes"));
    const Vec2 noOpen = centreOf(panel->getButton("no"));
    back();
    h.advance(1);

    h.tap(yesOpen);
    h.tap(noOpen);
    h.step(2);
    // An empty status means that no quit was asked for at all; it is not the same as a quit with
    // status 0.
    EXPECT_FALSE(h.platform().quitStatus.has_value());
    EXPECT_FALSE(panel->isOpen());
}

TEST_F(ExitMenuTest, OnTheMainMenuOrUnderTheAdOverlayTheBannerStaysHiddenAndTheScreenFull) {
    for (const char* key : {keys::isOnMain, keys::isOnLoading}) {
        SCOPED_TRACE(key);
        // Each round gets a new host screen, so the panel checked is the one created under this
        // round's settings.
        screen = test::showHostScreen(h);
        auto& s = Settings::instance();
        // Both flags are cleared before one is set. Otherwise the second round would run with
        // isOnMain still true from the first and prove nothing about isOnLoading alone.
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
        // The order counts: hideAd comes last, so the banner ends up hidden although showAd was
        // sent twice before it.
        EXPECT_EQ(h.sentMessageNames(), (std::vector<std::string>{"showAd", "showAd", "hideAd"}));
        EXPECT_FLOAT_EQ(screen->getScaleY(), 1.0f);
    }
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
    h.at(8.5);  // the eggs are free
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
    h.at(1);  // the first brush is offered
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
    test::TouchesHeard beneath(screen);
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
    EXPECT_EQ(beneath.phases, (std::vector<std::string>{"began", "cancelled"})) << "a finger down is cancelled";
    h.touchUp({100, 100});
    h.advance(0.6);
    for (Vec2 p : {Vec2{100, 100}, Vec2{320, 100}, Vec2{320, 480}, Vec2{600, 900}}) h.tap(p);
    EXPECT_EQ(beneath.phases, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_EQ(pressed, 0);

    back();
    h.tap({320, 100});
    EXPECT_EQ(pressed, 1) << "closed, the screen is its own again";
    EXPECT_EQ(beneath.phases.size(), 2u) << "the menu took that tap";
    h.tap({100, 100});
    EXPECT_EQ(beneath.phases, (std::vector<std::string>{"began", "cancelled", "began", "ended"}));
}

// --- The promotional panel ------------------------------------------------------------------------

class PromotionalExitMenuTest : public ExitMenuTest {
protected:
    void SetUp() override {
        ExitMenuTest::SetUp();
        setPromotionServer(server.url(""));
        server.route("/quindle_extra/universal/back_exit.xml", 200, "<ids>one,two,three,four</ids><img>x</img>");
        // A downloaded sheet of four 200 x 200 cells.
        sheet = h.writableDir() + "/exitImage.png";
        ASSERT_TRUE(test::writePng(sheet, 400, 400, 255));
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

// The promotional panel's ways out: each button, with the icon row it needs, the store page it opens
// past the parental gate, and what it does to the screen, in seconds from the tap.
struct PromotionalButton {
    const char* name;
    const char* button;
    int row;  // -1: any
    const char* link;
};

const PromotionalButton kPromotionalButtons[] = {
    {"rate us", "rateus", -1, "market://details?id=com.Quindle.Tessaloo"},
    {"the first icon of the top row", "exitAd_0", 0, "market://details?id=one"},
    {"the second icon of the top row", "exitAd_1", 0, "market://details?id=two"},
    {"the first icon of the bottom row", "exitAd_0", 1, "market://details?id=three"},
    {"the second icon of the bottom row", "exitAd_1", 1, "market://details?id=four"},
};

TEST_F(PromotionalExitMenuTest, EachButtonClosesThePanelAndOpensItsStorePagePastTheGate) {
    Settings::instance().setBool(keys::scaleY, true);
    Settings::instance().setInt(keys::adData, 96);
    exitMenu* panel = addReadyExitMenu();
    ASSERT_TRUE(panel && panel->isPromotional());
    auto* icon0 = dynamic_cast<Sprite*>(panel->getButton("exitAd_0"));
    auto* icon1 = dynamic_cast<Sprite*>(panel->getButton("exitAd_1"));
    ASSERT_TRUE(icon0 && icon1);
    test::EventLog log{h, false};
    watchThePanel(log, panel);
    for (const PromotionalButton& c : kPromotionalButtons) {
        SCOPED_TRACE(c.name);
        // Open (again) until the row wanted comes up: each opening draws one.
        for (int i = 0; i < 40 && !(panel->isOpen() && (c.row < 0 || panel->getIconRow() == c.row)); ++i) {
            if (panel->isOpen()) back();
            h.advance(0.6);
            back();
            h.advance(0.6);
        }
        ASSERT_TRUE(panel->isOpen());
        ASSERT_TRUE(c.row < 0 || panel->getIconRow() == c.row);
        // The sheet's 200 x 200 cells: the row's left one on the first icon, its right one on the second.
        const float y = 200.0f * panel->getIconRow();
        EXPECT_EQ(icon0->getTextureRect(), (Rect{0, y, 200, 200}));
        EXPECT_EQ(icon1->getTextureRect(), (Rect{200, y, 200, 200}));

        h.platform().openedUrls.clear();
        log.restart();
        log.tap(centreOf(panel->getButton(c.button)));
        log.runUntil(1);
        Entries expected = kCloses;
        expected.push_back({0, std::string("gate ") + c.link});
        EXPECT_TRUE(log.matches(expected));
        EXPECT_TRUE(h.platform().openedUrls.empty()) << "opened before the parental gate";
        ASSERT_TRUE(test::passParentalGate(h));
        EXPECT_EQ(h.platform().openedUrls, (std::vector<std::string>{c.link}));
        EXPECT_FALSE(panel->isOpen());
        h.advance(0.6);
    }
}

TEST_F(PromotionalExitMenuTest, AnythingShortOfAnAnswerAndASheetGivesThePlainPanel) {
    struct Case {
        const char* what;
        int status;
        bool complete;
        const char* path;
    };
    // Each case breaks exactly one condition and keeps the others good. A null path stands for the
    // real sheet, while the text "NULL" is a stored value, the one the launch writes when there is
    // no image.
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
        // Ready does not mean promotional: even a 404 has to bring the panel to ready, or Back
        // would have nothing to open.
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
