// PNG in and out of memory: decode any PNG (palette, grey, 16-bit, with or without alpha) to RGBA8 with
// straight alpha, and encode RGBA8 to PNG bytes (screen captures, the asset tools). Nothing here touches
// files or the GPU; a loader that fails just returns nothing and the caller logs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace tl {

// Larger images are refused, read from the PNG header before anything is decoded: a downloaded file
// of a few hundred KB can declare 8192 x 8192 and decode to 256 MB. The game draws a 640 x 960 design
// space; its largest picture is a screen capture, at most a 4K screen (3840 x 2160 either way round,
// 33.2 MB decoded). Every asset and promotion image is far below both caps.
inline constexpr int kMaxImageSide = 4096;
inline constexpr size_t kMaxImageBytes = size_t{32} << 20;  // decoded RGBA8: width * height * 4

// Leaves new elements uninitialised: a decoded image is written whole by the decoder, and zero-filling
// a full-screen background first would cost a pass over its memory on every load.
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <typename U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using PixelBuffer = std::vector<uint8_t, UninitializedAllocator<uint8_t>>;

struct Image {
    int width = 0;
    int height = 0;
    // width * height * 4 bytes, rows top to bottom, R G B A, not premultiplied.
    PixelBuffer pixels;
};

// Nothing for data that is not a whole, valid PNG, or whose header declares more than kMaxImageSide
// on a side or more than kMaxImageBytes decoded.
std::optional<Image> decodePng(std::span<const uint8_t> bytes);

// The sides a PNG's header declares, read from the header alone (nothing decoded): nothing when the
// data does not begin as a PNG.
struct ImageSize {
    int width = 0;
    int height = 0;
};
std::optional<ImageSize> pngSize(std::span<const uint8_t> bytes);

// Nothing when the size is out of range (zero, negative, over either cap: what is written can always
// be read back) or rgba is null.
std::optional<std::vector<uint8_t>> encodePng(const uint8_t* rgba, int width, int height);

#if TESSALOO_LZ4_ART
// The game's own art packed for the desktop: beside each asset "name.png" the build writes
// "name.tlz", the same RGBA8 pixels LZ4-compressed, which decode some thirty times faster than the
// PNG (bench_image_formats). The PNG stays the source; downloaded pictures are never packed.
// Layout (little-endian): "TLZ1", width, height (u32 each), the fingerprint of the PNG it was made
// from (u64, so an unchanged PNG is not packed again), the LZ4 block's length (u32), the LZ4 block.
inline constexpr const char* kPackedExtension = ".tlz";
inline constexpr size_t kPackedHeaderBytes = 24;

// Nothing for data that is not a whole packed picture (any byte short or over, a block that does not
// give exactly width * height * 4 bytes) or whose sides are over the same caps as a PNG's.
std::optional<Image> decodePacked(std::span<const uint8_t> bytes);
// Nothing when the image's size is out of range or its pixels are not width * height * 4 bytes.
std::optional<std::vector<uint8_t>> encodePacked(const Image& image, uint64_t sourceFingerprint);
// The source fingerprint from a packed picture's header alone; nothing when it is not one.
std::optional<uint64_t> packedFingerprint(std::span<const uint8_t> header);
// What a packed picture records of its PNG (FNV-1a, 64 bits, over every byte).
uint64_t fingerprint(std::span<const uint8_t> bytes);
#endif

}  // namespace tl
