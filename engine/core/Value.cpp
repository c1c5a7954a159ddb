// The engine's parameter objects (see Value.h).
#include "engine/core/Value.h"

namespace tl {

// The type tag takes the place of a dynamic_cast: the static_cast is valid only while each
// subclass returns its own Type.
const ValueString* Value::asString() const {
    return type() == Type::String ? static_cast<const ValueString*>(this) : nullptr;
}
const ValueArray* Value::asArray() const {
    return type() == Type::Array ? static_cast<const ValueArray*>(this) : nullptr;
}
const ValueDictionary* Value::asDictionary() const {
    return type() == Type::Dictionary ? static_cast<const ValueDictionary*>(this) : nullptr;
}

ValueString* ValueString::create(std::string text) {
    return makeAutoreleased<ValueString>(std::move(text));
}
ValueNumber* ValueNumber::create(double number) {
    return makeAutoreleased<ValueNumber>(number);
}
ValueBool* ValueBool::create(bool flag) {
    return makeAutoreleased<ValueBool>(flag);
}
ValueArray* ValueArray::create(size_t capacity) {
    return makeAutoreleased<ValueArray>(capacity);
}
ValueDictionary* ValueDictionary::create() {
    return makeAutoreleased<ValueDictionary>();
}

// Skipping null shifts later indexes: adding a, null, b gives size 2 with b at index 1.
void ValueArray::add(Value* item) {
    if (item) items_.emplace_back(item);
}

// Assignment retains the new value before releasing the old one, so setting the same object again
// cannot destroy it.
void ValueDictionary::set(const std::string& key, Value* value) {
    if (value)
        entries_[key] = value;
    else
        entries_.erase(key);
}

// Returns a borrowed pointer: a caller that keeps it past a replace or erase of the key must
// retain it.
Value* ValueDictionary::get(const std::string& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second.get();
}

}  // namespace tl
