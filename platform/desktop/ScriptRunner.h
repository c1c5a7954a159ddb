// Plays a parsed script against the running game, frame by frame, and traces what it did.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/desktop/Script.h"
#include "platform/desktop/Trace.h"

namespace desktop {

class ScriptRunner {
public:
    // `shot` writes the last drawn frame to a PNG path and says whether it could.
    ScriptRunner(std::vector<ScriptLine> lines, Trace& trace, std::string outputDir,
                 std::function<bool(const std::string& path)> shot);

    // Runs the lines due after `framesRun` frames. Returns false once a "quit" ran.
    bool runDue(long framesRun);
    bool finished() const { return next_ >= lines_.size(); }
    long lastFrame() const { return lines_.empty() ? 0 : lines_.back().frame; }

private:
    bool resolve(const ScriptLine& line, tl::Vec2& point);
    void run(const ScriptLine& line);

    std::vector<ScriptLine> lines_;
    size_t next_ = 0;
    Trace& trace_;
    std::string outputDir_;
    std::function<bool(const std::string&)> shot_;
    tl::Vec2 finger_;
    bool down_ = false;
    bool quit_ = false;
    std::vector<tl::Vec2> pendingUps_;  // taps lift one frame after they land
};

}  // namespace desktop
