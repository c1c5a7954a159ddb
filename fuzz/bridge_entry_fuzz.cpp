// Throws arbitrary text at the bridge's native entry point, the way the platform side delivers a
// message, then runs the frames that handle it and run any callback it scheduled. The game world is
// the smallest one that gives every incoming message somewhere to go: a running scene with a listener
// for "returnFromBanner", "onCloseReturn" and "returnFromAD", one entry whose node is already gone,
// and a recording platform that catches the "hideAd" a banner-size report sends. After each input
// the outcome is checked against what the parsed text asks for: nothing, one banner report with the
// height its text gives, or the one callback its name names.
//
// Built two ways: with libFuzzer (bridge_fuzz, clang only), and with a small main that replays every
// file of a folder once (bridge_fuzz_corpus, any compiler; ctest runs it on the seed corpus).
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <jansson.h>

#include "common/SettingsKeys.h"
#include "bridge/NDKHelper.h"
#include "bridge/NativeEntry.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/Log.h"
#include "engine/store/Settings.h"

namespace {

using namespace tl;

enum Incoming { kBanner, kClose, kAd, kIncomingCount };
constexpr const char* kIncomingNames[kIncomingCount] = {"returnFromBanner", "onCloseReturn", "returnFromAD"};
constexpr const char* kHideAd = R"({"calling_method_name":"hideAd"})";

// A scene reading its parameters looks at all of them: walk the whole tree.
size_t countValues(const Value* v) {
    if (!v) return 0;
    size_t n = 1;
    if (const ValueArray* a = v->asArray())
        for (const auto& item : a->items()) n += countValues(item.get());
    if (const ValueDictionary* d = v->asDictionary())
        for (const auto& entry : d->entries()) n += countValues(entry.second.get());
    return n;
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "bridge fuzz: %s\n", what);
    std::abort();
}

class Listener : public Node {
public:
    static Listener* create() { return makeAutoreleased<Listener>(); }

    void returnFromBanner(Node* sender, void* data) { note(kBanner, sender, data); }
    void onCloseReturn(Node* sender, void* data) { note(kClose, sender, data); }
    void returnFromAD(Node* sender, void* data) { note(kAd, sender, data); }

    int calls = 0;                         // this input
    int last = -1;                         // which name ran last
    size_t totals[kIncomingCount] = {};    // every input so far, by name
    size_t values = 0;                     // parameter values seen by callbacks

private:
    void note(Incoming which, Node* sender, void* data) {
        if (sender != this) fail("callback sender is not its target");
        ++calls;
        last = which;
        ++totals[which];
        values += countValues(static_cast<const Value*>(data));
    }
};

struct World {
    std::string dir;
    HeadlessPlatform platform;
    Listener* listener = nullptr;
    size_t bannerReports = 0;
};

void removeWorldDir();

World& world() {
    static World* w = [] {
        auto* made = new World();
        char tmpl[] = "/tmp/tessaloo-fuzz-XXXXXX";
        if (!mkdtemp(tmpl)) fail("cannot make a settings folder");
        made->dir = tmpl;
        std::atexit(removeWorldDir);

        // The bridge logs four lines per banner report; millions of them would drown the fuzzer.
        setLogSink([](std::string_view, std::string_view) {});
        Director::getInstance()->reset();
        FileUtils::instance().setWritablePath(made->dir);
        Settings::instance().open(made->dir);
        made->platform.install();

        // A phone-sized surface, so the banner report's scale arithmetic has real numbers to chew on.
        View* view = View::create("bridge fuzz", {720, 1280});
        view->setDesignResolutionSize(640, 960, ResolutionPolicy::ExactFit);
        Director::getInstance()->setOpenGLView(view);

        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        made->listener = Listener::create();
        scene->addChild(made->listener);

        // All three at once, which the game never has, so every incoming name reaches a callback.
        NDKHelper::AddSelector("bannerSel", "returnFromBanner", &Listener::returnFromBanner, made->listener);
        NDKHelper::AddSelector("AdSelectors", "onCloseReturn", &Listener::onCloseReturn, made->listener);
        NDKHelper::AddSelector("AdSelectors", "returnFromAD", &Listener::returnFromAD, made->listener);
        // A photo scene that registered and left: its node dies with the first frame's release.
        NDKHelper::AddSelector("gallery", "savePhoto", &Listener::returnFromAD, Node::create());
        Director::getInstance()->mainLoop(1.0f / 60);
        if (NDKHelper::selectorList().back().getTarget()) fail("the departed node is still alive");
        return made;
    }();
    return *w;
}

void removeWorldDir() {
    std::error_code ec;
    std::filesystem::remove_all(world().dir, ec);
}

// What the message should do, read straight off the parsed text: nothing, a banner report with this
// height, or this callback.
struct Expected {
    bool report = false;
    int adData = 0;
    int callback = -1;
};

Expected expectedFor(const std::string& text) {
    Expected e;
    json_error_t error;
    json_t* root = json_loads(text.c_str(), 0, &error);
    if (!root) return e;
    const char* name = json_string_value(json_object_get(root, "calling_method_name"));
    const json_t* params = json_object_get(root, "calling_method_params");
    int which = -1;
    for (int i = 0; name && i < kIncomingCount; ++i)
        if (std::string(name) == kIncomingNames[i]) which = i;
    bool departed = name && std::string(name) == "savePhoto";
    const json_t* bundleId = json_is_object(params) ? json_object_get(params, "bundleid") : nullptr;
    if ((which >= 0 || departed) && bundleId) {
        e.report = true;
        const char* digits = json_string_value(bundleId);
        long value = digits ? std::strtol(digits, nullptr, 10) : 0;
        e.adData = static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
    } else if (which >= 0) {
        e.callback = which;
    }
    json_decref(root);
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = world();
    w.listener->calls = 0;
    w.listener->last = -1;
    w.platform.sentMessages.clear();

    std::string text(reinterpret_cast<const char*>(data), size);  // adds the terminating NUL
    tessaloo_bridge_receive(text.c_str());
    // Frame 1 parses and dispatches; the callback's action runs in that frame's update, or the next.
    Director::getInstance()->mainLoop(1.0f / 60);
    Director::getInstance()->mainLoop(1.0f / 60);

    // One message does at most one thing: a callback, or a banner report that sends exactly "hideAd".
    const auto& sent = w.platform.sentMessages;
    if (sent.size() > 1) fail("one message sent more than one reply");
    if (!sent.empty() && sent[0] != kHideAd) fail("a reply other than hideAd was sent");
    if (w.listener->calls + sent.size() > 1) fail("one message ran more than one thing");
    w.bannerReports += sent.size();

    const Expected expected = expectedFor(text);
    if (expected.report != !sent.empty()) fail(expected.report ? "a banner report was missed" : "an unexpected banner report");
    if (expected.report && Settings::instance().getInt(keys::adData) != expected.adData)
        fail("the banner height was read wrongly");
    if (expected.callback != w.listener->last) fail("the wrong callback ran, or none");

    if (Director::getInstance()->mainLoopQueue().size() != 0) fail("work left on the main-loop queue");
    if (NDKHelper::selectorList().size() != 4) fail("the registry changed");
    if (NDKHelper::selectorList().back().getTarget()) fail("a departed node came back");
    if (Director::getInstance()->getRunningScene() != w.listener->getParent()) fail("the listener left its scene");
    return 0;
}

#ifdef TESSALOO_CORPUS_REPLAY
// Replays every file of the given folder once, in name order. Fails when the folder has no files or
// when the files no longer reach every dispatch path: a callback for each incoming name and at least
// one banner report.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1], ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    if (ec || files.empty()) {
        std::fprintf(stderr, "no corpus files in %s\n", argv[1]);
        return 1;
    }
    std::sort(files.begin(), files.end());

    for (const auto& path : files) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        std::vector<uint8_t> bytes;
        uint8_t buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
        std::fprintf(stderr, "%s\n", path.filename().c_str());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }

    const World& w = world();
    std::printf("replayed %zu files: %zu banner reports", files.size(), w.bannerReports);
    bool complete = w.bannerReports > 0;
    for (int i = 0; i < kIncomingCount; ++i) {
        std::printf(", %s %zu", kIncomingNames[i], w.listener->totals[i]);
        complete = complete && w.listener->totals[i] > 0;
    }
    std::printf(", %zu parameter values\n", w.listener->values);
    if (!complete) {
        std::fprintf(stderr, "the corpus no longer reaches every dispatch path\n");
        return 1;
    }
    return 0;
}
#endif
