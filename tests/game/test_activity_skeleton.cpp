// What every activity screen shares, over every activity screen in the screen table: where home and next
// lead, one transition however often they are pressed, the voice line every five seconds that stops
// on leaving, the sound button, and the exit panel on Back.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "activities/ActivityScene.h"
#include "common/Screens.h"
#include "common/SettingsKeys.h"
#include "engine/core/Director.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/store/Settings.h"
#include "support/Harness.h"
#include "support/NamedCase.h"

using namespace tl;
using test::centreOf;

namespace {

// Every activity screen in the game, as the screen table lists them.
std::vector<const screens::Screen*> activityScreens() {
    std::vector<const screens::Screen*> built;
    for (const screens::Screen& s : screens::all())
        if (s.level > 0 && s.create) built.push_back(&s);
    return built;
}

class ActivitySkeletonTest : public ::testing::TestWithParam<const screens::Screen*> {
protected:
    void SetUp() override {
        h.launch();
        h.show(screens::create(GetParam()));
        screen = h.runningLayer<ActivityScene>();
        ASSERT_NE(screen, nullptr);
        menuSound = screen->getRow().menuSound;
        h.audio().clear();
    }
    test::Harness h;
    ActivityScene* screen = nullptr;
    std::string menuSound;
};

TEST_P(ActivitySkeletonTest, HomeGoesToTheLevelMapOnceHoweverOftenItIsPressed) {
    MenuItemImage* home = screen->getHomeItem();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->getPosition(), screen->getRow().home);
    h.tap(centreOf(home));
    h.tap(centreOf(home));
    EXPECT_EQ(h.audio().effectsStarted(menuSound), 1);
    h.advance(0.5);
    EXPECT_EQ(h.runningScreenName(), "GamePlaySceneSelection");
}

TEST_P(ActivitySkeletonTest, NextStartsTheNextLevelAtAnyTime) {
    if (!screen->getRow().next) GTEST_SKIP() << "the last level has no next button";
    MenuItemImage* next = screen->getNextItem();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isVisible());
    h.tap(centreOf(next));
    h.advance(0.5);
    const screens::Screen* nextLevel = screens::firstOfLevel(GetParam()->level + 1);
    ASSERT_NE(nextLevel, nullptr);
    if (nextLevel->create) {
        EXPECT_EQ(h.runningScreenName(), nextLevel->className);
    } else {
        // The next level is not in the game yet: the press is heard and the screen carries on.
        EXPECT_EQ(h.runningLayer<ActivityScene>(), screen);
        EXPECT_EQ(h.audio().effectsStarted(menuSound), 1);
        EXPECT_TRUE(next->isEnabled());
    }
}

TEST_P(ActivitySkeletonTest, AVoiceLineEveryFiveSecondsStopsOnLeaving) {
    h.advance(5.05);
    EXPECT_EQ(h.effectsMatching("sounds/expressionSound/"), 1);
    h.advance(5);
    EXPECT_EQ(h.effectsMatching("sounds/expressionSound/"), 2);
    h.tap(centreOf(screen->getHomeItem()));
    h.advance(10);
    EXPECT_EQ(h.effectsMatching("sounds/expressionSound/"), 2);
}

TEST_P(ActivitySkeletonTest, TheSoundButtonSilencesTheMusic) {
    Settings::instance().setBool(keys::KSound, true);
    h.show(screens::create(GetParam()));
    auto* fresh = h.runningLayer<ActivityScene>();
    Menu* menu = fresh->getMenu();
    ASSERT_NE(menu, nullptr);
    MenuItem* sound = nullptr;
    for (Node* child : menu->getChildren())
        if (child->getPosition() == fresh->getRow().sound) sound = dynamic_cast<MenuItem*>(child);
    ASSERT_NE(sound, nullptr);
    h.tap(centreOf(sound));
    EXPECT_EQ(Settings::instance().getBool(keys::KSound), false);
    EXPECT_FLOAT_EQ(h.audio().musicVolume(), 0.0f);
}

TEST_P(ActivitySkeletonTest, BackOpensTheExitPanelAndClosesTheTouchGate) {
    h.key(KeyCode::Back);
    EXPECT_FALSE(Settings::instance().getBool(keys::touchState, true));
    EXPECT_FALSE(screen->getMenu()->isEnabled());
    // The screen ignores touches while the panel is up: the finger sparkle stays off.
    ASSERT_NE(screen->getFingerSparkle(), nullptr);
    h.touchDown({320, 300});
    EXPECT_FALSE(screen->getFingerSparkle()->isActive());
    h.touchUp({320, 300});
}

INSTANTIATE_TEST_SUITE_P(Screens, ActivitySkeletonTest, ::testing::ValuesIn(activityScreens()),
                         [](const auto& info) { return std::string(info.param->className); });

}  // namespace
