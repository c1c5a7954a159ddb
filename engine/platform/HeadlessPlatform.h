// The platform of headless runs and tests: it records the URLs, bridge messages and quit requests the
// engine hands it, and opens, sends and ends nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"

namespace tl {

class HeadlessPlatform : public UrlOpener, public BridgeTransport, public QuitHandler {
public:
    HeadlessPlatform() = default;
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;
    ~HeadlessPlatform() override { uninstall(); }

    // Becomes the platform in force; uninstall() gives the slots back only where they are still ours.
    void install();
    void uninstall();

    void openUrl(const std::string& url) override;
    void send(const std::string& json) override { sentMessages.push_back(json); }
    void quit(int status) override { quitStatus = status; }

    std::vector<std::string> openedUrls;
    std::vector<std::string> sentMessages;
    std::optional<int> quitStatus;
};

}  // namespace tl
