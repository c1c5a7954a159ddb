// The cake making: the ten taps in turn, each arming the next thing after its sequence's exact time
// and the decoration ending in the level-up panel; taps out of turn or with the gate closed do
// nothing; the spoon is found where the bowl has taken it; leaving mid-sequence cancels the rest and
// silences every effect.
#include <gtest/gtest.h>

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
#include "support/Harness.h"
#include "support/NamedCase.h"

using namespace tl;
using test::centreOf;
using Cake = GamePlaySceneCakeMaking;

namespace {

constexpr const char* kSelection = "sounds/selection.mp3";
constexpr double kIntro = 3.0;  // from building to the flour

class CakeMakingTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        h.show(Cake::createScene());
        scene = h.runningLayer<Cake>();
        ASSERT_NE(scene, nullptr);
        for (int k = 1; k <= 7; ++k) ASSERT_NE(scene->getIngredient(k), nullptr) << k;
        ASSERT_NE(scene->getSpoon(), nullptr);
        ASSERT_NE(scene->getOven(), nullptr);
        ASSERT_NE(scene->getBowl(), nullptr);
    }
    void TearDown() override {
        EXPECT_EQ(h.countLog("missing asset"), 0u);
        EXPECT_EQ(h.countLog("bad image"), 0u);
    }
    LevelUp* levelUpPanel() {
        for (Node* child : scene->getChildren())
            if (auto* panel = dynamic_cast<LevelUp*>(child)) return panel;
        return nullptr;
    }
    int armedCount() const {
        int n = 0;
        for (int s = 0; s < Cake::kStepCount; ++s) n += scene->isArmed(s) ? 1 : 0;
        return n;
    }
    // Where a child taps the thing of a step: the middle of what is drawn.
    Node* target(int step) const {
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
        h.advance(kIntro + 2 * test::Harness::kStep);
        for (int s = 0; s < step; ++s) {
            ASSERT_TRUE(scene->isArmed(s)) << s;
            h.tap(centreOf(target(s)));
            for (int frames = 0; !scene->isArmed(s + 1) && frames < 60 * 12; ++frames) h.step();
        }
        ASSERT_TRUE(scene->isArmed(step));
    }
    test::Harness h;
    Cake* scene = nullptr;
};

struct ChainCase {
    const char* name;
    int step;
    double toNext;  // from the tap to the next armed step (or, for the decoration, the panel)
};

const ChainCase kChain[] = {
    {"flour", Cake::Flour, 3.8},
    {"egg", Cake::Egg, 4.1},
    {"milk", Cake::Milk, 5.5},
    {"baking powder", Cake::Powder, 3.5},
    {"spoon", Cake::Spoon, 4.5},
    {"oven", Cake::Oven, 1},
    {"bowl", Cake::Bowl, 10},
    {"cream", Cake::Cream, 7.2},
    {"strawberries", Cake::Strawberries, 1},
    {"decoration", Cake::Decoration, 3.5},
};

TEST_F(CakeMakingTest, EachTapArmsTheNextStepAfterItsSequence) {
    EXPECT_EQ(armedCount(), 0);
    // Showing the screen ran its first frame, as a tap runs one with the finger down.
    h.step(h.framesFor(kIntro) - 2);
    EXPECT_EQ(armedCount(), 0) << "nothing during the intro";
    h.step(2);
    ASSERT_TRUE(scene->isArmed(Cake::Flour));

    for (const ChainCase& row : kChain) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(scene->isArmed(row.step));
        ASSERT_EQ(armedCount(), 1) << "one thing at a time";
        const int selections = h.audio().effectsStarted(kSelection);
        h.tap(centreOf(target(row.step)));
        EXPECT_FALSE(scene->isArmed(row.step));
        EXPECT_EQ(h.audio().effectsStarted(kSelection), selections + 1);
        h.step(h.framesFor(row.toNext) - 2);
        EXPECT_EQ(armedCount(), 0) << "nothing armed before the sequence is over";
        if (row.step == Cake::Decoration) {
            EXPECT_EQ(levelUpPanel(), nullptr);
        }
        h.step(2);
        if (row.step == Cake::Decoration) {
            LevelUp* panel = levelUpPanel();
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(panel->getLevel(), 3);
            EXPECT_EQ(panel->getLocalZOrder(), 20);
            EXPECT_FLOAT_EQ(scene->getBook()->getScaleX(), 0) << "the badge is gone again";
        } else {
            EXPECT_TRUE(scene->isArmed(row.step + 1));
        }
    }
    EXPECT_EQ(armedCount(), 0);
    EXPECT_TRUE(scene->getCream()->isVisible());
    EXPECT_TRUE(scene->getStrawberries()->isVisible());
    EXPECT_TRUE(scene->getDecoration()->isVisible());
    EXPECT_FLOAT_EQ(scene->getOven()->getPosition().x, 900) << "the oven left off the right edge";
}

struct OutOfTurnCase {
    const char* name;
    int armedStep;  // the step waiting for its tap
    int tapped;     // the step whose thing is tapped instead
};
using test::PrintTo;

class CakeOutOfTurnTest : public CakeMakingTest, public ::testing::WithParamInterface<OutOfTurnCase> {};

TEST_P(CakeOutOfTurnTest, DoesNothing) {
    const OutOfTurnCase& row = GetParam();
    playUpTo(row.armedStep);
    const size_t events = h.audio().events().size();
    const Vec2 at = target(row.tapped)->getPosition();
    h.tap(centreOf(target(row.tapped)));
    EXPECT_EQ(h.audio().events().size(), events) << "no sound";
    EXPECT_TRUE(scene->isArmed(row.armedStep));
    EXPECT_EQ(armedCount(), 1);
    h.advance(11);
    EXPECT_TRUE(scene->isArmed(row.armedStep)) << "no sequence started";
    EXPECT_EQ(armedCount(), 1);
    EXPECT_EQ(target(row.tapped)->getPosition(), at) << "no animation";
}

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
    h.advance(1);
    const int selections = h.audio().effectsStarted(kSelection);
    for (int s : {Cake::Flour, Cake::Egg, Cake::Milk}) h.tap(centreOf(target(s)));
    EXPECT_EQ(h.audio().effectsStarted(kSelection), selections);
    EXPECT_EQ(armedCount(), 0);
    h.advance(3.2);
    EXPECT_TRUE(scene->isArmed(Cake::Milk)) << "the egg's sequence ran to its end all the same";
}

TEST_F(CakeMakingTest, WithTheGateClosedNoStepReacts) {
    playUpTo(Cake::Flour);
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
    const Vec2 before = centreOf(scene->getSpoon());
    bowl->setPosition(bowl->getPosition() + Vec2{120, 320});
    const Vec2 after = centreOf(scene->getSpoon());
    ASSERT_NE(before, after);

    h.tap(before);
    EXPECT_TRUE(scene->isArmed(Cake::Spoon)) << "nothing is left where the spoon was";
    h.tap(after);
    EXPECT_FALSE(scene->isArmed(Cake::Spoon));
    Timeline* bowlTimeline = scene->getBowlTimeline();
    ASSERT_NE(bowlTimeline, nullptr);
    EXPECT_EQ(bowlTimeline->getCurrentFrame(), 180);
    EXPECT_FALSE(bowlTimeline->isPlaying()) << "held at the mixing pose until the mixer starts";
}

struct LeaveCase {
    const char* name;
    int tappedStep;        // its sequence is running when the button is pressed
    double pressAfter;     // seconds after that tap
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
    bool looping = false;
    for (const auto& [id, effect] : h.audio().playingEffects()) looping |= effect.path.find(row.looping) != std::string::npos;
    ASSERT_TRUE(looping) << "the sequence is mid-way";
    const int started = h.audio().effectsStarted(std::string("sounds/") + row.looping);

    RefPtr<Cake> keep(scene);  // still ours while the fade runs and after it
    h.tap(centreOf(row.home ? scene->getHomeItem() : scene->getNextItem()));
    for (const auto& [id, effect] : h.audio().playingEffects())
        EXPECT_EQ(effect.path.find(row.looping), std::string::npos) << effect.path;
    h.advance(12);
    EXPECT_EQ(h.audio().effectsStarted(std::string("sounds/") + row.looping), started) << "no step ran after leaving";
    EXPECT_EQ(armedCount(), 0);
    EXPECT_EQ(levelUpPanel(), nullptr);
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
