// The one touch listener a tappable node (a menu, an editor button) keeps for itself: one-by-one,
// swallowing, bound to the node by scene-graph priority, with began/moved/ended/cancelled sent to the
// node's own member functions. bind() makes and registers it, and again whenever the dispatcher has
// dropped it (a cleanup, or "remove every listener", while the node was off stage). Also the rule
// they share for claiming a touch at all: the node and every ancestor are shown.
#pragma once

#include <functional>

#include "engine/core/Ref.h"

namespace tl {

class Event;
class EventListenerTouchOneByOne;
class Node;
struct Touch;

class TouchBinding {
public:
    TouchBinding();
    ~TouchBinding();
    TouchBinding(const TouchBinding&) = delete;
    TouchBinding& operator=(const TouchBinding&) = delete;

    // Nothing to do while the listener is still registered.
    template <typename N>
    void bind(N* node, bool (N::*began)(Touch*), void (N::*moved)(Touch*), void (N::*ended)(Touch*),
              void (N::*cancelled)()) {
        if (isRegistered()) return;
        attach(node, {[node, began](Touch* t, Event*) { return (node->*began)(t); },
                      [node, moved](Touch* t, Event*) { (node->*moved)(t); },
                      [node, ended](Touch* t, Event*) { (node->*ended)(t); },
                      [node, cancelled](Touch*, Event*) { (node->*cancelled)(); }});
    }

    bool isRegistered() const;

private:
    struct Handlers {
        std::function<bool(Touch*, Event*)> began;
        std::function<void(Touch*, Event*)> moved, ended, cancelled;
    };
    void attach(Node* node, Handlers handlers);

    RefPtr<EventListenerTouchOneByOne> listener_;
};

// False when the node or any ancestor is hidden: a hidden menu or button leaves touches to others.
bool visibleInTree(const Node* node);

}  // namespace tl
