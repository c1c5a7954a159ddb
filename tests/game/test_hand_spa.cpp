// The hand spa as the player meets it: one table, a row per step, of when each tool is offered, what
// touching it (or letting it go half-way) plays, shows, fills and moves, and when the next one
// opens, walked on the running screen; where things stand when the spa opens; then the dragged
// tools that fill (or dry) both hands, one counted move each, and the towel handed over by button 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "activities/GamePlaySceneHandSpa.h"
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
using Entries = test::EventLog::Entries;
using Spa = GamePlaySceneHandSpa;

namespace {

// A layer from clear: 240 counted moves, and one more that finds it full.
constexpr int kFillMoves = 241;
// A water drop from opaque down to 20: 235 counted moves, and one more that dries it.
constexpr int kDryMoves = 236;
// Off both hands, where a held tool rubs nothing.
constexpr Vec2 kOffTheHands{600, 40};

// A step of the spa as the player meets it. She touches `touch` (a child of the spa scene; none
// when the step opens by itself); a dragged tool (`held`) is first let go once off the hands, then
// rubbed over its two targets until both are done. Lines are timed from the touch (or the move that
// completes the rubbing).
struct Step {
    const char* name;
    const char* touch = "";
    const char* held = nullptr;     // the tool that follows the finger; null: a tap
    const char* rubs[2] = {};       // its targets on hand 1 and hand 2
    int moves = 0;
    int frame = -1;                 // the spa's frame, held, once the tool is picked up
    int z = 0;                      // the held tool's z while held
    Vec2 rest{};                    // where the held tool goes back to
    Entries letGo{};
    Entries then{};
};
using test::PrintTo;

const Step kChain[] = {
    {.name = "the tools come in",
     .then = {{1, "spa ItemComing"}, {4, "button 1 armed"}, {4, "spa ButtonAni1"}}},
    {.name = "foam", .touch = "Button1", .held = "Button1", .rubs = {"bubble1", "bubble2"},
     .moves = kFillMoves, .frame = 80, .z = 7, .rest = {121.38f, 130.53f},
     .letGo = {{0, "sounds/selection.mp3"}, {0, "spa stopped"}, {0, "Button1 moving"},
               {0.3, "Button1 still"}, {0.3, "spa ButtonAni1"}},
     // The foam neither stops the sounds nor bursts; it starts the rub count afresh.
     .then = {{0, "sounds/selection.mp3"}, {0, "spa stopped"}, {0, "bubble1 partly"}, {0, "bubble2 partly"},
              {0, "sounds/paint-brush.mp3", 12}, {0, "bubble1 opaque"}, {0, "bubble2 opaque"},
              {0, "button 1 off"}, {0, "Button1 moving"}, {0.3, "Button1 still"},
              {1, "shower 1 armed"}, {1, "pointer hand shown"}, {1, "sounds/warm-water.mp3"}}},
    {.name = "first shower", .touch = "Shower",
     .then = {{0, "sounds/selection.mp3"}, {0, "shower 1 off"}, {0, "pointer hand hidden"},
              {0, "ShowerDrop shown"}, {0, "sounds/hanshowerrun.mp3 looped"},
              {2, "bubble1 partly"}, {2, "bubble2 partly"}, {4, "bubble1 clear"}, {4, "bubble2 clear"},
              {4.5, "stop all"}, {4.5, "ShowerDrop hidden"}, {4.5, "burst"},
              {5, "spa ButtonAni2"}, {5, "button 2 armed"}, {5, "sounds/cream.mp3"}}},
    {.name = "mask", .touch = "Button2", .held = "Button2", .rubs = {"Mask1", "Mask2"},
     .moves = kFillMoves, .frame = 145, .z = 8, .rest = {365.29f, 182.46f},
     .letGo = {{0, "sounds/selection.mp3"}, {0, "spa stopped"}, {0, "Button2 moving"},
               {0.3, "Button2 still"}, {0.3, "spa ButtonAni2"}},
     .then = {{0, "sounds/selection.mp3"}, {0, "spa stopped"}, {0, "Mask1 partly"}, {0, "Mask2 partly"},
              {0, "sounds/maskrubapp.mp3", 12}, {0, "Mask1 opaque"}, {0, "Mask2 opaque"}, {0, "stop all"},
              {0, "button 2 off"}, {0, "Button2 moving"}, {0.3, "Button2 still"},
              {1, "shower 2 armed"}, {1, "pointer hand shown"}, {1, "sounds/warm-water.mp3"}}},
    {.name = "second shower", .touch = "Shower",
     .then = {{0, "sounds/selection.mp3"}, {0, "shower 2 off"}, {0, "pointer hand hidden"},
              {0, "ShowerDrop shown"}, {0, "sounds/hanshowerrun.mp3 looped"},
              {3, "Mask1 partly"}, {3, "Mask2 partly"}, {3, "waterdrop1 partly"}, {3, "waterdrop2 partly"},
              {5, "Mask1 clear"}, {5, "Mask2 clear"}, {5, "waterdrop1 opaque"}, {5, "waterdrop2 opaque"},
              {5.5, "stop all"}, {5.5, "ShowerDrop hidden"}, {5.5, "burst"},
              {6, "spa ButtonAni3"}, {6, "button 3 armed"}, {6, "sounds/dry-hands.mp3"}}},
    // Button 3 hands the towel over and the same touch takes it. The count runs on from the mask's
    // 480: its sound comes at 520, 560, ... 920.
    {.name = "drying", .touch = "Button3", .held = "towal", .rubs = {"waterdrop1", "waterdrop2"},
     .moves = kDryMoves, .rest = {507.21f, 143.19f},
     .letGo = {{0, "sounds/selection.mp3"}, {0, "Button3 hidden"}, {0, "towal shown"}, {0, "button 3 off"},
               {0, "towel armed"}, {0, "towel off"}, {0, "towal moving"},
               {0.3, "towal still"}, {0.3, "towal hidden"}, {0.3, "Button3 shown"}, {0.3, "button 3 armed"}},
     .then = {{0, "sounds/selection.mp3"}, {0, "Button3 hidden"}, {0, "towal shown"}, {0, "button 3 off"},
              {0, "towel armed"}, {0, "waterdrop1 partly"}, {0, "waterdrop2 partly"},
              {0, "sounds/towelrubhan.mp3", 11}, {0, "waterdrop1 clear"}, {0, "waterdrop2 clear"},
              {0, "stop all"}, {0, "spa stopped"}, {0, "towel off"}, {0, "towal moving"},
              {0.3, "towal still"}, {0.3, "towal hidden"}, {0.3, "Button3 shown"}, {0.3, "burst"},
              {1.3, "spa ItemBack"}, {3.3, "spa ItemComingNew"},
              {5.8, "spa ButtonAni4"}, {5.8, "cut 1 armed"}, {5.8, "sounds/NailCutterStr.mp3"}}},
    {.name = "first cut", .touch = "Button4",
     .then = {{0, "sounds/selection.mp3"}, {0, "cut 1 off"}, {0, "Button4 hidden"}, {0, "spa NailCutter1"},
              {0, "sounds/nail-cut.mp3 looped"}, {0, "cutter CutterAnimation"},
              {6, "stop all"}, {6, "Button4 shown"}, {6, "burst"}, {6, "cutter stopped"},
              {7.5, "spa ButtonAni4again"}, {7.5, "cut 2 armed"}, {7.5, "sounds/NailCutterStr.mp3"}}},
    {.name = "second cut", .touch = "Button4",
     .then = {{0, "sounds/selection.mp3"}, {0, "cut 2 off"}, {0, "Button4 hidden"}, {0, "spa NailCutter2"},
              {0, "sounds/nail-cut.mp3 looped"}, {0, "cutter CutterAnimation"},
              {6, "stop all"}, {6, "Button4 shown"}, {6, "burst"}, {6, "cutter stopped"},
              {7.5, "spa ButtonAni5"}, {7.5, "button 5 armed"}}},
    {.name = "remover bottle", .touch = "Button5", .frame = 1010,
     .then = {{0, "sounds/selection.mp3"}, {0, "button 5 off"}, {0, "spa stopped"}, {0, "Button5 hidden"},
              {0, "Bottle shown"}, {0, "bottle DropingAnimation"},
              {3, "bottle stopped"}, {3, "Button5 shown"}, {3, "Bottle hidden"},
              {3.5, "burst"}, {3.5, "button 6 armed"}, {3.5, "spa ButtonAni6"},
              {3.5, "sounds/nail-polish-remover.mp3"}}},
    // The count runs on from the towel's 950: the sound at 960, 1000, ... 1400.
    {.name = "old polish off", .touch = "Button6", .held = "Button6",
     .rubs = {"whiteNail1", "whiteNail2"}, .moves = kFillMoves, .frame = 1110, .z = 8, .rest = {428.78f, 114.57f},
     .letGo = {{0, "sounds/selection.mp3"}, {0, "spa stopped"}, {0, "Button6 moving"},
               {0.3, "Button6 still"}, {0.3, "spa ButtonAni6"}},
     .then = {{0, "sounds/selection.mp3"}, {0, "spa stopped"}, {0, "whiteNail1 partly"}, {0, "whiteNail2 partly"},
              {0, "sounds/polish-remover.mp3", 12}, {0, "whiteNail1 opaque"}, {0, "whiteNail2 opaque"},
              {0, "stop all"}, {0, "button 6 off"}, {0, "Button6 moving"}, {0.3, "Button6 still"},
              {1, "burst"}, {1, "spa ButtonAni7"}, {1, "button 7 armed"},
              {1, "sounds/nail-polish-new-apply.mp3"}}},
    // The new polish covers the bare nail as it goes on. The count: 1430 on to 1910.
    {.name = "new polish", .touch = "Button7", .held = "Button7", .rubs = {"polish1", "polish2"},
     .moves = kFillMoves, .frame = 1160, .z = 9, .rest = {568.57f, 228.26f},
     .letGo = {{0, "sounds/selection.mp3"}, {0, "spa stopped"}, {0, "Button7 moving"},
               {0.3, "Button7 still"}, {0.3, "spa ButtonAni7"}},
     .then = {{0, "sounds/selection.mp3"}, {0, "spa stopped"}, {0, "polish1 partly"}, {0, "polish2 partly"},
              {0, "whiteNail1 partly"}, {0, "whiteNail2 partly"}, {0, "sounds/paint-brush.mp3", 12},
              {0, "polish1 opaque"}, {0, "polish2 opaque"}, {0, "whiteNail1 clear"}, {0, "whiteNail2 clear"},
              {0, "stop all"}, {0, "button 7 off"}, {0, "Button7 moving"}, {0.3, "Button7 still"},
              {1, "sounds/handspaLast.mp3"}, {1, "burst"}, {1, "book scale 1.00"},
              {1.5, "book BookComplete"},
              {3.5, "book scale 0.00"}, {3.5, "burst"}, {3.5, "level up"}, {3.5, "sounds/congratulation2.mp3"}}},
};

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
        for (const char* name : {"Shower", "ShowerDrop", "towal", "Bottle", "NailCutter"})
            ASSERT_NE(child(name), nullptr) << name;
        ASSERT_NE(scene->getSceneTimeline(), nullptr);
        ASSERT_NE(scene->getCutterTimeline(), nullptr);
        ASSERT_NE(scene->getBottleTimeline(), nullptr);
        ASSERT_NE(scene->getBook(), nullptr);
        ASSERT_NE(scene->getBookTimeline(), nullptr);
        ASSERT_NE(scene->getPointerHand(), nullptr);
    }

    Node* child(const std::string& name) const { return findByPath(scene->getSpaScene(), name); }
    void watchEverything() {
        const char* flags[Spa::kArmedCount] = {"button 1", "button 2", "button 3", "towel", "shower 1", "shower 2",
                                               "cut 1", "cut 2", "button 5", "button 6", "button 7"};
        for (int a = 0; a < Spa::kArmedCount; ++a) log.watchFlag(flags[a], [this, a] { return armed(Spa::Armed(a)); });
        for (const char* name : {"Button3", "Button4", "Button5", "towal", "ShowerDrop", "Bottle"})
            log.watchVisible(name, child(name));
        log.watchVisible("pointer hand", scene->getPointerHand());
        for (const char* name : {"Button1", "Button2", "towal", "Button6", "Button7"}) log.watchMoving(name, child(name));
        for (const char* layer : {"bubble", "Mask", "waterdrop", "whiteNail", "polish"})
            for (const char* k : {"1", "2"}) log.watchFill(std::string(layer) + k, child(std::string(layer) + k));
        log.watchClips("spa", [this] { return scene->getSceneTimeline(); },
                       {"ItemComing", "ButtonAni1 looped", "ButtonAni2 looped", "ButtonAni3 looped",
                        "ButtonAni4 looped", "ButtonAni5 looped", "ButtonAni6 looped", "ButtonAni7 looped",
                        "ButtonAni4again looped", "NailCutter1", "NailCutter2", "ItemBack", "ItemComingNew"});
        log.watchClips("cutter", [this] { return scene->getCutterTimeline(); }, {"CutterAnimation looped"});
        log.watchClips("bottle", [this] { return scene->getBottleTimeline(); }, {"DropingAnimation looped"});
        log.watchClips("book", [this] { return scene->getBookTimeline(); }, {"BookComplete"});
        log.watchScale("book", scene->getBook());
        log.watchBurst(scene->getBurst());
        log.watch("level", [this] { return std::string(levelUpPanelOf(scene) ? "up" : ""); });
    }

    // Between the two hands: a tool held here lies on both. Two points a little apart so it moves.
    Vec2 betweenHands(int i) const {
        const float x = (centreOf(scene->getTarget(Spa::Foam, 1)).x + centreOf(scene->getTarget(Spa::Foam, 2)).x) / 2;
        return {x, centreOf(scene->getTarget(Spa::Foam, 1)).y + (i % 2 ? 10.0f : -10.0f)};
    }
    void rub(int moves) {
        for (int i = 0; i < moves; ++i) h.touchMove(betweenHands(i));
    }
    // Picks up button k, rubs `moves` times over both hands and lets go.
    void drag(int k, int moves) {
        h.touchDown(centreOf(scene->getButton(k)));
        rub(moves);
        h.touchUp(betweenHands(0));
    }
    void dry(int moves) {
        // Button 3 hands the towel over and the same touch goes on to drag it.
        h.touchDown(centreOf(scene->getButton(3)));
        rub(moves);
        h.touchUp(betweenHands(0));
    }
    bool armed(Spa::Armed a) const { return scene->isArmed(a); }
    bool near(Node* node, Vec2 at) const { return node->getPosition().distance(at) < 0.01f; }

    // The foam is offered at 4 s; the shower 1 s after a tool has filled; the cream 5 s after the
    // first shower, the towel's button 6 s after the second.
    void untilFoam() { h.at(4); }
    void untilDrying() {
        untilFoam();
        drag(1, kFillMoves);
        h.advance(1);
        h.at(5, h.tap(centreOf(scene->getShower())));
        drag(2, kFillMoves);
        h.advance(1);
        h.at(6, h.tap(centreOf(scene->getShower())));
    }

    test::Harness h;
    Spa* scene = nullptr;
    test::EventLog log{h};
};

TEST_F(HandSpaTest, WhereEverythingStandsWhenTheSpaOpens) {
    EXPECT_EQ(h.audio().effectsStarted("sounds/handSpastart.mp3"), 1);
    EXPECT_EQ(h.countLog("missing asset"), 0u);
    EXPECT_EQ(h.countLog("bad image"), 0u);
    expectPlaced({
                     {"spa", scene->getSpaScene(), {0, 0}, 1},
                     {"book", scene->getBook(), {135.91f, 169.14f}, 10},
                     {"pointer hand", scene->getPointerHand(), {320, 660}, 3},
                     {"burst", scene->getBurst(), {320, 480}, 5},
                     {"finger sparkle", scene->getFingerSparkle(), {320, 480}, 6},
                     {"home", scene->getHomeItem(), {80, 860}},
                     {"next", scene->getNextItem(), {550, 860}},
                     {"sound", soundItemOf(scene->getMenu()), {160, 860}},
                     {"button 1", scene->getButton(1), {121.38f, 130.53f}},
                     {"button 2", scene->getButton(2), {365.29f, 182.46f}},
                     {"towel", child("towal"), {507.21f, 143.19f}},
                     {"button 6", scene->getButton(6), {428.78f, 114.57f}},
                     {"button 7", scene->getButton(7), {568.57f, 228.26f}},
                 },
                 1e-3);
    EXPECT_EQ(scene->getMenu()->getLocalZOrder(), 6);
    EXPECT_EQ(scene->getBook()->getScale(), 0);
    EXPECT_FALSE(scene->getBurst()->isActive());
    EXPECT_FALSE(scene->getFingerSparkle()->isActive());
    for (int a = 0; a < Spa::kArmedCount; ++a) EXPECT_FALSE(armed(Spa::Armed(a))) << a;
    for (const char* hidden : {"towal", "ShowerDrop", "Bottle"}) EXPECT_FALSE(child(hidden)->isVisible()) << hidden;
    EXPECT_FALSE(scene->getPointerHand()->isVisible());
    // The spa, the cutter and the bottle wait on their first frame.
    for (Timeline* t : {scene->getSceneTimeline(), scene->getCutterTimeline(), scene->getBottleTimeline()}) {
        EXPECT_FALSE(t->isPlaying()) << t->getFile();
        EXPECT_EQ(t->getCurrentFrame(), 0) << t->getFile();
    }
    // The pointer hand bobs 5 points up and back in 0.6 s.
    float top = 0;
    for (int i = 0; i < 36; ++i) {
        h.step();
        top = std::max(top, scene->getPointerHand()->getPosition().y);
    }
    EXPECT_NEAR(top, 665, 0.05);
    EXPECT_NEAR(scene->getPointerHand()->getPosition().y, 660, 0.05);
    EXPECT_EQ(scene->getPointerHand()->getPosition().x, 320);
}

// The whole spa, a row per step. Before each touch the step's hint plays on and every other tool and
// the shower are touched in vain: nothing is seen or heard. A dragged tool is first let go off the
// hands: it goes back and waits again.
TEST_F(HandSpaTest, EachStepOffersItsToolAndPlaysShowsAndArmsOnTime) {
    watchEverything();
    for (const Step& row : kChain) {
        SCOPED_TRACE(row.name);
        Node* touched = *row.touch ? child(row.touch) : nullptr;
        Node* held = row.held ? child(row.held) : nullptr;
        if (touched) {
            log.restart();
            log.advance(1.25);
            for (const char* other : {"Button1", "Button2", "Button3", "Button4", "Button5", "Button6", "Button7", "Shower"})
                if (child(other) != touched) log.tap(centreOf(child(other)));
            EXPECT_TRUE(log.matches({}));
        }
        if (held) {
            log.restart();
            log.down(centreOf(touched));
            log.move(kOffTheHands);
            log.up(kOffTheHands);
            log.runPast(test::EventLog::lastAt(row.letGo));
            EXPECT_TRUE(log.matches(row.letGo));
            EXPECT_TRUE(near(held, row.rest)) << "back at rest";
        }
        // A touched step is timed from its touch; the first, from the spa's opening.
        log.restart(touched ? 0 : h.sinceShown());
        if (held) {
            const Vec2 between = (centreOf(child(row.rubs[0])) + centreOf(child(row.rubs[1]))) * 0.5f;
            log.down(centreOf(touched));
            if (row.z) {
                EXPECT_EQ(held->getLocalZOrder(), row.z);
            }
            if (row.frame >= 0) {
                EXPECT_EQ(scene->getSceneTimeline()->getCurrentFrame(), row.frame);
            }
            for (int i = 0; i < row.moves; ++i) log.move(between + Vec2{i % 2 ? 3.0f : -3.0f, 0});
            log.up(between);
        } else if (touched) {
            log.tap(centreOf(touched));
            if (row.frame >= 0) {
                EXPECT_EQ(scene->getSceneTimeline()->getCurrentFrame(), row.frame);
            }
        }
        log.runPast(test::EventLog::lastAt(row.then));
        EXPECT_TRUE(log.matches(row.then));
        if (held) {
            EXPECT_TRUE(near(held, row.rest)) << "back at rest";
        }
    }
    ASSERT_NE(levelUpPanelOf(scene), nullptr);
    EXPECT_EQ(levelUpPanelOf(scene)->getLevel(), 6);
    EXPECT_EQ(levelUpPanelOf(scene)->getLocalZOrder(), 20);
    EXPECT_EQ(h.countLog("missing asset"), 0u);
}

TEST_F(HandSpaTest, AToolOverBothHandsFillsBothAndCountsTwicePerMove) {
    untilFoam();
    h.touchDown(centreOf(scene->getButton(2)));  // not this step's tool
    EXPECT_FALSE(scene->isDragging(Spa::MaskCream));
    h.touchUp(centreOf(scene->getButton(2)));
    h.touchDown(centreOf(scene->getButton(1)));
    ASSERT_TRUE(scene->isDragging(Spa::Foam));
    // Away from the hands nothing changes, but the sponge follows the finger.
    h.touchMove(kOffTheHands);
    EXPECT_EQ(scene->getButton(1)->getPosition(), kOffTheHands);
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
    h.touchMove(kOffTheHands);
    h.advance(0.3);  // home again
    EXPECT_TRUE(near(scene->getButton(1), {121.38f, 130.53f}));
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
    h.advance(0.3);  // the towel is put away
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
    h.touchUp({507.21f, 143.19f});
    dry(kDryMoves - 50);
    for (int k = 1; k <= 2; ++k) EXPECT_EQ(scene->getTarget(Spa::Towel, k)->getOpacity(), 0) << k;
}

}  // namespace
