// How the promotion server's two feeds read: the exit feed's four apps and icon sheet, the promotion
// feed's nine fields (switches, ad timing, new apps, featured app).
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "promotion/PromotionFeeds.h"

using promotion::parseExitFeed;
using promotion::parsePromotionFeed;
using promotion::readInteger;

namespace {

using Ids = std::array<std::string, 4>;

TEST(PromotionFeedsTest, TheExitFeedNamesFourAppsAndTheirSheet) {
    struct Case {
        const char* text;
        Ids ids;
        const char* image;
    };
    const Case cases[] = {
        {"<ids>a,b,c,d</ids><img>http://x/sheet.png</img>", {"a", "b", "c", "d"}, "http://x/sheet.png"},
        // Whatever comes before the markers is not part of the ids.
        {"junk<ids>old<ids>a,b,c,d</ids>tail</ids><img>one<img>U</img>rest</img>", {"a", "b", "c", "d"}, "U"},
        // No markers at all: the pieces as they are, no image.
        {"a,b,c,d", {"a", "b", "c", "d"}, ""},
        // Fewer ids: the missing ones are empty.
        {"<ids>a,b</ids><img>U</img>", {"a", "b</ids><img>U</img>", "", ""}, ""},
        {"", {"", "", "", ""}, ""},
        // A fifth id is not used.
        {"<ids>a,b,c,d</ids><img>U</img>,e", {"a", "b", "c", "d"}, "U"},
        // An image marker that is never closed names nothing.
        {"<ids>a,b,c,d</ids><img>U", {"a", "b", "c", "d"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        promotion::ExitFeed feed = parseExitFeed(c.text);
        EXPECT_EQ(feed.appIds, c.ids);
        EXPECT_EQ(feed.imageUrl, c.image);
    }
}

TEST(PromotionFeedsTest, ThePromotionFeedReadsItsNineFields) {
    promotion::PromotionFeed feed = parsePromotionFeed(
        "privacy=on|panel=off|useCase=3|load=7|show=2|apps=p,q,r,s|newImg=http://h/new.png|feature=com.x|"
        "featureImg=http://h/a=b.png?x=1");
    EXPECT_TRUE(feed.privacyButtonOn);
    EXPECT_FALSE(feed.privacyPanelOn);
    EXPECT_EQ(feed.useCase, 3);
    EXPECT_EQ(feed.load, 7);
    EXPECT_EQ(feed.show, 2);
    EXPECT_EQ(feed.newAppIds, (Ids{"p", "q", "r", "s"}));
    EXPECT_EQ(feed.newAppsImageUrl, "http://h/new.png");
    EXPECT_EQ(feed.featuredAppId, "com.x");
    // Only what follows the last "=" is the value.
    EXPECT_EQ(feed.featuredImageUrl, "1");
}

TEST(PromotionFeedsTest, OnlyExactlyOnSwitchesOn) {
    struct Case {
        const char* value;
        bool on;
    };
    for (const Case& c : {Case{"on", true}, Case{"ON", false}, Case{"on ", false}, Case{" on", false},
                          Case{"off", false}, Case{"", false}}) {
        SCOPED_TRACE(std::string("[") + c.value + "]");
        promotion::PromotionFeed feed = parsePromotionFeed(std::string("a=") + c.value + "|b=x=" + c.value);
        EXPECT_EQ(feed.privacyButtonOn, c.on);
        EXPECT_EQ(feed.privacyPanelOn, c.on);
    }
}

TEST(PromotionFeedsTest, AShortFeedLeavesTheMissingFieldsEmpty) {
    promotion::PromotionFeed feed = parsePromotionFeed("a=on|b=on|c=1|d=5");
    EXPECT_TRUE(feed.privacyButtonOn);
    EXPECT_EQ(feed.useCase, 1);
    EXPECT_EQ(feed.load, 5);
    EXPECT_EQ(feed.show, std::nullopt);
    EXPECT_EQ(feed.newAppIds, (Ids{"", "", "", ""}));
    EXPECT_EQ(feed.newAppsImageUrl, "");
    EXPECT_EQ(feed.featuredAppId, "");
    EXPECT_EQ(feed.featuredImageUrl, "");
    // A field without "=" is all value.
    EXPECT_EQ(parsePromotionFeed("on").privacyButtonOn, true);
}

TEST(PromotionFeedsTest, TimingNumbersAreDecimalTextWithOptionalSpacesAndSign) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    for (const Case& c : {Case{"5", 5}, Case{"  12", 12}, Case{"-3", -3}, Case{"+4", 4}, Case{"7s", 7},
                          Case{"abc", std::nullopt}, Case{"", std::nullopt}, Case{"- 3", std::nullopt},
                          Case{"99999999999", 2147483647}}) {
        EXPECT_EQ(readInteger(c.text), c.value) << "[" << c.text << "]";
    }
}

}  // namespace
