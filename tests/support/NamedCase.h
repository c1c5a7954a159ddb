// A row of a case table prints as its `name`, so a failing parameterised case names itself in the
// test list and in the failure, not as the row's raw bytes. A test file brings it in with
// `using test::PrintTo;` in the namespace of its rows. A screen of the screen table prints as its
// class.
#pragma once

#include <concepts>
#include <ostream>

#include "common/Screens.h"

namespace test {

template <typename Row>
    requires requires(const Row& row) {
        { row.name } -> std::convertible_to<const char*>;
    }
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

}  // namespace test

namespace screens {
inline void PrintTo(const Screen* screen, std::ostream* out) { *out << (screen ? screen->className : "none"); }
}  // namespace screens
