// The actions that change one property of a node over a duration: move, scale, rotate, fade, tint,
// progress, and the plain delay. "To" actions head for a fixed value from wherever the node is when they
// start; "By" actions add their change on top of whatever else moves the node, so two of them compose.
#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Geometry.h"

namespace tl {

// Implemented by nodes that show a percentage (the progress bar); ProgressTo/FromTo drive it. The
// defaults just keep the value, so an implementer may override only the side it cares about.
class Progressable {
public:
    virtual ~Progressable() = default;
    virtual void setPercentage(float percent) { percentage_ = percent; }
    virtual float getPercentage() const { return percentage_; }

private:
    float percentage_ = 0;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    void update(float) override {}
    DelayTime* clone() const override { return create(duration_); }
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, Vec2 to);
    bool init(float duration, Vec2 to);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override { return create(duration_, to_); }

private:
    Vec2 from_, to_;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, Vec2 delta);
    bool init(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override { return create(duration_, delta_); }

private:
    Vec2 delta_, applied_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float sx, float sy);
    bool init(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override { return create(duration_, toX_, toY_); }

private:
    float fromX_ = 1, fromY_ = 1, toX_ = 1, toY_ = 1;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float factor) { return create(duration, factor, factor); }
    static ScaleBy* create(float duration, float fx, float fy);
    bool init(float duration, float fx, float fy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleBy* clone() const override { return create(duration_, factorX_, factorY_); }

private:
    float factorX_ = 1, factorY_ = 1;
    Vec2 delta_, applied_;
};

// Degrees clockwise, the short way round: the turn is normalised to (-180, 180].
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override { return create(duration_, to_); }

private:
    float from_ = 0, turn_ = 0, to_ = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override { return create(duration_, degrees_); }

private:
    float degrees_ = 0, applied_ = 0;
};

// Opacity 0-255.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override { return create(duration_, to_); }

protected:
    float from_ = 255;
    uint8_t to_ = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 255); }
    FadeIn* clone() const override { return create(duration_); }
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 0); }
    FadeOut* clone() const override { return create(duration_); }
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, Color3B color);
    bool init(float duration, Color3B color);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override { return create(duration_, to_); }

private:
    Color3B from_, to_;
};

// Drives a Progressable node from its current percentage; does nothing on any other node.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    bool init(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressTo* clone() const override { return create(duration_, to_); }

protected:
    Progressable* bar_ = nullptr;
    float from_ = 0, to_ = 0;
};

class ProgressFromTo : public ProgressTo {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    bool init(float duration, float fromPercent, float toPercent);
    void startWithTarget(Node* target) override;
    ProgressFromTo* clone() const override { return create(duration_, start_, to_); }

private:
    float start_ = 0;
};

}  // namespace tl
