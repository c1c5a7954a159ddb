// The royal bath as the player meets it: one table, a row per step, of when each tool is offered,
// what touching it plays, shows and moves, and when the next one opens, walked on the running
// screen; where things stand when the bath opens; then the sponges' rubbing (counted only over the
// layer, the rub sound every 40th, done at full opacity) and what putting a sponge down half-way keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "activities/GamePlaySceneRoyalBath.h"
#include "activities/LevelUp.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/Timeline.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "support/EventLog.h"
#include "support/Harness.h"
#include "support/NamedCase.h"
#include "support/ScreenChecks.h"

using namespace tl;
using test::centreOf;
using test::expectPlaced;
using test::levelUpPanelOf;
using test::soundItemOf;
using Bath = GamePlaySceneRoyalBath;
using Entries = test::EventLog::Entries;

namespace {

constexpr const char* kRubSound = "sounds/rub-shampoo.mp3";
constexpr Vec2 kSpongeRest[2] = {{207.45f, 130.48f}, {324.43f, 95.73f}};

// A step of the bath, as the player meets it: the node she touches (a child of the bath, or none
// when the step opens by itself), what it plays, shows, moves and arms, timed from the touch.
// A sponge is picked up and rubbed over its layer until the layer is full.
struct Step {
    const char* name;
    const char* touch;
    const char* rubs;  // the layer a sponge rubs; null: a tap
    Entries then;
};
using test::PrintTo;

const Step kChain[] = {
    {"the tools come in", "", nullptr,
     {{1, "bath ButtonCome"}, {5, "flowers armed"}, {5, "btn1 moving"}}},
    {"flowers", "btn1", nullptr,
     {{0, "sounds/selection.mp3"}, {0, "btn1 still"}, {0, "flowers off"},
      {0, "flower1 shown"}, {0, "flower2 shown"}, {0, "flower3 shown"}, {0, "flower4 shown"},
      {0, "sounds/flowerssmil.mp3"},
      {1, "burst"}, {1, "shampoo armed"}, {1, "btn2 moving"}, {1, "sounds/nice-shampoostr.mp3"}}},
    {"shampoo", "btn2", nullptr,
     {{0, "sounds/selection.mp3"}, {0, "btn2 still"}, {0, "shampoo off"}, {0, "bath ShampooDrop"},
      {0, "sounds/shampoo-drop.mp3 looped"}, {1, "stop all"},
      {3, "burst"}, {3, "sponge 1 armed"}, {3, "Sponage1 moving"}}},
    {"foam", "Sponage1", "bubble",
     {{0, "sounds/selection.mp3"}, {0, "Sponage1 still"}, {0, "bubble partly"}, {0, kRubSound, 6},
      {0, "bubble opaque"}, {0, "stop all"}, {0, "sponge 1 off"}, {0, "sounds/when-bubbles.mp3"},
      {0, "Sponage1 moving"}, {0.2, "Sponage1 still"},
      {1, "burst"}, {1, "shower armed"}, {1, "btn3 moving"}, {1, "sounds/royalshower.mp3"}}},
    {"shower", "btn3", nullptr,
     {{0, "sounds/selection.mp3"}, {0, "btn3 still"}, {0, "shower off"}, {0, "bath waterDropAnimation"},
      {0, "sounds/showerrrtun.mp3 looped"}, {1.5, "bubble partly"}, {2, "stop all"}, {5.5, "bubble clear"},
      {5.5, "burst"}, {5.5, "gel armed"}, {5.5, "btn4 moving"}, {5.5, "sounds/gelstr.mp3"}}},
    {"gel", "btn4", nullptr,
     {{0, "sounds/selection.mp3"}, {0, "btn4 still"}, {0, "gel off"}, {0, "bath jellDrop"},
      {0, "sounds/shampoo-drop.mp3 looped"}, {1, "stop all"},
      {4, "burst"}, {4, "sponge 2 armed"}, {4, "Sponage2 moving"}}},
    // The gel goes on quietly: no sound at its completion.
    {"gel rubbing", "Sponage2", "Hairgel",
     {{0, "sounds/selection.mp3"}, {0, "Sponage2 still"}, {0, "Hairgel partly"}, {0, kRubSound, 6},
      {0, "Hairgel opaque"}, {0, "stop all"}, {0, "sponge 2 off"},
      {0, "Sponage2 moving"}, {0.2, "Sponage2 still"},
      {1, "burst"}, {1, "rinse armed"}, {1, "btn3 moving"}}},
    {"rinse", "btn3", nullptr,
     {{0, "sounds/selection.mp3"}, {0, "btn3 still"}, {0, "rinse off"}, {0, "bath waterDropAnimation1"},
      {0, "sounds/showerrrtun.mp3 looped"}, {1.5, "Hairgel partly"}, {2, "stop all"}, {5.5, "Hairgel clear"},
      {5.5, "burst"}, {5.5, "dryer armed"}, {5.5, "btn6 moving"}, {5.5, "sounds/drierstr.mp3"}}},
    {"dryer", "btn6", nullptr,
     {{0, "sounds/selection.mp3"}, {0, "btn6 still"}, {0, "dryer off"}, {0, "Drayer shown"},
      {0, "sounds/hair-dryer.mp3 looped"},
      {7, "stop all"}, {7, "Drayer hidden"}, {7, "book scale 1.00"}, {7, "sounds/royalat-last.mp3"},
      {7.5, "book BookComplete"},
      {9.5, "book scale 0.00"}, {9.5, "burst"}, {9.5, "level up"}, {9.5, "sounds/congratulation2.mp3"}}},
};

class RoyalBathTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        h.show(Bath::createScene());
        scene = h.runningLayer<Bath>();
        ASSERT_NE(scene, nullptr);
        for (int k = 1; k <= 6; ++k) ASSERT_NE(scene->getButton(k), nullptr) << k;
        for (int k = 1; k <= 2; ++k) {
            ASSERT_NE(scene->getSponge(k), nullptr) << k;
            ASSERT_NE(scene->getRubLayer(k), nullptr) << k;
            ASSERT_EQ(scene->getRubLayer(k)->getOpacity(), 0) << "the layers start transparent";
        }
        for (int k = 1; k <= 4; ++k) ASSERT_NE(scene->getFlower(k), nullptr) << k;
        ASSERT_NE(scene->getDryer(), nullptr);
        ASSERT_NE(scene->getBook(), nullptr);
        ASSERT_NE(scene->getBathTimeline(), nullptr);
        ASSERT_NE(scene->getBookTimeline(), nullptr);
    }

    Node* child(const std::string& name) const { return findByPath(scene->getBath(), name); }
    void watchEverything() {
        const char* flags[Bath::kSteps] = {"flowers", "shampoo", "shower", "gel", "rinse", "dryer", "sponge 1", "sponge 2"};
        for (int s = 0; s < Bath::kSteps; ++s) log.watchFlag(flags[s], [this, s] { return scene->isArmed(Bath::Step(s)); });
        for (int k = 1; k <= 6; ++k) log.watchMoving("btn" + std::to_string(k), scene->getButton(k));
        for (int k = 1; k <= 2; ++k) log.watchMoving("Sponage" + std::to_string(k), scene->getSponge(k));
        for (int k = 1; k <= 4; ++k) log.watchVisible("flower" + std::to_string(k), scene->getFlower(k));
        log.watchVisible("Drayer", scene->getDryer());
        log.watchFill("bubble", scene->getRubLayer(1));
        log.watchFill("Hairgel", scene->getRubLayer(2));
        log.watchClips("bath", [this] { return scene->getBathTimeline(); }, {"ButtonCome", "ShampooDrop", "waterDropAnimation",
                                                            "jellDrop", "waterDropAnimation1"});
        log.watchClips("book", [this] { return scene->getBookTimeline(); }, {"BookComplete"});
        log.watchScale("book", scene->getBook());
        log.watchBurst(scene->getBurst());
        log.watch("level", [this] { return std::string(levelUpPanelOf(scene) ? "up" : ""); });
    }

    // Two points over layer k, a little apart: a sponge moved between them rubs.
    Vec2 overLayer(int k, int i) const { return centreOf(scene->getRubLayer(k)) + Vec2{i % 2 ? 20.0f : -20.0f, 0}; }
    void rub(int k, int moves) {
        for (int i = 0; i < moves; ++i) h.touchMove(overLayer(k, i));
    }
    // The flowers are offered at 5 s, the shampoo 1 s after them, sponge 1 3 s after the shampoo.
    void untilSponge1() {
        h.at(5);
        const test::Harness::Moment flowers = h.tap(centreOf(scene->getButton(1)));
        h.at(1, flowers);
        const test::Harness::Moment shampoo = h.tap(centreOf(scene->getButton(2)));
        h.at(3, shampoo);
    }
    // The slide home ends on the rest point, give or take float rounding.
    bool atRest(int k) const { return scene->getSponge(k)->getPosition().distance(kSpongeRest[k - 1]) < 0.01f; }

    test::Harness h;
    Bath* scene = nullptr;
    test::EventLog log{h};
};

TEST_F(RoyalBathTest, WhereEverythingStandsWhenTheBathOpens) {
    EXPECT_EQ(h.audio().effectsStarted("sounds/royalBathstart.mp3"), 1);
    expectPlaced({
                     {"bath", scene->getBath(), {0, 0}, 1},
                     {"book", scene->getBook(), {135.91f, 169.14f}, 10},
                     {"burst", scene->getBurst(), {320, 480}, 5},
                     {"finger sparkle", scene->getFingerSparkle(), {320, 480}, 6},
                     {"home", scene->getHomeItem(), {80, 840}},
                     {"next", scene->getNextItem(), {80, 640}},
                     {"sound", soundItemOf(scene->getMenu()), {80, 740}},
                 },
                 1e-3);
    EXPECT_EQ(scene->getMenu()->getLocalZOrder(), 6);
    EXPECT_EQ(scene->getBath()->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(scene->getBook()->getScale(), 0);
    EXPECT_FALSE(scene->getBurst()->isActive());
    EXPECT_FALSE(scene->getFingerSparkle()->isActive());
    for (int k = 1; k <= 2; ++k) EXPECT_TRUE(atRest(k)) << "sponge " << k;
    // The bath waits on its first frame; nothing is armed.
    EXPECT_FALSE(scene->getBathTimeline()->isPlaying());
    EXPECT_EQ(scene->getBathTimeline()->getCurrentFrame(), 0);
    for (int s = 0; s < Bath::kSteps; ++s) EXPECT_FALSE(scene->isArmed(Bath::Step(s))) << s;
    for (int k = 1; k <= 4; ++k) {
        EXPECT_FALSE(scene->getFlower(k)->isVisible()) << "flower " << k;
        EXPECT_GT(scene->getFlower(k)->getNumberOfRunningActions(), 0u) << "flower " << k << " floats";
    }
    EXPECT_FALSE(scene->getDryer()->isVisible());
    ASSERT_NE(scene->getDryerTimeline(), nullptr);
    const Timeline::Animation* blowing = scene->getDryerTimeline()->findAnimation("dryerAnimation");
    ASSERT_NE(blowing, nullptr);

    // The fans turn once in two seconds; the water's sixteen frames take a fifth of a second each.
    Node* fans[2] = {child("fan1"), child("fan2")};
    Sprite* waves[2] = {dynamic_cast<Sprite*>(child("wavewater1")), dynamic_cast<Sprite*>(child("wavewater2"))};
    for (Node* n : {fans[0], fans[1]}) ASSERT_NE(n, nullptr);
    for (Sprite* n : waves) ASSERT_NE(n, nullptr);
    const float turned[2] = {fans[0]->getRotation(), fans[1]->getRotation()};
    auto frameOf = [](Sprite* wave) { return wave->getImageFile(); };
    h.advance(0.5);
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(fans[k]->getRotation() - turned[k], 90, 2) << "fan " << k + 1;
    EXPECT_NE(frameOf(waves[0]).find("RoyalBath/wave/3.png"), std::string::npos) << frameOf(waves[0]);
    EXPECT_NE(frameOf(waves[1]).find("RoyalBath/wavesSmall/3.png"), std::string::npos) << frameOf(waves[1]);
    h.advance(2.8);  // 3.3 s: past the sixteenth frame, round to the first again
    EXPECT_NE(frameOf(waves[0]).find("RoyalBath/wave/1.png"), std::string::npos) << frameOf(waves[0]);
    // The dryer blows, looped, though hidden until its step.
    EXPECT_TRUE(scene->getDryerTimeline()->isPlaying());
    EXPECT_GE(scene->getDryerTimeline()->getCurrentFrame(), blowing->start);
    EXPECT_LE(scene->getDryerTimeline()->getCurrentFrame(), blowing->end);
}

// The whole bath, a row per step. Before each touch the waiting tool pulses (up to 1.1 and back to
// 1.0) and every other tool and sponge is touched in vain: nothing is seen or heard.
TEST_F(RoyalBathTest, EachStepOffersItsToolAndPlaysShowsAndArmsOnTime) {
    watchEverything();
    for (const Step& row : kChain) {
        SCOPED_TRACE(row.name);
        Node* touched = *row.touch ? child(row.touch) : nullptr;
        if (touched) {
            log.restart();
            float high = 0, low = 2;
            for (int i = 0; i < 75; ++i) {
                log.step();
                high = std::max(high, touched->getScale());
                low = std::min(low, touched->getScale());
            }
            EXPECT_NEAR(high, 1.1f, 0.005f) << row.touch << " pulses";
            EXPECT_NEAR(low, 1.0f, 0.005f) << row.touch << " pulses";
            for (int k = 1; k <= 6; ++k)
                if (scene->getButton(k) != touched) log.tap(centreOf(scene->getButton(k)));
            for (int k = 1; k <= 2; ++k)
                if (scene->getSponge(k) != touched) log.tap(centreOf(scene->getSponge(k)));
            EXPECT_TRUE(log.matches({}));
        }
        const double lasts = test::EventLog::lastAt(row.then);
        // A touched step is timed from its touch; the first, from the bath's opening.
        log.restart(touched ? 0 : h.sinceShown());
        if (touched && !row.rubs) {
            log.tap(centreOf(touched));
        } else if (touched) {
            const Vec2 over = centreOf(child(row.rubs));
            log.down(centreOf(touched));
            for (int i = 0; i < 241; ++i) log.move(over + Vec2{i % 2 ? 20.0f : -20.0f, 0});
            log.up(over);
        }
        log.runPast(lasts);
        EXPECT_TRUE(log.matches(row.then));
        if (row.rubs) {
            const int k = touched == scene->getSponge(1) ? 1 : 2;
            EXPECT_TRUE(atRest(k)) << "sponge " << k << " back at rest";
        }
    }
    ASSERT_NE(levelUpPanelOf(scene), nullptr);
    EXPECT_EQ(levelUpPanelOf(scene)->getLevel(), 5);
    EXPECT_EQ(levelUpPanelOf(scene)->getLocalZOrder(), 20);
    EXPECT_EQ(h.countLog("missing asset"), 0u);
    EXPECT_EQ(h.countLog("bad image"), 0u);
}

TEST_F(RoyalBathTest, RubbingCountsOnlyWhileTheSpongeOverlapsTheFoam) {
    untilSponge1();
    h.touchDown(centreOf(scene->getSponge(1)));
    ASSERT_TRUE(scene->isDragging(1));
    // Down on the rug, well away from her hair.
    for (int i = 0; i < 60; ++i) h.touchMove({150.0f + (i % 2) * 10, 300});
    EXPECT_EQ(scene->getRubCounter(1), 0);
    EXPECT_EQ(scene->getRubLayer(1)->getOpacity(), 0);
    EXPECT_EQ(h.audio().effectsStarted(kRubSound), 0);
    rub(1, 10);
    EXPECT_EQ(scene->getRubCounter(1), 10);
    EXPECT_EQ(scene->getRubLayer(1)->getOpacity(), 10);
    h.touchUp(overLayer(1, 0));
}

TEST_F(RoyalBathTest, ReleasingHalfWayKeepsTheFoamAndSendsTheSpongeBack) {
    untilSponge1();
    h.touchDown(centreOf(scene->getSponge(1)));
    rub(1, 100);
    h.touchUp(overLayer(1, 0));
    const test::Harness::Moment letGo = h.now();
    EXPECT_FALSE(scene->isDragging(1));
    EXPECT_FALSE(scene->isArmed(Bath::Sponge1)) << "not until it is back";
    h.at(0.1, letGo);
    EXPECT_FALSE(atRest(1)) << "it slides home in 0.2 s";
    h.at(0.2, letGo);
    EXPECT_TRUE(scene->isArmed(Bath::Sponge1));
    EXPECT_TRUE(atRest(1));
    EXPECT_GT(scene->getSponge(1)->getNumberOfRunningActions(), 0u) << "pulsing again";
    EXPECT_EQ(scene->getRubLayer(1)->getOpacity(), 100);
    EXPECT_EQ(scene->getRubCounter(1), 100);

    // Picked up again, it goes on from there.
    h.touchDown(centreOf(scene->getSponge(1)));
    rub(1, 40);
    EXPECT_EQ(scene->getRubLayer(1)->getOpacity(), 140);
    EXPECT_EQ(h.audio().effectsStarted(kRubSound), 3);
    h.touchUp(overLayer(1, 0));
}

TEST_F(RoyalBathTest, TwoHundredFortyCountedMovesAndOneMoreCompleteTheFoam) {
    untilSponge1();
    h.audio().clear();
    h.touchDown(centreOf(scene->getSponge(1)));
    rub(1, 239);
    EXPECT_EQ(h.audio().effectsStarted(kRubSound), 5);
    rub(1, 1);
    EXPECT_EQ(h.audio().effectsStarted(kRubSound), 6);
    EXPECT_EQ(scene->getRubLayer(1)->getOpacity(), 240);
    EXPECT_TRUE(scene->isArmed(Bath::Sponge1)) << "full, but not yet found full";
    rub(1, 1);
    EXPECT_EQ(scene->getRubLayer(1)->getOpacity(), 255);
    EXPECT_FALSE(scene->isArmed(Bath::Sponge1));
    EXPECT_FALSE(scene->isDragging(1));
    EXPECT_EQ(scene->getRubCounter(1), 0);
    EXPECT_EQ(h.audio().effectsStarted("sounds/when-bubbles.mp3"), 1);
    h.touchUp(overLayer(1, 0));
    h.advance(0.2);  // home again
    EXPECT_TRUE(atRest(1));

    // Done: the sponge no longer reacts to a touch or a rub.
    h.audio().clear();
    h.touchDown(centreOf(scene->getSponge(1)));
    rub(1, 50);
    h.touchUp(overLayer(1, 0));
    EXPECT_FALSE(scene->isDragging(1));
    EXPECT_TRUE(atRest(1));
    EXPECT_EQ(h.audio().effectsStarted("sounds/selection.mp3"), 0);
    EXPECT_EQ(h.audio().effectsStarted(kRubSound), 0);
    h.advance(1);
    EXPECT_FALSE(scene->isArmed(Bath::Sponge1));
    EXPECT_TRUE(scene->isArmed(Bath::Shower));
}

}  // namespace
