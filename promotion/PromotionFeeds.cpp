/*
 * Turns the two feed texts into structs by cutting them at separators and markers. Both parsers
 * build on split and part, which give an empty text for a piece that is not there, so short input
 * still yields a usable struct. The promotion feed also sends its fields through fieldValue, and
 * its three numbers through readInteger, where a missing number stays distinct from zero.
 */
#include "promotion/PromotionFeeds.h"

#include <cctype>
#include <climits>
#include <vector>

namespace promotion {
namespace {

// Empty pieces are kept so that positions hold: "a,,b" gives "a", "" and "b", and an empty text
// gives one empty part.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return parts;
        from = at + 1;
    }
}

std::string part(const std::vector<std::string>& parts, size_t i) { return i < parts.size() ? parts[i] : ""; }

// What follows the last `marker`; all of it when there is none.
std::string afterLast(const std::string& text, const std::string& marker) {
    size_t at = text.rfind(marker);
    return at == std::string::npos ? text : text.substr(at + marker.size());
}

// What precedes the first `marker`; all of it when there is none.
std::string beforeFirst(const std::string& text, const std::string& marker) {
    return text.substr(0, text.find(marker));
}

std::string fieldValue(const std::vector<std::string>& fields, size_t i) {
    return afterLast(part(fields, i), "=");
}

}  // namespace

// Commas are cut first, so the fourth part holds the last id, its closing marker and the image
// section behind it; text past a fourth comma is not read.
ExitFeed parseExitFeed(const std::string& text) {
    const std::vector<std::string> parts = split(text, ',');
    ExitFeed feed;
    feed.appIds[0] = afterLast(part(parts, 0), "<ids>");
    feed.appIds[1] = part(parts, 1);
    feed.appIds[2] = part(parts, 2);
    const std::string last = part(parts, 3);
    feed.appIds[3] = beforeFirst(last, "</ids>");
    // The image sits after the ids, between its own markers; without them there is no image.
    const size_t idsEnd = last.rfind("</ids>");
    if (idsEnd != std::string::npos) {
        // 6 is the length of the closing ids marker, as the 5 below is that of the opening image
        // marker.
        const std::string rest = last.substr(idsEnd + 6);
        const size_t open = rest.rfind("<img>");
        if (open != std::string::npos) {
            const std::string tail = rest.substr(open + 5);
            const size_t close = tail.find("</img>");
            if (close != std::string::npos) feed.imageUrl = tail.substr(0, close);
        }
    }
    return feed;
}

PromotionFeed parsePromotionFeed(const std::string& text) {
    const std::vector<std::string> fields = split(text, '|');
    PromotionFeed feed;
    // Index 0 is the header's field 1. The comparison is exact, so "On" or a missing field leaves
    // the switch off.
    feed.privacyButtonOn = fieldValue(fields, 0) == "on";
    feed.privacyPanelOn = fieldValue(fields, 1) == "on";
    feed.useCase = readInteger(fieldValue(fields, 2));
    feed.load = readInteger(fieldValue(fields, 3));
    feed.show = readInteger(fieldValue(fields, 4));
    const std::vector<std::string> apps = split(fieldValue(fields, 5), ',');
    // Fewer than four ids leave the remaining cells empty; a fifth is dropped.
    for (size_t i = 0; i < feed.newAppIds.size(); ++i) feed.newAppIds[i] = part(apps, i);
    feed.newAppsImageUrl = fieldValue(fields, 6);
    feed.featuredAppId = fieldValue(fields, 7);
    feed.featuredImageUrl = fieldValue(fields, 8);
    return feed;
}

std::optional<int> readInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // Either sign is stepped over; a sign with no digit right after it gives none at the next
    // test.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Keeps a long run of digits from overflowing: "-99999999999" is held at 2147483648 and
        // negated to INT_MIN, while the same digits without the sign return INT_MAX.
        if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;  // stays clamped below
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace promotion
