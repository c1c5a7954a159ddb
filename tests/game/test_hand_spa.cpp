// The hand spa: the five dragged tools that fill (or dry) both hands, one counted move each, the rub
// counter that the foam starts and the later steps carry on, the towel handed over by button 3, the
// two showers and the two cuts, and the times of the whole chain to the level-up panel.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "activities/GamePlaySceneHandSpa.h"
#include "activities/LevelUp.h"
#include "engine/editor/Timeline.h"
#include "engine/nodes/Sprite.h"
#include "support/Harness.h"
#include "support/NamedCase.h"

using namespace tl;
using test::centreOf;
using Spa = GamePlaySceneHandSpa;

namespace {

constexpr double kFrame = 1.0 / 60;
// A layer from clear: 240 counted moves, and one more that finds it full.
constexpr int kFillMoves = 241;
// A water drop from opaque down to 20: 235 counted moves, and one more that dries it.
constexpr int kDryMoves = 236;

bool plays(Timeline* timeline, const std::string& clip) {
    if (!timeline || !timeline->isPlaying()) return false;
    const Timeline::Animation* range = timeline->findAnimation(clip);
    return range && timeline->getCurrentFrame() >= range->start && timeline->getCurrentFrame() <= range->end;
}

class HandSpaTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        h.show(Spa::createScene());
        scene = h.runningLayer<Spa>();
        ASSERT_NE(scene, nullptr);
        for (int k = 1; k <= 7; ++k) ASSERT_NE(scene->getButton(k), nullptr) << k;
        for (int t = 0; t < Spa::kToolCount; ++t)
            for (int k = 1; k <= 2; ++k) ASSERT_NE(scene->getTarget(Spa::Tool(t), k), nullptr) << t << k;
        ASSERT_NE(scene->getShower(), nullptr);
        ASSERT_NE(scene->getTowel(), nullptr);
    }

    // Between the two hands: a tool held here lies on both. Two points a little apart so it moves.
    Vec2 betweenHands(int i) const {
        const float x = (centreOf(scene->getTarget(Spa::Foam, 1)).x + centreOf(scene->getTarget(Spa::Foam, 2)).x) / 2;
        return {x, centreOf(scene->getTarget(Spa::Foam, 1)).y + (i % 2 ? 10.0f : -10.0f)};
    }
    Vec2 nailsBetween(int i) const {
        const float x = (centreOf(scene->getWhiteNail(1)).x + centreOf(scene->getWhiteNail(2)).x) / 2;
        return {x + (i % 2 ? 3.0f : -3.0f), centreOf(scene->getWhiteNail(1)).y};
    }
    void rub(int moves, bool onNails = false) {
        for (int i = 0; i < moves; ++i) h.touchMove(onNails ? nailsBetween(i) : betweenHands(i));
    }
    void tapButton(int k) { h.tap(centreOf(scene->getButton(k))); }
    // Picks up button k, rubs `moves` times over both hands and lets go.
    void drag(int k, int moves, bool onNails = false) {
        h.touchDown(centreOf(scene->getButton(k)));
        rub(moves, onNails);
        h.touchUp(onNails ? nailsBetween(0) : betweenHands(0));
    }
    void dry(int moves) {
        // Button 3 hands the towel over and the same touch goes on to drag it.
        h.touchDown(centreOf(scene->getButton(3)));
        rub(moves);
        h.touchUp(betweenHands(0));
    }
    // `seconds` after something that happened `elapsed` ago (a tap or showing the scene runs a
    // frame): `open` is not yet true one frame before, and is one frame after.
    void expectOpensAfter(double seconds, const std::function<bool()>& open, const char* what, double elapsed = 0) {
        h.advance(seconds - elapsed - kFrame);
        EXPECT_FALSE(open()) << what << " too early";
        h.advance(2 * kFrame);
        EXPECT_TRUE(open()) << what << " not after " << seconds << " s";
    }
    bool armed(Spa::Armed a) const { return scene->isArmed(a); }

    void untilFoam() { h.advance(4 + kFrame); }
    void untilMask() {
        untilFoam();
        drag(1, kFillMoves);
        h.advance(1 + kFrame);
        h.tap(centreOf(scene->getShower()));
        h.advance(5 + kFrame);
    }
    void untilDrying() {
        untilMask();
        drag(2, kFillMoves);
        h.advance(1 + kFrame);
        h.tap(centreOf(scene->getShower()));
        h.advance(6 + kFrame);
    }
    LevelUp* levelUpPanel() const {
        for (Node* child : scene->getChildren())
            if (auto* panel = dynamic_cast<LevelUp*>(child)) return panel;
        return nullptr;
    }

    test::Harness h;
    Spa* scene = nullptr;
};

TEST_F(HandSpaTest, StartsWithNothingArmedAndOffersTheFoamAfterFourSeconds) {
    EXPECT_EQ(h.countLog("missing asset"), 0u);
    EXPECT_EQ(h.countLog("bad image"), 0u);
    EXPECT_EQ(h.audio().effectsStarted("sounds/handSpastart.mp3"), 1);
    for (int a = 0; a < Spa::kArmedCount; ++a) EXPECT_FALSE(armed(Spa::Armed(a))) << a;
    EXPECT_FALSE(scene->getTowel()->isVisible());
    EXPECT_FALSE(scene->getShowerDrop()->isVisible());
    EXPECT_FALSE(scene->getBottle()->isVisible());
    EXPECT_EQ(scene->getBook()->getScale(), 0);
    expectOpensAfter(4, [&] { return armed(Spa::ArmButton1); }, "button 1", kFrame);
    EXPECT_TRUE(plays(scene->getSceneTimeline(), "ButtonAni1"));
}

TEST_F(HandSpaTest, AToolOverBothHandsFillsBothAndCountsTwicePerMove) {
    untilFoam();
    h.touchDown(centreOf(scene->getButton(2)));  // not this step's tool
    EXPECT_FALSE(scene->isDragging(Spa::MaskCream));
    h.touchUp(centreOf(scene->getButton(2)));
    h.touchDown(centreOf(scene->getButton(1)));
    ASSERT_TRUE(scene->isDragging(Spa::Foam));
    EXPECT_EQ(scene->getSceneTimeline()->getCurrentFrame(), 80);
    // Away from the hands nothing changes, but the sponge follows the finger.
    h.touchMove({600, 40});
    EXPECT_EQ(scene->getButton(1)->getPosition(), Vec2(600, 40));
    EXPECT_EQ(scene->getRubCounter(), 0);
    rub(10);
    EXPECT_EQ(scene->getRubCounter(), 20);
    for (int k = 1; k <= 2; ++k) EXPECT_EQ(scene->getTarget(Spa::Foam, k)->getOpacity(), 10) << k;
    rub(kFillMoves - 11);
    EXPECT_TRUE(scene->isDragging(Spa::Foam)) << "one move short";
    EXPECT_EQ(scene->getRubCounter(), 480);
    EXPECT_EQ(h.audio().effectsStarted("sounds/paint-brush.mp3"), 12);
    rub(1);
    EXPECT_FALSE(scene->isDragging(Spa::Foam));
    EXPECT_EQ(scene->getRubCounter(), 0) << "the foam starts the count afresh";
    for (int k = 1; k <= 2; ++k) EXPECT_EQ(scene->getTarget(Spa::Foam, k)->getOpacity(), 255) << k;
}

TEST_F(HandSpaTest, ACompletedToolNoLongerFollowsTheFinger) {
    untilFoam();
    h.touchDown(centreOf(scene->getButton(1)));
    rub(kFillMoves);
    ASSERT_FALSE(scene->isDragging(Spa::Foam));
    h.touchMove({600, 40});
    h.advance(0.3 + kFrame);
    EXPECT_NEAR(scene->getButton(1)->getPosition().x, Spa::restOf(Spa::Foam).x, 1e-3);
    EXPECT_NEAR(scene->getButton(1)->getPosition().y, Spa::restOf(Spa::Foam).y, 1e-3);
    EXPECT_FALSE(armed(Spa::ArmButton1));
}

TEST_F(HandSpaTest, AWaterDropNeeds235CountedMovesPlusOneAndTheCountRunsOn) {
    untilDrying();
    ASSERT_TRUE(armed(Spa::ArmButton3));
    for (int k = 1; k <= 2; ++k) ASSERT_EQ(scene->getTarget(Spa::Towel, k)->getOpacity(), 255) << k;
    const int before = scene->getRubCounter();
    EXPECT_EQ(before, 480) << "the mask counts on from 0";
    h.touchDown(centreOf(scene->getButton(3)));
    EXPECT_TRUE(scene->getTowel()->isVisible());
    EXPECT_FALSE(scene->getButton(3)->isVisible());
    ASSERT_TRUE(scene->isDragging(Spa::Towel));
    rub(kDryMoves - 1);
    EXPECT_TRUE(scene->isDragging(Spa::Towel));
    for (int k = 1; k <= 2; ++k) EXPECT_EQ(scene->getTarget(Spa::Towel, k)->getOpacity(), 20) << k;
    EXPECT_EQ(scene->getRubCounter(), before + 2 * 235);
    rub(1);
    EXPECT_FALSE(scene->isDragging(Spa::Towel));
    for (int k = 1; k <= 2; ++k) EXPECT_EQ(scene->getTarget(Spa::Towel, k)->getOpacity(), 0) << k;
}

TEST_F(HandSpaTest, TheTowelLetGoMidWayHidesAndNeedsButtonThreeAgain) {
    untilDrying();
    h.touchDown(centreOf(scene->getButton(3)));
    rub(50);
    h.touchUp(betweenHands(0));
    EXPECT_FALSE(armed(Spa::ArmTowel));
    EXPECT_FALSE(armed(Spa::ArmButton3));
    h.advance(0.3 + kFrame);
    EXPECT_FALSE(scene->getTowel()->isVisible());
    EXPECT_TRUE(scene->getButton(3)->isVisible());
    EXPECT_TRUE(armed(Spa::ArmButton3));
    for (int k = 1; k <= 2; ++k) EXPECT_EQ(scene->getTarget(Spa::Towel, k)->getOpacity(), 205) << k;
    // On the towel's place but off button 3: without the button first, nothing is picked up.
    const Rect towel = scene->getTowel()->getBoundingBox();
    const Rect button = scene->getButton(3)->getBoundingBox();
    ASSERT_GT(towel.maxX(), button.maxX() + 2);
    h.touchDown({(towel.maxX() + button.maxX()) / 2, towel.midY()});
    EXPECT_FALSE(scene->isDragging(Spa::Towel));
    h.touchUp(Spa::restOf(Spa::Towel));
    dry(kDryMoves - 50);
    for (int k = 1; k <= 2; ++k) EXPECT_EQ(scene->getTarget(Spa::Towel, k)->getOpacity(), 0) << k;
}

// The whole chain, each step opening on the time of its state and each tap tool reacting once per
// step: the shower and button 4 twice each.
TEST_F(HandSpaTest, TheChainKeepsItsTimesToTheLevelUpPanel) {
    expectOpensAfter(4, [&] { return armed(Spa::ArmButton1); }, "foam", kFrame);
    drag(1, kFillMoves);
    expectOpensAfter(1, [&] { return armed(Spa::ArmShower1); }, "first shower");
    EXPECT_TRUE(scene->getPointerHand()->isVisible());
    h.tap(centreOf(scene->getShower()));
    EXPECT_TRUE(scene->getShowerDrop()->isVisible());
    EXPECT_FALSE(scene->getPointerHand()->isVisible());
    expectOpensAfter(5, [&] { return armed(Spa::ArmButton2); }, "mask", kFrame);
    EXPECT_FALSE(scene->getShowerDrop()->isVisible());
    for (int k = 1; k <= 2; ++k) EXPECT_EQ(scene->getTarget(Spa::Foam, k)->getOpacity(), 0) << k;
    h.tap(centreOf(scene->getShower()));
    EXPECT_FALSE(scene->getShowerDrop()->isVisible()) << "the shower waits for the mask";
    drag(2, kFillMoves);
    expectOpensAfter(1, [&] { return armed(Spa::ArmShower2); }, "second shower");
    h.tap(centreOf(scene->getShower()));
    EXPECT_EQ(h.audio().effectsStarted("sounds/hanshowerrun.mp3"), 2);
    expectOpensAfter(6, [&] { return armed(Spa::ArmButton3); }, "drying", kFrame);
    dry(kDryMoves);
    expectOpensAfter(5.8, [&] { return armed(Spa::ArmCut1); }, "first cut");
    tapButton(4);
    EXPECT_FALSE(scene->getButton(4)->isVisible());
    tapButton(4);
    expectOpensAfter(7.5, [&] { return armed(Spa::ArmCut2); }, "second cut", 2 * kFrame);
    tapButton(4);
    expectOpensAfter(7.5, [&] { return armed(Spa::ArmButton5); }, "bottle", kFrame);
    EXPECT_EQ(h.audio().effectsStarted("sounds/nail-cut.mp3"), 2);
    tapButton(5);
    EXPECT_TRUE(scene->getBottle()->isVisible());
    expectOpensAfter(3.5, [&] { return armed(Spa::ArmButton6); }, "remover", kFrame);
    EXPECT_FALSE(scene->getBottle()->isVisible());
    drag(6, kFillMoves, true);
    expectOpensAfter(1, [&] { return armed(Spa::ArmButton7); }, "polish");
    drag(7, kFillMoves, true);
    for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(scene->getTarget(Spa::Polish, k)->getOpacity(), 255) << k;
        EXPECT_EQ(scene->getWhiteNail(k)->getOpacity(), 0) << k;
    }
    expectOpensAfter(1, [&] { return scene->getBook()->getScale() == 1; }, "book");
    EXPECT_EQ(levelUpPanel(), nullptr);
    expectOpensAfter(2.5, [&] { return levelUpPanel() != nullptr; }, "level up", kFrame);
    EXPECT_EQ(scene->getBook()->getScale(), 0);
    EXPECT_EQ(levelUpPanel()->getLocalZOrder(), 20);
    EXPECT_EQ(h.audio().effectsStarted("sounds/handspaLast.mp3"), 1);
    EXPECT_EQ(h.countLog("missing asset"), 0u);
}

}  // namespace
