// Arbitrary bytes as the desktop's packed art (a damaged or stale "name.tlz" beside an asset PNG).
// The header is read by our own code, the block by liblz4's safe decoder: whatever comes, a picture
// decoded has both sides within the cap and exactly width * height * 4 bytes, and packed again it
// reads back as the same pixels.
#include <cstdio>
#include <span>

#include "engine/media/Image.h"
#include "fuzz/FuzzSupport.h"

namespace {

size_t decoded = 0, refused = 0;

[[noreturn]] void fail(const char* what) { fuzz::fail("packed decode", what); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const std::optional<tl::Image> image = tl::decodePacked(bytes);
    if (!image) {
        ++refused;
        return 0;
    }
    ++decoded;
    if (image->width < 1 || image->height < 1 || image->width > tl::kMaxImageSide || image->height > tl::kMaxImageSide)
        fail("a side out of range");
    const size_t length = static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4;
    if (image->pixels.size() != length) fail("pixels that are not width * height * 4 bytes");
    if (length > tl::kMaxImageBytes) fail("a picture over the decoded cap");
    const std::optional<uint64_t> print = tl::packedFingerprint(bytes);
    if (!print) fail("a picture decoded from data without a packed header");
    const auto again = tl::encodePacked(*image, *print);
    if (!again) fail("a decoded picture that cannot be packed");
    const std::optional<tl::Image> back = tl::decodePacked(std::span<const uint8_t>(*again));
    if (!back || back->width != image->width || back->height != image->height || back->pixels != image->pixels)
        fail("packed again it reads differently");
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
