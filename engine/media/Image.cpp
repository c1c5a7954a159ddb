// PNG decode and encode through libspng; on the desktop, the packed art through liblz4.
#include "engine/media/Image.h"

#include <spng.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#if TESSALOO_LZ4_ART
#include <lz4.h>
#include <lz4hc.h>
#endif

namespace tl {
namespace {

struct CtxDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Ctx = std::unique_ptr<spng_ctx, CtxDeleter>;

// Ancillary chunks (text, ICC profiles) are never used; keep what a bad file can make us buffer small.
constexpr size_t kMaxChunkBytes = 16u << 20;

bool withinCaps(uint64_t width, uint64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height * 4 <= kMaxImageBytes;
}

}  // namespace

std::optional<Image> decodePng(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    Ctx ctx(spng_ctx_new(0));
    if (!ctx) return std::nullopt;
    spng_set_image_limits(ctx.get(), kMaxImageSide, kMaxImageSide);
    spng_set_chunk_limits(ctx.get(), kMaxChunkBytes, kMaxChunkBytes);
    if (spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()) != 0) return std::nullopt;

    // Reads no further than the header; the side limits above already apply here.
    spng_ihdr ihdr{};
    if (spng_get_ihdr(ctx.get(), &ihdr) != 0) return std::nullopt;
    if (!withinCaps(ihdr.width, ihdr.height)) return std::nullopt;
    size_t size = 0;
    if (spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size) != 0) return std::nullopt;
    if (size != size_t{ihdr.width} * ihdr.height * 4) return std::nullopt;

    Image image;
    image.width = static_cast<int>(ihdr.width);
    image.height = static_cast<int>(ihdr.height);
    image.pixels.resize(size);
    // TRNS turns a palette's or a colour key's transparency into alpha; RGBA8 narrows 16-bit samples.
    if (spng_decode_image(ctx.get(), image.pixels.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0) {
        return std::nullopt;
    }
    // The pixels can be whole while the file is not (a cut-off download or copy): read on to the end
    // chunk so such a file counts as broken rather than passing once and failing elsewhere.
    if (spng_decode_chunks(ctx.get()) != 0) return std::nullopt;
    return image;
}

std::optional<ImageSize> pngSize(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    Ctx ctx(spng_ctx_new(0));
    if (!ctx || spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()) != 0) return std::nullopt;
    // No side limit here: the caller is told what the header says, however large.
    spng_set_image_limits(ctx.get(), INT32_MAX, INT32_MAX);
    spng_ihdr ihdr{};
    if (spng_get_ihdr(ctx.get(), &ihdr) != 0) return std::nullopt;
    return ImageSize{static_cast<int>(ihdr.width), static_cast<int>(ihdr.height)};
}

std::optional<std::vector<uint8_t>> encodePng(const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0 || !withinCaps(static_cast<uint64_t>(width), static_cast<uint64_t>(height))) {
        return std::nullopt;
    }
    Ctx ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) return std::nullopt;
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);

    spng_ihdr ihdr{};
    ihdr.width = static_cast<uint32_t>(width);
    ihdr.height = static_cast<uint32_t>(height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    if (spng_set_ihdr(ctx.get(), &ihdr) != 0) return std::nullopt;

    const size_t size = size_t{ihdr.width} * ihdr.height * 4;
    if (spng_encode_image(ctx.get(), rgba, size, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0) {
        return std::nullopt;
    }
    size_t length = 0;
    int error = 0;
    void* buffer = spng_get_png_buffer(ctx.get(), &length, &error);
    if (!buffer || error != 0) {
        std::free(buffer);
        return std::nullopt;
    }
    const auto* data = static_cast<const uint8_t*>(buffer);
    std::vector<uint8_t> png(data, data + length);
    std::free(buffer);
    return png;
}

#if TESSALOO_LZ4_ART
namespace {

constexpr uint8_t kPackedMagic[4] = {'T', 'L', 'Z', '1'};

uint32_t getLE32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
void putLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

uint64_t fingerprint(std::span<const uint8_t> bytes) {
    uint64_t h = 14695981039346656037ull;
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

std::optional<uint64_t> packedFingerprint(std::span<const uint8_t> header) {
    if (header.size() < kPackedHeaderBytes || std::memcmp(header.data(), kPackedMagic, 4) != 0) return std::nullopt;
    return uint64_t{getLE32(header.data() + 12)} | uint64_t{getLE32(header.data() + 16)} << 32;
}

std::optional<Image> decodePacked(std::span<const uint8_t> bytes) {
    if (!packedFingerprint(bytes)) return std::nullopt;
    const uint32_t width = getLE32(bytes.data() + 4);
    const uint32_t height = getLE32(bytes.data() + 8);
    const uint32_t length = getLE32(bytes.data() + 20);
    if (!withinCaps(width, height) || length > uint32_t{LZ4_COMPRESSBOUND(kMaxImageBytes)}) return std::nullopt;
    // Exactly the block and nothing after it: a file cut short or run on is broken, not half a picture.
    if (length != bytes.size() - kPackedHeaderBytes) return std::nullopt;

    Image image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(size_t{width} * height * 4);
    // The safe decoder never reads or writes outside the two buffers, whatever the block says.
    const int wrote = LZ4_decompress_safe(reinterpret_cast<const char*>(bytes.data() + kPackedHeaderBytes),
                                          reinterpret_cast<char*>(image.pixels.data()), static_cast<int>(length),
                                          static_cast<int>(image.pixels.size()));
    if (wrote < 0 || static_cast<size_t>(wrote) != image.pixels.size()) return std::nullopt;
    return image;
}

std::optional<std::vector<uint8_t>> encodePacked(const Image& image, uint64_t sourceFingerprint) {
    if (image.width <= 0 || image.height <= 0 ||
        !withinCaps(static_cast<uint64_t>(image.width), static_cast<uint64_t>(image.height)) ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
        return std::nullopt;
    }
    const int raw = static_cast<int>(image.pixels.size());
    std::vector<uint8_t> out(kPackedHeaderBytes + static_cast<size_t>(LZ4_compressBound(raw)));
    // The strongest level: packing is done once at build time, and it decodes fastest too.
    const int length = LZ4_compress_HC(reinterpret_cast<const char*>(image.pixels.data()),
                                       reinterpret_cast<char*>(out.data() + kPackedHeaderBytes), raw,
                                       static_cast<int>(out.size() - kPackedHeaderBytes), LZ4HC_CLEVEL_MAX);
    if (length <= 0) return std::nullopt;
    std::memcpy(out.data(), kPackedMagic, 4);
    putLE32(out.data() + 4, static_cast<uint32_t>(image.width));
    putLE32(out.data() + 8, static_cast<uint32_t>(image.height));
    putLE32(out.data() + 12, static_cast<uint32_t>(sourceFingerprint));
    putLE32(out.data() + 16, static_cast<uint32_t>(sourceFingerprint >> 32));
    putLE32(out.data() + 20, static_cast<uint32_t>(length));
    out.resize(kPackedHeaderBytes + static_cast<size_t>(length));
    return out;
}
#endif

}  // namespace tl
