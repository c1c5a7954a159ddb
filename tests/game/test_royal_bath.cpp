// The royal bath: only the waiting tool reacts, the shower button serving both rinses, the sponges'
// rubbing (counted only over the layer, the rub sound every 40th, done at full opacity), what
// putting a sponge down half-way keeps, and the chain's end at the level-up panel.
#include <gtest/gtest.h>

#include "activities/GamePlaySceneRoyalBath.h"
#include "activities/LevelUp.h"
#include "engine/nodes/ParticleSystem.h"
#include "support/Harness.h"
#include "support/NamedCase.h"

using namespace tl;
using test::centreOf;
using Bath = GamePlaySceneRoyalBath;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr const char* kRubSound = "sounds/rub-shampoo.mp3";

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
    }

    // Two points over layer k, a little apart: a sponge moved between them rubs.
    Vec2 overLayer(int k, int i) const { return centreOf(scene->getRubLayer(k)) + Vec2{i % 2 ? 20.0f : -20.0f, 0}; }
    void rub(int k, int moves) {
        for (int i = 0; i < moves; ++i) h.touchMove(overLayer(k, i));
    }
    void tapButton(int k) { h.tap(centreOf(scene->getButton(k))); }
    void tapSponge(int k) { h.tap(centreOf(scene->getSponge(k))); }
    // From the start to sponge 1 waiting: flowers, shampoo.
    void untilSponge1() {
        h.advance(5 + kFrame);
        tapButton(1);
        h.advance(1 + kFrame);
        tapButton(2);
        h.advance(3 + kFrame);
    }
    // Sponge k picked up, the whole layer rubbed in (plus the move that finds it full), put down.
    void rubIn(int k) {
        h.touchDown(centreOf(scene->getSponge(k)));
        rub(k, Bath::kRubDone + 1);
        h.touchUp(overLayer(k, 0));
    }
    // The slide home ends on the rest point, give or take float rounding.
    bool atRest(int k) const { return scene->getSponge(k)->getPosition().distance(Bath::spongeRest(k)) < 0.01f; }
    LevelUp* levelUpPanel() const {
        for (Node* child : scene->getChildren())
            if (auto* panel = dynamic_cast<LevelUp*>(child)) return panel;
        return nullptr;
    }

    test::Harness h;
    Bath* scene = nullptr;
};

// Each tap step: the button that serves it, how long until the next step opens, and that step.
struct StepRow {
    const char* name;
    Bath::Step step;
    int button;  // 0: a sponge, rubbed in rather than tapped
    double seconds;
    Bath::Step next;
};
using test::PrintTo;

const StepRow kSteps[] = {
    {"flowers", Bath::Flowers, 1, 1, Bath::Shampoo},
    {"shampoo", Bath::Shampoo, 2, 3, Bath::Sponge1},
    {"foam", Bath::Sponge1, 0, 1, Bath::Shower},
    {"shower", Bath::Shower, 3, 5.5, Bath::Gel},
    {"gel", Bath::Gel, 4, 4, Bath::Sponge2},
    {"gel rubbing", Bath::Sponge2, 0, 1, Bath::Rinse},
    {"rinse", Bath::Rinse, 3, 5.5, Bath::Dryer},
};

TEST_F(RoyalBathTest, OnlyTheWaitingToolReactsAndTheShowerButtonServesBothRinses) {
    // A tap takes a frame: each opening is checked a frame either side of its time.
    h.advance(5 - 2 * kFrame);
    EXPECT_FALSE(scene->isArmed(Bath::Flowers)) << "too early";
    h.advance(2 * kFrame);
    for (const StepRow& row : kSteps) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(scene->isArmed(row.step));
        // Every other tool and sponge is tapped first: nothing is heard and nothing moves on.
        h.audio().clear();
        for (int k = 1; k <= 6; ++k)
            if (k != row.button) tapButton(k);
        for (int k = 1; k <= 2; ++k)
            if (!(row.step == Bath::Sponge1 && k == 1) && !(row.step == Bath::Sponge2 && k == 2)) tapSponge(k);
        EXPECT_EQ(h.audio().effectsStarted("sounds/selection.mp3"), 0);
        EXPECT_TRUE(scene->isArmed(row.step));
        if (row.button) {
            tapButton(row.button);
            EXPECT_EQ(h.audio().effectsStarted("sounds/selection.mp3"), 1);
        } else {
            rubIn(row.step == Bath::Sponge1 ? 1 : 2);
        }
        EXPECT_FALSE(scene->isArmed(row.step));
        h.advance(row.seconds - 2 * kFrame);
        EXPECT_FALSE(scene->isArmed(row.next)) << "too early";
        h.advance(2 * kFrame);
        EXPECT_TRUE(scene->isArmed(row.next)) << "not after " << row.seconds << " s";
        EXPECT_TRUE(scene->getBurst()->isActive()) << "each step opens with a burst";
    }
    // Both rinses came through button 3 and washed their layer off.
    EXPECT_EQ(scene->getRubLayer(1)->getOpacity(), 0);
    EXPECT_EQ(scene->getRubLayer(2)->getOpacity(), 0);
    EXPECT_EQ(h.audio().effectsStarted("sounds/drierstr.mp3"), 1);

    tapButton(6);
    EXPECT_TRUE(scene->getDryer()->isVisible());
    EXPECT_EQ(h.audio().effectsStarted("sounds/hair-dryer.mp3"), 1);
    h.advance(7 + kFrame);
    EXPECT_FALSE(scene->getDryer()->isVisible());
    EXPECT_EQ(scene->getBook()->getScale(), 1);
    EXPECT_EQ(h.audio().effectsStarted("sounds/royalat-last.mp3"), 1);
    h.advance(2.5 - 3 * kFrame);
    EXPECT_EQ(levelUpPanel(), nullptr) << "too early";
    h.advance(2 * kFrame);
    ASSERT_NE(levelUpPanel(), nullptr) << "9.5 s after the dryer";
    EXPECT_EQ(levelUpPanel()->getLocalZOrder(), 20);
    EXPECT_EQ(scene->getBook()->getScale(), 0);
    h.advance(2);
    EXPECT_GE(h.effectsMatching("congratulation2.mp3"), 1);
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
    EXPECT_FALSE(scene->isDragging(1));
    EXPECT_FALSE(scene->isArmed(Bath::Sponge1)) << "not until it is back";
    h.advance(Bath::kSpongeSlide + kFrame);
    EXPECT_TRUE(scene->isArmed(Bath::Sponge1));
    EXPECT_TRUE(atRest(1));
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
    rub(1, Bath::kRubDone - 1);
    EXPECT_EQ(h.audio().effectsStarted(kRubSound), 5);
    rub(1, 1);
    EXPECT_EQ(h.audio().effectsStarted(kRubSound), 6);
    EXPECT_EQ(scene->getRubLayer(1)->getOpacity(), Bath::kRubDone);
    EXPECT_TRUE(scene->isArmed(Bath::Sponge1)) << "full, but not yet found full";
    rub(1, 1);
    EXPECT_EQ(scene->getRubLayer(1)->getOpacity(), 255);
    EXPECT_FALSE(scene->isArmed(Bath::Sponge1));
    EXPECT_FALSE(scene->isDragging(1));
    EXPECT_EQ(scene->getRubCounter(1), 0);
    EXPECT_EQ(h.audio().effectsStarted("sounds/when-bubbles.mp3"), 1);
    h.touchUp(overLayer(1, 0));
    h.advance(Bath::kSpongeSlide + kFrame);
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
