// What our PNG loader costs next to libspng called directly on the same bytes, for a full-screen
// 640 x 960 background and a 128 x 128 icon (gradients with noise from a fixed seed, so they compress
// like real art). "OursOverDirect" times both alternately in one loop and reports the ratio.
// Target: ratio <= 1.0 (the loader adds nothing measurable) in the release build.
#include <benchmark/benchmark.h>
#include <png.h>
#include <spng.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/media/Image.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes makePng(int w, int h) {
    Bytes rgba(static_cast<size_t>(w) * h * 4);
    uint32_t seed = 12345;
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>(seed >> 28) - 8;  // -8..7
    };
    auto clamp = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = clamp(255 * x / w + noise());
            p[1] = clamp(255 * y / h + noise());
            p[2] = clamp(128 + noise());
            p[3] = clamp(x < w / 8 ? 255 * x / (w / 8) : 255);
        }
    }
    return tl::encodePng(rgba.data(), w, h).value();
}

const Bytes& fixture(int w) {
    static const Bytes big = makePng(640, 960);
    static const Bytes icon = makePng(128, 128);
    return w == 640 ? big : icon;
}

size_t decodeOurs(const Bytes& png) {
    auto image = tl::decodePng(png);
    return image ? image->pixels.size() : 0;
}

// The plain libspng sequence a caller would write: new context, buffer, size, decode, free.
size_t decodeDirect(const Bytes& png) {
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, png.data(), png.size());
    size_t size = 0;
    spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
    auto* out = static_cast<uint8_t*>(std::malloc(size));
    int rc = spng_decode_image(ctx, out, size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    benchmark::DoNotOptimize(out);
    std::free(out);
    spng_ctx_free(ctx);
    return rc == 0 ? size : 0;
}

void setBytes(benchmark::State& state, size_t perIteration) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * perIteration));
}

void BM_DecodeOurs(benchmark::State& state) {
    const Bytes& png = fixture(static_cast<int>(state.range(0)));
    size_t size = 0;
    for (auto _ : state) benchmark::DoNotOptimize(size = decodeOurs(png));
    if (size == 0) state.SkipWithError("decode failed");
    setBytes(state, size);
}

void BM_DecodeDirect(benchmark::State& state) {
    const Bytes& png = fixture(static_cast<int>(state.range(0)));
    size_t size = 0;
    for (auto _ : state) benchmark::DoNotOptimize(size = decodeDirect(png));
    if (size == 0) state.SkipWithError("decode failed");
    setBytes(state, size);
}

// The other Debian decoder, through its simplified API, for choosing between the two.
size_t decodeLibpng(const Bytes& png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return 0;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> out(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
    png_image_free(&image);
    return ok ? out.size() : 0;
}

void BM_DecodeLibpng(benchmark::State& state) {
    const Bytes& png = fixture(static_cast<int>(state.range(0)));
    size_t size = 0;
    for (auto _ : state) benchmark::DoNotOptimize(size = decodeLibpng(png));
    if (size == 0) state.SkipWithError("decode failed");
    setBytes(state, size);
}

void BM_OursOverDirect(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const Bytes& png = fixture(static_cast<int>(state.range(0)));
    Clock::duration ours{}, direct{};
    bool oursFirst = true;
    auto timed = [](auto&& decode, const Bytes& bytes) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(decode(bytes));
        return Clock::now() - t0;
    };
    // Alternating who goes first keeps cache warmth from favouring either side.
    for (auto _ : state) {
        if (oursFirst) {
            ours += timed(decodeOurs, png);
            direct += timed(decodeDirect, png);
        } else {
            direct += timed(decodeDirect, png);
            ours += timed(decodeOurs, png);
        }
        oursFirst = !oursFirst;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = std::chrono::duration<double, std::micro>(ours).count() / n;
    state.counters["spng_us"] = std::chrono::duration<double, std::micro>(direct).count() / n;
    state.counters["ratio"] = static_cast<double>(ours.count()) / static_cast<double>(direct.count());
}

// range(0) = width: 640 (640 x 960) or 128 (128 x 128).
BENCHMARK(BM_DecodeOurs)->Arg(640)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeDirect)->Arg(640)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeLibpng)->Arg(640)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursOverDirect)->Arg(640)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace
