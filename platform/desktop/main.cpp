// The tessaloo program: the game on the desktop, in a window (mouse = the finger, Escape = Back) or
// headless with SDL's software renderer and a fixed 1/60 s step, optionally playing a script of
// timed input and writing a trace and screenshots. A simulated ad host answers the game's bridge as a
// phone's ad SDK and gallery would, and draws its ads over the game.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "common/Screens.h"
#include "bridge/NativeEntry.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/debug/NodeQuery.h"
#include "engine/media/Capture.h"
#include "engine/media/Image.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"
#include "platform/desktop/AdHost.h"
#include "scenes/base/ParentalGate.h"
#include "platform/desktop/DataLock.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/FrameStats.h"
#include "platform/desktop/HeadlessPacer.h"
#include "platform/desktop/ScriptRunner.h"
#include "platform/desktop/SdlMixerAudio.h"
#include "platform/desktop/SdlRenderBackend.h"
#include "platform/desktop/Trace.h"
#include "platform/desktop/TracingAudio.h"
#include "platform/sdl/Script.h"
#include "platform/sdl/ScriptRecorder.h"
#include "platform/sdl/SdlApp.h"

namespace {

constexpr float kStep = 1.0f / 60;
// The longest headless run: a day of game time, as for a script's "at".
constexpr double kLongestRun = 24 * 3600;

// SIGTERM, SIGINT or SIGHUP (the terminal closed): the run ends at the end of its frame, the settings
// written, and the program exits with 128 + the signal's number (143, 130, 129), as a shell reports a
// process the signal stopped.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int sig) { stopSignal = sig; }

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // A second signal ends the process at once, should the clean way be stuck.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Options {
    bool headless = false;
    double seconds = -1;  // headless: -1 = until the script ends, else 10 s
    std::string assets, data, script, trace, shots = ".", start, frameStats, record;
    bool seeded = false;
    uint64_t seed = 0;
    desktop::AdHostOptions ads;
    std::string promoUrl, privacyUrl;
    bool parentalGate = true;
    bool verbose = false;
};

void usage() {
    std::puts(
        "usage: tessaloo [options]\n"
        "  --headless          no window: SDL's software renderer and a fixed 1/60 s step\n"
        "  --seconds N         headless: how long to run, at most 86400 (default: until the script\n"
        "                      ends, or 10 s); while the network is busy, never faster than real time\n"
        "  --script FILE       play timed input: 'at 6.5 tap 320 250', 'at 7 tap @bg/Button3',\n"
        "                      'down/move/up X Y' (or @X), 'key back', 'shot NAME.png', 'dump NAME.json',\n"
        "                      'quit'; a line without 'at' runs one frame after the one before it\n"
        "  --trace FILE        write one JSON line per event (scenes, sounds, bridge, URLs, settings,\n"
        "                      captures, missing assets)\n"
        "  --shots DIR         where 'shot' and 'dump' write (default: the current folder)\n"
        "  --record FILE       in the window: write the player's touches and keys as a script, at the\n"
        "                      frames they came in, for a headless run to replay (the window then runs\n"
        "                      on a fixed 1/60 s step, as a headless run does; with --script, the\n"
        "                      script's input is played as the player's and recorded too)\n"
        "  --start CLASS       open the game on one screen, after the launch values are written\n"
        "  --frame-stats FILE  write per screen the frame count and median / p99 / max of update+draw\n"
        "                      time, and the longest frame at each screen change (JSON); headless runs\n"
        "                      then draw every frame\n"
        "  --assets DIR        the game's assets (env TESSALOO_ASSETS; default: the build's)\n"
        "  --data DIR          the writable folder for settings and photos (env TESSALOO_DATA;\n"
        "                      default: $XDG_DATA_HOME/tessaloo or ~/.local/share/tessaloo)\n"
        "  --seed N            seed the game's random source (default: the clock)\n"
        "  --ads on|off        the simulated ad host (env TESSALOO_ADS; default on); off: no banner is\n"
        "                      offered and every interstitial is over at once; nothing is drawn\n"
        "  --banner-height PX  the banner's height in window pixels (env TESSALOO_BANNER_HEIGHT;\n"
        "                      default: a tenth of the window's height)\n"
        "  --interstitial-seconds S  how long an interstitial stays before it closes itself\n"
        "                      (env TESSALOO_INTERSTITIAL_SECONDS; default 4); it can be closed after 2 s\n"
        "  --gallery DIR       where saved photos are copied (env TESSALOO_GALLERY; default: Tessaloo in\n"
        "                      the pictures folder, $XDG_PICTURES_DIR or ~/Pictures)\n"
        "  --promo-url URL     the maker's promotion server, e.g. http://127.0.0.1:8765 (env\n"
        "                      TESSALOO_PROMO_URL; default none: no request leaves the machine and\n"
        "                      every promotion panel shows its default)\n"
        "  --privacy-url URL   the maker's privacy page (env TESSALOO_PRIVACY_URL; default none)\n"
        "  --parental-gate on|off  a grown-up's task before any store or web page opens (env\n"
        "                      TESSALOO_PARENTAL_GATE; default on); off: links open at once\n"
        "  --verbose           also the bridge's messages, the ad host's doings and the game's debug lines\n"
        "                      (eye positions, hand-overs) on standard error\n"
        "  --help              this text\n"
        "In the window: the left mouse button is the finger, Escape is Back, Backspace is Backspace,\n"
        "minimising sends the game to the background, closing quits.\n"
        "SIGTERM, SIGINT or SIGHUP ends a run cleanly (settings written) with status 143, 130 or 129.\n"
        "Ads: the banner is a band across the top of the window; an interstitial covers the window and\n"
        "takes all input until it closes: by its X in the top-right corner (in a 640 x 960 headless run\n"
        "a script taps it with 'tap 592 912'), by Back, or by itself.");
}

// A variable that is set but empty counts as unset, so the fallback applies.
std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// Without XDG_DATA_HOME or HOME the data goes to a folder relative to the current one.
std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/tessaloo";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tessaloo";
    return "tessaloo-data";
}

bool onOff(const char* what, const std::string& v, bool& on) {
    if (v != "on" && v != "off") {
        std::fprintf(stderr, "tessaloo: %s takes on or off, not '%s'\n", what, v.c_str());
        return false;
    }
    on = v == "on";
    return true;
}

// Accepts a whole string that is a number above 0 and up to 1e6, and leaves out untouched
// otherwise. The end pointer catches trailing text such as 12px; writing the test as !(d > 0) also
// turns away NaN, which a plain d <= 0 would let through. The upper bound keeps the callers' casts
// to int in range.
bool positive(const char* what, const std::string& v, double& out) {
    char* end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    if (v.empty() || *end != '\0' || !(d > 0) || d > 1e6) {
        std::fprintf(stderr, "tessaloo: %s needs a positive number, not '%s'\n", what, v.c_str());
        return false;
    }
    out = d;
    return true;
}

bool parse(int argc, char** argv, Options& o) {
    o.assets = envOr("TESSALOO_ASSETS", TESSALOO_DEFAULT_ASSETS);
    o.data = envOr("TESSALOO_DATA", defaultDataDir());
    o.ads.galleryDir = envOr("TESSALOO_GALLERY", "");
    o.promoUrl = envOr("TESSALOO_PROMO_URL", "");
    o.privacyUrl = envOr("TESSALOO_PRIVACY_URL", "");
    double number = 0;
    if (std::string v = envOr("TESSALOO_ADS", ""); !v.empty() && !onOff("TESSALOO_ADS", v, o.ads.adsOn)) return false;
    if (std::string v = envOr("TESSALOO_PARENTAL_GATE", "");
        !v.empty() && !onOff("TESSALOO_PARENTAL_GATE", v, o.parentalGate))
        return false;
    if (std::string v = envOr("TESSALOO_BANNER_HEIGHT", ""); !v.empty()) {
        if (!positive("TESSALOO_BANNER_HEIGHT", v, number)) return false;
        o.ads.bannerHeight = static_cast<int>(number);
    }
    if (std::string v = envOr("TESSALOO_INTERSTITIAL_SECONDS", ""); !v.empty()) {
        if (!positive("TESSALOO_INTERSTITIAL_SECONDS", v, number)) return false;
        o.ads.interstitialSeconds = number;
    }
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tessaloo: %s needs a value (see --help)\n", a.c_str());
                return false;
            }
            into = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            usage();
            std::exit(0);
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--seconds") {
            if (!value(v)) return false;
            char* end = nullptr;
            o.seconds = std::strtod(v.c_str(), &end);
            if (v.empty() || *end || !(o.seconds >= 0 && o.seconds <= kLongestRun)) {
                std::fprintf(stderr, "tessaloo: --seconds takes 0 to 86400, not '%s'\n", v.c_str());
                return false;
            }
        } else if (a == "--seed") {
            if (!value(v)) return false;
            o.seed = std::strtoull(v.c_str(), nullptr, 10);
            o.seeded = true;
        } else if (a == "--assets") {
            if (!value(o.assets)) return false;
        } else if (a == "--data") {
            if (!value(o.data)) return false;
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--trace") {
            if (!value(o.trace)) return false;
        } else if (a == "--record") {
            if (!value(o.record)) return false;
        } else if (a == "--shots") {
            if (!value(o.shots)) return false;
        } else if (a == "--start") {
            if (!value(o.start)) return false;
        } else if (a == "--frame-stats") {
            if (!value(o.frameStats)) return false;
        } else if (a == "--ads") {
            if (!value(v) || !onOff("--ads", v, o.ads.adsOn)) return false;
        } else if (a == "--banner-height") {
            if (!value(v) || !positive("--banner-height", v, number)) return false;
            o.ads.bannerHeight = static_cast<int>(number);
        } else if (a == "--interstitial-seconds") {
            if (!value(v) || !positive("--interstitial-seconds", v, number)) return false;
            o.ads.interstitialSeconds = number;
        } else if (a == "--promo-url") {
            if (!value(o.promoUrl)) return false;
        } else if (a == "--privacy-url") {
            if (!value(o.privacyUrl)) return false;
        } else if (a == "--parental-gate") {
            if (!value(v) || !onOff("--parental-gate", v, o.parentalGate)) return false;
        } else if (a == "--gallery") {
            if (!value(o.ads.galleryDir)) return false;
        } else {
            std::fprintf(stderr, "tessaloo: unknown option %s (see --help)\n", a.c_str());
            return false;
        }
    }
    // A headless run has no player whose input could be recorded.
    if (!o.record.empty() && o.headless) {
        std::fprintf(stderr, "tessaloo: --record writes down a window's input; it takes no --headless\n");
        return false;
    }
    return true;
}


// The screen as it stands, drawn now, as a PNG file: what the player sees, ads included.
bool writeShot(const std::string& path) {
    // Without a backend, as when the software renderer could not be made, there is nothing to read
    // and the shot fails.
    auto& renderer = tl::Renderer::instance();
    if (!renderer.backend()) return false;
    auto* director = tl::Director::getInstance();
    auto shown = director->fadeView();
    std::optional<tl::Image> image;
    // Read before the frame is presented (a window's pixels are gone after that), with the ads laid on.
    renderer.runAfterNextFrame([&image](tl::RenderBackend& drawn) {
        // The ads are laid on here because the pixels are read inside this callback. A backend
        // that is not the ad overlay is read as it is.
        if (auto* overlay = dynamic_cast<desktop::AdOverlayBackend*>(&drawn)) overlay->drawOverlay();
        image = drawn.readPixels();
    });
    // The callback writes to the local image by reference, so it has to run within this call. If
    // it does not run, or the pixels cannot be read, image stays empty and the shot is reported as
    // failed.
    renderer.drawFrame(shown.scene, shown.blackness, director->getVisibleSize());
    if (!image) return false;
    auto png = tl::encodePng(image->pixels.data(), image->width, image->height);
    if (!png) return false;
    std::error_code ec;
    // The error is ignored on purpose of order: a folder that could not be made shows up as a
    // failed write on the next line, and a bare file name has no parent to make.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return tl::writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
}

// A window that fits the display: 640 x 960, or smaller at the same aspect.
SDL_Point defaultWindowSize() {
    // Starts at the full size, so if SDL fills nothing in, the margins below still give a usable
    // 600 x 900.
    SDL_Rect usable{0, 0, 640, 960};
    SDL_GetDisplayUsableBounds(0, &usable);
    // Leaves 40 pixels of width and 60 of height free, and takes the tighter of the two ratios so
    // the aspect holds. A usable area of 1280 x 780 gives min(1, 0.75, 1.94) = 0.75, a window of
    // 480 x 720.
    float scale = std::min(1.0f, std::min((usable.h - 60) / 960.0f, (usable.w - 40) / 640.0f));
    // The floor of 160 x 240 also covers a tiny area, where the subtraction could go negative.
    scale = std::max(scale, 0.25f);
    return {static_cast<int>(640 * scale), static_cast<int>(960 * scale)};
}

// The recording's first lines: how to play it again.
std::string replayHeader(const Options& o, uint64_t seed, const std::string& file) {
    std::string command = "tessaloo --headless --seed " + std::to_string(seed);
    if (!o.start.empty()) command += " --start " + o.start;
    if (!o.ads.adsOn) command += " --ads off";
    if (o.ads.interstitialSeconds != desktop::AdHostOptions{}.interstitialSeconds)
        command += " --interstitial-seconds " + sdlapp::scriptNumber(static_cast<float>(o.ads.interstitialSeconds));
    if (!o.parentalGate) command += " --parental-gate off";
    if (!o.promoUrl.empty()) command += " --promo-url " + o.promoUrl;
    return "Tessaloo's input, recorded with --record: the player's touches and keys, at the frames they came in.\n"
           "Replay it on a fresh data folder: " + command + " --script " +
           std::filesystem::path(file).filename().string();
}

std::string tracePoint(tl::Vec2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "[%.2f,%.2f]", p.x, p.y);
    return text;
}

class Game {
public:
    Game(const Options& o, desktop::DesktopPlatform& platform, desktop::Trace& trace, desktop::AdHost& ads)
        : opt_(o), platform_(platform), trace_(trace), ads_(ads) {}

    int runHeadless(desktop::ScriptRunner* runner) {
        runner_ = runner;
        auto backend = desktop::SdlRenderBackend::createSoftware(640, 960);
        std::unique_ptr<desktop::AdOverlayBackend> overlay;
        if (backend) {
            overlay = std::make_unique<desktop::AdOverlayBackend>(*backend, ads_);
            tl::Renderer::instance().setBackend(overlay.get());
            ads_.setWindowSize(640, 960);
        }
        // Frame stats time whole frames, so every frame is drawn then.
        tl::Renderer::instance().setDrawOnDemand(opt_.frameStats.empty());
        renderer_ = "software";
        auto* director = tl::Director::getInstance();
        // A script runs to its last line (its waits decide how long that is), unless --seconds says.
        const bool untilScriptEnds = runner && opt_.seconds < 0;
        long limit = opt_.seconds >= 0 ? static_cast<long>(opt_.seconds * 60 + 0.5) : 600;
        long frame = 0;
        desktop::HeadlessPacer pacer;
        for (; (untilScriptEnds ? !runner->finished() : frame < limit) && !stopped(); ++frame) {
            double wait = pacer.waitBefore(desktop::networkPending(), director->getTotalTime(), kStep, wallSeconds());
            if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            beginFrame();
            if (runner && !runner->runDue(frame)) break;
            step(kStep);
            endFrame();
            // A photo taken in this frame is written before the next one, so its completion comes at
            // the same game time on every run of a script, however long the encoding takes. (Not in
            // the frame's time: on a phone it is written beside the game.)
            tl::waitForCaptureWorkers();
        }
        // A last "shot" or "dump" at the very end still runs.
        if (runner && !stopped()) runner->runDue(frame);
        tl::logDebugTagged("desktop", "headless run: %ld frames (%.2f s), running scene %s", frame, frame * kStep,
                      tl::screenName(director->getRunningScene()).c_str());
        tl::waitForCaptureWorkers();
        tl::Renderer::instance().setBackend(nullptr);
        tl::Renderer::instance().setDrawOnDemand(false);
        return finish("headless");
    }

    // With a recorder the window steps as a headless run does (1/60 s of game time a frame, a photo
    // written before the next frame), so the recording replays headless to the same frames.
    int runWindowed(desktop::ScriptRunner* runner, sdlapp::ScriptRecorder* recorder) {
        runner_ = runner;
        SDL_Point size = defaultWindowSize();
        SDL_Window* window = SDL_CreateWindow("Tessaloo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                                              size.y, SDL_WINDOW_RESIZABLE);
        if (!window) {
            tl::logTagged("desktop", "no window (%s); try --headless", SDL_GetError());
            return 1;
        }
        SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!sdl) {
            tl::logTagged("desktop", "no renderer: %s", SDL_GetError());
            SDL_DestroyWindow(window);
            return 1;
        }
        SDL_RendererInfo info{};
        renderer_ = SDL_GetRendererInfo(sdl, &info) == 0 && info.name ? info.name : "unknown";
        tl::logTagged("desktop", "window renderer: %s (%s)", renderer_.c_str(),
                      info.flags & SDL_RENDERER_SOFTWARE ? "software" : "accelerated");
        auto backend = std::make_unique<desktop::SdlRenderBackend>(sdl);
        auto overlay = std::make_unique<desktop::AdOverlayBackend>(*backend, ads_);
        tl::Renderer::instance().setBackend(overlay.get());
        auto* director = tl::Director::getInstance();
        director->getOpenGLView()->setFrameSize({static_cast<float>(size.x), static_cast<float>(size.y)});
        sdl_ = sdl;
        window_ = window;
        fitAdsToWindow();

        long frames = 0;  // steps run so far: the recording's clock
        sdlapp::Pointer pointer;
        sdlapp::Delivery deliver(&ads_);
        auto onEvent = [&](const sdlapp::AppEvent& e) {
            using Type = sdlapp::AppEvent::Type;
            if (e.type == Type::Quit) {
                platform_.quitStatus = 0;
            } else if (e.type == Type::Resized) {
                director->getOpenGLView()->setFrameSize({static_cast<float>(e.width), static_cast<float>(e.height)});
                fitAdsToWindow();
            } else {
                if (recorder && recorder->record(frames, e)) tracePlayer(e);
                deliver(e);
            }
        };
        // The script's input comes in as the player's would, through SDL's queue, and is recorded.
        if (runner && recorder) runner->setInputSink([this](const sdlapp::AppEvent& e) { pushAsSdl(e); });

        uint64_t last = SDL_GetPerformanceCounter();
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        while (!stopped()) {
            beginFrame();
            // Frames here last as long as they take: a line is due when the game clock, which runs on
            // real time, reaches its time, so a shot shows the moment a headless run shows.
            long due = recorder ? frames : static_cast<long>(std::floor(director->getTotalTime() * 60 + 1e-6));
            if (runner && !runner->runDue(due)) break;
            sdlapp::pollEvents(pointer, windowSize(), onEvent);
            uint64_t now = SDL_GetPerformanceCounter();
            double dt = static_cast<double>(now - last) / freq;
            last = now;
            if (recorder) {
                step(kStep);
                endFrame();
                tl::waitForCaptureWorkers();
                recorder->endFrame(++frames);
            } else {
                // A stall (a dragged window, a debugger) must not jump the game ahead.
                // The renderer presents what it draws, ads laid on last.
                step(static_cast<float>(std::min(dt, 1.0 / 15)));
                endFrame();
                ++frames;
            }
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
            double wait = director->getAnimationInterval() - spent;
            if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000));
        }
        if (recorder && !recorder->finish(frames)) recordFailed_ = true;
        tl::waitForCaptureWorkers();
        tl::Renderer::instance().setBackend(nullptr);
        overlay.reset();
        backend.reset();
        sdl_ = nullptr;
        window_ = nullptr;
        SDL_DestroyRenderer(sdl);
        SDL_DestroyWindow(window);
        return finish("window");
    }

private:
    bool stopped() const {
        return stopSignal != 0 || platform_.quitStatus.has_value() || tl::Director::getInstance()->hasEnded();
    }

    // The run's exit status; the frame stats written, however the run ended. Stats or a recording asked
    // for and not written make a run that otherwise ended well a failed one.
    int finish(const char* mode) {
        bool statsWritten = opt_.frameStats.empty() || stats_.write(opt_.frameStats, mode, renderer_);
        if (int sig = stopSignal) {
            const char* name = sig == SIGTERM ? "SIGTERM" : sig == SIGHUP ? "SIGHUP" : "SIGINT";
            tl::logTagged("desktop", "stopped by %s", name);
            trace_.event("stopped", {{"signal", name}});
            return 128 + sig;
        }
        int status = platform_.quitStatus.value_or(0);
        return status == 0 && (!statsWritten || recordFailed_) ? 1 : status;
    }

    // A frame as the player feels it: the whole turn of the loop from its start (the script's and the
    // player's input, whose handlers may build the next screen, then the update and the draw) up to
    // the wait for the next frame, which is not the game's time.
    // A script's shots and dumps are the tool's work, left out.
    void beginFrame() {
        if (opt_.frameStats.empty()) return;
        frameBegan_ = std::chrono::steady_clock::now();
        toolAtBegin_ = runner_ ? runner_->toolSeconds() : 0;
    }
    void endFrame() {
        if (opt_.frameStats.empty()) return;
        const double tool = runner_ ? runner_->toolSeconds() - toolAtBegin_ : 0;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - frameBegan_).count();
        stats_.frame(static_cast<float>(std::max(0.0, seconds - tool) * 1000));
    }

    void step(float dt) {
        auto* director = tl::Director::getInstance();
        const bool timed = !opt_.frameStats.empty();
        director->mainLoop(dt);
        trace_.setClock(director->getTotalFrames(), director->getTotalTime());
        tl::Scene* scene = director->getRunningScene();
        if (scene != lastScene_.get()) {
            lastScene_ = scene;
            std::string name = tl::screenName(scene);
            trace_.event("scene", {{"class", name}});
            if (timed) stats_.screen(name);
        }
    }

    // The ads' surface is the renderer's output, which may have more pixels than the window.
    void fitAdsToWindow() {
        int w = 0, h = 0;
        // If the size cannot be read the ad host keeps the one it had.
        if (sdl_ && SDL_GetRendererOutputSize(sdl_, &w, &h) == 0) ads_.setWindowSize(w, h);
    }

    tl::Vec2 windowSize() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }

    // What a recording holds goes in the trace as a script's input does, so the window's trace and
    // the replay's can be laid side by side.
    void tracePlayer(const sdlapp::AppEvent& e) {
        using Type = sdlapp::AppEvent::Type;
        if (e.type == Type::TouchBegan) trace_.event("down", {{"at", tracePoint(e.point), true}});
        if (e.type == Type::TouchEnded) trace_.event("up", {{"at", tracePoint(e.point), true}});
        if (e.type == Type::KeyUp) trace_.event("key", {{"key", e.key == tl::KeyCode::Back ? "back" : "backspace"}});
    }

    // A script's touch or key as the mouse and keyboard would give it, into SDL's queue.
    void pushAsSdl(const sdlapp::AppEvent& e) {
        using Type = sdlapp::AppEvent::Type;
        SDL_Event ev{};
        const tl::Vec2 at = tl::Director::getInstance()->getOpenGLView()->designToFrame(e.point);
        const int x = static_cast<int>(std::lround(at.x)), y = static_cast<int>(std::lround(at.y));
        const Uint32 id = SDL_GetWindowID(window_);
        switch (e.type) {
            case Type::TouchBegan:
            case Type::TouchEnded:
                ev.type = e.type == Type::TouchBegan ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                ev.button = {ev.type, 0, id, 0, SDL_BUTTON_LEFT,
                             static_cast<Uint8>(e.type == Type::TouchBegan ? SDL_PRESSED : SDL_RELEASED), 1, 0, x, y};
                break;
            case Type::TouchMoved:
                ev.type = SDL_MOUSEMOTION;
                ev.motion.windowID = id;
                ev.motion.state = SDL_BUTTON_LMASK;
                ev.motion.x = x;
                ev.motion.y = y;
                break;
            case Type::KeyDown:
            case Type::KeyUp:
                ev.type = e.type == Type::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
                ev.key.windowID = id;
                ev.key.state = e.type == Type::KeyDown ? SDL_PRESSED : SDL_RELEASED;
                ev.key.keysym.sym = e.key == tl::KeyCode::Backspace ? SDLK_BACKSPACE : SDLK_ESCAPE;
                break;
            default: return;
        }
        SDL_PushEvent(&ev);
    }

    const Options& opt_;
    desktop::DesktopPlatform& platform_;
    desktop::Trace& trace_;
    desktop::AdHost& ads_;
    SDL_Renderer* sdl_ = nullptr;
    SDL_Window* window_ = nullptr;
    tl::WeakRef<tl::Scene> lastScene_;
    desktop::FrameStats stats_;
    std::chrono::steady_clock::time_point frameBegan_;
    double toolAtBegin_ = 0;
    const desktop::ScriptRunner* runner_ = nullptr;
    std::string renderer_;
    bool recordFailed_ = false;
};

// Ticks of a clock that only goes forward. The value means nothing as a date and serves just to
// differ from run to run.
uint64_t clockSeed() {
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// The script, read with every check; its refused lines reported on standard error. False when the
// file cannot be read at all.
bool readScript(const std::string& path, std::vector<sdlapp::ScriptLine>& script) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "tessaloo: cannot read the script %s\n", path.c_str());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<sdlapp::ScriptError> errors;
    script = sdlapp::parseScript(text.str(), errors, sdlapp::scriptsBeside(path));
    for (auto& e : errors)
        std::fprintf(stderr, "%s:%d: %s\n", e.file.empty() ? path.c_str() : e.file.c_str(), e.lineNumber,
                     e.message.c_str());
    return true;
}

}  // namespace

// The screen --start names; a name the game does not have is refused with the names it knows.
const screens::Screen* startScreen(const std::string& name) {
    if (const screens::Screen* start = sdlapp::startScreen(name)) return start;
    std::fprintf(stderr, "tessaloo: --start knows these screens:");
    for (auto& s : screens::all())
        if (s.create) std::fprintf(stderr, " %s", s.className);
    std::fprintf(stderr, "\n");
    return nullptr;
}

// Log lines go to standard error; what QA's runs check also reaches the trace: a missing asset or
// node, and what the parental gate asked and how it ended, with the link it stood before.
void traceWhatQaReads(desktop::Trace& trace) {
    tl::setLogSink([&trace](std::string_view tag, std::string_view line) {
        if (tag.empty()) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        } else {
            std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(tag.size()), tag.data(),
                         static_cast<int>(line.size()), line.data());
        }
        if (auto at = line.find("missing asset: "); at != std::string_view::npos)
            trace.event("missing-asset", {{"file", std::string(line.substr(at + 15))}});
        if (auto at = line.find("missing node: "); at != std::string_view::npos)
            trace.event("missing-node", {{"node", std::string(line.substr(at + 14))}});
    });

    ParentalGate::setObserver([&trace](const std::string& what, const std::string& url, const std::string& detail) {
        if (what == "shown") {
            trace.event("gate", {{"what", what}, {"url", url}, {"question", detail}});
        } else if (what == "refused") {
            trace.event("gate", {{"what", what}, {"url", url}, {"how", detail}});
        } else {
            trace.event("gate", {{"what", what}, {"url", url}});
        }
    });
}

int main(int argc, char** argv) {
    Options opt;
    if (!parse(argc, argv, opt)) return 2;

    std::vector<sdlapp::ScriptLine> script;
    if (!opt.script.empty() && !readScript(opt.script, script)) return 2;
    const screens::Screen* start = nullptr;
    if (!opt.start.empty() && !(start = startScreen(opt.start))) return 2;

    if (opt.headless) {
        // Nothing is heard or shown in a headless run; SDL_mixer still decodes every file.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_VIDEODRIVER", "dummy", 0);
    }
    // SDL would turn these into a quit event that a headless run never reads; the run handles them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    catchStopSignals();
    if (SDL_Init(opt.headless ? 0 : SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "tessaloo: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }

    desktop::Trace trace(opt.trace);
    traceWhatQaReads(trace);

    desktop::DesktopPlatform platform;
    platform.trace = &trace;
    platform.openWebPages = !opt.headless && opt.script.empty();
    platform.install();
    // Its replies enter the game through the bridge's entry point, as a phone's do.
    desktop::AdHost ads(opt.ads, tessaloo_bridge_receive, &trace);
    platform.adHost = &ads;
    desktop::SdlMixerAudio mixer;
    desktop::TracingAudio traced(mixer, trace, opt.assets);
    sdlapp::AppDescription app;
    app.seed = opt.seeded ? opt.seed : clockSeed();
    app.assets = opt.assets;
    app.data = opt.data;
    if (!opt.headless) {
        SDL_Point size = defaultWindowSize();
        app.frame = tl::Vec2{float(size.x), float(size.y)};
    }
    app.promoUrl = opt.promoUrl;
    app.privacyUrl = opt.privacyUrl;
    app.parentalGate = opt.parentalGate;
    app.verbose = opt.verbose;
    app.start = start;
    app.audio = trace.isOpen() ? static_cast<tl::AudioBackend*>(&traced) : &mixer;
    // A second game on this folder would write its stale settings over the first's: it does not start.
    desktop::DataLock dataLock;
    app.claimData = [&dataLock](const std::string& folder) {
        if (folder.empty() || dataLock.take(folder) != desktop::DataLock::Result::Taken) return true;
        std::fprintf(stderr,
                     "tessaloo: another Tessaloo is running on the data folder %s; close it first, or give this one "
                     "a folder of its own (--data)\n",
                     folder.c_str());
        return false;
    };
    app.onSettingWritten = [&trace](const std::string& key, const std::string& value) {
        trace.event("setting", {{"key", key}, {"value", value, true}});
    };
    // The game's own photos, as QA sees them: where each went and whether it was written.
    app.onCapture = [&trace](bool ok, const std::string& path) {
        trace.event("capture", {{"file", path}, {"ok", ok ? "true" : "false", true}});
    };
    if (!sdlapp::start(app)) {
        ParentalGate::setObserver(nullptr);
        tl::setLogSink(nullptr);
        SDL_Quit();
        return 1;
    }

    // For the cold-start benchmark: the wall-clock moment the first frame is on the surface.
    if (std::getenv("TESSALOO_REPORT_FIRST_FRAME")) {
        tl::Renderer::instance().runAfterNextFrame([](tl::RenderBackend&) {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            std::fprintf(stderr, "first-frame-at-ns %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        });
    }
    Game game(opt, platform, trace, ads);
    int status = 0;
    {
        std::unique_ptr<desktop::ScriptRunner> runner;
        // The runner's shots read whatever backend is drawing at the time.
        if (!opt.script.empty()) {
            runner = std::make_unique<desktop::ScriptRunner>(std::move(script), trace, opt.shots, writeShot);
            runner->setInputFilter(&ads);
        }
        std::unique_ptr<sdlapp::ScriptRecorder> recorder;
        if (!opt.record.empty())
            recorder = std::make_unique<sdlapp::ScriptRecorder>(opt.record, replayHeader(opt, app.seed, opt.record));
        status = opt.headless ? game.runHeadless(runner.get()) : game.runWindowed(runner.get(), recorder.get());
    }

    // Settings reach the disk before the process goes, however it ends.
    sdlapp::end();
    platform.adHost = nullptr;
    tl::setLogSink(nullptr);
    SDL_Quit();
    return status;
}
