/*
 * Turns script text into a list of commands, each stamped with the frame it is due in. Every line
 * loses its comment, is split at whitespace, and is then kept, skipped if blank, or reported with
 * its number, so a bad line does not stop the rest. The list stays in file order, and its frames
 * may step backwards where an "at" names an earlier time.
 */
#include "platform/desktop/Script.h"

#include <cmath>
#include <sstream>

namespace desktop {

namespace {

// Takes either one "@X" word or two numbers. A lone "@" fails, and so does a first number with
// anything stuck to it, such as "320px", because strtof must stop at the end of the word.
bool readPoint(std::istringstream& in, ScriptLine& line) {
    std::string first;
    if (!(in >> first)) return false;
    if (first[0] == '@') {
        line.selector = first.substr(1);
        return !line.selector.empty();
    }
    char* end = nullptr;
    line.point.x = std::strtof(first.c_str(), &end);
    if (*end) return false;
    return static_cast<bool>(in >> line.point.y);
}

}  // namespace

std::vector<ScriptLine> parseScript(const std::string& text, std::vector<ScriptError>& errors) {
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
        // The default when no "at" follows; with lastFrame starting at -1, an untimed first line
        // runs at frame 0.
        line.frame = lastFrame + 1;
        // At 60 frames a second, "at 6.5" gives frame 390 and "at 0.01" (0.6 of a frame) rounds up
        // to 1. The small amount subtracted keeps a product that lands just above a whole number
        // from slipping a frame.
        if (word == "at") {
            double t = -1;
            if (!(in >> t) || t < 0 || !(in >> word)) {
                errors.push_back({number, "expected: at SECONDS COMMAND"});
                continue;
            }
            // The first frame whose accumulated time reaches t.
            line.frame = std::max(0L, static_cast<long>(std::ceil(t * 60 - 1e-6)));
        }

        bool ok = true;
        if (word == "tap") {
            line.kind = ScriptLine::Kind::Tap;
            ok = readPoint(in, line);
        } else if (word == "down") {
            line.kind = ScriptLine::Kind::Down;
            ok = readPoint(in, line);
        } else if (word == "move") {
            line.kind = ScriptLine::Kind::Move;
            ok = readPoint(in, line);
        } else if (word == "up") {
            line.kind = ScriptLine::Kind::Up;
            readPoint(in, line);  // optional: where the finger lifts
        } else if (word == "key") {
            line.kind = ScriptLine::Kind::Key;
            ok = static_cast<bool>(in >> line.argument);
        } else if (word == "shot") {
            line.kind = ScriptLine::Kind::Shot;
            ok = static_cast<bool>(in >> line.argument);
        } else if (word == "dump") {
            line.kind = ScriptLine::Kind::Dump;
            ok = static_cast<bool>(in >> line.argument);
        } else if (word == "quit") {
            line.kind = ScriptLine::Kind::Quit;
        } else {
            errors.push_back({number, "unknown command: " + word});
            continue;
        }
        if (!ok) {
            errors.push_back({number, "incomplete command: " + raw});
            continue;
        }
        // Reached only by lines that are kept, so a rejected line does not shift the untimed lines
        // after it.
        lastFrame = line.frame;
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace desktop
