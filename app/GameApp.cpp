/*
 * Sets up the engine's view and starts the game on its first scene, then pauses and resumes the
 * director as the app leaves and returns. A launch can also be sent straight to a chosen screen.
 */
#include "app/GameApp.h"

#include "engine/core/Director.h"
#include "common/Screens.h"
#include "common/SettingsKeys.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "promotion/Promotion.h"

using namespace tl;

void GameApp::initGLContextAttrs() {
    // Colour 8/8/8/8, depth 24, stencil 8.
    View::setGLContextAttrs(GLContextAttrs{8, 8, 8, 8, 24, 8});
}

bool GameApp::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    // The platform may have recreated the activity around a view that still exists: keep it.
    View* view = director->getOpenGLView();
    if (!view) {
        view = View::create(kViewName);
        director->setOpenGLView(view);
    }
    director->setAnimationInterval(1.0 / 60);
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, ResolutionPolicy::ExactFit);
    // The search paths have to be in place before the first scene is created, so that its files
    // can be found.
    for (const char* path : kSearchPaths) FileUtils::instance().addSearchPath(path);
    director->runWithScene(createFirstScene());
    return true;
}

void GameApp::applicationDidEnterBackground() { Director::getInstance()->stopAnimation(); }

void GameApp::applicationWillEnterForeground() { Director::getInstance()->startAnimation(); }

Scene* GameApp::createFirstScene() { return screens::create(ScreenId::Policy); }

// Both sets of values are written before the scene is created, as its construction may already
// read them. The screen needs a factory: without one, create gives null.
void GameApp::startOn(const screens::Screen& screen) {
    writeLaunchValues(LaunchReset::Policy);
    writeLaunchValues(LaunchReset::Splash);
    Director::getInstance()->replaceScene(screens::create(&screen), 0);
}

void GameApp::shutdown() { Promotion::shutdown(); }

extern "C" void tessaloo_app_init() {
    logDebugTagged("main", "tessaloo_app_init: creating the application");
    // Being static, the object outlives this call, and a repeated call would not construct a
    // second one.
    static GameApp app;
}
