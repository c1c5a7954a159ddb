// The message bridge: the exact text of outgoing messages, the conversions both ways, the banner-size
// report, the callback registry (first match, groups, dead targets) and when a callback runs.
#include <gtest/gtest.h>
#include <jansson.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/SettingsKeys.h"
#include "bridge/NDKHelper.h"
#include "bridge/NativeEntry.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/store/Settings.h"
#include "support/Harness.h"
#include "support/ValueText.h"
#include "engine/platform/Log.h"

using namespace tl;

namespace {


// One callback as a Receiver got it. The two pointers serve only for comparison, and the
// parameters are kept as text, so a record stays usable after the node and the values behind it
// are gone.
struct Call {
    Node* target;
    Node* sender;
    std::string params;
};

// A node that records the calls it gets into a list that outlives it.
class Receiver : public Node {
public:
    static Receiver* create(std::vector<Call>* calls) {
        Receiver* r = makeAutoreleased<Receiver>();
        if (r) r->calls_ = calls;
        return r;
    }
    void onMessage(Node* sender, void* data) {
        // The text is made during the call, so nothing here depends on how long the parameter
        // objects live. A message without parameters is recorded as "-".
        calls_->push_back({this, sender, test::valueText(static_cast<Value*>(data))});
    }

private:
    std::vector<Call>* calls_ = nullptr;
};

// Builds the text of an incoming message. Both arguments are spliced in unescaped, so paramsJson
// must already be valid JSON and the name must need no escaping. With paramsJson empty the params
// key is left out: envelope("hideAd") gives {"calling_method_name":"hideAd"}, which also serves as
// the expected outgoing text.
std::string envelope(const std::string& name, const std::string& paramsJson = "") {
    std::string text = R"({"calling_method_name":")" + name + "\"";
    if (!paramsJson.empty()) text += R"(,"calling_method_params":)" + paramsJson;
    return text + "}";
}

// Runs an empty scene and gives each test receivers to register. The registry is static and
// outlives a test, so it is emptied both before and after: an entry left behind could match a
// later test's message first.
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearRegistry();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { clearRegistry(); }

    // Taking index 0 until the list is empty works whatever entry moves into the gap, since each
    // removal shortens the list by one.
    static void clearRegistry() {
        while (!NDKHelper::selectorList().empty()) NDKHelper::RemoveAtIndex(0);
    }
    // The receiver hangs on the running scene, which keeps it alive; a test that wants a dead
    // target removes it from there. Each call adds another node that writes to the same list.
    Receiver* addReceiver() {
        Receiver* r = Receiver::create(&calls);
        scene->addChild(r);
        return r;
    }
    void listen(const char* group, const char* name, Receiver* r) {
        NDKHelper::AddSelector(group, name, &Receiver::onMessage, r);
    }

    // Declared first, so the harness is up before SetUp uses the Director and is destroyed after
    // the members below.
    test::Harness h;
    Scene* scene = nullptr;
    std::vector<Call> calls;
};

// --- sending ---------------------------------------------------------------------------------------

struct SendCase {
    const char* what;
    const char* name;
    // A function rather than a value: the objects are made just before the send, and one type
    // covers dictionaries, arrays, numbers and null.
    std::function<Value*()> params;
    const char* json;  // null: nothing is sent
};

// Compares whole messages character by character, so spacing, key order and the case of the hex
// digits in escapes all count.
TEST_F(BridgeTest, SendWritesCompactAsciiEnvelope) {
    const SendCase cases[] = {
        {"no parameters", "showAd", [] { return nullptr; }, R"({"calling_method_name":"showAd"})"},
        {"banner request", "loadAdMobBanner",
         [] {
             auto d = ValueDictionary::create();
             d->set("bundleid", ValueString::create("loadADMob"));
             return d;
         },
         R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})"},
        {"number member dropped", "savePhoto",
         [] {
             // The number and the bool both disappear and only the string stays: count, flag and
             // name go in, {"name":"x"} comes out.
             auto d = ValueDictionary::create();
             d->set("count", ValueNumber::create(3));
             d->set("flag", ValueBool::create(true));
             d->set("name", ValueString::create("x"));
             return d;
         },
         R"({"calling_method_name":"savePhoto","calling_method_params":{"name":"x"}})"},
        {"array keeps order, drops numbers", "m",
         [] {
             // A dropped number leaves no null behind, so "a" moves from index 2 to index 1. The
             // nested dictionary is converted by the same rules.
             auto a = ValueArray::create();
             a->add(ValueString::create("b"));
             a->add(ValueNumber::create(1));
             a->add(ValueString::create("a"));
             auto inner = ValueDictionary::create();
             inner->set("k", ValueString::create("v"));
             a->add(inner);
             return a;
         },
         R"({"calling_method_name":"m","calling_method_params":["b","a",{"k":"v"}]})"},
        {"number alone: no params key", "hideAd", [] { return ValueNumber::create(2); },
         R"({"calling_method_name":"hideAd"})"},
        {"non-ASCII escaped", "caf\xc3\xa9",
         [] {
             auto d = ValueDictionary::create();
             d->set("t", ValueString::create("\xe2\x82\xac"));
             return d;
         },
         R"({"calling_method_name":"caf\u00E9","calling_method_params":{"t":"\u20AC"}})"},
        {"empty name", "", [] { return nullptr; }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Messages pile up in the platform's list, so it is emptied for the size check below to
        // count this case alone.
        h.platform().sentMessages.clear();
        SendMessageWithParams(c.name, c.params());
        if (c.json) {
            ASSERT_EQ(h.platform().sentMessages.size(), 1u);
            EXPECT_EQ(h.platform().sentMessages[0], c.json);
        } else {
            EXPECT_TRUE(h.platform().sentMessages.empty());
        }
    }
}

// With the platform uninstalled the send must still return normally, leaving one log line with the
// method name and no message.
TEST_F(BridgeTest, SendWithoutTransportLogsAndDrops) {
    h.platform().uninstall();
    SendMessageWithParams("showAd", nullptr);
    EXPECT_EQ(h.countLog("showAd"), 1u);
    EXPECT_TRUE(h.platform().sentMessages.empty());
}

// --- JSON to parameter objects ---------------------------------------------------------------------

TEST_F(BridgeTest, JsonConvertsToStringObjects) {
    // Reals keep six significant digits, so 3.14159265 becomes 3.14159, and booleans become 1 or
    // 0. A null inside a container is left out with its key or slot: [true,null,"x"] ends as
    // [1,x]. Only a null on its own shows as "-".
    const struct {
        const char* json;
        const char* expected;
    } cases[] = {
        {"42", "42"},
        {"-7", "-7"},
        {"3.14159265", "3.14159"},
        {"2.5", "2.5"},
        {"1e20", "1e+20"},
        {"0.0001", "0.0001"},
        {"true", "1"},
        {"false", "0"},
        {"null", "-"},
        {R"("text")", "text"},
        {R"({"a":null,"b":1,"c":{"d":[true,null,"x"]}})", "{b:1,c:{d:[1,x]}}"},
        {R"([null,null])", "[]"},
        {R"([3,{"k":false}])", "[3,{k:0}]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        json_error_t error;
        // Without JSON_DECODE_ANY jansson accepts only an object or array at the top level, and
        // the bare scalars above would fail to parse.
        json_t* json = json_loads(c.json, JSON_DECODE_ANY, &error);
        ASSERT_NE(json, nullptr) << error.text;
        EXPECT_EQ(test::valueText(NDKHelper::GetObjectFromJson(json)), c.expected);
        // json_loads hands over a reference that the caller must release. The converted value has
        // already been compared as text by now.
        json_decref(json);
    }
    EXPECT_EQ(NDKHelper::GetObjectFromJson(nullptr), nullptr);
    EXPECT_EQ(NDKHelper::GetJsonFromObject(nullptr), nullptr);
}

TEST_F(BridgeTest, IncomingScalarsReachCallbackAsStrings) {
    Receiver* r = addReceiver();
    listen("g", "returnFromAD", r);
    receiveBridgeMessage(envelope("returnFromAD", R"({"i":5,"r":2.5,"t":true,"n":null})"));
    h.step();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].params, "{i:5,r:2.5,t:1}");
    // The node passed as sender is the registered target itself.
    EXPECT_EQ(calls[0].sender, r);
}

// --- banner-size report ----------------------------------------------------------------------------

TEST_F(BridgeTest, BannerSizeReportStoresHeightAndHidesBanner) {
    tl::ScopedLogVerbose verbose;  // the lines below are debug lines
    const struct {
        const char* bundleId;  // JSON value of "bundleid"
        // The number is read from the front of the string: spaces and a sign are accepted and
        // reading stops at the first other character, so "  -12px" gives -12 and "px90" gives 0.
        // An unquoted 90 is not a string and also gives 0, yet still counts as a report.
        int adData;
    } cases[] = {
        {R"("90")", 90}, {R"("  -12px")", -12}, {R"("+7")", 7}, {R"("px90")", 0}, {R"("")", 0}, {"90", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bundleId);
        clearRegistry();
        calls.clear();
        h.platform().sentMessages.clear();
        // Starting from -1 tells a stored 0 from a height that was never written; the flag starts
        // false for the same reason.
        Settings::instance().setInt(keys::adData, -1);
        Settings::instance().setBool(keys::scaleY, false);
        // The name has to be registered for the report to be taken at all, though the receiver is
        // never called for it.
        listen("bannerSel", "returnFromBanner", addReceiver());

        receiveBridgeMessage(envelope("returnFromBanner", std::string(R"({"bundleid":)") + c.bundleId + "}"));
        h.step(2);

        EXPECT_EQ(Settings::instance().getInt(keys::adData, -1), c.adData);
        EXPECT_TRUE(Settings::instance().getBool(keys::scaleY, false));
        EXPECT_EQ(h.platform().sentMessages, std::vector<std::string>{envelope("hideAd")});
        EXPECT_TRUE(calls.empty());
    }
    EXPECT_GE(h.countLog("ad size form java"), 1u);
}

// What makes a message a banner report is a registered name together with a bundleid member. The
// name returnFromBanner has no special standing: unregistered it does nothing, while onCloseReturn
// with a bundleid stores 50.
TEST_F(BridgeTest, BannerReportNeedsARegisteredNameOfAnyKind) {
    Settings::instance().setBool(keys::scaleY, false);
    listen("AdSelectors", "onCloseReturn", addReceiver());

    receiveBridgeMessage(envelope("returnFromBanner", R"({"bundleid":"50"})"));  // not registered
    h.step(2);
    EXPECT_FALSE(Settings::instance().getBool(keys::scaleY, false));
    EXPECT_TRUE(h.platform().sentMessages.empty());

    receiveBridgeMessage(envelope("onCloseReturn", R"({"bundleid":"50"})"));  // registered, other name
    h.step(2);
    EXPECT_EQ(Settings::instance().getInt(keys::adData, 0), 50);
    EXPECT_TRUE(Settings::instance().getBool(keys::scaleY, false));
    EXPECT_TRUE(calls.empty());

    receiveBridgeMessage(envelope("onCloseReturn", R"({"other":"50"})"));  // no bundleid: a callback
    h.step(2);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].params, "{other:50}");
}

// --- registry --------------------------------------------------------------------------------------

TEST_F(BridgeTest, FirstEntryInListOrderWins) {
    Receiver* first = addReceiver();
    Receiver* second = addReceiver();
    listen("one", "onCloseReturn", first);
    listen("two", "onCloseReturn", second);

    receiveBridgeMessage(envelope("onCloseReturn"));
    h.step(2);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].target, first);
    EXPECT_EQ(calls[0].params, "-");

    // With the first entry gone, the same message falls through to the second.
    NDKHelper::RemoveSelectorsInGroup("one");
    receiveBridgeMessage(envelope("onCloseReturn"));
    h.step(2);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].target, second);
}

// The layouts put group A at both ends, everywhere, last, first and nowhere, and try an empty
// list. Removing an entry can bring the last one into its place, so a pass that steps on without
// looking again would miss an A at the end.
TEST_F(BridgeTest, RemovingAGroupTakesExactlyItsEntries) {
    const std::vector<std::vector<const char*>> layouts = {
        {"A", "B", "A", "C", "A"}, {"A", "A", "A"}, {"B", "C", "A"}, {"A", "B"}, {"B", "C"}, {},
    };
    Receiver* r = addReceiver();
    for (const auto& groups : layouts) {
        clearRegistry();
        std::vector<std::string> expected;
        for (size_t i = 0; i < groups.size(); ++i) {
            // The position makes each name unique: A, B, A, C, A become A0, B1, A2, C3, A4, of
            // which B1 and C3 must remain.
            std::string name = std::string(groups[i]) + std::to_string(i);
            listen(groups[i], name.c_str(), r);
            if (std::string(groups[i]) != "A") expected.push_back(name);
        }
        NDKHelper::RemoveSelectorsInGroup("A");
        std::vector<std::string> left;
        for (const auto& e : NDKHelper::selectorList()) left.push_back(e.getName());
        // Only what is left matters here, not its order. The expected names are not sorted, so a
        // new layout must list its other groups in alphabetical order.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, expected);
    }
}

TEST_F(BridgeTest, RemoveAtIndexMovesTheLastEntryIntoTheGap) {
    Receiver* r = addReceiver();
    for (const char* name : {"a", "b", "c", "d"}) listen("g", name, r);
    NDKHelper::RemoveAtIndex(1);
    std::vector<std::string> names;
    for (const auto& e : NDKHelper::selectorList()) names.push_back(e.getName());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "d", "c"}));
    // Three entries are left, so the valid indexes are 0 to 2 and 3 is the first one past the end.
    NDKHelper::RemoveAtIndex(3);  // out of range: nothing
    NDKHelper::RemoveAtIndex(-1);
    EXPECT_EQ(NDKHelper::selectorList().size(), 3u);
    // Removing the last entry has nothing to move into the gap; a and d stay as they are.
    NDKHelper::RemoveAtIndex(2);
    EXPECT_EQ(NDKHelper::selectorList().back().getName(), "d");
    EXPECT_EQ(NDKHelper::selectorList().back().getGroup(), "g");
}

TEST_F(BridgeTest, DestroyedTargetRunsNothing) {
    Receiver* r = addReceiver();
    listen("AdSelectors", "onCloseReturn", r);
    scene->removeChild(r);
    h.step();  // the frame lets the node go
    // The registry does not keep its target alive. The entry stays in the list, but its target
    // reads as null once the node is destroyed.
    EXPECT_EQ(NDKHelper::selectorList().at(0).getTarget(), nullptr);

    receiveBridgeMessage(envelope("onCloseReturn"));
    h.step(2);
    EXPECT_TRUE(calls.empty());
}

// Here the message is accepted while the target is still alive, and the node goes before the frame
// that would run the callback.
TEST_F(BridgeTest, TargetDestroyedBeforeTheCallbackFrameRunsNothing) {
    Receiver* r = addReceiver();
    listen("AdSelectors", "onCloseReturn", r);
    receiveBridgeMessage(envelope("onCloseReturn"));
    scene->removeChild(r);
    h.step(2);
    EXPECT_TRUE(calls.empty());
}

// --- when callbacks run ----------------------------------------------------------------------------

TEST_F(BridgeTest, CallbackRunsInTheNextFrameNotInsideTheHandler) {
    Receiver* r = addReceiver();
    listen("AdSelectors", "returnFromAD", r);
    receiveBridgeMessage(envelope("returnFromAD"));
    EXPECT_TRUE(calls.empty());
    h.step();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].target, r);
    // Further frames must not run the same callback again.
    h.step(3);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(BridgeTest, NativeEntryQueuesToTheMainLoop) {
    listen("AdSelectors", "returnFromAD", addReceiver());
    // The temporary string dies at the end of this statement, but the message is handled only in
    // the step below, so the text has to be copied into the queue.
    tessaloo_bridge_receive(envelope("returnFromAD").c_str());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Director::getInstance()->mainLoopQueue().size(), 1u);
    h.step();  // the queue is drained and the action started in this frame
    EXPECT_EQ(calls.size(), 1u);
    // A null text queues nothing.
    tessaloo_bridge_receive(nullptr);
    EXPECT_EQ(Director::getInstance()->mainLoopQueue().size(), 0u);
}

TEST_F(BridgeTest, MessagesWithoutAUsableNameAreDropped) {
    listen("AdSelectors", "onCloseReturn", addReceiver());
    // In turn: no name at all, a name that is a number, a name differing from the registered one
    // only in case, and an array at the top level.
    for (const char* text : {R"({"calling_method_params":{}})", R"({"calling_method_name":7})",
                             R"({"calling_method_name":"OnCloseReturn"})", R"(["onCloseReturn"])"}) {
        SCOPED_TRACE(text);
        receiveBridgeMessage(text);
    }
    h.step(2);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(h.platform().sentMessages.empty());
}

TEST_F(BridgeTest, MalformedJsonPrintsOneParseErrorLine) {
    // Registered so that a broken message which got through anyway would show up in calls.
    listen("AdSelectors", "onCloseReturn", addReceiver());
    const struct {
        const char* text;
        const char* prefix;
    } cases[] = {
        {R"({"calling_method_name":"onCloseReturn")", "error: on line 1: "},
        {"{\n\"calling_method_name\":\n\"onCloseReturn\",\n}", "error: on line 4: "},
        {"", "error: on line 1: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        testing::internal::CaptureStderr();
        receiveBridgeMessage(c.text);
        std::string err = testing::internal::GetCapturedStderr();
        // rfind with position 0 can match only at the start, so this checks that the output begins
        // with the prefix.
        EXPECT_EQ(err.rfind(c.prefix, 0), 0u) << err;
        // The extra 1 stands for the newline, so at least one character of message must follow the
        // prefix.
        EXPECT_GT(err.size(), std::string(c.prefix).size() + 1);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
        EXPECT_EQ(err.back(), '\n');
    }
    h.step(2);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(h.platform().sentMessages.empty());
}

}  // namespace
