// Packs the game's own art for the desktop: beside every PNG the generator wrote into the assets
// folder, "name.tlz" with the same pixels LZ4-packed (engine/media/Image.h), which the texture cache
// reads in its place. Run by the build after the generator, as part of tessaloo_assets:
//
//     pack_art ASSET_DIR STAMP
//
// A PNG whose packed twin already records its fingerprint is not packed again (the generator rewrites
// every file on each run; only the pictures that changed cost a pack); the twin is only touched, so
// it is never older than its PNG. Twins left without a PNG are removed. The promotion server's sample
// folder is not packed: those pictures reach the game as downloaded PNGs. STAMP is written last.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/media/Image.h"

namespace fs = std::filesystem;

namespace {

// The build runs with at most four jobs at once; so does this step.
constexpr unsigned kMostThreads = 4;

std::optional<std::vector<uint8_t>> readAll(const fs::path& path, size_t most = SIZE_MAX) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes;
    if (most == SIZE_MAX) {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        bytes.resize(most);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(most));
        bytes.resize(static_cast<size_t>(in.gcount()));
    }
    return bytes;
}

// Written beside and swapped in whole: a stopped build never leaves half a twin.
bool writeAll(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
            return false;
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    return !ec;
}

fs::path twinOf(const fs::path& png) {
    fs::path twin = png;
    twin.replace_extension(tl::kPackedExtension);
    return twin;
}

bool inSampleFolder(const fs::path& root, const fs::path& file) {
    return *file.lexically_relative(root).begin() == "promo-sample";
}

enum class Outcome { Packed, Unchanged, Failed };

Outcome pack(const fs::path& png, std::string& why) {
    std::optional<std::vector<uint8_t>> bytes = readAll(png);
    if (!bytes) {
        why = "cannot be read";
        return Outcome::Failed;
    }
    const uint64_t print = tl::fingerprint(*bytes);
    const fs::path twin = twinOf(png);
    if (std::optional<std::vector<uint8_t>> header = readAll(twin, tl::kPackedHeaderBytes);
        header && tl::packedFingerprint(*header) == print) {
        std::error_code ec;
        fs::last_write_time(twin, fs::file_time_type::clock::now(), ec);
        if (!ec) return Outcome::Unchanged;
    }
    std::optional<tl::Image> image = tl::decodePng(*bytes);
    if (!image) {
        why = "does not decode as a PNG";
        return Outcome::Failed;
    }
    std::optional<std::vector<uint8_t>> packed = tl::encodePacked(*image, print);
    if (!packed) {
        why = "cannot be packed";
        return Outcome::Failed;
    }
    if (!writeAll(twin, *packed)) {
        why = "its packed twin cannot be written";
        return Outcome::Failed;
    }
    return Outcome::Packed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pack_art ASSET_DIR STAMP\n");
        return 2;
    }
    const fs::path root = argv[1];
    std::vector<fs::path> pngs, twins;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        const fs::path& file = it->path();
        if (file.extension() == ".png" && !inSampleFolder(root, file)) pngs.push_back(file);
        if (file.extension() == tl::kPackedExtension) twins.push_back(file);
    }
    if (ec) {
        std::fprintf(stderr, "pack_art: cannot read %s: %s\n", root.c_str(), ec.message().c_str());
        return 1;
    }

    for (const fs::path& twin : twins) {
        fs::path png = twin;
        png.replace_extension(".png");
        if (!fs::exists(png) || inSampleFolder(root, twin)) fs::remove(twin, ec);
    }

    std::atomic<size_t> next{0}, packed{0}, failed{0};
    std::mutex say;
    auto work = [&] {
        for (size_t i = next++; i < pngs.size(); i = next++) {
            std::string why;
            switch (pack(pngs[i], why)) {
                case Outcome::Packed: ++packed; break;
                case Outcome::Unchanged: break;
                case Outcome::Failed: {
                    ++failed;
                    std::lock_guard<std::mutex> lock(say);
                    std::fprintf(stderr, "pack_art: %s %s\n", pngs[i].c_str(), why.c_str());
                }
            }
        }
    };
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < threads; ++i) helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers) t.join();
    if (failed) return 1;

    std::printf("pack_art: %zu pictures, %zu packed, %zu unchanged\n", pngs.size(), packed.load(),
                pngs.size() - packed.load());
    std::ofstream stamp(argv[2], std::ios::trunc);
    stamp << pngs.size() << " pictures\n";
    return stamp ? 0 : 1;
}
