// Steps every running action once a frame, target by target in the order targets first got an action,
// and each target's actions in the order they were run. Actions added while the manager is stepping
// start in the next frame, so a chain never gets a frame's time twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/actions/Action.h"

namespace tl {

class Node;

class ActionManager {
public:
    // From this many targets on, a frame reads the chains of the next targets ahead of stepping them.
    static constexpr size_t kReadAheadFrom = 2048;

    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct Element {
        Node* target = nullptr;          // retained while it has actions; null = a hole left by tidy
        // Retained; null = removed during a step. From the action arena: usually next to the action.
        std::vector<Action*, action_arena::Allocator<Action*>> actions;
        bool paused = false;
    };
    Element* elementFor(const Node* target) const;
    Element& ensureElement(Node* target, bool paused);
    void dropAction(Element& e, size_t index);
    // Outside a frame: forgets the element's removed actions and, once it has none, its target.
    void tidy(Element& e);
    void compact();
    // Reads ahead along the chains of the groups of targets about to be stepped; changes nothing.
    struct Warmer;
    void warm(Warmer& w, size_t lead) const;

    mutable std::vector<Element> elements_;
    struct Pending {
        Action* action;
        Node* target;
        bool paused;
    };
    std::vector<Pending> pending_;   // retained action and target
    size_t holes_ = 0;               // elements emptied by tidy, waiting for a compact
    uint64_t drops_ = 0;             // actions let go so far; see warm()
    bool updating_ = false;
    bool needsCompact_ = false;
};

}  // namespace tl
