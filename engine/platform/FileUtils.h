// Where the game's files come from and where it may write: the asset folder (the default search
// path), the extra search paths the game adds behind or in front of it, and the writable folder.
// Names read from outside (editor files, scripts) are looked up here, so ".." never leaves the paths.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tl {

class FileUtils {
public:
    static FileUtils& instance();

    // The asset folder. A missing one is logged once; lookups then find nothing there.
    void setDefaultResourceRoot(const std::string& dir);

    // Relative paths are taken under the asset folder. Appended behind it, or put in front when asked;
    // a path that does not exist yet is logged and kept. The same path twice stays one entry.
    void addSearchPath(const std::string& path, bool front = false);

    // Front paths, the asset folder, then the paths behind it; each ends with '/'.
    std::vector<std::string> searchPaths() const;

    // An existing absolute path as is, else the first search path holding `name` as a regular file,
    // else "". Names with a ".." segment give "".
    std::string fullPathForFilename(const std::string& name) const;

    bool isFileExist(const std::string& name) const;
    std::optional<std::string> readText(const std::string& name) const;
    std::optional<std::vector<uint8_t>> readBytes(const std::string& name) const;

    // Created with its parents when set; writablePath() ends with '/' and is empty until then.
    void setWritablePath(const std::string& dir);
    std::string writablePath() const;

    // Tests start from nothing: no root, no search paths, no writable folder.
    void reset();

private:
    FileUtils() = default;

    // Workers (downloads, captures) ask for paths too.
    mutable std::mutex mutex_;
    std::string root_;
    std::vector<std::string> front_;
    std::vector<std::string> behind_;
    std::string writable_;
};

}  // namespace tl
