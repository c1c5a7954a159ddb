// The two text feeds of the promotion server and how they read. The exit feed names four apps and the
// icon sheet of the exit panel; the promotion feed switches the main menu's panels, sets the
// interstitial timing and names the new-apps sheet and the featured app. Missing pieces read as empty
// texts; nothing here fails.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace promotion {

inline constexpr const char* kExitFeedPath = "/quindle_extra/universal/back_exit.xml";
inline constexpr const char* kPromotionFeedPath = "/quindle_extra/universal/start_universal_portrait.txt";

// The longest answer taken for a feed; a longer one is a bad feed, as if the server had failed. Both
// feeds are a handful of store ids and image addresses: a store id is at most 255 characters (it names
// a folder on the phone) and an address that works everywhere at most 2048. The exit feed is then
// under 3.2 KB (four ids, one address, its markers); the promotion feed under 5.8 KB (five ids, two
// addresses, three numbers, two switches, nine short names). 8 KB leaves room for line ends and
// spacing, and is what the settings store keeps of each at most.
inline constexpr size_t kMaxFeedBytes = 8 * 1024;

struct ExitFeed {
    std::array<std::string, 4> appIds;  // cells top-left, top-right, bottom-left, bottom-right
    std::string imageUrl;
};

// "<ids>a,b,c,d</ids><img>URL</img>"
ExitFeed parseExitFeed(const std::string& text);

struct PromotionFeed {
    bool privacyButtonOn = false;   // field 1 is exactly "on"
    bool privacyPanelOn = false;    // field 2
    std::optional<int> useCase;     // fields 3-5; none when not a number
    std::optional<int> load;
    std::optional<int> show;
    std::array<std::string, 4> newAppIds;  // field 6, the new-apps sheet's cells
    std::string newAppsImageUrl;           // field 7; empty: none
    std::string featuredAppId;             // field 8
    std::string featuredImageUrl;          // field 9; empty: none
};

// Nine "name=value" fields joined by "|"; a field's value is what follows its last "=".
PromotionFeed parsePromotionFeed(const std::string& text);

// Decimal text with optional leading white space and sign, read up to the first non-digit; none when
// no digit comes.
std::optional<int> readInteger(const std::string& text);

}  // namespace promotion
