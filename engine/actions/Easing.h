// Easing: the standard curves as plain functions of t in [0, 1] (actions and timelines both use them),
// and the wrappers that reshape the whole progress of an interval action with one of them. Every curve
// starts at exactly 0 and ends at exactly 1; elastic and bounce leave [0, 1] in between.
#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Ref.h"

namespace tl {

float easeLinear(float t);
// t^rate, its mirror, and the two joined at the middle.
float easeIn(float t, float rate);
float easeOut(float t, float rate);
float easeInOut(float t, float rate);
float easeSineInOut(float t);
float easeCubicIn(float t);
float easeCubicOut(float t);
float easeCubicInOut(float t);
float easeQuarticInOut(float t);
float easeExponentialInOut(float t);
// Amplitude 1; period in units of t.
float easeElasticInOut(float t, float period = 0.3f);
float easeBounceOut(float t);
float easeBounceInOut(float t);

// Runs an inner interval action over the same duration, feeding it eased progress.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    const Action* runningPart() const override { return inner_.get(); }

protected:
    bool initWithAction(ActionInterval* inner);
    virtual float ease(float t) const = 0;
    RefPtr<ActionInterval> inner_;
};

template <float (*Curve)(float)>
class EaseWith final : public ActionEase {
public:
    static EaseWith* create(ActionInterval* inner) { return makeAutoreleased<EaseWith>(inner); }
    bool init(ActionInterval* inner) { return initWithAction(inner); }
    EaseWith* clone() const override { return create(inner_->clone()); }

protected:
    float ease(float t) const override { return Curve(t); }
};

// The default parameter is given in thousandths: the browser build's compiler takes no float as a
// template argument.
template <float (*Curve)(float, float), int kDefaultThousandths>
class EaseWithParameter final : public ActionEase {
public:
    static constexpr float kDefault = kDefaultThousandths / 1000.0f;
    static EaseWithParameter* create(ActionInterval* inner, float parameter = kDefault) {
        return makeAutoreleased<EaseWithParameter>(inner, parameter);
    }
    bool init(ActionInterval* inner, float parameter) {
        parameter_ = parameter;
        return initWithAction(inner);
    }
    EaseWithParameter* clone() const override { return create(inner_->clone(), parameter_); }

protected:
    float ease(float t) const override { return Curve(t, parameter_); }

private:
    float parameter_ = kDefault;
};

// create(action, rate = 2)
using EaseIn = EaseWithParameter<easeIn, 2000>;
using EaseOut = EaseWithParameter<easeOut, 2000>;
using EaseInOut = EaseWithParameter<easeInOut, 2000>;
// create(action, period = 0.3)
using EaseElasticInOut = EaseWithParameter<easeElasticInOut, 300>;
// create(action)
using EaseSineInOut = EaseWith<easeSineInOut>;
using EaseBounceInOut = EaseWith<easeBounceInOut>;
using EaseExponentialInOut = EaseWith<easeExponentialInOut>;
using EaseCubicActionIn = EaseWith<easeCubicIn>;
using EaseCubicActionOut = EaseWith<easeCubicOut>;
using EaseCubicActionInOut = EaseWith<easeCubicInOut>;
using EaseQuarticActionInOut = EaseWith<easeQuarticInOut>;

}  // namespace tl
