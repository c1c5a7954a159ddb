// Arbitrary text as the promotion feed. Every value is a piece of one field with no separator in it,
// the three numbers read as strtol reads decimal text (clamped to int), the switches are on only for
// exactly "on", and a feed written back from what was read reads the same.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "promotion/PromotionFeeds.h"

namespace {

// Totals for the whole process, not for one input. Each input that passes the number checks adds
// exactly three to numbers and notNumbers together, one for each timing value.
size_t numbers = 0, notNumbers = 0, switchedOn = 0, full = 0;

[[noreturn]] void fail(const char* what) { fuzz::fail("promotion feed", what); }

// Splits on every bar and keeps empty pieces, because the position of a field decides its meaning.
// "a||b" gives "a", "" and "b"; empty text still gives one empty field, so the result is never
// empty.
std::vector<std::string> fields(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '|')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// The name before the equals sign is ignored, and the last such sign counts: "x=y=on" gives "on",
// and a bare "on" gives "on" as well. A field past the end reads as empty, the same as one with
// nothing after its sign.
std::string valueOf(const std::vector<std::string>& f, size_t i) {
    if (i >= f.size()) return "";
    const size_t eq = f[i].rfind('=');
    return eq == std::string::npos ? f[i] : f[i].substr(eq + 1);
}

// The same rule through the C library, for comparison.
std::optional<int> reference(const std::string& value) {
    const char* start = value.c_str();
    const char* digits = start;
    while (*digits == ' ' || (*digits >= '\t' && *digits <= '\r')) ++digits;
    if (*digits == '+' || *digits == '-') ++digits;
    // strtoll returns 0 both for "0" and for text without digits, so the first digit is looked for
    // by hand. "-" and "abc" give none, while "-7x" gives -7.
    if (*digits < '0' || *digits > '9') return std::nullopt;
    errno = 0;
    long long n = std::strtoll(start, nullptr, 10);
    // strtoll itself stops at the limits of long long, so even longer digit runs end up here:
    // "99999999999" becomes 2147483647.
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}

bool clean(const std::string& s) { return s.find('|') == std::string::npos && s.find('=') == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const promotion::PromotionFeed feed = promotion::parsePromotionFeed(text);
    const std::vector<std::string> f = fields(text);

    if (feed.privacyButtonOn != (valueOf(f, 0) == "on") || feed.privacyPanelOn != (valueOf(f, 1) == "on"))
        fail("a switch other than by exactly \"on\"");
    // In feed order: fields 2, 3 and 4, matched by the 2 + i below.
    const std::optional<int> timing[3] = {feed.useCase, feed.load, feed.show};
    for (int i = 0; i < 3; ++i) {
        const std::string v = valueOf(f, 2 + i);
        // strtoll stops at a zero byte; the feed's own reader must too, or read no further digits.
        if (v.find('\0') == std::string::npos && timing[i] != reference(v)) fail("a number read differently");
        (timing[i] ? numbers : notNumbers)++;
    }
    // The ids share one field and are split by commas, so a comma is barred here but not in the
    // single values checked next.
    for (const std::string& id : feed.newAppIds)
        if (!clean(id) || id.find(',') != std::string::npos) fail("a new app id holding a separator");
    for (const std::string* v : {&feed.newAppsImageUrl, &feed.featuredAppId, &feed.featuredImageUrl})
        if (!clean(*v)) fail("a value holding a separator");
    if (feed.privacyButtonOn) ++switchedOn;
    // Nine fields means at least eight bars; empty fields count too.
    if (f.size() >= 9) ++full;

    // A missing number is written as an empty value, which must read back as missing and not as 0.
    // A clamped one is written as its limit, so it comes back unchanged.
    const std::string canonical =
        std::string("privacy=") + (feed.privacyButtonOn ? "on" : "off") + "|panel=" + (feed.privacyPanelOn ? "on" : "off") +
        "|useCase=" + (feed.useCase ? std::to_string(*feed.useCase) : "") +
        "|load=" + (feed.load ? std::to_string(*feed.load) : "") + "|show=" + (feed.show ? std::to_string(*feed.show) : "") +
        "|apps=" + feed.newAppIds[0] + "," + feed.newAppIds[1] + "," + feed.newAppIds[2] + "," + feed.newAppIds[3] +
        "|newImg=" + feed.newAppsImageUrl + "|feature=" + feed.featuredAppId + "|featureImg=" + feed.featuredImageUrl;
    const promotion::PromotionFeed again = promotion::parsePromotionFeed(canonical);
    if (again.privacyButtonOn != feed.privacyButtonOn || again.privacyPanelOn != feed.privacyPanelOn ||
        again.useCase != feed.useCase || again.load != feed.load || again.show != feed.show ||
        again.newAppIds != feed.newAppIds || again.newAppsImageUrl != feed.newAppsImageUrl ||
        again.featuredAppId != feed.featuredAppId || again.featuredImageUrl != feed.featuredImageUrl)
        fail("the canonical form reads differently");
    return 0;
}

int fuzz::replayVerdict() {
    std::printf("%zu numbers, %zu not numbers, %zu switched on, %zu with all nine fields\n", numbers, notNumbers,
                switchedOn, full);
    if (numbers == 0 || notNumbers == 0 || switchedOn == 0 || full == 0) {
        std::fprintf(stderr, "the corpus no longer reaches numbers, non-numbers, a switch and a whole feed\n");
        return 1;
    }
    return 0;
}
