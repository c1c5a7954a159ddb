// The player's input written down as a script (--record FILE), in the language --script reads, each
// line at the frame it came in, so a headless run replays a bug a person met to the same frames:
//
//   at 2.05 down 320 250      a finger down (every line from the first frame its "at" reaches)
//   move 324 251              one frame later: moves in successive frames need no "at"
//   rub 300 690 350 690 40    forty moves, one a frame, back and forth between two points
//   up 350 690
//   at 9.5 key back           Back, when it was let go (the game acts on the release)
//   at 12 quit                where the recording ended
//
// The file is rewritten whole (atomically) after each finished touch or key and at least every
// second while a finger is down, so a run that dies leaves a script that plays.
#pragma once

#include <string>
#include <vector>

#include "platform/sdl/SdlApp.h"

namespace sdlapp {

class ScriptRecorder {
public:
    // `header` goes first, as comments (how to replay: the seed and the options of the run).
    ScriptRecorder(std::string path, std::string header);

    // One of the player's events, `frame` frames after the start (before that frame's update). What a
    // script cannot say (the window's doings, keys but Back and Backspace) is left out. True when it
    // was written down.
    bool record(long frame, const AppEvent& e);
    // At the end of a frame: written out when a gesture finished, or a second has gone by.
    void endFrame(long frame);
    // The run ended after `frame` frames: a "quit" there, and the file written. False if it could not be.
    bool finish(long frame);

    // The script as it stands.
    std::string text() const;
    const std::string& path() const { return path_; }

private:
    struct Entry {
        enum class What { Down, Move, Up, Key, Quit } what;
        long frame;
        tl::Vec2 point;
        std::string key;
    };
    bool write();

    std::string path_;
    std::string header_;
    std::vector<Entry> entries_;
    bool unwritten_ = false;
    bool gestureDone_ = false;
    long lastWrite_ = 0;
    bool failed_ = false;
};

// A design point as a script writes it: the shortest text that reads back as the same float.
std::string scriptNumber(float v);
// Frame `frame` as an "at" time that the reader turns back into that frame.
std::string scriptTime(long frame);

}  // namespace sdlapp
