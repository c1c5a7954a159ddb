#include "platform/desktop/Script.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace desktop {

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

// The lines of a script; `file` names the played script being read (empty: the script itself).
std::vector<ScriptLine> parseLines(const std::string& text, std::vector<ScriptError>& errors,
                                   const ScriptFiles& files, const std::string& file);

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

std::vector<ScriptLine> parseLines(const std::string& text, std::vector<ScriptError>& errors,
                                   const ScriptFiles& files, const std::string& file) {
    std::vector<ScriptLine> lines;
    std::istringstream all(text);
    std::string raw;
    int number = 0;
    long lastFrame = -1;
    while (std::getline(all, raw)) {
        ++number;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream in(raw);
        std::string word;
        if (!(in >> word)) continue;

        ScriptLine line;
        line.lineNumber = number;
        line.frame = lastFrame + 1;
        if (word == "at") {
            std::string when;
            if (!(in >> when) || !(in >> word)) {
                errors.push_back({number, file, "expected: at SECONDS COMMAND"});
                continue;
            }
            char* end = nullptr;
            double t = std::strtod(when.c_str(), &end);
            if (*end || !(t >= 0 && t <= kLatestAt)) {  // also refuses nan and inf
                errors.push_back({number, file, "at takes 0 to 86400 seconds (a day of game time), not " + when});
                continue;
            }
            // The first frame whose accumulated time reaches t.
            line.frame = std::max(0L, static_cast<long>(std::ceil(t * 60 - 1e-6)));
        }

        bool ok = true;
        if (word == "tap") {
            line.kind = ScriptLine::Kind::Tap;
            ok = readPoint(in, line) == Point::Read;
        } else if (word == "down") {
            line.kind = ScriptLine::Kind::Down;
            ok = readPoint(in, line) == Point::Read;
        } else if (word == "move") {
            line.kind = ScriptLine::Kind::Move;
            ok = readPoint(in, line) == Point::Read;
        } else if (word == "rub") {
            // "rub A B N": N moves, one a frame, to A, B, A, B, ... (points or selectors).
            ScriptLine there = line;
            std::string count;
            ok = readPoint(in, line) == Point::Read && readPoint(in, there) == Point::Read && (in >> count);
            if (ok) {
                char* end = nullptr;
                const long n = std::strtol(count.c_str(), &end, 10);
                if (*end || n < 1 || n > kLongestRub) {
                    errors.push_back({number, file, "rub takes 1 to " + std::to_string(kLongestRub) + " moves, not " + count});
                    continue;
                }
                line.kind = there.kind = ScriptLine::Kind::Move;
                for (long i = 0; i < n; ++i) {
                    ScriptLine move = i % 2 ? there : line;
                    move.frame = line.frame + i;
                    lines.push_back(std::move(move));
                }
                lastFrame = line.frame + n - 1;
                continue;
            }
        } else if (word == "up") {
            line.kind = ScriptLine::Kind::Up;
            ok = readPoint(in, line) != Point::Bad;  // optional: where the finger lifts
        } else if (word == "key") {
            line.kind = ScriptLine::Kind::Key;
            ok = static_cast<bool>(in >> line.argument);
            if (ok && !knownKey(line.argument)) {
                errors.push_back({number, file, "unknown key: " + line.argument + " (keys: back, backspace)"});
                continue;
            }
        } else if (word == "shot" || word == "dump") {
            line.kind = word == "shot" ? ScriptLine::Kind::Shot : ScriptLine::Kind::Dump;
            ok = static_cast<bool>(in >> line.argument);
            if (ok && !staysInShotsFolder(line.argument)) {
                errors.push_back({number, file, word + " takes a file name inside the shots folder "
                                                 "(no absolute path, no '..'), not " + line.argument});
                continue;
            }
        } else if (word == "quit") {
            line.kind = ScriptLine::Kind::Quit;
        } else if (word == "wait") {
            line.kind = ScriptLine::Kind::Wait;
            ok = static_cast<bool>(in >> line.argument);
            if (ok) {
                lines.push_back(std::move(line));
                lastFrame = 0;  // what follows counts from the moment the screen runs
                continue;
            }
        } else if (word == "play") {
            std::string name;
            std::optional<std::string> played;
            if (!(in >> name)) {
                ok = false;
            } else if (!files || !file.empty()) {
                errors.push_back({number, file, file.empty() ? "play needs the script to be read from a file"
                                                             : "a played script cannot play another"});
                continue;
            } else if (!plainFileName(name)) {
                errors.push_back({number, file, "play takes the name of a script beside this one, not " + name});
                continue;
            } else if (!(played = files(name))) {
                errors.push_back({number, file, "cannot read the script " + name});
                continue;
            } else {
                playInto(lines, parseLines(*played, errors, files, name), name, line.frame, lastFrame);
                continue;
            }
        } else {
            errors.push_back({number, file, "unknown command: " + word});
            continue;
        }
        if (!ok) {
            errors.push_back({number, file, "incomplete command: " + raw});
            continue;
        }
        lastFrame = line.frame;
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace

std::vector<ScriptLine> parseScript(const std::string& text, std::vector<ScriptError>& errors,
                                    const ScriptFiles& files) {
    return parseLines(text, errors, files, "");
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

}  // namespace desktop
