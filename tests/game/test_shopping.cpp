// The grocery shop: the eggs come free after the popup, a good released outside the trolley goes back
// to its shelf in 0.3 s and can be taken again, the basket takes a good on the move that touches it,
// the second egg (either one) starts the princess's line, goods not yet free ignore the finger even
// on top of another, the whole round hands over to cake making, and next goes to the drive to the spa.
#include <gtest/gtest.h>

#include <string>

#include "activities/GamePlaySceneShopping.h"
#include "common/Screens.h"
#include "engine/editor/Timeline.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/ProgressBar.h"
#include "engine/nodes/Sprite.h"
#include "support/Harness.h"
#include "support/NamedCase.h"

using namespace tl;
using test::centreOf;

namespace {

constexpr double kFrame = test::Harness::kStep;
constexpr double kEggsFree = 8.5;  // the popup's intro
constexpr Vec2 kAwayFromTheTrolley{420, 760};

class ShoppingTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        h.show(screens::create(ScreenId::GamePlaySceneShopping));
        scene = h.runningLayer<GamePlaySceneShopping>();
        ASSERT_NE(scene, nullptr);
        for (int n = 1; n <= GamePlaySceneShopping::kItems; ++n) ASSERT_NE(scene->getItem(n), nullptr);
        ASSERT_NE(scene->getDropZone(), nullptr);
        ASSERT_NE(scene->getGirl(), nullptr);
        ASSERT_NE(scene->getEyeLens(), nullptr);
    }
    void TearDown() override {
        EXPECT_EQ(h.countLog("missing asset"), 0u);
        EXPECT_EQ(h.countLog("bad image"), 0u);
    }
    Vec2 basket() const { return centreOf(scene->getDropZone()); }
    // Takes good n off its shelf and carries it into the trolley, finger lifted there.
    void dropIntoTheTrolley(int n) {
        ASSERT_TRUE(scene->isAvailable(n)) << "good " << n;
        h.touchDown(centreOf(scene->getItem(n)));
        ASSERT_TRUE(scene->isHeld(n));
        h.touchMove(basket());
        h.touchUp(basket());
        ASSERT_FALSE(scene->getItem(n)->isVisible());
    }
    bool anyHeld() const {
        for (int n = 1; n <= GamePlaySceneShopping::kItems; ++n)
            if (scene->isHeld(n)) return true;
        return false;
    }
    Vec2 girlAt() const { return scene->getGirl()->getPosition(); }
    bool girlNear(Vec2 where) const { return girlAt().distance(where) < 0.01f; }

    test::Harness h;
    GamePlaySceneShopping* scene = nullptr;
};

TEST_F(ShoppingTest, ThePopupSpeaksThenTheEggsComeFree) {
    h.advance(2 + kFrame);
    EXPECT_EQ(h.audio().effectsStarted("sounds/cakepopup1.mp3"), 1);
    EXPECT_TRUE(scene->getPopupTimeline()->isPlaying());
    // Showing the screen ran its first frame.
    h.advance(kEggsFree - 2 - 3 * kFrame);
    EXPECT_FALSE(scene->isAvailable(1));
    EXPECT_FALSE(scene->isAvailable(2));
    EXPECT_FLOAT_EQ(scene->getTextLine(1)->getPercentage(), 100);
    EXPECT_FLOAT_EQ(scene->getTextLine(2)->getPercentage(), 100);
    EXPECT_EQ(scene->getPopupTimeline(), nullptr) << "stopped with the popup's actions";
    h.advance(2 * kFrame);
    EXPECT_NEAR(scene->getPopup()->getPositionY(), ActivityScene::kPopupHidden.y, 0.01) << "gone up again";
    EXPECT_TRUE(scene->isAvailable(1));
    EXPECT_TRUE(scene->isAvailable(2));
    for (int n = 3; n <= GamePlaySceneShopping::kItems; ++n) EXPECT_FALSE(scene->isAvailable(n)) << n;
    EXPECT_EQ(h.audio().effectsStarted("sounds/eggstr.mp3"), 1);
}

TEST_F(ShoppingTest, ReleasedOutsideTheTrolleyAGoodGoesBackAndCanBeTakenAgain) {
    h.advance(kEggsFree + kFrame);
    Sprite* egg = scene->getItem(1);
    const Vec2 shelf = GamePlaySceneShopping::shelfPosition(1);
    h.touchDown(centreOf(egg));
    EXPECT_TRUE(scene->isHeld(1));
    EXPECT_TRUE(scene->getPointerHand()->isVisible());
    EXPECT_FALSE(scene->getShadow(1)->isVisible());
    EXPECT_EQ(h.audio().effectsStarted("sounds/touch-on-items.mp3"), 1);
    h.touchMove(kAwayFromTheTrolley);
    EXPECT_EQ(egg->getPosition(), kAwayFromTheTrolley);
    h.touchUp(kAwayFromTheTrolley);
    EXPECT_FALSE(scene->isHeld(1));
    EXPECT_FALSE(scene->getPointerHand()->isVisible());
    EXPECT_FALSE(scene->isAvailable(1)) << "not while it is on its way back";

    h.advance(GamePlaySceneShopping::kPutBack - kFrame);
    EXPECT_FALSE(scene->isAvailable(1));
    EXPECT_NE(egg->getPosition(), shelf);
    h.touchDown(centreOf(egg));
    EXPECT_FALSE(scene->isHeld(1)) << "cannot be caught on its way back";
    h.touchUp(centreOf(egg));

    h.advance(2 * kFrame);
    EXPECT_EQ(egg->getPosition(), shelf);
    EXPECT_TRUE(scene->isAvailable(1));
    EXPECT_TRUE(scene->getShadow(1)->isVisible());
    EXPECT_TRUE(egg->isVisible());
    EXPECT_EQ(h.audio().effectsStarted("sounds/put-in-basket.mp3"), 0);
    h.touchDown(centreOf(egg));
    EXPECT_TRUE(scene->isHeld(1)) << "taken again";
}

TEST_F(ShoppingTest, TheTrolleyTakesAGoodOnTheMoveThatTouchesIt) {
    h.advance(kEggsFree + kFrame);
    Sprite* egg = scene->getItem(2);
    h.touchDown(centreOf(egg));
    const Rect zone = scene->getDropZone()->getBoundingBox();
    const float halfWidth = egg->getBoundingBox().size.width / 2;
    const float y = zone.midY();
    // Just short of the trolley: still in the hand.
    h.touchMove({zone.minX() - halfWidth - 2, y});
    EXPECT_TRUE(scene->isHeld(2));
    EXPECT_TRUE(egg->isVisible());
    // Touching it, finger still down: in.
    h.touchMove({zone.minX() - halfWidth + 2, y});
    EXPECT_FALSE(scene->isHeld(2));
    EXPECT_FALSE(scene->isAvailable(2));
    EXPECT_FALSE(egg->isVisible());
    EXPECT_FALSE(scene->getPointerHand()->isVisible());
    EXPECT_EQ(h.audio().effectsStarted("sounds/put-in-basket.mp3"), 1);
    EXPECT_TRUE(scene->getDropTimeline()->isPlaying());
    // Lifting the finger afterwards sends nothing back.
    h.touchUp({zone.minX(), y});
    h.advance(1);
    EXPECT_FALSE(egg->isVisible());
    EXPECT_FALSE(scene->isAvailable(2));
}

struct EggOrder {
    const char* name;
    int first, second;
};
using test::PrintTo;

class EggOrderTest : public ShoppingTest, public ::testing::WithParamInterface<EggOrder> {};

TEST_P(EggOrderTest, OneEggDoesNothingTheSecondStartsHerLine) {
    h.advance(kEggsFree + kFrame);
    dropIntoTheTrolley(GetParam().first);
    h.advance(10);
    EXPECT_TRUE(girlNear(GamePlaySceneShopping::kGirlAway)) << "she stays away after one egg";
    EXPECT_EQ(h.audio().effectsStarted("sounds/shopgirl1.mp3"), 0);
    EXPECT_FALSE(scene->isAvailable(3));
    EXPECT_TRUE(scene->isAvailable(GetParam().second));

    dropIntoTheTrolley(GetParam().second);
    h.advance(0.3 + kFrame);
    EXPECT_TRUE(girlNear(GamePlaySceneShopping::kGirlIn));
    h.advance(0.7 - 2 * kFrame);
    EXPECT_EQ(h.audio().effectsStarted("sounds/shopgirl1.mp3"), 0);
    h.advance(2 * kFrame);
    EXPECT_EQ(h.audio().effectsStarted("sounds/shopgirl1.mp3"), 1);
    EXPECT_TRUE(scene->getGirlTimeline()->isPlaying());
    h.advance(4.5 - 2 * kFrame);
    EXPECT_LT(girlAt().x, GamePlaySceneShopping::kGirlIn.x) << "walking out";
    EXPECT_FALSE(scene->isAvailable(3));
    h.advance(2 * kFrame);
    EXPECT_TRUE(girlNear(GamePlaySceneShopping::kGirlAway)) << "walked out again";
    EXPECT_TRUE(scene->isAvailable(3));
    EXPECT_EQ(h.audio().effectsStarted("sounds/baking-powderstr.mp3"), 1);
}

INSTANTIATE_TEST_SUITE_P(Eggs, EggOrderTest,
                         ::testing::Values(EggOrder{"LeftThenRight", 1, 2}, EggOrder{"RightThenLeft", 2, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShoppingTest, AGoodNotYetFreeIgnoresTheFingerEvenOnTopOfAnother) {
    // Before the popup is done nothing is taken.
    h.advance(kEggsFree - 0.5);
    h.touchDown(centreOf(scene->getItem(1)));
    EXPECT_FALSE(anyHeld());
    h.touchUp(centreOf(scene->getItem(1)));
    h.advance(0.5 + kFrame);

    // The baking powder laid over an egg: the finger takes the egg beneath.
    Sprite* powder = scene->getItem(3);
    Sprite* egg = scene->getItem(1);
    powder->setPosition(egg->getPosition());
    powder->getParent()->reorderChild(powder, 10);
    h.touchDown(centreOf(egg));
    EXPECT_TRUE(scene->isHeld(1));
    EXPECT_FALSE(scene->isHeld(3));
    h.touchMove(kAwayFromTheTrolley);
    EXPECT_EQ(powder->getPosition(), GamePlaySceneShopping::shelfPosition(1)) << "the powder stays";
    h.touchUp(kAwayFromTheTrolley);

    // The milk on its own shelf, not yet free: no pick-up sound, nothing held, nothing moves.
    h.audio().clear();
    Sprite* milk = scene->getItem(4);
    h.touchDown(centreOf(milk));
    h.touchMove(kAwayFromTheTrolley);
    EXPECT_FALSE(anyHeld());
    EXPECT_EQ(milk->getPosition(), GamePlaySceneShopping::shelfPosition(4));
    EXPECT_EQ(h.audio().effectsStarted("sounds/touch-on-items.mp3"), 0);
    h.touchUp(kAwayFromTheTrolley);
}

TEST_F(ShoppingTest, WithTheGateClosedNoTouchIsClaimed) {
    h.advance(kEggsFree + kFrame);
    scene->disableSceneTouch();
    const Vec2 lensBefore = scene->getEyeLens()->getPosition();
    h.touchDown(centreOf(scene->getItem(1)));
    h.touchMove(basket());
    h.touchUp(basket());
    EXPECT_FALSE(anyHeld());
    EXPECT_TRUE(scene->getItem(1)->isVisible());
    EXPECT_EQ(scene->getEyeLens()->getPosition(), lensBefore);
    EXPECT_EQ(h.audio().effectsStarted("sounds/touch-on-items.mp3"), 0);
    EXPECT_FALSE(scene->getFingerSparkle()->isActive());
    EXPECT_NE(scene->getFingerSparkle()->getPosition(), centreOf(scene->getItem(1)));
    scene->enableSceneTouch();
}

struct Lift {
    const char* name;
    bool cancelled;
    bool eyeBackAtRest;
};

class LiftTest : public ShoppingTest, public ::testing::WithParamInterface<Lift> {};

TEST_P(LiftTest, TheEyeComesBackOnlyWhenTheTouchIsCancelled) {
    h.advance(kEggsFree + kFrame);
    h.touchDown(centreOf(scene->getItem(1)));
    h.touchMove({600, 100});
    ASSERT_NE(scene->getEyeLens()->getPosition(), scene->getEyeRest()) << "looking after the finger";
    if (GetParam().cancelled)
        h.touchCancel({600, 100});
    else
        h.touchUp({600, 100});
    EXPECT_EQ(scene->getEyeLens()->getPosition() == scene->getEyeRest(), GetParam().eyeBackAtRest);
    EXPECT_FALSE(scene->isHeld(1)) << "either way the egg goes back";
    h.advance(GamePlaySceneShopping::kPutBack + kFrame);
    EXPECT_EQ(scene->getItem(1)->getPosition(), GamePlaySceneShopping::shelfPosition(1));
}

INSTANTIATE_TEST_SUITE_P(Touch, LiftTest,
                         ::testing::Values(Lift{"Ended", false, false}, Lift{"Cancelled", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShoppingTest, AllSixGoodsInTheTrolleyLeadToCakeMaking) {
    h.advance(kEggsFree + kFrame);
    dropIntoTheTrolley(1);
    dropIntoTheTrolley(2);
    h.advance(5.5 + kFrame);
    dropIntoTheTrolley(3);
    h.advance(1 - 2 * kFrame);
    EXPECT_FALSE(scene->isAvailable(4));
    h.advance(2 * kFrame);
    dropIntoTheTrolley(4);
    h.advance(2 + kFrame);
    EXPECT_EQ(h.audio().effectsStarted("sounds/shopgirl2.mp3"), 1);
    h.advance(4.5 - 2 * kFrame);
    EXPECT_FALSE(scene->isAvailable(5));
    h.advance(2 * kFrame);
    dropIntoTheTrolley(5);
    h.advance(0.5 + kFrame);
    dropIntoTheTrolley(6);
    h.advance(1.3 + kFrame);
    EXPECT_EQ(h.audio().effectsStarted("sounds/shopgirl3.mp3"), 1);
    EXPECT_EQ(h.runningScreenName(), "GamePlaySceneShopping");
    h.advance(4.5 - 2 * kFrame);
    EXPECT_EQ(h.runningScreenName(), "GamePlaySceneShopping") << "not before 5.8 s";
    EXPECT_EQ(h.countLog("missing asset"), 0u);
    h.advance(2 * kFrame + 0.5);
    if (screens::find(ScreenId::GamePlaySceneCakeMaking).create) {
        EXPECT_EQ(h.runningScreenName(), "GamePlaySceneCakeMaking");
        // What cake making loads is for its own tests to check.
        h.clearLog();
    } else {
        EXPECT_EQ(h.countLog("the screen after GamePlaySceneShopping is not built yet"), 1u);
    }
}

TEST_F(ShoppingTest, NextGoesToTheDriveToTheSpaNotToCakeMaking) {
    h.advance(kEggsFree + kFrame);
    dropIntoTheTrolley(1);
    h.tap(centreOf(scene->getNextItem()));
    h.advance(0.5);
    EXPECT_EQ(h.runningScreenName(), "GamePlaySceneGoingForSpa");
}

}  // namespace
