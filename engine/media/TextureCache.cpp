// Texture cache: name -> resolved path -> decoded texture.
#include "engine/media/TextureCache.h"

#include <span>
#include <utility>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace tl {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::addImage(const std::string& name) {
    const std::string path = FileUtils::instance().fullPathForFilename(name);
    if (path.empty()) {
        logTagged("media", "missing asset: %s", name.c_str());
        return nullptr;
    }
    if (auto it = textures_.find(path); it != textures_.end()) return it->second.get();

    std::optional<std::vector<uint8_t>> bytes = FileUtils::instance().readBytes(path);
    if (!bytes) {
        logTagged("media", "missing asset: %s", name.c_str());
        return nullptr;
    }
    std::optional<Image> image = decodePng(std::span<const uint8_t>(*bytes));
    if (!image) {
        logTagged("media", "bad image: %s", name.c_str());
        return nullptr;
    }
    // Made outside the autorelease pool so the cache holds the only reference: "unused" then means
    // exactly that, even within the frame that loaded it.
    auto* texture = new Texture();
    if (!texture->init(std::move(*image), name, path)) {
        delete texture;
        logTagged("media", "bad image: %s", name.c_str());
        return nullptr;
    }
    RefPtr<Texture>& slot = textures_[path];
    slot = texture;
    texture->release();
    return texture;
}

std::map<std::string, RefPtr<Texture>>::const_iterator TextureCache::find(const std::string& key) const {
    auto it = textures_.find(key);
    if (it != textures_.end()) return it;
    const std::string path = FileUtils::instance().fullPathForFilename(key);
    return path.empty() ? textures_.end() : textures_.find(path);
}

Texture* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeAllTextures() {
    // Moved out first: a texture's backend releaser may run and must see a consistent cache.
    auto old = std::move(textures_);
    textures_.clear();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->referenceCount() == 1) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTexture(Texture* texture) {
    if (!texture) return;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.get() == texture) {
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = find(key);
    if (it != textures_.end()) textures_.erase(it);
}

}  // namespace tl
