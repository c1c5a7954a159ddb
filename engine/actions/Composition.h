// Building bigger actions from smaller ones: one after another (Sequence), side by side (Spawn), n
// times (Repeat) and endlessly (RepeatForever). Time is handed on exactly: the part of a frame left
// after one step goes to the next, so zero-length steps at a boundary run in the same frame and loops
// keep their period. Under an easing that moves time backwards, a chain seeks back and forth through
// its steps; each step starts once per run and instant steps never fire twice.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/ActionArena.h"
#include "engine/core/Ref.h"

namespace tl {

// The children of a sequence or spawn and what each has been given in the current run.
class ActionGroup : public ActionInterval {
public:
    size_t size() const { return children_.size(); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;

protected:
    struct Child {
        RefPtr<FiniteTimeAction> action;
        double start = 0, end = 0;  // the child's slot in the group's time
        float progress = 0;         // last progress given
        bool started = false;
    };
    bool initWithChildren(const std::vector<FiniteTimeAction*>& actions, bool parallel);
    // Moves the group to `time` seconds into its run.
    virtual void seek(double time) = 0;
    // Starts the child if its slot has not begun yet in this run, then applies progress t.
    void drive(Child& c, float t);
    std::vector<FiniteTimeAction*> cloneChildren() const;

    // From the action arena, so the steps sit right after the group that runs them.
    std::vector<Child, action_arena::Allocator<Child>> children_;
    double total_ = 0;
};

template <typename... A>
concept ActionPointers = (std::convertible_to<A, FiniteTimeAction*> && ...);

// A null child fails the whole chain (create returns null).
class Sequence : public ActionGroup {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions) {
        return create(std::vector<FiniteTimeAction*>(actions));
    }
    template <typename... A>
    requires ActionPointers<A...>
    static Sequence* create(A... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions) { return initWithChildren(actions, false); }
    Sequence* clone() const override { return create(cloneChildren()); }
    void startWithTarget(Node* target) override;
    const Action* runningPart() const override {
        return current_ < children_.size() ? children_[current_].action.get() : nullptr;
    }

protected:
    void seek(double time) override;

private:
    size_t current_ = 0;  // children before it have finished
    size_t reached_ = 0;  // children from it on have not started
};

// All children start together; lasts as long as the longest.
class Spawn : public ActionGroup {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions) {
        return create(std::vector<FiniteTimeAction*>(actions));
    }
    template <typename... A>
    requires ActionPointers<A...>
    static Spawn* create(A... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions) { return initWithChildren(actions, true); }
    Spawn* clone() const override { return create(cloneChildren()); }

protected:
    void seek(double time) override;
};

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    const Action* runningPart() const override { return inner_.get(); }
    Repeat* clone() const override { return create(inner_->clone(), times_); }

private:
    void seek(double time);

    RefPtr<FiniteTimeAction> inner_;
    double period_ = 0, total_ = 0;
    unsigned times_ = 1;
    unsigned cycle_ = 0;  // the run in progress; times_ once all are done
};

// Never done; stop it through the node. An inner action of zero length runs once a frame.
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    bool init(FiniteTimeAction* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    // Progress within the current cycle.
    void update(float t) override { inner_->update(t); }
    const Action* runningPart() const override { return inner_.get(); }
    RepeatForever* clone() const { return create(inner_->clone()); }

private:
    void restartInner();

    RefPtr<FiniteTimeAction> inner_;
    double elapsed_ = 0;  // since start: cycle k ends once this reaches k x period
    double period_ = 0;   // the inner action's length, as it was at the start
    uint64_t cycle_ = 0;
};

}  // namespace tl
