// Actions against the frame clock: (delay, step) chains, loops, easings, the catalogue's property
// changes, frame animation, and stopping chains from outside and from inside their own steps. Frames
// are the director's fixed 1/60 s, so every expectation is an exact frame number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace tl {
namespace {

// A node that can show a percentage and frame images, as the progress bar and sprites do.
class Probe : public Node, public Progressable, public FrameImageTarget {
public:
    static Probe* create() { return makeAutoreleased<Probe>(); }
    void showFrameImage(const std::string& file) override {
        current = file;
        shown.emplace_back(frame ? *frame : 0, file);
    }
    std::string currentFrameImage() const override { return current; }

    const int* frame = nullptr;
    std::string current = "idle";
    std::vector<std::pair<int, std::string>> shown;
};

class Actions : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->runWithScene(Scene::create());
        scene_ = Director::getInstance()->getRunningScene();
    }
    void TearDown() override { Director::getInstance()->reset(); }

    Probe* addProbe() {
        Probe* p = Probe::create();
        p->frame = &frame_;
        scene_->addChild(p);
        return p;
    }
    void run(int frames, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i) {
            ++frame_;
            Director::getInstance()->mainLoop(dt);
        }
    }
    // A step that records the frame it ran in.
    std::function<void()> mark(std::vector<int>& into) {
        return [this, &into] { into.push_back(frame_); };
    }

    Scene* scene_ = nullptr;
    int frame_ = 0;  // the frame being run, from 1
};

TEST_F(Actions, StepChainsFireInTheFrameThatReachesEachDelay) {
    struct Case {
        const char* name;
        std::vector<float> delays;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {"long chain", {1.5f, 8.5f}, {90, 600}},
        {"zero delay runs with the step before it", {0.5f, 0, 0.5f}, {30, 30, 60}},
        // 24.6 frames each: the left-over part of a frame carries into the next delay.
        {"carry-over", {0.41f, 0.41f, 0.41f, 0.41f, 0.41f}, {25, 50, 74, 99, 123}},
        {"shorter than a frame", {0.005f, 0.005f, 0.01f}, {1, 1, 2}},
        // 241 summed 1/60 s steps fall a hair short of the float delay; the wait still ends in frame 241.
        {"rounding allowance", {4.0166667f, 1.0f}, {241, 301}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame_ = 0;
        Probe* node = addProbe();
        std::vector<int> fired;
        std::vector<Step> rows;
        for (float d : c.delays) rows.push_back({d, mark(fired)});
        runSteps(node, rows);
        run(c.frames.back() - 1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        run(1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "the chain ends with its last step";
        run(60);
        EXPECT_EQ(fired, c.frames);
        node->removeFromParent();
    }
}

TEST_F(Actions, ChainStartedInsideAStepCountsFromTheNextFrame) {
    Probe* a = addProbe();
    Probe* b = addProbe();
    std::vector<int> fired;
    runSteps(a, {{0.5f, [&] { runSteps(b, {{0.5f, mark(fired)}}); }}});
    run(90);
    EXPECT_EQ(fired, std::vector<int>{60});
}

TEST_F(Actions, RepeatForeverKeepsItsPeriodOverAHundredCycles) {
    Probe* node = addProbe();
    std::vector<int> middle, end;
    node->runAction(RepeatForever::create(steps({{0.2f, mark(middle)}, {0.21f, mark(end)}})));
    run(2460);
    // Cycle k (from 1) reaches its middle at 24.6 (k - 1) + 12 frames and ends at 24.6 k: ceilings of both.
    std::vector<int> expectedMiddle, expectedEnd;
    for (int k = 1; k <= 100; ++k) {
        expectedMiddle.push_back((2460 * (k - 1) + 1200 + 99) / 100);
        expectedEnd.push_back((2460 * k + 99) / 100);
    }
    EXPECT_EQ(middle, expectedMiddle);
    EXPECT_EQ(end, expectedEnd);
}

TEST_F(Actions, RepeatRunsItsCountAndEnds) {
    struct Case {
        float delay;
        unsigned times;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {0.25f, 3, {15, 30, 45}},
        {0.41f, 5, {25, 50, 74, 99, 123}},
        {0.01f, 3, {1, 2, 2}},
        {0, 4, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " x" << c.times);
        frame_ = 0;
        Probe* node = addProbe();
        std::vector<int> fired;
        node->runAction(Repeat::create(steps({{c.delay, mark(fired)}}), c.times));
        run(c.frames.back());
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        run(60);
        EXPECT_EQ(fired, c.frames);
        node->removeFromParent();
    }
}

TEST_F(Actions, SpawnLastsAsLongAsItsLongestChild) {
    Probe* node = addProbe();
    std::vector<int> started, ended;
    Spawn* spawn = Spawn::create(MoveTo::create(0.5f, {100, 0}), DelayTime::create(1.0f),
                                 CallFunc::create(mark(started)));
    ASSERT_NE(spawn, nullptr);
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1.0f);
    node->runAction(Sequence::create(spawn, CallFunc::create(mark(ended))));
    run(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    run(40);
    EXPECT_EQ(started, std::vector<int>{1});
    EXPECT_EQ(ended, std::vector<int>{60});
}

TEST(Easing, CurvesMatchTheStandardEquations) {
    struct Case {
        const char* name;
        float (*curve)(float);
        float t, expected;
    };
    // Values worked out by hand from the equations (elastic: period 0.3, amplitude 1).
    const Case cases[] = {
        {"linear", easeLinear, 0.3f, 0.3f},
        {"in x2", [](float t) { return easeIn(t, 2); }, 0.5f, 0.25f},
        {"out x2", [](float t) { return easeOut(t, 2); }, 0.25f, 0.5f},
        {"in-out x2", [](float t) { return easeInOut(t, 2); }, 0.25f, 0.125f},
        {"in-out x3", [](float t) { return easeInOut(t, 3); }, 0.75f, 0.9375f},
        {"sine in-out", easeSineInOut, 0.25f, 0.14644661f},
        {"cubic in", easeCubicIn, 0.5f, 0.125f},
        {"cubic out", easeCubicOut, 0.5f, 0.875f},
        {"cubic in-out", easeCubicInOut, 0.25f, 0.0625f},
        {"cubic in-out", easeCubicInOut, 0.75f, 0.9375f},
        {"quartic in-out", easeQuarticInOut, 0.25f, 0.03125f},
        {"quartic in-out", easeQuarticInOut, 0.75f, 0.96875f},
        {"exponential in-out", easeExponentialInOut, 0.25f, 0.015625f},
        {"exponential in-out", easeExponentialInOut, 0.5f, 0.5f},
        {"exponential in-out", easeExponentialInOut, 0.75f, 0.984375f},
        {"elastic in-out", [](float t) { return easeElasticInOut(t); }, 0.25f, -0.0078125f},
        {"elastic in-out", [](float t) { return easeElasticInOut(t); }, 0.5f, 0.5f},
        {"elastic in-out", [](float t) { return easeElasticInOut(t); }, 0.75f, 1.0078125f},
        {"bounce out", easeBounceOut, 0.5f, 0.765625f},
        {"bounce in-out", easeBounceInOut, 0.25f, 0.1171875f},
        {"bounce in-out", easeBounceInOut, 0.75f, 0.8828125f},
        {"bounce in-out", easeBounceInOut, (1 + 1 / 2.75f) / 2, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve(c.t), c.expected, 1e-5f) << "t = " << c.t;
        EXPECT_EQ(c.curve(0), 0.0f);
        EXPECT_EQ(c.curve(1), 1.0f);
    }
}

// Each case starts a fresh node from `setup`, runs 1 s of the action (and a clone on a twin node), and
// reads the property at the half and at the end.
TEST_F(Actions, CatalogueChangesPropertiesAndClonesBehaveTheSame) {
    using Read = std::vector<float> (*)(Probe*);
    Read pos = [](Probe* n) { return std::vector<float>{n->getPositionX(), n->getPositionY()}; };
    Read scale = [](Probe* n) { return std::vector<float>{n->getScaleX(), n->getScaleY()}; };
    Read rotation = [](Probe* n) { return std::vector<float>{n->getRotation()}; };
    Read opacity = [](Probe* n) { return std::vector<float>{float(n->getOpacity())}; };
    Read color = [](Probe* n) {
        Color3B c = n->getColor();
        return std::vector<float>{float(c.r), float(c.g), float(c.b)};
    };
    Read percent = [](Probe* n) { return std::vector<float>{n->getPercentage()}; };
    Read visible = [](Probe* n) { return std::vector<float>{n->isVisible() ? 1.0f : 0.0f}; };
    Read moveFade = [](Probe* n) { return std::vector<float>{n->getPositionX(), float(n->getOpacity())}; };

    struct Case {
        const char* name;
        std::function<void(Probe*)> setup;
        std::function<FiniteTimeAction*()> make;
        Read read;
        std::vector<float> half, end;
        float tolerance = 1e-3f;
    };
    auto none = [](Probe*) {};
    auto at = [](float x, float y) { return [x, y](Probe* n) { n->setPosition(x, y); }; };
    // clang-format off
    const Case cases[] = {
        {"MoveTo", at(10, 20), [] { return MoveTo::create(1, {110, 220}); }, pos, {60, 120}, {110, 220}},
        {"MoveBy", at(10, 20), [] { return MoveBy::create(1, {-40, 30}); }, pos, {-10, 35}, {-30, 50}},
        {"ScaleTo", none, [] { return ScaleTo::create(1, 3); }, scale, {2, 2}, {3, 3}},
        {"ScaleTo x,y", none, [] { return ScaleTo::create(1, 2, 0); }, scale, {1.5f, 0.5f}, {2, 0}},
        {"ScaleBy", [](Probe* n) { n->setScale(1.5f); }, [] { return ScaleBy::create(1, 2); }, scale,
         {2.25f, 2.25f}, {3, 3}},
        {"RotateBy", [](Probe* n) { n->setRotation(30); }, [] { return RotateBy::create(1, 90); }, rotation,
         {75}, {120}},
        {"FadeTo", none, [] { return FadeTo::create(1, 55); }, opacity, {155}, {55}, 1},
        {"FadeIn", [](Probe* n) { n->setOpacity(0); }, [] { return FadeIn::create(1); }, opacity, {127.5f},
         {255}, 1},
        {"FadeOut", none, [] { return FadeOut::create(1); }, opacity, {127.5f}, {0}, 1},
        {"TintTo", none, [] { return TintTo::create(1, {0, 100, 255}); }, color, {127.5f, 177.5f, 255},
         {0, 100, 255}, 1},
        {"ProgressTo", [](Probe* n) { n->setPercentage(40); }, [] { return ProgressTo::create(1, 100); },
         percent, {70}, {100}},
        {"ProgressFromTo", none, [] { return ProgressFromTo::create(1, 20, 80); }, percent, {50}, {80}},
        {"Place", none, [] { return Place::create({5, 6}); }, pos, {5, 6}, {5, 6}},
        {"Hide", none, [] { return Hide::create(); }, visible, {0}, {0}},
        {"Show", [](Probe* n) { n->setVisible(false); }, [] { return Show::create(); }, visible, {1}, {1}},
        {"ToggleVisibility", none, [] { return ToggleVisibility::create(); }, visible, {0}, {0}},
        {"EaseCubicActionIn", none, [] { return EaseCubicActionIn::create(MoveTo::create(1, {100, 0})); },
         pos, {12.5f, 0}, {100, 0}},
        {"EaseOut x2", none, [] { return EaseOut::create(MoveTo::create(1, {100, 0}), 2); }, pos,
         {70.710678f, 0}, {100, 0}},
        {"Repeat of MoveBy", none, [] { return Repeat::create(MoveBy::create(0.25f, {10, 0}), 4); }, pos,
         {20, 0}, {40, 0}},
        // Elastic starts by pulling time below zero; the repeat must stay in its first cycle meanwhile.
        {"EaseElasticInOut of Repeat", none,
         [] { return EaseElasticInOut::create(Repeat::create(MoveBy::create(0.25f, {10, 0}), 4)); }, pos,
         {20, 0}, {40, 0}},
        {"Sequence", none,
         [] { return Sequence::create(ScaleTo::create(0.5f, 2), ScaleTo::create(0.5f, 4)); }, scale,
         {2, 2}, {4, 4}},
        {"Spawn", none, [] { return Spawn::create({MoveBy::create(1, {100, 0}), FadeTo::create(0.5f, 0)}); },
         moveFade, {50, 0}, {100, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe* original = addProbe();
        Probe* twin = addProbe();
        c.setup(original);
        c.setup(twin);
        FiniteTimeAction* action = c.make();
        ASSERT_NE(action, nullptr);
        original->runAction(action);
        twin->runAction(action->clone());
        auto expectNear = [&](const std::vector<float>& want, const char* when) {
            for (Probe* n : {original, twin}) {
                std::vector<float> got = c.read(n);
                ASSERT_EQ(got.size(), want.size());
                for (size_t i = 0; i < want.size(); ++i)
                    EXPECT_NEAR(got[i], want[i], c.tolerance)
                        << when << (n == twin ? ", clone" : "") << ", [" << i << "]";
            }
        };
        run(30);
        expectNear(c.half, "half");
        run(30);
        expectNear(c.end, "end");
        EXPECT_EQ(original->getNumberOfRunningActions() + twin->getNumberOfRunningActions(), 0u);
        original->removeFromParent();
        twin->removeFromParent();
    }
}

TEST_F(Actions, MoveByActionsComposeOnOneNode) {
    Probe* node = addProbe();
    node->setPosition(10, 10);
    node->runAction(MoveBy::create(1, {100, 0}));
    node->runAction(MoveBy::create(0.5f, {0, 50}));
    run(30);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 60, 1e-3);
    run(30);
    EXPECT_NEAR(node->getPositionX(), 110, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 60, 1e-3);
}

TEST_F(Actions, RotateToTakesTheShortWayRound) {
    struct Case {
        float from, to, half;
    };
    const Case cases[] = {{350, 10, 360}, {10, 350, 0},  {0, 270, -45},
                          {0, 180, 90},   {0, -180, 90}, {750, 0, 735}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        Probe* node = addProbe();
        node->setRotation(c.from);
        node->runAction(RotateTo::create(1, c.to));
        run(30);
        EXPECT_NEAR(node->getRotation(), c.half, 1e-3);
        run(30);
        EXPECT_FLOAT_EQ(node->getRotation(), c.to);
        node->removeFromParent();
    }
}

TEST_F(Actions, AnimateShowsEachFrameWhenItsTimeComes) {
    using Shown = std::vector<std::pair<int, std::string>>;
    struct Case {
        const char* name;
        std::vector<std::string> frames;
        unsigned loops;
        bool restore;
        float dt;
        int runFrames;
        Shown shown;
    };
    // clang-format off
    const Case cases[] = {
        {"two loops", {"a", "b", "c"}, 2, false, 1.0f / 60, 40,
         {{1, "a"}, {6, "b"}, {12, "c"}, {18, "a"}, {24, "b"}, {30, "c"}}},
        {"restores the original frame", {"a", "b"}, 1, true, 1.0f / 60, 20,
         {{1, "a"}, {6, "b"}, {12, "idle"}}},
        {"a long frame still shows the last image", {"a", "b", "c"}, 1, false, 1.0f, 2, {{1, "c"}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame_ = 0;
        Probe* node = addProbe();
        Animation* animation = Animation::create(c.frames, 0.1f, c.loops);
        animation->setRestoreOriginalFrame(c.restore);
        Animate* animate = Animate::create(animation);
        ASSERT_NE(animate, nullptr);
        EXPECT_FLOAT_EQ(animate->getDuration(), 0.1f * c.frames.size() * c.loops);
        node->runAction(animate);
        run(c.runFrames, c.dt);
        EXPECT_EQ(node->shown, c.shown);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        node->removeFromParent();
    }
    EXPECT_EQ(Animate::create(Animation::create({}, 0.1f)), nullptr);
}

TEST_F(Actions, NumberedFilesMakeTheFramesInOrder) {
    Animation* blink = Animation::createWithNumberedFiles("girl/blink", 9, 11, ".png", 0.05f, 3);
    ASSERT_NE(blink, nullptr);
    EXPECT_EQ(blink->getFrames(), (std::vector<std::string>{"girl/blink9.png", "girl/blink10.png", "girl/blink11.png"}));
    EXPECT_EQ(blink->getLoops(), 3u);
    EXPECT_FLOAT_EQ(blink->getDuration(), 0.05f * 3 * 3);
    EXPECT_EQ(Animation::createWithNumberedFiles("x", 2, 1, ".png", 0.1f), nullptr);
}

TEST_F(Actions, StoppingTheNodeCancelsAPendingChain) {
    struct Case {
        const char* name;
        std::function<void(Node*)> stop;
    };
    const Case cases[] = {
        {"stopAllActions", [](Node* n) { n->stopAllActions(); }},
        {"removeFromParent with cleanup", [](Node* n) { n->removeFromParent(); }},
        {"stopActionByTag", [](Node* n) { n->stopActionByTag(7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame_ = 0;
        RefPtr<Probe> node = addProbe();
        std::vector<int> fired;
        runSteps(node.get(), {{0.2f, mark(fired)}, {0.3f, mark(fired)}})->setTag(7);
        run(20);
        c.stop(node.get());
        run(60);
        EXPECT_EQ(fired, std::vector<int>{12});
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        node->removeFromParent();
    }
}

TEST_F(Actions, StoppingMostTargetsKeepsTheRestRunningInOrder) {
    std::vector<Probe*> nodes;
    std::vector<int> order;
    for (int i = 0; i < 10; ++i) {
        nodes.push_back(addProbe());
        runSteps(nodes.back(), {{0.5f, [&order, i] { order.push_back(i); }}});
    }
    // Six of ten emptied between frames: the manager tidies its table while the others keep their place.
    for (int i : {0, 1, 3, 5, 7, 9}) nodes[static_cast<size_t>(i)]->stopAllActions();
    nodes[4]->removeFromParent();
    runSteps(nodes[0], {{0.5f, [&order] { order.push_back(100); }}});  // a newcomer steps last
    run(30);
    EXPECT_EQ(order, (std::vector<int>{2, 6, 8, 100}));
}

TEST_F(Actions, ActionsWaitUntilTheirNodeIsInTheRunningScene) {
    RefPtr<Probe> node = Probe::create();
    std::vector<int> fired;
    runSteps(node.get(), {{0.5f, mark(fired)}});
    run(60);
    EXPECT_TRUE(fired.empty());
    scene_->addChild(node.get());
    run(60);
    EXPECT_EQ(fired, std::vector<int>{90});
}

TEST_F(Actions, SequenceUnderOvershootingEasingFiresEachStepOnce) {
    struct Case {
        const char* name;
        ActionInterval* (*wrap)(ActionInterval*);
        int middleFrame, endFrame;
        int rewoundFrame;  // a frame where the eased time is back in the first step, or 0
    };
    // Frames worked out from the curves: bounce in-out climbs past 0.1 in frame 12, falls back below it
    // in frames 17-20, and only reaches 1 at the end; elastic in-out first passes 1 in frame 33, then
    // swings around it.
    const Case cases[] = {
        {"bounce", [](ActionInterval* a) -> ActionInterval* { return EaseBounceInOut::create(a); }, 12, 60,
         19},
        {"elastic", [](ActionInterval* a) -> ActionInterval* { return EaseElasticInOut::create(a); }, 29, 33,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame_ = 0;
        Probe* node = addProbe();
        std::vector<int> middle, end;
        node->runAction(
            c.wrap(Sequence::create(MoveBy::create(0.1f, {100, 0}), CallFunc::create(mark(middle)),
                                    MoveBy::create(0.9f, {0, 100}), CallFunc::create(mark(end)))));
        if (c.rewoundFrame) {
            run(c.rewoundFrame);
            EXPECT_LT(node->getPositionX(), 100);
            EXPECT_NEAR(node->getPositionY(), 0, 1e-3) << "the second move is undone";
        }
        run(60 - frame_);
        EXPECT_EQ(middle, std::vector<int>{c.middleFrame});
        EXPECT_EQ(end, std::vector<int>{c.endFrame});
        EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
        EXPECT_NEAR(node->getPositionY(), 100, 1e-3);
        node->removeFromParent();
    }
}

TEST_F(Actions, StepThatStopsOrRemovesItsOwnNodeEndsTheChainSafely) {
    struct Case {
        const char* name;
        FiniteTimeAction* (*step)(Node*);  // the step that ends the chain from inside
        bool removes;
    };
    const Case cases[] = {
        {"stopAllActions from a step",
         [](Node* n) -> FiniteTimeAction* { return CallFunc::create([n] { n->stopAllActions(); }); }, false},
        {"removeFromParent from a step",
         [](Node* n) -> FiniteTimeAction* { return CallFunc::create([n] { n->removeFromParent(); }); }, true},
        {"RemoveSelf", [](Node*) -> FiniteTimeAction* { return RemoveSelf::create(); }, true},
    };
    for (const Case& c : cases) {
        for (bool forever : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (forever ? " inside RepeatForever" : ""));
            Probe* node = addProbe();  // held by the scene only: removal destroys it
            std::vector<int> fired;
            Sequence* chain =
                Sequence::create(DelayTime::create(0.1f), c.step(node), CallFunc::create(mark(fired)));
            node->runAction(forever ? static_cast<Action*>(RepeatForever::create(chain)) : chain);
            run(30);
            EXPECT_TRUE(fired.empty()) << "nothing after the stop runs";
            EXPECT_EQ(scene_->getChildrenCount(), c.removes ? 0u : 1u);
            if (!c.removes) node->removeFromParent();
        }
    }
}

// Enough busy targets that the manager reads chains ahead of stepping them, while a step in the first
// target stops or removes targets further on in the same frame: their chains are let go (and freed, if
// nothing else holds them) after being read ahead. The rest keep their exact motion, the stopped ones
// stay where they were. Under AddressSanitizer a freed chain followed by the read-ahead is reported.
TEST_F(Actions, ReadingAheadSurvivesStepsThatStopOtherTargets) {
    const size_t count = ActionManager::kReadAheadFrom + 500;
    std::vector<RefPtr<Probe>> nodes;  // held here too, except the ones a step removes
    for (size_t i = 0; i < count; ++i) {
        Probe* p = addProbe();
        p->setPosition(0, 0);
        p->runAction(RepeatForever::create(Sequence::create(
            EaseInOut::create(MoveBy::create(0.1f, {6, 0}), 2), MoveBy::create(0.1f, {-6, 0}))));
        nodes.emplace_back(p);
    }
    struct Frozen {
        size_t index;
        float x;
    };
    std::vector<Frozen> frozen;
    std::vector<size_t> removed;
    std::vector<bool> touched(count, false);
    size_t next = 0;
    // Every third frame, stop one target and remove another (destroying it and its chain), mostly among
    // the first few groups, whose chains are being read ahead while the first target steps.
    auto stopAndRemove = [&] {
        ++next;
        const size_t stop = 1 + (next * 7) % 150;
        const size_t remove = 1 + (next * 11 + 75) % (next % 4 ? 150 : count - 1);  // now and then far off
        if (touched[stop] || touched[remove] || stop == remove) return;
        touched[stop] = touched[remove] = true;
        nodes[stop]->stopAllActions();
        frozen.push_back({stop, nodes[stop]->getPositionX()});
        nodes[remove]->removeFromParent();
        nodes[remove].reset();
        removed.push_back(remove);
    };
    nodes[0]->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(3.0f / 60), CallFunc::create(stopAndRemove))));
    run(120);  // 0.2 s a cycle: ten full cycles of each move pair
    ASSERT_GT(frozen.size(), 20u);
    for (const Frozen& f : frozen) EXPECT_EQ(nodes[f.index]->getPositionX(), f.x) << "target " << f.index;
    for (size_t i = 1; i < count; i += 7) {
        if (!touched[i]) {
            EXPECT_NEAR(nodes[i]->getPositionX(), 0, 1e-3) << "target " << i;
        }
    }
    EXPECT_EQ(scene_->getChildrenCount(), count - removed.size());
}

// The arena behind every action: blocks of any size an action may have, each aligned and usable in full;
// a freed block is the next one its size class hands out, so a scene's churn reuses the same memory.
TEST(ActionArena, BlocksAreAlignedUsableAndReusedPerSize) {
    for (size_t bytes : {size_t{1}, size_t{16}, size_t{40}, size_t{72}, size_t{200},
                         action_arena::kLargestBlock, action_arena::kLargestBlock + 1}) {
        SCOPED_TRACE(bytes);
        void* a = action_arena::allocate(bytes);
        void* b = action_arena::allocate(bytes);
        ASSERT_NE(a, b);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u);
        std::memset(a, 0xab, bytes);  // overlapping blocks would corrupt each other here
        std::memset(b, 0xcd, bytes);
        EXPECT_EQ(static_cast<unsigned char*>(a)[bytes - 1], 0xab);
        action_arena::deallocate(a, bytes);
        void* again = action_arena::allocate(bytes);
        if (action_arena::pooled() && bytes <= action_arena::kLargestBlock) {
            EXPECT_EQ(again, a);
        }
        action_arena::deallocate(again, bytes);
        action_arena::deallocate(b, bytes);
    }
}

// Liveness flags live apart from the objects: watching one action says nothing about another made in its
// memory afterwards, and every watcher of one object sees it go.
TEST(WeakRefTest, WatchersSeeTheirOwnObjectGoAndNoOther) {
    MoveBy* first = MoveBy::create(1, {1, 0});
    first->retain();
    AutoreleasePool::instance().drain();
    WeakRef<MoveBy> early(first);
    WeakRef<MoveBy> late(first);
    EXPECT_EQ(early.get(), first);
    EXPECT_EQ(late.get(), first);
    first->release();
    EXPECT_TRUE(early.expired());
    EXPECT_TRUE(late.expired());

    MoveBy* second = MoveBy::create(1, {2, 0});  // likely the very block the first one had
    WeakRef<MoveBy> watch(second);
    EXPECT_EQ(watch.get(), second);
    EXPECT_TRUE(early.expired()) << "an old watcher does not see a newcomer at the same address";
    AutoreleasePool::instance().drain();
    EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace tl
