// The application object the platform drives: surface attributes before the surface exists, the end
// of launching, and the trips to the background and back. One per process.
#pragma once

#include <string>

namespace tl {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* getInstance();

    // Store pages and web pages leave the game here, to the platform's opener; without one the
    // address is only logged.
    static void openURL(const std::string& url);

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

// What a platform calls. Background also writes the settings out: the process may be killed there.
namespace lifecycle {
bool launch();
void enterBackground();
void enterForeground();
}  // namespace lifecycle

}  // namespace tl
