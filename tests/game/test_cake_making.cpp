// The cake making: where the kitchen stands; the ten taps in turn, each one's sequence held against
// the table of its times, clips, sounds, moves and what shows or hides, the tapped thing still and the
// next one pulsing, the decoration ending in the level-up panel; the princess's idle round; taps out
// of turn or with the gate closed do nothing; the spoon is found where the bowl has taken it; leaving
// mid-sequence cancels the rest and silences every effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "activities/GamePlaySceneCakeMaking.h"
#include "activities/LevelUp.h"
#include "common/SettingsKeys.h"
#include "engine/core/Ref.h"
#include "engine/editor/Timeline.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/store/Settings.h"
#include "support/EventLog.h"
#include "support/Harness.h"
#include "support/NamedCase.h"
#include "support/ScreenChecks.h"

using namespace tl;
using test::centreOf;
using test::expectPlaced;
using test::levelUpPanelOf;
using Cake = GamePlaySceneCakeMaking;
using Entries = test::EventLog::Entries;

namespace {

// Played first by each accepted tap, as the chain table shows. A count that stays the same
// therefore means that a tap was not taken.
constexpr const char* kSelection = "sounds/selection.mp3";
constexpr double kIntro = 3.0;  // from building to the flour

// Opens the cake screen and attaches an event log to what can be seen, heard or tapped there. The
// tests either compare that log with a table of times or use `playUpTo` to reach a given step and
// then probe it.
class CakeMakingTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        // Forgets the sounds of the launch but comes before the screen is built, so the voice
        // played during building still counts.
        h.audio().clear();
        h.show(Cake::createScene());
        scene = h.runningLayer<Cake>();
        ASSERT_NE(scene, nullptr);
        // The watches and `target` use these nodes without checking them, so a missing one has to
        // stop the test here.
        for (int k = 1; k <= 7; ++k) ASSERT_NE(scene->getIngredient(k), nullptr) << k;
        for (Node* node : {scene->getSpoon(), scene->getOven(), scene->getBowl(), scene->getBowlInOven(),
                           scene->getMaterial(), scene->getCream(), scene->getStrawberries(),
                           scene->getDecoration(), scene->getShadow(1), scene->getBook()})
            ASSERT_NE(node, nullptr);
        ASSERT_NE(scene->getEggCrack(), nullptr);
        watchTheKitchen();
        // The log keeps the screen's clock: what it played while it was built counts from 0.
        log.restart(h.sinceShown(), true);
    }
    // The labels given here become the first part of each log entry and must match the text in
    // `kChain`: the label `bowl` and the clip `SpoonComing` make `bowl SpoonComing`. Renaming one
    // means changing the other. The timelines are fetched through functions, so they are looked up
    // when the log asks and not once at the start.
    void watchTheKitchen() {
        log.watchClips("root", [this] { return scene->getRootTimeline(); },
                       {"FloouComing", "FlourDropingAnimation", "eggGoingAnimation", "MilkComing",
                        "MilkDroping", "powderFalling", "DecorThingComing"});
        log.watchClips("bowl", [this] { return scene->getBowlTimeline(); },
                       {"SpoonComing", "EggBroken", "SpoonAnimate", "SpoonMixerNew", "CakeBakedAnimation",
                        "ConAnimation"});
        log.watchClips("oven", [this] { return scene->getOvenTimeline(); },
                       {"DoorOpen", "BowalGoinOven", "OvenStart"});
        log.watchClips("bowl in the oven", [this] { return scene->getBowlInOvenTimeline(); },
                       {"bakedAnimation"});
        log.watchClips("book", [this] { return scene->getBookTimeline(); }, {"BookComplete"});
        log.watchVisible("egg crack", scene->getEggCrack());
        log.watchImage("egg crack", scene->getEggCrack());
        log.watchVisible("material", scene->getMaterial());
        log.watchVisible("spoon", scene->getSpoon());
        log.watchVisible("pointer hand", scene->getPointerHand());
        log.watchVisible("bowl", scene->getBowl());
        log.watchPosition("bowl", scene->getBowl());
        log.watchPosition("oven", scene->getOven());
        // The oven's own clips put the bowl in it; the kitchen takes it out.
        log.watch("bowl in the oven",
                  [this] { return std::string(scene->getBowlInOven()->isVisible() ? "" : "hidden"); });
        // These three lie on the cake and appear as it is decorated. They are separate from the
        // jars the child taps, which are ingredients 5 to 7.
        log.watchVisible("cream on the cake", scene->getCream());
        log.watchVisible("strawberries on the cake", scene->getStrawberries());
        log.watchVisible("decoration on the cake", scene->getDecoration());
        log.watchVisible("cream jar", scene->getIngredient(5));
        log.watchVisible("shadow 1", scene->getShadow(1));
        log.watchScale("book", scene->getBook());
        // Indexed by step number, so the order must be that of the steps. The array has
        // `kStepCount` places, and a name left out would become a null pointer without a compile
        // error.
        static const char* const kNames[Cake::kStepCount] = {
            "flour", "egg",  "milk",  "baking powder", "spoon",
            "oven",  "bowl", "cream", "strawberries",  "decoration"};
        for (int s = 0; s < Cake::kStepCount; ++s)
            log.watchFlag(kNames[s], [this, s] { return scene->isArmed(s); });
        log.watchBurst(scene->getBurst());
        // The panel does not exist until the last step is done, so it is searched for anew each
        // time and gives empty text until then. Once there it yields the entry `level-up panel
        // level 3`.
        log.watch("level-up panel", [this] {
            LevelUp* panel = levelUpPanelOf(scene);
            return panel ? "level " + std::to_string(panel->getLevel()) : std::string();
        });
    }
    // Runs after each test here, the parameterised ones included. An image that cannot be found or
    // read shows up as a log line, and this turns it into a failure.
    void TearDown() override {
        EXPECT_EQ(h.countLog("missing asset"), 0u);
        EXPECT_EQ(h.countLog("bad image"), 0u);
    }
    // The tests expect 1 while the kitchen waits for a tap and 0 while a sequence runs or after
    // the last step.
    int armedCount() const {
        int n = 0;
        for (int s = 0; s < Cake::kStepCount; ++s) n += scene->isArmed(s) ? 1 : 0;
        return n;
    }
    // Where a child taps the thing of a step: the middle of what is drawn.
    Node* target(int step) const {
        // Steps 0 to 3 are ingredients 1 to 4, which the default case covers: flour is step 0 and
        // ingredient 1. Spoon, oven and bowl come next and are not ingredients, so the numbering
        // shifts and cream, step 7, is ingredient 5.
        switch (step) {
            case Cake::Spoon: return scene->getSpoon();
            case Cake::Oven: return scene->getOven();
            case Cake::Bowl: return scene->getBowl();
            case Cake::Cream: return scene->getIngredient(5);
            case Cake::Strawberries: return scene->getIngredient(6);
            case Cake::Decoration: return scene->getIngredient(7);
            default: return scene->getIngredient(step + 1);
        }
    }
    // Runs the chain up to `step` armed, tapping each step before it as soon as it is armed.
    void playUpTo(int step) {
        h.at(kIntro);
        for (int s = 0; s < step; ++s) {
            // A failed `ASSERT` returns from this helper only. The failure is recorded, but the
            // calling test goes on.
            ASSERT_TRUE(scene->isArmed(s)) << s;
            h.tap(centreOf(target(s)));
            // Waits for the next step to be armed and not for a fixed time, as the sequences
            // differ in length. The limit of 720 frames is 12 seconds at 60 frames a second,
            // against 10 for the longest wait, the bowl's. A stalled chain then fails an assertion
            // instead of looping for good.
            for (int frames = 0; !scene->isArmed(s + 1) && frames < 60 * 12; ++frames) h.step();
        }
        ASSERT_TRUE(scene->isArmed(step));
    }
    // The log is built from the harness, so `h` has to be declared before it. Being last, the log
    // is also destroyed first, ahead of the harness it refers to.
    test::Harness h;
    Cake* scene = nullptr;
    test::EventLog log{h};
};

TEST_F(CakeMakingTest, TheKitchenIsLaidOutWhereItBelongs) {
    // The book counts as visible from the start but has scale 0, so nothing of it shows until the
    // decoration step grows it to 1. The pointer hand and the egg crack are instead hidden and
    // shown later by the chain.
    expectPlaced({
                     {"scene root", scene->getSceneRoot(), {0, 0}, 1, true, 1},
                     {"pointer hand", scene->getPointerHand(), {550, 220}, 3, false, 1},
                     {"egg crack", scene->getEggCrack(), {303.23f, 321.68f}, 3, false, 1},
                     {"book", scene->getBook(), {135.91f, 169.14f}, 10, true, 0},
                     {"burst", scene->getBurst(), {320, 480}, 5, true, 1},
                     {"finger sparkle", scene->getFingerSparkle(), {320, 480}, 6, true, 1},
                 },
                 0.01, scene);
    EXPECT_EQ(scene->getSceneRoot()->getAnchorPoint(), (Vec2{0, 0}));
    // Frame 1 is already the sprite's image, which is why the egg's table lists image changes only
    // from frame 2 on.
    EXPECT_EQ(scene->getEggCrack()->getImageFile(), "CakeMaking/egganimation/1.png");
    // Both particle effects are in place from the start and wait without emitting.
    EXPECT_FALSE(scene->getBurst()->isActive());
    EXPECT_FALSE(scene->getFingerSparkle()->isActive());
}

// One step of the chain: the thing tapped (none for the intro, counted from building), whether it
// pulses while it waits, and everything its tap sets going, in seconds from the tap, up to the next
// thing armed; where the pointer hand then stands, when it shows.
struct CakeStep {
    const char* name;
    // -1 for the intro, which has nothing to tap. The other rows hold the step number used by
    // `isArmed` and `target`.
    int step;
    bool pulses;
    Entries then;
    // Left empty in rows that end without the hand showing, so those rows need not mention it.
    std::optional<Vec2> handAt = std::nullopt;
};

// The egg cracks frame by frame: frames 2 to 15 of "CakeMaking/egganimation/", 0.1 s apart, after
// frame 1 at `from` (the sprite's own image).
Entries withEggFrames(Entries entries, double from) {
    // With `from` at 1.5, frame 2 is due at 1.6 and frame 15 at 2.9, shortly before the crack is
    // hidden at 3.1. The frames are added at the end, so the resulting list is not in order of
    // time.
    for (int i = 2; i <= 15; ++i)
        entries.push_back(
            {from + 0.1 * (i - 1), "egg crack image CakeMaking/egganimation/" + std::to_string(i) + ".png"});
    return entries;
}

// The rows must stay in playing order, because the test takes the following row as the next thing
// to be armed. In each row but the last, the latest time is also when that next thing is armed.
// The flour row reads: tap at 0, pouring sound started at 0.5 and again at 0.8, all effects
// stopped at 1.8, egg armed at 3.8. Sounds stand under their file path, with `looped` added where
// they repeat.
const CakeStep kChain[] = {
    {"intro", -1, false,
     {{0, "sounds/cakemakingstr.mp3"},
      {2, "bowl SpoonComing"}, {2, "root FloouComing"},
      {3, "flour armed"}, {3, "sounds/floorstr.mp3"}}},
    {"flour", Cake::Flour, true,
     {{0, "flour off"}, {0, "sounds/selection.mp3"},
      {0.5, "root FlourDropingAnimation"}, {0.5, "sounds/sugar-pouring.mp3 looped"},
      {0.8, "sounds/sugar-pouring.mp3 looped"},
      {1.8, "stop all"},
      {3.8, "burst"}, {3.8, "egg armed"}}},
    {"egg", Cake::Egg, true,
     withEggFrames({{0, "egg off"}, {0, "sounds/selection.mp3"},
                    {0.5, "root eggGoingAnimation"},
                    {1.5, "egg crack shown"}, {1.5, "sounds/egg-crack.mp3"},
                    {3.1, "egg crack hidden"}, {3.1, "bowl EggBroken"}, {3.1, "root MilkComing"},
                    {4.1, "burst"}, {4.1, "milk armed"}, {4.1, "sounds/milkstr.mp3"}},
                   1.5)},
    {"milk", Cake::Milk, true,
     {{0, "milk off"}, {0, "sounds/selection.mp3"},
      {0.5, "root MilkDroping"},
      {1.5, "sounds/pouring-milk-in-pan.mp3 looped"},
      {2.5, "stop all"},
      {5.5, "stop all"}, {5.5, "burst"}, {5.5, "baking powder armed"},
      {5.5, "sounds/baking-powderstr.mp3"}}},
    {"baking powder", Cake::Powder, true,
     {{0, "baking powder off"}, {0, "sounds/selection.mp3"},
      {0.5, "root powderFalling"}, {0.5, "sounds/cream-pour.mp3 looped"},
      {1.5, "stop all"},
      {3.5, "stop all"}, {3.5, "burst"}, {3.5, "bowl SpoonAnimate"}, {3.5, "spoon armed"}}},
    {"spoon", Cake::Spoon, false,
     {{0, "spoon off"}, {0, "sounds/selection.mp3"},
      {0.5, "material hidden"}, {0.5, "bowl SpoonMixerNew"},
      {1.5, "sounds/mixer-sound.mp3 looped"},
      {2.5, "stop all"},
      {3.5, "stop all"}, {3.5, "burst"},
      {4, "bowl at 15.11,81.22"}, {4, "oven at 254.09,120.14"},
      {4.5, "spoon hidden"}, {4.5, "pointer hand shown"}, {4.5, "oven armed"}},
     Vec2{550, 220}},
    {"oven", Cake::Oven, false,
     {{0, "oven off"}, {0, "sounds/selection.mp3"},
      {0, "pointer hand hidden"}, {0, "oven DoorOpen"}, {0, "sounds/Microwavedooropen.mp3"},
      {1, "burst"}, {1, "bowl armed"}, {1, "pointer hand shown"}},
     Vec2{120, 220}},
    {"bowl", Cake::Bowl, false,
     {{0, "bowl off"}, {0, "sounds/selection.mp3"},
      {0, "pointer hand hidden"}, {0, "bowl hidden"}, {0, "oven BowalGoinOven"},
      {2, "oven OvenStart"}, {2, "sounds/MICROWAVERUN.mp3 looped"}, {2, "bowl CakeBakedAnimation"},
      {2, "bowl in the oven bakedAnimation"},
      {4, "stop all"}, {4, "sounds/Microwavedooropen.mp3"},
      {5, "sounds/Microwavedoorclose.mp3"},
      {7, "bowl in the oven hidden"}, {7, "bowl shown"}, {7, "cream on the cake shown"}, {7, "burst"},
      {8.5, "bowl at 185.54,79.01"}, {8.5, "oven at 900.00,120.14"},
      {9, "root DecorThingComing"}, {9, "sounds/start-decoration.mp3"},
      {10, "cream armed"}}},
    {"cream", Cake::Cream, true,
     {{0, "cream off"}, {0, "sounds/selection.mp3"},
      {0, "cream jar hidden"}, {0, "shadow 1 hidden"},
      {0.2, "bowl ConAnimation"},
      {0.7, "sounds/cream-pour.mp3 looped"},
      {5.7, "stop all"},
      {6.7, "cream jar shown"}, {6.7, "shadow 1 shown"}, {6.7, "burst"},
      {7.2, "strawberries armed"}}},
    {"strawberries", Cake::Strawberries, true,
     {{0, "strawberries off"}, {0, "sounds/selection.mp3"}, {0, "strawberries on the cake shown"},
      {1, "burst"}, {1, "decoration armed"}}},
    {"decoration", Cake::Decoration, true,
     {{0, "decoration off"}, {0, "sounds/selection.mp3"},
      {0, "decoration on the cake shown"}, {0, "sounds/when-cake-decoration-done.mp3"},
      {1, "burst"}, {1, "book scale 1.00"},
      {1.5, "book BookComplete"},
      {3.5, "book scale 0.00"}, {3.5, "burst"}, {3.5, "level-up panel level 3"},
      {3.5, "sounds/congratulation2.mp3"}}},
};

// Lowest and highest scale seen.
struct ScaleRange {
    // Starts inside out, so the first value added becomes both the lowest and the highest. Without
    // any value, `low` stays above `high`.
    float low = 1e9f, high = -1e9f;
    void add(float s) {
        low = std::min(low, s);
        high = std::max(high, s);
    }
};

TEST_F(CakeMakingTest, EveryTapPlaysItsSequenceAndArmsTheNextThing) {
    // All rows run on one screen without a reset, each starting from the state the previous one
    // left. A failure early in the chain can therefore bring down later rows too.
    for (size_t i = 0; i < std::size(kChain); ++i) {
        const CakeStep& row = kChain[i];
        // Null after the decoration, which arms nothing further.
        const CakeStep* next = i + 1 < std::size(kChain) ? &kChain[i + 1] : nullptr;
        SCOPED_TRACE(row.name);
        Node* tapped = row.step >= 0 ? target(row.step) : nullptr;
        if (tapped) {
            ASSERT_TRUE(scene->isArmed(row.step));
            ASSERT_EQ(armedCount(), 1) << "one thing at a time";
            // Sets the clock to 0 just before the tap, so that the times in the table count from
            // it. The intro row skips this and keeps the clock started in `SetUp`, which counts
            // from the building of the screen.
            log.restart();
            log.tap(centreOf(tapped));
        }
        // The sequence, then one round of the next thing's pulse.
        Node* waiting = next ? target(next->step) : nullptr;
        ScaleRange tappedScale, waitingScale;
        // The extra 1.25 seconds after the last entry let the next thing go through a whole pulse
        // before it is tapped. The scales are sampled over the full run, so the waiting thing is
        // also watched during the time before it is armed.
        log.runUntil(test::EventLog::lastAt(row.then) + 1.25, [&] {
            if (tapped) tappedScale.add(tapped->getScale());
            if (waiting) waitingScale.add(waiting->getScale());
        });
        EXPECT_TRUE(log.matches(row.then));
        if (row.pulses) {
            // Compared exactly, without a tolerance: the tap has to put the scale back to 1 at
            // once, as even one sample on the way down would show in `high`.
            EXPECT_EQ(tappedScale.low, 1) << "the tapped thing stops pulsing";
            EXPECT_EQ(tappedScale.high, 1) << "the tapped thing stops pulsing";
        }
        if (next && next->pulses) {
            EXPECT_NEAR(waitingScale.high, 1.1, 1e-3) << next->name << " pulses up to 1.1";
            EXPECT_NEAR(waitingScale.low, 1.0, 1e-3) << next->name << " pulses down to 1.0";
        } else if (next) {
            // Equal ends mean that the scale did not change at all, neither during the sequence
            // nor while waiting. This covers the spoon, the oven and the bowl.
            EXPECT_EQ(waitingScale.low, waitingScale.high) << next->name << " does not pulse";
        }
        if (row.handAt) {
            // It bobs 5 points up and back where it was put.
            const Vec2 hand = scene->getPointerHand()->getPosition();
            // The hand moves up and down only, so x is held tightly while y may be off by the
            // height of the bob, depending on the moment it is read.
            EXPECT_NEAR(hand.x, row.handAt->x, 0.01);
            EXPECT_NEAR(hand.y, row.handAt->y, 5.01);
        }
    }
    LevelUp* panel = levelUpPanelOf(scene);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getLocalZOrder(), 20);
    // The chain ends here and does not start over with the flour.
    EXPECT_EQ(armedCount(), 0);
}

TEST_F(CakeMakingTest, SheBreathesBlinksAndWavesInASeventeenSecondRound) {
    // A log of her own, so that her idle clips stay out of the chain's tables.
    test::EventLog girl(h, false);
    girl.watchClips("girl", [this] { return scene->getGirlTimeline(); },
                    {"BreathAnimation", "Neweyeandlips", "NewHandAnimation"});
    girl.restart(h.sinceShown());
    // Long enough for two full rounds and the start of a third. Breathing comes at 1, 18 and 35,
    // the face at 3 and 20, the hand at 8 and 25, each 17 seconds apart.
    girl.runUntil(36);
    EXPECT_TRUE(girl.matches({{1, "girl BreathAnimation"},
                              {3, "girl Neweyeandlips"},
                              {8, "girl NewHandAnimation"},
                              {18, "girl BreathAnimation"},
                              {20, "girl Neweyeandlips"},
                              {25, "girl NewHandAnimation"},
                              {35, "girl BreathAnimation"}}));
}

struct OutOfTurnCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    int armedStep;  // the step waiting for its tap
    int tapped;     // the step whose thing is tapped instead
};
using test::PrintTo;

// Adds parameters to the shared fixture by inheriting the interface beside it, so the plain
// `TEST_F` tests can go on using `CakeMakingTest` as it is.
class CakeOutOfTurnTest : public CakeMakingTest, public ::testing::WithParamInterface<OutOfTurnCase> {};

TEST_P(CakeOutOfTurnTest, DoesNothing) {
    const OutOfTurnCase& row = GetParam();
    playUpTo(row.armedStep);
    // Counted after `playUpTo`, whose own taps make sounds, so only the tap under test can change
    // the number.
    const size_t events = h.audio().events().size();
    const Vec2 at = target(row.tapped)->getPosition();
    h.tap(centreOf(target(row.tapped)));
    EXPECT_EQ(h.audio().events().size(), events) << "no sound";
    EXPECT_TRUE(scene->isArmed(row.armedStep));
    EXPECT_EQ(armedCount(), 1);
    // Longer than the longest sequence, the bowl's 10 seconds. Had the wrong tap started one,
    // another step would be armed by now or the waiting one switched off.
    h.advance(11);
    EXPECT_TRUE(scene->isArmed(row.armedStep)) << "no sequence started";
    EXPECT_EQ(armedCount(), 1);
    EXPECT_EQ(target(row.tapped)->getPosition(), at) << "no animation";
}

// Five cases tap a thing whose turn is still to come, among them the very next one, the bowl while
// the oven waits. The last goes the other way and taps the oven when its step is already over.
INSTANTIATE_TEST_SUITE_P(Cake, CakeOutOfTurnTest,
                         ::testing::Values(OutOfTurnCase{"EggWhileFlourWaits", Cake::Flour, Cake::Egg},
                                           OutOfTurnCase{"PowderWhileFlourWaits", Cake::Flour, Cake::Powder},
                                           OutOfTurnCase{"SpoonWhileFlourWaits", Cake::Flour, Cake::Spoon},
                                           OutOfTurnCase{"BowlWhileMilkWaits", Cake::Milk, Cake::Bowl},
                                           OutOfTurnCase{"BowlWhileOvenWaits", Cake::Oven, Cake::Bowl},
                                           OutOfTurnCase{"OvenWhileCreamWaits", Cake::Cream, Cake::Oven}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CakeMakingTest, ATapDuringASequenceDoesNothing) {
    playUpTo(Cake::Egg);
    h.tap(centreOf(target(Cake::Egg)));
    // One second in, the egg's sequence is under way and the milk is not due until 4.1.
    h.advance(1);
    // Taken after the egg's own tap, which has already played the selection sound.
    const int selections = h.audio().effectsStarted(kSelection);
    // Tries the step before, the running one and the one after.
    for (int s : {Cake::Flour, Cake::Egg, Cake::Milk}) h.tap(centreOf(target(s)));
    EXPECT_EQ(h.audio().effectsStarted(kSelection), selections);
    EXPECT_EQ(armedCount(), 0);
    // Brings the time since the egg's tap to at least 4.2 seconds, just past the 4.1 at which the
    // milk is armed.
    h.advance(3.2);
    EXPECT_TRUE(scene->isArmed(Cake::Milk)) << "the egg's sequence ran to its end all the same";
}

TEST_F(CakeMakingTest, WithTheGateClosedNoStepReacts) {
    playUpTo(Cake::Flour);
    // Closed only once the flour is armed, so the gate is the one thing that can keep the tap from
    // working.
    Settings::instance().setBool(keys::touchState, false);
    const int selections = h.audio().effectsStarted(kSelection);
    h.tap(centreOf(target(Cake::Flour)));
    EXPECT_TRUE(scene->isArmed(Cake::Flour));
    EXPECT_EQ(h.audio().effectsStarted(kSelection), selections);
    EXPECT_FALSE(scene->getFingerSparkle()->isActive());
}

TEST_F(CakeMakingTest, TheSpoonIsHitWhereTheMovedBowlDrawsIt) {
    playUpTo(Cake::Spoon);
    Node* bowl = scene->getBowl();
    // The spoon is drawn inside the bowl, so its centre on the screen moves along with the bowl.
    // Both points are taken in order to tap the old place first and the new one second.
    const Vec2 before = centreOf(scene->getSpoon());
    bowl->setPosition(bowl->getPosition() + Vec2{120, 320});
    const Vec2 after = centreOf(scene->getSpoon());
    ASSERT_NE(before, after);

    // This tap has to come first: a hit disarms the spoon, after which a tap at the old place
    // would prove nothing.
    h.tap(before);
    EXPECT_TRUE(scene->isArmed(Cake::Spoon)) << "nothing is left where the spoon was";
    h.tap(after);
    EXPECT_FALSE(scene->isArmed(Cake::Spoon));
    Timeline* bowlTimeline = scene->getBowlTimeline();
    ASSERT_NE(bowlTimeline, nullptr);
    // Checked right after the tap. The clip `SpoonMixerNew` follows half a second later, as the
    // spoon's row in the chain shows.
    EXPECT_EQ(bowlTimeline->getCurrentFrame(), 180);
    EXPECT_FALSE(bowlTimeline->isPlaying()) << "held at the mixing pose until the mixer starts";
}

struct LeaveCase {
    const char* name;
    int tappedStep;        // its sequence is running when the button is pressed
    // Has to fall while the looped effect is playing. The flour's 0.6 lies between the start at
    // 0.5 and the stop at 1.8, and the oven's 3 between 2 and 4.
    double pressAfter;     // seconds after that tap
    // The file name without its folder. It is searched for within the path of a playing effect,
    // and `sounds/` is put in front where starts are counted.
    const char* looping;   // the looped effect of that moment
    bool home;             // home, else next
    const char* goesTo;
};

class CakeLeaveTest : public CakeMakingTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(CakeLeaveTest, CancelsTheRestAndStopsEveryEffect) {
    const LeaveCase& row = GetParam();
    playUpTo(row.tappedStep);
    h.tap(centreOf(target(row.tappedStep)));
    h.advance(row.pressAfter);
    // Makes sure the effect is really playing before the button is pressed. Otherwise the silence
    // checked afterwards would say nothing.
    bool looping = false;
    for (const auto& [id, effect] : h.audio().playingEffects()) looping |= effect.path.find(row.looping) != std::string::npos;
    ASSERT_TRUE(looping) << "the sequence is mid-way";
    // For the flour this is 1 at 0.6 seconds. The second start is due at 0.8, after the button is
    // pressed, so a step that was not cancelled would raise the count to 2.
    const int started = h.audio().effectsStarted(std::string("sounds/") + row.looping);

    RefPtr<Cake> keep(scene);  // still ours while the fade runs and after it
    h.tap(centreOf(row.home ? scene->getHomeItem() : scene->getNextItem()));
    // Checked directly after the tap and before any waiting, so the effect has to stop when the
    // button is pressed and not when the fade is over.
    for (const auto& [id, effect] : h.audio().playingEffects())
        EXPECT_EQ(effect.path.find(row.looping), std::string::npos) << effect.path;
    // Outlasts the longest sequence, so whatever was still pending would have run by the end of
    // it.
    h.advance(12);
    EXPECT_EQ(h.audio().effectsStarted(std::string("sounds/") + row.looping), started) << "no step ran after leaving";
    // Reads the screen that was left, which is possible because `keep` still holds it.
    EXPECT_EQ(armedCount(), 0);
    EXPECT_EQ(levelUpPanelOf(scene), nullptr);
    EXPECT_EQ(h.runningScreenName(), row.goesTo);
}

INSTANTIATE_TEST_SUITE_P(
    Cake, CakeLeaveTest,
    ::testing::Values(LeaveCase{"NextWhileTheFlourPours", Cake::Flour, 0.6, "sugar-pouring.mp3", false,
                                "GamePlaySceneGoingForSpa"},
                      LeaveCase{"HomeWhileTheOvenRuns", Cake::Bowl, 3, "MICROWAVERUN.mp3", true,
                                "GamePlaySceneSelection"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
