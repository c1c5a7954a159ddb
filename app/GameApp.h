// The game's application object: surface attributes, the launch sequence and the trips to the
// background. Audio is left alone on those trips: the screens decide what plays.
#pragma once

#include "engine/core/Application.h"

namespace tl {
class Scene;
}
namespace screens {
struct Screen;
}

class GameApp : public tl::Application {
public:
    static constexpr const char* kViewName = "thisGame";
    static constexpr float kDesignWidth = 640, kDesignHeight = 960;
    static constexpr const char* kSearchPaths[] = {"Armatures", "misc", "scenes", "sounds"};

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The scene the launch shows first.
    static tl::Scene* createFirstScene();
    // After the launch, straight to one screen (a program's --start): the values the policy and the
    // splash would have written are written first, so the screen finds what it would after them.
    static void startOn(const screens::Screen& screen);
    // As the program ends, before the engine goes: no promotion transfer outlives the game, and none
    // reports into a torn-down engine.
    static void shutdown();
};

// The library's start hook: the platform calls it once when it loads the game.
extern "C" void tessaloo_app_init();
