// The base of every action: something that changes a node over time, stepped once a frame by the
// action manager. Interval actions map elapsed time to a progress t in [0, 1] and apply update(t);
// instant actions do their work once, when first stepped.
#pragma once

#include <cstddef>
#include <new>

#include "engine/actions/ActionArena.h"
#include "engine/core/Ref.h"

namespace tl {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Actions come from the action arena, so a node's loop sits together in memory.
    static void* operator new(size_t bytes) { return action_arena::allocate(bytes); }
    static void operator delete(void* block, size_t bytes) noexcept {
        action_arena::deallocate(block, bytes);
    }
    static void* operator new(size_t bytes, std::align_val_t align) { return ::operator new(bytes, align); }
    static void operator delete(void* block, size_t, std::align_val_t align) noexcept {
        ::operator delete(block, align);
    }

    virtual void startWithTarget(Node* target);
    // Called when the action finishes or is removed; the target is forgotten.
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const = 0;
    // One frame of dt seconds.
    virtual void step(float dt) = 0;
    // Progress t in [0, 1]; may be outside for overshooting easings.
    virtual void update(float t) = 0;
    // The inner action the next step will go through, if any (an easing's action, a sequence's current
    // step). Only a hint: the manager reads ahead along it to fetch a whole chain before stepping it, so
    // the part must live as long as this action does.
    virtual const Action* runningPart() const { return nullptr; }

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    // Pointers first: the narrow fields below and in the subclasses then pack without padding.
    Node* target_ = nullptr;
    int tag_ = kInvalidTag;
};

// An action with a known length. Repeats, sequences and easings are built from these.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    // A fresh copy that can run on another node.
    virtual FiniteTimeAction* clone() const = 0;

protected:
    float duration_ = 0;
};

// Time comparisons allow for the rounding of summed frame steps, so that a "wait t" completes in the
// first frame whose accumulated time reaches t.
inline constexpr double kTimeEpsilon = 1e-5;

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    // Narrowed so that wrappers (easings, repeats) can copy their inner action as an interval.
    ActionInterval* clone() const override = 0;

protected:
    bool initWithDuration(float d);
    double elapsed_ = 0;
};

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    ActionInstant* clone() const override = 0;

protected:
    bool done_ = false;
};

}  // namespace tl
