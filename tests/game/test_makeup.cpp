// The makeup table, step by step: the tools come up, the comb is rubbed over her head 150 times (put
// down once half-way), then the puff; the tools drop away and the four category buttons rise from
// below the screen and pulse. One row per step holds the times, sounds, images and places the room
// must show, and the walk checks each. Beside it: what stands where when the room opens, her idle
// loop, the puff that waits its turn, strokes that count only over her head, the eye, the touch gate.
// (What the category buttons then put on her face is the wardrobe panel's table.)
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "activities/GamePlaySceneMakeUp.h"
#include "common/SettingsKeys.h"
#include "engine/editor/Timeline.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/store/Settings.h"
#include "support/Harness.h"
#include "support/ScreenChecks.h"

using namespace tl;
using test::centreOf;
using test::expectBeats;
using test::expectPlaced;
using test::soundItemOf;
using Tool = GamePlaySceneMakeUp::Tool;

namespace {

constexpr Tool kComb = GamePlaySceneMakeUp::kComb;
constexpr Tool kPuff = GamePlaySceneMakeUp::kPuff;

// Where the category buttons wait below the screen, and where they rise to.
constexpr std::array<Vec2, 4> kButtonsBelow{{{90, -240}, {244, -240}, {421.5f, -240}, {568, -240}}};
constexpr std::array<Vec2, 4> kButtonsIn{{{90, 104}, {244, 120}, {421.5f, 147}, {568, 134}}};

enum class Do { Nothing, PickUpComb, PickUpPuff, LetGo };
// Which pulse over a step.
enum Pulsing : unsigned { kCombPulses = 1, kPuffPulses = 2, kButtonsPulse = 4 };

struct Look {
    const char* image;
    std::optional<Vec2> at = std::nullopt;  // in the room's space
};

struct Step {
    const char* name;
    Do act = Do::Nothing;
    int strokes = 0;   // then this many strokes over her head
    double wait = 0;   // then this long passes
    // What is heard in the step, in order, her voice lines aside ("stop all": every sound cut).
    std::vector<std::string> heard{};
    std::optional<bool> combReady{}, puffReady{}, combHeld{}, puffHeld{};
    std::optional<Look> comb{}, puff{};
    // On its way back from where it was let go, about half way there.
    std::optional<Vec2> combGoingTo{}, puffGoingTo{};
    std::optional<unsigned> pulsing{};  // over a step of 1.2 s or more; whatever is not named keeps its size
    std::optional<bool> messyHair{}, shine{}, burst{};
    const char* clip = nullptr;  // what the room's timeline plays; "" for nothing
    bool buttonsBelow = false;   // all four still below the screen
    int buttonsIn = -1;          // the first this many stand at their places, the others not yet
    std::optional<bool> buttonsEnabled{};
};

std::vector<std::string> times(int n, const std::string& sound) { return std::vector<std::string>(n, sound); }
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::string kSelect = "sounds/makeupselectitem.mp3";
const std::string kCombing = "sounds/combing.mp3";
const std::string kPuffing = "sounds/puff-moving-sound.mp3";

const std::vector<Step> kSteps = {
    {.name = "the room opens", .heard = {"sounds/makeupstart.mp3"}, .combReady = false, .puffReady = false,
     .messyHair = true, .shine = false, .burst = false, .clip = "", .buttonsBelow = true, .buttonsEnabled = false},
    {.name = "0.95 s: the tools still wait", .wait = 0.95, .clip = ""},
    {.name = "1.05 s: the tools come up", .wait = 0.1, .clip = "BrushComing"},
    {.name = "3.95 s: the comb is not ready yet", .wait = 2.9, .combReady = false},
    {.name = "4.05 s: the comb is ready", .wait = 0.1, .combReady = true, .puffReady = false,
     .comb = Look{"MakeUp/1.png", Vec2{175.64f, 121.68f}}, .puff = Look{"MakeUp/2.png", Vec2{465.81f, 110.66f}}},
    {.name = "the comb pulses", .wait = 1.25, .pulsing = kCombPulses},
    {.name = "the comb in the hand", .act = Do::PickUpComb, .heard = {kSelect}, .combHeld = true,
     .comb = Look{"MakeUp/workingItem/1.png"}},
    {.name = "nine strokes: no sound yet", .strokes = 9},
    {.name = "the tenth stroke", .strokes = 1, .heard = {kCombing}},
    {.name = "up to sixty", .strokes = 50, .heard = times(5, kCombing), .messyHair = true},
    {.name = "let go half-way: it slides back", .act = Do::LetGo, .wait = 0.15, .combReady = false,
     .combHeld = false, .combGoingTo = Vec2{173.62f, 126.27f}},
    {.name = "0.35 s after: on the table, ready again", .wait = 0.2, .combReady = true,
     .comb = Look{"MakeUp/1.png", Vec2{175.64f, 121.68f}}},
    {.name = "and pulsing again", .wait = 1.25, .pulsing = kCombPulses},
    {.name = "picked up again: 89 strokes more", .act = Do::PickUpComb, .strokes = 89,
     .heard = std::vector<std::string>{kSelect} + times(8, kCombing), .messyHair = true},
    {.name = "the 150th stroke: her hair is combed", .strokes = 1, .heard = {kCombing, "stop all"},
     .combReady = false, .combHeld = false, .messyHair = false},
    {.name = "the comb slides back", .act = Do::LetGo, .wait = 0.15, .combGoingTo = Vec2{173.62f, 126.27f}},
    {.name = "0.35 s after: put away", .wait = 0.2, .combReady = false,
     .comb = Look{"MakeUp/1.png", Vec2{175.64f, 136.68f}}},
    {.name = "1.25 s after: the puff is not ready yet", .wait = 0.9, .puffReady = false, .burst = false},
    {.name = "1.35 s after: a burst, and the puff is ready", .wait = 0.1, .puffReady = true, .burst = true},
    {.name = "the puff pulses, the comb rests", .wait = 1.25, .pulsing = kPuffPulses},
    {.name = "the puff in the hand: 149 strokes", .act = Do::PickUpPuff, .strokes = 149,
     .heard = std::vector<std::string>{kSelect} + times(14, kPuffing), .puffHeld = true,
     .puff = Look{"MakeUp/workingItem/2.png"}, .shine = false},
    {.name = "the 150th stroke: her face is powdered", .strokes = 1, .heard = {kPuffing, "stop all"},
     .puffReady = false, .puffHeld = false, .shine = true},
    {.name = "the puff slides back", .act = Do::LetGo, .wait = 0.15, .puffGoingTo = Vec2{452.86f, 118.98f}},
    {.name = "0.35 s after: put away", .wait = 0.2, .puffReady = false,
     .puff = Look{"MakeUp/2.png", Vec2{465.81f, 120.66f}}},
    {.name = "1.25 s after: the tools still on the table", .wait = 0.9, .comb = Look{"MakeUp/1.png", Vec2{175.64f, 136.68f}},
     .puff = Look{"MakeUp/2.png", Vec2{465.81f, 120.66f}}, .burst = false},
    {.name = "1.35 s after: a burst, and the tools drop", .wait = 0.1, .burst = true},
    {.name = "2.25 s after: the buttons still wait below", .wait = 0.9, .buttonsBelow = true},
    {.name = "2.35 s after: the tools are out of sight", .wait = 0.1,
     .comb = Look{"MakeUp/1.png", Vec2{175.64f, -163.32f}}, .puff = Look{"MakeUp/2.png", Vec2{465.81f, -179.34f}}},
    {.name = "2.75 s after: the buttons rise", .wait = 0.4, .buttonsIn = 0},
    {.name = "2.85 s after: the first is in, after 0.5 s", .wait = 0.1, .buttonsIn = 1},
    {.name = "3.35 s after: the second, after 1 s", .wait = 0.5, .buttonsIn = 2},
    {.name = "3.85 s after: the third, after 1.5 s", .wait = 0.5, .buttonsIn = 3},
    {.name = "4.25 s after: not usable yet", .wait = 0.4, .buttonsIn = 3, .buttonsEnabled = false},
    {.name = "4.35 s after: the fourth in, after 2 s, and all usable", .wait = 0.1, .buttonsIn = 4,
     .buttonsEnabled = true},
    {.name = "the buttons pulse", .wait = 1.25, .pulsing = kButtonsPulse, .buttonsEnabled = true},
};

struct Range {
    float least = 100, most = 0;
    void add(float v) { least = std::min(least, v), most = std::max(most, v); }
    bool pulsed() const { return most >= 1.09f && most <= 1.1f + 1e-3f && least <= 1.01f; }
    bool steady() const { return most == least; }
};

class MakeUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        h.show(GamePlaySceneMakeUp::createScene());
        scene = h.runningLayer<GamePlaySceneMakeUp>();
        ASSERT_NE(scene, nullptr);
        for (Tool tool : {kComb, kPuff}) ASSERT_NE(scene->getTool(tool), nullptr);
        ASSERT_NE(scene->getWorkZone(), nullptr);
    }

    // The middle of her head, and two points on either side of it still inside the zone: a rub.
    Vec2 onHerHead(int i) const { return centreOf(scene->getWorkZone()) + Vec2{i % 2 ? 30.0f : -30.0f, 0}; }
    void touchDown(Vec2 at) { h.touchDown(finger = at); }
    void pickUp(Tool tool) { touchDown(centreOf(scene->getTool(tool))); }
    void rub(int moves) {
        for (int i = 0; i < moves; ++i) h.touchMove(finger = onHerHead(i));
    }
    void untilTheCombIsReady() { h.advance(4.05); }
    std::string imageOf(Tool tool) const { return scene->getTool(tool)->getImageFile(); }
    // Sounds since the audio was cleared, her voice lines aside.
    std::vector<std::string> heard() {
        std::vector<std::string> sounds;
        for (const RecordingAudio::Event& e : h.audio().events()) {
            if (e.kind == RecordingAudio::Kind::StopAllEffects) sounds.push_back("stop all");
            if (e.kind != RecordingAudio::Kind::EffectPlay || e.path.find("expressionSound/") != std::string::npos)
                continue;
            sounds.push_back(e.path.substr(e.path.rfind("/sounds/") + 1));
        }
        return sounds;
    }
    void expectLook(Tool tool, const Look& look) {
        EXPECT_EQ(imageOf(tool), look.image);
        if (look.at) {
            EXPECT_NEAR(scene->getTool(tool)->getPositionX(), look.at->x, 0.01);
            EXPECT_NEAR(scene->getTool(tool)->getPositionY(), look.at->y, 0.01);
        }
    }
    // Moving in a straight line from where the finger let it go towards `to`, about half way there.
    void expectGoingTo(Tool tool, Vec2 to) {
        const Vec2 way = to - finger, gone = scene->getTool(tool)->getPosition() - finger;
        const float part = (gone.x * way.x + gone.y * way.y) / (way.x * way.x + way.y * way.y);
        EXPECT_NEAR(part, 0.5, 0.1) << "half of the 0.3 s";
        EXPECT_LT((gone - way * part).length(), 0.5f) << "straight towards its place";
    }

    test::Harness h;
    GamePlaySceneMakeUp* scene = nullptr;
    Vec2 finger;  // where the finger last was
};

TEST_F(MakeUpTest, TheCombThenThePuffThenTheCategoryButtonsStepByStep) {
    Timeline* room = scene->getSceneTimeline();
    ASSERT_NE(room, nullptr);
    std::array<MenuItemImage*, 4> buttons{};
    for (int tag = 1; tag <= 4; ++tag) ASSERT_NE(buttons[tag - 1] = scene->getCategoryButton(tag), nullptr);

    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.name);
        if (&step != &kSteps.front()) h.audio().clear();  // the first also hears the room open
        switch (step.act) {
            case Do::PickUpComb: pickUp(kComb); break;
            case Do::PickUpPuff: pickUp(kPuff); break;
            case Do::LetGo: h.touchUp(finger); break;
            case Do::Nothing: break;
        }
        rub(step.strokes);
        Range comb, puff, buttonScales;
        for (int frame = 0; frame < h.framesFor(step.wait); ++frame) {
            h.step();
            comb.add(scene->getTool(kComb)->getScale());
            puff.add(scene->getTool(kPuff)->getScale());
            for (MenuItemImage* button : buttons) buttonScales.add(button->getScale());
        }

        EXPECT_EQ(heard(), step.heard);
        auto expectFlag = [](const std::optional<bool>& expected, bool actual, const char* what) {
            if (expected) {
                EXPECT_EQ(actual, *expected) << what;
            }
        };
        expectFlag(step.combReady, scene->isToolReady(kComb), "comb ready");
        expectFlag(step.puffReady, scene->isToolReady(kPuff), "puff ready");
        expectFlag(step.combHeld, scene->isToolDragging(kComb), "comb in the hand");
        expectFlag(step.puffHeld, scene->isToolDragging(kPuff), "puff in the hand");
        expectFlag(step.messyHair, scene->getMessyHair()->isVisible(), "messy hair");
        expectFlag(step.shine, scene->getShine()->isActive(), "shine");
        expectFlag(step.burst, scene->getBurst()->isActive(), "burst");
        for (MenuItemImage* button : buttons) expectFlag(step.buttonsEnabled, button->isEnabled(), "buttons usable");
        // A tool in the hand has stopped pulsing and runs nothing: it only follows the finger.
        for (Tool tool : {kComb, kPuff}) {
            if (!scene->isToolDragging(tool)) continue;
            EXPECT_EQ(scene->getTool(tool)->getNumberOfRunningActions(), 0u) << (tool == kComb ? "comb" : "puff");
            EXPECT_FLOAT_EQ(scene->getTool(tool)->getScale(), 1) << (tool == kComb ? "comb" : "puff");
        }
        if (step.comb) expectLook(kComb, *step.comb);
        if (step.puff) expectLook(kPuff, *step.puff);
        if (step.combGoingTo) expectGoingTo(kComb, *step.combGoingTo);
        if (step.puffGoingTo) expectGoingTo(kPuff, *step.puffGoingTo);
        if (step.pulsing) {
            EXPECT_TRUE(*step.pulsing & kCombPulses ? comb.pulsed() : comb.steady()) << "comb";
            EXPECT_TRUE(*step.pulsing & kPuffPulses ? puff.pulsed() : puff.steady()) << "puff";
            EXPECT_TRUE(*step.pulsing & kButtonsPulse ? buttonScales.pulsed() : buttonScales.steady()) << "buttons";
        }
        if (step.clip) {
            const Timeline::Animation* clip = *step.clip ? room->findAnimation(step.clip) : nullptr;
            if (*step.clip) {
                EXPECT_NE(clip, nullptr) << step.clip;
            }
            EXPECT_EQ(room->isPlaying(), clip != nullptr) << "the room's timeline";
            if (clip) {
                EXPECT_GE(room->getCurrentFrame(), clip->start);
                EXPECT_LE(room->getCurrentFrame(), clip->end);
            }
        }
        for (int i = 0; i < 4; ++i) {
            const Vec2 at = buttons[i]->getPosition();
            if (step.buttonsBelow) {
                EXPECT_EQ(at, kButtonsBelow[i]) << "button " << i + 1 << " below";
            }
            if (step.buttonsIn < 0) continue;
            const bool in = at.distance(kButtonsIn[i]) < 0.01f;
            EXPECT_EQ(in, i < step.buttonsIn) << "button " << i + 1 << " at its place";
        }
    }

    // Now they open the wardrobe.
    h.audio().clear();
    h.tap(centreOf(buttons[2]));
    EXPECT_EQ(scene->getCurrentCategory(), 3);
    EXPECT_NE(scene->getItemPanel(), nullptr);
    EXPECT_EQ(heard(), std::vector<std::string>{kSelect});
    EXPECT_EQ(h.countLog("missing asset"), 0u);
    EXPECT_EQ(h.countLog("bad image"), 0u);
}

TEST_F(MakeUpTest, WhatStandsWhereWhenTheRoomOpens) {
    // To a twentieth of a point: the hand has just begun to bob.
    expectPlaced({
                     {"the room's scene", scene->getMakeupScene(), {0, 0}, 1, true},
                     {"pointer hand", scene->getPointerHand(), {0, 0}, 3, false},
                     {"burst", scene->getBurst(), {320, 480}, 5, true},
                     {"finger sparkle", scene->getFingerSparkle(), {320, 480}, 6, true},
                     {"menu", scene->getMenu(), {0, 0}, 6, true},
                     {"home", scene->getHomeItem(), {60, 860}, 0, true},
                     {"next", scene->getNextItem(), {60, 760}, 0, true},
                     {"camera", scene->getCameraItem(), {550, 860}, 0, true},
                     {"sound", soundItemOf(scene->getMenu()), {140, 860}, 0, true},
                 },
                 0.05);
    EXPECT_EQ(scene->getMakeupScene()->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(scene->getPointerHand()->getImageFile(), "hand-XS.png");
    EXPECT_FALSE(scene->getFingerSparkle()->isActive());
    for (MenuItemImage* item : {scene->getHomeItem(), scene->getNextItem(), scene->getCameraItem()})
        EXPECT_EQ(item->getParent(), scene->getMenu());
    for (int tag = 1; tag <= 4; ++tag) EXPECT_EQ(scene->getCategoryButton(tag)->getParent(), scene->getMenu()) << tag;
    // Her eye's rest is where it was loaded; the messy hair is on her head.
    EXPECT_EQ(scene->getEyeLens()->getPosition(), scene->getEyeRest());
    EXPECT_EQ(scene->getMessyHair()->getName(), "kharbHair");
    EXPECT_EQ(h.countLog("missing asset"), 0u);
}

TEST_F(MakeUpTest, SheBreathesAndWavesEveryFifteenSeconds) {
    Timeline* timeline = scene->getGirlTimeline();
    ASSERT_NE(timeline, nullptr);
    expectBeats(h, timeline, {{1, "BreathAnimation"}, {8, "NewHandAnimation"}, {16, "BreathAnimation"},
                              {23, "NewHandAnimation"}, {31, "BreathAnimation"}});
}

TEST_F(MakeUpTest, ThePuffDoesNothingWhileTheCombIsAtWork) {
    untilTheCombIsReady();
    h.audio().clear();
    const Vec2 puffAt = scene->getTool(kPuff)->getPosition();
    pickUp(kPuff);
    rub(20);
    h.touchUp(onHerHead(0));
    EXPECT_FALSE(scene->isToolDragging(kPuff));
    EXPECT_EQ(scene->getStrokes(kPuff), 0);
    EXPECT_EQ(scene->getTool(kPuff)->getPosition(), puffAt);
    EXPECT_EQ(imageOf(kPuff), "MakeUp/2.png");
    EXPECT_EQ(heard(), std::vector<std::string>{});
}

TEST_F(MakeUpTest, StrokesCountOnlyWhileTheToolIsOverHerHead) {
    untilTheCombIsReady();
    pickUp(kComb);
    EXPECT_TRUE(scene->isToolDragging(kComb));
    // Round the edges of the screen, well away from her: the comb follows and nothing counts.
    for (Vec2 away : {Vec2{60, 300}, Vec2{600, 300}, Vec2{320, 900}, Vec2{320, 40}, Vec2{60, 600}}) {
        h.touchMove(away);
        EXPECT_EQ(scene->getTool(kComb)->getPosition(), away);
    }
    EXPECT_EQ(scene->getStrokes(kComb), 0);
    rub(7);
    EXPECT_EQ(scene->getStrokes(kComb), 7);
    h.touchMove({600, 300});
    EXPECT_EQ(scene->getStrokes(kComb), 7);
    // The tenth counted stroke is the one heard, however many uncounted moves came between.
    h.audio().clear();
    rub(2);
    EXPECT_EQ(h.audio().effectsStarted("sounds/combing.mp3"), 0);
    rub(1);
    EXPECT_EQ(h.audio().effectsStarted("sounds/combing.mp3"), 1);
}

TEST_F(MakeUpTest, HerEyeFollowsTheFingerAndComesBackOnRelease) {
    Node* eye = scene->getEyeLens();
    ASSERT_NE(eye, nullptr);
    const Vec2 rest = scene->getEyeRest();
    h.touchDown({600, 900});
    const Vec2 looking = eye->getPosition();
    EXPECT_NE(looking, rest);
    h.touchMove({40, 60});
    EXPECT_NE(eye->getPosition(), looking);
    h.touchUp({40, 60});
    EXPECT_EQ(eye->getPosition(), rest);
    // The same while the comb is in the hand.
    untilTheCombIsReady();
    pickUp(kComb);
    rub(3);
    EXPECT_NE(eye->getPosition(), rest);
    h.touchCancel(onHerHead(0));
    EXPECT_EQ(eye->getPosition(), rest);
    EXPECT_FALSE(scene->isToolDragging(kComb));
}

TEST_F(MakeUpTest, WithTheTouchGateClosedTheCombStaysOnTheTable) {
    untilTheCombIsReady();
    Settings::instance().setBool(keys::touchState, false);
    pickUp(kComb);
    rub(5);
    EXPECT_FALSE(scene->isToolDragging(kComb));
    EXPECT_EQ(scene->getStrokes(kComb), 0);
    EXPECT_EQ(scene->getEyeLens()->getPosition(), scene->getEyeRest());
    Settings::instance().setBool(keys::touchState, true);
}

}  // namespace
