// The desktop's answers to what the engine asks of a platform: URLs are logged (and only http(s)
// would ever be opened), bridge messages go to the simulated ad host, quit ends the main loop.
#pragma once

#include <optional>
#include <string>

#include "engine/platform/Platform.h"
#include "platform/desktop/Trace.h"

namespace desktop {

class AdHost;

class DesktopPlatform : public tl::UrlOpener, public tl::BridgeTransport, public tl::QuitHandler {
public:
    void install();
    void uninstall();
    ~DesktopPlatform() override { uninstall(); }

    void openUrl(const std::string& url) override;
    void send(const std::string& json) override;
    void quit(int status) override { quitStatus = status; }

    std::optional<int> quitStatus;
    // A window run shows http(s) pages (the privacy policy) in the browser; store addresses and
    // everything in headless or scripted runs are only logged.
    bool openWebPages = false;
    Trace* trace = nullptr;     // scripted runs record URLs and bridge messages here
    AdHost* adHost = nullptr;   // answers the bridge as a phone's ad SDK and gallery would
};

}  // namespace desktop
