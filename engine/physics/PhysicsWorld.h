// The physics world of a scene: gravity, debug-draw mask and speed, kept as set (nothing is simulated),
// and the bodies on the scene's nodes. PhysicsScene is a scene created with its world.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Scene.h"

namespace tl {

class Node;
class PhysicsBody;

class PhysicsWorld {
public:
    static constexpr int kDebugDrawNone = 0;
    static constexpr int kDebugDrawShape = 1;
    static constexpr int kDebugDrawJoint = 2;
    static constexpr int kDebugDrawContact = 4;
    static constexpr int kDebugDrawAll = kDebugDrawShape | kDebugDrawJoint | kDebugDrawContact;

    explicit PhysicsWorld(Scene* scene) : scene_(scene) {}

    void setGravity(Vec2 gravity) { gravity_ = gravity; }
    Vec2 getGravity() const { return gravity_; }
    void setDebugDrawMask(int mask) { debugDrawMask_ = mask; }
    int getDebugDrawMask() const { return debugDrawMask_; }
    void setSpeed(float speed) { speed_ = speed; }
    float getSpeed() const { return speed_; }

    Scene* getScene() const { return scene_; }
    // The bodies on the scene's nodes, in tree order.
    std::vector<PhysicsBody*> getAllBodies() const;

    // The world of the scene the node is in, or null when that scene has none.
    static PhysicsWorld* of(const Node* node);

private:
    Scene* scene_;  // owns this world
    Vec2 gravity_{0, -98};
    int debugDrawMask_ = kDebugDrawNone;
    float speed_ = 1;
};

class PhysicsScene : public Scene {
public:
    static PhysicsScene* create();
    bool init() override;
    PhysicsWorld* getPhysicsWorld() const { return world_.get(); }

private:
    std::unique_ptr<PhysicsWorld> world_;
};

}  // namespace tl
