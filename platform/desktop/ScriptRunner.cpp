/*
 * Plays script lines in step with the game's frame count. Each runDue call first lifts the taps of
 * earlier calls, then runs lines in order until one is not yet due, a wait still holds, or a quit
 * has run. Places are worked out as a line runs, and input then goes either to the sink or to
 * delivery_. The finger's place and whether it is down carry over between lines, so down, move and
 * up form one drag.
 */
#include "platform/desktop/ScriptRunner.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/debug/NodeQuery.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/AtomicFile.h"

namespace desktop {

using tl::TouchPhase;

namespace {
std::string point(tl::Vec2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "[%.2f,%.2f]", p.x, p.y);
    return text;
}
}  // namespace

// The trace is kept by reference and must outlive the runner. The lines are put in order here
// because runDue stops at the first one that is not due.
ScriptRunner::ScriptRunner(std::vector<ScriptLine> lines, Trace& trace, std::string outputDir,
                           std::function<bool(const std::string&)> shot)
    : lines_(std::move(lines)), trace_(trace), outputDir_(std::move(outputDir)), shot_(std::move(shot)) {
    orderForPlaying(lines_);
}

bool ScriptRunner::runDue(long framesRun) {
    for (tl::Vec2 p : pendingUps_) touch(TouchPhase::Ended, p);
    pendingUps_.clear();
    // Frames count from base_, which a finished wait moves inside this loop. After a wait that
    // ended at frame 200, a line with frame 90 runs at 290. One call can run several lines.
    while (!quit_ && next_ < lines_.size() && base_ + lines_[next_].frame <= framesRun) {
        const ScriptLine& line = lines_[next_];
        // Breaking leaves next_ on the wait, so the next call asks again and no later line can
        // overtake it.
        if (line.kind == ScriptLine::Kind::Wait && !waitOver(line, framesRun)) break;
        run(lines_[next_++]);
    }
    return !quit_;
}

// The first call marks when the wait began. If that was frame 100 and the screen runs at 130, the
// trace says 30 and later lines count from 130. Giving up also lets the script go on, with arrived
// traced as false.
bool ScriptRunner::waitOver(const ScriptLine& line, long framesRun) {
    if (waitSince_ < 0) waitSince_ = framesRun;
    const bool arrived = tl::screenName(tl::Director::getInstance()->getRunningScene()) == line.argument;
    const bool gaveUp = framesRun - waitSince_ >= longestWait_;
    if (!arrived && !gaveUp) return false;
    trace_.event("wait", {{"screen", line.argument}, {"arrived", arrived ? "true" : "false", true},
                          {"after", std::to_string(framesRun - waitSince_), true}});
    base_ = framesRun;
    waitSince_ = -1;
    return true;
}

// A selector is looked up in the scene running now, so it gives the node's present place. On
// false, p is unchanged and the caller drops its line.
bool ScriptRunner::resolve(const ScriptLine& line, tl::Vec2& p) {
    if (line.selector.empty()) {
        p = line.point;
        return true;
    }
    tl::Node* target = tl::findTarget(tl::Director::getInstance()->getRunningScene(), line.selector);
    if (!target) {
        trace_.event("unmatched", {{"selector", "@" + line.selector}, {"line", std::to_string(line.lineNumber), true}});
        return false;
    }
    p = tl::worldCentre(target);
    return true;
}

// With a sink set, delivery_ and the filter given to it are bypassed.
void ScriptRunner::touch(TouchPhase phase, tl::Vec2 p) {
    if (!sink_) return delivery_.touch(phase, p);
    using Type = sdlapp::AppEvent::Type;
    sink_({phase == TouchPhase::Began ? Type::TouchBegan : phase == TouchPhase::Moved ? Type::TouchMoved : Type::TouchEnded, p});
}

void ScriptRunner::key(tl::KeyCode k, bool pressed) {
    if (!sink_) return delivery_.key(k, pressed);
    sdlapp::AppEvent e{pressed ? sdlapp::AppEvent::Type::KeyDown : sdlapp::AppEvent::Type::KeyUp};
    e.key = k;
    sink_(e);
}

// The script's own input is traced as it plays, unless it goes out as a player's.
void ScriptRunner::traceInput(const char* kind, std::initializer_list<Trace::Field> fields) {
    if (!sink_) trace_.event(kind, fields);
}

void ScriptRunner::run(const ScriptLine& line) {
    const auto began = std::chrono::steady_clock::now();
    // The destructor adds the elapsed time when run() returns, whichever way its case ends, and
    // only for shots and dumps.
    struct ToolTime {
        bool counted;
        std::chrono::steady_clock::time_point began;
        double& total;
        ~ToolTime() {
            if (counted) total += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        }
    } toolTime{line.kind == ScriptLine::Kind::Shot || line.kind == ScriptLine::Kind::Dump, began, toolSeconds_};
    // Starting from finger_ lets an "up" without a place lift where the last down or move left the
    // finger.
    tl::Vec2 p = finger_;
    switch (line.kind) {
        case ScriptLine::Kind::Tap:
            if (!resolve(line, p)) return;
            traceInput("tap", {{"at", point(p), true}});
            touch(TouchPhase::Began, p);
            // The lift waits for the next runDue call. A tap leaves finger_ and down_ alone, so a
            // drag in progress keeps its place.
            pendingUps_.push_back(p);
            break;
        case ScriptLine::Kind::Down:
            if (!resolve(line, p)) return;
            finger_ = p;
            down_ = true;
            traceInput("down", {{"at", point(p), true}});
            touch(TouchPhase::Began, p);
            break;
        case ScriptLine::Kind::Move:
            if (!resolve(line, p)) return;
            finger_ = p;
            // With no finger down, a move only changes finger_ and sends nothing.
            if (down_) touch(TouchPhase::Moved, p);
            break;
        case ScriptLine::Kind::Up:
            // An unmatched selector returns before the lift, so the finger stays down.
            if ((!line.selector.empty() || line.point != tl::Vec2{}) && !resolve(line, p)) return;
            traceInput("up", {{"at", point(p), true}});
            if (down_) touch(TouchPhase::Ended, p);
            down_ = false;
            break;
        case ScriptLine::Kind::Key: {
            // The parser lets through only the keys named here.
            tl::KeyCode k = line.argument == "backspace" ? tl::KeyCode::Backspace : tl::KeyCode::Back;
            traceInput("key", {{"key", line.argument}});
            key(k, true);
            // Press and release go out in the same call, so a key is never held across frames.
            key(k, false);
            break;
        }
        case ScriptLine::Kind::Shot: {
            std::string path = (std::filesystem::path(outputDir_) / line.argument).string();
            // An empty shot_ is traced as a failed shot instead of being called, which would
            // throw.
            bool ok = shot_ && shot_(path);
            trace_.event("shot", {{"file", path}, {"ok", ok ? "true" : "false", true}});
            break;
        }
        case ScriptLine::Kind::Dump: {
            std::string path = (std::filesystem::path(outputDir_) / line.argument).string();
            // Written whole or not at all, and a dump that could not be written says so.
            std::error_code ec;
            // Taking the error code keeps a failure here from throwing; the write below decides
            // what ok reports.
            std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
            std::string tree = tl::dumpTree(tl::Director::getInstance()->getRunningScene());
            bool ok = tl::writeFileAtomically(path, tree);
            trace_.event("dump", {{"file", path}, {"ok", ok ? "true" : "false", true}});
            break;
        }
        case ScriptLine::Kind::Wait:  // held in runDue until it is over
            break;
        case ScriptLine::Kind::Quit:
            trace_.event("quit", {});
            // Ends the loop in runDue at once. Lines after the quit stay unplayed, so finished()
            // can still be false.
            quit_ = true;
            break;
    }
}

}  // namespace desktop
