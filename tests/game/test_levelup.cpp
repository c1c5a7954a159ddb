// The level-complete panel: what it does to the screen under it, how it plays in, how the stars fall,
// and its buttons.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/SettingsKeys.h"
#include "engine/core/Random.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/Timeline.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/store/Settings.h"
#include "activities/LevelUp.h"
#include "support/Harness.h"
#include "support/HostScreen.h"

using namespace tl;
using test::centreOf;

namespace {

// Runs the level-complete panel in two stages over a bare host screen: building and attaching it,
// then showLevel, which draws the stars and makes the buttons live. Tests that need only the first
// stage ask finishLevel not to show the panel. Harness and host screen are shared by the helpers,
// so a test that brings up another host must store it in screen before calling finishLevel again.
// Results are read from the panel's getters, the recorded audio, the running scene and the
// listener count.
class LevelUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        screen = test::showHostScreen(h);
    }
    // As an activity ends its level: the panel over the scene at z 20.
    LevelUp* finishLevel(int level, bool show = true) {
        // Creation alone already disables and hides the menu passed in and opens the touch gate;
        // showLevel is not needed for that.
        LevelUp* panel = LevelUp::createLevelUp(screen->menu, screen, level);
        if (!panel) return nullptr;
        screen->addChild(panel, 20);
        if (show) panel->showLevel();
        return panel;
    }
    bool sparkling(LevelUp* panel, int i) {
        // The cast turns a missing sparkle into null, which reads here as not sparkling, so a test
        // expecting false must check separately that the sparkle exists.
        auto* p = dynamic_cast<ParticleSystem*>(panel->getStarSparkle(i));
        return p && p->isActive();
    }
    test::Harness h;
    test::HostScreen* screen = nullptr;
};

TEST_F(LevelUpTest, ThePanelCoversTheScreenAndHidesItsButtons) {
    // Shut first, so that the true read back below can only come from building the panel.
    Settings::instance().setBool(keys::touchState, false);
    LevelUp* panel = finishLevel(3, false);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(h.countLog("missing asset"), 0u);

    EXPECT_FALSE(screen->menu->isEnabled());
    EXPECT_FALSE(screen->menu->isVisible());
    EXPECT_TRUE(Settings::instance().getBool(keys::touchState, false)) << "the panel opens the gate";
    Node* root = panel->getPanel();
    EXPECT_EQ(root->getPosition(), (Vec2{320, 480}));
    EXPECT_EQ(root->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(root->getLocalZOrder(), 15);
    EXPECT_FLOAT_EQ(root->getGlobalZOrder(), 10);
    for (const char* name : {"home", "next", "refresh"}) EXPECT_NE(panel->getButton(name), nullptr) << name;
    // The cast gives null both when no node has that name and when it is not a sprite, so one
    // check covers both.
    auto* number = dynamic_cast<Sprite*>(seekNodeByName(root, "level"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getImageFile(), "levelupNumebrs/lev-3.png");
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(panel->getStarSparkle(i), nullptr);
        EXPECT_FALSE(sparkling(panel, i)) << i;
    }
    EXPECT_FALSE(panel->isReady());
}

// The fanfare once, and at once one or two stars: the star clip of that number, played through to
// its end, with the sparkle of each star given.
TEST_F(LevelUpTest, PlayingInSoundsTheFanfareAndGivesOneOrTwoStars) {
    std::set<int> seen;
    // The stars are drawn at random, so rounds repeat until both counts have turned up. With even
    // odds, 20 rounds all giving the same count happen about once in 524,288 runs.
    for (int round = 0; round < 20 && seen.size() < 2; ++round) {
        screen = test::showHostScreen(h);
        // Cleared after the host screen is up and before the panel is shown, so the single fanfare
        // counted is this round's.
        h.audio().clear();
        LevelUp* panel = finishLevel(5);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(h.audio().effectsStarted("congratulation2.mp3"), 1);
        EXPECT_FALSE(h.audio().events().back().loop);
        EXPECT_TRUE(panel->isReady());
        const int stars = panel->getStars();
        SCOPED_TRACE(stars);
        ASSERT_TRUE(stars == 1 || stars == 2);
        seen.insert(stars);
        EXPECT_TRUE(sparkling(panel, 0));
        // One star lights sparkle 0 only, two light 0 and 1; the third stays dark either way.
        EXPECT_EQ(sparkling(panel, 1), stars == 2);
        EXPECT_FALSE(sparkling(panel, 2));
        Timeline* timeline = panel->getPanelTimeline();
        const Timeline::Animation* shown = timeline->findAnimation(stars == 1 ? "star1" : "star2");
        ASSERT_NE(shown, nullptr);
        h.step(2);
        EXPECT_TRUE(timeline->isPlaying());
        h.advance(3);
        EXPECT_FALSE(timeline->isPlaying()) << "played once";
        EXPECT_EQ(timeline->getCurrentFrame(), shown->end) << "rests on the last frame of its stars";
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
}

TEST_F(LevelUpTest, OneAndTwoStarsComeAboutHalfOfTheTimeEach) {
    // A fixed seed makes the draws the same on each run, so the bounds below cannot fail by chance
    // now and then.
    Random::instance().seed(20261223);
    LevelUp* panel = finishLevel(1, false);
    ASSERT_NE(panel, nullptr);
    int two = 0;
    const int draws = 2000;
    for (int i = 0; i < draws; ++i) {
        // Each call on the same panel draws afresh, and getStars gives the latest draw.
        panel->showLevel();
        two += panel->getStars() == 2;
    }
    // Of 2000 draws, more than 900 and fewer than 1100 must be two stars; an even draw strays by
    // about 22 from 1000, so the margin is over four times that.
    EXPECT_GT(two, draws * 45 / 100);
    EXPECT_LT(two, draws * 55 / 100);
}

TEST_F(LevelUpTest, TheButtonsNeverClaimTheTouch) {
    LevelUp* panel = finishLevel(2, false);
    ASSERT_NE(panel, nullptr);
    int heardBelow = 0;
    auto* below = EventListenerTouchOneByOne::create();
    below->onTouchBegan = [&](Touch*, Event*) {
        ++heardBelow;
        // Returning false leaves the touch unclaimed, so the listener only counts.
        return false;
    };
    EventDispatcher::instance().addEventListenerWithFixedPriority(below, 1);
    // Tapped before showLevel, while the button leads nowhere, so the same panel is still there
    // for the second tap.
    h.tap(centreOf(panel->getButton("home")));
    panel->showLevel();
    h.tap({20, 20});
    EXPECT_EQ(heardBelow, 2);
}

// Home goes to the level map; refresh starts the level just done from its first screen; next starts
// the level after it. Past the last level next does nothing.
TEST_F(LevelUpTest, TheButtonsGoWhereTheLevelTableSays) {
    struct Level {
        int level;
        const char* first;      // refresh
        const char* nextFirst;  // next; null: none
    };
    // Each row's next is the following row's first: level 4's next is level 5's refresh,
    // GamePlaySceneRoyalBath.
    const Level levels[] = {
        {1, "GamePlayScenePlaying", "GamePlaySceneGoingShop"},
        {2, "GamePlaySceneGoingShop", "GamePlaySceneGoingForCakeShop"},
        {3, "GamePlaySceneGoingForCakeShop", "GamePlaySceneGoingForSpa"},
        {4, "GamePlaySceneGoingForSpa", "GamePlaySceneRoyalBath"},
        {5, "GamePlaySceneRoyalBath", "GamePlaySceneHandSpa"},
        {6, "GamePlaySceneHandSpa", "GamePlaySceneMakeUp"},
        {7, "GamePlaySceneMakeUp", "GamePlaySceneGirlDressUp"},
        {8, "GamePlaySceneGirlDressUp", "GamePlaySceneBirthDayCelebration"},
        {9, "GamePlaySceneBirthDayCelebration", "GamePlayScenePark"},
        {10, "GamePlayScenePark", nullptr},
    };
    for (const Level& level : levels) {
        const struct {
            const char* button;
            const char* leadsTo;
        } buttons[] = {{"home", "GamePlaySceneSelection"}, {"refresh", level.first}, {"next", level.nextFirst}};
        for (const auto& b : buttons) {
            SCOPED_TRACE(std::to_string(level.level) + " " + b.button);
            // A press that works replaces the scene, so each of the 30 level and button pairs gets
            // its own host and panel.
            screen = test::showHostScreen(h);
            Scene* host = h.runningScene();
            LevelUp* panel = finishLevel(level.level);
            ASSERT_NE(panel, nullptr);
            h.advance(1.5);  // played in
            h.tap(centreOf(panel->getButton(b.button)));
            h.advance(0.5);
            // Only level 10's next comes here; the name check below must be skipped, as it cannot
            // compare a string with null.
            if (!b.leadsTo) {
                EXPECT_EQ(h.runningScene(), host) << "nowhere to go";
                continue;
            }
            EXPECT_EQ(h.runningScreenName(), b.leadsTo);
            // The old screen's listeners went before the new one was built, not the new one's.
            // (its touches, its menu, its exit panel's touches and Back key)
            EXPECT_GE(EventDispatcher::instance().listenerCount(), 4u);
        }
    }
}

TEST_F(LevelUpTest, TapsBeforeThePanelIsShownDoNothing) {
    LevelUp* panel = finishLevel(1, false);
    ASSERT_NE(panel, nullptr);
    // As long as the other tests give a shown panel to play in, so the taps fail because showLevel
    // was not called, not because they came early.
    h.advance(1.5);
    Scene* before = h.runningScene();
    for (const char* name : {"home", "refresh", "next"}) h.tap(centreOf(panel->getButton(name)));
    h.advance(0.5);
    EXPECT_EQ(h.runningScene(), before);
}

TEST_F(LevelUpTest, AButtonForAScreenNotInTheGameYetLeavesThePanelAsItIs) {
    LevelUp* panel = finishLevel(10);
    ASSERT_NE(panel, nullptr);
    h.advance(1.5);
    // Counted before the refused presses: a move to another screen drops the old listeners, and a
    // refused one must leave them all in place.
    const size_t listeners = EventDispatcher::instance().listenerCount();
    Scene* before = h.runningScene();
    // Past the last level there is nothing to start.
    h.tap(centreOf(panel->getButton("next")));
    h.advance(0.5);
    // Called directly, past the buttons, with the numbers just outside levels 1 to 10.
    panel->runSceneNumber(0);
    panel->runSceneNumber(11);
    h.advance(0.5);
    EXPECT_EQ(h.runningScene(), before);
    EXPECT_EQ(EventDispatcher::instance().listenerCount(), listeners);
    EXPECT_EQ(h.countLog("load next scene crash"), 0u);
}

}  // namespace
