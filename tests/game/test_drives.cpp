// The three drives, step by step over one table: the car rolls in and honks (the spa's princess says
// her three lines first), the first tap only once the hand shows, the street scrolls past for 5.3 s,
// the princess steps out next to the car on the second tap, the car pulls away and the level goes on;
// each step at its time, with its sounds and places, and what differs per drive in one row of
// literals. Then taps out of turn, leaving, and next during the drive.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "activities/DriveScene.h"
#include "common/Screens.h"
#include "engine/editor/Timeline.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "support/Harness.h"
#include "support/ScreenChecks.h"
#include "support/StepWalk.h"

using namespace tl;
using test::begins;
using test::expectAt;
using test::percent;

namespace {

// --- What differs per drive --------------------------------------------------------------------------

struct Drive {
    // Picks the screen the fixture creates, and its class name labels the row in failure messages
    // and in the names of the test cases.
    ScreenId screen;
    const char* startSound;         // null: none
    double driveInDelay;            // before the car starts rolling in
    bool speech;                    // the princess speaks before the first tap (the spa)
    std::vector<std::string> tapHeard;  // a tap on the car: its sound, then the engine
    const char* pullAway;           // heard 0.5 s after the princess is out; null: none
    double handOver;                // seconds after the second tap
    const char* following;          // the screen the drive leads to
    const char* next;               // where its next button leads: the next level
    // The sound of the home press. It is compared with the end of the recorded path, after a
    // slash, so it needs its "sounds/" folder but no leading slash.
    const char* menuSound;
    // Where the sound button is expected to stand. It differs per row, while home and next are
    // held to fixed places.
    Vec2 soundButton;
};

// A failing case names its drive.
void PrintTo(const Drive& drive, std::ostream* out) { *out << screens::find(drive.screen).className; }

// Rows are filled by position, so a new field in the struct has to go in at the same place in each
// row. The times differ too: the tailor's car starts rolling at 3 s, the cake shop's at 2 s, the
// spa's at 1 s.
const Drive kDrives[] = {
    {ScreenId::GamePlaySceneGoingShop, "sounds/goingshopstart.mp3", 3, false,
     {"stop all", "sounds/goingshopselection-sound.mp3", "sounds/car-run.mp3 looped"}, nullptr, 2,
     "GamePlaySceneGivingDressSize", "GamePlaySceneGoingForCakeShop", "sounds/selection.mp3", {200, 860}},
    {ScreenId::GamePlaySceneGoingForCakeShop, "sounds/going-to-cake-shop.mp3", 2, false,
     {"sounds/selection-things.mp3", "sounds/car-run.mp3 looped"}, "sounds/when-car-move.mp3", 2.5,
     "GamePlaySceneShopping", "GamePlaySceneGoingForSpa", "sounds/selection-things.mp3", {190, 860}},
    {ScreenId::GamePlaySceneGoingForSpa, nullptr, 1, true, {"sounds/car-run.mp3 looped"}, "sounds/spacar-start.mp3",
     2.5, "GamePlaySceneSpa", "GamePlaySceneRoyalBath", "sounds/selection.mp3", {140, 860}},
};

// --- Walking a table of steps --------------------------------------------------------------------------

struct Play : test::Play<DriveScene> {
    // A reference, not a copy: the row it is bound to has to outlive the walk. The test binds it
    // to GetParam(), which lasts as long as the test case.
    const Drive& drive;

    // Wheels are numbered 1 and 2 here, but they are the car's parts 2 and 3. Part 1 is not a
    // wheel to this helper.
    Sprite* wheel(int k) const { return scene->getCarPart(k == 1 ? 2 : 3); }
    // True only while both wheels have an action running, so its negation already holds once one
    // of them has stopped.
    bool wheelsTurn() const {
        return wheel(1)->getNumberOfRunningActions() > 0 && wheel(2)->getNumberOfRunningActions() > 0;
    }
};
using Step = test::Step<Play>;
// The tap target of both tap steps. It takes the running play, so the table can be built without a
// pointer to the car.
Node* theCar(Play& p) { return p.scene->getCar(); }

// --- The drive ---------------------------------------------------------------------------------------

constexpr Vec2 kPopupUp{48.48f, 996.25f};
// Where the popup rests while the princess speaks. It hangs at kPopupUp before that and is back
// there by the time the hand shows.
constexpr Vec2 kPopupDown{35.5f, 291.74f};
// The x at which the car stops after rolling in. It holds this place while the street scrolls, and
// the pull-away is measured from it.
constexpr float kCarStopX = 268.29f;

// The pose at time 0, before anything has moved. The later steps measure their changes from these
// places: the root at 0, the car at x -500, the hand hidden.
void theStreet(Play& p) {
    DriveScene* s = p.scene;
    expectAt(s->getSceneRoot(), {0, 0});
    EXPECT_EQ(s->getSceneRoot()->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(s->getSceneRoot()->getLocalZOrder(), 0);
    EXPECT_TRUE(begins(s->getSceneTimeline(), "TreeAnimation"));
    Node* princess = s->getPrincess();
    EXPECT_EQ(princess->getParent(), s->getSceneRoot());
    // Her place is in the street's own coordinates, far to the right. Once the root has scrolled
    // to x -640 she stands at 973.04 - 640 = 333.04 on screen, which is the number the second
    // tap's step looks for.
    expectAt(princess, {973.04f, 395.79f});
    EXPECT_FLOAT_EQ(princess->getScale(), 0.15f);
    EXPECT_EQ(princess->getLocalZOrder(), 1);
    // Hidden, with her timeline at rest on frame 0, until the second tap brings her out.
    EXPECT_FALSE(princess->isVisible());
    EXPECT_FALSE(s->getPrincessTimeline()->isPlaying());
    EXPECT_EQ(s->getPrincessTimeline()->getCurrentFrame(), 0);

    expectAt(s->getCar(), {-500, 252.53f});
    EXPECT_FLOAT_EQ(s->getCar()->getScale(), 0.7f);
    EXPECT_EQ(s->getCar()->getLocalZOrder(), 3);
    const Vec2 parts[3] = {{448.5f, -41}, {606, 29}, {264.7f, 25}};
    // Parts are numbered from 1 and the array from 0, hence k - 1. Their places are in the car's
    // own space, so they travel with it.
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        expectAt(s->getCarPart(k), parts[k - 1]);
        EXPECT_EQ(s->getCarPart(k)->getParent(), s->getCar());
        EXPECT_EQ(s->getCarPart(k)->getLocalZOrder(), -1);
    }
    for (int w = 1; w <= 2; ++w) {
        const std::vector<Node*>& trims = p.wheel(w)->getChildren();
        // The size is asserted before trims[0] and trims[1] are read, because a shorter list would
        // be read past its end.
        ASSERT_EQ(trims.size(), 2u) << "wheel " << w;
        expectAt(trims[0], {63, 62});
        expectAt(trims[1], {56.5f, 84});
        EXPECT_EQ(trims[1]->getLocalZOrder(), 1);
    }
    // The wheels already turn while the car stands off screen waiting out its delay, so turning
    // wheels alone do not show that it is rolling in.
    EXPECT_TRUE(p.wheelsTurn());
    EXPECT_EQ(s->getSmoke()->getParent(), s->getCar());
    expectAt(s->getSmoke(), {114, 46});
    EXPECT_EQ(s->getSmoke()->getLocalZOrder(), -1);
    EXPECT_TRUE(s->getSmoke()->isActive()) << "smoking from the start";

    expectAt(s->getPointerHand(), {320, 410});
    EXPECT_FALSE(s->getPointerHand()->isVisible());
    EXPECT_EQ(s->getPointerHand()->getLocalZOrder(), 6);
    expectAt(s->getBurst(), {320, 480});
    EXPECT_EQ(s->getBurst()->getLocalZOrder(), 5);
    EXPECT_FALSE(s->getBurst()->isActive());
    EXPECT_FALSE(s->isCarReady());
    EXPECT_FALSE(s->hasArrived());

    expectAt(s->getHomeItem(), {80, 860});
    expectAt(s->getNextItem(), {550, 860});
    expectAt(test::soundItemOf(s->getMenu()), p.drive.soundButton);
    EXPECT_EQ(s->getMenu()->getLocalZOrder(), 6);

    // Without a speech there is no popup at all. The return matters, because everything below
    // reads the popup and its lines.
    if (!p.drive.speech) {
        EXPECT_EQ(s->getSpeechPopup(), nullptr);
        return;
    }
    expectAt(s->getSpeechPopup(), kPopupUp);
    EXPECT_EQ(s->getSpeechPopup()->getLocalZOrder(), 5);
    const Vec2 lines[3] = {{374.53f, 146.44f}, {374.53f, 102.38f}, {362.87f, 58.32f}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        expectAt(s->getPopupLine(i), lines[i]);
        EXPECT_EQ(s->getPopupLine(i)->getParent(), s->getSpeechPopup());
        EXPECT_EQ(s->getPopupLine(i)->getLocalZOrder(), 6);
        // Each line starts at 0 percent and is uncovered in its turn, so a percentage above 0 is
        // the sign that a line has begun.
        EXPECT_FLOAT_EQ(percent(s->getPopupLine(i)), 0);
    }
}

// Shared by both ways to the first tap, so the spa's longer wait has to end in the same picture as
// the other two drives.
void theHandInvitesATap(Play& p) {
    EXPECT_TRUE(p.scene->getPointerHand()->isVisible());
    EXPECT_TRUE(p.scene->getBurst()->isActive());
}

// Builds the table for one row. Each step's time counts from the step before it, so changing one
// moves all that follow. For the tailor, 0.5 + 2.5 + 1 + 1 + 1 puts the first hand at 6 s.
std::vector<Step> driveSteps(const Drive& d) {
    // A null start sound becomes an empty list, since a std::string must not be made from a null
    // pointer.
    auto heardAtStart = d.startSound ? std::vector<std::string>{d.startSound} : std::vector<std::string>{};
    std::vector<Step> steps = {
        {.name = "the street, the car off the left edge", .after = 0, .heard = heardAtStart, .check = theStreet},
        {.name = "the wheels turn once a second",
         .after = 0.5,
         .check = [](Play& p) { EXPECT_NEAR(p.wheel(1)->getRotation(), 180, 0.01); }},
        {.name = "the car rolls in",
         .after = d.driveInDelay - 0.5,
         .heard = {"sounds/car-run.mp3 looped"},
         .begun = [](Play& p) { return p.scene->getCar()->getPositionX() > -499.99; }},
        {.name = "half-way in",
         .after = 1,
         .check = [](Play& p) { expectAt(p.scene->getCar(), {(-500 + kCarStopX) / 2, 252.53f}); }},
        {.name = "the car stops with a honk",
         .after = 1,
         .heard = {"stop all", "sounds/CarHornSound.mp3"},
         .begun = [](Play& p) { return !p.wheelsTurn(); },
         .check =
             [](Play& p) {
                 // The roll takes 2 s: one second earlier the car was at (-500 + 268.29) / 2 =
                 // -115.86, and here it has covered the rest.
                 expectAt(p.scene->getCar(), {kCarStopX, 252.53f});
                 EXPECT_FALSE(p.scene->getSmoke()->isActive());
                 // The honk does not open the car to taps yet. That comes 1 s later, or after the
                 // whole speech at the spa.
                 EXPECT_FALSE(p.scene->isCarReady());
             }},
    };
    // Both branches must end with the car ready and the hand up, because the steps added after
    // them begin with a tap.
    if (!d.speech) {
        steps.push_back({.name = "the hand invites the first tap",
                         .after = 1,
                         .begun = [](Play& p) { return p.scene->isCarReady(); },
                         .check = theHandInvitesATap});
    } else {
        // The spa's detour lasts 1 + 2.5 + 2 + 2 + 1.25 + 1.25 = 10 s from the honk, where the
        // other drives wait 1 s. handAt() allows for the 9 s between them, so a change here has to
        // be made there too.
        steps.insert(steps.end(), {
            {.name = "the princess speaks, line 1",
             .after = 1,
             .heard = {"stop all", "sounds/spa-popup.mp3"},
             .begun = [](Play& p) { return percent(p.scene->getPopupLine(0)) > 0; },
             .check =
                 [](Play& p) {
                     expectAt(p.scene->getSpeechPopup(), kPopupDown);
                     EXPECT_TRUE(begins(p.scene->getSpeechTimeline(), "lipAnimation"));
                     // The lines come one after another: the second is still fully covered when
                     // the first begins.
                     EXPECT_FLOAT_EQ(percent(p.scene->getPopupLine(1)), 0);
                 }},
            {.name = "line 2",
             .after = 2.5,
             .begun = [](Play& p) { return percent(p.scene->getPopupLine(1)) > 0; },
             .check =
                 [](Play& p) {
                     EXPECT_FLOAT_EQ(percent(p.scene->getPopupLine(0)), 100);
                     // Checked 2.5 s after the lips began, with the second line just starting.
                     EXPECT_TRUE(p.scene->getSpeechTimeline()->isPlaying()) << "her lips loop";
                 }},
            {.name = "line 3",
             .after = 2,
             .begun = [](Play& p) { return percent(p.scene->getPopupLine(2)) > 0; },
             .check = [](Play& p) { EXPECT_FLOAT_EQ(percent(p.scene->getPopupLine(1)), 100); }},
            {.name = "she has said it",
             .after = 2,
             .heard = {"stop all"},
             .begun = [](Play& p) { return !p.scene->getSpeechTimeline()->isPlaying(); },
             .check =
                 [](Play& p) {
                     // The lips are put back to their first frame, not just halted where they
                     // were.
                     EXPECT_EQ(p.scene->getSpeechTimeline()->getCurrentFrame(), 0);
                     EXPECT_FLOAT_EQ(percent(p.scene->getPopupLine(2)), 100);
                     EXPECT_FALSE(p.scene->isCarReady());
                 }},
            {.name = "her popup goes up after 1 s, straight",
             .after = 1.25,
             .check =
                 [](Play& p) {
                     // The popup waits 1 s and then takes 1 s to rise, so 1.25 s after the speech
                     // it is a quarter of the way: y is 291.74 + 704.51 * 0.25 = 467.87.
                     expectAt(p.scene->getSpeechPopup(),
                              {35.5f + (48.48f - 35.5f) * 0.25f, 291.74f + (996.25f - 291.74f) * 0.25f});
                 }},
            {.name = "the hand invites the first tap",
             .after = 1.25,
             .begun = [](Play& p) { return p.scene->isCarReady(); },
             .check =
                 [](Play& p) {
                     theHandInvitesATap(p);
                     expectAt(p.scene->getSpeechPopup(), kPopupUp);
                 }},
        });
    }
    // From here the drives share their steps. The 0.5 s of a tap step passes before the tap, and
    // the next step counts from the tap: the street is half-way after 2 s and done after 4 s.
    steps.insert(steps.end(), {
        {.name = "the first tap: the street goes by",
         .after = 0.5,
         .tap = theCar,
         .heard = d.tapHeard,
         .check =
             [](Play& p) {
                 // The tap uses up the readiness at once, which is why another tap during the
                 // drive finds nothing to start.
                 EXPECT_FALSE(p.scene->isCarReady());
                 EXPECT_FALSE(p.scene->getPointerHand()->isVisible());
                 EXPECT_TRUE(p.wheelsTurn());
                 EXPECT_TRUE(p.scene->getSmoke()->isActive());
             }},
        {.name = "half-way along the street, evenly",
         .after = 2,
         .check =
             [](Play& p) {
                 expectAt(p.scene->getSceneRoot(), {-320, 0});
                 // The car stays where it is on screen; only the street moves behind it.
                 expectAt(p.scene->getCar(), {kCarStopX, 252.53f});
             }},
        {.name = "the street has gone by", .after = 2, .check = [](Play& p) { expectAt(p.scene->getSceneRoot(), {-640, 0}); }},
        {.name = "the car stops at the door with a honk",
         .after = 0.3,
         .heard = {"stop all", "sounds/CarHornSound.mp3"},
         .begun = [](Play& p) { return !p.wheelsTurn(); },
         .check =
             [](Play& p) {
                 EXPECT_FALSE(p.scene->getSmoke()->isActive());
                 EXPECT_TRUE(p.scene->getBurst()->isActive());
                 // The honk comes 0.3 s after the street stops, yet arrival is declared only with
                 // the hand, 1 s later. A tap on the car counts from then on.
                 EXPECT_FALSE(p.scene->hasArrived());
             }},
        {.name = "the hand asks for the second tap",
         .after = 1,
         .begun = [](Play& p) { return p.scene->hasArrived(); },
         .check = [](Play& p) { EXPECT_TRUE(p.scene->getPointerHand()->isVisible()); }},
        {.name = "the second tap: the princess steps out",
         .after = 0.5,
         .tap = theCar,
         .heard = d.tapHeard,
         .check =
             [](Play& p) {
                 Node* princess = p.scene->getPrincess();
                 EXPECT_TRUE(princess->isVisible());
                 // Next to the car, not where she stood before the street scrolled.
                 EXPECT_NEAR(princess->getParent()->convertToWorldSpace(princess->getPosition()).x, 333.04, 0.01);
                 // Arrival is used up by the second tap, just as readiness was by the first.
                 EXPECT_FALSE(p.scene->hasArrived());
                 EXPECT_FALSE(p.scene->getPointerHand()->isVisible());
                 EXPECT_TRUE(p.wheelsTurn());
                 EXPECT_TRUE(p.scene->getSmoke()->isActive());
             }},
    });
    // This step splits the first second after the tap in two. The next one waits 0.5 s after it,
    // or 1 s when there is no such sound, so "half-way off" falls 1 s after the tap in each drive.
    if (d.pullAway) {
        steps.push_back({.name = "the car's sound as it pulls away", .after = 0.5, .heard = {"stop all", d.pullAway}});
    }
    steps.push_back({.name = "half-way off",
                     .after = d.pullAway ? 0.5 : 1,
                     .check = [](Play& p) { expectAt(p.scene->getCar(), {kCarStopX + 450, 252.53f}); }});
    // One second of the hand-over time has gone by already, so the rest is 2 - 1 = 1 s for the
    // tailor and 2.5 - 1 = 1.5 s for the other two.
    steps.push_back({.name = "the hand-over",
                     .after = d.handOver - 1,
                     .heard = {"stop all"},
                     .check =
                         [](Play& p) {
                             // 900 points on, off the right edge (to within its last frame: the
                             // tailor's drive hands over the moment the car gets there).
                             EXPECT_NEAR(p.scene->getCar()->getPositionX(), kCarStopX + 900, 1);
                             // Gives the following screen time to come up. The car's place is read
                             // before this, and p.scene is not used after it.
                             p.h.advance(0.5);
                             EXPECT_EQ(p.h.runningScreenName(), p.drive.following);
                             // ...and that screen hears the finger: its listeners came after the drive's went.
                             auto* next = p.h.runningLayer<ActivityScene>();
                             ASSERT_NE(next, nullptr);
                             ASSERT_NE(next->getFingerSparkle(), nullptr);
                             p.h.touchDown({320, 300});
                             EXPECT_TRUE(next->getFingerSparkle()->isActive());
                             // Lifts the finger again so that no touch is left open when the walk
                             // ends.
                             p.h.touchUp({320, 300});
                         },
                     .thenOthers = true});
    return steps;
}

class DriveTest : public ::testing::TestWithParam<Drive> {
protected:
    // The audio log is cleared between launch and show, so the first step hears only what the
    // drive itself plays. A failed assertion here keeps the test body from running with a null
    // scene.
    void SetUp() override {
        h.launch();
        h.audio().clear();
        h.show(screens::create(GetParam().screen));
        scene = h.runningLayer<DriveScene>();
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->getCar(), nullptr);
    }
    // The centre is worked out at each call, so the tap lands on the car wherever it is by then,
    // even while it is rolling in.
    void tapCar() { h.tap(test::centreOf(scene->getCar())); }
    // Seconds from the start to the first hand: the delay, 2 s of rolling and 1 s of waiting, plus
    // 9 s more for the spa's speech. For the spa that is 1 + 3 + 9 = 13.
    double handAt() const { return GetParam().driveInDelay + 3 + (GetParam().speech ? 9 : 0); }
    test::Harness h;
    // The layer that was running after SetUp. Once another screen has come up, the tests ask h and
    // no longer this pointer.
    DriveScene* scene = nullptr;
};

// The whole drive, every step at its time with its sounds and places (the level's hand-over test).
TEST_P(DriveTest, TheDriveTakesFiveSecondsAndTheSecondTapLetsThePrincessOut) {
    // Checked before the walk, so it covers what was loaded while the screen was being built.
    EXPECT_EQ(h.countLog("missing asset"), 0u);
    Play play{{h, scene}, GetParam()};
    test::walk(play, driveSteps(GetParam()));
}

TEST_P(DriveTest, TapsOnTheCarOutOfTurnDoNothing) {
    // Rolling in: the hand shows at 6 s for the tailor, 5 s for the cake shop, 13 s for the spa.
    h.advance(handAt() - 0.1);
    // Drops the engine sound of the car rolling in. The count further down then covers both the
    // early tap and the tap beside the car.
    h.audio().clear();
    tapCar();
    EXPECT_FALSE(scene->isCarReady());
    // Steps from 0.1 s before the hand to 0.1 s after it, so the early tap was only just too early
    // and did not delay the hand.
    h.advance(0.2);
    ASSERT_TRUE(scene->isCarReady());
    // Beside the car while it waits.
    h.tap({600, 100});
    EXPECT_TRUE(scene->isCarReady());
    EXPECT_EQ(h.audio().effectsStarted("sounds/car-run.mp3"), 0);
    EXPECT_FLOAT_EQ(scene->getSceneRoot()->getPositionX(), 0);
    // This tap is in turn and starts the drive, which the rest of the test needs under way.
    tapCar();
    // During the drive.
    h.advance(2);
    // The tap that was in turn started the engine sound; without this the count below would
    // include it.
    h.audio().clear();
    tapCar();
    EXPECT_FALSE(scene->getPrincess()->isVisible());
    EXPECT_EQ(h.audio().effectsStarted("sounds/car-run.mp3"), 0);
}

// Leaving stops every timer of the screen at the press, then the press is heard.
TEST_P(DriveTest, LeavingStopsEveryTimerOfTheScreenAtThePress) {
    h.advance(handAt() + 0.1);
    tapCar();
    h.advance(1);  // the street is going by
    // Makes sure something is running first, or the zero after the press would prove nothing.
    ASSERT_GT(scene->getNumberOfRunningActions(), 0u);
    h.audio().clear();
    h.tap(test::centreOf(scene->getHomeItem()));
    // No time is advanced after the tap, so the actions have to be gone at the press itself and
    // not when the screen changes.
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0u);
    const auto& events = h.audio().events();
    // Guards the two reads below. The stop must come first, since the other way round it would cut
    // off the sound of the press.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].kind, RecordingAudio::Kind::StopAllEffects);
    EXPECT_TRUE(events[1].path.ends_with(std::string("/") + GetParam().menuSound)) << events[1].path;
    EXPECT_FALSE(scene->getHomeItem()->isEnabled());
    h.advance(0.5);
    EXPECT_EQ(h.runningScreenName(), "GamePlaySceneSelection");
}

TEST_P(DriveTest, NextDuringTheDriveSkipsToTheNextLevel) {
    h.advance(handAt() + 0.1);
    tapCar();
    h.advance(1);
    // Pressed while the street is going by. It leads past the screen the drive would hand over to:
    // from the tailor's drive straight to GamePlaySceneGoingForCakeShop, not to
    // GamePlaySceneGivingDressSize.
    h.tap(test::centreOf(scene->getNextItem()));
    h.advance(0.5);
    EXPECT_EQ(h.runningScreenName(), GetParam().next);
}

// The class name becomes the end of each test's name. GoogleTest wants these unique and made of
// letters, digits and underscores, so two rows for the same screen would clash.
INSTANTIATE_TEST_SUITE_P(Drives, DriveTest, ::testing::ValuesIn(kDrives),
                         [](const auto& info) { return std::string(screens::find(info.param.screen).className); });

}  // namespace
