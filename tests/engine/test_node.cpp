// The node tree: transforms and conversions, bounding boxes, ordering, names and tags, cascading
// opacity and colour, removal with cleanup, and the reference-counting helpers.
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

using namespace tl;

namespace {

// Every test starts on a freshly reset director running an empty scene. The director is shared by
// the whole process, so it is reset both before and after a test, and no scene or timer reaches
// the next one.
class NodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        scene = Scene::create();
        // Only nodes under the running scene count as running, which the removal and lifecycle
        // tests rely on.
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { Director::getInstance()->reset(); }

    // The node comes back without a parent. Only the autorelease pool owns it, so attach it or
    // hold it in a RefPtr before anything drains the pool.
    Node* make(Vec2 pos, Size size, Vec2 anchor = {0, 0}) {
        Node* n = Node::create();
        n->setPosition(pos);
        n->setContentSize(size);
        n->setAnchorPoint(anchor);
        return n;
    }
    // The tolerance absorbs float error from rotations, where the cosine of 90 degrees does not
    // come out as exactly zero.
    void expectNear(Vec2 a, Vec2 b) {
        EXPECT_NEAR(a.x, b.x, 1e-3);
        EXPECT_NEAR(a.y, b.y, 1e-3);
    }
    void expectNear(const Rect& a, const Rect& b) {
        EXPECT_NEAR(a.minX(), b.minX(), 1e-3);
        EXPECT_NEAR(a.minY(), b.minY(), 1e-3);
        EXPECT_NEAR(a.size.width, b.size.width, 1e-3);
        EXPECT_NEAR(a.size.height, b.size.height, 1e-3);
    }
    Scene* scene = nullptr;
};

TEST_F(NodeTest, BoundingBoxFollowsAnchorScaleAndRotation) {
    struct Case {
        Vec2 anchor;
        float scaleX, scaleY, rotation;
        Rect expected;
    } cases[] = {
        {{0, 0}, 1, 1, 0, {100, 200, 40, 20}},
        {{0.5f, 0.5f}, 1, 1, 0, {80, 190, 40, 20}},
        {{0.5f, 0.5f}, 2, 3, 0, {60, 170, 80, 60}},
        {{0.5f, 0.5f}, 1, 1, 90, {90, 180, 20, 40}},  // a quarter turn swaps the sides
        {{0, 0}, -1, 1, 0, {60, 200, 40, 20}},        // a mirror grows to the left
    };
    // With anchor 0.5 and scale 2 by 3, the 40 x 20 node covers 80 x 60, so its left edge is 100 -
    // 40 = 60 and its bottom is 200 - 30 = 170. In the mirrored case local x from 0 to 40 lands on
    // 100 down to 60, yet the width is still reported as a positive 40.
    for (const auto& c : cases) {
        Node* n = make({100, 200}, {40, 20}, c.anchor);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        n->setRotation(c.rotation);
        SCOPED_TRACE(testing::Message() << "anchor " << c.anchor.x << " rot " << c.rotation);
        expectNear(n->getBoundingBox(), c.expected);
    }
}

TEST_F(NodeTest, RotationIsClockwise) {
    Node* parent = make({0, 0}, {0, 0});
    parent->setRotation(90);
    // A clockwise quarter turn takes +x to -y.
    expectNear(parent->convertToWorldSpace({10, 0}), {0, -10});
}

TEST_F(NodeTest, WorldAndNodeSpaceGoThroughTheWholeChain) {
    Node* a = make({100, 100}, {200, 200});
    a->setScale(2);
    Node* b = make({10, 20}, {50, 50}, {0.5f, 0.5f});
    b->setRotation(45);
    a->addChild(b);
    scene->addChild(a);

    // An off-centre point is used because the 45 degree turn moves it. The centre (25, 25) is the
    // anchor of b, which a rotation leaves in place.
    Vec2 world = b->convertToWorldSpace({5, 7});
    expectNear(b->convertToNodeSpace(world), {5, 7});
    // The centre of b sits at its position in a, which a doubles.
    expectNear(b->convertToWorldSpace({25, 25}), {120, 140});
    // The inverse by hand: (120 - 100) / 2 = 10 and (140 - 100) / 2 = 20.
    expectNear(a->convertToNodeSpace({120, 140}), {10, 20});
}

TEST_F(NodeTest, LayerScalingKeepsTheLowerLeftCorner) {
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), (Size{640, 960}));
    layer->setScale(0.5f);
    // Scaled about its centre, the layer's box would start at (160, 240) instead of the origin.
    expectNear(layer->getBoundingBox(), {0, 0, 320, 480});
}

TEST_F(NodeTest, ChildrenOrderByLocalZThenArrival) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    parent->addChild(a, 2);
    parent->addChild(b, -1);
    parent->addChild(c, 2);
    parent->addChild(d, 0);
    // Nodes a and c share z 2, so only arrival can separate them, and a came first.
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, d, a, c}));
    // Reordering counts as a new arrival at the new z.
    parent->reorderChild(a, 2);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, d, c, a}));
}

TEST_F(NodeTest, DrawOrderPutsNegativeChildrenFirstAndGlobalZAboveAll) {
    Node* root = Node::create();
    Node* back = Node::create();
    Node* front = Node::create();
    Node* lifted = Node::create();
    Node* liftedChild = Node::create();
    Node* top = Node::create();
    root->addChild(back, -1);
    root->addChild(front, 1);
    root->addChild(lifted, 0);
    lifted->addChild(liftedChild);
    front->addChild(top);
    lifted->setGlobalZOrder(20);

    std::vector<Node*> order;
    // By local z alone lifted would come between root and front. Its global z of 20 moves it to
    // the end, and liftedChild follows although it sets no global z of its own.
    root->collectDrawOrder(order);
    // A lifted node takes its subtree with it above everything of lower global z.
    EXPECT_EQ(order, (std::vector<Node*>{back, root, front, top, lifted, liftedChild}));
}

TEST_F(NodeTest, NamesAndTagsFindDirectChildren) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child, 0, "bg");
    child->addChild(grandchild, 0, 7);
    EXPECT_EQ(parent->getChildByName("bg"), child);
    EXPECT_EQ(child->getChildByTag(7), grandchild);
    // The tag 7 does exist one level further down, so null here shows that the lookup does not
    // descend.
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    EXPECT_EQ(parent->getChildByName("missing"), nullptr);
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenAsked) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor({255, 0, 128});
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::white());

    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    child->setOpacity(128);
    // 128 * 128 / 255 is 64.25, stored as 64. The parent's values were set before cascading was
    // switched on, so enabling it has to apply them to existing children at once.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{255, 0, 128}));
    EXPECT_EQ(child->getOpacity(), 128);  // its own value is untouched

    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
}

TEST_F(NodeTest, RemoveFromParentWithCleanupStopsActionsAndTimers) {
    Node* kept = Node::create();
    Node* cleaned = Node::create();
    Node* grandchild = Node::create();
    cleaned->addChild(grandchild);
    scene->addChild(kept);
    scene->addChild(cleaned);
    int fired = 0;
    for (Node* n : {kept, cleaned, grandchild}) {
        n->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++fired; })}));
        // A repeat of 0 means the timer fires once. Repeating every 0.05 s, it would fire several
        // times in the ten frames below and spoil the count.
        n->schedule([&](float) { ++fired; }, "tick", 0.05f, 0);
    }
    // An owner outside the tree, so that removal cannot destroy the node while the test still
    // looks at its subtree.
    RefPtr<Node> holdCleaned(cleaned);
    cleaned->removeFromParentAndCleanup(true);
    // Checked on the grandchild, because cleanup has to reach the whole subtree and not just the
    // removed node.
    EXPECT_EQ(grandchild->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(grandchild->isScheduled("tick"));

    // Taken out without cleanup, the node keeps its work for when it comes back.
    RefPtr<Node> holdKept(kept);
    kept->removeFromParentAndCleanup(false);
    EXPECT_EQ(kept->getNumberOfRunningActions(), 1u);
    scene->addChild(kept);
    // Ten frames are about 0.167 s, past both the 0.05 s timer and the 0.1 s delay, so any work
    // left on the cleaned nodes would show up in the count.
    for (int i = 0; i < 10; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(fired, 2);  // only the node that was not cleaned: its action and its timer
}

TEST_F(NodeTest, LifecycleReachesChildrenAddedToARunningTree) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    // Having a parent is not enough: that parent is not in a running scene yet.
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    parent->removeFromParent();
    EXPECT_FALSE(child->isRunning());
}

TEST(RefTest, PoolRefPtrAndWeakRef) {
    Node* n = Node::create();
    WeakRef<Node> weak(n);
    {
        RefPtr<Node> strong(n);
        // Node::create leaves one reference with the pool. The drain must come after strong has
        // taken its own, or the node would be destroyed here.
        AutoreleasePool::instance().drain();
        EXPECT_EQ(n->referenceCount(), 1);
        EXPECT_EQ(weak.get(), n);
        RefPtr<Node> copy = strong;
        EXPECT_EQ(n->referenceCount(), 2);
    }
    // The last owner went: the node is gone and the weak reference says so.
    EXPECT_EQ(weak.get(), nullptr);
    // The raw pointer n dangles by now, so only the weak reference may be asked.
    EXPECT_TRUE(weak.expired());
}

}  // namespace
