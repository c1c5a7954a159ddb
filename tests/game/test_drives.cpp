// The three drives, over one table: the car rolls in and honks, the first tap only once the hand
// shows, the street scrolls past for 5.3 s, the princess steps out next to the car on the second tap;
// the spa's speech popup writes its three lines one after another.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "activities/GamePlaySceneGoingForSpa.h"
#include "common/Screens.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/ProgressBar.h"
#include "engine/nodes/Sprite.h"
#include "support/Harness.h"

using namespace tl;

namespace {

struct Drive {
    ScreenId screen;
    double handAt;  // when the first tap is welcome
    const char* pullAway;  // heard 0.5 s after the princess is out; null: none
};

// A failing case names its drive.
void PrintTo(const Drive& drive, std::ostream* out) { *out << screens::find(drive.screen).className; }

const Drive kDrives[] = {
    {ScreenId::GamePlaySceneGoingShop, 6, nullptr},
    {ScreenId::GamePlaySceneGoingForCakeShop, 5, "sounds/when-car-move.mp3"},
    {ScreenId::GamePlaySceneGoingForSpa, 13, "sounds/spacar-start.mp3"},
};

class DriveTest : public ::testing::TestWithParam<Drive> {
protected:
    void SetUp() override {
        h.launch();
        h.show(screens::create(GetParam().screen));
        scene = h.runningLayer<DriveScene>();
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->getCar(), nullptr);
    }
    void tapCar() { h.tap(test::centreOf(scene->getCar())); }
    test::Harness h;
    DriveScene* scene = nullptr;
};

TEST_P(DriveTest, TheFirstTapIsWelcomeOnlyOnceTheHandShows) {
    EXPECT_EQ(h.countLog("missing asset"), 0u);
    h.advance(GetParam().handAt - 0.1);
    EXPECT_FALSE(scene->getPointerHand()->isVisible());
    tapCar();
    EXPECT_FALSE(scene->isCarReady());
    h.advance(0.2);
    EXPECT_TRUE(scene->isCarReady());
    EXPECT_TRUE(scene->getPointerHand()->isVisible());
    EXPECT_NEAR(scene->getCar()->getPositionX(), 268.29, 0.01);
    EXPECT_EQ(scene->getSceneRoot()->getPositionX(), 0) << "a tap that came too early started nothing";
}

TEST_P(DriveTest, TheDriveTakesFiveSecondsAndTheSecondTapLetsThePrincessOut) {
    h.advance(GetParam().handAt + 0.1);
    tapCar();
    EXPECT_FALSE(scene->isCarReady());
    EXPECT_FALSE(scene->getPointerHand()->isVisible());
    h.advance(2);
    EXPECT_LT(scene->getSceneRoot()->getPositionX(), 0) << "the street goes by";
    tapCar();  // during the drive: nothing
    EXPECT_FALSE(scene->getPrincess()->isVisible());
    h.advance(3.2);
    EXPECT_FALSE(scene->hasArrived());
    h.advance(0.2);
    EXPECT_TRUE(scene->hasArrived());
    EXPECT_TRUE(scene->getPointerHand()->isVisible());
    EXPECT_FLOAT_EQ(scene->getSceneRoot()->getPositionX(), -640);

    tapCar();
    Node* princess = scene->getPrincess();
    EXPECT_TRUE(princess->isVisible());
    // She stands next to the car, not where she stood before the street scrolled.
    EXPECT_NEAR(princess->getParent()->convertToWorldSpace(princess->getPosition()).x, 333.04, 0.01);
    EXPECT_FALSE(scene->hasArrived());
    h.advance(0.4);
    if (GetParam().pullAway) {
        EXPECT_EQ(h.audio().effectsStarted(GetParam().pullAway), 0);
        h.advance(0.2);
        EXPECT_EQ(h.audio().effectsStarted(GetParam().pullAway), 1);
    }
    h.advance(1.5);
    EXPECT_GT(scene->getCar()->getPositionX(), 640) << "the car has driven off";

    // Then the level goes on with the screen after the drive in the screen table.
    const screens::Screen* following = screens::following(GetParam().screen);
    ASSERT_NE(following, nullptr) << "every drive leads somewhere inside its level";
    h.advance(2);
    if (following->create) {
        EXPECT_EQ(h.runningScreenName(), following->className);
        // ...and that screen hears the finger: its listeners came after the drive's went.
        auto* next = h.runningLayer<ActivityScene>();
        ASSERT_NE(next, nullptr);
        ASSERT_NE(next->getFingerSparkle(), nullptr);
        h.touchDown({320, 300});
        EXPECT_TRUE(next->getFingerSparkle()->isActive());
        h.touchUp({320, 300});
    } else {
        EXPECT_EQ(h.runningLayer<DriveScene>(), scene);
        EXPECT_EQ(h.countLog(std::string("the screen after ") + screens::find(GetParam().screen).className +
                             " is not built yet"),
                  1u);
    }
}

TEST_P(DriveTest, NextDuringTheDriveSkipsToTheNextLevel) {
    const screens::Screen* nextLevel = screens::firstOfLevel(screens::find(GetParam().screen).level + 1);
    ASSERT_NE(nextLevel, nullptr);
    if (!nextLevel->create) GTEST_SKIP() << "the next level is not in the game yet";
    h.advance(GetParam().handAt + 0.1);
    tapCar();
    h.advance(1);
    h.tap(test::centreOf(scene->getNextItem()));
    h.advance(0.5);
    EXPECT_EQ(h.runningScreenName(), nextLevel->className);
}

INSTANTIATE_TEST_SUITE_P(Drives, DriveTest, ::testing::ValuesIn(kDrives),
                         [](const auto& info) { return std::string(screens::find(info.param.screen).className); });

TEST(SpaDriveTest, ThePrincessWritesHerThreeLinesBeforeTheHandShows) {
    test::Harness h;
    h.launch();
    h.show(GamePlaySceneGoingForSpa::createScene());
    auto* scene = h.runningLayer<DriveScene>();
    ASSERT_NE(scene, nullptr);
    auto line = [&](int i) { return scene->getPopupLine(i)->getPercentage(); };
    // The car stops at 3 s, the popup is down at 4 s and the first line starts.
    h.advance(5);
    EXPECT_NEAR(line(0), 50, 2);
    EXPECT_FLOAT_EQ(line(1), 0);
    h.advance(2.5);  // 7.5 s
    EXPECT_FLOAT_EQ(line(0), 100);
    EXPECT_NEAR(line(1), 50, 2);
    EXPECT_FLOAT_EQ(line(2), 0);
    h.advance(2);  // 9.5 s
    EXPECT_NEAR(line(2), 50, 2);
    h.advance(3.3);  // 12.8 s: the popup has gone up again, the hand is not there yet
    EXPECT_EQ(scene->getSpeechPopup()->getPosition(), ActivityScene::kPopupHidden);
    EXPECT_FALSE(scene->getPointerHand()->isVisible());
    h.advance(0.3);
    EXPECT_TRUE(scene->getPointerHand()->isVisible());
}

}  // namespace
