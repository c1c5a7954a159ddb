// Sprite frames and their cache.
#include "engine/media/SpriteFrameCache.h"

#include <utility>

namespace tl {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect) {
    // An untrimmed frame: a 60 x 40 rect also gets an original size of 60 x 40.
    return create(texture, rect, rect.size);
}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, Size originalSize) {
    return makeAutoreleased<SpriteFrame>(texture, rect, originalSize);
}

bool SpriteFrame::init(Texture* texture, const Rect& rect, Size originalSize) {
    // Neither the rect's position nor originalSize is checked against the texture, so callers must
    // pass values that fit.
    if (!texture || rect.size.width <= 0 || rect.size.height <= 0) return false;
    texture_ = texture;
    rect_ = rect;
    originalSize_ = originalSize;
    return true;
}

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Only the first non-empty name sticks; caching the frame again under another name adds a key
    // but leaves getName unchanged.
    if (frame->name_.empty()) frame->name_ = name;
    frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrames() {
    // Frames die with `old` on return, when the map is already empty.
    auto old = std::move(frames_);
    frames_.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 is the map's own reference; a newly created frame still in the autorelease
        // pool counts higher and stays.
        if (it->second->referenceCount() == 1) {
            it = frames_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tl
