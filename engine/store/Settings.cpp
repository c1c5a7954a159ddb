// Loading, typed access and the atomic JSON write of the settings store.
#include "engine/store/Settings.h"

#include <fcntl.h>
#include <jansson.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"

namespace tl {
namespace {

constexpr const char* kFileName = "settings.json";
// How many files that could not be read back are kept, newest first, before the oldest goes.
constexpr int kKeptAside = 3;

struct JsonFree {
    void operator()(json_t* j) const { json_decref(j); }
};
using Json = std::unique_ptr<json_t, JsonFree>;

// What cannot be written as JSON text would make every later write fail, so it is refused up front.
bool isUtf8(const std::string& s) {
    // jansson returns null for bytes that are not valid UTF-8, so a throwaway string serves as the
    // test; Json frees it.
    return Json(json_stringn(s.data(), s.size())) != nullptr;
}

// What reading the settings file found.
struct FileRead {
    enum class Result { Absent, Unreadable, Bad, Whole };
    Result result = Result::Absent;
    std::string text;
    std::string why;  // Unreadable and Bad
};

// Only a regular file of at most kMaxSettingsFileBytes is read: a folder, a FIFO, a device or a link
// (to /dev/zero, say) in its place would otherwise stop the start or read without end. O_NONBLOCK keeps
// the open of a FIFO from waiting for a writer; O_NOFOLLOW refuses a link itself.
FileRead readSettingsFile(const std::string& path) {
    using Result = FileRead::Result;
    FileRead out;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) return out;
        if (error == ELOOP || error == ENXIO) {  // a link, or a socket
            out.result = Result::Bad;
            out.why = error == ELOOP ? "a symbolic link" : "not a regular file";
        } else {
            out.result = Result::Unreadable;
            out.why = std::strerror(error);
        }
        return out;
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};

    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        out.result = Result::Unreadable;
        out.why = std::strerror(errno);
        return out;
    }
    const std::string tooLarge = "over " + std::to_string(kMaxSettingsFileBytes) + " bytes";
    if (!S_ISREG(st.st_mode)) {
        out.result = Result::Bad;
        out.why = S_ISDIR(st.st_mode) ? "a folder" : "not a regular file";
        return out;
    }
    if (static_cast<uintmax_t>(st.st_size) > kMaxSettingsFileBytes) {
        out.result = Result::Bad;
        out.why = tooLarge;
        return out;
    }
    // The cap holds for the bytes read too: the file may grow after the fstat.
    std::string text;
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.result = Result::Unreadable;
            out.why = std::strerror(errno);
            return out;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
        if (text.size() > kMaxSettingsFileBytes) {
            out.result = Result::Bad;
            out.why = tooLarge;
            return out;
        }
    }
    out.result = Result::Whole;
    out.text = std::move(text);
    return out;
}

std::string asideName(const std::string& file, int age) {
    std::string name = file + ".corrupt";
    if (age > 0) {
        name += '.';
        name += std::to_string(age);
    }
    return name;
}

// Moves a file that is not ours out of the way as FILE.corrupt, the ones set aside before it one step
// older (FILE.corrupt.1, .2), the oldest dropped. Whatever sits there (a folder, a link, a FIFO) is
// moved as it is; nothing is followed or read. False, with errno, when the file stays where it was.
bool setAside(const std::string& file) {
    std::error_code ec;
    std::filesystem::remove_all(asideName(file, kKeptAside - 1), ec);
    for (int age = kKeptAside - 2; age >= 0; --age)
        (void)std::rename(asideName(file, age).c_str(), asideName(file, age + 1).c_str());
    return std::rename(file.c_str(), asideName(file, 0).c_str()) == 0;
}

}  // namespace

Settings& Settings::instance() {
    static Settings settings;
    return settings;
}

void Settings::open(const std::string& folder) {
    values_.clear();
    dirty_ = false;
    failing_ = false;
    file_.clear();
    if (folder.empty()) {
        logTagged("settings", "no writable folder; settings are kept in memory only");
        return;
    }
    file_ = (std::filesystem::path(folder) / kFileName).string();
    // A game killed between writing and renaming left its temp behind (the settings, a photo, a
    // promotion image): the files themselves are whole either way, so what is left is only clutter. A
    // temp whose writer still runs (another game on this folder) is its own, and stays.
    removeLeftoverTemps(folder, "");

    FileRead read = readSettingsFile(file_);
    if (read.result == FileRead::Result::Absent) return;  // first run
    if (read.result == FileRead::Result::Unreadable) {
        // Unreadable is not corrupt: keep it where it is; the next write replaces it.
        logTagged("settings", "cannot read %s (%s); starting from defaults", file_.c_str(), read.why.c_str());
        return;
    }

    json_error_t error;
    Json root;
    if (read.result == FileRead::Result::Whole) {
        root.reset(json_loadb(read.text.data(), read.text.size(), JSON_ALLOW_NUL, &error));
        if (!root) read.why = error.text;
        else if (!json_is_object(root.get())) read.why = "not an object";
    }
    if (!root || !json_is_object(root.get())) {
        const std::string aside = asideName(file_, 0);
        const char* why = read.why.c_str();
        if (setAside(file_)) {
            logTagged("settings", "settings file was corrupt (%s), set aside as %s; starting from defaults",
                      why, aside.c_str());
        } else {
            logTagged("settings",
                      "settings file %s was corrupt (%s) and could not be set aside (%s); "
                      "starting from defaults",
                      file_.c_str(), why, std::strerror(errno));
        }
        return;
    }

    const char* key;
    json_t* value;
    json_object_foreach(root.get(), key, value) {
        if (json_is_boolean(value)) {
            values_[key] = static_cast<bool>(json_is_true(value));
        } else if (json_is_integer(value)) {
            json_int_t n = json_integer_value(value);
            if (n >= INT_MIN && n <= INT_MAX) values_[key] = static_cast<int>(n);
        } else if (json_is_string(value)) {
            values_[key] = std::string(json_string_value(value), json_string_length(value));
        }
        // Anything else is not a kind we store: dropped.
    }
}

// The stored type must match exactly, with no conversion: a key holding the int 1 gives nullopt to
// getBool, and the overload with a default then returns that default.
template <typename T>
std::optional<T> Settings::get(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return std::nullopt;
}

std::optional<bool> Settings::getBool(const std::string& key) const {
    return get<bool>(key);
}
bool Settings::getBool(const std::string& key, bool defaultValue) const {
    return get<bool>(key).value_or(defaultValue);
}
std::optional<int> Settings::getInt(const std::string& key) const {
    return get<int>(key);
}
int Settings::getInt(const std::string& key, int defaultValue) const {
    return get<int>(key).value_or(defaultValue);
}
std::optional<std::string> Settings::getString(const std::string& key) const {
    return get<std::string>(key);
}
std::string Settings::getString(const std::string& key, const std::string& defaultValue) const {
    return get<std::string>(key).value_or(defaultValue);
}

// The common path of the three typed setters. The order matters: a bad key is refused first, then
// the observer is told, and only then is an unchanged value dropped, so the observer also hears of
// writes that change nothing.
void Settings::set(const std::string& key, Value value) {
    // flush passes keys as NUL-terminated text, so a key "a\0b" would be saved as "a" and could
    // collide with another.
    if (key.find('\0') != std::string::npos || !isUtf8(key)) {
        logTagged("settings", "refusing a key that is not UTF-8 text");
        return;
    }
    if (observer_) {
        std::string text;
        if (auto* b = std::get_if<bool>(&value)) text = *b ? "true" : "false";
        if (auto* i = std::get_if<int>(&value)) text = std::to_string(*i);
        if (auto* str = std::get_if<std::string>(&value)) {
            // jansson does the quoting and escaping, so a line break in the value reaches the
            // observer as \n inside quotes. JSON_ENCODE_ANY is there because the root is a bare
            // string, not an object or array.
            Json j(json_stringn(str->data(), str->size()));
            char* dumped = j ? json_dumps(j.get(), JSON_ENCODE_ANY | JSON_ENSURE_ASCII) : nullptr;
            text = dumped ? dumped : "\"\"";
            std::free(dumped);
        }
        observer_(key, text);
    }
    auto it = values_.find(key);
    // Variants compare by type first, so replacing the bool true with the int 1 counts as a
    // change.
    if (it != values_.end() && it->second == value) return;
    values_[key] = std::move(value);
    dirty_ = true;
}

void Settings::setBool(const std::string& key, bool value) {
    set(key, value);
}
void Settings::setInt(const std::string& key, int value) {
    set(key, value);
}
void Settings::setString(const std::string& key, const std::string& value) {
    // Checked before set, so the observer is not told of a refused value.
    if (!isUtf8(value)) {
        logTagged("settings", "refusing %s: the value is not UTF-8 text", key.c_str());
        return;
    }
    set(key, value);
}

void Settings::remove(const std::string& key) {
    // Removing an absent key leaves the store clean; the observer is not told of removals.
    if (values_.erase(key) > 0) dirty_ = true;
}

void Settings::flushIfDirty() {
    if (!dirty_ || (failing_ && --framesToRetry_ > 0)) return;
    flush();
}

void Settings::flush() {
    if (file_.empty()) return;
    Json root(json_object());
    for (const auto& [key, value] : values_) {
        json_t* j = nullptr;
        if (const bool* b = std::get_if<bool>(&value)) {
            j = json_boolean(*b);
        } else if (const int* n = std::get_if<int>(&value)) {
            j = json_integer(*n);
        } else {
            const std::string& s = std::get<std::string>(value);
            j = json_stringn(s.data(), s.size());
        }
        json_object_set_new(root.get(), key.c_str(), j);
    }
    auto encode = [&root](size_t flags) -> std::optional<std::string> {
        char* text = json_dumps(root.get(), flags | JSON_SORT_KEYS);
        if (!text) return std::nullopt;
        std::string out(text);
        std::free(text);
        return out + '\n';
    };
    std::optional<std::string> encoded = encode(JSON_INDENT(2));
    // Indented for a person to read; a store that is only short of the cap without the indents (a
    // file another version wrote compact, say) is written compact rather than not at all.
    if (encoded && encoded->size() > kMaxSettingsFileBytes) encoded = encode(JSON_COMPACT);
    if (!encoded) {
        logTagged("settings", "cannot encode the settings");
        return;
    }
    const std::string& out = *encoded;
    if (out.size() > kMaxSettingsFileBytes) {
        // The next start would set such a file aside and lose everything in it: the last file that
        // can be read back stays. Trying again without a change would only fail again.
        logTagged("settings", "not writing %s: %zu bytes is over the limit of %zu; the previous file stays",
                  file_.c_str(), out.size(), kMaxSettingsFileBytes);
        dirty_ = false;
        return;
    }
    // Still dirty on a failure, for the next try, the background's and the exit's write. A folder that
    // refuses it is said once, not sixty times a second, and said again only after it took a file.
    AtomicFileWriter writer(file_);
    if (!writer.write(out) || !writer.commit()) {
        if (!failing_) logTagged("settings", "%s; trying again every few seconds", writer.error().c_str());
        failing_ = true;
        framesToRetry_ = kRetryFrames;
        return;
    }
    if (!writer.error().empty()) logTagged("files", "%s", writer.error().c_str());
    dirty_ = false;
    if (failing_) logTagged("settings", "written again: %s", file_.c_str());
    failing_ = false;
}

void Settings::resetForTests() {
    values_.clear();
    file_.clear();
    dirty_ = false;
    failing_ = false;
}

}  // namespace tl
