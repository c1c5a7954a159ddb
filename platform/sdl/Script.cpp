#include "platform/sdl/Script.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/Screens.h"

namespace sdlapp {

namespace {

// The latest "at": a day of game time. Anything later is a typo (no run lasts that long), and the
// frame number must stay far inside a long.
constexpr double kLatestAt = 24 * 3600;
// A rub longer than ten minutes of moves is a typo, and would only fill memory.
constexpr long kLongestRub = 36000;

enum class Point { None, Read, Bad };

// "X Y" (two finite numbers: nan or inf would reach the touch code as a place) or "@selector".
Point readPoint(std::istringstream& in, ScriptLine& line) {
    std::string first, second;
    if (!(in >> first)) return Point::None;
    if (first[0] == '@') {
        line.selector = first.substr(1);
        return line.selector.empty() ? Point::Bad : Point::Read;
    }
    if (!(in >> second)) return Point::Bad;
    auto number = [](const std::string& word, float& out) {
        char* end = nullptr;
        out = std::strtof(word.c_str(), &end);
        return !*end && std::isfinite(out);
    };
    return number(first, line.point.x) && number(second, line.point.y) ? Point::Read : Point::Bad;
}

// "shot" and "dump" write only inside the shots folder: a relative path to a file, never up and out.
bool staysInShotsFolder(const std::string& name) {
    std::filesystem::path path(name);
    if (path.is_absolute() || !path.has_filename() || path.filename() == "." || path.filename() == "..")
        return false;
    for (const auto& part : path)
        if (part == "..") return false;
    return true;
}

bool knownKey(const std::string& name) { return name == "back" || name == "backspace"; }

// "play" reads only a script beside this one: a plain file name, no folder, nothing hidden.
bool plainFileName(const std::string& name) {
    return !name.empty() && name[0] != '.' && name.find_first_of("/\\") == std::string::npos;
}

// One script being read: where its lines go, what it may reach, and the line at hand.
struct Reading {
    std::vector<ScriptLine>& lines;
    std::vector<ScriptError>& errors;
    const ScriptFiles& files;
    const ScreenCheck& knowsScreen;
    const std::string& file;  // the played script being read; empty: the script itself
    long lastFrame = -1;      // the frame of the line before, which a line without "at" follows
    std::string raw{};        // the line as written, its comment cut

    void add(ScriptLine line) {
        lastFrame = line.frame;
        lines.push_back(std::move(line));
    }
};

std::vector<ScriptLine> parseLines(const std::string& text, std::vector<ScriptError>& errors,
                                   const ScriptFiles& files, const ScreenCheck& knowsScreen, const std::string& file);

// The played script's lines, placed as if written at `start`: its times count from there until its
// own first "wait"; its "quit" is left out; its shots and dumps carry its name.
void playInto(std::vector<ScriptLine>& lines, std::vector<ScriptLine> played, const std::string& name,
              long start, long& lastFrame) {
    const std::string stem = std::filesystem::path(name).stem().string();
    bool anchored = false;
    lastFrame = start;
    for (ScriptLine& line : played) {
        if (line.kind == ScriptLine::Kind::Quit) continue;
        if (line.kind == ScriptLine::Kind::Wait) anchored = true;
        if (!anchored) line.frame += start;
        if (line.kind == ScriptLine::Kind::Shot || line.kind == ScriptLine::Kind::Dump)
            line.argument = stem + "-" + line.argument;
        lastFrame = line.frame;
        lines.push_back(std::move(line));
    }
}

// What a command makes of the rest of its line: "" when the line is taken (the command added what it
// produces), else why it is refused.
using Read = std::string (*)(Reading& r, std::istringstream& in, ScriptLine& line);

std::string incomplete(const Reading& r) { return "incomplete command: " + r.raw; }

// tap, down, move: a point or a selector, then one line.
std::string pointed(Reading& r, std::istringstream& in, ScriptLine& line) {
    if (readPoint(in, line) != Point::Read) return incomplete(r);
    r.add(std::move(line));
    return "";
}

// up: where the finger lifts, if said.
std::string lift(Reading& r, std::istringstream& in, ScriptLine& line) {
    if (readPoint(in, line) == Point::Bad) return incomplete(r);
    r.add(std::move(line));
    return "";
}

// rub A B N: N moves, one a frame, to A, B, A, B, ... (points or selectors).
std::string rub(Reading& r, std::istringstream& in, ScriptLine& line) {
    ScriptLine there = line;
    std::string count;
    if (readPoint(in, line) != Point::Read || readPoint(in, there) != Point::Read || !(in >> count))
        return incomplete(r);
    char* end = nullptr;
    const long n = std::strtol(count.c_str(), &end, 10);
    if (*end || n < 1 || n > kLongestRub) return "rub takes 1 to " + std::to_string(kLongestRub) + " moves, not " + count;
    const long first = line.frame;
    for (long i = 0; i < n; ++i) {
        ScriptLine move = i % 2 ? there : line;
        move.frame = first + i;
        r.add(std::move(move));
    }
    return "";
}

std::string key(Reading& r, std::istringstream& in, ScriptLine& line) {
    if (!(in >> line.argument)) return incomplete(r);
    if (!knownKey(line.argument)) return "unknown key: " + line.argument + " (keys: back, backspace)";
    r.add(std::move(line));
    return "";
}

// shot, dump: a file inside the shots folder.
std::string inShots(Reading& r, std::istringstream& in, ScriptLine& line) {
    if (!(in >> line.argument)) return incomplete(r);
    if (!staysInShotsFolder(line.argument)) {
        const char* word = line.kind == ScriptLine::Kind::Shot ? "shot" : "dump";
        return std::string(word) + " takes a file name inside the shots folder (no absolute path, no '..'), not " +
               line.argument;
    }
    r.add(std::move(line));
    return "";
}

std::string quit(Reading& r, std::istringstream&, ScriptLine& line) {
    r.add(std::move(line));
    return "";
}

// A wait for a screen the game doesn't have would only hold the run for ten minutes.
std::string wait(Reading& r, std::istringstream& in, ScriptLine& line) {
    if (!(in >> line.argument)) return incomplete(r);
    if (!r.knowsScreen(line.argument)) return "wait: no screen is called " + line.argument;
    r.add(std::move(line));
    r.lastFrame = 0;  // what follows counts from the moment the screen runs
    return "";
}

// play FILE: a script beside this one, its lines placed here.
std::string play(Reading& r, std::istringstream& in, ScriptLine& line) {
    std::string name;
    if (!(in >> name)) return incomplete(r);
    if (!r.files) return "play needs the script to be read from a file";
    if (!r.file.empty()) return "a played script cannot play another";
    if (!plainFileName(name)) return "play takes the name of a script beside this one, not " + name;
    std::optional<std::string> played = r.files(name);
    if (!played) return "cannot read the script " + name;
    playInto(r.lines, parseLines(*played, r.errors, r.files, r.knowsScreen, name), name, line.frame, r.lastFrame);
    return "";
}

// The script language, one row a command: its name, its arguments (as a line shows them), the kind
// of line it makes, and how the rest of its line is read and checked.
struct Command {
    const char* name;
    const char* arguments;
    ScriptLine::Kind kind;  // of the lines it makes ("play" makes the played script's own)
    Read read;
};

constexpr Command kCommands[] = {
    {"tap", "X Y | @NODE", ScriptLine::Kind::Tap, pointed},
    {"down", "X Y | @NODE", ScriptLine::Kind::Down, pointed},
    {"move", "X Y | @NODE", ScriptLine::Kind::Move, pointed},
    {"rub", "A B MOVES (A, B: X Y | @NODE)", ScriptLine::Kind::Move, rub},
    {"up", "[X Y | @NODE]", ScriptLine::Kind::Up, lift},
    {"key", "back | backspace", ScriptLine::Kind::Key, key},
    {"shot", "NAME.png", ScriptLine::Kind::Shot, inShots},
    {"dump", "NAME.json", ScriptLine::Kind::Dump, inShots},
    {"quit", "", ScriptLine::Kind::Quit, quit},
    {"wait", "SCREEN", ScriptLine::Kind::Wait, wait},
    {"play", "FILE", ScriptLine::Kind::Quit, play},
};

const Command* command(const std::string& word) {
    for (const Command& c : kCommands)
        if (word == c.name) return &c;
    return nullptr;
}

// "at SECONDS" before a command: the line's frame, the first whose accumulated time reaches it.
std::string readAt(std::istringstream& in, std::string& word, ScriptLine& line) {
    std::string when;
    if (!(in >> when) || !(in >> word)) return "expected: at SECONDS COMMAND";
    char* end = nullptr;
    const double t = std::strtod(when.c_str(), &end);
    if (*end || !(t >= 0 && t <= kLatestAt))  // also refuses nan and inf
        return "at takes 0 to 86400 seconds (a day of game time), not " + when;
    line.frame = std::max(0L, static_cast<long>(std::ceil(t * 60 - 1e-6)));
    return "";
}

std::vector<ScriptLine> parseLines(const std::string& text, std::vector<ScriptError>& errors,
                                   const ScriptFiles& files, const ScreenCheck& knowsScreen, const std::string& file) {
    std::vector<ScriptLine> lines;
    Reading r{lines, errors, files, knowsScreen, file};
    std::istringstream all(text);
    int number = 0;
    while (std::getline(all, r.raw)) {
        ++number;
        if (auto hash = r.raw.find('#'); hash != std::string::npos) r.raw.erase(hash);
        std::istringstream in(r.raw);
        std::string word;
        if (!(in >> word)) continue;
        ScriptLine line;
        line.lineNumber = number;
        line.frame = r.lastFrame + 1;
        std::string refused = word == "at" ? readAt(in, word, line) : "";
        const Command* c = refused.empty() ? command(word) : nullptr;
        if (refused.empty() && !c) refused = "unknown command: " + word;
        if (c) {
            line.kind = c->kind;
            refused = c->read(r, in, line);
        }
        if (!refused.empty()) errors.push_back({number, file, std::move(refused)});
    }
    return lines;
}

}  // namespace

bool gameHasScreen(const std::string& className) { return screens::find(className) != nullptr; }

std::vector<ScriptLine> parseScript(const std::string& text, std::vector<ScriptError>& errors,
                                    const ScriptFiles& files, const ScreenCheck& knowsScreen) {
    return parseLines(text, errors, files, knowsScreen ? knowsScreen : ScreenCheck(gameHasScreen), "");
}

ScriptFiles scriptsBeside(const std::string& scriptPath) {
    const std::filesystem::path folder = std::filesystem::path(scriptPath).parent_path();
    return [folder](const std::string& name) -> std::optional<std::string> {
        std::ifstream in(folder / name, std::ios::binary);
        if (!in) return std::nullopt;
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
}

void orderForPlaying(std::vector<ScriptLine>& lines) {
    auto isWait = [](const ScriptLine& line) { return line.kind == ScriptLine::Kind::Wait; };
    for (auto from = lines.begin(); from != lines.end();) {
        auto to = std::find_if(from, lines.end(), isWait);
        std::stable_sort(from, to, [](const ScriptLine& a, const ScriptLine& b) { return a.frame < b.frame; });
        from = to == lines.end() ? to : to + 1;
    }
}

}  // namespace sdlapp
