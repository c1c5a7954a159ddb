/*
 * Keeps one global pointer to the current application object and forwards the platform's lifecycle
 * calls to it. Launching fails without an object, while the background and foreground calls simply
 * skip it.
 */
#include "engine/core/Application.h"

#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/store/Settings.h"

namespace tl {

namespace {
Application* gInstance = nullptr;
}

Application::Application() {
    if (gInstance) logTagged("app", "a second application object replaces the first");
    gInstance = this;
}

Application::~Application() {
    // Only the current object clears the pointer, so destroying a replaced one leaves its
    // successor reachable.
    if (gInstance == this) gInstance = nullptr;
}

Application* Application::getInstance() { return gInstance; }

void Application::openURL(const std::string& url) {
    if (UrlOpener* opener = platform().urlOpener) {
        opener->openUrl(url);
    } else {
        logTagged("app", "no way to open %s here", url.c_str());
    }
}

namespace lifecycle {

bool launch() {
    Application* app = Application::getInstance();
    if (!app) {
        logTagged("app", "no application object to launch");
        return false;
    }
    app->initGLContextAttrs();
    return app->applicationDidFinishLaunching();
}

void enterBackground() {
    if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
    // Comes after the application's handler so that settings changed there are written too.
    Settings::instance().flush();
}

void enterForeground() {
    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
}

}  // namespace lifecycle
}  // namespace tl
