// Plays a parsed script against the running game, frame by frame, and traces what it did.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "platform/desktop/Trace.h"
#include "platform/sdl/Script.h"
#include "platform/sdl/SdlApp.h"

namespace desktop {

using sdlapp::InputFilter;
using sdlapp::ScriptError;
using sdlapp::ScriptLine;

class ScriptRunner {
public:
    // `shot` writes the last drawn frame to a PNG path and says whether it could.
    ScriptRunner(std::vector<ScriptLine> lines, Trace& trace, std::string outputDir,
                 std::function<bool(const std::string& path)> shot);

    // Runs the lines due after `framesRun` frames (in a window: the game time so far, in 1/60 s
    // steps). Returns false once a "quit" ran.
    bool runDue(long framesRun);
    bool finished() const { return next_ >= lines_.size(); }
    // The time spent writing shots and dumps so far: the tool's, not the game's, so frame
    // statistics leave it out.
    double toolSeconds() const { return toolSeconds_; }
    // Taps, drags and keys go to the filter first; null (the default) sends them straight to the game.
    void setInputFilter(InputFilter* filter) { delivery_ = sdlapp::Delivery(filter); }
    // The script's touches and keys handed to `sink` as a player's input instead (untraced: whoever
    // takes them traces them as the player's). The record test plays its input this way, as SDL events.
    void setInputSink(std::function<void(const sdlapp::AppEvent&)> sink) { sink_ = std::move(sink); }
    // How many frames a "wait" holds before it gives up: ten minutes of game time, as a screen that
    // has not come by then is not coming.
    void setLongestWait(long frames) { longestWait_ = frames; }

private:
    // Whether a "wait" line is over: its screen runs, or it gave up (traced either way).
    bool waitOver(const ScriptLine& line, long framesRun);
    bool resolve(const ScriptLine& line, tl::Vec2& point);
    void run(const ScriptLine& line);
    void touch(tl::TouchPhase phase, tl::Vec2 p);
    void key(tl::KeyCode k, bool pressed);
    void traceInput(const char* kind, std::initializer_list<Trace::Field> fields);

    std::vector<ScriptLine> lines_;
    double toolSeconds_ = 0;
    size_t next_ = 0;
    long base_ = 0;        // the frame the last "wait" ended at: the lines after it count from there
    long waitSince_ = -1;  // when the "wait" being held began; -1: none held
    long longestWait_ = 10 * 60 * 60;
    Trace& trace_;
    std::string outputDir_;
    std::function<bool(const std::string&)> shot_;
    tl::Vec2 finger_;
    bool down_ = false;
    bool quit_ = false;
    std::vector<tl::Vec2> pendingUps_;  // taps lift one frame after they land
    sdlapp::Delivery delivery_;
    std::function<void(const sdlapp::AppEvent&)> sink_;
};

}  // namespace desktop
