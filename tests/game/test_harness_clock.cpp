// The tests' screen clock: a screen's times are reached as its table reads them, counted from the
// frame that made it the running scene (shown at once, through a fade, or run between frames as the
// launch does) or from a moment such as a touch; "just before" is the last frame short of the time,
// "just after" the first past it; a time already behind the clock fails the test.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "support/Harness.h"

using namespace tl;

namespace {

class HarnessClockTest : public ::testing::Test {
protected:
    // A scene that notes when a delay of `seconds`, started as it is built, has run out.
    Scene* sceneWithDelay(double seconds) {
        Scene* scene = Scene::create();
        Node* node = Node::create();
        scene->addChild(node);
        due = false;
        node->runAction(Sequence::create(DelayTime::create(static_cast<float>(seconds)),
                                         CallFunc::create([this] { due = true; })));
        return scene;
    }

    test::Harness h;
    bool due = false;
};

TEST_F(HarnessClockTest, AScreenShownAtOnceCountsFromItsFirstFrame) {
    h.show(sceneWithDelay(1));
    EXPECT_DOUBLE_EQ(h.sinceShown(), 1.0 / 60) << "show() runs the screen's first frame";
    h.justBefore(1);
    EXPECT_DOUBLE_EQ(h.sinceShown(), 59.0 / 60);
    EXPECT_FALSE(due);
    h.at(1);
    EXPECT_DOUBLE_EQ(h.sinceShown(), 1.0);
    EXPECT_TRUE(due) << "a 1 s delay has run out on the screen's 60th frame";
    h.justAfter(1);
    EXPECT_DOUBLE_EQ(h.sinceShown(), 61.0 / 60);
}

// A time between two frames: at and just after it are the same frame, the first past it.
TEST_F(HarnessClockTest, ATimeBetweenFramesGoesToTheFirstFramePastIt) {
    h.show(sceneWithDelay(0.51));
    struct Case {
        const char* name;
        void (test::Harness::*go)(double);
        int frame;
        bool due;
    };
    for (const Case& c : {Case{"just before", &test::Harness::justBefore, 30, false},
                          Case{"at", &test::Harness::at, 31, true},
                          Case{"just after", &test::Harness::justAfter, 31, true}}) {
        SCOPED_TRACE(c.name);
        (h.*c.go)(0.51);
        EXPECT_DOUBLE_EQ(h.sinceShown(), c.frame / 60.0);
        EXPECT_EQ(due, c.due);
    }
}

TEST_F(HarnessClockTest, AScreenReachedThroughAFadeCountsFromTheFadesFirstFrame) {
    h.show(Scene::create());
    h.step(10);
    Director::getInstance()->replaceScene(sceneWithDelay(2), 0.4f);
    h.step();
    EXPECT_DOUBLE_EQ(h.sinceShown(), 1.0 / 60) << "the new screen runs from the fade's first frame";
    h.justBefore(2);
    EXPECT_FALSE(due);
    h.at(2);
    EXPECT_TRUE(due);
}

TEST_F(HarnessClockTest, AScreenRunBetweenFramesCountsFromTheNextFrame) {
    h.step(7);
    Director::getInstance()->runWithScene(sceneWithDelay(0.5));
    h.justBefore(0.5);
    EXPECT_DOUBLE_EQ(h.sinceShown(), 29.0 / 60);
    EXPECT_FALSE(due);
    h.at(0.5);
    EXPECT_TRUE(due);
}

// A touch is made between frames; what it starts counts from there, as a moment taken then does.
TEST_F(HarnessClockTest, AMomentCountsFromBetweenTheFramesItWasTakenAt) {
    h.show(Scene::create());
    h.step(13);
    Node* node = Node::create();
    h.runningScene()->addChild(node);
    const test::Harness::Moment touched = h.now();
    node->runAction(Sequence::create(DelayTime::create(0.3f), CallFunc::create([this] { due = true; })));
    h.justBefore(0.3, touched);
    EXPECT_DOUBLE_EQ(h.since(touched), 17.0 / 60);
    EXPECT_FALSE(due);
    h.at(0.3, touched);
    EXPECT_DOUBLE_EQ(h.since(touched), 18.0 / 60);
    EXPECT_TRUE(due);
    EXPECT_DOUBLE_EQ(h.sinceShown(), 32.0 / 60);
}

TEST_F(HarnessClockTest, ATimeBehindTheClockFailsAndRunsNothing) {
    h.show(sceneWithDelay(1));
    h.at(1);
    EXPECT_NONFATAL_FAILURE(h.at(0.5), "behind the clock");
    EXPECT_NONFATAL_FAILURE(h.justBefore(1), "behind the clock");
    EXPECT_DOUBLE_EQ(h.sinceShown(), 1.0);
    h.at(1);  // already there: nothing to run, no failure
    EXPECT_DOUBLE_EQ(h.sinceShown(), 1.0);
}

}  // namespace
