// What a panel uses to take the whole screen while it is up: one touch listener that asks before
// every other (a fixed priority below all of them, so before the screens, their menus and their
// panels), claims every touch and keeps it from everything beneath. The fingers already down when it
// comes up are cancelled, so a drag stops where it is. The owner still tests its own buttons: each
// new touch is handed to it first. Two levels: a panel of the game (the exit panel) and, above
// every panel, the parental gate.
#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "engine/events/EventDispatcher.h"

namespace tl {
class Node;
}  // namespace tl

class Modal {
public:
    enum class Level { Panel, Gate };
    // Touches are offered in ascending fixed priority, before any node-bound listener.
    static int priorityOf(Level level);

    explicit Modal(Level level) : level_(level) {}
    ~Modal();
    Modal(const Modal&) = delete;
    Modal& operator=(const Modal&) = delete;

    // Up over `owner`, a node of the running scene: from now on every touch that begins goes to
    // `onTouch` and to nothing else, and the touches in progress are cancelled. With `onBack`, the
    // keys are taken too: Back (or Backspace) calls it, and no key reaches anything beneath.
    // Raising a modal that is up changes only its handlers. Once the owner has left the running
    // scene the modal lowers itself at the next touch, so a screen that is left never takes its
    // successor's touches.
    void raise(tl::Node* owner, std::function<void(tl::Touch*)> onTouch, std::function<void()> onBack = {});
    void lower();
    bool isUp() const;

private:
    Level level_;
    tl::WeakRef<tl::Node> owner_;
    std::function<void(tl::Touch*)> onTouch_;
    std::function<void()> onBack_;
    tl::RefPtr<tl::EventListenerTouchOneByOne> touches_;
    tl::RefPtr<tl::EventListenerKeyboard> keys_;
};
