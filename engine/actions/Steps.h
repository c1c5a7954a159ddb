// Timed chains written as a table of (delay, step) rows: each step runs once its delay, counted from
// the previous step, has passed.
//
//     runSteps(this, {
//         {1.5, [this] { showLips(); }},
//         {8.5, [this] { finish(); }},
//     });
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/actions/Composition.h"

namespace tl {

class Node;

struct Step {
    float delay = 0;  // seconds after the previous step
    std::function<void()> fn;
};

// Sequence(Delay(d1), CallFunc(f1), Delay(d2), CallFunc(f2), ...), not run: nest it in a repeat or spawn.
Sequence* steps(std::initializer_list<Step> rows);
Sequence* steps(const std::vector<Step>& rows);
// Runs steps(rows) on the node; the returned action can be tagged or stopped. Null without a node.
Action* runSteps(Node* node, std::initializer_list<Step> rows);
Action* runSteps(Node* node, const std::vector<Step>& rows);

}  // namespace tl
