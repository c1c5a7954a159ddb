// Physics bodies as the game uses them: a static edge box around the play area, held on a node. Nothing
// moves or collides; a body only keeps its shape and material. Bodies are attached to nodes
// through a small registry (a node does not know about physics), and leave it when their node dies.
#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace tl {

class Node;

struct PhysicsMaterial {
    float density = 0.1f;
    float restitution = 0.5f;
    float friction = 0.5f;
    constexpr bool operator==(const PhysicsMaterial&) const = default;
};

class PhysicsBody : public Ref {
public:
    enum class Shape { EdgeBox };

    // A hollow box of `size` centred on the node's anchor (plus offset), with walls `border` thick.
    static PhysicsBody* createEdgeBox(Size size, PhysicsMaterial material = {}, float border = 1,
                                      Vec2 offset = {});
    bool init(Size size, PhysicsMaterial material, float border, Vec2 offset);

    Shape getShape() const { return Shape::EdgeBox; }
    Size getSize() const { return size_; }
    const PhysicsMaterial& getMaterial() const { return material_; }
    float getBorder() const { return border_; }
    Vec2 getOffset() const { return offset_; }
    // The box's corners in the node's space, anticlockwise from lower left.
    std::vector<Vec2> getPoints() const;
    // Edge boxes are static.
    bool isDynamic() const { return false; }

    // Puts the body on the node (replacing any other one); null takes the node's body off.
    static void attach(PhysicsBody* body, Node* node);
    // The body on the node, or null.
    static PhysicsBody* of(const Node* node);
    // The node the body is on, or null (also once that node is gone).
    Node* getNode() const { return node_.get(); }

private:
    Size size_;
    PhysicsMaterial material_;
    float border_ = 1;
    Vec2 offset_;
    WeakRef<Node> node_;
};

}  // namespace tl
