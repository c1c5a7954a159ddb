// Sprite construction, texture and frame switching.
#include "engine/nodes/Sprite.h"

#include "engine/media/TextureCache.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"

namespace tl {
namespace {

// new + init + autorelease, null when init fails (the init forms here are not Node::init overloads).
template <typename Init>
Sprite* make(Init&& init) {
    auto* sprite = new Sprite();
    // init() runs before the form-specific step, and the first failure skips the rest. The sprite
    // has not reached the autorelease pool yet, so a plain delete is the right way to drop it.
    if (!sprite->init() || !init(*sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

}  // namespace

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

bool Sprite::init() {
    return Node::init();
}

Sprite* Sprite::create() {
    return makeAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& file) {
    return make([&](Sprite& s) { return s.initWithFile(file); });
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    // The null rect means the whole texture: initWithTexture then leaves the full rect that
    // setTexture chose.
    return make([&](Sprite& s) { return s.initWithTexture(texture, nullptr); });
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    return make([&](Sprite& s) { return s.initWithTexture(texture, &rect); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(name);
    if (!frame) {
        logTagged("media", "missing asset: %s", name.c_str());
        return nullptr;
    }
    Sprite* sprite = createWithSpriteFrame(frame);
    // Found by the name the game used, not the name the frame was first cached under.
    if (sprite) sprite->imageFile_ = name;
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make([&](Sprite& s) { return s.initWithSpriteFrame(frame); });
}

bool Sprite::initWithFile(const std::string& file) {
    return setTexture(file);
}

bool Sprite::initWithTexture(Texture* texture, const Rect* rect) {
    if (!texture) return false;
    // Order matters: setTexture resets the rect and content size to the whole image, so the
    // narrower rect has to be applied after it.
    setTexture(texture);
    if (rect) setTextureRect(*rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::setTexture(const std::string& file) {
    // Loaded before any member is touched, so a failed load leaves the current picture intact.
    Texture* texture = TextureCache::instance().addImage(file);
    if (!texture) return false;
    setTexture(texture);
    // Set last because the pointer overload has just overwritten imageFile_ with the texture's own
    // file name.
    imageFile_ = file;
    return true;
}

// Resets what depended on the old texture. A 64x32 texture gives rect {0, 0, 64, 32}, content size
// 64x32 and no quad offset. With null the rect empties, but setContentSize is not called, so the
// node keeps its size.
void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    imageFile_ = texture ? texture->getFile() : std::string();
    quadOffset_ = {};
    if (texture) {
        setTextureRect(
            {0, 0, static_cast<float>(texture->getWidth()), static_cast<float>(texture->getHeight())});
    } else {
        rect_ = {};
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    // Drops the centring offset a trimmed atlas frame may have left, which would otherwise shift
    // the new rect.
    quadOffset_ = {};
    setContentSize(rect.size);
}

bool Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(name);
    if (!frame) {
        logTagged("media", "missing asset: %s", name.c_str());
        return false;
    }
    setSpriteFrame(frame);
    // Overwrites the frame's own name, just stored by the pointer overload, with the name that was
    // asked for.
    imageFile_ = name;
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Assigned directly, since setTexture would size the sprite to the whole atlas.
    texture_ = frame->getTexture();
    rect_ = frame->getRect();
    const Size original = frame->getOriginalSize();
    setContentSize(original);
    // Centres the trimmed rect in the original size: original 100x80 with a 60x40 rect gives
    // offset {20, 20}. An untrimmed frame gives zero.
    quadOffset_ = {(original.width - rect_.size.width) / 2, (original.height - rect_.size.height) / 2};
    imageFile_ = frame->getName().empty() ? texture_->getFile() : frame->getName();
}

void Sprite::showFrameImage(const std::string& file) {
    // Frames win over files of the same name. When neither exists, the picture stays as it was,
    // since both named setters change nothing on failure.
    if (SpriteFrameCache::instance().getSpriteFrameByName(file)) {
        setSpriteFrame(file);
    } else {
        setTexture(file);
    }
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world) {
    if (!texture_ || getDisplayedOpacity() == 0) return;
    Color3B c = getDisplayedColor();
    // Mirroring is left to the renderer; the texture rect and the quad are the same either way.
    renderer.drawQuad(texture_.get(), rect_, getQuadRect(), world, {c.r, c.g, c.b, getDisplayedOpacity()},
                      BlendMode::Alpha, flippedX_, flippedY_);
}

bool Sprite::coversOpaquely(const AffineTransform& world, const Rect& area) const {
    if (!texture_ || getDisplayedOpacity() != 255 || !texture_->isOpaque()) return false;
    // A zero determinant means the transform has no inverse, which the corner test below needs.
    if (world.a * world.d - world.b * world.c == 0) return false;  // squashed flat
    // The area's corners, brought into the sprite's own space; the quad is convex, so holding all four
    // corners it holds the whole area. A hair of slack for float error on a picture that exactly fits.
    constexpr float kSlack = 0.01f;
    const AffineTransform toLocal = world.inverse();
    // The quad, not the content size, so the margin around a trimmed frame does not count as
    // covered. With a 200x100 quad at the origin and a world scale of 2, corner (400, 200) maps to
    // (200, 100) and passes; (402, 200) maps to x = 201 and fails.
    const Rect quad = getQuadRect();
    for (Vec2 corner : {Vec2{area.minX(), area.minY()}, Vec2{area.maxX(), area.minY()}, Vec2{area.minX(), area.maxY()},
                        Vec2{area.maxX(), area.maxY()}}) {
        Vec2 p = toLocal.apply(corner);
        if (p.x < quad.minX() - kSlack || p.x > quad.maxX() + kSlack || p.y < quad.minY() - kSlack ||
            p.y > quad.maxY() + kSlack)
            return false;
    }
    return true;
}

}  // namespace tl
