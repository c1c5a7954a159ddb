// The world's stored settings, its scene's bodies, and the scene created with a world.
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsBody.h"

namespace tl {
namespace {

// Gathers bodies by walking the node tree and asking the body registry about each node, a parent
// before its children. The opposite lookup climbs from a node to its scene, and finds a world only
// when that is a PhysicsScene.
void collectBodies(const Node* node, std::vector<PhysicsBody*>& out) {
    if (PhysicsBody* body = PhysicsBody::of(node)) out.push_back(body);
    for (const Node* child : node->getChildren()) collectBodies(child, out);
}

}  // namespace

std::vector<PhysicsBody*> PhysicsWorld::getAllBodies() const {
    std::vector<PhysicsBody*> out;
    if (scene_) collectBodies(scene_, out);
    return out;
}

PhysicsWorld* PhysicsWorld::of(const Node* node) {
    auto* scene = node ? dynamic_cast<PhysicsScene*>(node->getScene()) : nullptr;
    return scene ? scene->getPhysicsWorld() : nullptr;
}

PhysicsScene* PhysicsScene::create() {
    return makeAutoreleased<PhysicsScene>();
}

bool PhysicsScene::init() {
    if (!Scene::init()) return false;
    // The world's plain back pointer stays valid because this scene owns the world.
    world_ = std::make_unique<PhysicsWorld>(this);
    return true;
}

}  // namespace tl
