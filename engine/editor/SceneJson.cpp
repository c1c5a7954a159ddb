// Typed access to editor-file JSON with the path of every fault.
#include "engine/editor/SceneJson.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace tl::editor {

namespace {

// A screen reads each of its editor files twice in a row (its nodes, then its timeline), and shared
// pieces (the exit panel, the characters) on every screen: the last few documents stay parsed. The
// file is still read each time, and its text compared, so a file changed since is parsed anew.
struct Parsed {
    std::string path;
    std::string text;
    JsonDoc doc{nullptr, &json_decref};
};
constexpr size_t kKeptDocuments = 12;

std::deque<Parsed>& parsed() {
    static std::deque<Parsed> kept;  // the most recently used first
    return kept;
}

// One more reference to the same document, dropped by the returned pointer. The kept entry and
// each caller hold their own, so dropping an entry leaves a caller's document alive.
JsonDoc share(json_t* doc) { return JsonDoc(json_incref(doc), &json_decref); }

}  // namespace

JsonDoc readSceneDocumentQuietly(const std::string& file, std::string& problem) {
    JsonDoc none(nullptr, &json_decref);
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    std::optional<std::string> text = path.empty() ? std::nullopt : FileUtils::instance().readText(path);
    if (!text) {
        problem = "missing asset: " + file;
        return none;
    }
    auto& kept = parsed();
    auto same = std::find_if(kept.begin(), kept.end(), [&](const Parsed& p) { return p.path == path; });
    if (same != kept.end()) {
        if (same->text == *text) {
            // Moves the hit to the front and keeps the order of the rest: a hit on C in A B C
            // gives C A B. The back thus stays the least recently used, which is the one dropped
            // when the list is full.
            std::rotate(kept.begin(), same, same + 1);
            return share(kept.front().doc.get());
        }
        // The text has changed, so the old parse goes before the new one is made; a path never has
        // two entries. If the new text turns out bad, nothing is kept for it.
        kept.erase(same);
    }

    json_error_t error;
    JsonDoc doc(json_loadb(text->data(), text->size(), 0, &error), &json_decref);
    if (!doc) {
        problem = "bad scene: " + file + ": line " + std::to_string(error.line) + ": " + error.text;
        return none;
    }
    // jansson also accepts an array at the top, so parsing alone does not prove an object.
    if (!json_is_object(doc.get())) {
        problem = "bad scene: " + file + ": (top): expected an object";
        return none;
    }
    kept.push_front({path, std::move(*text), share(doc.get())});
    if (kept.size() > kKeptDocuments) kept.pop_back();
    return doc;
}

JsonDoc readSceneDocument(const std::string& file) {
    std::string problem;
    JsonDoc doc = readSceneDocumentQuietly(file, problem);
    if (!doc) logTagged("editor", "%s", problem.c_str());
    return doc;
}

void logFault(const std::string& file, const SceneFault& fault) {
    logTagged("editor", "bad scene: %s: %s: %s", file.c_str(), fault.where.c_str(), fault.why.c_str());
}

Field Field::operator[](const char* key) const {
    // An absent value passes lookups on instead of throwing, so a chain of keys ends in a field
    // that is not present and still knows its path.
    if (!value_) return {nullptr, path_ + "." + key};
    if (!json_is_object(value_)) fail("expected an object");
    return {json_object_get(value_, key), path_.empty() ? std::string(key) : path_ + "." + key};
}

Field Field::at(size_t index) const {
    std::string path = path_ + "[" + std::to_string(index) + "]";
    if (!json_is_array(value_)) fail("expected an array");
    // An index past the end gives null, hence a field that is not present but has a path such as
    // "keys[3]".
    return {json_array_get(value_, index), std::move(path)};
}

size_t Field::size() const {
    if (!json_is_array(value_)) fail("expected an array");
    return json_array_size(value_);
}

float Field::number() const {
    // The jansson type tests are false for null, so an absent field fails here just like one of
    // the wrong type. Integers count as numbers too.
    if (!json_is_number(value_)) fail("expected a number");
    double v = json_number_value(value_);
    if (!std::isfinite(v)) fail("expected a finite number");
    return static_cast<float>(v);
}

int Field::integer() const {
    // jansson reads 5.0 as a real, so it is refused here.
    if (!json_is_integer(value_)) fail("expected an integer");
    json_int_t v = json_integer_value(value_);
    // Checked in the wider type before the cast: 2147483647 passes, 2147483648 fails.
    if (v < -(1LL << 31) || v >= (1LL << 31)) fail("integer out of range");
    return static_cast<int>(v);
}

bool Field::boolean() const {
    if (!json_is_boolean(value_)) fail("expected true or false");
    return json_is_true(value_);
}

std::string Field::string() const {
    if (!json_is_string(value_)) fail("expected a string");
    return {json_string_value(value_), json_string_length(value_)};
}

Vec2 Field::pair() const {
    if (!json_is_array(value_) || json_array_size(value_) != 2) fail("expected [x, y]");
    // Going through at() makes a bad element report its own path, such as "position[1]".
    return {at(0).number(), at(1).number()};
}

uint8_t Field::byte() const {
    int v = integer();
    if (v < 0 || v > 255) fail("expected 0 to 255");
    return static_cast<uint8_t>(v);
}

Color3B Field::color() const {
    if (!json_is_array(value_) || json_array_size(value_) != 3) fail("expected [r, g, b]");
    return {at(0).byte(), at(1).byte(), at(2).byte()};
}

}  // namespace tl::editor
