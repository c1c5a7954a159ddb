// What every picture decoder must keep to, whatever bytes come: a picture decoded has both sides
// within the cap and exactly width * height * 4 bytes within the decoded cap, and encoded again by
// the same format it reads back as the same pixels. Shared by the PNG and the packed-art targets.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <vector>

#include "engine/media/Image.h"
#include "fuzz/FuzzSupport.h"

namespace fuzz {

struct PictureCheck {
    const char* target;
    size_t decoded = 0, refused = 0;

    // `decode` the bytes; a picture is checked, then `encode`d and decoded again.
    template <typename Decode, typename Encode>
    int run(std::span<const uint8_t> bytes, Decode decode, Encode encode) {
        const std::optional<tl::Image> image = decode(bytes);
        if (!image) {
            ++refused;
            return 0;
        }
        ++decoded;
        if (image->width < 1 || image->height < 1 || image->width > tl::kMaxImageSide ||
            image->height > tl::kMaxImageSide)
            fail(target, "a side out of range");
        const size_t length = static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4;
        if (image->pixels.size() != length) fail(target, "pixels that are not width * height * 4 bytes");
        if (length > tl::kMaxImageBytes) fail(target, "a picture over the decoded cap");
        const std::optional<std::vector<uint8_t>> again = encode(*image, bytes);
        if (!again) fail(target, "a decoded picture that cannot be encoded again");
        const std::optional<tl::Image> back = decode(std::span<const uint8_t>(*again));
        if (!back || back->width != image->width || back->height != image->height || back->pixels != image->pixels)
            fail(target, "encoded again it reads differently");
        return 0;
    }

    // The seed corpus must still reach both a decoded and a refused picture.
    int verdict() const {
        std::printf("%zu decoded, %zu refused\n", decoded, refused);
        if (decoded > 0 && refused > 0) return 0;
        std::fprintf(stderr, "the corpus no longer reaches both a decoded and a refused picture\n");
        return 1;
    }
};

}  // namespace fuzz
