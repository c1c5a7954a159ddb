// One registry entry of the bridge (see NDKCallbackNode.h).
#include "bridge/NDKCallbackNode.h"

namespace tl {

NDKCallbackNode::NDKCallbackNode(const char* groupName, const char* name, BridgeSelector selector,
                                 Node* target)
    : group_(groupName ? groupName : ""), name_(name ? name : ""), selector_(selector), target_(target) {}

}  // namespace tl
