// Edge boxes and the registry of which node carries which body.
#include "engine/physics/PhysicsBody.h"

#include <iterator>
#include <map>

#include "engine/core/Node.h"

namespace tl {
namespace {

struct Entry {
    WeakRef<Node> node;
    RefPtr<PhysicsBody> body;
};

// By node address; an entry whose node has died is stale (another node may reuse the address).
std::map<const Node*, Entry>& registry() {
    static std::map<const Node*, Entry> entries;
    return entries;
}

void dropStale() {
    auto& entries = registry();
    for (auto it = entries.begin(); it != entries.end();) {
        it = it->second.node.expired() ? entries.erase(it) : std::next(it);
    }
}

}  // namespace

PhysicsBody* PhysicsBody::createEdgeBox(Size size, PhysicsMaterial material, float border, Vec2 offset) {
    return makeAutoreleased<PhysicsBody>(size, material, border, offset);
}

bool PhysicsBody::init(Size size, PhysicsMaterial material, float border, Vec2 offset) {
    if (size.width < 0 || size.height < 0 || border < 0) return false;
    size_ = size;
    material_ = material;
    border_ = border;
    offset_ = offset;
    return true;
}

std::vector<Vec2> PhysicsBody::getPoints() const {
    const float hw = size_.width / 2, hh = size_.height / 2;
    return {offset_ + Vec2{-hw, -hh}, offset_ + Vec2{hw, -hh}, offset_ + Vec2{hw, hh},
            offset_ + Vec2{-hw, hh}};
}

void PhysicsBody::attach(PhysicsBody* body, Node* node) {
    if (!node) return;
    RefPtr<PhysicsBody> keep(body);  // the node's old entry may hold the last other reference
    dropStale();
    auto& entries = registry();
    if (auto it = entries.find(node); it != entries.end()) {
        it->second.body->node_ = WeakRef<Node>();
        entries.erase(it);
    }
    if (!body) return;
    // A body sits on one node at a time.
    if (Node* old = body->getNode()) entries.erase(old);
    body->node_ = WeakRef<Node>(node);
    entries[node] = Entry{WeakRef<Node>(node), RefPtr<PhysicsBody>(body)};
}

PhysicsBody* PhysicsBody::of(const Node* node) {
    auto& entries = registry();
    auto it = entries.find(node);
    if (it == entries.end()) return nullptr;
    if (it->second.node.expired()) {
        entries.erase(it);
        return nullptr;
    }
    return it->second.body.get();
}

}  // namespace tl
