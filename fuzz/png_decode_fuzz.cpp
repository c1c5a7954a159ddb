// Arbitrary bytes as a picture: a downloaded promotion image, a damaged asset. Whatever comes, a
// picture decoded has both sides within the cap, exactly width * height * 4 bytes within the decoded
// cap, and written again it reads back as the same pixels.
#include <cstdio>
#include <span>

#include "engine/media/Image.h"
#include "fuzz/FuzzSupport.h"

namespace {

size_t decoded = 0, refused = 0;

[[noreturn]] void fail(const char* what) { fuzz::fail("png decode", what); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<tl::Image> image = tl::decodePng(std::span<const uint8_t>(data, size));
    if (!image) {
        ++refused;
        return 0;
    }
    ++decoded;
    if (image->width < 1 || image->height < 1 || image->width > tl::kMaxImageSide || image->height > tl::kMaxImageSide)
        fail("a side out of range");
    const size_t bytes = static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4;
    if (image->pixels.size() != bytes) fail("pixels that are not width * height * 4 bytes");
    if (bytes > tl::kMaxImageBytes) fail("a picture over the decoded cap");
    const auto again = tl::encodePng(image->pixels.data(), image->width, image->height);
    if (!again) fail("a decoded picture that cannot be written");
    const std::optional<tl::Image> back = tl::decodePng(std::span<const uint8_t>(*again));
    if (!back || back->width != image->width || back->height != image->height || back->pixels != image->pixels)
        fail("written again it reads differently");
    return 0;
}

int fuzz::replayVerdict() {
    std::printf("%zu decoded, %zu refused\n", decoded, refused);
    if (decoded == 0 || refused == 0) {
        std::fprintf(stderr, "the corpus no longer reaches both a decoded and a refused picture\n");
        return 1;
    }
    return 0;
}
