// The grocery shop: where everything stands when it is built; the popup's intro and every good in
// turn, taken off its shelf and put back (its image in the hand and on the shelf, its shadow, the
// 0.3 s back to its literal shelf place) then carried into the basket, each drop's chain held against
// its table of times, clips, sounds, walks and pulses, the last one handing over to cake making; a
// good taken back cannot be caught on its way; the basket takes a good on the move that touches it;
// the second egg (either one) starts the princess's line; goods not yet free ignore the finger even
// on top of another; and next goes to the drive to the spa.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "activities/GamePlaySceneShopping.h"
#include "common/Screens.h"
#include "engine/core/Ref.h"
#include "engine/editor/SceneLoader.h"
#include "engine/editor/Timeline.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/ProgressBar.h"
#include "engine/nodes/Sprite.h"
#include "support/EventLog.h"
#include "support/Harness.h"
#include "support/NamedCase.h"
#include "support/ScreenChecks.h"

using namespace tl;
using test::centreOf;
using test::expectPlaced;
using Entries = test::EventLog::Entries;

namespace {

constexpr double kEggsFree = 8.5;  // the popup's intro
constexpr Vec2 kAwayFromTheTrolley{420, 760};
// Where the princess waits off the left edge, and where she stands to speak.
constexpr Vec2 kGirlAway{-200, 465.99f};
constexpr Vec2 kGirlIn{94.92f, 465.99f};

class ShoppingTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        h.audio().clear();
        h.show(screens::create(ScreenId::GamePlaySceneShopping));
        scene = h.runningLayer<GamePlaySceneShopping>();
        ASSERT_NE(scene, nullptr);
        for (int n = 1; n <= 6; ++n) ASSERT_NE(scene->getItem(n), nullptr);
        for (int n = 1; n <= 3; ++n) ASSERT_NE(scene->getShadow(n), nullptr);
        for (int n = 1; n <= 2; ++n) ASSERT_NE(scene->getTextLine(n), nullptr);
        ASSERT_NE(scene->getDropZone(), nullptr);
        ASSERT_NE(scene->getGirl(), nullptr);
        ASSERT_NE(scene->getEyeLens(), nullptr);
        ASSERT_NE(scene->getPopup(), nullptr);
        watchTheShop();
        // The log keeps the screen's clock: what it played while it was built counts from 0.
        log.restart(h.sinceShown(), true);
    }
    void watchTheShop() {
        log.watchClips("popup", [this] { return scene->getPopupTimeline(); }, {"lipAnimation"});
        log.watchFlag(
            "popup",
            [this] {
                Timeline* lips = scene->getPopupTimeline();
                return lips && lips->isPlaying();
            },
            "talking", "quiet");
        log.watchPosition("popup", scene->getPopup());
        for (int n = 1; n <= 2; ++n)
            log.watchSettled("text line " + std::to_string(n), [this, n] {
                return "at " + test::EventLog::number(scene->getTextLine(n)->getPercentage()) + "%";
            });
        log.watchClips("drop", [this] { return scene->getDropTimeline(); },
                       {"Droping1", "Droping2", "Droping3", "Droping4", "Droping5"});
        log.watchClips("girl", [this] { return scene->getGirlTimeline(); }, {"LeftHandAnimation"});
        log.watchPosition("girl", scene->getGirl());
        for (int n = 1; n <= 6; ++n) {
            const std::string good = "good " + std::to_string(n);
            log.watchFlag(
                good, [this, n] { return scene->isAvailable(n); }, "available", "off");
            log.watchVisible(good, scene->getItem(n));
            log.watchPosition(good, scene->getItem(n));
            log.watchImage(good, scene->getItem(n));
        }
        for (int n = 1; n <= 3; ++n) log.watchVisible("shadow " + std::to_string(n), scene->getShadow(n));
        log.watchVisible("pointer hand", scene->getPointerHand());
        log.watchBurst(scene->getBurst());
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
        for (int n = 1; n <= 6; ++n)
            if (scene->isHeld(n)) return true;
        return false;
    }
    Vec2 girlAt() const { return scene->getGirl()->getPosition(); }
    bool girlNear(Vec2 where) const { return girlAt().distance(where) < 0.01f; }

    test::Harness h;
    GamePlaySceneShopping* scene = nullptr;
    test::EventLog log{h};
};

TEST_F(ShoppingTest, TheShopIsLaidOutWhereItBelongs) {
    auto child = [this](auto matches) -> Node* {
        for (Node* node : scene->getChildren())
            if (matches(node)) return node;
        return nullptr;
    };
    Node* background = child([](Node* n) {
        auto* sprite = dynamic_cast<Sprite*>(n);
        return sprite && sprite->getImageFile() == "Shopping/bg.png";
    });
    Node* jellyStand = child([](Node* n) { return sceneFileOf(n) == "jellStandAni.csb"; });
    expectPlaced({
                     {"background", background, {320, 480}, 0, true, 1},
                     {"popup", scene->getPopup(), {320, 996.25f}, 5, true, 0.9f},
                     {"jelly stand", jellyStand, {378.49f, 301.17f}, 1, true, 1},
                     {"drop animation", scene->getDropAnimation(), {344.18f, 63.72f}, 4, true, 1},
                     {"drop zone", scene->getDropZone(), {468.59f, 175.13f}, 3, false, 1},
                     {"girl", scene->getGirl(), {-200, 465.99f}, 5, true, 0.3f},
                     {"shadow 1", scene->getShadow(1), {268, 465.3f}, 1, true, 1},
                     {"shadow 2", scene->getShadow(2), {242, 465.3f}, 1, true, 1},
                     {"shadow 3", scene->getShadow(3), {304, 588}, 1, true, 1},
                     {"pointer hand", scene->getPointerHand(), {500, 310}, 6, false, 1},
                     {"burst", scene->getBurst(), {320, 480}, 5, true, 1},
                     {"finger sparkle", scene->getFingerSparkle(), {320, 480}, 6, true, 1},
                     {"text line 1", scene->getTextLine(1), {377.31f, 98.19f}, 6, true, 1},
                     {"text line 2", scene->getTextLine(2), {362.21f, 56.45f}, 6, true, 1},
                 },
                 0.01);
    for (int n = 1; n <= 2; ++n) {
        EXPECT_EQ(scene->getTextLine(n)->getParent(), scene->getPopup());
        EXPECT_FLOAT_EQ(scene->getTextLine(n)->getPercentage(), 0);
    }
    EXPECT_EQ(scene->getShadow(1)->getImageFile(), "Shopping/Shadow/1.png");
    EXPECT_FALSE(scene->getBurst()->isActive());
    EXPECT_FALSE(scene->getFingerSparkle()->isActive());
    for (int n = 1; n <= 6; ++n) EXPECT_FALSE(scene->isAvailable(n)) << n;
}

// One good: where it stands on its shelf, what it looks like in the hand (null: unchanged) and put
// back, the shadow it leaves (0: none), its basket clip, and what its drop sets going besides the
// drop itself, in seconds from the move that drops it.
struct Good {
    const char* name;
    int n;
    Vec2 shelf;
    const char* heldImage;
    const char* shelfImage;
    int shadow;
    const char* dropClip;
    Entries afterDrop;
};
using test::PrintTo;

const Good kGoods[] = {
    {"egg 1", 1, {293.3f, 464}, "Shopping/ReplaceThing/1.png", "Shopping/SelectedThing/1.png", 1, "Droping1",
     {}},
    {"egg 2", 2, {252, 464}, "Shopping/ReplaceThing/1.png", "Shopping/SelectedThing/1.png", 2, "Droping1",
     {{0.3, "girl at 94.92,465.99"},
      {1, "girl LeftHandAnimation"}, {1, "sounds/shopgirl1.mp3"},
      {5.5, "girl at -200.00,465.99"},
      {5.5, "burst"}, {5.5, "good 3 available"}, {5.5, "sounds/baking-powderstr.mp3"}}},
    {"good 3", 3, {181, 466.5f}, "Shopping/ReplaceThing/3.png", "Shopping/SelectedThing/3.png", 0, "Droping2",
     {{1, "burst"}, {1, "good 4 available"}}},
    {"good 4", 4, {307.3f, 588}, "Shopping/ReplaceThing/4.png", "Shopping/SelectedThing/4.png", 3, "Droping3",
     {{1.3, "girl at 94.92,465.99"},
      {2, "girl LeftHandAnimation"}, {2, "sounds/shopgirl2.mp3"},
      {6.5, "girl at -200.00,465.99"},
      {6.5, "burst"}, {6.5, "good 5 available"}}},
    {"good 5", 5, {174, 583.3f}, "Shopping/ReplaceThing/5.png", "Shopping/SelectedThing/5.png", 0, "Droping4",
     {{0.5, "burst"}, {0.5, "good 6 available"}}},
    // The last: she walks out and the shop hands over to cake making 5.8 s after the drop.
    {"good 6", 6, {158, 268}, nullptr, nullptr, 0, "Droping5",
     {{1.3, "girl at 94.92,465.99"}, {1.3, "girl LeftHandAnimation"}, {1.3, "sounds/shopgirl3.mp3"}}},
};

// Lowest and highest scale a node shows over the frames it is sampled.
struct ScaleRange {
    float low = 9, high = 0;
    void add(Node* node) {
        low = std::min(low, node->getScale());
        high = std::max(high, node->getScale());
    }
};

// Each good is first put back, then carried into the basket; the sixth hands over to cake making.
TEST_F(ShoppingTest, AllSixGoodsInTheTrolleyLeadToCakeMaking) {
    RefPtr<GamePlaySceneShopping> keep(scene);  // its nodes are watched to the end of the fade
    const std::string goodName[] = {"", "good 1", "good 2", "good 3", "good 4", "good 5", "good 6"};
    // The intro: the popup comes down and speaks its two lines, goes up, and the eggs come free.
    ScaleRange eggs[2];
    log.runUntil(8.5 + 1.25, [&] {
        if (log.now() > 8.5 + test::Harness::kStep)  // from the first frame of the pulse
            for (int n = 1; n <= 2; ++n) eggs[n - 1].add(scene->getItem(n));
    });
    EXPECT_TRUE(log.matches({{2, "popup at 35.50,291.74"}, {2, "popup lipAnimation"}, {2, "popup talking"},
                             {2, "sounds/cakepopup1.mp3"},
                             {4, "text line 1 at 100.00%"},
                             {6.5, "text line 2 at 100.00%"}, {6.5, "popup quiet"},
                             {8.5, "popup at 48.48,996.25"},
                             {8.5, "good 1 available"}, {8.5, "good 2 available"},
                             {8.5, "sounds/eggstr.mp3"}}));
    for (const ScaleRange& egg : eggs) {
        EXPECT_NEAR(egg.high, 1.1, 1e-3) << "the eggs pulse up to 1.1";
        EXPECT_NEAR(egg.low, 1.0, 1e-3) << "the eggs pulse down to 1.0";
    }

    for (const Good& good : kGoods) {
        SCOPED_TRACE(good.name);
        Sprite* item = scene->getItem(good.n);
        const std::string name = goodName[good.n];
        const std::string shadow = "shadow " + std::to_string(good.shadow);
        ASSERT_TRUE(scene->isAvailable(good.n));
        EXPECT_NEAR(item->getPositionX(), good.shelf.x, 0.01) << "on its shelf";
        EXPECT_NEAR(item->getPositionY(), good.shelf.y, 0.01) << "on its shelf";

        // Taken off the shelf: still, on top, in its held look, its shadow gone, the hand at the basket.
        h.audio().clear();
        h.touchDown(centreOf(item));
        log.read();
        EXPECT_TRUE(scene->isHeld(good.n));
        EXPECT_EQ(h.audio().effectsStarted("sounds/touch-on-items.mp3"), 1);
        EXPECT_EQ(item->getLocalZOrder(), 3);
        EXPECT_EQ(item->getNumberOfRunningActions(), 0u) << "its pulse stopped";
        EXPECT_FLOAT_EQ(item->getScale(), 1);
        EXPECT_EQ(item->getImageFile(), good.heldImage ? good.heldImage : "Shopping/SelectedThing/6.png");
        EXPECT_TRUE(scene->getPointerHand()->isVisible());
        if (good.shadow) {
            EXPECT_FALSE(scene->getShadow(good.shadow)->isVisible());
        }
        h.touchMove(kAwayFromTheTrolley);

        // Let go away from the basket: back to its shelf in 0.3 s, then free and pulsing again.
        log.restart();
        h.touchUp(kAwayFromTheTrolley);
        log.read();
        ScaleRange pulse;
        log.runUntil(0.3 + 1.25, [&] {
            if (log.now() > 0.3 + test::Harness::kStep) pulse.add(item);
        });
        Entries back = {{0, "pointer hand hidden"}, {0, name + " off"},
                        {0.3, name + " at " + test::EventLog::point(good.shelf)}, {0.3, name + " available"}};
        if (good.shelfImage) back.push_back({0, name + " image " + good.shelfImage});
        if (good.shadow) back.push_back({0.3, shadow + " shown"});
        EXPECT_TRUE(log.matches(back)) << "put back";
        EXPECT_NEAR(pulse.high, 1.1, 1e-3) << "pulsing again";

        // Into the basket, on the move that reaches it.
        h.audio().clear();
        log.restart();
        h.touchDown(centreOf(item));
        log.read();
        h.touchMove(centreOf(scene->getDropZone()));
        log.read();
        h.touchUp(centreOf(scene->getDropZone()));
        log.read();
        const Good* next = &good + 1 < std::end(kGoods) ? &good + 1 : nullptr;
        const bool last = good.n == 6;
        ScaleRange waiting;
        auto sample = [&] {
            if (next && scene->isAvailable(next->n)) waiting.add(scene->getItem(next->n));
        };
        if (last)
            log.runPast(test::EventLog::lastAt(good.afterDrop), sample);
        else
            log.runUntil(test::EventLog::lastAt(good.afterDrop) + 1.25, sample);
        Entries dropped = good.afterDrop;
        // Taken, the hand points at the basket; dropped there, it goes.
        dropped.insert(dropped.end(), {{0, "pointer hand shown"}, {0, "pointer hand hidden"},
                                       {0, "sounds/touch-on-items.mp3"}, {0, "sounds/put-in-basket.mp3"},
                                       {0, std::string("drop ") + good.dropClip}, {0, name + " hidden"},
                                       {0, name + " off"}, {0, name + " at 468.59,175.13"}});
        if (good.heldImage) dropped.push_back({0, name + " image " + good.heldImage});
        if (good.shadow) dropped.push_back({0, shadow + " hidden"});
        EXPECT_TRUE(log.matches(dropped)) << "dropped";
        if (next) {
            EXPECT_NEAR(waiting.high, 1.1, 1e-3) << next->name << " pulses up to 1.1";
            EXPECT_NEAR(waiting.low, 1.0, 1e-3) << next->name << " pulses down to 1.0";
        }
    }

    // 5.8 s after the last drop, with a burst, the shop hands over to cake making.
    log.justBefore(5.8);
    EXPECT_EQ(h.audio().effectsStarted("sounds/cakemakingstr.mp3"), 0);
    EXPECT_LT(scene->getGirl()->getPositionX(), 94.92f) << "walking out";
    log.justAfter(5.8);
    EXPECT_TRUE(scene->getBurst()->isActive());
    EXPECT_EQ(h.audio().effectsStarted("sounds/cakemakingstr.mp3"), 1) << "cake making is built";
    h.advance(0.5);
    EXPECT_EQ(h.runningScreenName(), "GamePlaySceneCakeMaking");
    // What cake making loads is for its own tests to check.
    h.clearLog();
}

TEST_F(ShoppingTest, AGoodOnItsWayBackCannotBeCaught) {
    h.at(kEggsFree);
    Sprite* egg = scene->getItem(1);
    h.touchDown(centreOf(egg));
    h.touchMove(kAwayFromTheTrolley);
    h.touchUp(kAwayFromTheTrolley);
    const test::Harness::Moment letGo = h.now();
    EXPECT_FALSE(scene->isAvailable(1)) << "not while it is on its way back";

    h.justBefore(0.3, letGo);
    EXPECT_FALSE(scene->isAvailable(1));
    EXPECT_NE(egg->getPosition(), (Vec2{293.3f, 464})) << "still on its way";
    h.touchDown(centreOf(egg));
    EXPECT_FALSE(scene->isHeld(1)) << "cannot be caught on its way back";
    h.touchUp(centreOf(egg));

    h.justAfter(0.3, letGo);
    EXPECT_EQ(egg->getPosition(), (Vec2{293.3f, 464}));
    EXPECT_TRUE(scene->isAvailable(1));
    EXPECT_EQ(h.audio().effectsStarted("sounds/put-in-basket.mp3"), 0);
    h.touchDown(centreOf(egg));
    EXPECT_TRUE(scene->isHeld(1)) << "taken again";
}

TEST_F(ShoppingTest, TheTrolleyTakesAGoodOnTheMoveThatTouchesIt) {
    h.at(kEggsFree);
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

class EggOrderTest : public ShoppingTest, public ::testing::WithParamInterface<EggOrder> {};

TEST_P(EggOrderTest, OneEggDoesNothingTheSecondStartsHerLine) {
    h.at(kEggsFree);
    dropIntoTheTrolley(GetParam().first);
    h.advance(10);
    EXPECT_TRUE(girlNear(kGirlAway)) << "she stays away after one egg";
    EXPECT_EQ(h.audio().effectsStarted("sounds/shopgirl1.mp3"), 0);
    EXPECT_FALSE(scene->isAvailable(3));
    EXPECT_TRUE(scene->isAvailable(GetParam().second));

    dropIntoTheTrolley(GetParam().second);
    const test::Harness::Moment dropped = h.now();
    h.at(0.3, dropped);
    EXPECT_TRUE(girlNear(kGirlIn));
    h.justBefore(1, dropped);
    EXPECT_EQ(h.audio().effectsStarted("sounds/shopgirl1.mp3"), 0);
    h.at(1, dropped);
    EXPECT_EQ(h.audio().effectsStarted("sounds/shopgirl1.mp3"), 1);
    EXPECT_TRUE(scene->getGirlTimeline()->isPlaying());
    h.justBefore(5.5, dropped);
    EXPECT_LT(girlAt().x, kGirlIn.x) << "walking out";
    EXPECT_FALSE(scene->isAvailable(3));
    h.at(5.5, dropped);
    EXPECT_TRUE(girlNear(kGirlAway)) << "walked out again";
    EXPECT_TRUE(scene->isAvailable(3));
    EXPECT_EQ(h.audio().effectsStarted("sounds/baking-powderstr.mp3"), 1);
}

INSTANTIATE_TEST_SUITE_P(Eggs, EggOrderTest,
                         ::testing::Values(EggOrder{"LeftThenRight", 1, 2}, EggOrder{"RightThenLeft", 2, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShoppingTest, AGoodNotYetFreeIgnoresTheFingerEvenOnTopOfAnother) {
    // Before the popup is done nothing is taken.
    h.at(kEggsFree - 0.5);
    h.touchDown(centreOf(scene->getItem(1)));
    EXPECT_FALSE(anyHeld());
    h.touchUp(centreOf(scene->getItem(1)));
    h.at(kEggsFree);

    // The baking powder laid over an egg: the finger takes the egg beneath.
    Sprite* powder = scene->getItem(3);
    Sprite* egg = scene->getItem(1);
    powder->setPosition(egg->getPosition());
    powder->getParent()->reorderChild(powder, 10);
    h.touchDown(centreOf(egg));
    EXPECT_TRUE(scene->isHeld(1));
    EXPECT_FALSE(scene->isHeld(3));
    h.touchMove(kAwayFromTheTrolley);
    EXPECT_EQ(powder->getPosition(), (Vec2{293.3f, 464})) << "the powder stays";
    h.touchUp(kAwayFromTheTrolley);

    // The milk on its own shelf, not yet free: no pick-up sound, nothing held, nothing moves.
    h.audio().clear();
    Sprite* milk = scene->getItem(4);
    h.touchDown(centreOf(milk));
    h.touchMove(kAwayFromTheTrolley);
    EXPECT_FALSE(anyHeld());
    EXPECT_EQ(milk->getPosition(), (Vec2{307.3f, 588}));
    EXPECT_EQ(h.audio().effectsStarted("sounds/touch-on-items.mp3"), 0);
    h.touchUp(kAwayFromTheTrolley);
}

TEST_F(ShoppingTest, WithTheGateClosedNoTouchIsClaimed) {
    h.at(kEggsFree);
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
    h.at(kEggsFree);
    h.touchDown(centreOf(scene->getItem(1)));
    h.touchMove({600, 100});
    ASSERT_NE(scene->getEyeLens()->getPosition(), scene->getEyeRest()) << "looking after the finger";
    if (GetParam().cancelled)
        h.touchCancel({600, 100});
    else
        h.touchUp({600, 100});
    const test::Harness::Moment lifted = h.now();
    EXPECT_EQ(scene->getEyeLens()->getPosition() == scene->getEyeRest(), GetParam().eyeBackAtRest);
    EXPECT_FALSE(scene->isHeld(1)) << "either way the egg goes back";
    h.at(0.3, lifted);
    EXPECT_EQ(scene->getItem(1)->getPosition(), (Vec2{293.3f, 464}));
}

INSTANTIATE_TEST_SUITE_P(Touch, LiftTest,
                         ::testing::Values(Lift{"Ended", false, false}, Lift{"Cancelled", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShoppingTest, NextGoesToTheDriveToTheSpaNotToCakeMaking) {
    h.at(kEggsFree);
    dropIntoTheTrolley(1);
    h.tap(centreOf(scene->getNextItem()));
    h.advance(0.5);
    EXPECT_EQ(h.runningScreenName(), "GamePlaySceneGoingForSpa");
}

}  // namespace
