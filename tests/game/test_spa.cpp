// The face spa: where it stands when built; the whole treatment step by step, each step's sounds,
// clips, fades, flags and pulses held against its table, from the first brush to the level-up panel;
// her idle round; the masks rubbed on over her face (one opacity step a move, the spreading sound
// every 40th), what putting a brush down half-way keeps, the water tool that does nothing between
// washes, and the closed touch gate.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "activities/GamePlaySceneSpa.h"
#include "activities/LevelUp.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/Timeline.h"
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
using Spa = GamePlaySceneSpa;
using Entries = test::EventLog::Entries;

namespace {

// A mask is done once the rub target's opacity has climbed to 240, one step a rubbing move.
constexpr int kMaskFull = 240;
// The tools among the seven buttons.
constexpr int kWater = 3, kHair = 5, kDarkSpot = 6;
// Counted by its starts: one at each 40th rubbing move, so a full mask of 240 moves gives six.
constexpr const char* kSpreading = "sounds/spreading_mask.mp3";
// Brush k rests at entry k - 1. The tests compare with exact equality, so the slide home has to
// end on these very values.
constexpr Vec2 kBrushHome[] = {{160.2f, 236.87f}, {371.83f, 304.62f}};

// Tells a clip by frame range, not by name: it holds while the timeline is playing and its current
// frame lies between the clip's start and end, both included. A null timeline, a stopped one or an
// unknown clip gives false.
bool plays(Timeline* timeline, const std::string& clip) {
    if (!timeline || !timeline->isPlaying()) return false;
    const Timeline::Animation* range = timeline->findAnimation(clip);
    return range && timeline->getCurrentFrame() >= range->start && timeline->getCurrentFrame() <= range->end;
}

class SpaTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, so the tests use the scene, brushes,
    // masks and buttons without checking them again. The watches are set up only after those
    // checks because they read the same nodes.
    void SetUp() override {
        h.launch();
        // Drops what the launch itself played, so the sounds counted later begin with the spa.
        h.audio().clear();
        h.show(Spa::createScene());
        scene = h.runningLayer<Spa>();
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->getRubTarget(), nullptr);
        for (int k = 1; k <= 2; ++k) {
            ASSERT_NE(scene->getBrush(k), nullptr);
            ASSERT_NE(scene->getFaceMask(k), nullptr);
        }
        for (int k = 1; k <= 7; ++k) ASSERT_NE(scene->getButton(k), nullptr) << k;
        ASSERT_NE(scene->getPopup(), nullptr);
        ASSERT_NE(scene->getBook(), nullptr);
        watchTheSpa();
        // The log keeps the screen's clock: what it played while it was built counts from 0.
        log.restart(h.sinceShown(), true);
    }
    // Runs after each test, so a picture that failed to load fails the test even if its own checks
    // passed.
    void TearDown() override {
        EXPECT_EQ(h.countLog("missing asset"), 0u);
        EXPECT_EQ(h.countLog("bad image"), 0u);
    }
    // The names given here are the first half of the log's entries: watching "root" for
    // Brush1Animate yields "root Brush1Animate". The tables spell these texts out, so a name
    // changed here must change there too.
    void watchTheSpa() {
        log.watchClips("root", [this] { return scene->getRootTimeline(); },
                       {"Brush1Animate", "Brush2Animate", "waterDropAnimation", "waterDropAnimation2",
                        "RemoveThing", "ComingThing"});
        log.watchClips("popup", [this] { return scene->getPopupTimeline(); },
                       {"RemoveHair1", "RemoveHair2", "RemoveDarkSpot1", "RemoveDarkSpot2"});
        log.watchClips("book", [this] { return scene->getBookTimeline(); }, {"BookComplete"});
        for (int k = 1; k <= 2; ++k) {
            const std::string n = std::to_string(k);
            // The brushes bring their own pair of words; the flags below are logged as "armed" and
            // "off", as the treatment table expects.
            log.watchFlag(
                "brush " + n, [this, k] { return scene->isBrushAvailable(k); }, "available", "unavailable");
            log.watchFlag("water " + n, [this, k] { return scene->isWaterArmed(k); });
            log.watchFlag("hair " + n, [this, k] { return scene->isHairArmed(k); });
            log.watchFlag("dark spot " + n, [this, k] { return scene->isDarkSpotArmed(k); });
            log.watchOpacity("mask " + n, scene->getFaceMask(k));
        }
        log.watchScale("popup", scene->getPopup());
        log.watchScale("book", scene->getBook());
        log.watchBurst(scene->getBurst());
        // An empty string stands for no panel. Once it is up the text carries its level, which
        // makes the table's last row read "level-up panel level 4".
        log.watch("level-up panel", [this] {
            LevelUp* panel = levelUpPanelOf(scene);
            return panel ? "level " + std::to_string(panel->getLevel()) : std::string();
        });
    }

    // Two points on her face, a little apart: a brush moved between them rubs.
    Vec2 onHerFace(int i) const { return centreOf(scene->getRubTarget()) + Vec2{i % 2 ? 25.0f : -25.0f, 0}; }
    // The index starts again at 0 on each call, so rub(239) ends on the left point and a following
    // rub(1) begins on that same point; the tests expect that move to count as well. The log is
    // read after each move so that short-lived changes between two moves are not missed.
    void rub(int moves) {
        for (int i = 0; i < moves; ++i) {
            h.touchMove(onHerFace(i));
            log.read();
        }
    }
    Node* tool(int k) const { return scene->getButton(k); }
    void tapTool(int k) { h.tap(centreOf(tool(k))); }
    // Brush k picked up, the whole mask rubbed on (plus the move that finds it full), put down.
    void paintMask(int k) {
        // Makes 241 moves: 240 raise the opacity from 0 to 240 and the last one finds it full and
        // finishes the mask. The brush must be available beforehand, which is not checked here.
        h.touchDown(centreOf(scene->getBrush(k)));
        log.read();
        rub(kMaskFull + 1);
        h.touchUp(onHerFace(0));
        // The wash is armed 0.3 s after the brush is let go, so tests that go on from here wait
        // with h.at(0.3, putDown).
        putDown = h.now();
        log.read();
    }
    // Brush 1 becomes available 1 s after the spa is shown; before that, picking it up has nothing
    // to test.
    void untilBrushOne() { h.at(1); }
    // `seconds` after now (a brush just put down): `open` is not yet true just before, and is just after.
    template <typename Open>
    void expectOpensAfter(double seconds, Open open, const char* what) {
        // The start is taken at the call, so call this straight after the touch that begins the
        // wait. It leaves the clock just past `seconds`, and the checks that follow it see the
        // state at that moment.
        const test::Harness::Moment from = h.now();
        h.justBefore(seconds, from);
        EXPECT_FALSE(open()) << what << " too early";
        h.justAfter(seconds, from);
        EXPECT_TRUE(open()) << what << " not after " << seconds << " s";
    }

    // The log is built from the harness, so it has to be declared after it; it is then also
    // destroyed first.
    test::Harness h;
    Spa* scene = nullptr;
    test::Harness::Moment putDown;  // the last brush painted put down
    test::EventLog log{h};
};

TEST_F(SpaTest, TheSpaIsLaidOutWhereItBelongs) {
    expectPlaced({
                     {"scene root", scene->getSceneRoot(), {0, 0}, 1, {}, 1},
                     {"book", scene->getBook(), {135.91f, 169.14f}, 10, {}, 0},
                     {"burst", scene->getBurst(), {320, 480}, 5, {}, 1},
                     {"finger sparkle", scene->getFingerSparkle(), {320, 480}, 6, {}, 1},
                 },
                 0.01, scene);
    EXPECT_EQ(scene->getSceneRoot()->getAnchorPoint(), (Vec2{0, 0}));
    auto* cover = dynamic_cast<Sprite*>(findByPath(scene->getBook(), "book"));
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->getImageFile(), "BookButton/spa.png");
    // Both emitters are built with the scene but stay off; in the treatment the burst first fires
    // as the first wash ends.
    EXPECT_FALSE(scene->getBurst()->isActive());
    EXPECT_FALSE(scene->getFingerSparkle()->isActive());
}

// One step of the treatment: how it is done (nothing for the intro, counted from building; rubbing
// a whole mask on with brush k, counted from the move that finds it full; tapping tool k), when the
// next step opens, which tool pulses for it (0: none), and everything it sets going, in seconds.
struct SpaStep {
    const char* name;
    enum { Intro, Rub, Tap } act;
    int k;
    // Also ends the time in which a tapped tool must stay still. It may come before the last entry
    // of `then`: after the first wash brush 2 opens at 4 s, while mask 1 is gone only at 5 s.
    double opens;
    int pulsing;
    // Its latest time decides how long the step is run.
    Entries then;
};
using test::PrintTo;

// The 240 rubbing moves play the spreading sound at every 40th.
Entries rubbed(int brush, Entries then) {
    // Adds what both masks have in common to the step's own entries. The ones at 0 are appended
    // behind the later ones, such as 0.3 s, so the list is not in time order.
    then.insert(then.begin(), {0, "sounds/selection.mp3"});
    then.push_back({0, "root stopped"});  // the brush's hint stops as it is picked up
    for (int i = 0; i < 6; ++i) then.push_back({0, kSpreading});
    then.push_back({0, "stop all"});
    then.push_back({0, "brush " + std::to_string(brush) + " unavailable"});
    // Rubbing brings the mask to 240 only; the finishing move sets it to 255. The single steps on
    // the way up are not listed.
    then.push_back({0, "mask " + std::to_string(brush) + " opacity 255"});
    return then;
}

// The rows run in this order on one scene, each starting from the state the row before it left, so
// a row cannot be moved or taken out alone. Apart from the intro, times count from the row's own
// action.
const SpaStep kTreatment[] = {
    {"intro", SpaStep::Intro, 0, 1, 0,
     {{1, "root Brush1Animate"}, {1, "brush 1 available"}, {1, "sounds/mask.mp3"}}},
    {"mask 1", SpaStep::Rub, 1, 0.3, kWater,
     rubbed(1, {{0.3, "water 1 armed"}, {0.3, "sounds/waterstr.mp3"}})},
    {"water 1", SpaStep::Tap, kWater, 4, 0,
     {{0, "water 1 off"}, {0, "sounds/selection.mp3"},
      {1, "root waterDropAnimation"}, {1, "sounds/showerrun.mp3 looped"},
      {3, "stop all"},
      {4, "burst"}, {4, "brush 2 available"}, {4, "root Brush2Animate"}, {4, "sounds/mosturizing-mask.mp3"},
      {5, "mask 1 opacity 0"}}},
    {"mask 2", SpaStep::Rub, 2, 0.3, kWater,
     rubbed(2, {{0.3, "water 2 armed"}})},
    {"water 2", SpaStep::Tap, kWater, 9, kHair,
     {{0, "water 2 off"}, {0, "sounds/selection.mp3"},
      {1, "root waterDropAnimation2"}, {1, "sounds/showerrun.mp3 looped"},
      {3, "stop all"},
      {4, "burst"},
      {5, "mask 2 opacity 0"}, {5, "root RemoveThing"},
      {7, "root ComingThing"},
      {9, "popup scale 1.00"}, {9, "hair 1 armed"}}},
    {"hair 1", SpaStep::Tap, kHair, 2.5, kHair,
     {{0, "hair 1 off"}, {0, "sounds/selection.mp3"},
      {0.5, "popup RemoveHair1"},
      {2.5, "burst"}, {2.5, "hair 2 armed"}}},
    {"hair 2", SpaStep::Tap, kHair, 3.5, kDarkSpot,
     {{0, "hair 2 off"}, {0, "sounds/selection.mp3"},
      {0.5, "popup RemoveHair2"},
      {3.5, "burst"}, {3.5, "dark spot 1 armed"}, {3.5, "sounds/dark-circles.mp3"}}},
    {"dark spot 1", SpaStep::Tap, kDarkSpot, 3.5, kDarkSpot,
     {{0, "dark spot 1 off"}, {0, "sounds/selection.mp3"},
      {0.5, "popup RemoveDarkSpot1"}, {0.5, "sounds/dark-circles-remover.mp3 looped"},
      {3.5, "stop all"}, {3.5, "burst"}, {3.5, "dark spot 2 armed"}, {3.5, "sounds/dark-circles.mp3"}}},
    {"dark spot 2", SpaStep::Tap, kDarkSpot, 7, 0,
     {{0, "dark spot 2 off"}, {0, "sounds/selection.mp3"},
      {0.5, "popup RemoveDarkSpot2"}, {0.5, "sounds/dark-circles-remover.mp3 looped"},
      {3.5, "stop all"}, {3.5, "burst"}, {3.5, "sounds/spaat-last.mp3"},
      {4.5, "popup scale 0.00"}, {4.5, "book scale 1.00"},
      {5, "book BookComplete"},
      {7, "book scale 0.00"}, {7, "burst"}, {7, "level-up panel level 4"},
      {7, "sounds/congratulation2.mp3"}}},
};

TEST_F(SpaTest, TheTreatmentRunsStepByStepToTheLevelUpPanel) {
    for (const SpaStep& row : kTreatment) {
        SCOPED_TRACE(row.name);
        if (row.act == SpaStep::Tap) {
            // The other tools do nothing while this one waits.
            for (int other : {kWater, kHair, kDarkSpot})
                if (other != row.k) tapTool(other);
        }
        // The intro keeps the clock set in SetUp, because its times count from building the scene.
        // The other rows start from 0 here, after the taps on the idle tools and just before their
        // own action.
        if (row.act != SpaStep::Intro) log.restart();
        if (row.act == SpaStep::Rub) {
            ASSERT_TRUE(scene->isBrushAvailable(row.k));
            paintMask(row.k);
        } else if (row.act == SpaStep::Tap) {
            log.tap(centreOf(tool(row.k)));
            // Checked right after the tap, before any more time is run: the pulse has to end at
            // once, not at the end of its swing.
            EXPECT_EQ(tool(row.k)->getNumberOfRunningActions(), 0u) << "the tapped tool stops pulsing";
        }
        // The pulse limits start outside the possible range, so a pulse that was never sampled
        // leaves 9 and 0 and fails. The still limits start at 1, so rows without a tap pass.
        float stillLow = 1, stillHigh = 1, pulseLow = 9, pulseHigh = 0;
        // A step with a pulse runs 1.25 s past its last entry so that both ends of the swing are
        // seen; the others run 0.1 s past it. The second wash runs 9 + 1.25 = 10.25 s, the first 5
        // + 0.1 = 5.1 s.
        log.runUntil(test::EventLog::lastAt(row.then) + (row.pulsing ? 1.25 : 0.1), [&] {
            // Stops one step short of `opens`, because the same tool may start pulsing again
            // there: after "hair 1" the hair tool waits for its second tap from 2.5 s on.
            if (row.act == SpaStep::Tap && log.now() < row.opens - test::Harness::kStep) {
                stillLow = std::min(stillLow, tool(row.k)->getScale());
                stillHigh = std::max(stillHigh, tool(row.k)->getScale());
            }
            // Skips the frame around the opening, where the pulse may not have started yet.
            if (row.pulsing && log.now() > row.opens + test::Harness::kStep) {
                pulseLow = std::min(pulseLow, tool(row.pulsing)->getScale());
                pulseHigh = std::max(pulseHigh, tool(row.pulsing)->getScale());
            }
        });
        EXPECT_TRUE(log.matches(row.then));
        EXPECT_EQ(stillLow, 1) << "the tapped tool stays still";
        EXPECT_EQ(stillHigh, 1) << "the tapped tool stays still";
        if (row.pulsing) {
            EXPECT_NEAR(pulseHigh, 1.1, 1e-3) << "button " << row.pulsing << " pulses up to 1.1";
            EXPECT_NEAR(pulseLow, 1.0, 1e-3) << "button " << row.pulsing << " pulses down to 1.0";
        }
    }
    ASSERT_NE(levelUpPanelOf(scene), nullptr);
    EXPECT_EQ(levelUpPanelOf(scene)->getLocalZOrder(), 20);
}

// Uses a log of its own, since the fixture's log does not watch her timeline. The 24 s take in
// breaths at 1, 12 and 23 s, which shows the 11 s round twice; each blink follows its breath by 2
// s, so the third, due at 25 s, falls outside.
TEST_F(SpaTest, SheBreathesAndBlinksInAnElevenSecondRound) {
    test::EventLog girl(h, false);
    girl.watchClips("girl", [this] { return scene->getGirlTimeline(); },
                    {"BreathAnimation", "Neweyeandlips"});
    girl.restart(h.sinceShown());
    girl.runUntil(24);
    EXPECT_TRUE(girl.matches({{1, "girl BreathAnimation"},
                              {3, "girl Neweyeandlips"},
                              {12, "girl BreathAnimation"},
                              {14, "girl Neweyeandlips"},
                              {23, "girl BreathAnimation"}}));
}

TEST_F(SpaTest, RubbingAwayFromHerFaceChangesNothing) {
    untilBrushOne();
    h.touchDown(centreOf(scene->getBrush(1)));
    ASSERT_TRUE(scene->isBrushHeld(1));
    EXPECT_FALSE(scene->getRootTimeline()->isPlaying()) << "picking the brush up ends its hint";
    // Sixty moves are more than the 40 that bring a spreading sound, so moves wrongly counted away
    // from her face would be heard too.
    for (int i = 0; i < 60; ++i) {
        const Vec2 away = i % 2 ? Vec2{160, 120} : Vec2{600, 60};
        h.touchMove(away);
        // The brush still follows the finger exactly, although nothing is painted.
        EXPECT_EQ(scene->getBrush(1)->getPosition(), away);
    }
    EXPECT_EQ(scene->getRubCounter(1), 0);
    EXPECT_EQ(scene->getRubTarget()->getOpacity(), 0);
    EXPECT_EQ(scene->getFaceMask(1)->getOpacity(), 0);
    EXPECT_EQ(h.audio().effectsStarted(kSpreading), 0);
    // The brush was not lifted in between: the same hold starts to paint once it is over her face,
    // and counter, rub target and mask rise together.
    rub(3);
    EXPECT_EQ(scene->getRubCounter(1), 3);
    EXPECT_EQ(scene->getRubTarget()->getOpacity(), 3);
    EXPECT_EQ(scene->getFaceMask(1)->getOpacity(), 3);
}

// Both masks are done in one visit because brush 2 only comes after the wash that follows mask 1.
TEST_F(SpaTest, EachMaskTakes240MovesPlusOneAndTheSoundSixTimes) {
    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k == 1 ? "the face mask" : "the moisturising mask");
        if (k == 1) {
            untilBrushOne();
        } else {
            // The wash is armed (above); brush 2 comes 4 s after it.
            const test::Harness::Moment washed = h.now();
            // The first round ended just after the wash was armed, so the tap is accepted here
            // without a further wait.
            tapTool(kWater);
            h.at(4, washed);
        }
        ASSERT_TRUE(scene->isBrushAvailable(k));
        // The scene files start both fully transparent.
        ASSERT_EQ(scene->getRubTarget()->getOpacity(), 0);
        // Makes the sound counts below belong to this brush alone.
        h.audio().clear();
        h.touchDown(centreOf(scene->getBrush(k)));
        // The fifth sound comes at move 200 and the sixth is due at 240, so 239 moves must give
        // five.
        rub(239);
        EXPECT_EQ(h.audio().effectsStarted(kSpreading), 5);
        rub(1);
        EXPECT_EQ(h.audio().effectsStarted(kSpreading), 6);
        EXPECT_EQ(scene->getRubCounter(k), 240);
        EXPECT_EQ(scene->getRubTarget()->getOpacity(), 240);
        EXPECT_EQ(scene->getFaceMask(k)->getOpacity(), 240);
        EXPECT_TRUE(scene->isBrushHeld(k)) << "not done until a move finds it full";

        // The move that finds the target full finishes the mask without being counted, so the
        // counter stays at 240. The target goes back to 0 because both masks share it.
        rub(1);
        EXPECT_EQ(scene->getRubTarget()->getOpacity(), 0) << "ready for the next mask";
        EXPECT_EQ(scene->getFaceMask(k)->getOpacity(), 255);
        EXPECT_FALSE(scene->isBrushHeld(k));
        EXPECT_FALSE(scene->isBrushAvailable(k));
        EXPECT_TRUE(h.audio().playingEffects().empty()) << "the finished mask silences the spreading";
        // The finger is still down, so these moves show that a finished brush no longer paints
        // even before it is let go.
        rub(5);
        EXPECT_EQ(scene->getRubCounter(k), 240) << "done is done";
        h.touchUp(onHerFace(0));
        expectOpensAfter(0.3, [&] { return scene->isWaterArmed(k); }, "the wash");
        EXPECT_EQ(scene->getBrush(k)->getPosition(), kBrushHome[k - 1]) << "slid home in 0.3 s";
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
    // Held and available are separate states: during the slide the brush is neither, so it cannot
    // be picked up on its way home.
    EXPECT_FALSE(scene->isBrushAvailable(1)) << "not while it slides home";
    EXPECT_EQ(scene->getRubTarget()->getOpacity(), 100);
    EXPECT_EQ(scene->getFaceMask(1)->getOpacity(), 100);
    EXPECT_FALSE(scene->getRootTimeline()->isPlaying());
    expectOpensAfter(0.3, [&] { return scene->isBrushAvailable(1); }, "brush 1 again");
    EXPECT_TRUE(plays(scene->getRootTimeline(), "Brush1Animate"));
    EXPECT_EQ(scene->getBrush(1)->getPosition(), (Vec2{160.2f, 236.87f}));
    // A mask left at 100 must not open the wash.
    EXPECT_FALSE(scene->isWaterArmed(1));

    // The rest of the mask, and it is done where a whole one would be.
    h.touchDown(centreOf(scene->getBrush(1)));
    // 100 + 140 makes the full 240. Six sounds in all show that the count carries on across the
    // lift: counted afresh, the two parts would give 2 + 3 = 5.
    rub(140);
    EXPECT_EQ(scene->getFaceMask(1)->getOpacity(), 240);
    EXPECT_EQ(h.audio().effectsStarted(kSpreading), 6);
    rub(1);
    EXPECT_EQ(scene->getFaceMask(1)->getOpacity(), 255);
}

TEST_F(SpaTest, TheWaterToolDoesNothingWhileNoWashWaits) {
    untilBrushOne();
    tapTool(kWater);
    // The shower starts 1 s after an accepted tap, so its absence means something only after a
    // wait.
    h.advance(5);
    EXPECT_EQ(h.audio().effectsStarted("sounds/selection.mp3"), 0) << "no wash before the mask";
    EXPECT_EQ(h.audio().effectsStarted("sounds/showerrun.mp3"), 0);

    paintMask(1);
    h.at(0.3, putDown);  // the wash is armed
    tapTool(kWater);
    // Long enough for the first wash to end: brush 2 comes at 4 s and mask 1 has faded by 5 s.
    h.advance(5);
    ASSERT_TRUE(scene->isBrushAvailable(2));

    // Between the washes: the same tool does nothing.
    h.audio().clear();
    tapTool(kWater);
    h.advance(5);
    EXPECT_EQ(h.audio().effectsStarted("sounds/selection.mp3"), 0);
    EXPECT_EQ(h.audio().effectsStarted("sounds/showerrun.mp3"), 0);
    // The early tap is not kept for later either: the second wash stays unarmed until mask 2 is
    // done.
    EXPECT_FALSE(scene->isWaterArmed(2));
}

TEST_F(SpaTest, WithTheTouchGateClosedNoBrushOrToolReacts) {
    untilBrushOne();
    // The gate closes before the press, so the moves that follow have no brush to carry.
    scene->disableSceneTouch();
    h.touchDown(centreOf(scene->getBrush(1)));
    rub(20);
    h.touchUp(onHerFace(0));
    EXPECT_FALSE(scene->isBrushHeld(1));
    EXPECT_EQ(scene->getRubTarget()->getOpacity(), 0);
    scene->enableSceneTouch();
    // Works from the start once the gate is open again, so the refused touches left nothing
    // behind.
    paintMask(1);
    h.at(0.3, putDown);  // the wash is armed
    scene->disableSceneTouch();
    tapTool(kWater);
    // A tap at the closed gate does not use up the wash; it still waits for the next one.
    EXPECT_TRUE(scene->isWaterArmed(1));
    scene->enableSceneTouch();
}

}  // namespace
