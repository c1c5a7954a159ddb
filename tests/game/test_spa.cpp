// The face spa: the two masks rubbed on over her face (one opacity step a move, the spreading sound
// every 40th), what putting a brush down half-way keeps, the water tool that serves both washes, the
// removers' chain and its times to the level-up panel, and the closed touch gate.
#include <gtest/gtest.h>

#include <string>

#include "activities/GamePlaySceneSpa.h"
#include "activities/LevelUp.h"
#include "engine/editor/Timeline.h"
#include "engine/nodes/ParticleSystem.h"
#include "support/Harness.h"
#include "support/NamedCase.h"

using namespace tl;
using test::centreOf;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kDone = GamePlaySceneSpa::kMaskDone;
constexpr const char* kSpreading = "sounds/spreading_mask.mp3";

bool plays(Timeline* timeline, const std::string& clip) {
    if (!timeline || !timeline->isPlaying()) return false;
    const Timeline::Animation* range = timeline->findAnimation(clip);
    return range && timeline->getCurrentFrame() >= range->start && timeline->getCurrentFrame() <= range->end;
}

class SpaTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        h.show(GamePlaySceneSpa::createScene());
        scene = h.runningLayer<GamePlaySceneSpa>();
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->getRubTarget(), nullptr);
        for (int k = 1; k <= 2; ++k) {
            ASSERT_NE(scene->getBrush(k), nullptr);
            ASSERT_NE(scene->getFaceMask(k), nullptr);
        }
        for (int k = 1; k <= 7; ++k) ASSERT_NE(scene->getButton(k), nullptr) << k;
    }

    // Two points on her face, a little apart: a brush moved between them rubs.
    Vec2 onHerFace(int i) const { return centreOf(scene->getRubTarget()) + Vec2{i % 2 ? 25.0f : -25.0f, 0}; }
    void rub(int moves) {
        for (int i = 0; i < moves; ++i) h.touchMove(onHerFace(i));
    }
    Node* tool(int k) const { return scene->getButton(k); }
    void tapTool(int k) { h.tap(centreOf(tool(k))); }
    // Brush k picked up, the whole mask rubbed on (plus the move that finds it full), put down.
    void paintMask(int k) {
        h.touchDown(centreOf(scene->getBrush(k)));
        rub(kDone + 1);
        h.touchUp(onHerFace(0));
    }
    void untilBrushOne() { h.advance(1 + kFrame); }
    void untilBrushTwo() {
        untilBrushOne();
        paintMask(1);
        h.advance(0.3 + kFrame);
        tapTool(GamePlaySceneSpa::kWaterTool);
        h.advance(4 + kFrame);
    }
    // `seconds` after something that happened `elapsed` ago: `open` is not yet true one frame before,
    // and is one frame after.
    template <typename Open>
    void expectOpensAfter(double seconds, Open open, const char* what, double elapsed = 0) {
        h.advance(seconds - elapsed - kFrame);
        EXPECT_FALSE(open()) << what << " too early";
        h.advance(2 * kFrame);
        EXPECT_TRUE(open()) << what << " not after " << seconds << " s";
    }
    LevelUp* levelUpPanel() const {
        for (Node* child : scene->getChildren())
            if (auto* panel = dynamic_cast<LevelUp*>(child)) return panel;
        return nullptr;
    }

    test::Harness h;
    GamePlaySceneSpa* scene = nullptr;
};

TEST_F(SpaTest, TheFirstBrushIsOfferedAfterASecond) {
    EXPECT_EQ(h.countLog("missing asset"), 0u);
    EXPECT_EQ(h.countLog("bad image"), 0u);
    EXPECT_EQ(scene->getRubTarget()->getOpacity(), 0);
    EXPECT_EQ(scene->getFaceMask(1)->getOpacity(), 0);
    EXPECT_EQ(scene->getBook()->getScale(), 0);
    expectOpensAfter(1, [&] { return scene->isBrushAvailable(1); }, "brush 1", kFrame);
    EXPECT_FALSE(scene->isBrushAvailable(2));
    EXPECT_TRUE(plays(scene->getRootTimeline(), "Brush1Animate"));
    EXPECT_EQ(h.audio().effectsStarted("sounds/mask.mp3"), 1);
    // Her idle loop: a breath at 1 s, blinks and a giggle at 3 s, and again 11 s on.
    EXPECT_TRUE(plays(scene->getGirlTimeline(), "BreathAnimation"));
    h.advance(2);
    EXPECT_TRUE(plays(scene->getGirlTimeline(), "Neweyeandlips"));
    h.advance(9 - 2 * kFrame);
    EXPECT_FALSE(plays(scene->getGirlTimeline(), "BreathAnimation"));
    h.advance(2 * kFrame);
    EXPECT_TRUE(plays(scene->getGirlTimeline(), "BreathAnimation"));
}

TEST_F(SpaTest, RubbingAwayFromHerFaceChangesNothing) {
    untilBrushOne();
    h.touchDown(centreOf(scene->getBrush(1)));
    ASSERT_TRUE(scene->isBrushHeld(1));
    EXPECT_FALSE(scene->getRootTimeline()->isPlaying()) << "picking the brush up ends its hint";
    for (int i = 0; i < 60; ++i) {
        const Vec2 away = i % 2 ? Vec2{160, 120} : Vec2{600, 60};
        h.touchMove(away);
        EXPECT_EQ(scene->getBrush(1)->getPosition(), away);
    }
    EXPECT_EQ(scene->getRubCounter(1), 0);
    EXPECT_EQ(scene->getRubTarget()->getOpacity(), 0);
    EXPECT_EQ(scene->getFaceMask(1)->getOpacity(), 0);
    EXPECT_EQ(h.audio().effectsStarted(kSpreading), 0);
    rub(3);
    EXPECT_EQ(scene->getRubCounter(1), 3);
    EXPECT_EQ(scene->getRubTarget()->getOpacity(), 3);
    EXPECT_EQ(scene->getFaceMask(1)->getOpacity(), 3);
}

TEST_F(SpaTest, EachMaskTakes240MovesPlusOneAndTheSoundSixTimes) {
    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k == 1 ? "the face mask" : "the moisturising mask");
        if (k == 1) {
            untilBrushOne();
        } else {
            h.advance(0.3 + kFrame);
            tapTool(GamePlaySceneSpa::kWaterTool);
            h.advance(4 + kFrame);
        }
        ASSERT_TRUE(scene->isBrushAvailable(k));
        h.audio().clear();
        h.touchDown(centreOf(scene->getBrush(k)));
        rub(kDone - 1);
        EXPECT_EQ(h.audio().effectsStarted(kSpreading), 5);
        rub(1);
        EXPECT_EQ(h.audio().effectsStarted(kSpreading), 6);
        EXPECT_EQ(scene->getRubCounter(k), kDone);
        EXPECT_EQ(scene->getRubTarget()->getOpacity(), kDone);
        EXPECT_EQ(scene->getFaceMask(k)->getOpacity(), kDone);
        EXPECT_TRUE(scene->isBrushHeld(k)) << "not done until a move finds it full";

        rub(1);
        EXPECT_EQ(scene->getRubTarget()->getOpacity(), 0) << "ready for the next mask";
        EXPECT_EQ(scene->getFaceMask(k)->getOpacity(), 255);
        EXPECT_FALSE(scene->isBrushHeld(k));
        EXPECT_FALSE(scene->isBrushAvailable(k));
        EXPECT_TRUE(h.audio().playingEffects().empty()) << "the finished mask silences the spreading";
        rub(5);
        EXPECT_EQ(scene->getRubCounter(k), kDone) << "done is done";
        h.touchUp(onHerFace(0));
        expectOpensAfter(0.3, [&] { return scene->isWaterArmed(k); }, "the wash");
        EXPECT_EQ(scene->getBrush(k)->getPosition(), GamePlaySceneSpa::brushHome(k));
        EXPECT_FALSE(scene->isBrushAvailable(k)) << "put away for good";
        EXPECT_EQ(h.audio().effectsStarted("sounds/waterstr.mp3"), k == 1 ? 1 : 0);
    }
}

TEST_F(SpaTest, LiftingHalfWayKeepsTheMaskAndTheHintComesBackAfterTheSlide) {
    untilBrushOne();
    h.touchDown(centreOf(scene->getBrush(1)));
    rub(100);
    h.touchUp(onHerFace(0));
    EXPECT_FALSE(scene->isBrushHeld(1));
    EXPECT_FALSE(scene->isBrushAvailable(1)) << "not while it slides home";
    EXPECT_EQ(scene->getRubTarget()->getOpacity(), 100);
    EXPECT_EQ(scene->getFaceMask(1)->getOpacity(), 100);
    EXPECT_FALSE(scene->getRootTimeline()->isPlaying());
    expectOpensAfter(0.3, [&] { return scene->isBrushAvailable(1); }, "brush 1 again");
    EXPECT_TRUE(plays(scene->getRootTimeline(), "Brush1Animate"));
    EXPECT_EQ(scene->getBrush(1)->getPosition(), GamePlaySceneSpa::brushHome(1));
    EXPECT_FALSE(scene->isWaterArmed(1));

    // The rest of the mask, and it is done where a whole one would be.
    h.touchDown(centreOf(scene->getBrush(1)));
    rub(kDone - 100);
    EXPECT_EQ(scene->getFaceMask(1)->getOpacity(), kDone);
    EXPECT_EQ(h.audio().effectsStarted(kSpreading), 6);
    rub(1);
    EXPECT_EQ(scene->getFaceMask(1)->getOpacity(), 255);
}

TEST_F(SpaTest, TheWaterToolServesBothWashesAndNothingElse) {
    untilBrushOne();
    tapTool(GamePlaySceneSpa::kWaterTool);
    h.advance(5);
    EXPECT_EQ(h.audio().effectsStarted("sounds/selection.mp3"), 0) << "no wash before the mask";
    EXPECT_EQ(h.audio().effectsStarted("sounds/showerrun.mp3"), 0);

    paintMask(1);
    h.advance(0.3 + kFrame);
    ASSERT_TRUE(scene->isWaterArmed(1));
    h.audio().clear();
    tapTool(GamePlaySceneSpa::kWaterTool);
    EXPECT_FALSE(scene->isWaterArmed(1));
    EXPECT_EQ(h.audio().effectsStarted("sounds/selection.mp3"), 1);
    h.advance(1 + kFrame);
    EXPECT_TRUE(plays(scene->getRootTimeline(), "waterDropAnimation"));
    EXPECT_EQ(h.audio().effectsStarted("sounds/showerrun.mp3"), 1);
    expectOpensAfter(4, [&] { return scene->isBrushAvailable(2); }, "brush 2", 1 + 2 * kFrame);
    EXPECT_TRUE(scene->getBurst()->isActive());
    EXPECT_TRUE(plays(scene->getRootTimeline(), "Brush2Animate"));
    EXPECT_EQ(h.audio().effectsStarted("sounds/mosturizing-mask.mp3"), 1);
    h.advance(1);
    EXPECT_EQ(scene->getFaceMask(1)->getOpacity(), 0) << "washed off";

    // Neither wash is waiting: the tool does nothing.
    h.audio().clear();
    tapTool(GamePlaySceneSpa::kWaterTool);
    h.advance(5);
    EXPECT_EQ(h.audio().effectsStarted("sounds/selection.mp3"), 0);
    EXPECT_EQ(h.audio().effectsStarted("sounds/showerrun.mp3"), 0);

    paintMask(2);
    h.advance(0.3 + kFrame);
    ASSERT_TRUE(scene->isWaterArmed(2));
    tapTool(GamePlaySceneSpa::kWaterTool);
    EXPECT_FALSE(scene->isWaterArmed(2));
    h.advance(1 + kFrame);
    EXPECT_TRUE(plays(scene->getRootTimeline(), "waterDropAnimation2"));
    EXPECT_EQ(h.audio().effectsStarted("sounds/showerrun.mp3"), 1);
    h.advance(4);
    EXPECT_EQ(scene->getFaceMask(2)->getOpacity(), 0);
}

// One tap step of the chain after the second mask: the tool tapped, how long until the next step
// opens, and what then waits.
struct ChainRow {
    const char* name;
    int tool;
    double seconds;
    bool (*open)(const GamePlaySceneSpa&);
    bool burstWithIt;  // the step opens with a burst
};
using test::PrintTo;

const ChainRow kChain[] = {
    {"water 2", GamePlaySceneSpa::kWaterTool, 9, [](const GamePlaySceneSpa& s) { return s.isHairArmed(1); }, false},
    {"hair 1", GamePlaySceneSpa::kHairTool, 2.5, [](const GamePlaySceneSpa& s) { return s.isHairArmed(2); }, true},
    {"hair 2", GamePlaySceneSpa::kHairTool, 3.5, [](const GamePlaySceneSpa& s) { return s.isDarkSpotArmed(1); }, true},
    {"dark spot 1", GamePlaySceneSpa::kDarkSpotTool, 3.5,
     [](const GamePlaySceneSpa& s) { return s.isDarkSpotArmed(2); }, true},
};

TEST_F(SpaTest, TheChainRunsOnItsTimesToTheLevelUpPanel) {
    untilBrushTwo();
    paintMask(2);
    h.advance(0.3 + kFrame);
    for (const ChainRow& row : kChain) {
        SCOPED_TRACE(row.name);
        // Taps on the other tools, or too early, do nothing.
        for (int other : {GamePlaySceneSpa::kWaterTool, GamePlaySceneSpa::kHairTool, GamePlaySceneSpa::kDarkSpotTool})
            if (other != row.tool) tapTool(other);
        EXPECT_FALSE(row.open(*scene));
        tapTool(row.tool);
        expectOpensAfter(row.seconds, [&] { return row.open(*scene); }, row.name, kFrame);
        if (row.burstWithIt) {
            EXPECT_TRUE(scene->getBurst()->isActive());
        }
    }
    EXPECT_EQ(scene->getPopup()->getScale(), 1);
    EXPECT_EQ(h.audio().effectsStarted("sounds/dark-circles.mp3"), 2);

    h.audio().clear();
    tapTool(GamePlaySceneSpa::kDarkSpotTool);
    EXPECT_FALSE(scene->isDarkSpotArmed(2));
    h.advance(0.5 + kFrame);
    EXPECT_TRUE(plays(scene->getPopupTimeline(), "RemoveDarkSpot2"));
    EXPECT_EQ(h.audio().effectsStarted("sounds/dark-circles-remover.mp3"), 1);
    h.advance(3);
    EXPECT_EQ(h.audio().effectsStarted("sounds/spaat-last.mp3"), 1);
    h.advance(1);
    EXPECT_EQ(scene->getBook()->getScale(), 1);
    h.advance(0.5);
    EXPECT_TRUE(plays(scene->getBookTimeline(), "BookComplete"));
    h.advance(2 - 3 * kFrame);
    EXPECT_EQ(levelUpPanel(), nullptr) << "too early";
    h.advance(2 * kFrame);
    ASSERT_NE(levelUpPanel(), nullptr) << "7 s after the last tap";
    EXPECT_EQ(scene->getBook()->getScale(), 0);
    EXPECT_EQ(levelUpPanel()->getLocalZOrder(), 20);
    h.advance(2);
    EXPECT_GE(h.effectsMatching("congratulation2.mp3"), 1);
    EXPECT_EQ(h.countLog("missing asset"), 0u);
}

TEST_F(SpaTest, WithTheTouchGateClosedNoBrushOrToolReacts) {
    untilBrushOne();
    scene->disableSceneTouch();
    h.touchDown(centreOf(scene->getBrush(1)));
    rub(20);
    h.touchUp(onHerFace(0));
    EXPECT_FALSE(scene->isBrushHeld(1));
    EXPECT_EQ(scene->getRubTarget()->getOpacity(), 0);
    scene->enableSceneTouch();
    paintMask(1);
    h.advance(0.3 + kFrame);
    scene->disableSceneTouch();
    tapTool(GamePlaySceneSpa::kWaterTool);
    EXPECT_TRUE(scene->isWaterArmed(1));
    scene->enableSceneTouch();
}

}  // namespace
