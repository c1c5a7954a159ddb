// The desktop's packed art: every asset PNG the build makes has its "name.tlz" twin beside it with
// exactly the PNG's pixels; the texture cache reads the twin in the PNG's place (unless the PNG is
// newer, or is a download in the writable folder), and a damaged twin is refused with its one
// "bad image" line, never a crash.
#include <gtest/gtest.h>

#if TESSALOO_LZ4_ART

#include <lz4.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/media/Image.h"
#include "engine/media/Texture.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/FileUtils.h"
#include "support/EngineFixture.h"

namespace tl {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Distinct pixels, some transparent with colour left in them (the twin must keep that colour too).
Image pattern(int w, int h, uint8_t seed) {
    Image image{w, h, PixelBuffer(static_cast<size_t>(w) * h * 4)};
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(i * 37 + seed);
    for (size_t p = 0; p < image.pixels.size(); p += 8) image.pixels[p + 3] = 0;
    return image;
}

Bytes readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes packed(const Image& image, uint64_t print = 7) { return encodePacked(image, print).value_or(Bytes{}); }

void putLE32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// What the build made: each of the game's pictures has a twin no older than its PNG, recording the
// PNG's fingerprint, that decodes to the same sides and every same pixel. The promotion server's
// sample pictures stay PNG only.
TEST(PackedArt, EveryAssetPictureHasATwinWithExactlyItsPixels) {
    const fs::path root = TESSALOO_TEST_ASSETS;
    size_t pictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& file = entry.path();
        const bool sample = *file.lexically_relative(root).begin() == "promo-sample";
        if (file.extension() == ".tlz") {
            EXPECT_FALSE(sample) << file << ": a sample picture packed";
        }
        if (file.extension() != ".png" || sample) continue;
        SCOPED_TRACE(file.string());
        ++pictures;
        fs::path twin = file;
        twin.replace_extension(".tlz");
        ASSERT_TRUE(fs::exists(twin));
        EXPECT_GE(fs::last_write_time(twin), fs::last_write_time(file));
        const Bytes png = readAll(file);
        const Bytes tlz = readAll(twin);
        EXPECT_EQ(packedFingerprint(tlz), fingerprint(png));
        const std::optional<Image> want = decodePng(png);
        const std::optional<Image> got = decodePacked(tlz);
        ASSERT_TRUE(want && got);
        EXPECT_EQ(got->width, want->width);
        EXPECT_EQ(got->height, want->height);
        EXPECT_TRUE(got->pixels == want->pixels) << "a pixel differs";
    }
    EXPECT_GT(pictures, 0u) << "no pictures in " << root;
}

// A twin lasts from one build to the next (an unchanged PNG is not packed again), so its layout is
// fixed: "TLZ1", width, height, the PNG's fingerprint, the block's length, the block, little-endian.
TEST(PackedArt, TheHeaderIsLaidOutAsTheLoaderReadsIt) {
    const Image image = pattern(3, 2, 11);
    const Bytes bytes = packed(image, 0x1122334455667788ull);
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 24),
              (Bytes{'T', 'L', 'Z', '1', 3, 0, 0, 0, 2, 0, 0, 0, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11,
                     static_cast<uint8_t>(bytes.size() - 24), 0, 0, 0}));
    EXPECT_EQ(packedFingerprint(bytes), 0x1122334455667788ull);
    const std::optional<Image> back = decodePacked(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_TRUE(back->pixels == image.pixels);
    // FNV-1a's own check values.
    EXPECT_EQ(fingerprint({}), 0xcbf29ce484222325ull);
    const uint8_t a[] = {'a'};
    EXPECT_EQ(fingerprint(a), 0xaf63dc4c8601ec8cull);
}

TEST(PackedArt, EncodeRefusesWhatCouldNotBeReadBack) {
    EXPECT_FALSE(encodePacked(Image{}, 0));
    EXPECT_FALSE(encodePacked(Image{2, 2, PixelBuffer(15)}, 0)) << "pixels short of 2 x 2 x 4";
    EXPECT_FALSE(encodePacked(Image{4097, 1, PixelBuffer(4097 * 4)}, 0)) << "a side over 4096";
    EXPECT_TRUE(encodePacked(Image{4096, 1, PixelBuffer(4096 * 4)}, 0));
}

// Whatever a damaged file holds, the decoder says no and never reads past it.
TEST(PackedArt, DamagedDataIsRefused) {
    const Bytes good = packed(pattern(16, 9, 3));
    ASSERT_TRUE(decodePacked(good));
    // Every cut short of the whole file, and the file run on by a byte.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(decodePacked(std::span<const uint8_t>(good.data(), n))) << "cut at " << n;
    Bytes longer = good;
    longer.push_back(0);
    EXPECT_FALSE(decodePacked(longer));

    auto forged = [&](size_t at, uint32_t v, const Bytes& from) {
        Bytes b = from;
        putLE32(b, at, v);
        return b;
    };
    const Bytes small = packed(pattern(2, 2, 5));  // a block of 16 bytes
    Bytes noMagic = good;
    noMagic[3] = '2';
    std::vector<std::pair<const char*, Bytes>> cases = {
        {"a PNG", encodePng(pattern(2, 2, 5).pixels.data(), 2, 2).value()},
        {"text", Bytes{'n', 'o', 't', ' ', 'a', 'r', 't'}},
        {"another version", noMagic},
        {"width 0", forged(4, 0, good)},
        {"a side over 4096", forged(4, 5000, good)},
        {"4096 x 2049, over 32 MiB", forged(8, 2049, forged(4, 4096, good))},
        {"length one short", forged(20, static_cast<uint32_t>(good.size() - 25), good)},
        {"length one over", forged(20, static_cast<uint32_t>(good.size() - 23), good)},
        {"a block giving fewer bytes than 3 x 2 x 4", forged(4, 3, small)},
        {"a block giving more bytes than 1 x 2 x 4", forged(4, 1, small)},
    };
    // The header as it should be, then noise where the block goes.
    Bytes noise = good;
    uint32_t seed = 99;
    for (size_t i = 24; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    cases.push_back({"noise for a block", noise});
    // Whole and true to its sides, but over a cap: 4097 x 1 (a side), 2048 x 4097 (a side), 4096 x 2049
    // (32 MiB and a row).
    for (const auto& [w, h] : {std::pair<uint32_t, uint32_t>{4097, 1}, {1, 4097}, {4096, 2049}}) {
        const std::vector<char> raw(size_t{w} * h * 4, 0);
        std::vector<char> block(static_cast<size_t>(LZ4_compressBound(static_cast<int>(raw.size()))));
        const int n = LZ4_compress_default(raw.data(), block.data(), static_cast<int>(raw.size()),
                                           static_cast<int>(block.size()));
        ASSERT_GT(n, 0);
        Bytes whole(24 + static_cast<size_t>(n));
        whole[0] = 'T', whole[1] = 'L', whole[2] = 'Z', whole[3] = '1';
        putLE32(whole, 4, w);
        putLE32(whole, 8, h);
        putLE32(whole, 20, static_cast<uint32_t>(n));
        std::copy(block.begin(), block.begin() + n, whole.begin() + 24);
        EXPECT_FALSE(decodePacked(whole)) << w << " x " << h;
    }
    for (const auto& [what, bytes] : cases) EXPECT_FALSE(decodePacked(bytes)) << what;
}

class PackedArtCache : public test::EngineFixture {
protected:
    // A PNG of one picture and, beside it, a twin of another: which one shows says which was read.
    std::string putPair(const std::string& name, const Image& png, const Image& twin) {
        const fs::path path = fs::path(tmp.path()) / name;
        writeAll(path, encodePng(png.pixels.data(), png.width, png.height).value());
        fs::path packedPath = path;
        packedPath.replace_extension(".tlz");
        writeAll(packedPath, packed(twin));
        fs::last_write_time(packedPath, fs::last_write_time(path));
        return packedPath.string();
    }

    TextureCache& cache = TextureCache::instance();
    const Image fromPng = pattern(5, 3, 1);
    const Image fromTwin = pattern(4, 6, 2);
};

TEST_F(PackedArtCache, TheTwinIsReadInThePngsPlaceUnderThePngsName) {
    putPair("ui/star.png", fromPng, fromTwin);
    Texture* texture = cache.addImage("ui/star.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getWidth(), 4);
    EXPECT_EQ(texture->getHeight(), 6);
    EXPECT_EQ(texture->getPixels(), fromTwin.pixels);
    EXPECT_EQ(texture->getFile(), "ui/star.png");
    EXPECT_EQ(texture->getPath(), tmp.path() + "/ui/star.png");
    EXPECT_EQ(cache.getTextureForKey("ui/star.png"), texture);
    EXPECT_TRUE(lines.empty());
}

TEST_F(PackedArtCache, APngWrittenAfterItsTwinIsReadItself) {
    const std::string twin = putPair("bg.png", fromPng, fromTwin);
    fs::last_write_time(twin, fs::last_write_time(tmp.path() + "/bg.png") - std::chrono::seconds(2));
    Texture* texture = cache.addImage("bg.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixels(), fromPng.pixels);
}

// Promotion pictures are downloaded into the writable folder and checked as PNGs: whatever lies beside
// them there, the PNG is what shows.
TEST_F(PackedArtCache, DownloadedPicturesAreAlwaysTheirPng) {
    FileUtils::instance().setWritablePath(tmp.path() + "/writable");
    putPair("writable/adImage.png", fromPng, fromTwin);
    Texture* texture = cache.addImage(FileUtils::instance().writablePath() + "adImage.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixels(), fromPng.pixels);
}

TEST_F(PackedArtCache, ADamagedTwinIsNullWithOneBadImageLineEvenWhenAskedAgain) {
    const Bytes good = packed(fromTwin);
    Bytes noise(200);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 131 + 7);
    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"cut.png", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"header-only.png", Bytes(good.begin(), good.begin() + 24)},
        {"noise.png", noise},
        {"empty.png", Bytes{}},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const std::string twin = putPair(name, fromPng, fromTwin);
        writeAll(twin, bytes);
        fs::last_write_time(twin, fs::last_write_time(tmp.path() + "/" + name));
        lines.clear();
        for (int i = 0; i < 5; ++i) EXPECT_EQ(cache.addImage(name), nullptr);
        EXPECT_EQ(lines, std::vector<std::string>{"media: bad image: " + name});
    }
    EXPECT_EQ(cache.size(), 0u);
}

TEST_F(PackedArtCache, APreloadReadsTheTwinsToo) {
    std::vector<std::string> names;
    std::vector<Image> twins;
    for (int i = 0; i < 6; ++i) {
        names.push_back("pics/" + std::to_string(i) + ".png");
        twins.push_back(pattern(2 + i, 3, static_cast<uint8_t>(40 + i)));
        putPair(names.back(), fromPng, twins.back());
    }
    cache.preload(names);
    ASSERT_EQ(cache.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        Texture* t = cache.getTextureForKey(names[i]);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getPixels(), twins[i].pixels);
        EXPECT_EQ(t->getPath(), tmp.path() + "/" + names[i]);
    }
}

}  // namespace
}  // namespace tl

#endif  // TESSALOO_LZ4_ART
