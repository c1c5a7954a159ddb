/*
 * Evaluates the easing curves as stateless functions of t and feeds their results to a wrapped
 * action. ActionEase takes its duration from the inner action, passes start and stop on to it, and
 * turns each update into an inner update at the eased progress. Nothing here steps the inner
 * action, so progress alone moves it.
 */
#include "engine/actions/Easing.h"

#include <cmath>
#include <numbers>

namespace tl {

namespace {

// The usual rates are whole numbers; a product is much cheaper than pow in a busy frame.
float power(float t, float rate) {
    if (rate == 2) return t * t;
    if (rate == 3) return t * t * t;
    return std::pow(t, rate);
}

}  // namespace

float easeLinear(float t) {
    return t;
}

float easeIn(float t, float rate) {
    return power(t, rate);
}

// The inverse of easeIn, found by taking the root: at rate 2, t = 0.25 gives 0.5, which easeIn
// turns back into 0.25.
float easeOut(float t, float rate) {
    return std::pow(t, 1 / rate);
}

float easeInOut(float t, float rate) {
    t *= 2;
    if (t < 1) return 0.5f * power(t, rate);
    // The first half turned about its end point (0.5, 0.5): at rate 2, t = 0.75 doubles to 1.5 and
    // gives 1 - 0.5 * 0.25 = 0.875.
    return 1 - 0.5f * power(2 - t, rate);
}

float easeSineInOut(float t) {
    return -0.5f * (std::cos(std::numbers::pi_v<float> * t) - 1);
}

float easeCubicIn(float t) {
    return t * t * t;
}

float easeCubicOut(float t) {
    t -= 1;
    return t * t * t + 1;
}

float easeCubicInOut(float t) {
    t *= 2;
    if (t < 1) return 0.5f * t * t * t;
    t -= 2;
    return 0.5f * (t * t * t + 2);
}

float easeQuarticInOut(float t) {
    t *= 2;
    if (t < 1) return 0.5f * t * t * t * t;
    t -= 2;
    return 1 - 0.5f * t * t * t * t;
}

float easeExponentialInOut(float t) {
    // The formula only comes near its ends: at 0 it would give 0.5 * 2^-10, about 0.0005, so both
    // ends are returned directly.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    t *= 2;
    if (t < 1) return 0.5f * std::exp2(10 * (t - 1));
    return 0.5f * (2 - std::exp2(-10 * (t - 1)));
}

float easeElasticInOut(float t, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (period <= 0) period = 0.3f;
    // With amplitude 1 the wave is shifted by a quarter period, so both halves meet at 0.5.
    const float shift = period / 4;
    const float w = 2 * std::numbers::pi_v<float> / period;
    t = 2 * t - 1;
    if (t < 0) return -0.5f * std::exp2(10 * t) * std::sin((t - shift) * w);
    return 0.5f * std::exp2(-10 * t) * std::sin((t - shift) * w) + 1;
}

float easeBounceOut(float t) {
    if (t >= 1) return 1;
    // 7.5625 is 2.75 squared, so this arc reaches 1 at t = 1 / 2.75. The later arcs are the same
    // parabola, shifted and lifted so that they dip to 0.75, 0.9375 and 0.984375.
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float easeBounceInOut(float t) {
    if (t < 0.5f) return 0.5f * (1 - easeBounceOut(1 - 2 * t));
    return 0.5f * easeBounceOut(2 * t - 1) + 0.5f;
}

bool ActionEase::initWithAction(ActionInterval* inner) {
    if (!inner) return false;
    inner_ = inner;
    return initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The ends are exact whatever the curve's rounding, so a wrapped chain always completes.
    inner_->update(t <= 0 ? 0 : t >= 1 ? 1 : ease(t));
}

}  // namespace tl
