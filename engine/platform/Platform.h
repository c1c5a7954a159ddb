// What the engine asks of the platform it runs on. Each platform (desktop, Android, the headless
// recorder for tests) implements these; the engine holds them through `Platform` and never knows which.
#pragma once

#include <string>

namespace tl {

// Store and web addresses leave the game through here.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void openUrl(const std::string& url) = 0;
};

// Carries one outgoing bridge message (compact JSON text) to the platform side.
// Replies come back through the bridge's native entry point, on the main loop.
class BridgeTransport {
public:
    virtual ~BridgeTransport() = default;
    virtual void send(const std::string& json) = 0;
};

// Ends the process the way the platform wants (the desktop flushes settings first).
class QuitHandler {
public:
    virtual ~QuitHandler() = default;
    virtual void quit(int status) = 0;
};

// The set of services in force. Pointers are non-owning; a null one means "not available" and the
// engine logs and carries on.
struct PlatformServices {
    UrlOpener* urlOpener = nullptr;
    BridgeTransport* bridge = nullptr;
    QuitHandler* quit = nullptr;
};

PlatformServices& platform();

}  // namespace tl
