// The level map: a level starts on the first press and only one level per visit, 1.5 s later; a
// press while the exit panel is open reaches nothing; free touches make the finger sparkle.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "activities/GamePlaySceneGoingForCakeShop.h"
#include "activities/GamePlaySceneGoingForSpa.h"
#include "activities/GamePlaySceneGoingShop.h"
#include "activities/GamePlayScenePlaying.h"
#include "common/Screens.h"
#include "common/SettingsKeys.h"
#include "engine/editor/NodeLookup.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/store/Settings.h"
#include "engine/nodes/Menu.h"
#include "frontend/GamePlaySceneSelection.h"
#include "frontend/MainMenu.h"
#include "support/Harness.h"

using namespace tl;
namespace fs = std::filesystem;

namespace {

class LevelMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        h.show(GamePlaySceneSelection::createScene());
        map = h.runningLayer<GamePlaySceneSelection>();
        ASSERT_NE(map, nullptr);
        h.audio().clear();
    }
    Node* button(int n) { return findBone(map->getMap(), "Button" + std::to_string(n)); }
    void press(int n) {
        Node* b = button(n);
        ASSERT_NE(b, nullptr) << n;
        h.tap(test::centreOf(b));
    }
    test::Harness h;
    GamePlaySceneSelection* map = nullptr;
};

TEST_F(LevelMapTest, TheMapIsBuiltWithAllItsParts) {
    EXPECT_EQ(h.countLog("missing asset"), 0u);
    for (int n = 1; n <= 10; ++n) EXPECT_NE(button(n), nullptr) << n;
}

TEST_F(LevelMapTest, EachBuiltLevelStartsOnTheFirstPressOneAndAHalfSecondsLater) {
    struct Case {
        int level;
        bool (*arrived)(test::Harness&);
    };
    const Case cases[] = {
        {1, [](test::Harness& h) { return h.runningLayer<GamePlayScenePlaying>() != nullptr; }},
        {2, [](test::Harness& h) { return h.runningLayer<GamePlaySceneGoingShop>() != nullptr; }},
        {3, [](test::Harness& h) { return h.runningLayer<GamePlaySceneGoingForCakeShop>() != nullptr; }},
        {4, [](test::Harness& h) { return h.runningLayer<GamePlaySceneGoingForSpa>() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        h.show(GamePlaySceneSelection::createScene());
        map = h.runningLayer<GamePlaySceneSelection>();
        h.audio().clear();
        press(c.level);
        // Pressed and released: the sound twice, the level once.
        EXPECT_EQ(h.audio().effectsStarted("sounds/selection.mp3"), 2);
        EXPECT_FALSE(map->isMapReady());
        EXPECT_EQ(map->getSelectedLevel(), c.level - 1);
        h.advance(1.4);
        EXPECT_EQ(h.runningLayer<GamePlaySceneSelection>(), map);
        h.advance(0.6);
        EXPECT_TRUE(c.arrived(h));
    }
}

TEST_F(LevelMapTest, ASecondLevelWithinTheWaitIsOnlyHeard) {
    press(1);
    h.advance(0.5);
    press(3);
    EXPECT_EQ(map->getSelectedLevel(), 2);
    h.advance(1.5);
    EXPECT_NE(h.runningLayer<GamePlayScenePlaying>(), nullptr);
}

TEST_F(LevelMapTest, WithTheExitPanelOpenALevelPressReachesNothing) {
    h.key(KeyCode::Back);
    press(2);
    // The panel takes the whole screen: the level button under it does not even sound.
    EXPECT_EQ(h.audio().effectsStarted("sounds/selection.mp3"), 0);
    EXPECT_TRUE(map->isMapReady());
    h.advance(2);
    EXPECT_EQ(h.runningLayer<GamePlaySceneSelection>(), map);
}

TEST_F(LevelMapTest, ALevelNotInTheGameYetIsOnlyHeard) {
    int unbuilt = 0;  // the last level whose first screen is not in the game yet
    for (int level = 1; level <= screens::kLevels; ++level)
        if (!screens::firstOfLevel(level)->create) unbuilt = level;
    if (unbuilt == 0) GTEST_SKIP() << "every level is in the game";
    press(unbuilt);
    EXPECT_TRUE(map->isMapReady());
    h.advance(2);
    EXPECT_EQ(h.runningLayer<GamePlaySceneSelection>(), map);
    press(1);
    h.advance(2);
    EXPECT_NE(h.runningLayer<GamePlayScenePlaying>(), nullptr) << "and the map still starts a built one";
}

TEST_F(LevelMapTest, FreeTouchesSparkleOnlyWithTheGateOpen) {
    ParticleSystem* sparkle = map->getFingerSparkle();
    ASSERT_NE(sparkle, nullptr);
    Settings::instance().setBool(keys::touchState, false);
    h.touchDown({600, 600});
    EXPECT_FALSE(sparkle->isActive());
    h.touchUp({600, 600});
    Settings::instance().setBool(keys::touchState, true);
    h.touchDown({600, 600});
    EXPECT_TRUE(sparkle->isActive());
    h.touchMove({610, 620});
    EXPECT_EQ(sparkle->getPosition(), (Vec2{610, 620}));
    h.touchUp({610, 620});
    EXPECT_FALSE(sparkle->isActive());
}

TEST_F(LevelMapTest, TheAmbienceLoopsWhileTheMapIsShown) {
    std::vector<std::string> loops;
    for (const auto& [id, effect] : h.audio().playingEffects()) {
        EXPECT_TRUE(effect.loop) << effect.path;
        loops.push_back(fs::path(effect.path).filename().string());
    }
    std::sort(loops.begin(), loops.end());
    EXPECT_EQ(loops, (std::vector<std::string>{"birds-sound.mp3", "butterfly-move.mp3", "merge-with-bg.mp3"}));
}

TEST_F(LevelMapTest, HomeStopsTheAmbienceAndGoesToTheMainMenu) {
    Node* home = map->getHomeItem();
    ASSERT_NE(home, nullptr);
    h.tap(test::centreOf(home));
    for (const auto& [id, effect] : h.audio().playingEffects()) EXPECT_FALSE(effect.loop) << effect.path;
    h.advance(0.5);
    EXPECT_NE(h.runningLayer<MainMenu>(), nullptr);
}

}  // namespace
