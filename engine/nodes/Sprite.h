// The sprite: a node that shows one texture rectangle (a whole image, part of one, or an atlas frame),
// optionally mirrored. It keeps the texture alive while it shows it, remembers the image name it was
// made from (scripted runs find nodes by image) and shows frame images for frame animations. Drawing
// is the render backend's job; a sprite without a texture draws nothing but keeps its size.
#pragma once

#include <string>

#include "engine/actions/Animate.h"
#include "engine/core/Geometry.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/Texture.h"

namespace tl {

class Sprite : public Node, public FrameImageTarget {
public:
    // Empty: no texture, size zero.
    static Sprite* create();
    // Null when the image is missing or does not decode (the texture cache logs the line).
    static Sprite* create(const std::string& file);
    // The whole texture, or one rectangle of it (top-left-origin texture pixels). Null without a texture.
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    // Null, with "missing asset: NAME" logged, when the frame cache has no such frame.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);

    Sprite();
    bool init() override;

    // Shows the whole image; content size becomes the image size. On a missing or bad file the sprite
    // is left as it was and false comes back.
    bool setTexture(const std::string& file);
    // Null clears the texture and keeps the content size.
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_.get(); }

    // Top-left-origin texture pixels; content size becomes the rect size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }
    // Where the texture rect lands in node space (lower-left origin): a trimmed atlas frame is centred
    // in its original size, anything else fills the content.
    Rect getQuadRect() const { return {quadOffset_.x, quadOffset_.y, rect_.size.width, rect_.size.height}; }

    // Content size becomes the frame's original size. The named form logs and returns false when the
    // frame cache has no such frame, leaving the sprite as it was.
    bool setSpriteFrame(const std::string& name);
    void setSpriteFrame(SpriteFrame* frame);

    void setFlippedX(bool on) { flippedX_ = on; }
    void setFlippedY(bool on) { flippedY_ = on; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    // The image file or frame name the sprite shows now, as the game named it; empty when made from a
    // texture built in code.
    const std::string& getImageFile() const { return imageFile_; }

    // A sprite-frame name when the frame cache has it, else an image file.
    void showFrameImage(const std::string& file) override;
    std::string currentFrameImage() const override { return imageFile_; }

    // The texture rectangle over the quad rect, in the displayed colour and opacity.
    void draw(Renderer& renderer, const AffineTransform& world) override;
    // An opaque picture at full opacity whose quad takes in every corner of the area.
    bool coversOpaquely(const AffineTransform& world, const Rect& area) const override;

private:
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture* texture, const Rect* rect);
    bool initWithSpriteFrame(SpriteFrame* frame);

    RefPtr<Texture> texture_;
    Rect rect_;
    Vec2 quadOffset_;
    bool flippedX_ = false, flippedY_ = false;
    std::string imageFile_;
};

}  // namespace tl
