// What the bridge must survive from the platform side: text that is not JSON, names that are not
// usable, names that only look like ours, very large and very deep messages, banner heights that are
// not plain numbers, and a null pointer at the entry point. Everything goes through the real entry
// point and the frames that handle it.
#include <gtest/gtest.h>
#include <jansson.h>

#include <algorithm>
#include <climits>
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

using namespace tl;

namespace {


// One callback run, in the order the callbacks happened. `params` may be null, which is why the
// tests check it before asking for a dictionary or an array.
struct Call {
    std::string name;      // which callback ran
    RefPtr<Value> params;  // kept past the frame so a test can look at it whole
};

// The three callbacks the game registers, on one node that records which ran and with what.
class Listener : public Node {
public:
    // The vector is borrowed, not owned: it belongs to the fixture and must exist for as long as a
    // callback can still run. `calls_` is null until this sets it, so a listener made any other
    // way would fail at its first callback.
    static Listener* create(std::vector<Call>* calls) {
        Listener* l = makeAutoreleased<Listener>();
        if (l) l->calls_ = calls;
        return l;
    }
    // Each callback passes its own name as a literal, because the tests compare that text with the
    // name a message carried. The sender node is ignored.
    void returnFromBanner(Node*, void* data) { note("returnFromBanner", data); }
    void onCloseReturn(Node*, void* data) { note("onCloseReturn", data); }
    void returnFromAD(Node*, void* data) { note("returnFromAD", data); }

private:
    // The bridge hands the parameters over as a bare `void*`, so the cast relies on their really
    // being a `Value`. Storing the pointer in a `RefPtr` holds a reference to it beyond the
    // callback.
    void note(const char* name, void* data) { calls_->push_back({name, static_cast<Value*>(data)}); }
    std::vector<Call>* calls_ = nullptr;
};

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Both arguments are JSON source, not plain text, so a name has to come through `quoted` while
// `null` or `{}` can stand in its place. With empty `paramsJson` the key is left out altogether:
// `envelope(quoted("hideAd"))` gives `{"calling_method_name":"hideAd"}`, which the banner test
// also uses as the expected reply.
std::string envelope(const std::string& nameJson, const std::string& paramsJson = "") {
    std::string text = R"({"calling_method_name":)" + nameJson;
    if (!paramsJson.empty()) text += R"(,"calling_method_params":)" + paramsJson;
    return text + "}";
}

// Runs a scene holding one listener registered for three names, and gives each test the same
// starting point: an empty call list and a banner size marked as not yet reported. Table tests
// return to that point between rows with `forgetAll`.
class BridgeBadInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The selector list is reached through static functions and so is shared between tests.
        // Emptying it first means only the three entries added below can answer a message.
        clearRegistry();
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        listener = Listener::create(&calls);
        scene->addChild(listener);
        // The second argument is the name that messages carry and that decides which callback
        // runs. The first one appears in none of the messages sent here.
        NDKHelper::AddSelector("bannerSel", "returnFromBanner", &Listener::returnFromBanner, listener);
        NDKHelper::AddSelector("AdSelectors", "onCloseReturn", &Listener::onCloseReturn, listener);
        NDKHelper::AddSelector("AdLoading", "returnFromAD", &Listener::returnFromAD, listener);
        forgetBannerSize();
    }
    // The entries refer to this test's listener, so they are removed before the fixture and its
    // scene go away.
    void TearDown() override { clearRegistry(); }

    // Removes the front entry until none is left, which avoids keeping an index in step with a
    // shrinking list.
    static void clearRegistry() {
        while (!NDKHelper::selectorList().empty()) NDKHelper::RemoveAtIndex(0);
    }
    // -1 marks "nothing stored". No row of the banner height table expects -1, so a height written
    // by the bridge can be told from an untouched setting, even when that height is 0.
    static void forgetBannerSize() {
        Settings::instance().setInt(keys::adData, -1);
        Settings::instance().setBool(keys::scaleY, false);
    }
    // Clears what a row may leave behind but keeps the scene and the registered selectors. Call it
    // before each delivery in a loop, since `expectUntouched` would otherwise see the previous
    // row's calls, replies or log lines.
    void forgetAll() {
        calls.clear();
        h.platform().sentMessages.clear();
        h.clearLog();
        forgetBannerSize();
    }

    // Hands the text to the entry point as the platform would and runs the frames that parse it and
    // run its callback; returns what was written to standard error meanwhile.
    std::string deliver(const std::string& text) {
        // The capture has to start before the text is handed over and end after the frames,
        // because the parser's complaint may come at any point between. Google Test allows one
        // capture of standard error at a time, so a caller must not have its own open.
        testing::internal::CaptureStderr();
        tessaloo_bridge_receive(text.c_str());
        h.step(2);
        return testing::internal::GetCapturedStderr();
    }

    // Tells whether a message was taken as a banner report, independently of the height it stored.
    // A report with an unreadable height still sets this flag.
    bool bannerReported() const { return Settings::instance().getBool(keys::scaleY, false); }
    // The fallback of -2 differs from the -1 written by `forgetBannerSize`, so a missing setting
    // does not pass for an untouched one.
    int adData() const { return Settings::instance().getInt(keys::adData, -2); }
    std::vector<std::string> callNames() const {
        std::vector<std::string> names;
        for (const auto& c : calls) names.push_back(c.name);
        return names;
    }
    // Nothing dispatched, no banner report, no reply, nothing logged.
    void expectUntouched() {
        // Standard error is not looked at here. The callers compare it themselves, as some dropped
        // messages print a parser error and others print nothing.
        EXPECT_TRUE(calls.empty());
        EXPECT_FALSE(bannerReported());
        EXPECT_EQ(adData(), -1);
        EXPECT_TRUE(h.platform().sentMessages.empty());
        EXPECT_TRUE(h.logLines().empty());
    }

    // Members are destroyed in reverse order, so `calls` lets go of the parameters it kept while
    // the harness still exists.
    test::Harness h;
    Listener* listener = nullptr;
    std::vector<Call> calls;
};

// --- text that is not a JSON object ------------------------------------------------------------------

TEST_F(BridgeBadInputTest, TextThatIsNotJsonPrintsOneErrorLineAndDoesNothing) {
    const struct {
        const char* what;
        std::string text;
        int line;
    } cases[] = {
        {"plain words", "onCloseReturn", 1},
        {"a bare string", quoted("onCloseReturn"), 1},
        {"a bare number", "42", 1},
        {"text after the object", envelope(quoted("onCloseReturn")) + " x", 1},
        {"two objects", envelope(quoted("onCloseReturn")) + envelope(quoted("onCloseReturn")), 1},
        {"unquoted key", R"({calling_method_name:"onCloseReturn"})", 1},
        {"single quotes", R"({'calling_method_name':'onCloseReturn'})", 1},
        {"NaN", envelope(quoted("returnFromBanner"), R"({"bundleid":NaN})"), 1},
        {"a comment", "// from java\n" + envelope(quoted("onCloseReturn")), 1},
        {"bytes that are not UTF-8", envelope("\"onClose\xff\xfeReturn\""), 1},
        {"escaped NUL", envelope(R"("onCloseReturn\u0000")"), 1},
        {"lone surrogate", envelope(R"("returnFromAD")", R"({"t":"\ud800"})"), 1},
        {"unfinished, over lines", "{\n \"calling_method_name\": \"returnFromBanner\",\n"
                                   " \"calling_method_params\": {\"bundleid\": \"90\"\n",
         4},
        {"a stray brace on line 3", envelope(quoted("onCloseReturn")) + "\n\n  }", 3},
        {"a missing comma on line 5", "{\n\"calling_method_name\":\n\n\"onCloseReturn\"\n\"x\":1}", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        forgetAll();
        std::string err = deliver(c.text);
        const std::string prefix = "error: on line " + std::to_string(c.line) + ": ";
        // `rfind` with position 0 can match only at the very start, so this is a "begins with"
        // check.
        EXPECT_EQ(err.rfind(prefix, 0), 0u) << err;
        // The one extra character is the closing line break. Anything longer than prefix plus line
        // break means the parser gave a reason.
        EXPECT_GT(err.size(), prefix.size() + 1) << "the parser's reason is missing";
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        expectUntouched();
    }
}

// --- the method name -----------------------------------------------------------------------------------

TEST_F(BridgeBadInputTest, NameThatIsNotAStringDropsTheMessageSilently) {
    // Each carries a banner height, so a message wrongly taken as ours would show as a report too.
    const char* names[] = {
        "null", "{}", R"({"calling_method_name":"onCloseReturn"})", R"(["onCloseReturn"])",
        "true", "false", "1.5", "-0",
    };
    // The names are put into the envelope unquoted, so each message is valid JSON with a value of
    // the wrong type. That is why standard error is expected to stay empty, unlike in the test
    // above.
    for (const char* name : names) {
        SCOPED_TRACE(name);
        forgetAll();
        EXPECT_EQ(deliver(envelope(name, R"({"bundleid":"90"})")), "");
        expectUntouched();
    }
    // Valid objects whose top level lacks the exact key: it is nested inside the parameters or
    // another object, has different capitals, or ends in a space.
    const std::string elsewhere[] = {
        R"({"calling_method_params":{"calling_method_name":"onCloseReturn"}})",
        R"({"Calling_Method_Name":"onCloseReturn"})",
        R"({"calling_method_name ":"onCloseReturn"})",
        R"({"data":{"calling_method_name":"onCloseReturn","calling_method_params":{"bundleid":"90"}}})",
    };
    for (const auto& text : elsewhere) {
        SCOPED_TRACE(text);
        forgetAll();
        EXPECT_EQ(deliver(text), "");
        expectUntouched();
    }
}

TEST_F(BridgeBadInputTest, NamesAreComparedAfterUnescapingAndByteForByte) {
    const struct {
        std::string text;
        const char* ran;  // the callback that runs, or null
    } cases[] = {
        {envelope(quoted("")), nullptr},
        {envelope(quoted("onCloseReturn ")), nullptr},
        {envelope(quoted(" onCloseReturn")), nullptr},
        {envelope(quoted("onClose")), nullptr},
        {envelope(quoted("onCloseReturnonCloseReturn")), nullptr},
        {envelope(quoted("returnfromad")), nullptr},
        {envelope(R"("onCloseReturn\n")"), nullptr},
        {envelope(quoted("\xef\xbd\x8fnCloseReturn")), nullptr},  // a full-width o
        {envelope(quoted("showAd")), nullptr},  // our own outgoing names do not echo back in
        {envelope(quoted("hideAd")), nullptr},
        {envelope(quoted("loadAdMobBanner"), R"({"bundleid":"loadADMob"})"), nullptr},
        {envelope(quoted("savePhoto")), nullptr},
        {envelope(quoted(std::string(100000, 'o'))), nullptr},
        {envelope(R"("onCloseRetur\u006e")"), "onCloseReturn"},
        {envelope(R"("\u0072eturnFromAD")"), "returnFromAD"},
        // With the key twice the parser keeps the last value.
        {R"({"calling_method_name":"nothing","calling_method_name":"returnFromAD"})", "returnFromAD"},
        {R"({"calling_method_name":"returnFromAD","calling_method_name":"nothing"})", nullptr},
    };
    for (const auto& c : cases) {
        // One row's name is 100000 letters long, so only the start goes into a failure message.
        SCOPED_TRACE(c.text.substr(0, 80));
        forgetAll();
        EXPECT_EQ(deliver(c.text), "");
        if (c.ran) {
            // Comparing the whole list also proves that the callback ran once and that no other
            // ran with it.
            EXPECT_EQ(callNames(), std::vector<std::string>{c.ran});
        } else {
            expectUntouched();
        }
    }
}

// --- size and depth --------------------------------------------------------------------------------------

TEST_F(BridgeBadInputTest, SeveralMegabyteStringReachesTheCallbackWhole) {
    std::string blob(4 << 20, 'a');
    // Sprinkles markers from `b` to `x` over the `a`s, so a lost, repeated or shifted piece
    // changes the text. Since 4093 leaves 22 when divided by 23, neighbouring markers differ: `b`
    // at 0, `x` at 4093, `w` at 8186.
    for (size_t i = 0; i < blob.size(); i += 4093) blob[i] = static_cast<char>('b' + i % 23);
    ASSERT_EQ(deliver(envelope(quoted("returnFromAD"), R"({"photo":")" + blob + R"(","n":1})")), "");
    ASSERT_EQ(calls.size(), 1u);
    const ValueDictionary* params = calls[0].params ? calls[0].params->asDictionary() : nullptr;
    ASSERT_NE(params, nullptr);
    ASSERT_NE(params->get("photo"), nullptr);
    ASSERT_NE(params->get("photo")->asString(), nullptr);
    // Compared inside `EXPECT_TRUE` so that a failure does not print two strings of four megabytes
    // each.
    EXPECT_TRUE(params->get("photo")->asString()->getString() == blob);
    // The small value after the long one shows that parsing went on correctly behind it.
    EXPECT_EQ(test::valueText(params->get("n")), "1");
}

TEST_F(BridgeBadInputTest, HundredThousandElementArrayArrivesInOrder) {
    const size_t n = 100000;
    const struct {
        const char* what;
        bool withNulls;  // every other element null: those are left out
    } cases[] = {{"numbers", false}, {"numbers and nulls", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        forgetAll();
        std::string array = "[";
        for (size_t i = 0; i < n; ++i) {
            if (i) array += ",";
            // With nulls the text runs `0,null,2,null,4`, so the numbers that survive are the even
            // ones.
            array += (c.withNulls && i % 2) ? "null" : std::to_string(i);
        }
        array += "]";
        ASSERT_EQ(deliver(envelope(quoted("onCloseReturn"), array)), "");
        ASSERT_EQ(calls.size(), 1u);
        const ValueArray* params = calls[0].params ? calls[0].params->asArray() : nullptr;
        ASSERT_NE(params, nullptr);
        const size_t step = c.withNulls ? 2 : 1;
        // Of 100000 elements, 100000 are expected without nulls and 50000 with them. Element `i`
        // must then read `i * step`, for example 6 at index 3 when the nulls were dropped.
        ASSERT_EQ(params->size(), n / step);
        bool inOrder = true;
        // Stops at the first mismatch and reports once, instead of making 100000 separate
        // expectations.
        for (size_t i = 0; i < params->size() && inOrder; ++i) inOrder = test::valueText(params->at(i)) == std::to_string(i * step);
        EXPECT_TRUE(inOrder);
    }
}

TEST_F(BridgeBadInputTest, NestingIsHandledUpToTheParserLimitAndDroppedBeyondIt) {
    // The parser counts every value on the path, the envelope and the innermost text included, so the
    // parameters may nest two levels less than its limit.
    const int deepest = JSON_PARSER_MAX_DEPTH - 2;
    // As an example, a limit of 10 would leave 8 levels for the parameters: one for the envelope,
    // eight containers and one for the text `core`. The rows take both container kinds at that
    // edge, one step past it and far past it.
    const struct {
        const char* what;
        const char* open;
        const char* close;
        int depth;
        bool handled;
    } cases[] = {
        {"arrays at the deepest", "[", "]", deepest, true},
        {"objects at the deepest", R"({"k":)", "}", deepest, true},
        {"arrays one deeper", "[", "]", deepest + 1, false},
        {"objects one deeper", R"({"k":)", "}", deepest + 1, false},
        {"arrays far beyond", "[", "]", 50 * deepest, false},
        {"objects far beyond", R"({"k":)", "}", 50 * deepest, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        forgetAll();
        std::string params;
        // Depth 2 gives `[["core"]]` or `{"k":{"k":"core"}}`. The text in the middle gives the
        // walk below a definite end.
        for (int i = 0; i < c.depth; ++i) params += c.open;
        params += R"("core")";
        for (int i = 0; i < c.depth; ++i) params += c.close;
        std::string err = deliver(envelope(quoted("returnFromAD"), params));
        if (!c.handled) {
            EXPECT_EQ(err.rfind("error: on line 1: maximum parsing depth", 0), 0u) << err.substr(0, 200);
            expectUntouched();
            continue;
        }
        EXPECT_EQ(err, "");
        ASSERT_EQ(calls.size(), 1u);
        int depth = 0;
        const Value* v = calls[0].params.get();
        // Peels off one container per pass and counts it. An array without exactly one element, a
        // missing `k` or another type turns `v` into null and ends the walk early.
        while (v && !v->asString()) {
            if (auto a = v->asArray()) v = a->size() == 1 ? a->at(0) : nullptr;
            else if (auto d = v->asDictionary()) v = d->get("k");
            else v = nullptr;
            ++depth;
        }
        EXPECT_EQ(depth, c.depth);
        EXPECT_EQ(test::valueText(v), "core");
    }
}

// --- the banner height -------------------------------------------------------------------------------------

TEST_F(BridgeBadInputTest, BannerHeightIsReadLikeTheCLibraryReadsDecimalText) {
    // `bundleId` is JSON source, so rows can hold objects, numbers or `null` as well as text.
    // Reading skips leading blanks, takes a sign and digits, and stops at the first character that
    // does not fit: ` 42abc` gives 42, `1e3` gives 1, and `0x1A` gives 0 because it stops at the
    // `x`.
    const struct {
        std::string bundleId;  // JSON value of "bundleid"
        int adData;
    } cases[] = {
        {quoted("abc"), 0},
        {quoted(" "), 0},
        {quoted("-"), 0},
        {quoted(" 42abc"), 42},
        {quoted("-7"), -7},
        {quoted(R"(\t\n\u000b\f\r 13)"), 13},  // every C blank may lead
        {quoted("012"), 12},                   // decimal, not octal
        {quoted("0x1A"), 0},
        {quoted("3.9"), 3},
        {quoted("1e3"), 1},
        {quoted("--5"), 0},
        {quoted("+-5"), 0},
        {quoted("- 5"), 0},
        {quoted(R"(\u00a05)"), 0},  // a no-break space is not a blank
        {quoted(R"(\u0663)"), 0},   // nor is an Arabic-Indic three a digit
        {quoted("2147483647"), INT_MAX},
        {quoted("-2147483648"), INT_MIN},
        {quoted("99999999999"), INT_MAX},  // out of range holds at the end of the range
        {quoted("-99999999999"), INT_MIN},
        {quoted(std::string(3 << 20, '9')), INT_MAX},
        // Not text: 0, and still a banner report.
        {"{}", 0},
        {R"({"bundleid":"90"})", 0},
        {"[]", 0},
        {R"(["90"])", 0},
        {"42", 0},
        {"4.5", 0},
        {"true", 0},
        {"false", 0},
        {"null", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bundleId.substr(0, 40));
        forgetAll();
        EXPECT_EQ(deliver(envelope(quoted("returnFromBanner"), R"({"bundleid":)" + c.bundleId + "}")), "");
        EXPECT_EQ(adData(), c.adData);
        // A height of 0 alone could not show that the report was accepted, so the flag is checked
        // in each row.
        EXPECT_TRUE(bannerReported());
        EXPECT_EQ(h.platform().sentMessages, std::vector<std::string>{envelope(quoted("hideAd"))});
        // A banner report is dealt with by the bridge itself, so the callback registered under the
        // same name does not run. The next test covers the messages that do reach it.
        EXPECT_TRUE(calls.empty());
    }
}

TEST_F(BridgeBadInputTest, BundleIdAnywhereButTheTopOfAnObjectIsNoBannerReport) {
    // `received` is the parameters written out by `valueText`, which shows keys and texts without
    // quotation marks.
    const struct {
        const char* params;
        const char* received;
    } cases[] = {
        {R"([{"bundleid":"90"}])", "[{bundleid:90}]"},
        {R"({"ad":{"bundleid":"90"}})", "{ad:{bundleid:90}}"},
        {R"("bundleid")", "bundleid"},
        {R"({"bundleId":"90"})", "{bundleId:90}"},
        {R"({"bundleid ":"90"})", "{bundleid :90}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params);
        forgetAll();
        EXPECT_EQ(deliver(envelope(quoted("returnFromBanner"), c.params)), "");
        // Without a `bundleid` at the top, the message is an ordinary one: the listener gets the
        // parameters whole and no `hideAd` goes out.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].name, "returnFromBanner");
        EXPECT_EQ(test::valueText(calls[0].params.get()), c.received);
        EXPECT_FALSE(bannerReported());
        EXPECT_TRUE(h.platform().sentMessages.empty());
    }
}

// --- the entry point's C string --------------------------------------------------------------------------------

TEST_F(BridgeBadInputTest, NullTextAtTheEntryPointLeavesQueuedMessagesAlone) {
    // `deliver` is not used because all three calls have to happen before the first frame runs.
    testing::internal::CaptureStderr();
    // The temporary string is gone once this statement ends, while the message is handled frames
    // later. It can arrive only if the entry point copied the text during the call.
    tessaloo_bridge_receive(envelope(quoted("onCloseReturn")).c_str());
    tessaloo_bridge_receive(nullptr);
    tessaloo_bridge_receive(envelope(quoted("returnFromAD")).c_str());
    // Two messages from three calls: the null one added nothing and removed nothing.
    EXPECT_EQ(Director::getInstance()->mainLoopQueue().size(), 2u);
    h.step(2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(callNames(), (std::vector<std::string>{"onCloseReturn", "returnFromAD"}));

    calls.clear();
    tessaloo_bridge_receive(nullptr);
    EXPECT_EQ(Director::getInstance()->mainLoopQueue().size(), 0u);
    h.step(2);
    EXPECT_TRUE(calls.empty());
}

TEST_F(BridgeBadInputTest, EntryPointReadsTextUpToTheFirstNul) {
    const std::string message = envelope(quoted("returnFromAD"));
    const struct {
        const char* what;
        std::string bytes;
        const char* ran;
    } cases[] = {
        {"garbage after a NUL", message + std::string(1, '\0') + "garbage", "returnFromAD"},
        {"a NUL inside the message", std::string(R"({"calling_method_name":"returnFromAD")") + '\0' + "}", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        forgetAll();
        testing::internal::CaptureStderr();
        tessaloo_bridge_receive(c.bytes.data());
        h.step(2);
        std::string err = testing::internal::GetCapturedStderr();
        if (c.ran) {
            EXPECT_EQ(err, "");
            EXPECT_EQ(callNames(), std::vector<std::string>{c.ran});
        } else {
            EXPECT_EQ(err.rfind("error: on line 1: ", 0), 0u) << err;
            expectUntouched();
        }
    }
}

}  // namespace
