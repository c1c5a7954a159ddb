/*
 * Turns frame time into progress: intervals sum their steps and pass on the elapsed share,
 * instants fire with 1.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace tl {

void Action::startWithTarget(Node* target) {
    target_ = target;
}

bool ActionInterval::initWithDuration(float d) {
    duration_ = std::max(d, 0.0f);
    elapsed_ = 0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    double t = duration_ > 0 ? elapsed_ / duration_ : 1.0;
    // The same test as isDone, so the finishing step delivers exactly 1: at 0.299995 of 0.3
    // seconds, t becomes 1 instead of 0.99998.
    if (elapsed_ + kTimeEpsilon >= duration_) t = 1.0;
    update(static_cast<float>(std::clamp(t, 0.0, 1.0)));
}

bool ActionInterval::isDone() const { return elapsed_ + kTimeEpsilon >= duration_; }

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;
    update(1);
}

}  // namespace tl
