// The level-complete panel: what it does to the screen under it, how it plays in, how the stars fall,
// and its buttons.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/SettingsKeys.h"
#include "engine/core/Random.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/Timeline.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/store/Settings.h"
#include "activities/GamePlaySceneGoingForCakeShop.h"
#include "activities/GamePlaySceneGoingForSpa.h"
#include "activities/GamePlaySceneGoingShop.h"
#include "frontend/GamePlaySceneSelection.h"
#include "activities/LevelUp.h"
#include "support/Harness.h"
#include "support/HostScreen.h"

using namespace tl;
using test::centreOf;

namespace {

class LevelUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        screen = test::showHostScreen(h);
    }
    // As an activity ends its level: the panel over the scene at z 20.
    LevelUp* finishLevel(int level, bool show = true) {
        LevelUp* panel = LevelUp::createLevelUp(screen->menu, screen, level);
        if (!panel) return nullptr;
        screen->addChild(panel, 20);
        if (show) panel->showLevel();
        return panel;
    }
    bool sparkling(LevelUp* panel, int i) {
        auto* p = dynamic_cast<ParticleSystem*>(panel->getStarSparkle(i));
        return p && p->isActive();
    }
    test::Harness h;
    test::HostScreen* screen = nullptr;
};

TEST_F(LevelUpTest, ThePanelCoversTheScreenAndHidesItsButtons) {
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
    auto* number = dynamic_cast<Sprite*>(seekNodeByName(root, "level"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getImageFile(), "levelupNumebrs/lev-3.png");
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(panel->getStarSparkle(i), nullptr);
        EXPECT_FALSE(sparkling(panel, i)) << i;
    }
    EXPECT_FALSE(panel->isReady());
}

TEST_F(LevelUpTest, PlayingInSoundsTheFanfareAndGivesOneOrTwoStars) {
    LevelUp* panel = finishLevel(5);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(h.audio().effectsStarted("congratulation2.mp3"), 1);
    EXPECT_TRUE(panel->isReady());
    const int stars = panel->getStars();
    ASSERT_TRUE(stars == 1 || stars == 2);
    EXPECT_TRUE(sparkling(panel, 0));
    EXPECT_EQ(sparkling(panel, 1), stars == 2);
    EXPECT_FALSE(sparkling(panel, 2));
    // The star animation is the one on show.
    const Timeline::Animation* shown = panel->getPanelTimeline()->findAnimation("star" + std::to_string(stars));
    ASSERT_NE(shown, nullptr);
    h.step(2);
    EXPECT_GE(panel->getPanelTimeline()->getCurrentFrame(), shown->start);
    EXPECT_LE(panel->getPanelTimeline()->getCurrentFrame(), shown->end);
}

TEST_F(LevelUpTest, OneAndTwoStarsComeAboutHalfOfTheTimeEach) {
    Random::instance().seed(20261223);
    LevelUp* panel = finishLevel(1, false);
    ASSERT_NE(panel, nullptr);
    int two = 0;
    const int draws = 2000;
    for (int i = 0; i < draws; ++i) {
        panel->showLevel();
        two += panel->getStars() == 2;
    }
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
        return false;
    };
    EventDispatcher::instance().addEventListenerWithFixedPriority(below, 1);
    h.tap(centreOf(panel->getButton("home")));
    panel->showLevel();
    h.tap({20, 20});
    EXPECT_EQ(heardBelow, 2);
}

// The screen's layer, whatever scene holds it.
template <typename T>
bool shows(Scene* scene) {
    return scene && scene->getChildrenCount() && dynamic_cast<T*>(scene->getChildren()[0]);
}

TEST_F(LevelUpTest, TheButtonsGoWhereTheLevelTableSays) {
    struct Case {
        int level;
        const char* button;
        std::function<bool(Scene*)> arrived;
        const char* where;
    };
    const Case cases[] = {
        {1, "home", shows<GamePlaySceneSelection>, "the level map"},
        {3, "refresh", shows<GamePlaySceneGoingForCakeShop>, "the first screen of level 3, not the cake making"},
        {1, "next", shows<GamePlaySceneGoingShop>, "level 2"},
        {3, "next", shows<GamePlaySceneGoingForSpa>, "level 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.button);
        screen = test::showHostScreen(h);
        LevelUp* panel = finishLevel(c.level);
        ASSERT_NE(panel, nullptr);
        h.advance(1.5);  // played in
        h.tap(centreOf(panel->getButton(c.button)));
        h.advance(0.5);
        EXPECT_TRUE(c.arrived(h.runningScene())) << c.where;
        // The old screen's listeners went before the new one was built, not the new one's.
        // (its touches, tilt, contacts, its menu, its exit panel's touches and Back key)
        EXPECT_GE(EventDispatcher::instance().listenerCount(), 6u);
    }
}

TEST_F(LevelUpTest, TapsBeforeThePanelIsShownDoNothing) {
    LevelUp* panel = finishLevel(1, false);
    ASSERT_NE(panel, nullptr);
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
    const size_t listeners = EventDispatcher::instance().listenerCount();
    Scene* before = h.runningScene();
    // Past the last level there is nothing to start.
    h.tap(centreOf(panel->getButton("next")));
    h.advance(0.5);
    panel->runSceneNumber(0);
    panel->runSceneNumber(11);
    h.advance(0.5);
    EXPECT_EQ(h.runningScene(), before);
    EXPECT_EQ(EventDispatcher::instance().listenerCount(), listeners);
    EXPECT_EQ(h.countLog("load next scene crash"), 0u);
}

}  // namespace
