// Search-path lookups and whole-file reads for the asset folders; the writable folder's creation.
#include "engine/platform/FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/platform/Log.h"

namespace fs = std::filesystem;

namespace tl {
namespace {

// Absolute, lexically tidy, ending with '/'.
std::string asFolder(const fs::path& p) {
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    if (ec) abs = p;
    // Works on the text alone, so the folder need not exist and links are not resolved. From
    // /game, "res/../img" becomes "/game/img/".
    std::string s = abs.lexically_normal().string();
    // The closing slash lets lookups join folder and name directly, and makes "img" and "img/"
    // compare equal as search paths.
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

std::string withoutSlash(std::string s) {
    // The size check keeps the root folder "/" from becoming empty.
    if (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool hasDotDot(const std::string& name) {
    // Compares whole segments: "a/../b" is caught, while "a..b.png" passes.
    for (const auto& part : fs::path(name)) {
        if (part == "..") return true;
    }
    return false;
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    // The error_code form does not throw; a missing file, an empty path or a failed query comes
    // back as false.
    return fs::is_regular_file(path, ec);
}

template <typename Out>
std::optional<Out> readWhole(const std::string& path) {
    // Also turns the "" of a failed lookup into nullopt. An existing empty file still gives an
    // empty value, not nullopt.
    if (!isRegularFile(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    try {
        // The stream library reports a read error (a disk gone away) by throwing.
        Out out{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad()) return std::nullopt;
        return out;
    } catch (const std::ios_base::failure&) {
        return std::nullopt;
    }
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils files;
    return files;
}

void FileUtils::setDefaultResourceRoot(const std::string& dir) {
    std::lock_guard<std::mutex> lock(mutex_);
    root_ = asFolder(dir);
    std::error_code ec;
    if (!fs::is_directory(root_, ec)) logTagged("files", "missing asset folder: %s", dir.c_str());
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard<std::mutex> lock(mutex_);
    fs::path p(path);
    // Resolved once, against the root in force now: with root "/game/res/", "img" becomes
    // "/game/res/img/". A later change of root does not move it, and without a root it is taken
    // from the working directory.
    std::string resolved = asFolder(p.is_absolute() || root_.empty() ? p : fs::path(root_) / p);
    auto has = [&](const std::vector<std::string>& v) {
        return std::find(v.begin(), v.end(), resolved) != v.end();
    };
    // A path already listed keeps its place, even when it is now asked for in front.
    if (resolved == root_ || has(front_) || has(behind_)) return;

    std::error_code ec;
    if (!fs::is_directory(resolved, ec)) {
        logTagged("files", "search path not found: %s", withoutSlash(resolved).c_str());
    }
    if (front) {
        // The newest front path is searched first, whereas paths behind the root are searched in
        // the order they were added.
        front_.insert(front_.begin(), resolved);
    } else {
        behind_.push_back(resolved);
    }
}

std::vector<std::string> FileUtils::searchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> all(front_);
    if (!root_.empty()) all.push_back(root_);
    all.insert(all.end(), behind_.begin(), behind_.end());
    return all;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty() || hasDotDot(name)) return "";
    if (name.front() == '/') {
        std::error_code ec;
        // Accepts a directory too, so callers that need a file check again.
        return fs::exists(name, ec) ? name : "";
    }
    // Walks a copy, so the disk is probed without holding the lock. Taking mutex_ in this method
    // as well would deadlock, because searchPaths() locks it and it is not recursive.
    for (const std::string& dir : searchPaths()) {
        std::string candidate = dir + name;
        if (isRegularFile(candidate)) return candidate;
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& name) const {
    return isRegularFile(fullPathForFilename(name));
}

std::optional<std::string> FileUtils::readText(const std::string& name) const {
    return readWhole<std::string>(fullPathForFilename(name));
}

std::optional<std::vector<uint8_t>> FileUtils::readBytes(const std::string& name) const {
    return readWhole<std::vector<uint8_t>>(fullPathForFilename(name));
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::string folder = asFolder(dir);
    std::error_code ec;
    // Done before the lock is taken, so path lookups on other threads do not wait for the disk.
    fs::create_directories(folder, ec);
    if (ec) logTagged("files", "cannot create writable folder: %s (%s)", dir.c_str(), ec.message().c_str());
    std::lock_guard<std::mutex> lock(mutex_);
    writable_ = folder;
}

std::string FileUtils::writablePath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writable_;
}

void FileUtils::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    root_.clear();
    front_.clear();
    behind_.clear();
    writable_.clear();
}

}  // namespace tl
