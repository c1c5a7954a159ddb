// The message bridge to the platform side of the app (ads, gallery): the process-wide registry of
// callbacks scenes wait on, the conversions between JSON and the engine's parameter objects, the
// dispatch of one incoming message, and the sending of one outgoing message.
#pragma once

#include <jansson.h>

#include <string>
#include <vector>

#include "bridge/NDKCallbackNode.h"
#include "engine/core/Value.h"

namespace tl {

class NDKHelper {
public:
    // Appends an entry; a lookup takes the first entry whose name matches.
    static void AddSelector(const char* groupName, const char* name, BridgeSelector selector, Node* target);
    template <typename T>
    static void AddSelector(const char* groupName, const char* name, void (T::*fn)(Node*, void*),
                            Node* target) {
        AddSelector(groupName, name, bridgeSelector(fn), target);
    }
    // Removes every entry of the group and no other; the survivors' order may change.
    static void RemoveSelectorsInGroup(const char* groupName);
    // The last entry takes slot i (constant time; order is not kept). Out of range does nothing.
    static void RemoveAtIndex(int index);
    static const std::vector<NDKCallbackNode>& selectorList() { return list(); }

    // Native parameters to a new JSON value (the caller owns the reference); null for none, for a
    // number or bool object, and for anything else without a JSON form.
    static json_t* GetJsonFromObject(const Value* object);
    // JSON to a new autoreleased parameter object; scalars all arrive as strings, null as none.
    static Value* GetObjectFromJson(const json_t* json);

    // Dispatches one incoming message (name and parameters may be null). A banner-size report is
    // handled here; any other registered message runs its callback on its target in the next frame.
    static void HandleMessage(const json_t* methodName, const json_t* methodParams);

private:
    static std::vector<NDKCallbackNode>& list();
};

}  // namespace tl

// Sends one message to the platform side through tl::platform().bridge: compact, ASCII-only JSON with
// "calling_method_name" and, when params converts to something, "calling_method_params". An empty
// name sends nothing; with no transport the message is logged and dropped.
extern "C" void SendMessageWithParams(std::string methodName, tl::Value* methodParams);
