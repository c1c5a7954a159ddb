// A tappable node's own swallowing touch listener, made and registered on demand.
#include "engine/nodes/TouchBinding.h"

#include <utility>

#include "engine/core/Node.h"
#include "engine/events/EventDispatcher.h"

namespace tl {

// Builds a swallowing listener from four handlers and registers it against a node. bind() reaches
// attach() only when isRegistered() is false, so a dropped listener is replaced by a fresh one.
TouchBinding::TouchBinding() = default;
// Defined here, where the listener type is complete; the header only forward-declares it.
TouchBinding::~TouchBinding() = default;

bool TouchBinding::isRegistered() const {
    return listener_ && listener_->isRegistered();
}

void TouchBinding::attach(Node* node, Handlers handlers) {
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = std::move(handlers.began);
    listener_->onTouchMoved = std::move(handlers.moved);
    listener_->onTouchEnded = std::move(handlers.ended);
    listener_->onTouchCancelled = std::move(handlers.cancelled);
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener_.get(), node);
}

bool visibleInTree(const Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    // Reached after passing the root, and at once for a null node.
    return true;
}

}  // namespace tl
