// The tessaloo program: the game on the desktop, in a window or headless.
#include <SDL.h>
#include <cxxabi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/GameApp.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/events/EventDispatcher.h"
#include "engine/media/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/store/Settings.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/SdlMixerAudio.h"

namespace {

struct Options {
    bool headless = false;
    double seconds = 10;
    std::string assets;
    std::string data;
    bool seeded = false;
    uint64_t seed = 0;
};

void usage() {
    std::puts(
        "usage: tessaloo [options]\n"
        "  --headless        run without a window, with a fixed 1/60 s step\n"
        "  --seconds N       headless: how long to run (default 10)\n"
        "  --assets DIR      where the game's assets are (env TESSALOO_ASSETS; default: the build's)\n"
        "  --data DIR        the writable folder for settings and photos (env TESSALOO_DATA;\n"
        "                    default: $XDG_DATA_HOME/tessaloo or ~/.local/share/tessaloo)\n"
        "  --seed N          seed the game's random source (default: the clock)\n"
        "  --help            this text");
}

std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/tessaloo";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tessaloo";
    return "tessaloo-data";
}

bool parse(int argc, char** argv, Options& o) {
    o.assets = envOr("TESSALOO_ASSETS", TESSALOO_DEFAULT_ASSETS);
    o.data = envOr("TESSALOO_DATA", defaultDataDir());
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tessaloo: %s needs %s\n", a.c_str(), what);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            usage();
            std::exit(0);
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--seconds") {
            const char* v = value("a number of seconds");
            if (!v) return false;
            o.seconds = std::atof(v);
        } else if (a == "--assets") {
            const char* v = value("a folder");
            if (!v) return false;
            o.assets = v;
        } else if (a == "--data") {
            const char* v = value("a folder");
            if (!v) return false;
            o.data = v;
        } else if (a == "--seed") {
            const char* v = value("a number");
            if (!v) return false;
            o.seed = std::strtoull(v, nullptr, 10);
            o.seeded = true;
        } else {
            std::fprintf(stderr, "tessaloo: unknown option %s (see --help)\n", a.c_str());
            return false;
        }
    }
    return true;
}

uint64_t clockSeed() {
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Real time, clamped after a stall so a long pause doesn't jump the game ahead.
int runWindowed(desktop::DesktopPlatform& platform) {
    SDL_Window* window = SDL_CreateWindow("Tessaloo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 480, 720,
                                          SDL_WINDOW_RESIZABLE);
    if (!window) {
        tl::logTagged("desktop", "no window (%s); run with --headless", SDL_GetError());
        return 1;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    auto* director = tl::Director::getInstance();
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    director->getOpenGLView()->setFrameSize({static_cast<float>(w), static_cast<float>(h)});
    uint64_t last = SDL_GetPerformanceCounter();
    bool touching = false;
    while (!platform.quitStatus && !director->hasEnded()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            auto* view = director->getOpenGLView();
            auto& events = tl::EventDispatcher::instance();
            switch (e.type) {
                case SDL_QUIT: platform.quitStatus = 0; break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) tl::lifecycle::enterBackground();
                    if (e.window.event == SDL_WINDOWEVENT_RESTORED) tl::lifecycle::enterForeground();
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                        view->setFrameSize({static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)});
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT) {
                        touching = true;
                        events.dispatchTouch(tl::TouchPhase::Began, 0,
                                             view->frameToDesign({float(e.button.x), float(e.button.y)}));
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (touching)
                        events.dispatchTouch(tl::TouchPhase::Moved, 0,
                                             view->frameToDesign({float(e.motion.x), float(e.motion.y)}));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT && touching) {
                        touching = false;
                        events.dispatchTouch(tl::TouchPhase::Ended, 0,
                                             view->frameToDesign({float(e.button.x), float(e.button.y)}));
                    }
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    tl::KeyCode k = tl::KeyCode::Other;
                    if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) k = tl::KeyCode::Back;
                    if (e.key.keysym.sym == SDLK_BACKSPACE) k = tl::KeyCode::Backspace;
                    if (!e.key.repeat) events.dispatchKey(k, e.type == SDL_KEYDOWN);
                    break;
                }
                default: break;
            }
        }
        uint64_t now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last) / static_cast<double>(SDL_GetPerformanceFrequency());
        last = now;
        director->mainLoop(static_cast<float>(std::min(dt, 1.0 / 15)));
        if (renderer) {
            // Drawing of the scene arrives with the renderer; until then the fade's blackness shows.
            auto fade = director->fadeView();
            auto shade = static_cast<Uint8>(230 * (1 - fade.blackness));
            SDL_SetRenderDrawColor(renderer, shade, shade * 0.85, shade * 0.9, 255);
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
        }
        double frame = director->getAnimationInterval();
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) /
                       static_cast<double>(SDL_GetPerformanceFrequency());
        if (spent < frame) SDL_Delay(static_cast<Uint32>((frame - spent) * 1000));
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    return platform.quitStatus.value_or(0);
}

int runHeadless(desktop::DesktopPlatform& platform, double seconds) {
    auto* director = tl::Director::getInstance();
    const float step = 1.0f / 60;
    long frames = static_cast<long>(seconds * 60 + 0.5);
    long i = 0;
    for (; i < frames && !platform.quitStatus && !director->hasEnded(); ++i) director->mainLoop(step);
    std::string scene = "none";
    if (auto* s = director->getRunningScene()) {
        int err = 0;
        char* name = abi::__cxa_demangle(typeid(*s).name(), nullptr, nullptr, &err);
        scene = name ? name : typeid(*s).name();
        std::free(name);
    }
    tl::logTagged("desktop", "headless run: %ld frames (%.2f s), running scene %s", i, i * step, scene.c_str());
    return platform.quitStatus.value_or(0);
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parse(argc, argv, opt)) return 2;

    if (opt.headless) {
        // Nothing is heard in a headless run; SDL_mixer still decodes the files.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_VIDEODRIVER", "dummy", 0);
    }
    if (SDL_Init(opt.headless ? 0 : SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "tessaloo: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }

    tl::Random::instance().seed(opt.seeded ? opt.seed : clockSeed());
    auto& files = tl::FileUtils::instance();
    files.setDefaultResourceRoot(opt.assets);
    files.setWritablePath(opt.data);
    tl::Settings::instance().open(files.writablePath());

    desktop::DesktopPlatform platform;
    platform.install();
    desktop::SdlMixerAudio audio;
    tl::AudioEngine::setBackend(&audio);
    tl::AudioEngine::setPathResolver([](const std::string& name) { return tl::FileUtils::instance().fullPathForFilename(name); });

    auto* director = tl::Director::getInstance();
    if (!opt.headless) director->setOpenGLView(tl::View::create(GameApp::kViewName, {480, 720}));
    tessaloo_app_init();
    tl::lifecycle::launch();

    int status = opt.headless ? runHeadless(platform, opt.seconds) : runWindowed(platform);

    // Settings reach the disk before the process goes, however it ends.
    tl::Settings::instance().flush();
    director->reset();
    tl::AudioEngine::setBackend(nullptr);
    SDL_Quit();
    return status;
}
