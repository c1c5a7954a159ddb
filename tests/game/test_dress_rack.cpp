// The dress rack, step by step as a child plays it: the assistant walks in and his book pulses, his
// speech popup writes its four lines, he and the princess walk out, the rack comes in and the three
// dresses are answered one after another until the level-up panel; each step at its time, with its
// sounds, clips and places. Then the taps that must do nothing, leaving, and the eye that follows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "activities/GamePlayScenePlaying.h"
#include "activities/LevelUp.h"
#include "common/SettingsKeys.h"
#include "engine/editor/Timeline.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/store/Settings.h"
#include "support/Harness.h"
#include "support/ScreenChecks.h"
#include "support/StepWalk.h"

using namespace tl;
using test::begins;
using test::centreOf;
using test::expectAt;
using test::percent;

namespace {

// The pointer hand bobs up and down by 5 points about where it was put.
void expectHandAt(const Node* hand, Vec2 at, bool shown) {
    // A failed ASSERT returns from this helper only. The calling check goes on with its next line,
    // but a null hand is never dereferenced here.
    ASSERT_NE(hand, nullptr);
    // The place is checked for a hidden hand too, because the hand is moved to its next dress
    // while it can't be seen.
    EXPECT_EQ(hand->isVisible(), shown);
    EXPECT_NEAR(hand->getPositionX(), at.x, 0.01);
    EXPECT_NEAR(hand->getPositionY(), at.y, 5.01);
}

// --- Walking a table of steps --------------------------------------------------------------------------

struct Play : test::Play<GamePlayScenePlaying> {
    // Written when his speech ends and compared one step later, so those two steps must stay
    // together and in that order.
    int heldFrame = -1;  // a clip's frame one step remembers for a later one
    RefPtr<Timeline> lips = nullptr;  // his lips' timeline, kept to look at after the screen lets it go
};
using Step = test::Step<Play>;

// --- The dress rack ----------------------------------------------------------------------------------

constexpr Vec2 kPopupUp{48.48f, 996.25f};
// The way down is not quite vertical: y falls by 704.51 points while x shifts left by 12.98. A
// check made during the move therefore has to work out both coordinates.
constexpr Vec2 kPopupDown{35.5f, 291.74f};

// Shared by the "she speaks" step of all three dresses, 1 s after each tap. By then the popup must
// have finished its way down and the lip clip must have begun.
void theDressPopupSpeaks(Play& p) {
    expectAt(p.scene->getDressPopup(), kPopupDown);
    EXPECT_TRUE(begins(p.scene->getDressPopupTimeline(), "lipAnimation"));
}

// Her clip must be back on frame 0, not merely halted on whatever mouth shape it had reached. His
// lips are held to a different rule: they stay on the frame where they stopped.
void herLipsStop(Play& p) {
    EXPECT_FALSE(p.scene->getDressPopupTimeline()->isPlaying());
    EXPECT_EQ(p.scene->getDressPopupTimeline()->getCurrentFrame(), 0);
}

// A quarter of the way up after its 1 s wait: a straight move, not eased.
void theDressPopupGoesStraightUp(Play& p) {
    // The steps that use this come 1.25 s after her lips stop: 1 s of waiting, then 0.25 s of a 1
    // s move. A straight move is then at about (38.75, 467.87), where an eased one would be
    // elsewhere.
    expectAt(p.scene->getDressPopup(), {35.5f + (48.48f - 35.5f) * 0.25f, 291.74f + (996.25f - 291.74f) * 0.25f});
}

// Each step's time counts from the step before it, so changing one delay shifts everything after
// it. The assistant arrives at 2 s, the book is tapped at 2.7 s, dress 1 is ready at 19.7 s, dress
// 2 at 25.7 s, dress 3 at 31.7 s and the panel is up at 41.7 s. The table only works from a
// freshly opened screen and in this order, since later steps rely on earlier taps and on what
// earlier checks stored in Play.
const std::vector<Step> kDressRack = {
    {.name = "the shop opens with the butterflies' sounds",
     .after = 0,
     .heard = {"sounds/merge-with-bg.mp3 looped", "sounds/butterfly-move.mp3 looped", "sounds/playingstart.mp3"},
     .check =
         [](Play& p) {
             GamePlayScenePlaying* s = p.scene;
             expectAt(s->getSceneRoot(), {320, 480});
             EXPECT_EQ(s->getSceneRoot()->getAnchorPoint(), Vec2(0.5f, 0.5f));
             EXPECT_EQ(s->getSceneRoot()->getLocalZOrder(), 0);
             EXPECT_TRUE(begins(s->getSceneTimeline(), "FlowerAnimation"));
             // Both popups share one raised place and one lowered place, so the same two constants
             // serve his speech and hers.
             for (Node* popup : {s->getBoyPopup(), s->getDressPopup()}) {
                 expectAt(popup, kPopupUp);
                 EXPECT_EQ(popup->getLocalZOrder(), 5);
             }
             expectAt(s->getBoy(), {1200, 488});
             EXPECT_EQ(s->getBoy()->getLocalZOrder(), 1);
             // These coordinates are in the assistant's own space, as the book is his child. That
             // is why x is 13.5 while he still stands at 1200, and why the book needs no walk of
             // its own.
             expectAt(s->getBook(), {13.5f, 452});
             EXPECT_EQ(s->getBook()->getParent(), s->getBoy());
             expectAt(s->getGirl(), {156, 539.74f});
             EXPECT_FLOAT_EQ(s->getGirl()->getScale(), 0.3f);
             EXPECT_TRUE(begins(s->getGirlTimeline(), "NewHandAnimation"));
             // The hand already waits at the first dress's place, hidden. It is shown there,
             // without moving, when dress 1 becomes ready.
             expectHandAt(s->getPointerHand(), {70, 828}, false);
             EXPECT_EQ(s->getPointerHand()->getLocalZOrder(), 8);
             EXPECT_FALSE(s->getRackBackground()->isVisible());
             expectAt(s->getBurst(), {320, 480});
             EXPECT_FALSE(s->getBurst()->isActive());
             EXPECT_FALSE(s->isBookArmed());
             // A line is written by raising its percentage from 0 to 100, so 0 means that nothing
             // of it can be read yet.
             for (int k = 1; k <= 4; ++k) {
                 EXPECT_FLOAT_EQ(percent(s->getBoyLine(k)), 0) << k;
                 EXPECT_EQ(s->getBoyLine(k)->getParent(), s->getBoyPopup());
             }
             for (int k = 1; k <= 5; ++k) EXPECT_FLOAT_EQ(percent(s->getDressLine(k)), 0) << k;
             expectAt(s->getBoyLine(1), {365.3f, 149.3f});
             expectAt(s->getBoyLine(4), {344, 52.7f});
             expectAt(s->getDressLine(1), {375.83f, 121.82f});
             expectAt(s->getDressLine(5), {370.64f, 60.91f});
             expectAt(s->getHomeItem(), {80, 104});
             expectAt(s->getNextItem(), {550, 104});
             expectAt(test::soundItemOf(s->getMenu()), {200, 104});
             EXPECT_EQ(s->getMenu()->getLocalZOrder(), 6);
         }},
    {.name = "the assistant sets off", .after = 1, .begun = [](Play& p) { return p.scene->getBoy()->getPositionX() < 1199; }},
    {.name = "half-way in, walking evenly",
     .after = 0.5,
     .check = [](Play& p) { expectAt(p.scene->getBoy(), {1200 - (1200 - 518) * 0.5f, 488}); }},
    {.name = "the assistant is there with his book",
     .after = 0.5,
     .heard = {"stop all", "sounds/when-employee-come.mp3"},
     .begun = [](Play& p) { return p.scene->isBookArmed(); },
     .check =
         [](Play& p) {
             expectAt(p.scene->getBoy(), {518, 488});
             // The pulse has only just started here, so a running action is the sign to look for.
             // The size is checked 0.6 s later, when the book is near its largest.
             EXPECT_GT(p.scene->getBook()->getNumberOfRunningActions(), 0u) << "the book pulses";
             // The arrival sound may still be playing at this moment, so the check is not for
             // silence but for the absence of anything looped.
             for (const auto& [id, effect] : p.h.audio().playingEffects())
                 EXPECT_FALSE(effect.loop) << effect.path << ": the butterflies' loops end with the stop";
         }},
    {.name = "the book swells",
     .after = 0.6,
     .check = [](Play& p) { EXPECT_NEAR(p.scene->getBook()->getScale(), 1.1, 0.01); }},
    {.name = "a tap on the book",
     .after = 0.1,
     .tap = [](Play& p) -> Node* { return p.scene->getBook(); },
     .heard = {"sounds/selection.mp3"},
     .check =
         [](Play& p) {
             // The tap disarms the book at once, which is what keeps a second tap from starting
             // the speech again.
             EXPECT_FALSE(p.scene->isBookArmed());
             EXPECT_EQ(p.scene->getBook()->getNumberOfRunningActions(), 0u) << "its pulse is over";
             // The tap comes only 0.1 s after the book was seen at about 1.1, in the middle of its
             // pulse. Stopping the pulse alone would leave it enlarged, so the size has to be put
             // back to exactly 1.
             EXPECT_FLOAT_EQ(p.scene->getBook()->getScale(), 1);
             EXPECT_EQ(p.scene->getBook()->getColor(), Color3B(255, 255, 255));
         }},
    {.name = "his popup comes down in 1 s",
     .after = 1,
     .check =
         [](Play& p) {
             expectAt(p.scene->getBoyPopup(), kPopupDown);
             EXPECT_TRUE(p.scene->getGirlTimeline()->isPlaying()) << "her wave loops";
             EXPECT_TRUE(p.scene->getSceneTimeline()->isPlaying()) << "the flowers loop";
         }},
    {.name = "he speaks, line 1",
     .after = 0.5,
     .heard = {"sounds/playingprince-popup.mp3"},
     .begun = [](Play& p) { return percent(p.scene->getBoyLine(1)) > 0; },
     .check =
         [](Play& p) {
             EXPECT_TRUE(begins(p.scene->getBoyPopupTimeline(), "lipsAnimation"));
             // Kept by a counted reference, because the next steps read this clip's frame after
             // the screen may have dropped its own hold on it.
             p.lips = p.scene->getBoyPopupTimeline();
             EXPECT_FLOAT_EQ(percent(p.scene->getBoyLine(2)), 0);
         }},
    {.name = "line 1 written in 2 s",
     .after = 2,
     .check = [](Play& p) { EXPECT_FLOAT_EQ(percent(p.scene->getBoyLine(1)), 100); }},
    {.name = "line 2",
     .after = 0.5,
     .begun = [](Play& p) { return percent(p.scene->getBoyLine(2)) > 0; },
     .check = [](Play& p) { EXPECT_TRUE(p.scene->getBoyPopupTimeline()->isPlaying()) << "his lips loop"; }},
    {.name = "line 3",
     .after = 2,
     .begun = [](Play& p) { return percent(p.scene->getBoyLine(3)) > 0; },
     .check = [](Play& p) { EXPECT_FLOAT_EQ(percent(p.scene->getBoyLine(2)), 100); }},
    {.name = "line 4",
     .after = 2,
     .begun = [](Play& p) { return percent(p.scene->getBoyLine(4)) > 0; },
     .check = [](Play& p) { EXPECT_FLOAT_EQ(percent(p.scene->getBoyLine(3)), 100); }},
    {.name = "he has said it all",
     .after = 2,
     .heard = {"stop all"},
     .check =
         [](Play& p) {
             EXPECT_FLOAT_EQ(percent(p.scene->getBoyLine(4)), 100);
             // The next step, 1.25 s later, expects this same frame. A clip that was still looping
             // would have moved on by then.
             p.heldFrame = p.lips->getCurrentFrame();
         }},
    {.name = "his popup goes up after 1 s, elastic",
     .after = 1.25,
     .check =
         [](Play& p) {
             EXPECT_EQ(p.lips->getCurrentFrame(), p.heldFrame) << "his lips have stopped";
             // After the 1 s wait the popup is 0.25 s into its move. A straight move would already
             // be near y = 467.87, so staying below 320 tells the elastic start from an even one.
             EXPECT_LT(p.scene->getBoyPopup()->getPositionY(), 320) << "an elastic start barely moves it";
         }},
    {.name = "he walks out to the right",
     .after = 0.75,
     .begun = [](Play& p) { return p.scene->getBoy()->getPositionX() > 518.01; },
     .check = [](Play& p) { expectAt(p.scene->getBoyPopup(), kPopupUp); }},
    {.name = "she walks out to the left",
     .after = 1.5,
     .begun = [](Play& p) { return p.scene->getGirl()->getPositionX() < 155.99; },
     .check = [](Play& p) { expectAt(p.scene->getBoy(), {1118, 488}); }},
    {.name = "she waits behind the right edge",
     .after = 1,
     .begun = [](Play& p) { return std::abs(p.scene->getGirl()->getPositionX() - 1100) < 0.01; },
     .check = [](Play& p) { expectAt(p.scene->getGirl(), {1100, 539.74f}); }},
    {.name = "the rack comes in and she comes back",
     .after = 1.5,
     .begun = [](Play& p) { return p.scene->getRackBackground()->isVisible(); },
     .check =
         [](Play& p) {
             // Two rows of three, left to right, upper row first. The dresses below are listed in
             // the same order, and numbers start at 1 while the arrays start at 0: dress 5 is
             // entry 4, at (162.7, 464).
             const Vec2 hangers[6] = {{83.3f, 876.7f}, {147.3f, 876.7f}, {210.7f, 876.7f},
                                      {93.3f, 586.7f}, {152.7f, 586.7f}, {220.7f, 586.7f}};
             const Vec2 dresses[6] = {{74.5f, 760}, {148, 755.3f}, {218.7f, 768},
                                      {90.3f, 470.7f}, {162.7f, 464}, {211.7f, 452.7f}};
             for (int k = 1; k <= 6; ++k) {
                 SCOPED_TRACE(k);
                 // A missing hanger or dress ends this whole check, the girl's line after the loop
                 // included, instead of reading through a null pointer.
                 ASSERT_NE(p.scene->getHanger(k), nullptr);
                 ASSERT_NE(p.scene->getDress(k), nullptr);
                 expectAt(p.scene->getHanger(k), hangers[k - 1]);
                 // Hangers are at 2 and dresses at 3, so that each dress is drawn over the hanger
                 // it hangs from.
                 EXPECT_EQ(p.scene->getHanger(k)->getLocalZOrder(), 2);
                 expectAt(p.scene->getDress(k), dresses[k - 1]);
                 EXPECT_EQ(p.scene->getDress(k)->getLocalZOrder(), 3);
             }
             // She was waiting at exactly 1100, so any smaller x shows that she has set off. Her
             // arrival is checked in the next step.
             EXPECT_LT(p.scene->getGirl()->getPositionX(), 1100);
         }},
    {.name = "dress 1 is ready",
     .after = 1,
     .begun = [](Play& p) { return p.scene->isDressArmed(1); },
     .check =
         [](Play& p) {
             expectHandAt(p.scene->getPointerHand(), {70, 828}, true);
             // She stops at 500, to the right of the rack, and not at the 156 where she stood when
             // the shop opened.
             expectAt(p.scene->getGirl(), {500, 539.74f});
         }},

    {.name = "a tap on dress 1",
     .after = 0.5,
     .tap = [](Play& p) -> Node* { return p.scene->getDress(1); },
     .heard = {"sounds/playing-on-dress.mp3"},
     .check =
         [](Play& p) {
             EXPECT_FALSE(p.scene->isDressArmed(1));
             // The tap hides the hand and moves it to the next dress's place at once, from 70 to
             // 146. It appears there only when dress 2 can be tapped.
             expectHandAt(p.scene->getPointerHand(), {146, 828}, false);
         }},
    {.name = "dress 1: she speaks",
     .after = 1,
     .heard = {"sounds/dress-popup1.mp3"},
     .begun = [](Play& p) { return percent(p.scene->getDressLine(1)) > 0; },
     .check = theDressPopupSpeaks},
    {.name = "dress 1: her lips stop", .after = 2.5, .begun = [](Play& p) { return !p.scene->getDressPopupTimeline()->isPlaying(); },
     .check = herLipsStop},
    {.name = "dress 1: her popup goes up", .after = 1.25, .check = theDressPopupGoesStraightUp},
    {.name = "dress 2 is ready",
     .after = 0.75,
     .begun = [](Play& p) { return p.scene->isDressArmed(2); },
     .check =
         [](Play& p) {
             // The popup is reused for every dress. Without this reset, the old sentence would
             // still be there when the popup comes down with the next one.
             EXPECT_FLOAT_EQ(percent(p.scene->getDressLine(1)), 0) << "line 1 is rubbed out for the next";
             EXPECT_TRUE(p.scene->getBurst()->isActive());
             expectHandAt(p.scene->getPointerHand(), {146, 828}, true);
             expectAt(p.scene->getDressPopup(), kPopupUp);
         }},

    {.name = "a tap on dress 2",
     .after = 0.5,
     .tap = [](Play& p) -> Node* { return p.scene->getDress(2); },
     .heard = {"sounds/playing-on-dress.mp3"},
     .check = [](Play& p) { expectHandAt(p.scene->getPointerHand(), {186, 828}, false); }},
    {.name = "dress 2: she speaks",
     .after = 1,
     .heard = {"sounds/dress-popup2.mp3"},
     .begun = [](Play& p) { return percent(p.scene->getDressLine(2)) > 0; },
     .check = theDressPopupSpeaks},
    {.name = "dress 2: her lips stop", .after = 2.5, .begun = [](Play& p) { return !p.scene->getDressPopupTimeline()->isPlaying(); },
     .check = herLipsStop},
    {.name = "dress 2: her popup goes up", .after = 1.25, .check = theDressPopupGoesStraightUp},
    {.name = "dress 3 is ready",
     .after = 0.75,
     .begun = [](Play& p) { return p.scene->isDressArmed(3); },
     .check =
         [](Play& p) {
             EXPECT_FLOAT_EQ(percent(p.scene->getDressLine(2)), 0);
             EXPECT_TRUE(p.scene->getBurst()->isActive());
             expectHandAt(p.scene->getPointerHand(), {186, 828}, true);
         }},

    {.name = "a tap on dress 3",
     .after = 0.5,
     .tap = [](Play& p) -> Node* { return p.scene->getDress(3); },
     .heard = {"sounds/playing-on-dress.mp3"},
     .check = [](Play& p) { expectHandAt(p.scene->getPointerHand(), {146, 828}, false); }},
    {.name = "dress 3: she speaks, line 3",
     .after = 1,
     .heard = {"sounds/dress-popup3.mp3"},
     .begun = [](Play& p) { return percent(p.scene->getDressLine(3)) > 0; },
     .check = theDressPopupSpeaks},
    {.name = "dress 3: line 4",
     .after = 2.5,
     .begun = [](Play& p) { return percent(p.scene->getDressLine(4)) > 0; },
     .check = [](Play& p) { EXPECT_FLOAT_EQ(percent(p.scene->getDressLine(3)), 100); }},
    {.name = "dress 3: line 5",
     .after = 2,
     .begun = [](Play& p) { return percent(p.scene->getDressLine(5)) > 0; },
     .check = [](Play& p) { EXPECT_FLOAT_EQ(percent(p.scene->getDressLine(4)), 100); }},
    {.name = "dress 3: her lips stop", .after = 2, .begun = [](Play& p) { return !p.scene->getDressPopupTimeline()->isPlaying(); },
     .check = herLipsStop},
    {.name = "the level-up panel for level 1",
     .after = 2,
     .begun = [](Play& p) { return test::levelUpPanelOf(p.scene) != nullptr; },
     .check =
         [](Play& p) {
             LevelUp* panel = test::levelUpPanelOf(p.scene);
             EXPECT_EQ(panel->getLevel(), 1);
             // The highest order checked when the shop opened was the hand's 8, so at 20 the panel
             // covers the popups, the menu and the hand.
             EXPECT_EQ(panel->getLocalZOrder(), 20);
             EXPECT_TRUE(p.scene->getBurst()->isActive());
             for (int k : {3, 4, 5}) EXPECT_FLOAT_EQ(percent(p.scene->getDressLine(k)), 100) << k;
             for (int k : {1, 2}) EXPECT_FLOAT_EQ(percent(p.scene->getDressLine(k)), 0) << k;
         },
     .thenOthers = true},
};

// Opens a new dress rack for each test, on a screen that has just been launched and with no time
// passed, so every test counts its seconds from the opening.
class DressRackTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        // Cleared after launching but before the rack is shown: sounds from the launch are
        // forgotten, while the rack's opening sounds, which the first step expects, are still
        // recorded.
        h.audio().clear();
        h.show(GamePlayScenePlaying::createScene());
        scene = h.runningLayer<GamePlayScenePlaying>();
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use the pointer without checking it again.
        ASSERT_NE(scene, nullptr);
    }
    // Taps the book once it is ready and waits until the rack is in and dress 1 is armed.
    void throughTheBook() {
        // The book is armed at 2 s, after a 1 s wait and a 1 s walk. The extra 0.1 s keeps the tap
        // clear of that edge.
        h.advance(2.1);
        h.tap(centreOf(scene->getBook()));
        // The table's steps from the book's tap to dress 1 being ready add up to 17 s, and 0.1 s
        // is margin. If a delay in between changes, this number has to change too.
        h.advance(17.1);
        // This returns from the helper only, so a caller that must not go on without the rack
        // wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(scene->isDressArmed(1));
    }
    test::Harness h;
    // A plain pointer that owns nothing. It is only good while the rack is the running screen.
    GamePlayScenePlaying* scene = nullptr;
};

TEST_F(DressRackTest, EveryStepAtItsTimeWithItsSoundsClipsAndPlaces) {
    EXPECT_EQ(h.countLog("missing asset"), 0u);
    // The inner braces fill the shared base with the harness and the screen. The frame and the
    // lips keep their defaults until steps fill them in.
    Play play{{h, scene}};
    test::walk(play, kDressRack);
}

TEST_F(DressRackTest, TapsThatAreNotWelcomeOnlyMoveTheEyeAndTheSparkle) {
    // The book before the assistant has arrived.
    h.advance(1.9);
    // At 1.9 s he is still 0.1 s short of his place, so the book can be seen and hit but is not
    // armed.
    h.tap(centreOf(scene->getBook()));
    EXPECT_EQ(h.audio().effectsStarted("sounds/selection.mp3"), 0);
    h.advance(0.2);
    EXPECT_TRUE(scene->isBookArmed()) << "still to be tapped";
    h.tap(centreOf(scene->getBook()));
    h.advance(1);
    h.tap(centreOf(scene->getBook()));  // a second time: nothing more
    EXPECT_EQ(h.audio().effectsStarted("sounds/selection.mp3"), 1);
    // With the 1 s already passed since the tap that counted, this makes the same 17.1 s that
    // throughTheBook waits.
    h.advance(16.1);
    ASSERT_TRUE(scene->isDressArmed(1));
    // Dress 2 before dress 1, and dresses 4-6 at any time.
    for (int k : {2, 4, 5, 6}) h.tap(centreOf(scene->getDress(k)));
    EXPECT_EQ(h.audio().effectsStarted("sounds/playing-on-dress.mp3"), 0);
    // The wrong taps must neither use up dress 1's turn nor bring dress 2's forward.
    EXPECT_TRUE(scene->isDressArmed(1));
    EXPECT_FALSE(scene->isDressArmed(2));
    h.tap(centreOf(scene->getDress(1)));
    // No time passes between the two taps, so the first must disarm the dress at once, not when
    // her popup arrives.
    h.tap(centreOf(scene->getDress(1)));  // answered: nothing more
    EXPECT_EQ(h.audio().effectsStarted("sounds/playing-on-dress.mp3"), 1);
    EXPECT_EQ(h.countLog("missing asset"), 0u);
}

// Leaving stops every timer of the screen at the press (the walks, the popups' steps, the voice
// line), then the press is heard; the level map follows.
TEST_F(DressRackTest, LeavingStopsEveryTimerOfTheScreenAtThePress) {
    ASSERT_NO_FATAL_FAILURE(throughTheBook());
    h.tap(centreOf(scene->getDress(1)));
    // Her line starts 1 s after the tap and her lips stop 3.5 s after it, so 2 s falls in the
    // middle of her speech.
    h.advance(2);  // she is speaking
    // Proves that something is running before the press. Otherwise the zero expected afterwards
    // would show nothing.
    ASSERT_GT(scene->getNumberOfRunningActions(), 0u);
    // Empties the record so that the first two events below can only come from the press or later.
    h.audio().clear();
    h.tap(centreOf(scene->getHomeItem()));
    // Read before any time is advanced, so the actions must have been stopped by the press itself
    // and not by the change of screen.
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0u);
    const auto& events = h.audio().events();
    ASSERT_GE(events.size(), 2u);
    // The order matters: stopping all effects after the selection sound had started would cut that
    // sound off too.
    EXPECT_EQ(events[0].kind, RecordingAudio::Kind::StopAllEffects);
    EXPECT_EQ(events[1].kind, RecordingAudio::Kind::EffectPlay);
    EXPECT_TRUE(events[1].path.ends_with("/sounds/selection.mp3")) << events[1].path;
    EXPECT_FALSE(scene->getHomeItem()->isEnabled());
    h.advance(0.5);
    // Asked of the harness and not through the scene pointer, since the rack is no longer the
    // running screen.
    EXPECT_EQ(h.runningScreenName(), "GamePlaySceneSelection");
}

TEST_F(DressRackTest, TheEyeFollowsTheFingerAndComesBackOnRelease) {
    Node* eye = scene->getEyeLens();
    ASSERT_NE(eye, nullptr);
    // Taken before the first touch, so it can be compared with the eye's place once the finger has
    // gone.
    const Vec2 rest = scene->getEyeRest();
    h.touchDown({600, 900});
    EXPECT_NE(eye->getPosition(), rest);
    EXPECT_TRUE(scene->getFingerSparkle()->isActive());
    expectAt(scene->getFingerSparkle(), {600, 900});
    h.touchMove({620, 940});
    expectAt(scene->getFingerSparkle(), {620, 940});
    h.touchMove({-50, -50});  // dragged off the screen
    // A release outside the screen must still end the touch. If it were lost, the eye would stay
    // turned and the sparkle would go on.
    h.touchUp({-50, -50});
    EXPECT_EQ(eye->getPosition(), rest);
    EXPECT_FALSE(scene->getFingerSparkle()->isActive());
}

TEST_F(DressRackTest, WithTheGateClosedNoTouchIsClaimed) {
    // By now the book is armed and would answer a tap, so the closed gate is the only thing that
    // can hold this one back.
    h.advance(2.1);
    Settings::instance().setBool(keys::touchState, false);
    const Vec2 rest = scene->getEyeRest();
    h.tap(centreOf(scene->getBook()));
    EXPECT_TRUE(scene->isBookArmed());
    EXPECT_EQ(scene->getEyeLens()->getPosition(), rest);
    EXPECT_FALSE(scene->getFingerSparkle()->isActive());
}

}  // namespace
