// PNG decode/encode (every source format ends up RGBA8, oversize and broken files are refused without
// reading past the data), the texture cache (decoded once, cleared whole or of unused entries without
// pulling textures out from under sprites, one log line per failed load) and the backend slot.
#include <gtest/gtest.h>
#include <spng.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/media/Image.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/Texture.h"
#include "engine/media/TextureCache.h"
#include "engine/nodes/Sprite.h"
#include "support/EngineFixture.h"

namespace tl {
namespace {

using Bytes = std::vector<uint8_t>;

// Distinct pixels, some transparent with colour left in them (straight alpha must keep it).
Image pattern(int w, int h) {
    Image image{w, h, PixelBuffer(static_cast<size_t>(w) * h * 4)};
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(i * 37 + 11);
    for (size_t p = 0; p < image.pixels.size(); p += 8) image.pixels[p + 3] = 0;
    return image;
}

Bytes encode(const Image& image) {
    auto png = encodePng(image.pixels.data(), image.width, image.height);
    EXPECT_TRUE(png.has_value());
    return png.value_or(Bytes{});
}

// A PNG in the given source format, written by libspng itself from raw PNG-order samples.
Bytes encodeRaw(uint32_t w, uint32_t h, uint8_t colorType, uint8_t depth, const Bytes& samples,
                const std::vector<spng_plte_entry>& palette = {}, const spng_trns* trns = nullptr) {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{w, h, depth, colorType, 0, 0, 0};
    EXPECT_EQ(spng_set_ihdr(ctx, &ihdr), 0);
    if (!palette.empty()) {
        spng_plte plte{};
        plte.n_entries = static_cast<uint32_t>(palette.size());
        for (size_t i = 0; i < palette.size(); ++i) plte.entries[i] = palette[i];
        EXPECT_EQ(spng_set_plte(ctx, &plte), 0);
    }
    if (trns) {
        spng_trns copy = *trns;
        EXPECT_EQ(spng_set_trns(ctx, &copy), 0);
    }
    EXPECT_EQ(spng_encode_image(ctx, samples.data(), samples.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE), 0);
    size_t len = 0;
    int err = 0;
    auto* buf = static_cast<uint8_t*>(spng_get_png_buffer(ctx, &len, &err));
    Bytes out = buf ? Bytes(buf, buf + len) : Bytes{};
    std::free(buf);
    spng_ctx_free(ctx);
    return out;
}

uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

void putBE32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// A valid PNG whose header claims w x h, with a correct header CRC so only the size can refuse it.
Bytes withForgedSize(Bytes png, uint32_t w, uint32_t h) {
    // signature(8) | length(4) "IHDR"(4) | width height ... (13) | crc(4)
    putBE32(&png[16], w);
    putBE32(&png[20], h);
    putBE32(&png[29], crc32(&png[12], 17));
    return png;
}

// A real, whole PNG of w x h in 1-bit grey: a few KB on disk whatever it declares, as a hostile
// download would be, and cheap to make.
Bytes bilevel(uint32_t w, uint32_t h) {
    return encodeRaw(w, h, SPNG_COLOR_TYPE_GRAYSCALE, 1, Bytes(size_t{(w + 7) / 8} * h, 0));
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(Png, RoundTripKeepsEveryPixelIncludingColourUnderZeroAlpha) {
    for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {17, 5}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Image source = pattern(w, h);
        auto decoded = decodePng(encode(source));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->width, w);
        EXPECT_EQ(decoded->height, h);
        EXPECT_EQ(decoded->pixels, source.pixels);
    }
}

TEST(Png, EverySourceFormatDecodesToStraightRgba8) {
    spng_trns paletteAlpha{};
    paletteAlpha.n_type3_entries = 2;
    paletteAlpha.type3_alpha[0] = 255;
    paletteAlpha.type3_alpha[1] = 128;
    spng_trns colourKey{};
    colourKey.red = 4;
    colourKey.green = 5;
    colourKey.blue = 6;
    struct Case {
        const char* name;
        uint8_t colorType, depth;
        Bytes samples;  // two pixels, one row, as stored in the file
        std::vector<spng_plte_entry> palette;
        const spng_trns* trns;
        PixelBuffer rgba;
    };
    // clang-format off
    const Case cases[] = {
        {"palette with alpha", SPNG_COLOR_TYPE_INDEXED, 8, {1, 0},
         {{10, 20, 30, 255}, {200, 100, 50, 255}}, &paletteAlpha,
         {200, 100, 50, 128, 10, 20, 30, 255}},
        {"palette 4-bit, no alpha", SPNG_COLOR_TYPE_INDEXED, 4, {0x10},
         {{10, 20, 30, 255}, {200, 100, 50, 255}}, nullptr,
         {200, 100, 50, 255, 10, 20, 30, 255}},
        {"grey 8-bit", SPNG_COLOR_TYPE_GRAYSCALE, 8, {0, 200}, {}, nullptr,
         {0, 0, 0, 255, 200, 200, 200, 255}},
        {"grey 1-bit", SPNG_COLOR_TYPE_GRAYSCALE, 1, {0x80}, {}, nullptr,
         {255, 255, 255, 255, 0, 0, 0, 255}},
        {"grey with alpha", SPNG_COLOR_TYPE_GRAYSCALE_ALPHA, 8, {50, 0, 255, 255}, {}, nullptr,
         {50, 50, 50, 0, 255, 255, 255, 255}},
        {"rgb", SPNG_COLOR_TYPE_TRUECOLOR, 8, {1, 2, 3, 7, 8, 9}, {}, nullptr,
         {1, 2, 3, 255, 7, 8, 9, 255}},
        {"rgb with a colour key", SPNG_COLOR_TYPE_TRUECOLOR, 8, {1, 2, 3, 4, 5, 6}, {}, &colourKey,
         {1, 2, 3, 255, 4, 5, 6, 0}},
        // Samples that are v * 257 narrow to v exactly, whichever way the decoder rounds.
        {"rgba 16-bit", SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 16,
         {0xFF, 0xFF, 0x00, 0x00, 0x80, 0x80, 0x40, 0x40, 0x01, 0x01, 0x02, 0x02, 0x03, 0x03, 0xFF, 0xFF},
         {}, nullptr, {255, 0, 128, 64, 1, 2, 3, 255}},
        {"grey 16-bit", SPNG_COLOR_TYPE_GRAYSCALE, 16, {0x10, 0x10, 0xF0, 0xF0}, {}, nullptr,
         {16, 16, 16, 255, 240, 240, 240, 255}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes png = encodeRaw(2, 1, c.colorType, c.depth, c.samples, c.palette, c.trns);
        ASSERT_FALSE(png.empty());
        auto decoded = decodePng(png);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->width, 2);
        EXPECT_EQ(decoded->height, 1);
        EXPECT_EQ(decoded->pixels, c.rgba);
    }
}

TEST(Png, RefusesOversizeImagesAndNeverReadsPastTruncatedData) {
    // The limit itself: one row at the largest side decodes, one pixel more does not.
    Image widest{kMaxImageSide, 1, PixelBuffer(size_t{kMaxImageSide} * 4, 200)};
    EXPECT_TRUE(decodePng(encode(widest)).has_value());
    Bytes tooWide =
        encodeRaw(kMaxImageSide + 1, 1, SPNG_COLOR_TYPE_GRAYSCALE, 8, Bytes(kMaxImageSide + 1, 7));
    ASSERT_FALSE(tooWide.empty());
    EXPECT_FALSE(decodePng(tooWide).has_value());
    // A forged header asking for gigabytes is refused before anything is allocated for it.
    const Bytes small = encode(pattern(4, 4));
    EXPECT_FALSE(decodePng(withForgedSize(small, 100000, 100000)).has_value());
    EXPECT_FALSE(decodePng(withForgedSize(small, 1u << 31, 1)).has_value());

    // Every cut fails cleanly, even one that keeps all the pixels and loses only the end chunk (its
    // last four bytes, a fixed checksum, carry nothing). ASan checks there is no over-read.
    const Bytes png = encode(pattern(16, 16));
    ASSERT_TRUE(decodePng(png).has_value());
    const size_t endChunk = png.size() - 12;
    for (size_t n = 0; n < png.size() - 4; ++n) {
        EXPECT_FALSE(decodePng(std::span<const uint8_t>(png.data(), n)).has_value()) << "cut at " << n;
    }
    Bytes flipped = png;
    flipped[endChunk - 20] ^= 0x5A;  // inside the compressed data: checksums must catch it
    EXPECT_FALSE(decodePng(flipped).has_value());
}

// The caps are read from the header: whole, valid files that decode to more than the game could ever
// show are refused, and the largest picture it does show (a capture of a 4K screen) is not.
TEST(Png, WholeFilesOverTheSideOrTheDecodedSizeCapAreRefused) {
    const struct {
        uint32_t w, h;
        bool decodes;
    } cases[] = {
        {8192, 8192, false},  // 256 MB decoded from a few KB
        {kMaxImageSide, kMaxImageBytes / 4 / kMaxImageSide + 1, false},  // sides fine, one row too many
        {kMaxImageSide, kMaxImageBytes / 4 / kMaxImageSide, true},       // exactly the decoded cap
        {3840, 2160, true},
        {2160, 3840, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const Bytes png = bilevel(c.w, c.h);
        ASSERT_FALSE(png.empty());
        ASSERT_LT(png.size(), 300u * 1024) << "small on disk";
        std::optional<Image> image = decodePng(png);
        ASSERT_EQ(image.has_value(), c.decodes);
        if (!image) continue;
        EXPECT_EQ(image->width, static_cast<int>(c.w));
        EXPECT_EQ(image->height, static_cast<int>(c.h));
        EXPECT_EQ(image->pixels.size(), size_t{c.w} * c.h * 4);
    }
}

TEST(Png, EncodeRefusesSizesOutOfRange) {
    const Bytes pixels(16, 0);
    const struct {
        const uint8_t* data;
        int w, h;
    } cases[] = {{nullptr, 2, 2},
                 {pixels.data(), 0, 2},
                 {pixels.data(), 2, -1},
                 {pixels.data(), kMaxImageSide + 1, 1},
                 // Within the sides but over the decoded cap: a file the game could not read back.
                 {pixels.data(), kMaxImageSide, kMaxImageSide}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_FALSE(encodePng(c.data, c.w, c.h).has_value());
    }
}

TEST(TextureBackend, ReleaserRunsOnceForEachHandleItGave) {
    std::vector<void*> released;
    int a = 0, b = 0;
    auto releaser = [&](void* h) { released.push_back(h); };
    {
        RefPtr<Texture> texture = Texture::create(pattern(2, 2));
        ASSERT_TRUE(texture);
        texture->setBackendHandle(&a, releaser);
        texture->setBackendHandle(&b, releaser);  // re-upload: the old handle goes now
        EXPECT_EQ(released, std::vector<void*>{&a});
        EXPECT_EQ(texture->getBackendHandle(), &b);
        AutoreleasePool::instance().drain();
    }
    EXPECT_EQ(released, (std::vector<void*>{&a, &b}));
    EXPECT_EQ(Texture::create(Image{}), nullptr);
}

class TextureCacheTest : public test::EngineFixture {
protected:
    void TearDown() override {
        EngineFixture::TearDown();
        AutoreleasePool::instance().drain();
    }
    std::string put(const std::string& name, const Bytes& bytes) {
        std::filesystem::create_directories(std::filesystem::path(tmp.path() + "/" + name).parent_path());
        writeFile(tmp.path() + "/" + name, bytes);
        return tmp.path() + "/" + name;
    }

    TextureCache& cache = TextureCache::instance();
};

TEST_F(TextureCacheTest, DecodesOncePerFileWhicheverWayItIsNamed) {
    const Image image = pattern(5, 3);
    const std::string full = put("ui/star.png", encode(image));

    Texture* texture = cache.addImage("ui/star.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getWidth(), 5);
    EXPECT_EQ(texture->getHeight(), 3);
    EXPECT_EQ(texture->getPixels(), image.pixels);
    EXPECT_EQ(texture->getFile(), "ui/star.png");
    EXPECT_EQ(texture->getPath(), full);

    // Rewriting the file shows the cache never reads it again.
    put("ui/star.png", encode(pattern(1, 1)));
    EXPECT_EQ(cache.addImage("ui/star.png"), texture);
    EXPECT_EQ(cache.addImage(full), texture);
    EXPECT_EQ(cache.getTextureForKey("ui/star.png"), texture);
    EXPECT_EQ(cache.getTextureForKey(full), texture);
    EXPECT_EQ(cache.getTextureForKey("ui/other.png"), nullptr);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_TRUE(lines.empty());
}

TEST_F(TextureCacheTest, ClearingForgetsTexturesButSpritesKeepTheirs) {
    put("held.png", encode(pattern(2, 2)));
    put("loose.png", encode(pattern(3, 3)));
    put("other.png", encode(pattern(4, 4)));

    RefPtr<Sprite> sprite = Sprite::create("held.png");
    ASSERT_TRUE(sprite);
    ASSERT_NE(cache.addImage("loose.png"), nullptr);
    RefPtr<Texture> kept = cache.addImage("other.png");
    AutoreleasePool::instance().drain();
    ASSERT_EQ(cache.size(), 3u);

    cache.removeUnusedTextures();
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.getTextureForKey("loose.png"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("held.png"), sprite->getTexture());
    EXPECT_EQ(cache.getTextureForKey("other.png"), kept.get());

    cache.removeTexture(kept.get());
    EXPECT_EQ(cache.getTextureForKey("other.png"), nullptr);
    EXPECT_EQ(kept->getWidth(), 4);

    // A screen opening clears everything; the sprite still shows its image, a new load decodes anew.
    Texture* shown = sprite->getTexture();
    cache.removeAllTextures();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(sprite->getTexture(), shown);
    EXPECT_EQ(shown->getWidth(), 2);
    EXPECT_EQ(shown->getPixels(), pattern(2, 2).pixels);
    Texture* reloaded = cache.addImage("held.png");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_NE(reloaded, shown);
    EXPECT_TRUE(lines.empty());
}

TEST_F(TextureCacheTest, AFailedLoadIsNullWithExactlyOneLine) {
    const Bytes good = encode(pattern(8, 8));
    put("cut.png", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
    put("junk.png", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    put("empty.png", Bytes{});
    put("huge.png", withForgedSize(good, 60000, 60000));
    put("downloaded-sheet.png", bilevel(8192, 8192));
    std::filesystem::create_directories(tmp.path() + "/folder.png");
    const struct {
        const char* name;
        const char* line;
    } cases[] = {
        {"nope.png", "media: missing asset: nope.png"}, {"folder.png", "media: missing asset: folder.png"},
        {"cut.png", "media: bad image: cut.png"},       {"junk.png", "media: bad image: junk.png"},
        {"empty.png", "media: bad image: empty.png"},   {"huge.png", "media: bad image: huge.png"},
        {"downloaded-sheet.png", "media: bad image: downloaded-sheet.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        EXPECT_EQ(cache.addImage(c.name), nullptr);
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
    }
    EXPECT_EQ(cache.size(), 0u);
}

// An animation asks for its frame at every change: a broken or missing picture is said once, not at
// every frame, and said again only once it has changed and is still broken.
TEST_F(TextureCacheTest, AFailureIsSaidOnceUntilTheFileChanges) {
    const Bytes good = encode(pattern(8, 8));
    put("frame.png", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
    lines.clear();
    for (int i = 0; i < 50; ++i) EXPECT_EQ(cache.addImage("frame.png"), nullptr);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(cache.addImage("gone.png"), nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"media: bad image: frame.png", "media: missing asset: gone.png"}));

    lines.clear();
    put("frame.png", Bytes{'s', 't', 'i', 'l', 'l', ' ', 'b', 'a', 'd'});
    EXPECT_EQ(cache.addImage("frame.png"), nullptr);
    EXPECT_EQ(cache.addImage("frame.png"), nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{"media: bad image: frame.png"}) << "changed and still broken";

    lines.clear();
    put("frame.png", good);
    put("gone.png", good);
    EXPECT_NE(cache.addImage("frame.png"), nullptr) << "mended on the disk, it loads";
    EXPECT_NE(cache.addImage("gone.png"), nullptr) << "there now, it loads";
    EXPECT_TRUE(lines.empty());
}

// A screen's pictures handed over as one list decode side by side; from the outside the cache then
// looks exactly as if each had been asked for in turn, and what failed is still reported when asked.
TEST_F(TextureCacheTest, APreloadedListIsCachedWholeAndItsFailuresWaitToBeAskedFor) {
    std::vector<std::string> names;
    std::vector<Image> images;
    for (int i = 0; i < 12; ++i) {
        images.push_back(pattern(3 + i, 2 + i % 3));
        names.push_back("pics/" + std::to_string(i) + ".png");
        put(names.back(), encode(images.back()));
    }
    const Bytes good = encode(pattern(8, 8));
    put("cut.png", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
    Texture* earlier = cache.addImage("pics/0.png");
    ASSERT_NE(earlier, nullptr);

    std::vector<std::string> list = names;
    list.insert(list.end(), {"cut.png", "nope.png", "pics/3.png", tmp.path() + "/pics/4.png"});
    lines.clear();
    cache.preload(list);
    EXPECT_TRUE(lines.empty()) << "nothing is said until a picture is asked for";
    EXPECT_EQ(cache.size(), names.size()) << "each file once, however it is named; the broken ones not at all";
    EXPECT_EQ(cache.getTextureForKey("pics/0.png"), earlier) << "a cached picture is left as it is";

    // Changed on the disk since, they still come as preloaded: the preload did the reading.
    for (const std::string& name : names) put(name, encode(pattern(1, 1)));
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        Texture* t = cache.addImage(names[i]);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getPixels(), images[i].pixels);
        EXPECT_EQ(t->getWidth(), images[i].width);
        EXPECT_EQ(t->getFile(), names[i]);
        EXPECT_EQ(t->getPath(), tmp.path() + "/" + names[i]);
    }
    EXPECT_EQ(cache.addImage("cut.png"), nullptr);
    EXPECT_EQ(cache.addImage("nope.png"), nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"media: bad image: cut.png", "media: missing asset: nope.png"}));
}

// The browser build lets no thread help: the caller decodes the whole list itself.
TEST_F(TextureCacheTest, WithNoHelpersAPreloadStillDecodesTheWholeList) {
    cache.setDecodeHelpers(0);
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i) {
        names.push_back("solo/" + std::to_string(i) + ".png");
        put(names.back(), encode(pattern(2 + i, 3)));
    }
    cache.preload(names);
    cache.setDecodeHelpers(7);
    EXPECT_EQ(cache.size(), names.size());
    for (const std::string& name : names) EXPECT_NE(cache.getTextureForKey(name), nullptr) << name;
}

}  // namespace
}  // namespace tl
