#include "platform/desktop/DesktopPlatform.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "engine/platform/Log.h"
#include "platform/desktop/AdHost.h"

extern char** environ;

namespace desktop {

void DesktopPlatform::install() {
    auto& p = tl::platform();
    p.urlOpener = this;
    p.bridge = this;
    p.quit = this;
}

void DesktopPlatform::uninstall() {
    auto& p = tl::platform();
    if (p.urlOpener == this) p.urlOpener = nullptr;
    if (p.bridge == this) p.bridge = nullptr;
    if (p.quit == this) p.quit = nullptr;
}

void DesktopPlatform::openUrl(const std::string& url) {
    // Store links have no meaning on a desktop; say where the player would have gone.
    tl::logTagged("platform", "open url: %s", url.c_str());
    if (trace) trace->event("url", {{"url", url}});
    const bool webPage = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!openWebPages || !webPage) return;
    // The address is one argument of the browser opener, never a shell line.
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        tl::logTagged("platform", "could not start xdg-open for %s", url.c_str());
        return;
    }
    // Reap it in the background so no zombie is left behind.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

void DesktopPlatform::send(const std::string& json) {
    // A whole game sends hundreds (every screen shows or hides the banner): the trace records them
    // all, the terminal only with --verbose.
    if (tl::isLogVerbose()) tl::logTagged("bridge", "to platform: %s", json.c_str());
    if (trace) trace->event("bridge-out", {{"message", json, true}});
    if (adHost) adHost->receive(json);
}

}  // namespace desktop
