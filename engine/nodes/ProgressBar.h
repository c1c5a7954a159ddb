// The progress bar: shows the uncovered part of a sprite's image for a percentage 0..100 (clamped).
// Bar: the image is cut (not scaled) from the midpoint outwards along the axes whose change rate is 1;
// a horizontal bar filling from the left has midpoint (0, y) and rate (1, 0). Radial: a clockwise fan
// from twelve o'clock around the midpoint. ProgressTo / ProgressFromTo drive the percentage.
#pragma once

#include <vector>

#include "engine/actions/IntervalActions.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace tl {

class Sprite;

class ProgressBar : public Node, public Progressable {
public:
    enum class Type { Radial, Bar };

    // Null without a sprite. Content size = the sprite's.
    static ProgressBar* create(Sprite* sprite);
    ProgressBar();
    bool init(Sprite* sprite);

    Sprite* getSprite() const { return sprite_.get(); }
    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    // Normalised point in the image the bar grows from (Bar) or turns around (Radial).
    void setMidpoint(Vec2 midpoint);
    Vec2 getMidpoint() const { return midpoint_; }
    // Per axis, 1 = cut along it, 0 = always whole (Bar only).
    void setBarChangeRate(Vec2 rate);
    Vec2 getBarChangeRate() const { return rate_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }

    void setPercentage(float percent) override;
    float getPercentage() const override { return percentage_; }

    // What a Bar draws now: the part of the sprite's texture rect (top-left-origin texture pixels) and
    // where it lands in node space. Empty at 0 %.
    struct Piece {
        Rect texRect;
        Rect quad;
    };
    Piece barPiece() const;
    // What a Radial draws now: triangles in node space with texture coordinates, 3 vertices each.
    std::vector<Vertex> radialTriangles() const;

    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::Radial;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    bool reverse_ = false;
    float percentage_ = 0;
};

}  // namespace tl
