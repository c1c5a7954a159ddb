// A picture on disk as the promotion's downloads leave one: a w x h PNG of one grey.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/media/Image.h"
#include "engine/platform/AtomicFile.h"

namespace test {

inline bool writePng(const std::string& path, int w, int h, uint8_t grey = 200) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h * 4), grey);
    auto png = tl::encodePng(pixels.data(), w, h);
    return png && tl::writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
}

}  // namespace test
