// The figures of --frame-stats: per screen the frame count and median / p99 / max, and the longest
// frame around each screen change.
#include <gtest/gtest.h>
#include <jansson.h>

#include <string>

#include "platform/desktop/FrameStats.h"

using desktop::FrameStats;

namespace {

// The parsed JSON, owned.
struct Parsed {
    explicit Parsed(const std::string& text) : root(json_loads(text.c_str(), 0, nullptr)) {}
    ~Parsed() { json_decref(root); }
    json_t* root;
    json_t* at(const char* list, size_t i) const { return json_array_get(json_object_get(root, list), i); }
    size_t count(const char* list) const { return json_array_size(json_object_get(root, list)); }
};

double number(json_t* object, const char* key) {
    return json_number_value(json_object_get(object, key));
}
std::string text(json_t* object, const char* key) {
    const char* s = json_string_value(json_object_get(object, key));
    return s ? s : "";
}

TEST(FrameStatsTest, EachScreenGetsItsCountMedianP99AndMax) {
    FrameStats stats;
    stats.screen("Policy");
    for (int i = 1; i <= 4; ++i) stats.frame(static_cast<float>(i));  // 1 2 3 4
    stats.screen("Splash");
    for (int i = 0; i < 200; ++i) stats.frame(i == 150 ? 90.0f : i < 100 ? 2.0f : 3.0f);
    stats.screen("Policy");  // back again: the same screen's list
    stats.frame(10);
    Parsed out(stats.json("headless", "software"));
    ASSERT_NE(out.root, nullptr);
    EXPECT_EQ(text(out.root, "mode"), "headless");
    EXPECT_EQ(text(out.root, "renderer"), "software");
    EXPECT_EQ(number(out.root, "frames"), 205);
    ASSERT_EQ(out.count("screens"), 2u);
    struct Expect {
        const char* screen;
        double frames, median, p99, max;
    } expected[] = {
        {"Policy", 5, 3, 10, 10},     // 1 2 3 4 10
        {"Splash", 200, 2.5, 3, 90},  // a hundred 2s, 99 3s and a 90; rank 198 is a 3
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].screen);
        json_t* s = out.at("screens", i);
        EXPECT_EQ(text(s, "screen"), expected[i].screen);
        EXPECT_EQ(number(s, "frames"), expected[i].frames);
        EXPECT_DOUBLE_EQ(number(s, "median_ms"), expected[i].median);
        EXPECT_DOUBLE_EQ(number(s, "p99_ms"), expected[i].p99);
        EXPECT_DOUBLE_EQ(number(s, "max_ms"), expected[i].max);
    }
}

TEST(FrameStatsTest, AChangeKeepsTheLongestFrameAroundIt) {
    FrameStats stats;
    stats.screen("Splash");
    for (int i = 0; i < 100; ++i) stats.frame(i == 10 ? 500.0f : i == 95 ? 40.0f : 1.0f);
    // Frame 95, just before the change, built the next screen; frame 10 is long before it.
    stats.screen("MainMenu");
    for (int i = 0; i < 100; ++i) stats.frame(i == 5 ? 60.0f : i == 50 ? 700.0f : 1.0f);
    stats.screen("GamePlaySceneSelection");  // at frame 200: nothing long near it, the 700 is too early
    for (int i = 0; i < 10; ++i) stats.frame(2);
    stats.screen("GamePlaySceneSelection");  // a new scene of the same class is a change too
    stats.frame(3);
    Parsed out(stats.json("window", "opengl"));
    ASSERT_NE(out.root, nullptr);
    ASSERT_EQ(out.count("changes"), 3u);
    struct Expect {
        const char *from, *to;
        double frame, longest, longestFrame;
    } expected[] = {
        {"Splash", "MainMenu", 100, 60, 105},                 // 60 ms after the change beats 40 ms before it
        {"MainMenu", "GamePlaySceneSelection", 200, 3, 210},  // its half second reaches the next change
        {"GamePlaySceneSelection", "GamePlaySceneSelection", 210, 3, 210},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        json_t* c = out.at("changes", i);
        EXPECT_EQ(text(c, "from"), expected[i].from);
        EXPECT_EQ(text(c, "to"), expected[i].to);
        EXPECT_EQ(number(c, "frame"), expected[i].frame);
        EXPECT_DOUBLE_EQ(number(c, "longest_ms"), expected[i].longest);
        EXPECT_EQ(number(c, "longest_frame"), expected[i].longestFrame);
    }
}

TEST(FrameStatsTest, AChangeRightAtTheStartLooksOnlyAtTheFramesThereAre) {
    FrameStats stats;
    stats.screen("Policy");
    stats.frame(30);
    stats.frame(1);
    stats.screen("Splash");
    stats.frame(2);
    Parsed out(stats.json("headless", "software"));
    ASSERT_EQ(out.count("changes"), 1u);
    EXPECT_DOUBLE_EQ(number(out.at("changes", 0), "longest_ms"), 30);
    EXPECT_EQ(number(out.at("changes", 0), "longest_frame"), 0);
}

TEST(FrameStatsTest, AFileThatCannotBeWrittenIsReported) {
    FrameStats stats;
    stats.screen("Policy");
    stats.frame(1);
    EXPECT_FALSE(stats.write("/nonexistent-folder/for/stats.json", "headless", "software"));
}

}  // namespace
