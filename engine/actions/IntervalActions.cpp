/*
 * Sets node properties from the progress t. startWithTarget has to run before update, because it
 * captures the start value or clears the share already applied. The absolute actions work out each
 * value afresh from start and end, so progress may jump or run backwards without drift; the
 * relative ones add the difference between their change at t and the share applied so far.
 * Progress is not clamped here, so an overshooting easing carries values past their end, except
 * for the byte channels.
 */
#include "engine/actions/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace tl {

namespace {

// Progress outside [0, 1] extrapolates: from 0 to 100, t = 1.1 gives 110.
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Elastic easings overshoot; a byte channel stays in range.
uint8_t toByte(float v) {
    // The cast truncates, so adding 0.5 rounds to nearest: 127.5 becomes 128. Clamping comes first
    // because converting an out-of-range float to an integer is undefined; the largest sum, 255.5,
    // still truncates to 255.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

}  // namespace

DelayTime* DelayTime::create(float duration) {
    return makeAutoreleased<DelayTime>(duration);
}

// --- move ----------------------------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, Vec2 to) {
    return makeAutoreleased<MoveTo>(duration, to);
}

bool MoveTo::init(float duration, Vec2 to) {
    to_ = to;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start and not at creation, so in a chain the move begins where the earlier steps
    // left the node.
    from_ = target->getPosition();
}

void MoveTo::update(float t) {
    target_->setPosition(from_ + (to_ - from_) * t);
}

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    return makeAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, Vec2 delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Each run counts its share from zero. A value left from a finished run would make the next
    // run's first update pull the node back by almost the whole delta.
    applied_ = {};
}

// Only the change since the last update is added, so other movers of the node keep their share.
void MoveBy::update(float t) {
    Vec2 now = delta_ * t;
    // With a delta of 100, going from t = 0.25 to 0.5 adds 25 to whatever the position is now, and
    // going back to 0.25 takes the 25 off again.
    target_->setPosition(target_->getPosition() + (now - applied_));
    applied_ = now;
}

// --- scale ---------------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    return makeAutoreleased<ScaleTo>(duration, sx, sy);
}

bool ScaleTo::init(float duration, float sx, float sy) {
    toX_ = sx;
    toY_ = sy;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    target_->setScaleX(lerp(fromX_, toX_, t));
    target_->setScaleY(lerp(fromY_, toY_, t));
}

ScaleBy* ScaleBy::create(float duration, float fx, float fy) {
    return makeAutoreleased<ScaleBy>(duration, fx, fy);
}

bool ScaleBy::init(float duration, float fx, float fy) {
    factorX_ = fx;
    factorY_ = fy;
    return initWithDuration(duration);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Turns the factor into a fixed amount to add: a scale of 2 with factor 1.5 gives a delta of
    // 1, so the node ends at 3 if nothing else scales it. A node at scale 0 gets a delta of 0 and
    // is left at 0.
    delta_ = {target->getScaleX() * (factorX_ - 1), target->getScaleY() * (factorY_ - 1)};
    applied_ = {};
}

void ScaleBy::update(float t) {
    Vec2 now = delta_ * t;
    // Shares from several actions add up and do not multiply: two of these with factor 2, started
    // together at scale 1, add 1 each and end at 3, not 4.
    target_->setScaleX(target_->getScaleX() + (now.x - applied_.x));
    target_->setScaleY(target_->getScaleY() + (now.y - applied_.y));
    applied_ = now;
}

// --- rotate --------------------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    return makeAutoreleased<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
    to_ = degrees;
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getRotation();
    // fmod keeps the sign of the difference, so the turn lies between -360 and 360 and a single
    // correction is enough: from 350 to 10, -340 becomes 20. A half turn in either direction comes
    // out as +180.
    float turn = std::fmod(to_ - from_, 360.0f);
    if (turn > 180) turn -= 360;
    if (turn <= -180) turn += 360;
    turn_ = turn;
}

// From 350 to 10 the angle climbs towards 370, and only a progress of exactly 1 sets it to 10.
void RotateTo::update(float t) {
    // The end lands on the asked angle itself, not on a copy of it a full turn away.
    target_->setRotation(t == 1 ? to_ : from_ + turn_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return makeAutoreleased<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees) {
    degrees_ = degrees;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    applied_ = 0;
}

void RotateBy::update(float t) {
    // The angle is not normalised, so 720 makes two full turns and a negative value turns the
    // other way.
    float now = degrees_ * t;
    target_->setRotation(target_->getRotation() + (now - applied_));
    applied_ = now;
}

// --- fade and tint -------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return makeAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    to_ = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    target_->setOpacity(toByte(lerp(from_, to_, t)));
}

FadeIn* FadeIn::create(float duration) {
    // Like any FadeTo, this starts from the opacity the node has at that moment, so a node already
    // at 255 shows no change.
    return makeAutoreleased<FadeIn>(duration);
}
FadeOut* FadeOut::create(float duration) {
    return makeAutoreleased<FadeOut>(duration);
}

TintTo* TintTo::create(float duration, Color3B color) {
    return makeAutoreleased<TintTo>(duration, color);
}

bool TintTo::init(float duration, Color3B color) {
    to_ = color;
    return initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    target_->setColor(
        {toByte(lerp(from_.r, to_.r, t)), toByte(lerp(from_.g, to_.g, t)), toByte(lerp(from_.b, to_.b, t))});
}

// --- progress ------------------------------------------------------------------------------------

ProgressTo* ProgressTo::create(float duration, float percent) {
    return makeAutoreleased<ProgressTo>(duration, percent);
}

bool ProgressTo::init(float duration, float percent) {
    to_ = percent;
    return initWithDuration(duration);
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Progressable is not a base of Node, so this casts across at run time to an interface the
    // node's own class may add. On other nodes the result is null and update skips the bar, while
    // the action still takes its full duration.
    bar_ = dynamic_cast<Progressable*>(target);
    if (bar_) from_ = bar_->getPercentage();
}

void ProgressTo::update(float t) {
    if (bar_) bar_->setPercentage(lerp(from_, to_, t));
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    return makeAutoreleased<ProgressFromTo>(duration, fromPercent, toPercent);
}

bool ProgressFromTo::init(float duration, float fromPercent, float toPercent) {
    start_ = fromPercent;
    return ProgressTo::init(duration, toPercent);
}

void ProgressFromTo::startWithTarget(Node* target) {
    ProgressTo::startWithTarget(target);
    // Has to follow the base call, which fills from_ with the bar's current percentage. The wanted
    // start is kept apart in start_ so that it survives that overwrite on each run; the bar itself
    // first changes at the next update.
    from_ = start_;
}

}  // namespace tl
