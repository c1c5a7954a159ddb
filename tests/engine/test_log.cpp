// The log's two kinds of line: what went wrong always reaches the sink; debug lines only while
// verbose is on (the desktop's --verbose), which is off at start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Log.h"

using namespace tl;

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = setLogSink([this](std::string_view tag, std::string_view line) {
            lines.push_back(std::string(tag) + "|" + std::string(line));
        });
    }
    void TearDown() override { setLogSink(std::move(previous_)); }
    void sayEverything() {
        log("plain %d", 1);
        logTagged("media", "missing asset: %s", "a.png");
        logDebug("eye position  = %f,%f", 1.5, 2.0);
    }
    std::vector<std::string> lines;

private:
    LogSink previous_;
};

TEST_F(LogTest, DebugLinesReachTheSinkOnlyWhileVerbose) {
    ASSERT_FALSE(isLogVerbose()) << "off at start";
    sayEverything();
    EXPECT_EQ(lines, (std::vector<std::string>{"|plain 1", "media|missing asset: a.png"}));

    lines.clear();
    {
        ScopedLogVerbose verbose;
        EXPECT_TRUE(isLogVerbose());
        sayEverything();
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"|plain 1", "media|missing asset: a.png",
                                               "|eye position  = 1.500000,2.000000"}));
    EXPECT_FALSE(isLogVerbose()) << "the scope puts it back";
}

// Text from a feed or a server goes into a line as it came: its control characters are written out, so
// it cannot start a forged line or drive the terminal; the rest (accents too) stays as it was.
TEST_F(LogTest, ControlCharactersFromOutsideAreWrittenOut) {
    logTagged("promotion", "bad address: %s", "http://x/a.png\r\n[bridge] to platform: {\"forged\":1}");
    logTagged("promotion", "name: %s", "Caf\xc3\xa9\t\x1b[2J\x7f\x01 end");
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "promotion|bad address: http://x/a.png\\r\\n[bridge] to platform: {\"forged\":1}",
                         "promotion|name: Caf\xc3\xa9\\t\\x1b[2J\\x7f\\x01 end"}));
}

TEST_F(LogTest, TheSwitchSaysWhatItWasSoItCanBePutBack) {
    EXPECT_FALSE(setLogVerbose(true));
    EXPECT_TRUE(setLogVerbose(true));
    EXPECT_TRUE(setLogVerbose(false));
    EXPECT_FALSE(isLogVerbose());
}

}  // namespace
