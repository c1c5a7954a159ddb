// Sprite frames (a named rectangle of a texture, as packed in an atlas) and the process-wide cache that
// maps frame names to them. Frame animations and sprites look frames up here first, then fall back to
// image files.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/media/Texture.h"

namespace tl {

class SpriteFrame : public Ref {
public:
    // rect: in texture pixels, origin at the texture's top-left corner. originalSize: the size of the
    // image before it was trimmed into the atlas (the rect is drawn centred in it); defaults to the
    // rect's size. Null without a texture or with an empty rect.
    static SpriteFrame* create(Texture* texture, const Rect& rect);
    static SpriteFrame* create(Texture* texture, const Rect& rect, Size originalSize);
    bool init(Texture* texture, const Rect& rect, Size originalSize);

    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    Size getOriginalSize() const { return originalSize_; }
    // The name it was first cached under; empty until then.
    const std::string& getName() const { return name_; }

private:
    friend class SpriteFrameCache;
    RefPtr<Texture> texture_;
    Rect rect_;
    Size originalSize_;
    std::string name_;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    // Retains the frame; a frame already under that name is replaced.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when there is no such frame (callers fall back to files, so nothing is logged).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrames();
    // Drops the frames nothing but the cache holds.
    void removeUnusedSpriteFrames();
    size_t size() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
};

}  // namespace tl
