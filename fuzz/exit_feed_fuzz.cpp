// Arbitrary text as the exit feed. Whatever it is, the four ids and the image address are pieces of
// it that cannot hold a separator or the marker that ends them; and a feed written back in the
// canonical form from what was read reads the same.
#include <cstdio>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "promotion/PromotionFeeds.h"

namespace {

size_t withImage = 0, withoutImage = 0;

[[noreturn]] void fail(const char* what) { fuzz::fail("exit feed", what); }

bool has(const std::string& text, const char* piece) { return text.find(piece) != std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const promotion::ExitFeed feed = promotion::parseExitFeed(text);
    for (const std::string& id : feed.appIds) {
        if (!has(text, id.c_str()) && id.find('\0') == std::string::npos) fail("an id that is not in the feed");
        if (has(id, ",")) fail("an id holding a comma");
    }
    if (has(feed.appIds[0], "<ids>")) fail("the first id holds its opening marker");
    if (has(feed.appIds[3], "</ids>")) fail("the last id holds the closing marker");
    if (has(feed.imageUrl, "</img>") || has(feed.imageUrl, ",")) fail("the image address runs past its end");
    if (feed.imageUrl.find('\0') == std::string::npos && !has(text, feed.imageUrl.c_str()))
        fail("an image address that is not in the feed");
    (feed.imageUrl.empty() ? withoutImage : withImage)++;

    // Pieces free of markers come back as they went out.
    bool plain = !has(feed.appIds[0], "<ids>") && !has(feed.appIds[3], "</ids>");
    for (const char* marker : {"</ids>", "<img>", "</img>"}) plain = plain && !has(feed.imageUrl, marker);
    if (plain) {
        const std::string canonical = "<ids>" + feed.appIds[0] + "," + feed.appIds[1] + "," + feed.appIds[2] + "," +
                                      feed.appIds[3] + "</ids><img>" + feed.imageUrl + "</img>";
        const promotion::ExitFeed again = promotion::parseExitFeed(canonical);
        if (again.appIds != feed.appIds || again.imageUrl != feed.imageUrl) fail("the canonical form reads differently");
    }
    return 0;
}

int fuzz::replayVerdict() {
    std::printf("%zu with an image, %zu without\n", withImage, withoutImage);
    if (withImage == 0 || withoutImage == 0) {
        std::fprintf(stderr, "the corpus no longer reaches a feed with and one without an image\n");
        return 1;
    }
    return 0;
}
