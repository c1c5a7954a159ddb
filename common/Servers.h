// Where the maker's services live, as the platform configured them (desktop: --promo-url and
// --privacy-url, or their environment variables). Nothing is built in: with no promotion server set,
// no request leaves the machine and every promotion panel shows its default at once.
#pragma once

#include <string>

struct Servers {
    // Base address of the promotion server, without a trailing "/" ("http://127.0.0.1:8765").
    std::string promotion;
    // The maker's privacy-policy page.
    std::string privacyPage;

    bool hasPromotion() const { return !promotion.empty(); }
    // The promotion server's address of one feed path ("/quindle_extra/...").
    std::string promotionUrl(const std::string& path) const { return promotion + path; }
};

Servers& servers();
// Trailing slashes are dropped so feed paths join cleanly.
void setPromotionServer(std::string base);
