/*
 * Steps keyed timers once per update call. While update runs, cancelling only marks a timer dead
 * and new timers wait in added_, so the loop's indices and references stay valid even when a
 * callback schedules or cancels. After the loop the dead are erased and the waiting timers join,
 * to gather time from the next update on. Lookup, pause and cancel search both lists.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/actions/Action.h"

namespace tl {

Scheduler::Timer* Scheduler::find(const std::string& key, const Node* target) {
    for (auto* list : {&timers_, &added_})
        for (auto& t : *list)
            if (!t.dead && t.target == target && t.key == key) return &t;
    return nullptr;
}

void Scheduler::schedule(std::function<void(float)> fn, const Node* target, const std::string& key,
                         float interval, unsigned repeat, float delay, bool paused) {
    // Re-scheduling the same key replaces its callback and timing.
    if (Timer* t = find(key, target)) t->dead = true;
    // A negative interval or delay becomes 0. The repeat count lands in remaining: 2 gives three
    // runs, which find 2, 1 and 0, and the run that finds 0 is the last.
    Timer timer{std::move(fn), target, key, std::max(0.0f, interval), std::max(0.0f, delay), 0, repeat, paused};
    (updating_ ? added_ : timers_).push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const Node* target) {
    if (Timer* t = find(key, target)) t->dead = true;
    if (!updating_) std::erase_if(timers_, [](const Timer& t) { return t.dead; });
}

void Scheduler::unscheduleAllForTarget(const Node* target) {
    for (auto* list : {&timers_, &added_})
        for (auto& t : *list)
            if (t.target == target) t.dead = true;
    if (!updating_) std::erase_if(timers_, [](const Timer& t) { return t.dead; });
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&timers_, &added_})
        for (auto& t : *list) t.dead = true;
    if (!updating_) timers_.clear();
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    return const_cast<Scheduler*>(this)->find(key, target) != nullptr;
}

void Scheduler::pauseTarget(const Node* target) {
    for (auto* list : {&timers_, &added_})
        for (auto& t : *list)
            if (t.target == target) t.paused = true;
}

void Scheduler::resumeTarget(const Node* target) {
    for (auto* list : {&timers_, &added_})
        for (auto& t : *list)
            if (t.target == target) t.paused = false;
}

void Scheduler::update(float dt) {
    updating_ = true;
    for (size_t i = 0; i < timers_.size(); ++i) {
        // A paused timer gathers no time, so it resumes with the wait it had left.
        if (timers_[i].dead || timers_[i].paused) continue;
        Timer& t = timers_[i];
        t.elapsed += dt;
        // A delay, when given, replaces the first interval.
        double due = (!t.started && t.delay > 0) ? t.delay : t.interval;
        if (t.elapsed + kTimeEpsilon < due) continue;
        // With interval 0.5 and elapsed 0.6 the callback gets 0.6, and 0.1 carries over. A timer
        // runs at most once per update, however long dt is.
        float passed = due == 0 ? dt : static_cast<float>(t.elapsed);
        // Keep the overshoot so a repeating timer keeps its period.
        t.elapsed = due > 0 ? std::max(0.0, t.elapsed - due) : 0;
        t.started = true;
        // The last run marks the timer dead before its callback, so the callback can schedule the
        // same key again as a fresh timer.
        bool last = t.remaining == 0;
        if (!last && t.remaining != kRepeatForever) --t.remaining;
        if (last) t.dead = true;
        // Copy: the callback may schedule or unschedule (and timers_ never grows during update).
        auto fn = t.fn;
        fn(passed);
    }
    updating_ = false;
    std::erase_if(timers_, [](const Timer& t) { return t.dead; });
    for (auto& t : added_)
        if (!t.dead) timers_.push_back(std::move(t));
    added_.clear();
}

}  // namespace tl
