/*
 * Works out where saved photos belong and copies one there under a dated name. The folder is
 * looked up through an injected environment function, so a caller can supply its own values. The
 * copy takes its folder and time as arguments, reads the whole photo into memory first, then asks
 * for numbered names until one is free. Nothing is kept between calls.
 */
#include "platform/desktop/Gallery.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"

namespace desktop {

namespace fs = std::filesystem;

std::string processEnv(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

namespace {

// The pictures folder named in user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures" (or an absolute
// path). Empty when the file or the line is not there.
std::string picturesFromUserDirs(const std::string& file, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        // 17 is the length of the key with its equals sign. A line commented out with # fails this
        // match, since the key must be the first thing after the blanks.
        if (start == std::string::npos || line.compare(start, 17, "XDG_PICTURES_DIR=") != 0) continue;
        std::string value = line.substr(start + 17);
        if (value.size() >= 2 && value.front() == '"') {
            // For "$HOME/Pictures" the closing quote is at index 15, so 14 characters are kept.
            // With no closing quote the rest of the line is taken.
            size_t close = value.find('"', 1);
            value = value.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        }
        if (value.rfind("$HOME", 0) == 0) {
            // Without a home the value cannot be expanded, so the search ends and the caller falls
            // back to its default.
            if (home.empty()) return "";
            value = home + value.substr(5);
        }
        // A relative or empty value is passed over and the scan goes on to later lines.
        if (!value.empty() && value.front() == '/') return value;
    }
    return "";
}

}  // namespace

std::string defaultGalleryDir(const EnvLookup& env) {
    const std::string home = env("HOME");
    std::string pictures = env("XDG_PICTURES_DIR");
    if (pictures.empty()) {
        std::string config = env("XDG_CONFIG_HOME");
        if (config.empty() && !home.empty()) config = home + "/.config";
        if (!config.empty()) pictures = picturesFromUserDirs(config + "/user-dirs.dirs", home);
    }
    // With no home either, the folder is relative to the working directory.
    if (pictures.empty()) pictures = home.empty() ? "Pictures" : home + "/Pictures";
    return (fs::path(pictures) / "Tessaloo").string();
}

std::string galleryFileName(const std::tm& when, int copy) {
    char stamp[64];
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 print as 2026-12.
    std::snprintf(stamp, sizeof stamp, "Tessaloo-%04d-%02d-%02d-%02d%02d%02d", when.tm_year + 1900,
                  when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    std::string name = stamp;
    if (copy > 1) {
        name += '-';
        name += std::to_string(copy);
    }
    name += ".png";
    return name;
}

std::tm localNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::optional<std::string> copyToGallery(const std::string& photo, const std::string& galleryDir,
                                         const std::tm& when) {
    std::ifstream in(photo, std::ios::binary);
    std::string bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A missing, unreadable or empty photo ends here, before any folder is made.
    if (bytes.empty()) {
        tl::logTagged("gallery", "no photo to save at %s", photo.c_str());
        return std::nullopt;
    }
    std::error_code ec;
    fs::create_directories(galleryDir, ec);
    if (ec) {
        tl::logTagged("gallery", "cannot make the gallery folder %s: %s", galleryDir.c_str(), ec.message().c_str());
        return std::nullopt;
    }
    // A copy cut off by a kill leaves its temp in the player's pictures: the next save clears it away.
    tl::removeLeftoverTemps(galleryDir, "Tessaloo-");
    // Two photos in one second both stay: the later one takes the next free number.
    for (int copy = 1; copy < 1000; ++copy) {
        std::string target = (fs::path(galleryDir) / galleryFileName(when, copy)).string();
        if (fs::exists(target, ec)) continue;
        // Only a taken name moves the loop on to the next number; a failed write ends the attempt.
        if (!tl::writeFileAtomically(target, bytes)) return std::nullopt;  // it has said why
        return target;
    }
    tl::logTagged("gallery", "no free name left in %s for this second", galleryDir.c_str());
    return std::nullopt;
}

}  // namespace desktop
