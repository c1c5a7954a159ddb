// The physics layer as the game uses it: a scene made with its world (gravity, debug mask and speed kept
// as set), an edge box that keeps its size, material and border, and bodies held on nodes: found again,
// moved to another node, and gone with their node.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace tl {
namespace {

// Runs the real Director singleton, reset before and after each test so that no scene leaks from
// one to the next. Bodies come from createEdgeBox and are tied to nodes with attach; the link is
// then read from both ends, of() giving the body of a node and getNode() the node of a body.
// frame() makes one pass of the main loop, so scene changes and simulation take effect before the
// checks that depend on them.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        scene = PhysicsScene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { Director::getInstance()->reset(); }
    static void frame() { Director::getInstance()->mainLoop(1.0f / 60); }

    // A plain pointer that holds no reference: do not use it once another scene has replaced this
    // one.
    PhysicsScene* scene = nullptr;
};

TEST_F(PhysicsTest, ASceneGetsItsWorldWhichKeepsWhatItIsGiven) {
    PhysicsWorld* world = scene->getPhysicsWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->getScene(), scene);
    EXPECT_EQ(world->getDebugDrawMask(), PhysicsWorld::kDebugDrawNone);
    EXPECT_FLOAT_EQ(world->getSpeed(), 1);
    world->setGravity({0, -400});
    world->setDebugDrawMask(PhysicsWorld::kDebugDrawAll);
    world->setSpeed(2.5f);
    EXPECT_EQ(world->getGravity(), Vec2(0, -400));
    EXPECT_EQ(world->getDebugDrawMask(), PhysicsWorld::kDebugDrawAll);
    EXPECT_FLOAT_EQ(world->getSpeed(), 2.5f);

    // Two levels below the scene, so the lookup has to climb past the direct parent.
    Node* deep = Node::create();
    Node* mid = Node::create();
    mid->addChild(deep);
    scene->addChild(mid);
    EXPECT_EQ(PhysicsWorld::of(deep), world) << "found from any node of the scene";
    EXPECT_EQ(PhysicsWorld::of(Node::create()), nullptr) << "a node in no scene";
    Director::getInstance()->replaceScene(Scene::create(), 0);
    frame();
    EXPECT_EQ(PhysicsWorld::of(Director::getInstance()->getRunningScene()), nullptr)
        << "a plain scene has none";
}

TEST_F(PhysicsTest, AnEdgeBoxKeepsItsSizeMaterialAndBorderAndNothingMoves) {
    const PhysicsMaterial material{0.3f, 0.8f, 0.1f};
    PhysicsBody* body = PhysicsBody::createEdgeBox({640, 960}, material, 3, {10, -5});
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getShape(), PhysicsBody::Shape::EdgeBox);
    EXPECT_EQ(body->getSize(), Size(640, 960));
    EXPECT_EQ(body->getMaterial(), material);
    EXPECT_FLOAT_EQ(body->getBorder(), 3);
    EXPECT_EQ(body->getOffset(), Vec2(10, -5));
    EXPECT_FALSE(body->isDynamic());
    // Corners are half the size either side of the offset, anticlockwise from the lower left: x
    // runs from -320 + 10 = -310 to 320 + 10 = 330, y from -480 - 5 = -485 to 480 - 5 = 475. The
    // border of 3 does not shift them.
    EXPECT_EQ(body->getPoints(), (std::vector<Vec2>{{-310, -485}, {330, -485}, {330, 475}, {-310, 475}}));
    EXPECT_EQ(PhysicsBody::createEdgeBox({10, 10}, {}, -1), nullptr) << "a negative border is refused";
    EXPECT_EQ(PhysicsBody::createEdgeBox({10, 10})->getMaterial(), PhysicsMaterial{});

    Node* edge = Node::create();
    edge->setPosition(320, 480);
    // Attached before the node joins the scene; the world must still list the body afterwards.
    PhysicsBody::attach(body, edge);
    scene->addChild(edge);
    // Thirty frames are half a second, time enough for a wrongly movable body to drift.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(edge->getPosition(), Vec2(320, 480));
    EXPECT_EQ(PhysicsBody::of(edge), body);
    EXPECT_EQ(body->getNode(), edge);
    EXPECT_EQ(scene->getPhysicsWorld()->getAllBodies(), std::vector<PhysicsBody*>{body});
}

TEST_F(PhysicsTest, ABodyMovesBetweenNodesAndGoesWithItsNode) {
    RefPtr<PhysicsBody> body = PhysicsBody::createEdgeBox({100, 100});
    RefPtr<Node> first = Node::create();
    RefPtr<Node> second = Node::create();
    PhysicsBody::attach(body.get(), first.get());
    // No detach in between: attaching to the second node must itself clear the first.
    PhysicsBody::attach(body.get(), second.get());
    EXPECT_EQ(PhysicsBody::of(first.get()), nullptr) << "a body sits on one node at a time";
    EXPECT_EQ(PhysicsBody::of(second.get()), body.get());
    EXPECT_EQ(body->getNode(), second.get());

    // A null body means detach.
    PhysicsBody::attach(nullptr, second.get());
    EXPECT_EQ(PhysicsBody::of(second.get()), nullptr);
    EXPECT_EQ(body->getNode(), nullptr);

    PhysicsBody::attach(body.get(), first.get());
    // The frame runs before the check so that a reference still waiting to be released does not
    // keep the node alive.
    first.reset();
    frame();
    EXPECT_EQ(body->getNode(), nullptr) << "the node is gone";
    EXPECT_EQ(body->referenceCount(), 2) << "ours, and the registry's until it notices";
    // Attaching an unrelated body to another node is what makes the registry sweep out dead
    // entries, taking the count from 2 to 1.
    PhysicsBody::attach(PhysicsBody::createEdgeBox({1, 1}), second.get());
    EXPECT_EQ(body->referenceCount(), 1) << "the dead node's entry is dropped";
}

}  // namespace
}  // namespace tl
