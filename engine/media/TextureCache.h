// The process-wide texture cache: each image file is decoded once and shared by every sprite that
// shows it. Screens clear it as they open; a sprite still on screen keeps its own texture alive, so
// clearing only forgets, it never pulls an image out from under a node. Main loop only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/media/Texture.h"

namespace tl {

class TextureCache {
public:
    static TextureCache& instance();

    // The texture for an asset name (or an absolute path), decoded on first use and kept (retained)
    // by the cache. Null, with one line logged (tag "media"), for a file that is not there ("missing
    // asset: NAME") or does not decode ("bad image: NAME"). An animation asks for its frames again and
    // again: each failure is said once, and a damaged file is not read again until it changes.
    // On the desktop an asset PNG is read from its packed twin beside it ("name.tlz") when that is
    // there and not older; the texture keeps the PNG's name and path either way.
    Texture* addImage(const std::string& name);
    // Forgets the failures already said, as if the game started again (a test's files are new ones).
    void forgetFailures();

    // Decodes the named images that are not cached yet side by side on worker threads, and caches
    // those that decode. A screen asks for its pictures one by one; handing the whole list over first
    // lets them decode at once. Never logs: whatever fails here is reported when it is asked for.
    void preload(const std::vector<std::string>& names);
    // At most this many threads help a preload besides the caller (7 unless a platform says less). A
    // browser's threads start only once the page's main loop turns, so a preload there that waited
    // for one would wait for ever: the web build decodes on the caller alone (0).
    void setDecodeHelpers(size_t most) { decodeHelpers_ = most; }

    // The cached texture for a name or a resolved path, or null; never loads, never logs.
    Texture* getTextureForKey(const std::string& key) const;

    void removeAllTextures();
    // Drops the textures nothing but the cache holds.
    void removeUnusedTextures();
    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& key);
    size_t size() const { return textures_.size(); }
    // The resolved paths of every texture held now (what a screen loaded, for measurements).
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const auto& [key, texture] : textures_) out.push_back(key);
        return out;
    }

private:
    TextureCache() = default;
    size_t decodeHelpers_ = 7;
    std::map<std::string, RefPtr<Texture>>::const_iterator find(const std::string& key) const;
    // Caches a decoded image under its resolved path; null when it is not a usable texture.
    Texture* adopt(Image image, const std::string& name, const std::string& path);

    std::map<std::string, RefPtr<Texture>> textures_;  // by resolved path
    // The files that did not decode, by resolved path, with their size and time as they were then.
    struct Damaged {
        uintmax_t size = 0;
        std::filesystem::file_time_type written;
    };
    std::map<std::string, Damaged> damaged_;
    std::set<std::string> missing_;  // the names already said missing
};

}  // namespace tl
