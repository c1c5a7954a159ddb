// The game's own art in other lossless formats, side by side with the PNGs it ships today: for every
// PNG the generator writes into the build's assets folder (the promotion server's sample folder is
// left out: those pictures come over the network as PNG), the time to decode the whole set to RGBA8
// and the bytes the set takes on disk. The pictures are decoded from memory, so reading the files is
// not in any figure.
//
//   BM_Decode/<format>   one format alone: the whole set, one picture after another
//   BM_SideBySide        every format in one loop, in turn (who goes first rotates), so a busy machine
//                        slows all of them alike; its counters are each format's milliseconds
//
// After the run a table gives each format's decode time and size as ratios to PNG through libspng
// (the game's tl::decodePng), from BM_SideBySide (its median when run with repetitions), and the time
// each format took to write the whole set once, one picture after another:
//   build/release/bench/bench_image_formats --benchmark_repetitions=5 --benchmark_report_aggregates_only
// Every format is checked to give back exactly the PNG's pixels before anything is timed.
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <lz4hc.h>
#include <webp/decode.h>
#include <webp/encode.h>
#include <zstd.h>

#define QOI_NO_STDIO
#define QOI_IMPLEMENTATION
#include <qoi.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/Image.h"
#include "engine/platform/FileUtils.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Picture {
    std::string name;
    int width = 0, height = 0;
    Bytes png;
    tl::Image rgba;
};

// Every picture of the game's own art, in name order (the same set on every machine).
const std::vector<Picture>& pictures() {
    static const std::vector<Picture> set = [] {
        namespace fs = std::filesystem;
        const fs::path root = TESSALOO_BENCH_ASSETS;
        std::vector<fs::path> paths;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
            const fs::path rel = entry.path().lexically_relative(root);
            if (*rel.begin() == "promo-sample") continue;
            paths.push_back(entry.path());
        }
        std::sort(paths.begin(), paths.end());
        std::vector<Picture> out;
        for (const fs::path& path : paths) {
            auto bytes = tl::FileUtils::instance().readBytes(path.string());
            if (!bytes) continue;
            auto image = tl::decodePng(*bytes);
            if (!image) continue;
            Picture p;
            p.name = path.lexically_relative(root).string();
            p.width = image->width;
            p.height = image->height;
            p.png = std::move(*bytes);
            p.rgba = std::move(*image);
            out.push_back(std::move(p));
        }
        return out;
    }();
    return set;
}

// A format: how a picture's RGBA8 is written (once, before timing) and read back to RGBA8 (timed).
// The raw-pixel formats keep the sides beside the bytes, as a file header would.
struct Format {
    std::string name;
    std::function<Bytes(const Picture&)> encode;
    std::function<size_t(const Bytes&, const Picture&)> decode;  // RGBA8 bytes produced, 0 on failure
};

size_t rgbaSize(const Picture& p) { return static_cast<size_t>(p.width) * p.height * 4; }

Bytes zstdEncode(const Picture& p, int level) {
    Bytes out(ZSTD_compressBound(rgbaSize(p)));
    const size_t n = ZSTD_compress(out.data(), out.size(), p.rgba.pixels.data(), rgbaSize(p), level);
    if (ZSTD_isError(n)) return {};
    out.resize(n);
    return out;
}

size_t zstdDecode(const Bytes& in, const Picture& p) {
    // One context per thread, kept: what a loader would do; a fresh one per picture costs its setup.
    thread_local std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> ctx(ZSTD_createDCtx(), ZSTD_freeDCtx);
    tl::PixelBuffer out(rgbaSize(p));
    const size_t n = ZSTD_decompressDCtx(ctx.get(), out.data(), out.size(), in.data(), in.size());
    benchmark::DoNotOptimize(out.data());
    return ZSTD_isError(n) || n != out.size() ? 0 : n;
}

Bytes lz4Encode(const Picture& p, int hcLevel) {
    const int raw = static_cast<int>(rgbaSize(p));
    Bytes out(LZ4_compressBound(raw));
    const auto* src = reinterpret_cast<const char*>(p.rgba.pixels.data());
    auto* dst = reinterpret_cast<char*>(out.data());
    const int n = hcLevel ? LZ4_compress_HC(src, dst, raw, static_cast<int>(out.size()), hcLevel)
                          : LZ4_compress_default(src, dst, raw, static_cast<int>(out.size()));
    if (n <= 0) return {};
    out.resize(static_cast<size_t>(n));
    return out;
}

size_t lz4Decode(const Bytes& in, const Picture& p) {
    tl::PixelBuffer out(rgbaSize(p));
    const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(in.data()), reinterpret_cast<char*>(out.data()),
                                      static_cast<int>(in.size()), static_cast<int>(out.size()));
    benchmark::DoNotOptimize(out.data());
    return n == static_cast<int>(out.size()) ? out.size() : 0;
}

Bytes qoiEncode(const Picture& p) {
    const qoi_desc desc{static_cast<unsigned>(p.width), static_cast<unsigned>(p.height), 4, QOI_SRGB};
    int n = 0;
    void* data = qoi_encode(p.rgba.pixels.data(), &desc, &n);
    if (!data) return {};
    Bytes out(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + n);
    QOI_FREE(data);
    return out;
}

size_t qoiDecode(const Bytes& in, const Picture&) {
    qoi_desc desc{};
    void* data = qoi_decode(in.data(), static_cast<int>(in.size()), &desc, 4);
    if (!data) return 0;
    benchmark::DoNotOptimize(data);
    QOI_FREE(data);
    return size_t{desc.width} * desc.height * 4;
}

// Lossless WebP with every pixel kept as it is (exact: the colour under a transparent pixel too, as
// the PNG has it), at the encoder's default effort.
Bytes webpEncode(const Picture& p) {
    WebPConfig config;
    if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, 6)) return {};
    config.exact = 1;
    WebPPicture pic;
    if (!WebPPictureInit(&pic)) return {};
    pic.use_argb = 1;
    pic.width = p.width;
    pic.height = p.height;
    if (!WebPPictureImportRGBA(&pic, p.rgba.pixels.data(), p.width * 4)) return {};
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    pic.writer = WebPMemoryWrite;
    pic.custom_ptr = &writer;
    const bool ok = WebPEncode(&config, &pic);
    WebPPictureFree(&pic);
    Bytes out = ok ? Bytes(writer.mem, writer.mem + writer.size) : Bytes{};
    WebPMemoryWriterClear(&writer);
    return out;
}

size_t webpDecode(const Bytes& in, const Picture& p) {
    tl::PixelBuffer out(rgbaSize(p));
    const uint8_t* ok = WebPDecodeRGBAInto(in.data(), in.size(), out.data(), out.size(), p.width * 4);
    benchmark::DoNotOptimize(out.data());
    return ok ? out.size() : 0;
}

const std::vector<Format>& formats() {
    static const std::vector<Format> list = {
        {"png (libspng)", [](const Picture& p) { return p.png; },
         [](const Bytes& in, const Picture&) {
             auto image = tl::decodePng(in);
             return image ? image->pixels.size() : 0;
         }},
        {"qoi", qoiEncode, qoiDecode},
        {"zstd-3", [](const Picture& p) { return zstdEncode(p, 3); }, zstdDecode},
        {"zstd-9", [](const Picture& p) { return zstdEncode(p, 9); }, zstdDecode},
        {"zstd-19", [](const Picture& p) { return zstdEncode(p, 19); }, zstdDecode},
        {"lz4", [](const Picture& p) { return lz4Encode(p, 0); }, lz4Decode},
        {"lz4-hc-9", [](const Picture& p) { return lz4Encode(p, LZ4HC_CLEVEL_DEFAULT); }, lz4Decode},
        {"lz4-hc-12", [](const Picture& p) { return lz4Encode(p, LZ4HC_CLEVEL_MAX); }, lz4Decode},
        {"webp-lossless", webpEncode, webpDecode},
    };
    return list;
}

// Each format's bytes for every picture, written once; an encoder that fails or loses a pixel stops
// the run (a format that is not lossless on this art is out of the running).
struct Encoded {
    std::vector<std::vector<Bytes>> files;  // [format][picture]
    std::vector<size_t> totals;             // bytes per format
    std::vector<double> encodeMs;           // the whole set, once (what a build step would spend)
};

bool samePixels(const Format& f, const Bytes& in, const Picture& p) {
    if (f.name == "qoi") {
        qoi_desc desc{};
        void* data = qoi_decode(in.data(), static_cast<int>(in.size()), &desc, 4);
        const bool same = data && desc.width == static_cast<unsigned>(p.width) &&
                          desc.height == static_cast<unsigned>(p.height) &&
                          std::memcmp(data, p.rgba.pixels.data(), rgbaSize(p)) == 0;
        QOI_FREE(data);
        return same;
    }
    if (f.name.rfind("png", 0) == 0) return true;  // the reference itself
    tl::PixelBuffer out(rgbaSize(p));
    if (f.name.rfind("zstd", 0) == 0) {
        return ZSTD_decompress(out.data(), out.size(), in.data(), in.size()) == out.size() &&
               std::memcmp(out.data(), p.rgba.pixels.data(), out.size()) == 0;
    }
    if (f.name.rfind("lz4", 0) == 0) {
        return LZ4_decompress_safe(reinterpret_cast<const char*>(in.data()), reinterpret_cast<char*>(out.data()),
                                   static_cast<int>(in.size()), static_cast<int>(out.size())) ==
                   static_cast<int>(out.size()) &&
               std::memcmp(out.data(), p.rgba.pixels.data(), out.size()) == 0;
    }
    return WebPDecodeRGBAInto(in.data(), in.size(), out.data(), out.size(), p.width * 4) &&
           std::memcmp(out.data(), p.rgba.pixels.data(), out.size()) == 0;
}

const Encoded& encoded() {
    static const Encoded e = [] {
        Encoded out;
        for (const Format& f : formats()) {
            std::vector<Bytes> files;
            size_t total = 0;
            std::chrono::steady_clock::duration spent{};
            for (const Picture& p : pictures()) {
                const auto t0 = std::chrono::steady_clock::now();
                Bytes bytes = f.encode(p);
                spent += std::chrono::steady_clock::now() - t0;
                if (bytes.empty() || !samePixels(f, bytes, p)) {
                    std::fprintf(stderr, "%s: %s does not round-trip\n", f.name.c_str(), p.name.c_str());
                    std::exit(1);
                }
                total += bytes.size();
                files.push_back(std::move(bytes));
            }
            out.files.push_back(std::move(files));
            out.totals.push_back(total);
            out.encodeMs.push_back(std::chrono::duration<double, std::milli>(spent).count());
        }
        return out;
    }();
    return e;
}

size_t decodeSet(size_t format) {
    const Format& f = formats()[format];
    const std::vector<Bytes>& files = encoded().files[format];
    size_t total = 0;
    for (size_t i = 0; i < files.size(); ++i) total += f.decode(files[i], pictures()[i]);
    return total;
}

size_t decodedTotal() {
    size_t total = 0;
    for (const Picture& p : pictures()) total += rgbaSize(p);
    return total;
}

void BM_Decode(benchmark::State& state) {
    const size_t format = static_cast<size_t>(state.range(0));
    state.SetLabel(formats()[format].name);
    if (pictures().empty()) {
        state.SkipWithError("no pictures in the assets folder");
        return;
    }
    encoded();
    size_t total = 0;
    for (auto _ : state) benchmark::DoNotOptimize(total = decodeSet(format));
    if (total != decodedTotal()) state.SkipWithError("a picture did not decode");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
    state.counters["pictures"] = static_cast<double>(pictures().size());
}

void BM_SideBySide(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    if (pictures().empty()) {
        state.SkipWithError("no pictures in the assets folder");
        return;
    }
    encoded();
    const size_t n = formats().size();
    std::vector<Clock::duration> spent(n, Clock::duration{});
    size_t first = 0;
    bool failed = false;
    for (auto _ : state) {
        for (size_t k = 0; k < n; ++k) {
            const size_t f = (first + k) % n;
            const auto t0 = Clock::now();
            const size_t total = decodeSet(f);
            spent[f] += Clock::now() - t0;
            failed |= total != decodedTotal();
        }
        first = (first + 1) % n;
    }
    if (failed) state.SkipWithError("a picture did not decode");
    const double iterations = static_cast<double>(state.iterations());
    for (size_t f = 0; f < n; ++f)
        state.counters[formats()[f].name] = std::chrono::duration<double, std::milli>(spent[f]).count() / iterations;
}

// Keeps the console output and takes BM_SideBySide's figures (the median of repetitions when there
// are some, else the one run) for the table printed at the end.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_name.function_name != "BM_SideBySide" || run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median && (run.run_type != Run::RT_Iteration || haveMedian_)) continue;
            haveMedian_ = median;
            for (const auto& [name, counter] : run.counters) millis_[name] = counter.value;
            from_ = median ? "median of " + std::to_string(run.repetitions) + " repetitions" : "one run";
        }
    }
    void printTable() const {
        if (millis_.empty()) return;
        const double pngMs = millis_.at(formats()[0].name);
        const double pngBytes = static_cast<double>(encoded().totals[0]);
        std::printf("\nThe game's own art: %zu pictures, %.1f MB as RGBA8 (BM_SideBySide, %s)\n", pictures().size(),
                    static_cast<double>(decodedTotal()) / 1e6, from_.c_str());
        std::printf("%-16s %12s %12s %12s %12s %12s\n", "format", "decode ms", "x libspng", "size KB", "x PNG",
                    "encode ms");
        for (size_t f = 0; f < formats().size(); ++f) {
            const std::string& name = formats()[f].name;
            const double ms = millis_.count(name) ? millis_.at(name) : 0;
            const double bytes = static_cast<double>(encoded().totals[f]);
            // PNG's own "encode" is the generator's, not timed here.
            const std::string encodeMs = f == 0 ? "-" : std::to_string(std::lround(encoded().encodeMs[f]));
            std::printf("%-16s %12.2f %12.3f %12.0f %12.3f %12s\n", name.c_str(), ms, ms / pngMs, bytes / 1024,
                        bytes / pngBytes, encodeMs.c_str());
        }
    }

private:
    std::map<std::string, double> millis_;
    std::string from_;
    bool haveMedian_ = false;
};

BENCHMARK(BM_Decode)->DenseRange(0, static_cast<int>(formats().size()) - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SideBySide)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTable();
    benchmark::Shutdown();
    return 0;
}
