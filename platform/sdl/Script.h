// Scripts of timed input for QA, bug reports and acceptance runs:
//
//   at 6.5 tap 320 250        at 7 tap @bg/Button3        down X Y / move X Y / up (also with @X)
//   key back                  shot name.png               dump tree.json              quit
//   rub X1 Y1 X2 Y2 N         N moves, one a frame, back and forth between the two points
//   wait SCREEN               holds the lines after it until that screen runs; their times count from then
//   play FILE                 the lines of another script of the same folder, as if written here
//
// A line with "at T" runs in the first frame whose time reaches T; a line without runs one frame after
// the line before it, so a drag is a run of "move" lines and a rub one "rub" line. "#" starts a comment. "at" goes up to
// a day of game time (86400 s); "shot" and "dump" name files inside the shots folder; "key" knows
// back and backspace; "wait" knows only the game's own screens. A line that breaks a rule is reported
// and left out. The desktop and the page read scripts with this one reader, so both refuse the same lines.
//
// "wait" lets one script play the whole game however long each screen takes to hand over: after it,
// "at T" means T seconds after SCREEN became the running screen (gave up after ten minutes of game
// time, traced). "play" takes a file name beside the script (no folders); its "quit" is left out, so
// a level's own script can be played in the middle of a longer run, and its shots and dumps get the
// played file's name in front ("level-one-panel.png"), so two levels' shots don't overwrite each other.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace sdlapp {

struct ScriptLine {
    enum class Kind { Tap, Down, Move, Up, Key, Shot, Dump, Quit, Wait };
    Kind kind;
    long frame = 0;        // the number of frames run before it, counted from the last "wait" (or the start)
    tl::Vec2 point;        // when no selector
    std::string selector;  // "@X" without the "@"
    std::string argument;  // key name, file name, screen class
    int lineNumber = 0;
};

struct ScriptError {
    int lineNumber;
    std::string file;  // the played script the line is in; empty for the script itself
    std::string message;
};

// The text of a script beside the one being read, by its file name; nothing when it can't be read.
using ScriptFiles = std::function<std::optional<std::string>(const std::string& name)>;

// Whether the game has a screen of this class, for "wait".
using ScreenCheck = std::function<bool(const std::string& className)>;
// The game's own screen table.
bool gameHasScreen(const std::string& className);

// Frames are counted at the fixed 1/60 s step. Without `files`, "play" lines are refused. A "wait"
// is for a screen `knowsScreen` knows (the game's, unless a test brings screens of its own).
std::vector<ScriptLine> parseScript(const std::string& text, std::vector<ScriptError>& errors,
                                    const ScriptFiles& files = nullptr, const ScreenCheck& knowsScreen = gameHasScreen);
// The scripts beside `scriptPath`, for "play".
ScriptFiles scriptsBeside(const std::string& scriptPath);
// The lines in the order they are played: "at" lines may name an earlier time than the line before
// them, so the lines between two "wait"s are ordered by frame among themselves; a "wait" keeps its place.
void orderForPlaying(std::vector<ScriptLine>& lines);

}  // namespace sdlapp
