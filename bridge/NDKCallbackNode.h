// One entry of the bridge's callback registry: which incoming message runs which member function on
// which node. The node is watched, not owned: a scene that is gone simply gets no callback.
#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace tl {

// A member function of the target's class, called with (sender = the target, the converted
// parameters as a tl::Value* or null). Make one from a derived class with bridgeSelector().
using BridgeSelector = void (Node::*)(Node* sender, void* data);

template <typename T>
BridgeSelector bridgeSelector(void (T::*fn)(Node*, void*)) {
    return static_cast<BridgeSelector>(fn);
}

class NDKCallbackNode {
public:
    NDKCallbackNode(const char* groupName, const char* name, BridgeSelector selector, Node* target);

    std::string getName() const { return name_; }
    std::string getGroup() const { return group_; }
    BridgeSelector getSelector() const { return selector_; }
    // Null once the node has been destroyed.
    Node* getTarget() const { return target_.get(); }

private:
    std::string group_;
    std::string name_;
    BridgeSelector selector_;
    WeakRef<Node> target_;
};

}  // namespace tl
