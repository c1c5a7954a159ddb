// The progress bar's geometry: which part of the image a percentage uncovers, and drawing it.
#include "engine/nodes/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/media/Texture.h"
#include "engine/nodes/Sprite.h"

namespace tl {
namespace {

// Draws the share of a sprite's image that a percentage uncovers. Both shapes are worked out in a
// unit square with y upwards, then mapped twice: onto the sprite's quad for the position and onto
// its texture rect for the image, where rows run downwards. A bar ends up as one cropped quad from
// barPiece, while a radial becomes a triangle fan from radialTriangles. Nothing is cached, so a
// change of percentage, midpoint or flip shows at the next draw.
constexpr float kTurn = 2 * std::numbers::pi_v<float>;

Vec2 clamp01(Vec2 v) {
    return {std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f)};
}

}  // namespace

ProgressBar* ProgressBar::create(Sprite* sprite) {
    auto* bar = new ProgressBar();
    if (!bar->init(sprite)) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

ProgressBar::ProgressBar() {
    setAnchorPoint({0.5f, 0.5f});
}

// Refusing a null sprite here is what lets the geometry and draw use sprite_ unchecked. The
// content size is copied once and does not follow later changes to the sprite.
bool ProgressBar::init(Sprite* sprite) {
    if (!sprite || !Node::init()) return false;
    sprite_ = sprite;
    setContentSize(sprite->getContentSize());
    return true;
}

// Keeping the midpoint inside the unit square keeps the bar's bounds within 0..1 and the radial's
// ray distances from going negative.
void ProgressBar::setMidpoint(Vec2 midpoint) {
    midpoint_ = clamp01(midpoint);
}
void ProgressBar::setBarChangeRate(Vec2 rate) {
    rate_ = clamp01(rate);
}
void ProgressBar::setPercentage(float percent) {
    percentage_ = std::clamp(percent, 0.0f, 100.0f);
}

ProgressBar::Piece ProgressBar::barPiece() const {
    const float alpha = percentage_ / 100;
    if (alpha <= 0) return {};
    // Per axis the shown share grows with the percentage where the rate is 1 and stays whole where it
    // is 0; it spreads out from the midpoint.
    const Vec2 extent{rate_.x * alpha + (1 - rate_.x), rate_.y * alpha + (1 - rate_.y)};
    const Vec2 lo{midpoint_.x * (1 - extent.x), midpoint_.y * (1 - extent.y)};
    const Vec2 hi = lo + extent;

    const Rect q = sprite_->getQuadRect();
    const Rect tr = sprite_->getTextureRect();
    // Texture rows run top down; a mirrored sprite takes the mirrored share of its texture.
    const float u0 = sprite_->isFlippedX() ? 1 - hi.x : lo.x;
    const float v0 = sprite_->isFlippedY() ? lo.y : 1 - hi.y;
    return {
        {tr.minX() + u0 * tr.size.width, tr.minY() + v0 * tr.size.height, extent.x * tr.size.width,
         extent.y * tr.size.height},
        {q.minX() + lo.x * q.size.width, q.minY() + lo.y * q.size.height, extent.x * q.size.width,
         extent.y * q.size.height},
    };
}

// Builds a fan around the midpoint. Its rim starts at twelve o'clock, takes in each corner the
// sweep has passed and ends where the sweep stands now. At 25 % from the centre the rim is (0.5,
// 1), (1, 1), (1, 0.5), which makes two triangles.
std::vector<Vertex> ProgressBar::radialTriangles() const {
    std::vector<Vertex> out;
    const float sweep = percentage_ / 100 * kTurn;
    if (sweep <= 0) return out;
    const Vec2 c = midpoint_;
    const float side = reverse_ ? -1.0f : 1.0f;

    // Where the ray at `angle` (clockwise from twelve o'clock, or anticlockwise when reversed) leaves
    // the unit square.
    auto edgePoint = [&](float angle) {
        const Vec2 dir{side * std::sin(angle), std::cos(angle)};
        // The nearest border the ray is heading for wins. Components close to zero are skipped to
        // avoid dividing by them; a unit vector always has one large enough, so the starting value
        // never survives.
        float t = 1e9f;
        if (dir.x > 1e-6f) t = std::min(t, (1 - c.x) / dir.x);
        if (dir.x < -1e-6f) t = std::min(t, -c.x / dir.x);
        if (dir.y > 1e-6f) t = std::min(t, (1 - c.y) / dir.y);
        if (dir.y < -1e-6f) t = std::min(t, -c.y / dir.y);
        return c + dir * t;
    };

    std::vector<std::pair<float, Vec2>> corners;
    for (Vec2 k : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{1, 1}}) {
        // With x passed first, atan2 measures from twelve o'clock, in step with edgePoint. From
        // the centre, corner (1, 1) lies at 45 degrees, and (0, 1) comes out as -45 and is wrapped
        // to 315.
        float a = std::atan2(side * (k.x - c.x), k.y - c.y);
        if (a < 0) a += kTurn;
        if (a > 0 && a < sweep) corners.emplace_back(a, k);
    }
    // The corners are listed in no angular order; unsorted, the triangles would overlap.
    std::sort(corners.begin(), corners.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<Vec2> rim{edgePoint(0)};
    for (const auto& [a, k] : corners) rim.push_back(k);
    rim.push_back(edgePoint(sweep));

    const Rect q = sprite_->getQuadRect();
    const Rect tr = sprite_->getTextureRect();
    Texture* tex = sprite_->getTexture();
    // The triangles need normalised texture coordinates, so pixels are divided by the texture
    // size. Without a texture, dividing by 1 leaves them in pixels.
    const float tw = tex ? static_cast<float>(tex->getWidth()) : 1;
    const float th = tex ? static_cast<float>(tex->getHeight()) : 1;
    auto vertex = [&](Vec2 n) {
        Vertex v;
        v.position = {q.minX() + n.x * q.size.width, q.minY() + n.y * q.size.height};
        const float fu = sprite_->isFlippedX() ? 1 - n.x : n.x;
        const float fv = sprite_->isFlippedY() ? n.y : 1 - n.y;
        v.u = (tr.minX() + fu * tr.size.width) / tw;
        v.v = (tr.minY() + fv * tr.size.height) / th;
        return v;
    };
    // Each triangle repeats the midpoint and shares a rim point with its neighbour, so n rim
    // points give n - 1 triangles.
    for (size_t i = 0; i + 1 < rim.size(); ++i) {
        out.push_back(vertex(c));
        out.push_back(vertex(rim[i]));
        out.push_back(vertex(rim[i + 1]));
    }
    return out;
}

void ProgressBar::draw(Renderer& renderer, const AffineTransform& world) {
    Texture* tex = sprite_->getTexture();
    if (!tex || percentage_ <= 0) return;
    const Color3B c = getDisplayedColor();
    const Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
    if (type_ == Type::Bar) {
        const Piece piece = barPiece();
        // barPiece has already picked the mirrored share of the texture; the flip flags still have
        // to be passed on to mirror the picture inside it.
        renderer.drawQuad(tex, piece.texRect, piece.quad, world, color, BlendMode::Alpha,
                          sprite_->isFlippedX(), sprite_->isFlippedY());
        return;
    }
    RenderBackend* backend = renderer.backend();
    if (!backend) return;
    // The backend call takes no transform, so the vertices are moved to world space here and given
    // the colour that radialTriangles leaves unset.
    std::vector<Vertex> triangles = radialTriangles();
    for (Vertex& v : triangles) {
        v.position = world.apply(v.position);
        v.color = color;
    }
    backend->drawTriangles(tex, triangles.data(), static_cast<int>(triangles.size()), BlendMode::Alpha);
}

}  // namespace tl
