/*
 * Turns elapsed time into progress for child actions. In the groups and Repeat, step (seconds) and
 * update (progress from an outer action) both end in seek, so a composition behaves alike whether
 * it runs alone or nested. Groups reach their children through drive, which starts each one only
 * when its time comes; Repeat and RepeatForever start, finish and restart one inner action
 * themselves. A run begins with startWithTarget, which resets the counters that the later calls
 * rely on.
 */
#include "engine/actions/Composition.h"

#include <algorithm>
#include <cmath>

namespace tl {

namespace {

// Needs end > start, as an empty slot would divide zero by zero. Callers treat a slot whose end
// has been reached as finished before they get here, which covers zero-length ones.
float progressIn(double time, double start, double end) {
    return static_cast<float>(std::clamp((time - start) / (end - start), 0.0, 1.0));
}

}  // namespace

// --- group ---------------------------------------------------------------------------------------

bool ActionGroup::initWithChildren(const std::vector<FiniteTimeAction*>& actions, bool parallel) {
    children_.clear();
    children_.reserve(actions.size());
    double at = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) return false;
        double d = std::max(0.0f, a->getDuration());
        // Durations 1, 0, 2 give slots 0-1, 1-1, 1-3 and a total of 3 in a sequence, but 0-1, 0-0,
        // 0-2 and a total of 2 in parallel.
        double start = parallel ? 0 : at;
        children_.push_back({RefPtr<FiniteTimeAction>(a), start, start + d});
        at = parallel ? std::max(at, d) : at + d;
    }
    // Kept in double because the float duration may be rounded; seeking to total_ meets the last
    // child's end exactly.
    total_ = at;
    return initWithDuration(static_cast<float>(at));
}

std::vector<FiniteTimeAction*> ActionGroup::cloneChildren() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(children_.size());
    for (const Child& c : children_) copies.push_back(c.action->clone());
    return copies;
}

void ActionGroup::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (Child& c : children_) {
        c.started = false;
        // Outside the 0 to 1 that seek hands out, so a first update(0) is not taken for a repeat.
        c.progress = -1;
    }
}

void ActionGroup::stop() {
    for (Child& c : children_)
        if (c.started) c.action->stop();
    ActionInterval::stop();
}

void ActionGroup::step(float dt) {
    elapsed_ += dt;
    // Exact double time, not the rounded progress: a boundary is met in the frame that reaches it.
    seek(elapsed_ + kTimeEpsilon >= duration_ ? total_ : elapsed_);
}

void ActionGroup::update(float t) {
    seek(t >= 1 ? total_ : static_cast<double>(t) * total_);
}

void ActionGroup::drive(Child& c, float t) {
    if (!c.started) {
        c.started = true;
        c.progress = -1;
        c.action->startWithTarget(target_);
    }
    // A finished child is offered 1 again and again; dropping equal values keeps a call-back from
    // firing twice. The value is stored before update, since a call-back that restarts the chain
    // resets it.
    if (t == c.progress) return;
    c.progress = t;
    c.action->update(t);
}

// --- sequence ------------------------------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return makeAutoreleased<Sequence>(actions);
}

void Sequence::startWithTarget(Node* target) {
    ActionGroup::startWithTarget(target);
    current_ = 0;
    reached_ = 0;
}

void Sequence::seek(double time) {
    time = std::clamp(time, 0.0, total_);
    // With slots 0-1, 1-1, 1-3, going from 0.9 to 1.2 gives k = 2: the first two children get 1
    // and the third gets 0.2 / 2 = 0.1.
    const size_t n = children_.size();
    // The first child not yet finished at `time`: the one whose slot we are in.
    size_t k = current_;
    while (k < n && time + kTimeEpsilon >= children_[k].end) ++k;
    while (k > 0 && time + kTimeEpsilon < children_[k - 1].end) --k;

    // Each check of target_ below: a call-back may have stopped this chain, which then does no more.
    // Back in time (an easing): later steps are undone, last first. Instant steps stay done.
    for (size_t i = reached_; i > k + 1;) {
        Child& c = children_[--i];
        // With slots 0-1 and 1-3, going from 2 back to 0.5 gives the second child 0 here, then the
        // first 0.5 below. The rewound child stays started, so it is not started afresh on the way
        // forward.
        if (c.started && c.end > c.start && c.progress > 0) {
            drive(c, 0);
            if (!target_) return;
        }
    }
    // Forward: the steps passed since the last frame finish in order, each with update(1).
    for (size_t i = current_; i < k; ++i) {
        drive(children_[i], 1);
        if (!target_) return;
    }
    current_ = k;
    if (k == n) {
        reached_ = n;
        return;
    }
    reached_ = std::max(reached_, k + 1);
    Child& c = children_[k];
    drive(c, progressIn(time, c.start, c.end));
}

// --- spawn ---------------------------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return makeAutoreleased<Spawn>(actions);
}

void Spawn::seek(double time) {
    for (Child& c : children_) {
        // At 1.5 seconds, children lasting 1 and 2 seconds get 1 and 0.75.
        drive(c, time + kTimeEpsilon >= c.end ? 1.0f : progressIn(time, 0, c.end));
        if (!target_) return;
    }
}

// --- repeat --------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return makeAutoreleased<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) return false;
    inner_ = action;
    times_ = times;
    period_ = std::max(0.0f, action->getDuration());
    total_ = period_ * times;
    return initWithDuration(static_cast<float>(total_));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    cycle_ = 0;
    // With zero times the inner action is never started, so stop makes the same test.
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (times_ > 0) inner_->stop();
    ActionInterval::stop();
}

void Repeat::step(float dt) {
    elapsed_ += dt;
    seek(elapsed_ + kTimeEpsilon >= duration_ ? total_ : elapsed_);
}

void Repeat::update(float t) {
    seek(t >= 1 ? total_ : static_cast<double>(t) * total_);
}

void Repeat::seek(double time) {
    // Runs already finished stay finished: easing back across a cycle only rewinds the current one.
    if (cycle_ >= times_) return;
    time = std::clamp(time, 0.0, total_);
    // k counts the runs that should be over. With period 2, three times and time 4.5, k is 2 and
    // the third run gets 0.25. A zero period leaves k at times_, so all runs happen in one call.
    unsigned k = times_;
    if (period_ > 0 && time + kTimeEpsilon < total_)
        k = std::min(times_, static_cast<unsigned>(std::floor((time + kTimeEpsilon) / period_)));
    while (cycle_ < k) {
        inner_->update(1);
        if (!target_) return;
        // The last run is not restarted, which leaves the inner action at its end until stop.
        if (++cycle_ < times_) {
            inner_->stop();
            inner_->startWithTarget(target_);
        }
    }
    if (cycle_ < times_) inner_->update(progressIn(time, cycle_ * period_, (cycle_ + 1) * period_));
}

// --- repeat forever ------------------------------------------------------------------------------

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    return makeAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(FiniteTimeAction* action) {
    if (!action) return false;
    inner_ = action;
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    cycle_ = 0;
    period_ = inner_->getDuration();
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::restartInner() {
    inner_->stop();
    inner_->startWithTarget(target_);
}

void RepeatForever::step(float dt) {
    // A zero period would keep end at 0 and the loop below would never finish.
    if (period_ <= 0) {
        inner_->update(1);
        if (target_) restartInner();
        return;
    }
    // Cycle ends are k x period from the start, never a sum of cycles, so the period cannot drift.
    elapsed_ += dt;
    double end = static_cast<double>(cycle_ + 1) * period_;
    // One long frame can close several cycles: period 0.5 and elapsed 1.2 finish two, then the
    // third gets 0.4.
    while (elapsed_ + kTimeEpsilon >= end) {
        inner_->update(1);
        if (!target_) return;
        ++cycle_;
        restartInner();
        end = static_cast<double>(cycle_ + 1) * period_;
    }
    inner_->update(progressIn(elapsed_, end - period_, end));
}

}  // namespace tl
