// PNG in and out of memory: decode any PNG (palette, grey, 16-bit, with or without alpha) to RGBA8 with
// straight alpha, and encode RGBA8 to PNG bytes (screen captures, the asset tools). Nothing here touches
// files or the GPU; a loader that fails just returns nothing and the caller logs.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace tl {

// Larger images are refused: no screen of the game needs one, and a forged header must not make us
// allocate gigabytes.
inline constexpr int kMaxImageSide = 8192;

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

// Nothing for data that is not a whole, valid PNG or is larger than kMaxImageSide on a side.
std::optional<Image> decodePng(std::span<const uint8_t> bytes);

// Nothing when the size is out of range (zero, negative, over kMaxImageSide) or rgba is null.
std::optional<std::vector<uint8_t>> encodePng(const uint8_t* rgba, int width, int height);

}  // namespace tl
