// Every wire between the screens, walked from the one screen table with the real screens: the level
// map's ten buttons, the last level without a next button, the hand-overs inside a level (each one
// played to its end by the test of its screen), and the three buttons of every level-up panel. A
// screen joins these walks as soon as its row has a factory.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>

#include "activities/ActivityScene.h"
#include "activities/LevelUp.h"
#include "common/Screens.h"
#include "engine/editor/NodeLookup.h"
#include "frontend/GamePlaySceneSelection.h"
#include "support/Harness.h"
#include "support/ScreenChecks.h"

using namespace tl;
using test::centreOf;
using test::levelUpPanelOf;

namespace {

// After a press: the fade to the screen it leads to is over.
constexpr double kArrived = 0.5;

// What a wire leads to: that screen is running when it is in the game; otherwise the screen that
// was there is still there.
void expectArrivedAt(test::Harness& h, const screens::Screen* target, const std::string& before) {
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(h.runningScreenName(), target->create ? target->className : before);
}

class LevelMapWireTest : public ::testing::TestWithParam<int> {};

TEST_P(LevelMapWireTest, TheLevelsButtonStartsItsFirstScreen) {
    const int level = GetParam();
    test::Harness h;
    h.launch();
    h.show(screens::create(ScreenId::GamePlaySceneSelection));
    auto* map = h.runningLayer<GamePlaySceneSelection>();
    ASSERT_NE(map, nullptr);
    Node* button = findBone(map->getMap(), "Button" + std::to_string(level));
    ASSERT_NE(button, nullptr);
    h.tap(centreOf(button));
    h.advance(1.5 + kArrived);  // the map waits 1.5 s before it starts a level
    expectArrivedAt(h, screens::firstOfLevel(level), "GamePlaySceneSelection");
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelMapWireTest, ::testing::Range(1, 11),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// Every other activity's next button is walked by the skeleton's own test; the last level has nowhere
// further to go.
TEST(NextWireTest, TheLastLevelsScreensHaveNoNextButton) {
    int built = 0;
    for (const screens::Screen& s : screens::all()) {
        if (s.level != 10 || !s.create) continue;  // the tenth level is the last
        SCOPED_TRACE(s.className);
        test::Harness h;
        h.launch();
        h.show(screens::create(&s));
        auto* screen = h.runningLayer<ActivityScene>();
        ASSERT_NE(screen, nullptr);
        EXPECT_FALSE(screen->getRow().next.has_value());
        EXPECT_EQ(screen->getNextItem(), nullptr);
        ++built;
    }
    if (built == 0) GTEST_SKIP() << "the last level is not in the game yet";
}

// The test that plays each screen that hands over to the next one inside its level to its end and
// checks that it arrives at `following`.
struct HandOverProof {
    ScreenId from;
    const char* test;  // as gtest names it: Suite.Test, or Prefix/Suite.Test/Param
};

const HandOverProof kHandOverProofs[] = {
    {ScreenId::GamePlaySceneGoingShop,
     "Drives/DriveTest.TheDriveTakesFiveSecondsAndTheSecondTapLetsThePrincessOut/GamePlaySceneGoingShop"},
    {ScreenId::GamePlaySceneGoingForCakeShop,
     "Drives/DriveTest.TheDriveTakesFiveSecondsAndTheSecondTapLetsThePrincessOut/GamePlaySceneGoingForCakeShop"},
    {ScreenId::GamePlaySceneShopping, "ShoppingTest.AllSixGoodsInTheTrolleyLeadToCakeMaking"},
    {ScreenId::GamePlaySceneGoingForSpa,
     "Drives/DriveTest.TheDriveTakesFiveSecondsAndTheSecondTapLetsThePrincessOut/GamePlaySceneGoingForSpa"},
};

// The test is in this program (whatever this run's filter picked).
bool isATest(const std::string& fullName) {
    const ::testing::UnitTest& all = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < all.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *all.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j)
            if (fullName == std::string(suite.name()) + "." + suite.GetTestInfo(j)->name()) return true;
    }
    return false;
}

TEST(HandOverWireTest, EveryHandOverInsideALevelIsPlayedToItsEndBySomeTest) {
    int handOvers = 0;
    for (const screens::Screen& s : screens::all()) {
        SCOPED_TRACE(s.className);
        const screens::Screen* following = screens::following(s.id);
        const auto* proof = std::find_if(std::begin(kHandOverProofs), std::end(kHandOverProofs),
                                         [&](const HandOverProof& p) { return p.from == s.id; });
        const bool proved = proof != std::end(kHandOverProofs);
        if (!following) {
            EXPECT_FALSE(proved) << "ends its level, yet a test is said to play its hand-over";
            continue;
        }
        ++handOvers;
        ASSERT_TRUE(proved) << "hands over to " << following->className << ", and no test plays it";
        EXPECT_TRUE(isATest(proof->test)) << proof->test;
    }
    EXPECT_EQ(handOvers, static_cast<int>(std::size(kHandOverProofs)));
}

// The skeleton's end of a level, as the screen itself calls it when its activity is done.
struct LevelEnd : ActivityScene {
    using ActivityScene::finishLevel;
};

TEST(LevelUpWireTest, EveryPanelGoesHomeReplaysItsLevelOrStartsTheNext) {
    struct Button {
        const char* name;
        const screens::Screen* (*leadsTo)(int level);
    };
    const Button buttons[] = {
        {"home", [](int) { return &screens::find(ScreenId::GamePlaySceneSelection); }},
        {"refresh", [](int level) { return screens::firstOfLevel(level); }},
        {"next", [](int level) { return screens::firstOfLevel(level + 1); }},
    };
    test::Harness h;
    h.launch();
    std::set<int> levelsWithAPanel;
    for (const screens::Screen& s : screens::all()) {
        if (s.level == 0 || !s.create) continue;
        for (const Button& b : buttons) {
            SCOPED_TRACE(std::string(s.className) + " " + b.name);
            h.show(screens::create(&s));
            auto* screen = h.runningLayer<ActivityScene>();
            ASSERT_NE(screen, nullptr);
            if (!screen->getRow().levelUpPanel) break;
            EXPECT_EQ(screens::following(s.id), nullptr) << "a panel ends the level: nothing may follow it";
            levelsWithAPanel.insert(s.level);
            (screen->*&LevelEnd::finishLevel)();
            LevelUp* panel = levelUpPanelOf(screen);
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(panel->getLevel(), s.level);
            h.advance(1.5);  // played in
            h.tap(centreOf(panel->getButton(b.name)));
            h.advance(kArrived);
            expectArrivedAt(h, b.leadsTo(s.level), s.className);
        }
    }
    EXPECT_EQ(levelsWithAPanel, (std::set<int>{1, 3, 4, 5, 6, 9}));
}

// The panel's own call for a level by number starts that level's first screen.
TEST(LevelUpWireTest, EveryLevelByNumberStartsItsFirstScreen) {
    test::Harness h;
    h.launch();
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE(level);
        h.show(screens::create(ScreenId::GamePlaySceneSelection));
        auto* map = h.runningLayer<ActivityScene>();
        ASSERT_NE(map, nullptr);
        LevelUp* panel = LevelUp::createLevelUp(map->getMenu(), map, 1);
        ASSERT_NE(panel, nullptr);
        map->addChild(panel, 20);
        panel->runSceneNumber(level);
        h.advance(kArrived);
        expectArrivedAt(h, screens::firstOfLevel(level), "GamePlaySceneSelection");
    }
}

}  // namespace
