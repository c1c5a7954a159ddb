// The recording platform: what it was asked, in order, and a log line for every address.
#include "engine/platform/HeadlessPlatform.h"

#include "engine/platform/Log.h"

namespace tl {

void HeadlessPlatform::install() {
    PlatformServices& p = platform();
    p.urlOpener = this;
    p.bridge = this;
    p.quit = this;
}

void HeadlessPlatform::uninstall() {
    PlatformServices& p = platform();
    if (p.urlOpener == this) p.urlOpener = nullptr;
    if (p.bridge == this) p.bridge = nullptr;
    if (p.quit == this) p.quit = nullptr;
}

void HeadlessPlatform::openUrl(const std::string& url) {
    logTagged("platform", "open url: %s", url.c_str());
    openedUrls.push_back(url);
}

}  // namespace tl
