// Timelines of editor files: keyed properties between keys with each key's easing, switches at keys,
// one-shot and looped animations, holding a frame, pause and resume, end call-backs (also ones that
// take over), stopping with the node's actions, driving one instance of a nested file by path, and
// bad timelines with their lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/Easing.h"
#include "engine/core/Scene.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/SceneLoader.h"
#include "engine/editor/Timeline.h"
#include "engine/nodes/Sprite.h"
#include "support/EngineFixture.h"

namespace tl {
namespace {

// body moves (0,0) -> (300,600) over "move" (0..30); the head turns and the lips fade, tint, grow,
// show and change image; "blink" (30..40) keys the root's scale. Frame 60 is the end of the file.
constexpr const char* kGirl = R"({"version": 1,
  "root": {"type": "node", "name": "girl", "children": [
    {"type": "node", "name": "body", "children": [
      {"type": "node", "name": "head", "children": [
        {"type": "sprite", "name": "lips", "image": "a.png"}]}]}]},
  "timeline": {"fps": 60, "duration": 60,
    "animations": [{"name": "move", "start": 0, "end": 30}, {"name": "blink", "start": 30, "end": 40}],
    "tracks": [
      {"node": "body", "property": "position",
       "keys": [{"frame": 0, "value": [0, 0]}, {"frame": 30, "value": [300, 600]}]},
      {"node": "body/head", "property": "rotation",
       "keys": [{"frame": 0, "value": 0, "ease": "cubicIn"}, {"frame": 30, "value": 90}]},
      {"node": "body/head/lips", "property": "opacity",
       "keys": [{"frame": 30, "value": 255}, {"frame": 0, "value": 0}]},
      {"node": "body/head/lips", "property": "color",
       "keys": [{"frame": 0, "value": [0, 0, 0]}, {"frame": 30, "value": [200, 100, 50]}]},
      {"node": "body/head/lips", "property": "scale",
       "keys": [{"frame": 0, "value": [1, 1]}, {"frame": 30, "value": [2, 4]}]},
      {"node": "body/head/lips", "property": "visible",
       "keys": [{"frame": 0, "value": false}, {"frame": 15, "value": true}]},
      {"node": "body/head/lips", "property": "image",
       "keys": [{"frame": 0, "value": "a.png"}, {"frame": 20, "value": "b.png"}]},
      {"node": "", "property": "scale",
       "keys": [{"frame": 30, "value": [1, 1]}, {"frame": 35, "value": [0.5, 0.5]}, {"frame": 40, "value": [1, 1]}]}
    ]}})";

// Shared stage for the timeline tests: SetUp puts the two images and girl.csb in place, and
// stageGirl loads the scene and its timeline and binds one to the other. Tests then advance with
// step, where one step is one frame of a 60 fps file, and read the nodes back.
class TimelineTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        putPng("a.png", 4, 4);
        putPng("b.png", 6, 2);
        putText("girl.csb", kGirl);
    }
    // A girl on stage with her timeline bound to her.
    void stageGirl() {
        // Order matters here: the timeline is loaded from the file on its own and knows no nodes
        // until runAction binds it to the girl, whose subtree its track paths are then looked up
        // in.
        girl = loadScene("girl.csb");
        ASSERT_NE(girl, nullptr);
        scene->addChild(girl);
        timeline = loadTimeline("girl.csb");
        ASSERT_NE(timeline, nullptr);
        girl->runAction(timeline);
        body = findByPath(girl, "body");
        // The lips sit two levels below body, so they are searched for by bare name, while
        // findByPath needs the way from the girl spelled out. The cast gives null if the node
        // found is not a sprite.
        lips = dynamic_cast<Sprite*>(findBone(girl, "lips"));
        ASSERT_NE(body, nullptr);
        ASSERT_NE(lips, nullptr);
    }

    // Plain pointers that own nothing: the stage keeps the nodes and the girl's running action
    // keeps the timeline. A test that stops her actions and still wants the timeline must hold its
    // own RefPtr first.
    Node* girl = nullptr;
    Node* body = nullptr;
    Sprite* lips = nullptr;
    Timeline* timeline = nullptr;
};

TEST_F(TimelineTest, KeyedPropertiesFollowTheirKeysAndEasings) {
    stageGirl();
    ASSERT_TRUE(timeline->play("move", false));
    struct Expect {
        int frame;
        Vec2 body;
        float rotation;
        uint8_t opacity;
        Color3B color;
        float lipsScaleY;
        bool visible;
        const char* image;
    };
    // Frame 15 lies halfway through the 0..30 span, so the head stands at 90 * 0.125 = 11.25
    // degrees, while the tracks without an easing are at exactly half.
    const float t = 0.5f;
    // Rows 14/15 and 19/20 sit on either side of the visible and image switches, which jump on
    // their key's frame and do not blend. Opacity and colour round to the nearest whole number: at
    // frame 19, 255 * 19 / 30 = 161.5 gives 162 and red 200 * 19 / 30 = 126.7 gives 127. The
    // opacity keys are listed last frame first in the file, so these values also need them put in
    // frame order.
    const Expect table[] = {
        {0, {0, 0}, 0, 0, {0, 0, 0}, 1, false, "a.png"},
        {14, {140, 280}, 90 * easeCubicIn(14 / 30.0f), 119, {93, 47, 23}, 1 + 3 * 14 / 30.0f, false, "a.png"},
        {15, {150, 300}, 90 * easeCubicIn(t), 128, {100, 50, 25}, 2.5f, true, "a.png"},
        {19, {190, 380}, 90 * easeCubicIn(19 / 30.0f), 162, {127, 63, 32}, 1 + 3 * 19 / 30.0f, true, "a.png"},
        {20, {200, 400}, 90 * easeCubicIn(20 / 30.0f), 170, {133, 67, 33}, 3, true, "b.png"},
        {30, {300, 600}, 90, 255, {200, 100, 50}, 4, true, "b.png"},
    };
    int at = 0;
    for (const Expect& e : table) {
        // Steps only the distance from the previous row (0, 14, 1, 4, 1, 10), so the rows must
        // stay in ascending frame order.
        step(e.frame - at);
        at = e.frame;
        SCOPED_TRACE("frame " + std::to_string(e.frame));
        EXPECT_EQ(timeline->getCurrentFrame(), e.frame);
        EXPECT_NEAR(body->getPositionX(), e.body.x, 1e-3);
        EXPECT_NEAR(body->getPositionY(), e.body.y, 1e-3);
        EXPECT_NEAR(findByPath(girl, "body/head")->getRotation(), e.rotation, 1e-3);
        // Opacity and colour are whole numbers after rounding and can be compared exactly; the
        // float properties need a tolerance.
        EXPECT_EQ(lips->getOpacity(), e.opacity);
        EXPECT_EQ(lips->getColor(), e.color);
        EXPECT_NEAR(lips->getScaleY(), e.lipsScaleY, 1e-4);
        EXPECT_EQ(lips->isVisible(), e.visible);
        EXPECT_EQ(lips->getImageFile(), e.image);
    }
    EXPECT_EQ(lips->getContentSize(), Size(6, 2)) << "the image switch resizes like setTexture";
    // The message is built only when the check fails, which is when lines has an entry, so front()
    // is never called on an empty list.
    EXPECT_TRUE(lines.empty()) << lines.front();
}

// One track, keyed (0,0) at 0 and (400,0) at 40 with the easing under test; seen at frame 10 (t = 1/4,
// where in-out curves still differ from linear).
struct EaseCase {
    // Becomes part of the test's name through the generator below, so it must be unique and made
    // of letters and digits.
    const char* label;
    const char* ease;
    // Pasted right behind the closing quote of the easing's name, so it is either empty or starts
    // with a comma.
    const char* shape;  // more members of the key: "rate", "period"
    float expected;     // fraction of the way at t = 1/4
};
// GoogleTest finds this overload through the argument's namespace and shows the label in its
// output in place of the struct's raw bytes.
void PrintTo(const EaseCase& c, std::ostream* os) {
    *os << c.label;
}

// TimelineTest already brings the GoogleTest base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class TimelineEaseTest : public TimelineTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(TimelineEaseTest, TheEarlierKeysEasingShapesTheSpan) {
    const EaseCase& c = GetParam();
    // For outRate3 the first key ends up as "ease": "out", "rate": 3. The file gives no fps, and
    // the check at t = 1/4 after 10 steps relies on the default being 60.
    putText("slide.csb",
            std::string(R"({"root": {"type": "node", "children": [{"type": "node", "name": "box"}]},
        "timeline": {"tracks": [{"node": "box", "property": "position", "keys": [
          {"frame": 0, "value": [0, 0], "ease": ")") +
                c.ease + "\"" + c.shape + R"(}, {"frame": 40, "value": [400, 0]}]}]}})");
    Node* root = loadScene("slide.csb");
    Timeline* slide = loadTimeline("slide.csb");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(slide, nullptr);
    scene->addChild(root);
    root->runAction(slide);
    // The file names no animation for play to pick, so playback starts by frame number.
    slide->gotoFrameAndPlay(0, false);
    step(10);
    // Linear gives 400 * 0.25 = 100 here, while cubicInOut gives 400 * 0.0625 = 25, far outside
    // the tolerance if the easing were ignored.
    EXPECT_NEAR(root->getChildByName("box")->getPositionX(), 400 * c.expected, 1e-3);
    step(30);
    // Forty steps in all reach the last key, where the value must be exact whatever curve led
    // there.
    EXPECT_NEAR(root->getChildByName("box")->getPositionX(), 400, 1e-3);
}

// The expected fractions come from the engine's own easing functions, so these rows check that the
// name and its parameters reach the right function, not the curve's formula. They also pin the
// defaults, rate 2 and period 0.3, and that sineInOut takes no notice of a rate.
const EaseCase kEases[] = {
    {"linear", "linear", "", 0.25f},
    {"sineInOut", "sineInOut", "", easeSineInOut(0.25f)},
    {"cubicInOut", "cubicInOut", "", easeCubicInOut(0.25f)},
    {"inDefaultRate", "in", "", easeIn(0.25f, 2)},
    {"outRate3", "out", R"(, "rate": 3)", easeOut(0.25f, 3)},
    {"elasticInOut", "elasticInOut", "", easeElasticInOut(0.25f, 0.3f)},
    {"elasticPeriod", "elasticInOut", R"(, "period": 0.45)", easeElasticInOut(0.25f, 0.45f)},
    {"bounceInOut", "bounceInOut", "", easeBounceInOut(0.25f)},
    {"sineIgnoresRate", "sineInOut", R"(, "rate": 5)", easeSineInOut(0.25f)},
};

INSTANTIATE_TEST_SUITE_P(Timeline, TimelineEaseTest, ::testing::ValuesIn(kEases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(TimelineTest, OnceStopsOnTheLastFrameAndALoopCarriesOnFromTheFirst) {
    struct Case {
        bool loop;
        int frames;
        int frame;
        bool playing;
        int ends;
        float bodyX;
    };
    // The body's x is ten times the frame. A loop shows its last frame and reports the end there:
    // 30 steps show frame 30. Step 31 shows frame 1, not 0, because the last and first frames
    // share one tick; hence 45 steps give 15, and 60 give 30 with two ends. A one-shot stays on 30
    // and reports once, however long it is stepped.
    const Case cases[] = {
        {false, 29, 29, true, 0, 290}, {false, 30, 30, false, 1, 300}, {false, 75, 30, false, 1, 300},
        {true, 30, 30, true, 1, 300},  {true, 31, 1, true, 1, 10},     {true, 45, 15, true, 1, 150},
        {true, 60, 30, true, 2, 300},  {true, 75, 15, true, 2, 150},
    };
    stageGirl();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.loop ? "loop" : "once") + " after " + std::to_string(c.frames));
        // Fresh counters for each case; the call-backs set below replace those of the case before,
        // which refer to counters that no longer exist.
        int lastFrame = 0, moveEnds = 0;
        timeline->setLastFrameCallFunc([&] { ++lastFrame; });
        timeline->setAnimationEndCallFunc("move", [&] { ++moveEnds; });
        // Each case starts while the timeline stands wherever the last one left it, so play has to
        // rewind to the animation's start, leftover time included, for the counts to hold.
        timeline->play("move", c.loop);
        step(c.frames);
        EXPECT_EQ(timeline->getCurrentFrame(), c.frame);
        EXPECT_EQ(timeline->isPlaying(), c.playing);
        EXPECT_EQ(lastFrame, c.ends);
        EXPECT_EQ(moveEnds, c.ends);
        EXPECT_NEAR(body->getPositionX(), c.bodyX, 1e-3);
    }
    // Both call-backs hold references to the loop's locals, so they are removed before anything
    // can step the timeline again.
    timeline->setLastFrameCallFunc(nullptr);
    timeline->clearAnimationEndCallFuncs();
}

TEST_F(TimelineTest, HoldingPausingAndResuming) {
    stageGirl();
    // The pose of frame 15 is applied by the call itself: the body is checked at 150 before any
    // step.
    timeline->gotoFrameAndPause(15);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_NEAR(body->getPositionX(), 150, 1e-3);
    step(10);
    EXPECT_EQ(timeline->getCurrentFrame(), 15);
    EXPECT_NEAR(body->getPositionX(), 150, 1e-3);
    // Game code may move a held node; the timeline leaves it alone until it plays again.
    body->setPositionX(-5);
    step(1);
    EXPECT_EQ(body->getPositionX(), -5);

    // Nothing was played before the hold, yet resume carries on from the held frame. Five steps
    // reach frame 20, and the track overwrites the -5 set by hand with 200.
    timeline->resume();
    step(5);
    EXPECT_EQ(timeline->getCurrentFrame(), 20);
    EXPECT_NEAR(body->getPositionX(), 200, 1e-3);

    timeline->play("move", true);
    step(10);
    timeline->pause();
    // Time spent paused is not counted: after resume, five steps lead from frame 10 to 15, not to
    // 25.
    step(10);
    EXPECT_EQ(timeline->getCurrentFrame(), 10);
    EXPECT_NEAR(body->getPositionX(), 100, 1e-3);
    timeline->resume();
    EXPECT_TRUE(timeline->isPlaying());
    step(5);
    EXPECT_EQ(timeline->getCurrentFrame(), 15);

    // A finished one-shot has nothing to resume.
    timeline->play("blink", false);
    // Blink is ten frames long (30..40), so twelve steps run past its end and leave it standing on
    // frame 40.
    step(12);
    timeline->resume();
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(timeline->getCurrentFrame(), 40);
}

TEST_F(TimelineTest, AnEndCallBackMayTakeOverOrStopEverything) {
    stageGirl();
    std::vector<std::string> ends;
    // This runs from within the timeline's own step and starts another animation on the same
    // timeline. The new animation must win over the loop that was about to wrap round.
    timeline->setAnimationEndCallFunc("move", [&] {
        ends.push_back("move");
        timeline->play("blink", false);
    });
    // Here the call-back removes the very action that is being stepped, so the step must touch
    // nothing of the old playback once the call returns.
    timeline->setAnimationEndCallFunc("blink", [&] {
        ends.push_back("blink");
        girl->stopAllActions();
    });
    // Looping on purpose for the check below: without the takeover, the next steps would run move
    // from its start and leave the root's scale alone.
    timeline->play("move", true);
    step(30);
    EXPECT_EQ(ends, std::vector<std::string>{"move"});
    EXPECT_EQ(timeline->getCurrentFrame(), 30) << "blink starts where move ended";
    step(5);
    // Five frames into blink is frame 35, the middle key of the root's scale track.
    EXPECT_NEAR(girl->getScaleX(), 0.5f, 1e-4);
    // Stopping the node's actions lets the timeline go; keep it to look at afterwards.
    RefPtr<Timeline> keep(timeline);
    step(5);
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ((ends), (std::vector<std::string>{"move", "blink"}));
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(girl->getNumberOfRunningActions(), 0u);
    // The timeline is still alive through keep, but no node steps it any more, so the frame stays
    // at 40.
    step(10);
    EXPECT_EQ(timeline->getCurrentFrame(), 40);
}

TEST_F(TimelineTest, StoppingTheNodesActionsStopsItsTimeline) {
    stageGirl();
    // stopAllActions drops the node's hold on the timeline, and the checks after it still use the
    // pointer.
    RefPtr<Timeline> keep(timeline);
    timeline->play("move", true);
    step(10);
    girl->stopAllActions();
    EXPECT_FALSE(timeline->isPlaying());
    step(10);
    // Stopping does not rewind: the body stays where frame 10 put it, at 100.
    EXPECT_NEAR(body->getPositionX(), 100, 1e-3);
    // Played again while unbound it changes nothing on stage.
    timeline->play("move", true);
    step(5);
    // Bound, the body would have gone to 0 and on to 50 by frame 5; an unchanged 100 shows that no
    // track wrote to it.
    EXPECT_NEAR(body->getPositionX(), 100, 1e-3);
}

TEST_F(TimelineTest, AFilesTimelineDrivesOneInstanceOfItByPath) {
    putText("room.csb", R"({"root": {"type": "node", "children": [
        {"type": "file", "file": "girl.csb", "name": "left"},
        {"type": "node", "name": "sofa", "children": [{"type": "file", "file": "girl.csb", "name": "right"}]}]}})");
    Node* room = loadScene("room.csb");
    ASSERT_NE(room, nullptr);
    scene->addChild(room);
    EXPECT_EQ(loadTimeline("room.csb"), nullptr) << "the room has no timeline of its own";
    Node* right = findByPath(room, "sofa/right");
    ASSERT_NE(right, nullptr);
    // sceneFileOf gives the file a nested node was made from, so the caller need not know that the
    // right girl comes from girl.csb.
    Timeline* girlTimeline = loadTimeline(sceneFileOf(right));
    ASSERT_NE(girlTimeline, nullptr);
    // The node it is run on decides which instance moves: the track path "body" is looked up below
    // right, so left/body keeps its starting position.
    right->runAction(girlTimeline);
    girlTimeline->play("move", false);
    step(15);
    EXPECT_NEAR(findByPath(right, "body")->getPositionX(), 150, 1e-3);
    EXPECT_EQ(findByPath(room, "left/body")->getPosition(), Vec2(0, 0));
    EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(TimelineTest, FramesAdvanceAtTheFilesRate) {
    putText("slow.csb", R"({"root": {"type": "node"}, "timeline": {"fps": 30, "duration": 30,
        "tracks": [{"property": "rotation", "keys": [{"frame": 0, "value": 0}, {"frame": 30, "value": 30}]}]}})");
    Node* root = loadScene("slow.csb");
    Timeline* slow = loadTimeline("slow.csb");
    ASSERT_NE(slow, nullptr);
    scene->addChild(root);
    root->runAction(slow);
    slow->gotoFrameAndPlay(0, false);
    // A step is 1/60 s, so 21 of them make 0.35 s, or 10.5 frames at 30 fps. The frame is cut down
    // to 10, and the rotation follows that whole frame: 10 degrees, not 10.5.
    step(21);
    EXPECT_EQ(slow->getCurrentFrame(), 10);
    EXPECT_NEAR(root->getRotation(), 10, 1e-3);
}

TEST_F(TimelineTest, ARateNoFrameNumberCanKeepUpWithIsRefused) {
    // Kept as text because they are pasted into the JSON as they stand; 2e35 is a valid JSON
    // number but far beyond what an int can hold.
    for (const char* fps : {"0", "-30", "1001", "2e35"}) {
        SCOPED_TRACE(fps);
        // Cleared on each round so that the count below means one line for each refused rate.
        lines.clear();
        putText("fast.csb", std::string(R"({"root": {"type": "node"}, "timeline": {"fps": )") + fps +
                                R"(, "tracks": [{"property": "rotation", "keys": [{"frame": 0, "value": 0}]}]}})");
        EXPECT_EQ(loadTimeline("fast.csb"), nullptr);
        EXPECT_EQ(lines.size(), 1u);
    }
    // The upper limit itself is allowed, and an empty track list still makes a timeline.
    putText("fast.csb", R"({"root": {"type": "node"}, "timeline": {"fps": 1000, "tracks": []}})");
    EXPECT_NE(loadTimeline("fast.csb"), nullptr);
}

TEST_F(TimelineTest, UnknownNodesAndAnimationsAreLoggedAndLeftOut) {
    putText("nose.csb", R"({"root": {"type": "node", "children": [{"type": "node", "name": "body"}]},
        "timeline": {"animations": [{"name": "wiggle", "start": 0, "end": 10}], "tracks": [
          {"node": "body/nose", "property": "rotation", "keys": [{"frame": 0, "value": 0}, {"frame": 10, "value": 9}]},
          {"node": "body", "property": "image", "keys": [{"frame": 0, "value": "a.png"}]},
          {"node": "body", "property": "rotation", "keys": [{"frame": 0, "value": 0}, {"frame": 10, "value": 20}]}]}})");
    Node* root = loadScene("nose.csb");
    Timeline* wiggle = loadTimeline("nose.csb");
    ASSERT_NE(wiggle, nullptr);
    scene->addChild(root);
    root->runAction(wiggle);
    // One line for each track left out, in the order of the tracks: the first names a node that
    // does not exist, the second sets an image on a plain node.
    EXPECT_EQ(lines, (std::vector<std::string>{"editor: missing node: body/nose in nose.csb",
                                               "editor: timeline: node body in nose.csb is not a sprite"}));
    lines.clear();
    // An unknown name is reported through the return value as well as the log, and starts nothing.
    EXPECT_FALSE(wiggle->play("dance", true));
    EXPECT_EQ(lines, std::vector<std::string>{"editor: timeline: no animation dance in nose.csb"});
    EXPECT_FALSE(wiggle->isPlaying());
    wiggle->play("wiggle", false);
    // Halfway through ten frames towards 20 degrees gives 10, from the one track that was kept.
    step(5);
    EXPECT_NEAR(root->getChildByName("body")->getRotation(), 10, 1e-3) << "the other tracks still run";
}

struct BadTimeline {
    const char* label;
    const char* timeline;  // the "timeline" member, or "" for none
    const char* line;      // "" = quietly none
};

void PrintTo(const BadTimeline& c, std::ostream* os) {
    *os << c.label;
}

class BadTimelineTest : public TimelineTest, public ::testing::WithParamInterface<BadTimeline> {};

TEST_P(BadTimelineTest, GivesNoTimelineAndItsLine) {
    const BadTimeline& c = GetParam();
    std::string text = R"({"root": {"type": "node"})";
    // An empty string leaves the member out altogether, so that row tests a file without a
    // timeline, not one with an empty value.
    if (*c.timeline) text += std::string(R"(, "timeline": )") + c.timeline;
    putText("bad.csb", text + "}");
    EXPECT_EQ(loadTimeline("bad.csb"), nullptr);
    // Having no timeline is normal for a file, so that row must log nothing and ends here.
    if (!*c.line) {
        EXPECT_TRUE(lines.empty()) << lines.front();
        return;
    }
    // Must be an ASSERT, as front() on an empty list is undefined. The exact count also means that
    // loading gives up with a single message.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front(), c.line);
}

// Each message gives the path to the faulty member with indices counted from 0, so the second key
// of the first track is tracks[0].keys[1]. The range check on an animation is reported at its end
// member, here 3 with a start of 9.
const BadTimeline kBadTimelines[] = {
    {"None", "", ""},
    {"ValueOfTheWrongType",
     R"({"tracks": [{"node": "", "property": "position", "keys": [{"frame": 0, "value": [0, 0]},
        {"frame": 5, "value": "x"}]}]})",
     "editor: bad scene: bad.csb: timeline.tracks[0].keys[1].value: expected [x, y]"},
    {"UnknownProperty", R"({"tracks": [{"property": "wobble", "keys": []}]})",
     "editor: bad scene: bad.csb: timeline.tracks[0].property: unknown property \"wobble\""},
    {"UnknownEasing",
     R"({"tracks": [{"property": "rotation", "keys": [{"frame": 0, "value": 1, "ease": "wavy"}]}]})",
     "editor: bad scene: bad.csb: timeline.tracks[0].keys[0].ease: unknown easing \"wavy\""},
    {"BackwardsAnimation", R"({"animations": [{"name": "a", "start": 9, "end": 3}]})",
     "editor: bad scene: bad.csb: timeline.animations[0].end: expected 0 <= start <= end"},
    {"TracksNotAList", R"({"tracks": {}})", "editor: bad scene: bad.csb: timeline.tracks: expected an array"},
};

INSTANTIATE_TEST_SUITE_P(Timeline, BadTimelineTest, ::testing::ValuesIn(kBadTimelines),
                         [](const auto& info) { return std::string(info.param.label); });

// Unlike a file that merely has no timeline, a file that cannot be found is logged.
TEST_F(TimelineTest, AMissingFileHasNoTimeline) {
    EXPECT_EQ(loadTimeline("nothere.csb"), nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{"editor: missing asset: nothere.csb"});
}

}  // namespace
}  // namespace tl
