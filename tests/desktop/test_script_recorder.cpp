// --record: the player's input written as a script that the reader turns back into the same input at
// the same frames, and a file on disk that plays at every moment of the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sdl/Script.h"
#include "platform/sdl/ScriptRecorder.h"
#include "support/Files.h"

using namespace sdlapp;
using Type = AppEvent::Type;
using Kind = ScriptLine::Kind;

namespace {

AppEvent key(Type type, tl::KeyCode k) {
    AppEvent e{type};
    e.key = k;
    return e;
}

class ScriptRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("tessaloo-record-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        path = (folder / "bug.txt").string();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
    std::string path;
};

// An "at" time turns back into its own frame, never the one after: times are cut, not rounded.
TEST(ScriptTimeTest, EachFrameReadsBackAsItself) {
    struct Case {
        long frame;
        const char* text;
    } cases[] = {{0, "0"}, {1, "0.016666"}, {30, "0.5"}, {60, "1"}, {61, "1.016666"}, {1500, "25"},
                 {5183999, "86399.983333"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(scriptTime(c.frame), c.text);
    }
    for (long frame = 0; frame < 20000; ++frame) {
        std::vector<ScriptError> errors;
        auto lines = parseScript("at " + scriptTime(frame) + " quit\n", errors);
        ASSERT_EQ(lines.size(), 1u) << frame;
        ASSERT_EQ(lines[0].frame, frame) << scriptTime(frame);
    }
}

TEST(ScriptTimeTest, APointIsWrittenShortAndReadsBackExactly) {
    EXPECT_EQ(scriptNumber(320), "320");
    EXPECT_EQ(scriptNumber(12.5f), "12.5");
    EXPECT_EQ(scriptNumber(-3), "-3");
    const float awkward = 2.0f / 3.0f * 960;  // a window smaller than the design space gives such points
    EXPECT_EQ(std::strtof(scriptNumber(awkward).c_str(), nullptr), awkward);
}

// What each kind of input becomes, line by line: a line one frame after the one before needs no
// "at", moves back and forth one a frame are a rub, two moves in one frame each say their frame.
TEST_F(ScriptRecorderTest, InputBecomesTheScriptLanguage) {
    ScriptRecorder recorder(path, "how to replay\nsecond line");
    struct Step {
        long frame;
        AppEvent event;
        bool recorded;
    } steps[] = {
        {30, {Type::TouchBegan, {210, 430}}, true},
        {31, {Type::TouchEnded, {210, 430}}, true},
        {840, {Type::TouchBegan, {207, 130}}, true},
        {841, {Type::TouchMoved, {310, 690}}, true},
        {842, {Type::TouchMoved, {350, 690}}, true},
        {843, {Type::TouchMoved, {310, 690}}, true},
        {844, {Type::TouchMoved, {350, 690}}, true},
        {845, {Type::TouchMoved, {351, 690}}, true},  // the back and forth ends here
        {846, {Type::TouchEnded, {351, 690}}, true},
        {900, {Type::TouchBegan, {100, 100}}, true},
        {906, {Type::TouchMoved, {110, 100}}, true},
        {906, {Type::TouchMoved, {120, 100}}, true},
        {907, {Type::TouchMoved, {130.5f, 100}}, true},
        {908, {Type::TouchEnded, {130.5f, 100}}, true},
        {1320, key(Type::KeyDown, tl::KeyCode::Back), false},  // the game acts on the release
        {1322, key(Type::KeyUp, tl::KeyCode::Back), true},
        {1400, key(Type::KeyUp, tl::KeyCode::Backspace), true},
        {1401, key(Type::KeyUp, tl::KeyCode::Other), false},
        {1402, {Type::Background}, false},
        {1403, {Type::Resized}, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.frame);
        EXPECT_EQ(recorder.record(s.frame, s.event), s.recorded);
    }
    ASSERT_TRUE(recorder.finish(1500));
    const std::string expected =
        "# how to replay\n"
        "# second line\n"
        "at 0.5 down 210 430\n"
        "up 210 430\n"
        "at 14 down 207 130\n"
        "rub 310 690 350 690 4\n"
        "move 351 690\n"
        "up 351 690\n"
        "at 15 down 100 100\n"
        "at 15.1 move 110 100\n"
        "at 15.1 move 120 100\n"
        "move 130.5 100\n"
        "up 130.5 100\n"
        "at 22.033333 key back\n"
        "at 23.333333 key backspace\n"
        "at 25 quit\n";
    EXPECT_EQ(recorder.text(), expected);
    EXPECT_EQ(test::readFile(path), expected);

    // Read back, it is the same input at the same frames.
    std::vector<ScriptError> errors;
    auto lines = parseScript(expected, errors);
    EXPECT_TRUE(errors.empty()) << errors[0].message;
    struct Expect {
        Kind kind;
        long frame;
        tl::Vec2 point;
    } read[] = {{Kind::Down, 30, {210, 430}},  {Kind::Up, 31, {210, 430}},    {Kind::Down, 840, {207, 130}},
                {Kind::Move, 841, {310, 690}}, {Kind::Move, 842, {350, 690}}, {Kind::Move, 843, {310, 690}},
                {Kind::Move, 844, {350, 690}}, {Kind::Move, 845, {351, 690}}, {Kind::Up, 846, {351, 690}},
                {Kind::Down, 900, {100, 100}}, {Kind::Move, 906, {110, 100}}, {Kind::Move, 906, {120, 100}},
                {Kind::Move, 907, {130.5f, 100}}, {Kind::Up, 908, {130.5f, 100}}, {Kind::Key, 1322, {}},
                {Kind::Key, 1400, {}}, {Kind::Quit, 1500, {}}};
    ASSERT_EQ(lines.size(), std::size(read));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].kind, read[i].kind);
        EXPECT_EQ(lines[i].frame, read[i].frame);
        EXPECT_EQ(lines[i].point, read[i].point);
    }
    EXPECT_EQ(lines[14].argument, "back");
    EXPECT_EQ(lines[15].argument, "backspace");
}

// Two moves back and forth are no rub; the third makes one.
TEST_F(ScriptRecorderTest, ARubTakesThreeMovesOrMore) {
    ScriptRecorder two(path, "");
    two.record(10, {Type::TouchBegan, {1, 1}});
    two.record(11, {Type::TouchMoved, {5, 5}});
    two.record(12, {Type::TouchMoved, {6, 6}});
    EXPECT_EQ(two.text(), "at 0.166666 down 1 1\nmove 5 5\nmove 6 6\n");
    two.record(13, {Type::TouchMoved, {5, 5}});
    EXPECT_EQ(two.text(), "at 0.166666 down 1 1\nrub 5 5 6 6 3\n");
}

// On disk at every moment: the file plays as soon as a touch or a key is over, a finger held down
// reaches it within a second, and nothing is rewritten for a frame with nothing new.
TEST_F(ScriptRecorderTest, TheFileIsWrittenAsEachTouchEndsAndEverySecondOfAHeldFinger) {
    ScriptRecorder recorder(path, "replay");
    EXPECT_EQ(test::readFile(path), "# replay\n") << "written at once, so a folder that cannot take it says so at once";
    recorder.record(10, {Type::TouchBegan, {1, 2}});
    recorder.endFrame(11);
    EXPECT_EQ(test::readFile(path), "# replay\n") << "a finger just down waits";
    recorder.record(11, {Type::TouchMoved, {3, 4}});
    recorder.endFrame(60);
    EXPECT_EQ(test::readFile(path), "# replay\nat 0.166666 down 1 2\nmove 3 4\n") << "a second since the last write";
    recorder.record(70, {Type::TouchEnded, {3, 4}});
    recorder.endFrame(71);
    EXPECT_EQ(test::readFile(path), "# replay\nat 0.166666 down 1 2\nmove 3 4\nat 1.166666 up 3 4\n");
    std::filesystem::remove(path);
    recorder.endFrame(200);
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing new: no write";
    recorder.record(300, key(Type::KeyUp, tl::KeyCode::Back));
    recorder.endFrame(301);
    EXPECT_EQ(test::readFile(path), "# replay\nat 0.166666 down 1 2\nmove 3 4\nat 1.166666 up 3 4\nat 5 key back\n");
}

TEST_F(ScriptRecorderTest, ARecordingThatCannotBeWrittenFailsItsFinish) {
    ScriptRecorder recorder((folder / "no-such-folder" / "bug.txt").string(), "");
    recorder.record(1, {Type::TouchBegan, {1, 1}});
    EXPECT_FALSE(recorder.finish(2));
}

}  // namespace
