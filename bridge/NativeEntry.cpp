// The bridge's native entry point (see NativeEntry.h).
#include "bridge/NativeEntry.h"

#include <jansson.h>

#include <cstdio>

#include "bridge/NDKHelper.h"
#include "engine/core/Director.h"

namespace tl {

void receiveBridgeMessage(const std::string& json) {
    json_error_t error;
    json_t* root = json_loads(json.c_str(), 0, &error);
    if (!root) {
        std::fprintf(stderr, "error: on line %d: %s\n", error.line, error.text);
        return;
    }
    // Both lookups return borrowed references, or null when the key is absent or the root is an
    // array; HandleMessage drops a message without a name.
    NDKHelper::HandleMessage(json_object_get(root, "calling_method_name"),
                             json_object_get(root, "calling_method_params"));
    // Releasing the tree is fine although the callback runs later, because it receives converted
    // objects and not this JSON.
    json_decref(root);
}

}  // namespace tl

extern "C" void tessaloo_bridge_receive(const char* json) {
    if (!json) return;
    std::string text(json);
    tl::Director::getInstance()->performInMainThread(
        [text = std::move(text)] { tl::receiveBridgeMessage(text); });
}
