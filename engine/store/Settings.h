// The game's persistent typed settings (bool, int, string), kept in "settings.json" in the writable
// folder. Written whole and atomically at the end of a frame that changed something, and on background
// and exit; a file that cannot be read back as ours (not JSON, not an object, too large, or not a
// regular file at all: a folder, a FIFO, a link) is set aside and the game starts from defaults. The
// last three set aside are kept: "settings.json.corrupt" (newest), ".corrupt.1", ".corrupt.2".
// Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace tl {

// The largest settings file read or written. The game's own keys take a few tens of KB at most (the
// two promotion feeds are the longest values); anything near this is not a file we wrote.
inline constexpr size_t kMaxSettingsFileBytes = size_t{1} << 20;

class Settings {
public:
    static Settings& instance();

    // Loads folder/settings.json when there is one; replaces whatever the store held. Until a folder is
    // opened the store lives in memory only.
    void open(const std::string& folder);

    // A key held with another type reads as absent.
    std::optional<bool> getBool(const std::string& key) const;
    bool getBool(const std::string& key, bool defaultValue) const;
    std::optional<int> getInt(const std::string& key) const;
    int getInt(const std::string& key, int defaultValue) const;
    std::optional<std::string> getString(const std::string& key) const;
    std::string getString(const std::string& key, const std::string& defaultValue) const;

    // Replace value and type. Setting what is already there changes nothing and leaves the store clean.
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);
    void remove(const std::string& key);

    bool dirty() const { return dirty_; }
    // End of frame: writes only when something changed. A folder that refuses the file (read-only,
    // full, gone) is said once and asked again every kRetryFrames frames, not at every frame; once it
    // takes the file again, that is said too.
    void flushIfDirty();
    static constexpr int kRetryFrames = 300;  // five seconds at sixty frames a second
    // Background and exit: writes regardless. A failed write leaves the store dirty for the next try.
    // Values that would make the file larger than kMaxSettingsFileBytes are not written (logged); the
    // previous file stays and the store is clean until the next change.
    void flush();

    // The file in use; empty while the store is in memory only.
    const std::string& filePath() const { return file_; }

    // Forgets every value and the folder (memory only again).
    void resetForTests();

    // Told of every accepted write, changed or not, with the value as JSON text (scripted runs trace
    // them). One observer; null removes it.
    using WriteObserver = std::function<void(const std::string& key, const std::string& jsonValue)>;
    void setWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }

private:
    using Value = std::variant<bool, int, std::string>;

    Settings() = default;
    void set(const std::string& key, Value value);
    template <typename T>
    std::optional<T> get(const std::string& key) const;

    std::map<std::string, Value> values_;
    std::string file_;
    bool dirty_ = false;
    // The folder refused the last write (said once); frames to wait before the next try.
    bool failing_ = false;
    int framesToRetry_ = 0;
    WriteObserver observer_;
};

}  // namespace tl
