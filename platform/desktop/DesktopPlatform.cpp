#include "platform/desktop/DesktopPlatform.h"

#include "engine/platform/Log.h"
#include "platform/desktop/AdHost.h"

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
}

void DesktopPlatform::send(const std::string& json) {
    tl::logTagged("bridge", "to platform: %s", json.c_str());
    if (trace) trace->event("bridge-out", {{"message", json, true}});
    if (adHost) adHost->receive(json);
}

}  // namespace desktop
