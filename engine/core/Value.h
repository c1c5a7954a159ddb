// The engine's parameter objects: dictionary, array, string, number and bool, reference counted like
// nodes. Bridge messages carry them both ways; a callback reads them with the as...() casts.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace tl {

class ValueString;
class ValueNumber;
class ValueBool;
class ValueArray;
class ValueDictionary;

class Value : public Ref {
public:
    enum class Type { String, Number, Bool, Array, Dictionary };
    virtual Type type() const = 0;

    // Null when the value is of another kind.
    const ValueString* asString() const;
    const ValueArray* asArray() const;
    const ValueDictionary* asDictionary() const;
};

class ValueString : public Value {
public:
    static ValueString* create(std::string text);
    bool init(std::string text) {
        text_ = std::move(text);
        return true;
    }
    Type type() const override { return Type::String; }
    const std::string& getString() const { return text_; }

private:
    std::string text_;
};

class ValueNumber : public Value {
public:
    static ValueNumber* create(double number);
    bool init(double number) {
        number_ = number;
        return true;
    }
    Type type() const override { return Type::Number; }
    double getNumber() const { return number_; }

private:
    double number_ = 0;
};

class ValueBool : public Value {
public:
    static ValueBool* create(bool flag);
    bool init(bool flag) {
        flag_ = flag;
        return true;
    }
    Type type() const override { return Type::Bool; }
    bool getBool() const { return flag_; }

private:
    bool flag_ = false;
};

// Holds its elements; null elements are not stored.
class ValueArray : public Value {
public:
    static ValueArray* create(size_t capacity = 0);
    bool init(size_t capacity) {
        items_.reserve(capacity);
        return true;
    }
    Type type() const override { return Type::Array; }
    void add(Value* item);
    size_t size() const { return items_.size(); }
    Value* at(size_t i) const { return items_.at(i).get(); }
    const std::vector<RefPtr<Value>>& items() const { return items_; }

private:
    std::vector<RefPtr<Value>> items_;
};

// String keys, kept sorted; setting a key again replaces its value, a null value removes it.
class ValueDictionary : public Value {
public:
    static ValueDictionary* create();
    bool init() { return true; }
    Type type() const override { return Type::Dictionary; }
    void set(const std::string& key, Value* value);
    // Null when absent.
    Value* get(const std::string& key) const;
    size_t size() const { return entries_.size(); }
    const std::map<std::string, RefPtr<Value>>& entries() const { return entries_; }

private:
    std::map<std::string, RefPtr<Value>> entries_;
};

}  // namespace tl
