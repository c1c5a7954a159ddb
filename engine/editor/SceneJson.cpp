// Typed access to editor-file JSON with the path of every fault.
#include "engine/editor/SceneJson.h"

#include <cmath>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace tl::editor {

JsonDoc readSceneDocumentQuietly(const std::string& file, std::string& problem) {
    JsonDoc none(nullptr, &json_decref);
    std::optional<std::string> text = FileUtils::instance().readText(file);
    if (!text) {
        problem = "missing asset: " + file;
        return none;
    }
    json_error_t error;
    JsonDoc doc(json_loadb(text->data(), text->size(), 0, &error), &json_decref);
    if (!doc) {
        problem = "bad scene: " + file + ": line " + std::to_string(error.line) + ": " + error.text;
        return none;
    }
    if (!json_is_object(doc.get())) {
        problem = "bad scene: " + file + ": (top): expected an object";
        return none;
    }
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
    if (!value_) return {nullptr, path_ + "." + key};
    if (!json_is_object(value_)) fail("expected an object");
    return {json_object_get(value_, key), path_.empty() ? std::string(key) : path_ + "." + key};
}

Field Field::at(size_t index) const {
    std::string path = path_ + "[" + std::to_string(index) + "]";
    if (!json_is_array(value_)) fail("expected an array");
    return {json_array_get(value_, index), std::move(path)};
}

size_t Field::size() const {
    if (!json_is_array(value_)) fail("expected an array");
    return json_array_size(value_);
}

float Field::number() const {
    if (!json_is_number(value_)) fail("expected a number");
    double v = json_number_value(value_);
    if (!std::isfinite(v)) fail("expected a finite number");
    return static_cast<float>(v);
}

int Field::integer() const {
    if (!json_is_integer(value_)) fail("expected an integer");
    json_int_t v = json_integer_value(value_);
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
