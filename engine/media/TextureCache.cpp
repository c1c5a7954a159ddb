// Texture cache: name -> resolved path -> decoded texture.
#include "engine/media/TextureCache.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace tl {
namespace {

// The file a picture is read from: on the desktop the packed twin beside an asset PNG ("x.tlz" for
// "x.png"), when it is there and not older than the PNG (a PNG written since is read itself); else
// the PNG. Pictures in the writable folder (downloaded promotion images) are always their PNG.
std::string sourceFile(const std::string& path) {
#if TESSALOO_LZ4_ART
    constexpr std::string_view png = ".png";
    if (path.size() <= png.size() || path.compare(path.size() - png.size(), png.size(), png) != 0) return path;
    const std::string writable = FileUtils::instance().writablePath();
    if (!writable.empty() && path.compare(0, writable.size(), writable) == 0) return path;
    std::string packed = path.substr(0, path.size() - png.size()) + kPackedExtension;
    std::error_code packedError, pngError;
    const auto packedTime = std::filesystem::last_write_time(packed, packedError);
    if (packedError) return path;
    const auto pngTime = std::filesystem::last_write_time(path, pngError);
    if (pngError || packedTime < pngTime) return path;
    return packed;
#else
    return path;
#endif
}

std::optional<Image> decodeFile([[maybe_unused]] const std::string& source, std::span<const uint8_t> bytes) {
#if TESSALOO_LZ4_ART
    if (source.ends_with(kPackedExtension)) return decodePacked(bytes);
#endif
    return decodePng(bytes);
}

}  // namespace

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::addImage(const std::string& name) {
    const std::string path = FileUtils::instance().fullPathForFilename(name);
    auto missing = [&] {
        if (missing_.insert(name).second) logTagged("media", "missing asset: %s", name.c_str());
        return nullptr;
    };
    if (path.empty()) return missing();
    if (auto it = textures_.find(path); it != textures_.end()) return it->second.get();

    const std::string source = sourceFile(path);
    // A damaged file as it was when it failed fails again: no read, no decode, no second line.
    std::error_code sizeError, timeError;
    const Damaged now{std::filesystem::file_size(source, sizeError), std::filesystem::last_write_time(source, timeError)};
    const bool known = !sizeError && !timeError;
    if (auto it = damaged_.find(source);
        known && it != damaged_.end() && it->second.size == now.size && it->second.written == now.written)
        return nullptr;

    std::optional<std::vector<uint8_t>> bytes = FileUtils::instance().readBytes(source);
    if (!bytes) return missing();
    std::optional<Image> image = decodeFile(source, std::span<const uint8_t>(*bytes));
    Texture* texture = image ? adopt(std::move(*image), name, path) : nullptr;
    if (texture) {
        damaged_.erase(source);
        missing_.erase(name);
        return texture;
    }
    logTagged("media", "bad image: %s", name.c_str());
    if (known) damaged_[source] = now;
    return nullptr;
}

void TextureCache::forgetFailures() {
    damaged_.clear();
    missing_.clear();
}

Texture* TextureCache::adopt(Image image, const std::string& name, const std::string& path) {
    // Made outside the autorelease pool so the cache holds the only reference: "unused" then means
    // exactly that, even within the frame that loaded it.
    auto* texture = new Texture();
    if (!texture->init(std::move(image), name, path)) {
        delete texture;
        return nullptr;
    }
    RefPtr<Texture>& slot = textures_[path];
    slot = texture;
    texture->release();
    return texture;
}

void TextureCache::preload(const std::vector<std::string>& names) {
    struct Job {
        std::string name, path, source;
        uintmax_t bytes = 0;
        std::optional<Image> image;
    };
    std::vector<Job> jobs;
    std::set<std::string> seen;
    for (const std::string& name : names) {
        std::string path = FileUtils::instance().fullPathForFilename(name);
        if (path.empty() || textures_.count(path) || !seen.insert(path).second) continue;
        std::string source = sourceFile(path);
        std::error_code ec;
        const uintmax_t bytes = std::filesystem::file_size(source, ec);
        jobs.push_back({name, std::move(path), std::move(source), ec ? 0 : bytes, std::nullopt});
    }
    if (jobs.size() < 2) return;  // one picture decodes as fast where it is asked for
    // Biggest first: a backdrop taken up last would keep every other worker waiting at the end.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.bytes > b.bytes; });

    // Workers touch only their own jobs and the (locked) file layer; the cache is filled back here.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++) {
            std::optional<std::vector<uint8_t>> bytes = FileUtils::instance().readBytes(jobs[i].source);
            if (bytes) jobs[i].image = decodeFile(jobs[i].source, std::span<const uint8_t>(*bytes));
        }
    };
    size_t helpers = std::min<size_t>({jobs.size(), std::max(1u, std::thread::hardware_concurrency()), decodeHelpers_ + 1}) - 1;
    std::vector<std::thread> threads;
    for (size_t i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones running (and this one) share the rest
        }
    }
    work();
    for (std::thread& t : threads) t.join();

    for (Job& job : jobs)
        if (job.image) adopt(std::move(*job.image), job.name, job.path);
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
