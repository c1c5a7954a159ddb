// Arbitrary bytes as the desktop's packed art (a damaged or stale "name.tlz" beside an asset PNG).
// The header is read by our own code, the block by liblz4's safe decoder: whatever comes, a picture
// decoded keeps to what every decoder must (fuzz/PictureCheck.h), and packed again under the same
// fingerprint it reads back as the same pixels.
#include <span>

#include "engine/media/Image.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/PictureCheck.h"

namespace {

fuzz::PictureCheck check{"packed decode"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return check.run(
        std::span<const uint8_t>(data, size), [](std::span<const uint8_t> b) { return tl::decodePacked(b); },
        [](const tl::Image& image, std::span<const uint8_t> bytes) -> std::optional<std::vector<uint8_t>> {
            const std::optional<uint64_t> print = tl::packedFingerprint(bytes);
            if (!print) fuzz::fail("packed decode", "a picture decoded from data without a packed header");
            return tl::encodePacked(image, *print);
        });
}

int fuzz::replayVerdict() { return check.verdict(); }
