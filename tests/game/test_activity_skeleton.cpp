// What every activity screen shares, over a table of the screens in the game: where home and next
// lead, one transition however often they are pressed, the voice line every five seconds that stops
// on leaving, the sound button, and the exit panel on Back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "activities/GamePlaySceneGoingForCakeShop.h"
#include "activities/GamePlaySceneGoingForSpa.h"
#include "activities/GamePlaySceneGoingShop.h"
#include "activities/GamePlayScenePlaying.h"
#include "common/SettingsKeys.h"
#include "engine/core/Director.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/store/Settings.h"
#include "frontend/GamePlaySceneSelection.h"
#include "support/Harness.h"

using namespace tl;
using test::centreOf;

namespace {

struct Screen {
    const char* name;
    Scene* (*create)();
    // Where next leads; null when that screen is not in the game yet.
    std::function<bool(test::Harness&)> afterNext;
    const char* menuSound;
};

template <typename T>
std::function<bool(test::Harness&)> arrivesAt() {
    return [](test::Harness& h) { return h.runningLayer<T>() != nullptr; };
}

const Screen kScreens[] = {
    {"dress rack", &GamePlayScenePlaying::createScene, arrivesAt<GamePlaySceneGoingShop>(), "sounds/selection.mp3"},
    {"drive to the tailor", &GamePlaySceneGoingShop::createScene, arrivesAt<GamePlaySceneGoingForCakeShop>(),
     "sounds/selection.mp3"},
    {"drive to the cake shop", &GamePlaySceneGoingForCakeShop::createScene, arrivesAt<GamePlaySceneGoingForSpa>(),
     "sounds/selection-things.mp3"},
    {"drive to the spa", &GamePlaySceneGoingForSpa::createScene, nullptr, "sounds/selection.mp3"},
};

class ActivitySkeletonTest : public ::testing::TestWithParam<Screen> {
protected:
    void SetUp() override {
        h.launch();
        h.show(GetParam().create());
        screen = h.runningLayer<ActivityScene>();
        ASSERT_NE(screen, nullptr);
        h.audio().clear();
    }
    test::Harness h;
    ActivityScene* screen = nullptr;
};

TEST_P(ActivitySkeletonTest, HomeGoesToTheLevelMapOnceHoweverOftenItIsPressed) {
    MenuItemImage* home = screen->getHomeItem();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->getPosition(), screen->getRow().home);
    h.tap(centreOf(home));
    h.tap(centreOf(home));
    EXPECT_EQ(h.audio().effectsStarted(GetParam().menuSound), 1);
    h.advance(0.5);
    EXPECT_NE(h.runningLayer<GamePlaySceneSelection>(), nullptr);
}

TEST_P(ActivitySkeletonTest, NextStartsTheNextLevelAtAnyTime) {
    MenuItemImage* next = screen->getNextItem();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isVisible());
    h.tap(centreOf(next));
    h.advance(0.5);
    if (GetParam().afterNext) {
        EXPECT_TRUE(GetParam().afterNext(h));
    } else {
        // The next level is not in the game yet: the press is heard and the screen carries on.
        EXPECT_EQ(h.runningLayer<ActivityScene>(), screen);
        EXPECT_EQ(h.audio().effectsStarted(GetParam().menuSound), 1);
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
    h.show(GetParam().create());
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

INSTANTIATE_TEST_SUITE_P(Screens, ActivitySkeletonTest, ::testing::ValuesIn(kScreens),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (c == ' ') c = '_';
                             return n;
                         });

}  // namespace
