// Scripts of timed input for QA, bug reports and acceptance runs:
//
//   at 6.5 tap 320 250        at 7 tap @bg/Button3        down X Y / move X Y / up (also with @X)
//   key back                  shot name.png               dump tree.json              quit
//   rub X1 Y1 X2 Y2 N         N moves, one a frame, back and forth between the two points
//
// A line with "at T" runs in the first frame whose time reaches T; a line without runs one frame after
// the line before it, so a drag is a run of "move" lines and a rub one "rub" line. "#" starts a comment. "at" goes up to
// a day of game time (86400 s); "shot" and "dump" name files inside the shots folder; "key" knows
// back and backspace. A line that breaks a rule is reported and left out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace desktop {

struct ScriptLine {
    enum class Kind { Tap, Down, Move, Up, Key, Shot, Dump, Quit };
    Kind kind;
    long frame = 0;        // the number of frames run before it
    tl::Vec2 point;        // when no selector
    std::string selector;  // "@X" without the "@"
    std::string argument;  // key name, file name
    int lineNumber = 0;
};

struct ScriptError {
    int lineNumber;
    std::string message;
};

// Frames are counted at the fixed 1/60 s step.
std::vector<ScriptLine> parseScript(const std::string& text, std::vector<ScriptError>& errors);

}  // namespace desktop
