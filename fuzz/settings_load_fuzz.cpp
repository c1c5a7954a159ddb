// Puts arbitrary bytes where the settings file goes and starts the store on them. Either the file
// reads as ours (nothing logged, nothing moved, and what the store writes back reads back the same),
// or it is set aside unchanged with the one "was corrupt" line and the store starts empty.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/store/Settings.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Made once and shared by all inputs. The folder, the captured log lines and the store are cleared
// between inputs; the three counts keep growing for the verdict.
struct World {
    std::string dir, file;
    std::vector<std::string> lines;
    size_t read = 0, setAside = 0, tooLargeToWrite = 0;
};

World& world() {
    // Never freed, since the log sink keeps a pointer to it for as long as the process logs.
    static World* w = [] {
        auto* made = new World();
        made->dir = fuzz::scratchFolder();
        made->file = made->dir + "/settings.json";
        tl::setLogSink([made](std::string_view, std::string_view line) { made->lines.emplace_back(line); });
        return made;
    }();
    return *w;
}

[[noreturn]] void fail(const char* what) { fuzz::fail("settings", what); }

bool said(const World& w, std::string_view fragment) {
    for (const std::string& line : w.lines)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = world();
    std::error_code ec;
    // A ".corrupt" file left by the previous input would otherwise pass for this one's.
    for (const auto& entry : std::filesystem::directory_iterator(w.dir, ec)) std::filesystem::remove_all(entry.path(), ec);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    fuzz::writeWhole(w.file, input);

    tl::Settings& s = tl::Settings::instance();
    s.resetForTests();
    // Cleared after the reset and before opening, so the lines checked below come from this
    // input's load alone.
    w.lines.clear();
    s.open(w.dir);
    if (s.dirty()) fail("opening made the store dirty");
    const bool aside = std::filesystem::exists(w.file + ".corrupt");

    // Whether the file is still in its place tells the two outcomes apart: a refused one has been
    // moved to the ".corrupt" name.
    if (std::filesystem::exists(w.file)) {
        if (aside || !w.lines.empty()) fail("a file read as ours was set aside or logged about");
        ++w.read;
        s.flush();
        if (said(w, "not writing")) {  // pretty-printed, it grew past the cap: the input stays
            ++w.tooLargeToWrite;
            // Leaves the store loaded; the reset at the start of the next input clears it.
            return 0;
        }
        if (!w.lines.empty()) fail("writing the store back failed");
        // The two written files are compared with each other, not with the input, whose spacing
        // may differ from the store's own layout.
        std::string first, second;
        fuzz::readWhole(w.file, first);
        s.resetForTests();
        s.open(w.dir);
        // The log was empty before this second load, so a line here can only come from reading
        // back what the store wrote.
        if (!w.lines.empty()) fail("the store's own file did not read back");
        s.flush();
        fuzz::readWhole(w.file, second);
        if (first != second) fail("a write and a read changed the store");
    } else {
        std::string moved;
        if (!aside || !fuzz::readWhole(w.file + ".corrupt", moved) || moved != input)
            fail("a refused file was not set aside as it was");
        if (w.lines.size() != 1 || w.lines[0].find("settings file was corrupt") == std::string::npos)
            fail("a refused file did not say so in one line");
        // One key is asked for as each of the three types, so a leftover value shows whichever way
        // it was stored.
        if (s.getInt("stars") || s.getBool("stars") || s.getString("stars")) fail("values survived a refused file");
        ++w.setAside;
    }
    s.resetForTests();
    return 0;
}

int fuzz::replayVerdict() {
    const World& w = world();
    std::printf("%zu read, %zu set aside, %zu too large to write back\n", w.read, w.setAside, w.tooLargeToWrite);
    // Files too large to write back are also counted as read, so they satisfy the first half of
    // this test.
    if (w.read == 0 || w.setAside == 0) {
        std::fprintf(stderr, "the corpus no longer reaches both a good and a refused file\n");
        return 1;
    }
    return 0;
}
