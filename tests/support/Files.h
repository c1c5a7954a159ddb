// Reading a file whole in a test: its bytes as they are on disk, or "" when it cannot be read.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace test {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace test
