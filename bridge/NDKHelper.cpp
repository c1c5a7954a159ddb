// The bridge's registry, conversions, dispatch and sending (see NDKHelper.h).
#include "bridge/NDKHelper.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "common/SettingsKeys.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/store/Settings.h"

namespace tl {

namespace {

// The banner height comes as decimal text; like the C library's conversion, leading blanks and a
// sign are allowed, anything without leading digits is 0.
int bannerHeightFrom(const json_t* member) {
    // A member that is not a JSON string yields null here, so the text "50" gives 50 while the
    // bare number 50 gives 0.
    const char* text = json_string_value(member);
    if (!text) return 0;
    long value = std::strtol(text, nullptr, 10);
    // Where long is wider than int, a plain cast could wrap; clamping turns "99999999999" into
    // INT_MAX instead.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Stores the reported height and the scaling flag before sending "hideAd", so both settings are in
// place by the time the platform side hears back.
void reportBannerSize(const json_t* bundleId) {
    int adData = bannerHeightFrom(bundleId);
    Settings::instance().setInt(keys::adData, adData);
    Settings::instance().setBool(keys::scaleY, true);

    // Only for the log: the banner base scales later scenes itself once "scaleY" is set.
    View* view = Director::getInstance()->getOpenGLView();
    float scaleY = view ? view->getScaleY() : 1.0f;
    int deviceHeight = static_cast<int>(scaleY * Director::getInstance()->getWinSize().height);
    // A banner of 100 on a device height of 1000 gives 0.9. A height of 0 gives 1.0, which avoids
    // the division.
    double scale = deviceHeight != 0 ? 1.0 - static_cast<double>(adData) / deviceHeight : 1.0;
    logDebug("ad size form java %f", static_cast<double>(adData));
    logDebug("device scene height %d", deviceHeight);
    logDebug("scale of scene %f", scale);

    SendMessageWithParams("hideAd", nullptr);
    logDebug("breaked here");
}

}  // namespace

std::vector<NDKCallbackNode>& NDKHelper::list() {
    // Lives for the whole process, like the platform side it listens to.
    static std::vector<NDKCallbackNode> selectors;
    return selectors;
}

// Duplicate names are accepted, but HandleMessage stops at the first match, so a later entry with
// the same name stays unused while an earlier one is ahead of it.
void NDKHelper::AddSelector(const char* groupName, const char* name, BridgeSelector selector, Node* target) {
    list().emplace_back(groupName, name, selector, target);
}

void NDKHelper::RemoveSelectorsInGroup(const char* groupName) {
    const std::string group = groupName ? groupName : "";
    auto& selectors = list();
    // The size is read again on each pass because removal shrinks the list. With groups x, y, x
    // and x being removed, slot 0 first receives the last x, is checked again, then receives y,
    // and the loop ends with y alone.
    for (size_t i = 0; i < selectors.size();) {
        if (selectors[i].getGroup() == group)
            RemoveAtIndex(static_cast<int>(i));  // slot i now holds an entry not yet looked at
        else
            ++i;
    }
}

void NDKHelper::RemoveAtIndex(int index) {
    auto& selectors = list();
    if (index < 0 || static_cast<size_t>(index) >= selectors.size()) return;
    // The last entry is only popped, since moving it onto itself could spoil its strings.
    if (static_cast<size_t>(index) != selectors.size() - 1)
        selectors[static_cast<size_t>(index)] = std::move(selectors.back());
    selectors.pop_back();
}

// Converts depth first. A child without a JSON form is left out, not written as null, so an array
// holding "a", a number and "b" becomes two elements and "b" moves to index 1.
json_t* NDKHelper::GetJsonFromObject(const Value* object) {
    if (!object) return nullptr;
    if (const ValueDictionary* dict = object->asDictionary()) {
        json_t* json = json_object();
        for (const auto& [key, value] : dict->entries()) {
            // The _new call takes over the reference to member, so it must not be released here as
            // well.
            if (json_t* member = GetJsonFromObject(value.get()))
                json_object_set_new(json, key.c_str(), member);
        }
        return json;
    }
    if (const ValueArray* array = object->asArray()) {
        json_t* json = json_array();
        for (const auto& item : array->items()) {
            if (json_t* element = GetJsonFromObject(item.get())) json_array_append_new(json, element);
        }
        return json;
    }
    if (const ValueString* string = object->asString()) {
        const std::string& text = string->getString();
        return json_stringn(text.data(), text.size());  // null for text that is not UTF-8
    }
    return nullptr;  // numbers and bools travel only from the platform side, as text
}

Value* NDKHelper::GetObjectFromJson(const json_t* json) {
    if (!json) return nullptr;
    switch (json_typeof(json)) {
        case JSON_OBJECT: {
            ValueDictionary* dict = ValueDictionary::create();
            const char* key;
            json_t* member;
            // The cast is there because jansson's iteration calls take a non-const object; the
            // loop itself does not change it.
            json_object_foreach(const_cast<json_t*>(json), key, member) {
                if (Value* value = GetObjectFromJson(member)) dict->set(key, value);
            }
            return dict;
        }
        case JSON_ARRAY: {
            ValueArray* array = ValueArray::create(json_array_size(json));
            size_t index;
            json_t* element;
            json_array_foreach(json, index, element) {
                // Null elements are skipped, so ["a", null, "b"] arrives as two items and later
                // indexes shift down.
                if (Value* value = GetObjectFromJson(element)) array->add(value);
            }
            return array;
        }
        case JSON_STRING:
            return ValueString::create(std::string(json_string_value(json), json_string_length(json)));
        case JSON_INTEGER:
            return ValueString::create(std::to_string(json_integer_value(json)));
        case JSON_REAL: {
            char text[64];
            // %g keeps six significant digits: 0.5 becomes "0.5", but 1234567.0 becomes
            // "1.23457e+06".
            std::snprintf(text, sizeof text, "%g", json_real_value(json));
            return ValueString::create(text);
        }
        case JSON_TRUE:
            return ValueString::create("1");
        case JSON_FALSE:
            return ValueString::create("0");
        case JSON_NULL:
            return nullptr;
    }
    return nullptr;
}

// Only the first entry with a matching name counts: each path after the match returns, even when
// its target is gone. A "bundleid" member is looked at only once a name has matched, so a banner
// report also needs a registered entry.
void NDKHelper::HandleMessage(const json_t* methodName, const json_t* methodParams) {
    const char* name = json_string_value(methodName);
    if (!name) return;
    for (const NDKCallbackNode& entry : list()) {
        if (entry.getName() != name) continue;

        const json_t* bundleId =
            json_is_object(methodParams) ? json_object_get(methodParams, "bundleid") : nullptr;
        if (bundleId) {
            reportBannerSize(bundleId);  // the registered callback is not called
            return;
        }

        // The parameters are held by the action, so the callback can use them while it runs.
        RefPtr<Value> params = GetObjectFromJson(methodParams);
        Node* target = entry.getTarget();
        if (!target) return;  // the scene that waited for this is gone
        BridgeSelector selector = entry.getSelector();
        WeakRef<Node> weakTarget(target);
        // The closure holds the target weakly, so an action running on the node does not own that
        // same node, and holds the parameters strongly, since the converted object is autoreleased
        // and could be gone before the action runs.
        auto call = CallFunc::create([weakTarget, selector, params] {
            if (Node* node = weakTarget.get()) (node->*selector)(node, params.get());
        });
        // Running the callback as an action keeps it out of this loop, so it may add or remove
        // selectors without invalidating the entry being read.
        target->runAction(Sequence::create(call));
        return;
    }
}

}  // namespace tl

extern "C" void SendMessageWithParams(std::string methodName, tl::Value* methodParams) {
    if (methodName.empty()) return;

    json_t* root = json_object();
    json_object_set_new(root, "calling_method_name", json_stringn(methodName.data(), methodName.size()));
    if (methodParams) {
        // Parameters that convert to nothing, such as a lone number, leave the key out altogether.
        if (json_t* params = tl::NDKHelper::GetJsonFromObject(methodParams))
            json_object_set_new(root, "calling_method_params", params);
    }

    char* text = json_dumps(root, JSON_COMPACT | JSON_ENSURE_ASCII);
    json_decref(root);
    if (!text) return;
    if (tl::BridgeTransport* transport = tl::platform().bridge)
        transport->send(text);
    else
        tl::logTagged("bridge", "no platform side, dropped %s", text);
    std::free(text);
}
