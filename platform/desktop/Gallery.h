// The desktop's photo gallery: where a photo the player saves in the game ends up, as the phone's
// gallery would receive it — a "Tessaloo" folder among the player's pictures, one dated file a photo.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace desktop {

// One environment variable, empty when unset.
using EnvLookup = std::function<std::string(const char* name)>;
std::string processEnv(const char* name);

// "Tessaloo" in the player's pictures folder: $XDG_PICTURES_DIR, else the XDG_PICTURES_DIR line of
// user-dirs.dirs (in $XDG_CONFIG_HOME, else ~/.config), else ~/Pictures.
std::string defaultGalleryDir(const EnvLookup& env = processEnv);

// The name of a photo saved at `when` (local time): "Tessaloo-2026-12-23-105333.png"; a later copy
// saved in the same second gets "-2", "-3", ... before the extension.
std::string galleryFileName(const std::tm& when, int copy = 1);

// The local time now, for naming photos.
std::tm localNow();

// Copies the photo file into `galleryDir` (made when first needed) under the first free dated name,
// through a temp file and a rename, so the gallery never shows half a photo and never loses an earlier
// one. The new file's path, or nothing (with one log line) when there is no photo or it cannot be
// written.
std::optional<std::string> copyToGallery(const std::string& photo, const std::string& galleryDir,
                                         const std::tm& when);

}  // namespace desktop
