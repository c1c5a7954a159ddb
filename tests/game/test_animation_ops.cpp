// The animation and geometry operations the screens run on their own nodes: pulses, bobs, blinks,
// frame animations from numbered files, the reset, a child's box in its parent's space, the quadrant
// test and the eye that follows the finger.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Node.h"
#include "engine/platform/Log.h"
#include "support/Harness.h"
#include "support/HostScreen.h"

using namespace tl;

namespace {

// Remembers every frame image an animation shows it.
class FrameRecorder : public Node, public FrameImageTarget {
public:
    void showFrameImage(const std::string& file) override {
        shown.push_back(file);
        current = file;
    }
    std::string currentFrameImage() const override { return current; }
    std::vector<std::string> shown;
    std::string current;
};

class AnimationOpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        screen = test::showHostScreen(h);
    }
    template <typename T = Node>
    T* addNode() {
        T* node = makeAutoreleased<T>();
        screen->addChild(node);
        return node;
    }
    test::Harness h;
    test::HostScreen* screen = nullptr;
};

TEST_F(AnimationOpsTest, FrameAnimationsShowTheNumberedFilesTheyAreAskedFor) {
    struct Case {
        int n;
        unsigned repeat;
        bool reverse;
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        {4, 1, false, {"fx/1.png", "fx/2.png", "fx/3.png"}},
        {4, 2, false, {"fx/1.png", "fx/2.png", "fx/3.png", "fx/1.png", "fx/2.png", "fx/3.png"}},
        {4, 1, true, {"fx/3.png", "fx/2.png", "fx/1.png", "fx/0.png"}},
        {1, 1, false, {}},
        {1, UINT_MAX, false, {}},  // empty and "endless" must still end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("n " + std::to_string(c.n) + (c.reverse ? " reversed" : ""));
        auto* node = addNode<FrameRecorder>();
        screen->playAnimation(node, c.n, "fx/", 0.1f, c.repeat, c.reverse);
        h.advance(2);
        EXPECT_EQ(node->shown, c.frames);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(AnimationOpsTest, AnEndlessCountKeepsTheAnimationRunning) {
    auto* node = addNode<FrameRecorder>();
    screen->playAnimation(node, 17, "girl/", 0.2f, static_cast<unsigned>(-1), false);
    h.advance(3.2 * 3 + 0.1);  // three runs of 16 frames
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(node->shown.size(), 16u * 3 + 1);
    EXPECT_EQ(node->shown.front(), "girl/1.png");
    EXPECT_EQ(node->shown[16], "girl/1.png");
    EXPECT_EQ(node->shown[15], "girl/16.png");
}

TEST_F(AnimationOpsTest, APulseGrowsShrinksAndComesBackEachCycle) {
    Node* node = addNode();
    screen->scaleUpDown(node, 0.3f, 1.1f, 1.0f);
    // The bounce curve passes its middle at half time, when the scale-up has just finished.
    h.advance(0.6);
    EXPECT_NEAR(node->getScale(), 1.1f, 0.01f);
    h.advance(0.6);
    EXPECT_NEAR(node->getScale(), 1.0f, 0.01f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "it goes on";
}

TEST_F(AnimationOpsTest, ABobGoesOutAndBack) {
    Node* node = addNode();
    node->setPosition({100, 200});
    screen->shakeNodeEase(node, 0, 5, 0.3f);
    h.advance(0.3);
    EXPECT_NEAR(node->getPositionY(), 205, 0.1);
    h.advance(0.3);
    EXPECT_NEAR(node->getPositionY(), 200, 0.1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
}

TEST_F(AnimationOpsTest, ABlinkShowsForItsTimeThenRestsFiveSeconds) {
    Node* node = addNode();
    node->setOpacity(0);
    screen->eyeBlink(node, 0.2f);
    h.advance(0.1);
    EXPECT_EQ(node->getOpacity(), 255);
    h.advance(0.25);  // 0.35: faded out
    EXPECT_EQ(node->getOpacity(), 0);
    h.advance(4.9);  // 5.25: still resting
    EXPECT_EQ(node->getOpacity(), 0);
    h.advance(0.1);  // 5.35: the next blink has begun
    EXPECT_GT(node->getOpacity(), 0);
}

TEST_F(AnimationOpsTest, ResettingAPulsingNodeLeavesItWhiteAtScaleOneAndStill) {
    Node* node = addNode();
    screen->scaleUpDown(node, 0.3f, 1.1f, 1.0f);
    node->runAction(TintTo::create(0.2f, {255, 0, 0}));
    h.advance(0.45);
    ASSERT_NE(node->getScale(), 1.0f);
    screen->reSetNode(node);
    EXPECT_EQ(node->getColor(), (Color3B{255, 255, 255}));
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    h.advance(1);
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
}

TEST_F(AnimationOpsTest, AChildsBoxIsCarriedIntoTheSpaceItsParentIsPlacedIn) {
    Node* parent = addNode();
    Node* child = Node::create();
    child->setContentSize({40, 20});
    child->setPosition({10, 30});
    parent->addChild(child);
    // An unmoved parent at the origin changes nothing.
    EXPECT_EQ(screen->getChildRect(parent, child), child->getBoundingBox());

    parent->setPosition({100, 50});
    parent->setScale(2);
    const Rect r = screen->getChildRect(parent, child);
    EXPECT_EQ(r.origin, (Vec2{120, 110}));
    EXPECT_EQ(r.size, (Size{40, 20})) << "the size is kept as the child has it";
}

TEST_F(AnimationOpsTest, QuadrantsAreSeenFromTheFirstPoint) {
    struct Case {
        Vec2 b;
        int quadrant;
    };
    const Vec2 a{100, 100};
    for (const Case& c : {Case{{150, 150}, 1}, Case{{50, 150}, 2}, Case{{50, 50}, 3}, Case{{150, 50}, 4},
                          Case{{100, 100}, 0}, Case{{150, 100}, 0}, Case{{100, 50}, 0}}) {
        EXPECT_EQ(screen->getQuardent(a, c.b), c.quadrant) << c.b.x << "," << c.b.y;
    }
}

TEST_F(AnimationOpsTest, TheEyeMovesFromRestTowardsTheFinger) {
    Node* eye = addNode();
    eye->setPosition({100, 100});  // its world point is (200, 200): 440 from the right, 760 from the top
    const Vec2 rest{100, 100};
    struct Case {
        Vec2 touch;
        Vec2 expected;
    };
    const Case cases[] = {
        {{420, 580}, {101.5f, 101.5f}},    // up and right
        {{90, 580}, {99.25f, 101.5f}},     // up and left
        {{90, 10}, {99.25f, 99.25f}},      // down and left
        {{420, 10}, {101.5f, 99.25f}},     // down and right
        {{200, 580}, {100.0f, 101.5f}},    // straight up: only along the column
        {{200, 200}, {100.0f, 100.0f}},    // on the eye: at rest
    };
    for (const Case& c : cases) {
        eye->setPosition(rest);
        eye->runAction(MoveBy::create(5, {50, 0}));
        screen->iMover(3, eye, rest, c.touch);
        EXPECT_NEAR(eye->getPositionX(), c.expected.x, 1e-3) << c.touch.x << "," << c.touch.y;
        EXPECT_NEAR(eye->getPositionY(), c.expected.y, 1e-3) << c.touch.x << "," << c.touch.y;
        EXPECT_EQ(eye->getNumberOfRunningActions(), 0u);
    }
    // Where the eye was is a debug line: in the log only while verbose is on (--verbose).
    EXPECT_EQ(h.countLog("eye position"), 0u);
    {
        ScopedLogVerbose verbose;
        eye->setPosition(rest);
        screen->iMover(3, eye, rest, {420, 580});
    }
    EXPECT_EQ(h.countLog("eye position  = 200.000000,200.000000"), 1u);
}

}  // namespace
