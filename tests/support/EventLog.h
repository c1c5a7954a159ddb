// What a screen does, frame by frame, written down as short lines stamped with the seconds since the
// log was (re)started, so a test can hold a step's whole chain against a table of the times, sounds,
// clips, moves and flags it must have:
//
//   {0.5, "root FlourDropingAnimation"}, {0.5, "sounds/sugar-pouring.mp3 looped"}, {1.8, "stop all"},
//   {4.0, "bowl at 15.11,81.22"}, {3.8, "egg armed"}, {3.8, "burst"}, {0, "sounds/rub-shampoo.mp3", 6}
//
// Sounds: "sounds/x.mp3" (once), "sounds/x.mp3 looped", "stop sounds/x.mp3" (one effect), "stop all"
// (every effect), "music sounds/x.mp3", "music stops"; the random voice lines are left out.
// Watched things: "name state" each time the state changes, at the read that sees it (each frame and
// each touch). A value that moves (a place, a scale, a fade, a fill) is written once, where and when
// it comes to rest: stamped when it last changed, once it has held for a frame. Edges: "burst" when
// the burst starts; "name Clip" when a timeline starts one of the clips it is told, "name stopped"
// when it is stopped.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/editor/Timeline.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "support/Harness.h"

namespace test {

class EventLog {
public:
    struct Entry {
        double at;
        std::string what;
        int times = 1;  // an expected line seen this many times at that moment
    };
    using Entries = std::vector<Entry>;

    // Without `sounds` only what is watched is written.
    explicit EventLog(Harness& h, bool sounds = true) : h_(h), sounds_(sounds) {}

    // A thing to follow ("hidden"/"shown", a flag, a clip): each change is written as
    // `name + " " + state`; an empty state writes nothing.
    void watch(const std::string& name, std::function<std::string()> state) {
        watches_.push_back(Watch{name, std::move(state), false, {}, {}, 0});
    }
    // A value that moves on its way (a place, a fill): written where it comes to rest.
    void watchSettled(const std::string& name, std::function<std::string()> value) {
        watches_.push_back(Watch{name, std::move(value), true, {}, {}, 0});
    }
    void watchVisible(const std::string& name, tl::Node* node) {
        watch(name, [node] { return std::string(node->isVisible() ? "shown" : "hidden"); });
    }
    void watchFlag(const std::string& name, std::function<bool()> flag, const char* on = "armed",
                   const char* off = "off") {
        watch(name, [flag = std::move(flag), on, off] { return std::string(flag() ? on : off); });
    }
    void watchImage(const std::string& name, tl::Sprite* sprite) {
        watch(name, [sprite] { return "image " + sprite->getImageFile(); });
    }
    // A pulse, a slide home: anything running on the node.
    void watchMoving(const std::string& name, tl::Node* node) {
        watch(name, [node] { return std::string(node->getNumberOfRunningActions() ? "moving" : "still"); });
    }
    // A layer rubbed or washed on and off, in three words: when it starts to show and when it is full.
    void watchFill(const std::string& name, tl::Node* node) {
        watch(name, [node] {
            const int o = node->getOpacity();
            return std::string(o == 0 ? "clear" : o == 255 ? "opaque" : "partly");
        });
    }
    void watchPosition(const std::string& name, tl::Node* node) {
        watchSettled(name, [node] { return "at " + point(node->getPosition()); });
    }
    void watchScale(const std::string& name, tl::Node* node) {
        watchSettled(name, [node] { return "scale " + number(node->getScale()); });
    }
    void watchOpacity(const std::string& name, tl::Node* node) {
        watchSettled(name, [node] { return "opacity " + std::to_string(node->getOpacity()); });
    }

    // An edge: each read that answers a line writes it. Called once quietly at every restart.
    void trigger(std::function<std::string()> line) { triggers_.push_back(std::move(line)); }
    // "burst" each time the burst starts.
    void watchBurst(tl::ParticleSystem* burst) {
        trigger([burst, was = false]() mutable {
            const bool fired = burst->isActive() && !was;
            was = burst->isActive();
            return std::string(fired ? "burst" : "");
        });
    }
    // "name Clip" each time the timeline starts one of `clips` (a loop going round is not a start);
    // "name stopped" when it is stopped, but for a clip played once that runs out on its last frame
    // (a name marked " looped" is played looped: it never runs out). A range none of the clips covers
    // is written "name ?frame", or left out with `othersQuiet` (a stop then shows only after one of
    // the clips).
    void watchClips(const std::string& name, std::function<tl::Timeline*()> timeline,
                    std::vector<std::string> clips, bool othersQuiet = false) {
        struct Clip {
            std::string name;
            bool loops;
        };
        std::vector<Clip> named;
        const std::string marker = " looped";
        for (const std::string& clip : clips) {
            const bool loops = clip.size() > marker.size() && clip.ends_with(marker);
            named.push_back({loops ? clip.substr(0, clip.size() - marker.size()) : clip, loops});
        }
        watch(name, [timeline = std::move(timeline), named = std::move(named), othersQuiet,
                     seen = tl::RefPtr<tl::Timeline>(), played = false, playing = -1, last = -1,
                     other = std::string()]() mutable {
            tl::Timeline* t = timeline();
            if (t != seen.get()) {  // another screen's, or none
                seen = tl::RefPtr<tl::Timeline>(t);  // kept for the watch: a screen may let it go
                played = false;
                playing = last = -1;
                other.clear();
            }
            if (!t) return std::string();
            const int frame = t->getCurrentFrame();
            auto range = [&](int k) { return t->findAnimation(named[k].name); };
            auto covers = [&](int k) {
                const tl::Timeline::Animation* r = range(k);
                return r && frame >= r->start && frame <= r->end;
            };
            if (!t->isPlaying()) {
                playing = -1;
                other.clear();
                // Nothing of it seen playing yet: nothing to stop.
                if (last < 0) return std::string(played && !othersQuiet ? "stopped" : "");
                const tl::Timeline::Animation* r = range(last);
                const bool ranOut = !named[last].loops && r && frame == r->end;
                return std::string(ranOut ? "" : "stopped");
            }
            played = true;
            if (playing < 0 || !covers(playing)) {
                // Clips that meet share a frame: the one that starts there is the one just played.
                playing = -1;
                for (int k = 0; k < static_cast<int>(named.size()); ++k)
                    if (covers(k) && (playing < 0 || range(k)->start > range(playing)->start)) playing = k;
            }
            if (playing >= 0) {
                last = playing;
                other.clear();
                return named[playing].name;
            }
            if (other.empty()) other = "?" + std::to_string(frame);
            return othersQuiet ? std::string() : other;
        });
    }

    // Time counts from `now` again and the lines so far are forgotten; the states watched now are
    // where changes count from. With `keepSounds` the sounds already played are written at `now`.
    void restart(double now = 0, bool keepSounds = false) {
        now_ = now;
        entries_.clear();
        sound_ = keepSounds ? 0 : h_.audio().events().size();
        for (Watch& w : watches_) {
            w.shown = w.current = w.value();
            w.changedAt = now;
        }
        for (auto& t : triggers_) t();
        read();
    }

    double now() const { return now_; }
    const Entries& entries() const { return entries_; }

    // What happened since the last read (a touch), at the current time.
    void read() {
        using Kind = tl::RecordingAudio::Kind;
        const auto& events = h_.audio().events();
        if (sound_ > events.size()) sound_ = 0;
        if (!sounds_) sound_ = events.size();
        for (; sound_ < events.size(); ++sound_) {
            const tl::RecordingAudio::Event& e = events[sound_];
            const std::string path = assetName(e.path);
            switch (e.kind) {
                case Kind::StopAllEffects: write(now_, "stop all"); break;
                case Kind::EffectPlay:
                    if (path.starts_with("sounds/expressionSound/")) break;  // the random voice lines
                    write(now_, path + (e.loop ? " looped" : ""));
                    break;
                case Kind::EffectStop: write(now_, "stop " + path); break;
                case Kind::MusicPlay: write(now_, "music " + path); break;
                case Kind::MusicStop: write(now_, "music stops"); break;
                case Kind::MusicVolume: break;
            }
        }
        for (Watch& w : watches_) {
            const std::string v = w.value();
            if (!w.settles) {
                if (v != w.shown && !v.empty()) write(now_, w.name + " " + v);
                w.shown = v;
            } else if (v != w.current) {
                w.current = v;
                w.changedAt = now_;
            } else if (v != w.shown && now_ > w.changedAt + 1e-9) {
                w.shown = v;
                if (!v.empty()) write(w.changedAt, w.name + " " + v);
            }
        }
        for (auto& t : triggers_)
            if (std::string line = t(); !line.empty()) write(now_, line);
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            h_.step();
            now_ += Harness::kStep;
            read();
        }
    }
    // As many frames as it takes for `seconds` to pass, as the harness counts them.
    void advance(double seconds) { step(h_.framesFor(seconds)); }
    // Frames until `seconds` on the log's clock have passed; `each` runs after every frame.
    void runUntil(double seconds, const std::function<void()>& each = {}) {
        while (now_ < seconds - 1e-9) {
            step();
            if (each) each();
        }
    }
    // The log's clock read as the harness's (Harness::at): the frame at `seconds` or the first after
    // it, the last frame strictly before it, the first strictly after it.
    void at(double seconds) {
        while (now_ < seconds - kWithinAFrame) step();
    }
    void justBefore(double seconds) {
        while (now_ + Harness::kStep < seconds - kWithinAFrame) step();
    }
    void justAfter(double seconds) {
        while (now_ < seconds + kWithinAFrame) step();
    }
    // Frames until every line due by `seconds` is written, `each` after every frame: two past it, as a
    // line a frame late still matches and a value is written once it has held a frame.
    void runPast(double seconds, const std::function<void()>& each = {}) {
        runUntil(seconds + 2 * Harness::kStep, each);
    }
    // The touches as the harness makes them, read at each; a tap is down, a frame, up.
    void down(tl::Vec2 p) { h_.touchDown(p), read(); }
    void move(tl::Vec2 p) { h_.touchMove(p), read(); }
    void up(tl::Vec2 p) { h_.touchUp(p), read(); }
    void tap(tl::Vec2 p) {
        down(p);
        step();
        up(p);
    }

    // The lines since the restart are `expected`, each within a frame of its time (as many times as
    // it says), and no others.
    ::testing::AssertionResult matches(const Entries& expected) const {
        std::vector<bool> used(entries_.size(), false);
        std::ostringstream missing, unexpected;
        for (const Entry& e : expected) {
            for (int n = 0; n < e.times; ++n) {
                bool found = false;
                for (size_t i = 0; i < entries_.size() && !found; ++i) {
                    if (used[i] || entries_[i].what != e.what) continue;
                    if (std::abs(entries_[i].at - e.at) > Harness::kStep + 1e-6) continue;
                    used[i] = found = true;
                }
                if (!found) missing << "\n  " << stamp(e.at) << "  " << e.what;
            }
        }
        for (size_t i = 0; i < entries_.size(); ++i)
            if (!used[i]) unexpected << "\n  " << stamp(entries_[i].at) << "  " << entries_[i].what;
        if (missing.str().empty() && unexpected.str().empty()) return ::testing::AssertionSuccess();
        std::ostringstream all;
        for (const Entry& e : entries_) all << "\n  " << stamp(e.at) << "  " << e.what;
        return ::testing::AssertionFailure()
               << "missing:" << missing.str() << "\nnot expected:" << unexpected.str()
               << "\nseen:" << all.str();
    }

    // The time of the last of them: how long a step lasts.
    static double lastAt(const Entries& entries) {
        double last = 0;
        for (const Entry& e : entries) last = std::max(last, e.at);
        return last;
    }
    static std::string number(double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", v);
        return text;
    }
    static std::string point(tl::Vec2 p) { return number(p.x) + "," + number(p.y); }

private:
    struct Watch {
        std::string name;
        std::function<std::string()> value;
        bool settles;
        std::string shown, current;
        double changedAt = 0;
    };

    static std::string stamp(double at) {
        char text[16];
        std::snprintf(text, sizeof text, "%6.3f", at);
        return text;
    }
    // "sounds/x.mp3" for a sound the audio backend got by its full path.
    static std::string assetName(const std::string& full) {
        const std::string root = std::string(TESSALOO_TEST_ASSETS) + "/";
        return full.starts_with(root) ? full.substr(root.size()) : full;
    }
    void write(double at, std::string what) { entries_.push_back({at, std::move(what)}); }

    // Far less than a frame, far more than the fixed step's rounding over a long run.
    static constexpr double kWithinAFrame = 1e-4;

    Harness& h_;
    bool sounds_;
    std::vector<Watch> watches_;
    std::vector<std::function<std::string()>> triggers_;
    Entries entries_;
    size_t sound_ = 0;
    double now_ = 0;
};

}  // namespace test
