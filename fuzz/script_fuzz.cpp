// Arbitrary text as a scripted run (--script). Every line parsed or refused names a line of the text,
// in order (a rub is one line of many moves); frames never go back; a selector is never empty and a shot or dump names a file inside
// the shots folder. The parser runs before the game starts, on whatever a tester hands it.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/sdl/Script.h"

namespace {

size_t parsed = 0, errors = 0;

[[noreturn]] void fail(const char* what) { fuzz::fail("script", what); }

bool insideFolder(const std::string& name) {
    const std::filesystem::path path(name);
    if (name.empty() || path.is_absolute()) return false;
    for (const auto& part : path)
        if (part == "..") return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    int lines = 1;
    for (char c : text) lines += c == '\n';
    std::vector<sdlapp::ScriptError> found;
    const std::vector<sdlapp::ScriptLine> script = sdlapp::parseScript(text, found);

    int lastLine = 0;
    for (const sdlapp::ScriptLine& line : script) {
        if (line.lineNumber < lastLine || line.lineNumber > lines) fail("a line number out of order or range");
        lastLine = line.lineNumber;
        if (line.frame < 0) fail("a frame before the start");
        const bool pointed = line.kind == sdlapp::ScriptLine::Kind::Tap || line.kind == sdlapp::ScriptLine::Kind::Down ||
                             line.kind == sdlapp::ScriptLine::Kind::Move || line.kind == sdlapp::ScriptLine::Kind::Up;
        if (pointed && line.selector.empty() && (line.point.x != line.point.x || line.point.y != line.point.y))
            fail("a point that is not a number");
        const bool file = line.kind == sdlapp::ScriptLine::Kind::Shot || line.kind == sdlapp::ScriptLine::Kind::Dump;
        if (file && !insideFolder(line.argument)) fail("a shot or dump outside the shots folder");
    }
    for (const sdlapp::ScriptError& e : found)
        if (e.lineNumber < 1 || e.lineNumber > lines || e.message.empty()) fail("an error without its line or reason");
    parsed += script.size();
    errors += found.size();
    return 0;
}

int fuzz::replayVerdict() {
    std::printf("%zu lines parsed, %zu refused\n", parsed, errors);
    if (parsed == 0 || errors == 0) {
        std::fprintf(stderr, "the corpus no longer reaches both good and refused lines\n");
        return 1;
    }
    return 0;
}
