// Arbitrary bytes as a picture: a downloaded promotion image, a damaged asset. Whatever comes, a
// picture decoded keeps to what every decoder must (fuzz/PictureCheck.h), and written again as a PNG
// it reads back as the same pixels.
#include <span>

#include "engine/media/Image.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/PictureCheck.h"

namespace {

fuzz::PictureCheck check{"png decode"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return check.run(
        std::span<const uint8_t>(data, size), [](std::span<const uint8_t> b) { return tl::decodePng(b); },
        [](const tl::Image& image, std::span<const uint8_t>) {
            return tl::encodePng(image.pixels.data(), image.width, image.height);
        });
}

int fuzz::replayVerdict() { return check.verdict(); }
