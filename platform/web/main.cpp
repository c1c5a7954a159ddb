// The tessaloo program in a web page: the engine's frame from the browser's animation frames, on a
// 640 x 960 canvas (the page scales it to fit and the game letterboxes inside it), the SDL renderer on
// WebGL, SDL_mixer for sound once the player's first tap lets the page play it. The mouse and a
// finger are the engine's touch, Escape is Back. The page's script (page.js) is the platform side of
// the bridge: ads, the gallery, links; the writable folder lives in IndexedDB and is written out
// after every settings write and every photo.
//
// Options come from the page's address (?seed=7&promo-url=http://...): --seed, --promo-url,
// --privacy-url, --start, --verbose, --parental-gate, as on the desktop; and --clock frames, in which
// every frame is 1/60 s of game time as in a headless desktop run, so a desktop script plays here
// frame for frame (the page then runs several frames at each of the browser's, not to take a long
// game's real time).
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <jansson.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "common/Screens.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/debug/NodeQuery.h"
#include "engine/media/Capture.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/store/Settings.h"
#include "platform/desktop/FrameStats.h"
#include "platform/desktop/HeadlessPacer.h"
#include "platform/desktop/SdlMixerAudio.h"
#include "platform/desktop/SdlRenderBackend.h"
#include "platform/sdl/Script.h"
#include "platform/sdl/SdlApp.h"

namespace {

constexpr int kCanvasWidth = 640;
constexpr int kCanvasHeight = 960;
// Where the page mounts the IndexedDB folder before the program starts.
constexpr const char* kDataDir = "/data/";
constexpr const char* kAssetDir = "/assets/";
// On the frame clock: the game's fixed step, and how many of them one of the browser's frames runs
// (eight: a ten-minute game plays in little more than a minute, each frame still drawn).
constexpr float kStep = 1.0f / 60;
constexpr int kStepsPerPageFrame = 8;

// The page's side of what the engine asks of a platform (page.js, Module.tessaloo).
class WebPlatform : public tl::UrlOpener, public tl::BridgeTransport, public tl::QuitHandler {
public:
    void install() {
        auto& p = tl::platform();
        p.urlOpener = this;
        p.bridge = this;
        p.quit = this;
    }

    void openUrl(const std::string& url) override {
        tl::logTagged("platform", "open url: %s", url.c_str());
        EM_ASM({ Module.tessaloo.openUrl(UTF8ToString($0)); }, url.c_str());
    }

    void send(const std::string& json) override {
        // The page's events list keeps them all; the console only with ?verbose.
        if (tl::isLogVerbose()) tl::logTagged("bridge", "to platform: %s", json.c_str());
        EM_ASM({ Module.tessaloo.bridge(UTF8ToString($0)); }, json.c_str());
    }

    // A page cannot close itself: the game stops and the page says so.
    void quit(int status) override {
        quitting = true;
        tl::logTagged("platform", "quit (%d)", status);
    }

    bool quitting = false;
};

struct Web {
    WebPlatform platform;
    desktop::SdlMixerAudio mixer;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<desktop::SdlRenderBackend> backend;
    desktop::FrameStats stats;
    tl::WeakRef<tl::Scene> lastScene;
    double last = 0;
    sdlapp::Pointer pointer;
    sdlapp::Delivery deliver;
    bool storageDirty = false;  // a settings write or a photo since the folder was last written out
    bool stopped = false;
    // The page's tests hold the game still (its input waiting in the queue) at a game time, after a
    // number of frames, or once a screen runs; -1 and "" hold nothing.
    double holdAt = -1;
    long holdFrame = -1;
    std::string holdScreen;
    bool frameClock = false;
    long framesRun = 0;
    desktop::HeadlessPacer pacer;
};

Web* web = nullptr;

void stop() {
    web->stopped = true;
    emscripten_cancel_main_loop();
    tl::Settings::instance().flush();
    EM_ASM({ Module.tessaloo.syncData(); Module.tessaloo.stopped(); });
}

bool held() {
    const auto* director = tl::Director::getInstance();
    return (web->holdAt >= 0 && director->getTotalTime() + 1e-6 >= web->holdAt) ||
           (web->holdFrame >= 0 && web->framesRun >= web->holdFrame);
}

// One frame of the game: the input so far, the update and the draw, then what the page keeps.
void step(float dt) {
    sdlapp::pollEvents(web->pointer, {float(kCanvasWidth), float(kCanvasHeight)}, [](const sdlapp::AppEvent& e) { web->deliver(e); });
    auto* director = tl::Director::getInstance();
    double began = emscripten_get_now();
    director->mainLoop(dt);
    float ms = static_cast<float>(emscripten_get_now() - began);
    ++web->framesRun;
    if (tl::Scene* scene = director->getRunningScene(); scene != web->lastScene.get()) {
        web->lastScene = scene;
        web->stats.screen(tl::screenName(scene));
    }
    web->stats.frame(ms);
    if (!web->holdScreen.empty() && tl::screenName(director->getRunningScene()) == web->holdScreen) {
        web->holdFrame = web->framesRun;
        web->holdScreen.clear();
    }
    // The end of the frame wrote the settings if they changed: now they go to IndexedDB too.
    if (std::exchange(web->storageDirty, false)) EM_ASM({ Module.tessaloo.syncData(); });
    if (web->platform.quitting || director->hasEnded()) stop();
}

void frame() {
    if (web->frameClock) {
        // As a headless desktop run: while the network works, game time keeps to the wall clock, so a
        // download takes as long in game time as it would for a player; and a photo is written before
        // the next frame, so it completes at the same frame on every run.
        for (int i = 0; i < kStepsPerPageFrame && !web->stopped && !held() && !tl::captureWorkersBusy(); ++i) {
            const double gameTime = tl::Director::getInstance()->getTotalTime();
            if (web->pacer.waitBefore(desktop::networkPending(), gameTime, kStep, emscripten_get_now() / 1000.0) > 0)
                break;
            step(kStep);
        }
        return;
    }
    if (held()) {
        web->last = emscripten_get_now();
        return;
    }
    double now = emscripten_get_now();
    // A tab in the background gets no frames: coming back must not jump the game ahead.
    float dt = static_cast<float>(std::min((now - web->last) / 1000.0, 1.0 / 15));
    web->last = now;
    step(dt);
}

std::string argument(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    return "";
}

bool flag(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return true;
    return false;
}

// The parental gate stands before every link unless the page's address says ?parental-gate=off (read
// from the address itself, so the page's list of options it hands on needs no change).
bool parentalGateOn(int argc, char** argv) {
    if (argument(argc, argv, "--parental-gate") == "off") return false;
    return emscripten_run_script_int("new URLSearchParams(location.search).get('parental-gate') === 'off' ? 0 : 1") != 0;
}

}  // namespace

// What the page and its tests ask of the running game.
extern "C" {

// The running screen's class, e.g. "PolicyScene".
EMSCRIPTEN_KEEPALIVE const char* tessaloo_web_screen() {
    static std::string name;
    name = tl::screenName(tl::Director::getInstance()->getRunningScene());
    return name.c_str();
}

// Where the node a selector names sits on the canvas, "x y" in canvas pixels; "" when none is shown.
EMSCRIPTEN_KEEPALIVE const char* tessaloo_web_locate(const char* selector) {
    static std::string at;
    at.clear();
    auto* director = tl::Director::getInstance();
    tl::Node* node = tl::findTarget(director->getRunningScene(), selector);
    if (!node || !tl::isShown(node)) return at.c_str();
    tl::Vec2 p = director->getOpenGLView()->designToFrame(tl::worldCentre(node));
    at = std::to_string(p.x) + " " + std::to_string(p.y);
    return at.c_str();
}

// The page went out of sight or came back (the tab, the phone's screen).
EMSCRIPTEN_KEEPALIVE void tessaloo_web_visible(int visible) {
    if (!web || web->stopped) return;
    if (visible) {
        web->last = emscripten_get_now();
        tl::lifecycle::enterForeground();
    } else {
        tl::lifecycle::enterBackground();
        EM_ASM({ Module.tessaloo.syncData(); });
    }
}

// The running screen's whole tree as JSON, as a desktop script's "dump" writes it.
EMSCRIPTEN_KEEPALIVE const char* tessaloo_web_dump() {
    static std::string json;
    json = tl::dumpTree(tl::Director::getInstance()->getRunningScene());
    return json.c_str();
}

// The game's clock, in seconds since launch.
EMSCRIPTEN_KEEPALIVE double tessaloo_web_time() { return tl::Director::getInstance()->getTotalTime(); }

// The game stands still from game time `seconds` on (its input waits in the queue); a negative time
// lets it run. Tests tap and take pictures at the moments a headless desktop run does.
EMSCRIPTEN_KEEPALIVE void tessaloo_web_hold_at(double seconds) {
    if (web) web->holdAt = seconds;
}

// Hold once `frames` frames have run since the launch; a negative count lets it run.
EMSCRIPTEN_KEEPALIVE void tessaloo_web_hold_at_frame(double frames) {
    if (web) web->holdFrame = frames < 0 ? -1 : static_cast<long>(frames);
}

// Hold at the end of the first frame after which `screen` runs (at once when it runs already); the
// frames run so far say when that was.
EMSCRIPTEN_KEEPALIVE void tessaloo_web_hold_at_screen(const char* screen) {
    if (!web) return;
    if (tl::screenName(tl::Director::getInstance()->getRunningScene()) == screen) {
        web->holdFrame = web->framesRun;
        return;
    }
    web->holdFrame = -1;
    web->holdScreen = screen;
}

EMSCRIPTEN_KEEPALIVE double tessaloo_web_frames() { return web ? static_cast<double>(web->framesRun) : 0; }

// A point of the game's design space on the canvas, "x y" in canvas pixels.
EMSCRIPTEN_KEEPALIVE const char* tessaloo_web_to_canvas(double x, double y) {
    static std::string at;
    tl::Vec2 p = tl::Director::getInstance()->getOpenGLView()->designToFrame({float(x), float(y)});
    at = std::to_string(p.x) + " " + std::to_string(p.y);
    return at.c_str();
}

// A desktop script, read as the desktop reads it and in the order it plays, for the page's tests to
// play with the browser's own input: {"lines": [{kind, frame, x, y, selector, argument, line}],
// "errors": [{line, file, message}]}. `beside` is a JSON object of the scripts its "play" lines may
// name, by file name.
EMSCRIPTEN_KEEPALIVE const char* tessaloo_web_parse_script(const char* text, const char* beside) {
    static std::string result;
    json_t* files = json_loads(beside, 0, nullptr);
    sdlapp::ScriptFiles lookup = [files](const std::string& name) -> std::optional<std::string> {
        const char* found = json_string_value(json_object_get(files, name.c_str()));
        if (!found) return std::nullopt;
        return std::string(found);
    };
    std::vector<sdlapp::ScriptError> errors;
    std::vector<sdlapp::ScriptLine> lines = sdlapp::parseScript(text, errors, lookup);
    sdlapp::orderForPlaying(lines);
    json_decref(files);
    static const char* const kinds[] = {"tap", "down", "move", "up", "key", "shot", "dump", "quit", "wait"};
    json_t* out = json_object();
    json_t* list = json_array();
    for (const auto& line : lines) {
        json_array_append_new(list, json_pack("{s:s, s:I, s:f, s:f, s:s, s:s, s:i}", "kind",
                                              kinds[static_cast<int>(line.kind)], "frame", json_int_t(line.frame),
                                              "x", double(line.point.x), "y", double(line.point.y), "selector",
                                              line.selector.c_str(), "argument", line.argument.c_str(), "line",
                                              line.lineNumber));
    }
    json_t* bad = json_array();
    for (const auto& e : errors)
        json_array_append_new(bad, json_pack("{s:i, s:s, s:s}", "line", e.lineNumber, "file", e.file.c_str(),
                                             "message", e.message.c_str()));
    json_object_set_new(out, "lines", list);
    json_object_set_new(out, "errors", bad);
    char* dumped = json_dumps(out, JSON_COMPACT);
    result = dumped ? dumped : "{}";
    std::free(dumped);
    json_decref(out);
    return result.c_str();
}

// Per screen the frame count and median / p99 / max of update + draw time, as JSON.
EMSCRIPTEN_KEEPALIVE const char* tessaloo_web_frame_stats() {
    static std::string json;
    json = web ? web->stats.json("browser", "webgl") : "{}";
    return json.c_str();
}
}

int main(int argc, char** argv) {
    web = new Web();  // lives as long as the page
    web->frameClock = argument(argc, argv, "--clock") == "frames";
    // On the frame clock the game waits at its launch until the page says how far to run, as a
    // desktop script's first line comes before the first frame.
    if (web->frameClock) web->holdFrame = 0;
    // A decode that joined a thread the page had not started yet would hang the page.
    tl::TextureCache::instance().setDecodeHelpers(0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        tl::logTagged("web", "cannot start SDL: %s", SDL_GetError());
        return 1;
    }
    web->window = SDL_CreateWindow("Tessaloo", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kCanvasWidth,
                                   kCanvasHeight, 0);
    web->sdl = web->window ? SDL_CreateRenderer(web->window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!web->sdl) {
        tl::logTagged("web", "no WebGL renderer: %s", SDL_GetError());
        return 1;
    }
    web->backend = std::make_unique<desktop::SdlRenderBackend>(web->sdl);
    tl::Renderer::instance().setBackend(web->backend.get());
    web->platform.install();

    sdlapp::AppDescription app;
    std::string seed = argument(argc, argv, "--seed");
    app.seed = seed.empty() ? static_cast<uint64_t>(emscripten_get_now() * 1000) : std::strtoull(seed.c_str(), nullptr, 10);
    app.assets = kAssetDir;
    app.data = kDataDir;
    app.frame = tl::Vec2{float(kCanvasWidth), float(kCanvasHeight)};
    app.promoUrl = argument(argc, argv, "--promo-url");
    app.privacyUrl = argument(argc, argv, "--privacy-url");
    app.parentalGate = parentalGateOn(argc, argv);
    app.verbose = flag(argc, argv, "--verbose");
    // As the desktop's --start: one screen at once, after the launch values are written.
    if (std::string name = argument(argc, argv, "--start"); !name.empty()) {
        app.start = sdlapp::startScreen(name);
        if (!app.start) tl::logTagged("web", "no screen to start on is called %s", name.c_str());
    }
    app.audio = &web->mixer;
    app.onSettingWritten = [](const std::string&, const std::string&) { web->storageDirty = true; };
    app.onCapture = [](bool ok, const std::string&) {
        if (ok) web->storageDirty = true;
    };
    sdlapp::start(app);

    // The page learns when the first frame is on the canvas (it measures the time to it).
    tl::Renderer::instance().runAfterNextFrame([](tl::RenderBackend&) { EM_ASM({ Module.tessaloo.firstFrame(); }); });
    web->last = emscripten_get_now();
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
