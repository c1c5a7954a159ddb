/*
 * Turns a table of rows into one Sequence through a single template, which serves both the
 * initializer-list and the vector overloads. Without a node, runSteps builds no chain at all.
 */
#include "engine/actions/Steps.h"

#include <vector>

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Node.h"

namespace tl {

namespace {

template <typename Rows>
Sequence* chainOf(const Rows& rows) {
    std::vector<FiniteTimeAction*> chain;
    chain.reserve(rows.size() * 2);
    for (const Step& row : rows) {
        // A delay of zero or less adds no DelayTime: rows {0, f} and {2, g} give CallFunc(f),
        // DelayTime(2), CallFunc(g).
        if (row.delay > 0) chain.push_back(DelayTime::create(row.delay));
        chain.push_back(CallFunc::create(row.fn));
    }
    return Sequence::create(chain);
}

}  // namespace

Sequence* steps(std::initializer_list<Step> rows) {
    return chainOf(rows);
}
Sequence* steps(const std::vector<Step>& rows) {
    return chainOf(rows);
}

Action* runSteps(Node* node, std::initializer_list<Step> rows) {
    return node ? node->runAction(chainOf(rows)) : nullptr;
}

Action* runSteps(Node* node, const std::vector<Step>& rows) {
    return node ? node->runAction(chainOf(rows)) : nullptr;
}

}  // namespace tl
