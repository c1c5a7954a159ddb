/*
 * Gives the fuzz targets their failure exit, whole-file reads and writes, and one scratch folder,
 * made on first request and kept in a static string.
 */
#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fuzz {
namespace {

std::string& folder() {
    static std::string f;
    return f;
}

void removeFolder() {
    std::error_code ec;
    if (!folder().empty()) std::filesystem::remove_all(folder(), ec);
}

}  // namespace

void fail(const char* target, const char* what) {
    std::fprintf(stderr, "%s fuzz: %s\n", target, what);
    std::abort();
}

const std::string& scratchFolder() {
    if (folder().empty()) {
        std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string tmpl = base + "/tessaloo-fuzz-XXXXXX";
        // mkdtemp replaces the X's in place, so tmpl then holds the real path.
        if (!mkdtemp(tmpl.data())) fail("support", "cannot make a scratch folder");
        folder() = tmpl;
        // Registered after the static string was constructed, so the handler runs before that
        // string is destroyed.
        std::atexit(removeFolder);
    }
    return folder();
}

bool readWhole(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file gives true with an empty string; one that cannot be opened gives false.
    return in.is_open() && !in.bad();
}

void writeWhole(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fuzz
