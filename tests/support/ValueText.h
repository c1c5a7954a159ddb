// A bridge parameter object as short text, for comparing messages in tests: strings bare,
// {key:value,...} and [a,b]; "-" for none and for any other kind.
#pragma once

#include <string>

#include "engine/core/Value.h"

namespace test {

inline std::string valueText(const tl::Value* v) {
    if (!v) return "-";
    if (auto s = v->asString()) return s->getString();
    if (auto a = v->asArray()) {
        std::string out = "[";
        for (size_t i = 0; i < a->size(); ++i) {
            if (i) out += ',';
            out += valueText(a->at(i));
        }
        return out + "]";
    }
    if (auto d = v->asDictionary()) {
        std::string out = "{";
        for (const auto& [key, value] : d->entries()) {
            if (out.size() > 1) out += ',';
            out += key;
            out += ':';
            out += valueText(value.get());
        }
        return out + "}";
    }
    return "-";
}

}  // namespace test
