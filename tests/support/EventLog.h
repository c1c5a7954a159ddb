// What a screen does, frame by frame, written down as short lines stamped with the seconds since the
// log was (re)started, so a test can hold a step's whole chain against a table of the times, sounds,
// clips, moves and flags it must have:
//
//   {0.5, "root FlourDropingAnimation"}, {0.5, "loop sounds/sugar-pouring.mp3"}, {1.8, "stop sounds"},
//   {4.0, "bowl at 15.11,81.22"}, {3.8, "egg armed"}, {3.8, "burst"}
//
// Sounds: "sounds/x.mp3" (once), "loop sounds/x.mp3", "stop sounds" (all effects); the random voice
// lines are left out. Watched values: "name value" when a value changes, stamped when it changed and
// written once it has held for a frame, so a move is written once, where and when it ends. Edges:
// "burst" when the burst starts, "name Clip" when a timeline starts one of the clips it is told.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"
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
    };
    using Entries = std::vector<Entry>;

    // Without `sounds` only what is watched is written.
    explicit EventLog(Harness& h, bool sounds = true) : h_(h), sounds_(sounds) {}

    // A value to follow ("hidden"/"shown", a position, a flag): its changes are written as
    // `name + " " + value`; an empty value writes nothing.
    void watch(const std::string& name, std::function<std::string()> value) {
        watches_.push_back(Watch{name, std::move(value), {}, {}, 0});
    }
    void watchVisible(const std::string& name, tl::Node* node) {
        watch(name, [node] { return std::string(node->isVisible() ? "shown" : "hidden"); });
    }
    void watchPosition(const std::string& name, tl::Node* node) {
        watch(name, [node] { return "at " + point(node->getPosition()); });
    }
    void watchScale(const std::string& name, tl::Node* node) {
        watch(name, [node] { return "scale " + number(node->getScale()); });
    }
    void watchOpacity(const std::string& name, tl::Node* node) {
        watch(name, [node] { return "opacity " + std::to_string(node->getOpacity()); });
    }
    void watchImage(const std::string& name, tl::Sprite* sprite) {
        watch(name, [sprite] { return "image " + sprite->getImageFile(); });
    }
    void watchFlag(const std::string& name, std::function<bool()> flag, const char* on = "armed",
                   const char* off = "off") {
        watch(name, [flag = std::move(flag), on, off] { return std::string(flag() ? on : off); });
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
    // a range none of them covers is written as "name ?frame".
    void watchClips(const std::string& name, std::function<tl::Timeline*()> timeline,
                    std::vector<std::string> clips) {
        trigger([name, timeline = std::move(timeline), clips = std::move(clips),
                 current = std::string()]() mutable {
            tl::Timeline* t = timeline();
            if (!t || !t->isPlaying()) {
                current.clear();
                return std::string();
            }
            const int frame = t->getCurrentFrame();
            auto covers = [&](const std::string& clip) {
                const tl::Timeline::Animation* range = t->findAnimation(clip);
                return range && frame >= range->start && frame <= range->end ? range : nullptr;
            };
            if (!current.empty() && covers(current)) return std::string();
            // Clips that meet share a frame: the one that starts there is the one just played.
            const tl::Timeline::Animation* best = nullptr;
            for (const std::string& clip : clips)
                if (const auto* range = covers(clip); range && (!best || range->start > best->start))
                    best = range;
            current = best ? best->name : "?" + std::to_string(frame);
            return name + " " + current;
        });
    }

    // Time counts from `now` again and the lines so far are forgotten; the values watched now are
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
        const auto& events = h_.audio().events();
        if (sound_ > events.size()) sound_ = 0;
        if (!sounds_) sound_ = events.size();
        for (; sound_ < events.size(); ++sound_) {
            const tl::RecordingAudio::Event& e = events[sound_];
            if (e.kind == tl::RecordingAudio::Kind::StopAllEffects) {
                write(now_, "stop sounds");
            } else if (e.kind == tl::RecordingAudio::Kind::EffectPlay) {
                const std::string path = assetName(e.path);
                if (path.starts_with("sounds/expressionSound/")) continue;  // the random voice lines
                write(now_, (e.loop ? "loop " : "") + path);
            } else if (e.kind == tl::RecordingAudio::Kind::EffectStop) {
                write(now_, "stop " + assetName(e.path));
            }
        }
        for (Watch& w : watches_) {
            const std::string v = w.value();
            if (v != w.current) {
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
    // Frames until `seconds` on the log's clock have passed; `each` runs after every frame.
    void runUntil(double seconds, const std::function<void()>& each = {}) {
        while (now_ < seconds - 1e-9) {
            step();
            if (each) each();
        }
    }
    // A tap as the harness does it (down, a frame, up), read at each touch.
    void tap(tl::Vec2 p) {
        h_.touchDown(p);
        read();
        step();
        h_.touchUp(p);
        read();
    }

    // The lines since the restart are `expected`, each within a frame of its time, and no others.
    ::testing::AssertionResult matches(const Entries& expected) const {
        std::vector<bool> used(entries_.size(), false);
        std::ostringstream missing, unexpected;
        for (const Entry& e : expected) {
            bool found = false;
            for (size_t i = 0; i < entries_.size() && !found; ++i) {
                if (used[i] || entries_[i].what != e.what) continue;
                if (std::abs(entries_[i].at - e.at) > Harness::kStep + 1e-6) continue;
                used[i] = found = true;
            }
            if (!found) missing << "\n  " << stamp(e.at) << "  " << e.what;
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

    // The time of the last of them.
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

    Harness& h_;
    bool sounds_;
    std::vector<Watch> watches_;
    std::vector<std::function<std::string()>> triggers_;
    Entries entries_;
    size_t sound_ = 0;
    double now_ = 0;
};

}  // namespace test
