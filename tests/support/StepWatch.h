// Watches a screen step by step as the player meets it: what is seen and heard to change, a line a
// change, timed from when the watch starts, so that a test can hold a step's whole effect in one row
// of literal lines ("sounds/selection.mp3", "btn2 moving", "flower1 shown") and compare.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/editor/Timeline.h"
#include "support/Harness.h"

namespace test {

// Every effect started ("sounds/x.mp3", "sounds/x.mp3 looped"), "stop all", the music ("music
// sounds/bg.mp3", "music stops"), and every watched thing whose state changes, as "NAME STATE".
// The voice line every five seconds is random and left out.
class StepWatch {
public:
    static constexpr double kFrame = Harness::kStep;

    struct Line {
        double at;
        std::string what;
        int times = 1;  // an expected line seen this many times
    };
    // A thing's state in a word; "" shows nothing (a clip that ran out by itself).
    using State = std::function<std::string()>;

    explicit StepWatch(Harness& h) : h_(h) {}
    void add(std::string name, State state) { things_.push_back({std::move(name), std::move(state), {}}); }
    // A fresh log from now on, `frames` already counted (showing the screen takes one).
    void start(int frames = 0) {
        lines.clear();
        frames_ = frames;
        heard_ = h_.audio().events().size();
        for (Thing& t : things_) t.last = t.state();
    }
    // Frame by frame, looking after each.
    void run(double seconds) {
        for (int n = h_.framesFor(seconds); n > 0; --n) {
            h_.step();
            ++frames_;
            look();
        }
    }
    void down(tl::Vec2 p) { h_.touchDown(p), look(); }
    void move(tl::Vec2 p) { h_.touchMove(p), look(); }
    void up(tl::Vec2 p) { h_.touchUp(p), look(); }
    void tap(tl::Vec2 p) { down(p), run(kFrame), up(p); }

    std::vector<Line> lines;

private:
    struct Thing {
        std::string name;
        State state;
        std::string last;
    };
    static std::string asset(const std::string& path) {
        const size_t at = path.find("sounds/");
        return at != std::string::npos ? path.substr(at) : path.substr(path.find_last_of('/') + 1);
    }
    void look() {
        using Kind = tl::RecordingAudio::Kind;
        const double now = frames_ * kFrame;
        const auto& events = h_.audio().events();
        for (; heard_ < events.size(); ++heard_) {
            const tl::RecordingAudio::Event& e = events[heard_];
            if (e.kind == Kind::EffectPlay && e.path.find("expressionSound/") == std::string::npos)
                lines.push_back({now, asset(e.path) + (e.loop ? " looped" : "")});
            if (e.kind == Kind::StopAllEffects) lines.push_back({now, "stop all"});
            if (e.kind == Kind::MusicPlay) lines.push_back({now, "music " + asset(e.path)});
            if (e.kind == Kind::MusicStop) lines.push_back({now, "music stops"});
        }
        for (Thing& t : things_) {
            std::string state = t.state();
            if (state == t.last) continue;
            if (!state.empty()) lines.push_back({now, t.name + " " + state});
            t.last = std::move(state);
        }
    }

    Harness& h_;
    std::vector<Thing> things_;
    size_t heard_ = 0;
    int frames_ = 0;
};

inline std::string text(const StepWatch::Line& line) {
    char at[32];
    std::snprintf(at, sizeof at, "%6.2f s  ", line.at);
    return at + line.what;
}

// Every expected line was seen within a frame and a half of its time, as often as it says, and
// nothing else was.
inline void expectLines(const std::vector<StepWatch::Line>& expected, const std::vector<StepWatch::Line>& seen) {
    std::vector<bool> used(seen.size());
    std::string wrong;
    for (const StepWatch::Line& e : expected) {
        for (int n = 0; n < e.times; ++n) {
            bool found = false;
            for (size_t i = 0; i < seen.size() && !found; ++i) {
                if (used[i] || seen[i].what != e.what || std::abs(seen[i].at - e.at) > 1.5 * StepWatch::kFrame) continue;
                used[i] = found = true;
            }
            if (!found) wrong += "  missing     " + text(e) + "\n";
        }
    }
    for (size_t i = 0; i < seen.size(); ++i)
        if (!used[i]) wrong += "  unexpected  " + text(seen[i]) + "\n";
    std::string all;
    for (const StepWatch::Line& line : seen) all += "  " + text(line) + "\n";
    EXPECT_TRUE(wrong.empty()) << wrong << "seen:\n" << all;
}

// The latest time in a row of lines: how long the step lasts.
inline double lastOf(const std::vector<StepWatch::Line>& lines) {
    double last = 0;
    for (const StepWatch::Line& line : lines) last = std::max(last, line.at);
    return last;
}

// The usual states.
inline StepWatch::State shown(tl::Node* n) {
    return [n] { return std::string(n->isVisible() ? "shown" : "hidden"); };
}
// A pulse, a slide home: anything running on the node.
inline StepWatch::State moving(tl::Node* n) {
    return [n] { return std::string(n->getNumberOfRunningActions() ? "moving" : "still"); };
}
inline StepWatch::State opacity(tl::Node* n) {
    return [n] { return std::string(n->getOpacity() == 0 ? "clear" : n->getOpacity() == 255 ? "opaque" : "partly"); };
}
inline StepWatch::State scale(tl::Node* n) {
    return [n] { return "scale " + std::to_string(std::lround(n->getScale() * 100)) + "%"; };
}
inline StepWatch::State flag(std::function<bool()> on) {
    return [on = std::move(on)] { return std::string(on() ? "armed" : "disarmed"); };
}
// "plays CLIP" while one of the named clips plays and "stopped" when the timeline is stopped, but
// for a clip played once that runs out by itself: that shows nothing. A name marked " looped" is
// played looped, so it never runs out: at its end it too is "stopped". Other clips show "plays
// another clip", or nothing when `othersQuiet` (and then a stop shows only after a named clip). The
// timeline is kept alive for the watch.
inline StepWatch::State clips(tl::Timeline* timeline, std::vector<std::string> names, bool othersQuiet = false) {
    tl::RefPtr<tl::Timeline> t(timeline);
    return [t, names = std::move(names), othersQuiet, last = std::string(), lastLoops = false]() mutable {
        const std::string marker = " looped";
        const int frame = t->getCurrentFrame();
        if (t->isPlaying()) {
            for (const std::string& entry : names) {
                const bool loops = entry.size() > marker.size() && entry.ends_with(marker);
                const std::string name = loops ? entry.substr(0, entry.size() - marker.size()) : entry;
                const tl::Timeline::Animation* clip = t->findAnimation(name);
                if (!clip || frame < clip->start || frame > clip->end) continue;
                last = name;
                lastLoops = loops;
                return "plays " + name;
            }
            return std::string(othersQuiet ? "" : "plays another clip");
        }
        if (last.empty()) return std::string(othersQuiet ? "" : "stopped");
        const tl::Timeline::Animation* clip = t->findAnimation(last);
        return std::string(clip && frame == clip->end && !lastLoops ? "" : "stopped");
    };
}

}  // namespace test
