// Reading our editor files: the file's JSON document, and typed fields that name where they sit in it
// ("root.children[1].position") when they are missing or of the wrong type. Shared by the scene
// loader and the timeline loader; not for game code.
#pragma once

#include <jansson.h>

#include <memory>
#include <string>

#include "engine/core/Geometry.h"

namespace tl::editor {

// A fault in a file that parsed as JSON; `where` is the JSON path of the offending value.
struct SceneFault {
    std::string where;
    std::string why;
};

using JsonDoc = std::unique_ptr<json_t, decltype(&json_decref)>;

// Null when the file is missing ("missing asset: FILE") or is not JSON ("bad scene: FILE: ..."); the
// line is logged here. The document must be an object. A recently read file whose text is unchanged
// is not parsed again; the document is then shared, so callers only read it.
JsonDoc readSceneDocument(const std::string& file);
// The same without the log: null with the line that would have been logged in `problem`.
JsonDoc readSceneDocumentQuietly(const std::string& file, std::string& problem);
// "bad scene: FILE: WHERE: WHY".
void logFault(const std::string& file, const SceneFault& fault);

// A value and its JSON path. Accessors throw SceneFault on a wrong type.
class Field {
public:
    Field(json_t* value, std::string path) : value_(value), path_(std::move(path)) {}

    bool present() const { return value_ != nullptr; }
    const std::string& path() const { return path_; }
    json_t* json() const { return value_; }

    // Members and elements; an absent member gives a field that is not present().
    Field operator[](const char* key) const;
    Field at(size_t index) const;
    size_t size() const;  // of an array; throws when it is not one
    bool isArray() const { return json_is_array(value_); }

    float number() const;
    int integer() const;
    bool boolean() const;
    std::string string() const;
    Vec2 pair() const;      // [x, y]
    uint8_t byte() const;   // 0..255
    Color3B color() const;  // [r, g, b]

    [[noreturn]] void fail(const std::string& why) const { throw SceneFault{path_, why}; }

private:
    json_t* value_;
    std::string path_;
};

}  // namespace tl::editor
