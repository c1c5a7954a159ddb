// The tailor's shop, step by step as a child plays it: the left strip brings the measuring button,
// its tap measures her shoulders in the popup, the small tape asks to be tapped and her waist is
// measured, the mannequin comes in and the categories open; each step at its time, with its sounds,
// clips and places. Then the taps out of turn, leaving (which keeps the shop's timers until the shop
// goes), the mannequin's dresses and the other three categories on it together, next before any
// measuring, and the eye that comes back when the finger lifts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "activities/GamePlaySceneGivingDressSize.h"
#include "common/SettingsKeys.h"
#include "engine/debug/NodeQuery.h"
#include "engine/editor/Timeline.h"
#include "engine/media/Capture.h"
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

namespace {

// Starts 3 s after the shop opens, together with the measuring button's pulse. A tap on the button
// before that time means it is not played at all.
constexpr const char* kPrompt = "sounds/measurementsstr.mp3";
// Played at the end of a measurement: 4 s after the tap on the measuring button for the shoulders,
// and 4 s after the tap on the small tape for the waist. A full run therefore plays it twice.
constexpr const char* kTaken = "sounds/measurement-taken.mp3";

// Goes through the menu's children in order and gives back the first that is an image item, or
// null when there is none. The menu itself must not be null, because its children are read without
// a check. Arrows and thumbnails each sit in a menu of their own, so the first item is the one to
// tap.
MenuItemImage* firstItem(Node* menu) {
    for (Node* child : menu->getChildren())
        if (auto* item = dynamic_cast<MenuItemImage*>(child)) return item;
    return nullptr;
}

// --- Walking a table of steps --------------------------------------------------------------------------

using Play = test::Play<GamePlaySceneGivingDressSize>;
using Step = test::Step<Play>;

// --- The tailor's shop -------------------------------------------------------------------------------

bool pulses(const Node* node) { return node->getNumberOfRunningActions() > 0; }

// Its pulse is over and it is back at scale 1, untinted.
void expectReset(const Node* node) {
    // All three are checked because a pulse can be stopped half-way: ending the action alone would
    // leave the node at whatever scale or tint that frame had. The small tape also has to end at
    // 1, although it starts the scene at 0.4.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(node->getScale(), 1);
    EXPECT_EQ(node->getColor(), Color3B(255, 255, 255));
}

// Each `after` counts from the step before, so the times add up. The strip sets off at 1 s and is
// in at 2 s, and the button asks at 3 s. From the button's tap the tape is ready after 1 + 3 + 3 =
// 7 s, and from the tape's tap the categories open after 2 + 2 + 2 + 1 + 0.5 + 0.5 = 8 s. The
// waits in the fixture's helpers rest on these sums, so a changed step has to be carried over
// there.
const std::vector<Step> kTailor = {
    {.name = "the shop opens, the strip off the left edge",
     .after = 0,
     .check =
         [](Play& p) {
             GamePlaySceneGivingDressSize* s = p.scene;
             // The starting place is also the first end of the half-way check: the middle of
             // -108.29 and 46.69 is -30.8, where the strip must be 0.5 s after it sets off.
             expectAt(s->getLeftStrip(), {-108.29f, 425.33f});
             EXPECT_EQ(s->getLeftStrip()->getLocalZOrder(), 3);
             expectAt(s->getMeasuringButton(), {49, 446});
             // The button hangs on a menu that hangs on the strip, with the menu at (0, 0). Its
             // (49, 446) is therefore measured in the strip's space, and the button travels with
             // the strip without a movement of its own.
             EXPECT_EQ(s->getMeasuringButton()->getParent(), s->getLeftStripMenu());
             EXPECT_EQ(s->getLeftStripMenu()->getParent(), s->getLeftStrip());
             expectAt(s->getLeftStripMenu(), {0, 0});
             EXPECT_EQ(s->getLeftStripMenu()->getLocalZOrder(), 3);
             expectAt(s->getSmallTape(), {211.27f, 683.4f});
             EXPECT_FLOAT_EQ(s->getSmallTape()->getScale(), 0.4f);
             EXPECT_FALSE(s->getSmallTape()->isVisible());
             EXPECT_EQ(s->getSmallTape()->getLocalZOrder(), 3);
             expectAt(s->getLongTape(), {248.16f, 514.35f});
             EXPECT_FALSE(s->getLongTape()->isVisible());
             EXPECT_EQ(s->getLongTape()->getLocalZOrder(), 3);
             expectAt(s->getGirl(), {205.83f, 528.55f});
             EXPECT_FLOAT_EQ(s->getGirl()->getScale(), 0.35f);
             EXPECT_EQ(s->getGirl()->getLocalZOrder(), 2);
             expectAt(s->getMeasuringPopup(), {344.53f, 388.19f});
             EXPECT_FLOAT_EQ(s->getMeasuringPopup()->getScale(), 0.7f);
             EXPECT_EQ(s->getMeasuringPopup()->getLocalZOrder(), 2);
             // The popup stands in place from the start but its clip must wait. Not playing and
             // frame 0 together show that nothing has run before the button is tapped.
             EXPECT_FALSE(s->getPopupTimeline()->isPlaying());
             EXPECT_EQ(s->getPopupTimeline()->getCurrentFrame(), 0);
             // Far enough right to be out of view until the burst. The later steps look for x
             // dropping below 799.99 and then for an even slide to 473.43, with y kept at 421.93.
             expectAt(s->getMannequin(), {800, 421.93f});
             EXPECT_EQ(s->getMannequin()->getLocalZOrder(), 5);
             // The dress is a child of the mannequin, so it slides in with it and its place is in
             // the mannequin's own space. Dresses put on later are children of the scene instead.
             EXPECT_EQ(s->getDefaultDress()->getParent(), s->getMannequin());
             expectAt(s->getDefaultDress(), {56.7f, 249.7f});
             EXPECT_EQ(s->getDefaultDress()->getLocalZOrder(), 5);
             expectAt(s->getBurst(), {320, 480});
             EXPECT_EQ(s->getBurst()->getLocalZOrder(), 5);
             EXPECT_FALSE(s->getBurst()->isActive());
             EXPECT_EQ(s->getFingerSparkle()->getLocalZOrder(), 6);
             expectAt(s->getPhotoFrame(), {320, 480});
             EXPECT_FALSE(s->getPhotoFrame()->isVisible());
             expectAt(s->getHomeItem(), {60, 860});
             expectAt(s->getNextItem(), {320, 860});
             expectAt(s->getCameraItem(), {50, 60});
             expectAt(test::soundItemOf(s->getMenu()), {140, 860});
             EXPECT_EQ(s->getMenu()->getLocalZOrder(), 10);
             // The tag is added to the message so that a failure tells which of the four buttons
             // was open too early.
             for (int tag = 1; tag <= 4; ++tag) EXPECT_FALSE(s->getCategoryButton(tag)->isEnabled()) << tag;
             EXPECT_FALSE(s->isTapeReady());
         }},
    {.name = "the strip sets off", .after = 1, .begun = [](Play& p) { return p.scene->getLeftStrip()->getPositionX() > -108.28; }},
    {.name = "half-way in",
     .after = 0.5,
     .check = [](Play& p) { expectAt(p.scene->getLeftStrip(), {(-108.29f + 46.69f) / 2, (425.33f + 425.39f) / 2}); }},
    {.name = "the strip is in", .after = 0.5, .check = [](Play& p) { expectAt(p.scene->getLeftStrip(), {46.69f, 425.39f}); }},
    {.name = "the measuring button asks to be tapped",
     .after = 1,
     .heard = {"sounds/measurementsstr.mp3"},
     .begun = [](Play& p) { return pulses(p.scene->getMeasuringButton()); },
     .check = [](Play& p) { EXPECT_TRUE(p.scene->getMeasuringButton()->isEnabled()); }},
    {.name = "the button swells",
     .after = 0.6,
     .check = [](Play& p) { EXPECT_NEAR(p.scene->getMeasuringButton()->getScale(), 1.1, 0.01); }},
    {.name = "a tap on the measuring button",
     .after = 0.1,
     .tap = [](Play& p) -> Node* { return p.scene->getMeasuringButton(); },
     .heard = {"stop all", "sounds/selection.mp3"},
     .check =
         [](Play& p) {
             // The tap must spend the button and end its pulse in the same moment, before any time
             // passes. The tape is shown here already, but it does not answer until the shoulders
             // are done 7 s later.
             EXPECT_FALSE(p.scene->getMeasuringButton()->isEnabled());
             expectReset(p.scene->getMeasuringButton());
             EXPECT_TRUE(p.scene->getSmallTape()->isVisible());
             EXPECT_TRUE(begins(p.scene->getPopupTimeline(), "ComingAnimation"));
         }},
    {.name = "her shoulders are measured",
     .after = 1,
     .begun = [](Play& p) { return begins(p.scene->getPopupTimeline(), "ShoulderAnimation"); }},
    {.name = "the shoulders are taken and the popup goes back",
     .after = 3,
     .heard = {"sounds/measurement-taken.mp3"},
     .begun = [](Play& p) { return begins(p.scene->getPopupTimeline(), "BackPopUp"); }},
    {.name = "the small tape asks to be tapped",
     .after = 3,
     .begun = [](Play& p) { return p.scene->isTapeReady(); },
     .check = [](Play& p) { EXPECT_TRUE(pulses(p.scene->getSmallTape())); }},
    {.name = "the tape swells",
     .after = 0.6,
     .check = [](Play& p) { EXPECT_NEAR(p.scene->getSmallTape()->getScale(), 1.1, 0.01); }},
    {.name = "a tap on the small tape",
     .after = 0.1,
     .tap = [](Play& p) -> Node* { return p.scene->getSmallTape(); },
     .heard = {"sounds/selection.mp3"},
     .check =
         [](Play& p) {
             // The tape stops being ready and is hidden at once, so a second tap cannot start the
             // waist again. The long tape takes its place while the popup comes back.
             EXPECT_FALSE(p.scene->isTapeReady());
             EXPECT_FALSE(p.scene->getSmallTape()->isVisible());
             expectReset(p.scene->getSmallTape());
             EXPECT_TRUE(p.scene->getLongTape()->isVisible());
             // The clip is asked for by this exact spelling. A tidied spelling would be a
             // different name.
             EXPECT_TRUE(begins(p.scene->getPopupTimeline(), "ComingBackAniamtion"));
         }},
    {.name = "her waist is measured",
     .after = 2,
     .begun = [](Play& p) { return begins(p.scene->getPopupTimeline(), "KamarAnimation"); }},
    {.name = "the waist is taken", .after = 2, .heard = {"sounds/measurement-taken.mp3"}},
    {.name = "the popup and the long tape go",
     .after = 2,
     .begun = [](Play& p) { return !p.scene->getMeasuringPopup()->isVisible(); },
     .check = [](Play& p) { EXPECT_FALSE(p.scene->getLongTape()->isVisible()); }},
    {.name = "a burst, and the mannequin comes in",
     .after = 1,
     .begun = [](Play& p) { return p.scene->getMannequin()->getPositionX() < 799.99; },
     .check = [](Play& p) { EXPECT_TRUE(p.scene->getBurst()->isActive()); }},
    {.name = "half-way in, evenly",
     .after = 0.5,
     .check = [](Play& p) { expectAt(p.scene->getMannequin(), {(800 + 473.43f) / 2, 421.93f}); }},
    {.name = "the categories open",
     .after = 0.5,
     .begun = [](Play& p) { return p.scene->getCategoryButton(1)->isEnabled(); },
     .check =
         [](Play& p) {
             // The step's start is judged by button 1 alone. This loop makes sure that the other
             // three open with it.
             for (int tag = 1; tag <= 4; ++tag) EXPECT_TRUE(p.scene->getCategoryButton(tag)->isEnabled()) << tag;
             expectAt(p.scene->getMannequin(), {473.43f, 421.93f});
         }},
};

class TailorTest : public ::testing::Test {
protected:
    // The audio is cleared after the launch and before the shop is shown, so the first step hears
    // what the shop itself starts. The two controls are asserted here because the tests tap them
    // through their pointers; a fatal failure in this method keeps the test body from running.
    void SetUp() override {
        h.launch();
        h.audio().clear();
        h.show(GamePlaySceneGivingDressSize::createScene());
        scene = h.runningLayer<GamePlaySceneGivingDressSize>();
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->getMeasuringButton(), nullptr);
        ASSERT_NE(scene->getSmallTape(), nullptr);
    }
    void TearDown() override {
        // Capture work may still be going on after a photo test, so it is waited for before the
        // log is counted. The two counts then apply to every test of this fixture: a wrong picture
        // path fails the test even when its own checks pass.
        waitForCaptureWorkers();
        EXPECT_EQ(h.countLog("missing asset"), 0u);
        EXPECT_EQ(h.countLog("bad image"), 0u);
    }
    // The strip is in and the button asks to be tapped 3 s after the start.
    void tapTheMeasuringButton() {
        // The extra 0.05 s in this and the following waits puts the tap just after the moment the
        // step table gives, so it does not hang on the rounding of a single frame.
        h.advance(3.05);
        h.tap(centreOf(scene->getMeasuringButton()));
    }
    // Leaves the shop with the mannequin in and the categories open, about 18 s after the start.
    // The asserts inside end just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    void throughTheMeasuring() {
        tapTheMeasuringButton();
        h.advance(7.05);
        ASSERT_TRUE(scene->isTapeReady());
        h.tap(centreOf(scene->getSmallTape()));
        h.advance(8.05);
        ASSERT_TRUE(scene->getCategoryButton(1)->isEnabled());
    }
    // Opens a category with its button and taps item n (1-6) in the panel, paging as a child would.
    void putOn(int category, int n) {
        h.tap(centreOf(scene->getCategoryButton(category)));
        // Gives the panel time to slide in, since the taps that follow aim at where its arrows and
        // thumbnails stand on screen.
        h.advance(0.6);
        ASSERT_NE(scene->getItemPanel(), nullptr);
        if (n > 3) {
            h.tap(centreOf(firstItem(scene->getNextArrowMenu())));
            ASSERT_EQ(scene->getFirstShown(), 3);
        }
        Node* page = scene->getListLayer();
        ASSERT_NE(page, nullptr);
        // The place on the page, counted from 0, with three items to a page. Item 5 is on page 2
        // at (5 - 1) % 3 = 1, the middle thumbnail; item 3 is on page 1 at 2, the last.
        const int k = (n - 1) % 3;
        ASSERT_GT(static_cast<int>(page->getChildren().size()), k);
        h.tap(centreOf(firstItem(page->getChildren()[k])));
        // Choosing an item closes the panel, so a panel still there means that the tap missed or
        // was not taken. The item number then shows that the right thumbnail was hit.
        ASSERT_EQ(scene->getItemPanel(), nullptr);
        ASSERT_EQ(scene->getItemNumber(), n);
    }
    // Counts the scene's direct children that carry the category as their tag; each comparison
    // adds 0 or 1. The category buttons use the same tags but sit in a menu on the strip, so they
    // are not counted.
    int appliedCount(int category) const {
        int n = 0;
        for (Node* child : scene->getChildren()) n += child->getTag() == category;
        return n;
    }

    test::Harness h;
    GamePlaySceneGivingDressSize* scene = nullptr;
};

TEST_F(TailorTest, EveryStepAtItsTimeWithItsSoundsClipsAndPlaces) {
    Play play{h, scene};
    test::walk(play, kTailor);
}

TEST_F(TailorTest, TheStripBringsTheMeasuringButtonWhichWorksOnce) {
    // Tapped as soon as the strip has brought it on screen, or once it has asked to be tapped.
    struct Case {
        // The strip is in at 2 s and the prompt is due at 3 s. A tap at 2.5 s therefore falls
        // between them and must silence the prompt, while one at 3.5 s comes after it has been
        // played once.
        double tapAt;
        int prompts;
    };
    for (const Case& c : {Case{2.5, 0}, Case{3.5, 1}}) {
        SCOPED_TRACE(c.tapAt);
        h.show(GamePlaySceneGivingDressSize::createScene());
        scene = h.runningLayer<GamePlaySceneGivingDressSize>();
        // This test shows the scene again for each case, so the sounds of the case before are
        // dropped here and the counts below belong to one run.
        h.audio().clear();
        MenuItemImage* button = scene->getMeasuringButton();
        EXPECT_LT(test::centreOf(button).x, 0) << "off the left edge at first";
        h.advance(c.tapAt);
        h.tap(centreOf(button));
        EXPECT_FALSE(button->isEnabled());
        EXPECT_TRUE(scene->getSmallTape()->isVisible());
        h.advance(1);
        h.tap(centreOf(button));
        // Long enough to pass the 3 s mark in the early case and the end of the shoulders in both.
        // A prompt that was still waiting, or a second measurement started by the second tap,
        // would show up in the counts.
        h.advance(10);
        EXPECT_FALSE(button->isEnabled()) << "spent for good";
        EXPECT_EQ(h.audio().effectsStarted(kPrompt), c.prompts);
        EXPECT_EQ(h.audio().effectsStarted(kTaken), 1) << "the shoulders were measured once";
        EXPECT_EQ(h.audio().effectsStarted("sounds/selection.mp3"), 1);
    }
}

TEST_F(TailorTest, TapsOutOfTurnDoNothing) {
    tapTheMeasuringButton();
    // The small tape before the shoulders are done.
    h.advance(6.8);
    // The tape is on screen since the button's tap but ready 7 s after it. At 6.8 s the tap has to
    // be ignored and must not hide the tape, or the child could not go on; 0.3 s later the same
    // tap counts.
    h.tap(centreOf(scene->getSmallTape()));
    EXPECT_FALSE(scene->isTapeReady());
    EXPECT_FALSE(scene->getLongTape()->isVisible());
    EXPECT_TRUE(scene->getSmallTape()->isVisible());
    h.advance(0.3);
    ASSERT_TRUE(scene->isTapeReady());
    h.tap(centreOf(scene->getSmallTape()));
    // A category before the mannequin is in.
    h.advance(7.8);
    // The categories open 8 s after the tape's tap. At 7.8 s the button is still closed and no
    // panel may appear, and at 8.1 s the same tap opens category 1.
    h.tap(centreOf(scene->getCategoryButton(1)));
    EXPECT_EQ(scene->getItemPanel(), nullptr);
    h.advance(0.3);
    h.tap(centreOf(scene->getCategoryButton(1)));
    EXPECT_NE(scene->getItemPanel(), nullptr);
    EXPECT_EQ(scene->getCurrentCategory(), 1);
    // The small tape never answers again.
    h.audio().clear();
    // The tape is hidden by now but still has its place, so the tap lands where it used to be.
    // Neither the long tape nor the tap sound may come back.
    h.tap(centreOf(scene->getSmallTape()));
    EXPECT_FALSE(scene->getLongTape()->isVisible());
    EXPECT_EQ(h.audio().effectsStarted("sounds/selection.mp3"), 0);
}

// Leaving the tailor's shop stops only the pressed button: the shop's own timers and its voice
// line stay with it until it is gone, whereas every other screen stops them at the press.
TEST_F(TailorTest, LeavingKeepsTheShopsTimersAndStopsOnlyThePressedButton) {
    struct Case {
        const char* name;
        double measureAt;  // when the measuring button is tapped; < 0: not at all
        double pressAt;    // after the start
        bool home;
        size_t atLeast;  // actions the shop itself runs at the press
    };
    const Case cases[] = {
        {"home while the strip comes in", -1, 0.5, true, 1},
        {"next while the shoulders are measured", 3.1, 5.1, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.show(GamePlaySceneGivingDressSize::createScene());
        scene = h.runningLayer<GamePlaySceneGivingDressSize>();
        if (c.measureAt >= 0) {
            h.at(c.measureAt);
            h.tap(centreOf(scene->getMeasuringButton()));
        }
        h.at(c.pressAt);
        const size_t running = scene->getNumberOfRunningActions();
        // Without this the comparison after the press could pass with nothing running before or
        // after it. The second case has two at least, because the measurement is under way 2 s
        // after its button was tapped.
        ASSERT_GE(running, c.atLeast);
        h.audio().clear();
        MenuItemImage* pressed = c.home ? scene->getHomeItem() : scene->getNextItem();
        h.tap(centreOf(pressed));
        EXPECT_EQ(scene->getNumberOfRunningActions(), running) << "the shop's timers are still its own";
        EXPECT_FALSE(pressed->isEnabled());
        // The order matters: the sounds are stopped first and the press sound starts second. The
        // other way round, the press would silence its own sound.
        const auto& events = h.audio().events();
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[0].kind, RecordingAudio::Kind::StopAllEffects);
        EXPECT_TRUE(events[1].path.ends_with("/sounds/selection.mp3")) << events[1].path;
        h.advance(0.5);
        EXPECT_EQ(h.runningScreenName(), c.home ? "GamePlaySceneSelection" : "GamePlaySceneGoingForCakeShop");
    }
}

TEST_F(TailorTest, NextBeforeAnyMeasuringGoesToTheDriveToTheCakeShop) {
    h.advance(0.1);
    h.tap(centreOf(scene->getNextItem()));
    h.advance(0.5);
    EXPECT_EQ(h.runningScreenName(), "GamePlaySceneGoingForCakeShop");
}

TEST_F(TailorTest, ASecondDressReplacesTheFirst) {
    ASSERT_NO_FATAL_FAILURE(throughTheMeasuring());
    // Dress 2 is on page 1 and dress 5 on page 2, so the second choice also goes through the next
    // arrow. One child with tag 1 must be left, showing the later dress in the same place.
    putOn(1, 2);
    putOn(1, 5);
    EXPECT_EQ(appliedCount(1), 1);
    Node* dress = scene->getAppliedItem(1);
    ASSERT_NE(dress, nullptr);
    EXPECT_EQ(imageOf(dress), "TakingDressSize/dresses/5.png");
    EXPECT_EQ(dress->getPosition(), Vec2(449.16f, 371.43f));
}

TEST_F(TailorTest, AllFourCategoriesAreShownAtOnce) {
    ASSERT_NO_FATAL_FAILURE(throughTheMeasuring());
    // The band before the dress: it stays in front of the dress that comes after it.
    putOn(3, 6);
    putOn(2, 1);
    putOn(4, 3);
    putOn(1, 4);
    struct Expected {
        int category;
        const char* image;
        Vec2 at;
        int z;
    };
    // The places are the scene's own, one for each category whatever the item. By z the headcover
    // (3) lies behind the dress (5) and the design (6) in front of it; the dress and the band
    // share 5.
    const Expected expected[] = {
        {1, "TakingDressSize/dresses/4.png", {449.16f, 371.43f}, 5},
        {2, "TakingDressSize/design/1.png", {512.3f, 472.73f}, 6},
        {3, "TakingDressSize/band/6.png", {483.71f, 473.42f}, 5},
        {4, "TakingDressSize/headcover/3.png", {466.83f, 600.16f}, 3},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.category);
        Node* item = scene->getAppliedItem(e.category);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(isShown(item));
        EXPECT_EQ(imageOf(item), e.image);
        EXPECT_EQ(item->getPosition(), e.at);
        EXPECT_EQ(item->getLocalZOrder(), e.z);
        EXPECT_EQ(appliedCount(e.category), 1);
    }
    const std::vector<Node*>& drawn = scene->getChildren();
    // A node's index among the scene's children. With both at z 5 the height does not tell which
    // is in front, so the later index decides. The band was put on before the dress here and still
    // has to come after it in the list.
    auto at = [&](Node* n) { return std::find(drawn.begin(), drawn.end(), n) - drawn.begin(); };
    EXPECT_GT(at(scene->getAppliedItem(3)), at(scene->getAppliedItem(1))) << "the band is drawn over the dress";
}

TEST_F(TailorTest, TheDefaultDressGoesWithTheFirstDressForGood) {
    ASSERT_NO_FATAL_FAILURE(throughTheMeasuring());
    putOn(3, 1);
    EXPECT_TRUE(isShown(scene->getDefaultDress())) << "a band alone leaves the mannequin's dress on";
    putOn(1, 1);
    EXPECT_FALSE(scene->getDefaultDress()->isVisible());
    putOn(2, 4);
    putOn(4, 6);
    putOn(3, 2);
    // Time passes after the other categories have been put on, so anything that would bring the
    // default dress back later is caught as well.
    h.advance(5);
    EXPECT_FALSE(scene->getDefaultDress()->isVisible());
}

TEST_F(TailorTest, LiftingTheFingerPutsTheEyeBack) {
    Node* eye = scene->getEyeLens();
    ASSERT_NE(eye, nullptr);
    // Read before the first touch, while the eye is at rest. Both rounds compare with this one
    // value, so the second also shows that the first left nothing shifted.
    const Vec2 rest = scene->getEyeRest();
    // A touch can end by lifting or by being cancelled, and these arrive as different events. Both
    // have to put the eye back and stop the sparkle, or the eye would stay turned after a
    // cancelled touch.
    for (bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled);
        h.touchDown({600, 900});
        EXPECT_NE(eye->getPosition(), rest);
        h.touchMove({620, 100});
        EXPECT_NE(eye->getPosition(), rest);
        EXPECT_TRUE(scene->getFingerSparkle()->isActive());
        if (cancelled) {
            h.touchCancel({620, 100});
        } else {
            h.touchUp({620, 100});
        }
        EXPECT_EQ(eye->getPosition(), rest);
        EXPECT_FALSE(scene->getFingerSparkle()->isActive());
    }
}

// While the exit panel is up the screen's own menu is off, but the strip's is not: the button
// asks the touch gate itself.
TEST_F(TailorTest, WithTheGateClosedTheMeasuringButtonStaysUnspent) {
    h.advance(3.05);
    // The setting is changed directly, without opening the exit panel. The tap must be turned down
    // before the button is spent: were it disabled first, the measuring could never start once the
    // gate opens again.
    Settings::instance().setBool(keys::touchState, false);
    h.tap(centreOf(scene->getMeasuringButton()));
    EXPECT_TRUE(scene->getMeasuringButton()->isEnabled());
    EXPECT_FALSE(scene->getSmallTape()->isVisible());
    Settings::instance().setBool(keys::touchState, true);
    h.tap(centreOf(scene->getMeasuringButton()));
    EXPECT_FALSE(scene->getMeasuringButton()->isEnabled());
    EXPECT_TRUE(scene->getSmallTape()->isVisible());
}

TEST_F(TailorTest, ThePhotoHidesTheStripAndBothMenus) {
    h.advance(3.05);
    // Calls the photo's handler directly instead of tapping the camera. The strip and its menu are
    // checked apart from the main menu because they are not part of it.
    scene->forwardButtonTapped();
    for (Node* control : std::vector<Node*>{scene->getMenu(), scene->getLeftStripMenu(), scene->getLeftStrip()})
        EXPECT_FALSE(control->isVisible());
    EXPECT_TRUE(scene->getPhotoFrame()->isVisible());
    // With nothing drawn to read back the capture fails on the next frame; the controls come back.
    h.step(3);
    for (Node* control : std::vector<Node*>{scene->getMenu(), scene->getLeftStripMenu(), scene->getLeftStrip()})
        EXPECT_TRUE(control->isVisible());
    EXPECT_FALSE(scene->getPhotoFrame()->isVisible());
}

}  // namespace
