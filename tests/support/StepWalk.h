// A screen played along a table of steps, each at its time after the one before, as a child meets
// it: a timed step is looked at two frames before its time (nothing of it heard or begun yet) and two
// frames after (all of it); a step that only looks at things on their way is looked at at its very
// time; a tap counts the times after it from itself.
//
//   {.name = "the car stops with a honk", .after = 1, .heard = {"stop all", "sounds/CarHornSound.mp3"},
//    .begun = [](Play& p) { return !p.wheelsTurn(); }, .check = ...}
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "support/EventLog.h"
#include "support/Harness.h"

namespace test {

// The screen being played, with the clock of the walk. A screen's own helpers go in a struct
// derived from it.
template <typename Screen>
struct Play {
    Harness& h;
    Screen* scene;
    EventLog log{h};  // the sounds only
    int frame = 1;    // frames since the screen was built (showing it runs the first)
    size_t heardMark = 0;

    void stepTo(int f) {
        if (f > frame) log.step(f - frame);
        frame = std::max(frame, f);
    }
    // The sound lines since the last look, in order (see EventLog).
    std::vector<std::string> heard() {
        std::vector<std::string> out;
        for (size_t i = heardMark; i < log.entries().size(); ++i) out.push_back(log.entries()[i].what);
        heardMark = log.entries().size();
        return out;
    }
};

// What a step that plays nothing hears. (A call rather than `= {}` below: GCC 12 fails to build a
// table of steps that leaves out a braced default of a template's member.)
inline std::vector<std::string> nothingHeard() { return {}; }

template <typename P>
struct Step {
    std::string name;
    double after;  // seconds after the step before: a timed step happens then, a tap is made then
    tl::Node* (*tap)(P&) = nullptr;                   // what is tapped, at its middle
    std::vector<std::string> heard = nothingHeard();  // what the step plays, in order (see Play::heard)
    bool (*begun)(P&) = nullptr;                      // not yet just before the step, true just after
    void (*check)(P&) = nullptr;                      // the step's values, just after it
    bool thenOthers = false;                          // the next screen's (or panel's) own sounds follow
};

template <typename P>
void walk(P& p, const std::vector<Step<P>>& steps) {
    // What the screen played while it was built counts from its first frame.
    p.log.restart(p.frame * Harness::kStep, true);
    p.heardMark = 0;
    int anchor = 0;
    double since = 0;
    constexpr int kSlack = 2;
    for (const Step<P>& step : steps) {
        SCOPED_TRACE(step.name);
        since += step.after;
        const int at = anchor + static_cast<int>(std::lround(since * 60));
        if (at - kSlack > p.frame) {
            p.stepTo(at - kSlack);
            EXPECT_EQ(p.heard(), std::vector<std::string>{}) << "heard before its time";
            if (step.begun) {
                EXPECT_FALSE(step.begun(p)) << "begun before its time";
            }
        }
        if (step.tap) {
            p.stepTo(at);
            tl::Node* target = step.tap(p);
            ASSERT_NE(target, nullptr) << "nothing to tap";
            p.log.tap(centreOf(target));
            p.frame += 1;
            anchor = at;
            since = 0;
        } else if (step.heard.empty() && !step.begun) {
            p.stepTo(at);  // a look at things on their way: at the very time
        } else {
            p.stepTo(at + kSlack);
        }
        std::vector<std::string> heard = p.heard();
        if (step.thenOthers && heard.size() > step.heard.size()) heard.resize(step.heard.size());
        EXPECT_EQ(heard, step.heard);
        if (step.begun) {
            EXPECT_TRUE(step.begun(p)) << "not begun at its time";
        }
        // Once the chain has gone another way the later steps mean nothing (and their nodes may
        // not be there): the first step that differs is the one to read.
        if (::testing::Test::HasFailure()) return;
        if (step.check) step.check(p);
        if (::testing::Test::HasFailure()) return;
    }
}

}  // namespace test
