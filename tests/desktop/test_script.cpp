// Scripted runs: the script language, and playing it against a running scene with the trace.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "platform/sdl/Script.h"
#include "platform/desktop/ScriptRunner.h"
#include "support/Files.h"
#include "support/Harness.h"

using namespace desktop;
using namespace sdlapp;
using Kind = ScriptLine::Kind;

namespace {

// Frames are seconds times 60, so 6.5 gives 390 and 7 gives 420. A command without "at" falls one
// frame after the line before it, which makes the move 391. The comment line takes no frame and
// yields no entry.
TEST(ScriptTest, LinesGetTheirFramesAndKinds) {
    std::vector<ScriptError> errors;
    auto lines = parseScript(
        "# a comment line\n"
        "at 6.5 tap 320 250\n"
        "move 10 20   # one frame later\n"
        "at 7 down @bg/Button3\n"
        "up\n"
        "key back\n"
        "at 1 shot first.png\n"
        "dump tree.json\n"
        "quit\n",
        errors);
    EXPECT_TRUE(errors.empty());
    // "at 1" after "key back" goes back in time from 422 to 60, and the lines stay in the order
    // written instead of being sorted by frame. The dump and the quit then count on from 60, as 61
    // and 62.
    struct Expect {
        Kind kind;
        long frame;
    } expected[] = {{Kind::Tap, 390}, {Kind::Move, 391}, {Kind::Down, 420}, {Kind::Up, 421},
                    {Kind::Key, 422}, {Kind::Shot, 60},  {Kind::Dump, 61},  {Kind::Quit, 62}};
    // This has to be an ASSERT: the loop runs to lines.size(), so extra lines would read past the
    // end of expected.
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].kind, expected[i].kind);
        EXPECT_EQ(lines[i].frame, expected[i].frame);
    }
    EXPECT_EQ(lines[0].point, (tl::Vec2{320, 250}));
    // The "@" marks the target as a selector and is not part of the stored text.
    EXPECT_EQ(lines[2].selector, "bg/Button3");
    EXPECT_EQ(lines[5].argument, "first.png");
}

// Four kinds of bad line stand between two good ones: an unknown command, a time that is no
// number, a point with one coordinate and an "@" with no selector after it. Parsing goes on past
// each of them, so the tap and the quit are both returned.
TEST(ScriptTest, BadLinesAreReportedWithTheirNumbersAndSkipped) {
    std::vector<ScriptError> errors;
    auto lines = parseScript("tap 1 2\nfly 3 4\nat x tap 1 2\ntap 5\nmove @\nquit\n", errors);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].kind, Kind::Quit);
    std::vector<int> numbers;
    for (auto& e : errors) numbers.push_back(e.lineNumber);
    // Line numbers start at 1, and the errors come in script order.
    EXPECT_EQ(numbers, (std::vector<int>{2, 3, 4, 5}));
}

// Each line that breaks a rule is refused on its own, with one error naming its line, and the lines
// around it still run at the frames they would have had; a line just inside a rule is kept.
TEST(ScriptTest, LinesThatBreakARuleAreRefused) {
    // Limits are tested on both sides where it matters: 86400 seconds is accepted and 86400.1 is
    // not. The path rule looks at whole path parts, so "..tree.json" is an ordinary file name
    // while "sub/.." is refused. Key names are matched by case, so "back" works and "Back" does
    // not.
    struct Case {
        const char* line;
        const char* message;  // part of the one error expected; null: the line is kept
    } cases[] = {
        {"at 1e20 tap 1 2", "a day of game time"},  // would overflow the frame number
        {"at 1e15 tap 1 2", "a day of game time"},  // would never be reached
        {"at 86400.1 quit", "a day of game time"},
        {"at 86400 tap 1 2", nullptr},
        {"at nan tap 1 2", "not nan"},
        {"at inf tap 1 2", "not inf"},
        {"at -1 tap 1 2", "not -1"},
        {"at 5s tap 1 2", "not 5s"},
        {"shot /tmp/x.png", "inside the shots folder"},
        {"shot ../x.png", "inside the shots folder"},
        {"dump a/../../x.json", "inside the shots folder"},
        {"dump sub/..", "inside the shots folder"},
        {"shot sub/", "inside the shots folder"},
        {"shot .", "inside the shots folder"},
        {"shot sub/day.png", nullptr},
        {"dump ..tree.json", nullptr},
        {"key foo", "unknown key: foo"},
        {"key Back", "unknown key: Back"},
        {"key backspace", nullptr},
        {"down nan 200", "incomplete command"},  // a point must be a place on the screen
        {"move 2 inf", "incomplete command"},
        {"tap 1e39 2", "incomplete command"},
        {"up nan", "incomplete command"},
        {"tap 5", "incomplete command"},
        {"up", nullptr},
        {"up 3 4", nullptr},
        {"rub 1 2 3 4 0", "1 to 36000 moves, not 0"},
        {"rub 1 2 3 4 36001", "not 36001"},  // ten minutes of moves at most
        {"rub 1 2 3 4 5x", "not 5x"},
        {"rub 1 2 3 4 -3", "not -3"},
        {"rub 1 2 3 4", "incomplete command"},
        {"rub 1 2 @ 5", "incomplete command"},
        // A wait for a screen the game doesn't have would hold the run for ten minutes.
        {"wait NoSuchScreen", "wait: no screen is called NoSuchScreen"},
        {"wait gameplayscenespa", "no screen is called gameplayscenespa"},
        {"wait", "incomplete command: wait"},
        {"fly 3 4", "unknown command: fly"},
        {"at 2", "expected: at SECONDS COMMAND"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<ScriptError> errors;
        auto lines = parseScript(std::string("at 1 tap 5 5\n") + c.line + "\nkey back\n", errors);
        if (!c.message) {
            // The streamed message is evaluated only when the expectation fails, that is when
            // errors has an element, so errors[0] is not read from an empty vector.
            EXPECT_TRUE(errors.empty()) << errors[0].message;
            // Three lines means the case produced exactly one. An accepted rub would expand into
            // one line per move, so a rub that is kept does not fit this table.
            ASSERT_EQ(lines.size(), 3u);
            EXPECT_EQ(lines[1].lineNumber, 2);
            continue;
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].lineNumber, 2);
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1].kind, Kind::Key);
        // The refused line uses up no frame: the key follows the tap directly, at 60 + 1, even
        // when the refused line had an "at" of its own.
        EXPECT_EQ(lines[1].frame, 61);
    }
}

// A rub is a run of moves, one a frame, back and forth, and the next line follows the last of them.
TEST(ScriptTest, ARubIsMovesBackAndForthOneAFrame) {
    std::vector<ScriptError> errors;
    // The down lands on frame 120, the five moves on 121 to 125 and the up on 126. With the single
    // move of the last rub that makes eight lines.
    auto lines = parseScript("at 2 down @Sponge\nrub 10 20 @bubble 5\nup\nat 2.1 rub 1 1 2 2 1\n", errors);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(lines.size(), 8u);
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].kind, Kind::Move);
        EXPECT_EQ(lines[i].frame, 120 + i);
        // Moves expanded from one rub all keep the number of the line that wrote it.
        EXPECT_EQ(lines[i].lineNumber, 2);
        // Odd moves go to the first target and even ones to the second, so a rub of 5 visits 10,20
        // three times and the bubble twice. The point is checked for odd moves alone, because the
        // even ones are given by selector.
        EXPECT_EQ(lines[i].selector, i % 2 ? "" : "bubble");
        if (i % 2) {
            EXPECT_EQ(lines[i].point, (tl::Vec2{10, 20}));
        }
    }
    EXPECT_EQ(lines[6].kind, Kind::Up);
    EXPECT_EQ(lines[6].frame, 126);
    EXPECT_EQ(lines[7].kind, Kind::Move);
    // 2.1 seconds is 126 frames, the same frame as the up before it. The parser does not push the
    // move on to 127.
    EXPECT_EQ(lines[7].frame, 126);  // "at" a frame already taken: it runs in that frame
    EXPECT_EQ(lines[7].point, (tl::Vec2{1, 1}));
}

// Scripts "beside" the one being read, from a table.
ScriptFiles filesOf(std::map<std::string, std::string> texts) {
    // The map is captured by value, so the returned reader still works after this function's
    // parameter is gone. An empty optional stands for a script that cannot be read, which is
    // different from a script with empty text.
    return [texts](const std::string& name) -> std::optional<std::string> {
        auto it = texts.find(name);
        if (it == texts.end()) return std::nullopt;
        return it->second;
    };
}

TEST(ScriptTest, APlayedScriptComesInPlaceWithItsTimesFromThereItsQuitLeftOutAndItsShotsNamed) {
    std::vector<ScriptError> errors;
    // The played script's time zero is the frame after the line before "play": the tap is at 120,
    // so the start is 121 and its "at 1" becomes 121 + 60 = 181. Its quit at 3 seconds is dropped
    // without moving the clock, so the outer tap follows the shot at 183. The shot takes the
    // script's name as a prefix, which keeps shots of the same name from different scripts apart.
    auto lines = parseScript("at 2 tap 5 5\nplay level-one.txt\ntap 9 9\nquit\n", errors,
                             filesOf({{"level-one.txt", "at 1 tap 1 1\nshot panel.png\nat 3 quit\n"}}));
    EXPECT_TRUE(errors.empty());
    struct Expect {
        Kind kind;
        long frame;
        std::string argument;
    } expected[] = {{Kind::Tap, 120, ""}, {Kind::Tap, 181, ""}, {Kind::Shot, 182, "level-one-panel.png"},
                    {Kind::Tap, 183, ""}, {Kind::Quit, 184, ""}};
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].kind, expected[i].kind);
        EXPECT_EQ(lines[i].frame, expected[i].frame);
        EXPECT_EQ(lines[i].argument, expected[i].argument);
    }
}

// A wait's length is unknown when the script is parsed, so frames after it are relative to it. "at
// 1" gives 60 although an "at 5" came earlier, and the second wait starts the count again.
TEST(ScriptTest, AfterAWaitTimesCountFromTheScreensArrival) {
    std::vector<ScriptError> errors;
    auto lines = parseScript("at 5 tap 1 1\nwait GamePlaySceneSpa\nat 1 tap 2 2\ntap 3 3\nwait MainMenu\ntap 4 4\n",
                             errors);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1].kind, Kind::Wait);
    EXPECT_EQ(lines[1].argument, "GamePlaySceneSpa");
    EXPECT_EQ(lines[2].frame, 60);
    EXPECT_EQ(lines[3].frame, 61);
    EXPECT_EQ(lines[5].frame, 1) << "one frame after the screen arrived";
}

TEST(ScriptTest, PlayReadsOnlyAScriptBesideThisOneAndOnlyFromTheTopScript) {
    // b.txt exists in the table, so the nested play in a.txt is refused for being nested and not
    // for a missing file.
    const ScriptFiles files = filesOf({{"a.txt", "tap 1 1\nplay b.txt\nfly\n"}, {"b.txt", "tap 2 2\n"}});
    struct Case {
        const char* script;
        bool withFiles;
        const char* message;  // part of the one error
        const char* file;     // where the error is
    } cases[] = {
        {"play a.txt\n", false, "play needs the script to be read from a file", ""},
        {"play ../a.txt\n", true, "beside this one", ""},
        {"play sub/a.txt\n", true, "beside this one", ""},
        {"play .a.txt\n", true, "beside this one", ""},
        {"play missing.txt\n", true, "cannot read the script missing.txt", ""},
        {"play\n", true, "incomplete command", ""},
        {"play a.txt\n", true, "a played script cannot play another", "a.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<ScriptError> errors;
        // Passing nullptr gives the parser no reader at all, which has its own error, apart from a
        // reader that finds no such script.
        auto lines = parseScript(c.script, errors, c.withFiles ? files : nullptr);
        if (std::string(c.file) == "a.txt") {
            ASSERT_EQ(errors.size(), 2u);  // the nested play, and a bad line of a.txt, both named by a.txt
            EXPECT_EQ(errors[1].file, "a.txt");
            EXPECT_EQ(errors[1].lineNumber, 3);
            EXPECT_EQ(lines.size(), 1u) << "a.txt's own tap still plays";
        } else {
            // Here the play line is the whole script, so refusing it leaves one error and no
            // lines. The error belongs to the top script, which is shown by an empty file name.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_TRUE(lines.empty());
        }
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
        EXPECT_EQ(errors[0].file, c.file);
    }
}

// A played script's refused wait is named by the played script's file and line, and the lines after
// it count on from the line before, as if the wait were not written.
TEST(ScriptTest, ARefusedWaitInAPlayedScriptIsNamedByItsFileAndLeftOut) {
    std::vector<ScriptError> errors;
    // The played script starts at 61, so its first tap is at 121 and the tap after the refused
    // wait at 122. Had the wait counted, that tap would be numbered from the screen's arrival, as
    // frame 1.
    auto lines = parseScript("at 1 tap 5 5\nplay level.txt\n", errors,
                             filesOf({{"level.txt", "at 1 tap 1 1\nwait GamePlaySceneSpaa\ntap 2 2\n"}}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, "level.txt");
    EXPECT_EQ(errors[0].lineNumber, 2);
    EXPECT_EQ(errors[0].message, "wait: no screen is called GamePlaySceneSpaa");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].kind, Kind::Tap);
    EXPECT_EQ(lines[2].frame, 122);
}

TEST(ScriptTest, TheLatestAtIsADayOfFrames) {
    std::vector<ScriptError> errors;
    // The limit applies to the time written after "at", not to the resulting frame: the quit that
    // follows lands one frame past 5184000 and is still accepted.
    auto lines = parseScript("at 86400 shot day.png\nquit\nat 1e20 quit\n", errors);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].frame, 86400L * 60);
    EXPECT_EQ(lines[1].frame, 86400L * 60 + 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].lineNumber, 3);
}

// Fixture with a running scene that holds bg/Button3 and a listener that writes down each touch
// with its place and frame. Tests compare seen with the frames the script asked for.
class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        // A scene of the test's own, so the launch's screens moving on cannot take the button away.
        tl::Director::getInstance()->replaceScene(tl::Scene::create(), 0);
        // The replacement scene has to be running before bg is added to runningScene() below, and
        // the frame count is taken after this step so that setup is not counted.
        h.step();
        firstFrame = tl::Director::getInstance()->getTotalFrames();
        auto* bg = tl::Node::create();
        bg->setName("bg");
        button = tl::Node::create();
        button->setName("Button3");
        button->setContentSize({100, 50});
        // With the size above, the box spans 200 to 300 across and 300 to 350 up, so its centre is
        // 250,325, the point the tap tests expect.
        button->setPosition({200, 300});
        bg->addChild(button);
        h.runningScene()->addChild(bg);
        auto* listener = tl::EventListenerTouchOneByOne::create();
        // No bounds check is made here: the recorded position is what shows where the touch
        // landed. Returning true claims the touch, so that its end is reported to this listener
        // too.
        listener->onTouchBegan = [this](tl::Touch* t, tl::Event*) {
            seen.push_back("began " + std::to_string(int(t->getLocation().x)) + "," +
                           std::to_string(int(t->getLocation().y)) + " @" +
                           std::to_string(tl::Director::getInstance()->getTotalFrames() - firstFrame));
            return true;
        };
        listener->onTouchEnded = [this](tl::Touch*, tl::Event*) {
            seen.push_back("ended @" + std::to_string(tl::Director::getInstance()->getTotalFrames() - firstFrame));
        };
        tl::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener, button);
    }
    // Frames and script lines as the headless program runs them.
    void play(const std::string& script, Trace& trace, long frames) {
        std::vector<ScriptError> errors;
        ScriptRunner runner(parseScript(script, errors), trace, h.writableDir(), nullptr);
        ASSERT_TRUE(errors.empty());
        // Lines due on frame f run before that frame is stepped, so a touch sent at f is recorded
        // as @f. The loop ends when runDue returns false, and the frame limit stops a script that
        // does not finish.
        for (long f = 0; f < frames && runner.runDue(f); ++f) h.step();
    }
    test::Harness h;
    tl::Node* button = nullptr;
    std::vector<std::string> seen;
    long firstFrame = 0;  // frames are counted from the script's start
};

TEST_F(ScriptRunnerTest, ATapOnASelectorHitsTheCentreAndLiftsOneFrameLater) {
    std::string tracePath = h.writableDir() + "/trace.jsonl";
    {
        // The inner block destroys the trace before its file is read back.
        Trace trace(tracePath);
        play("at 0.5 tap @bg/Button3\nat 1 tap @Nothing\nquit\n", trace, 200);
    }
    // 0.5 seconds is frame 30, and the lift on 31 comes from the tap itself, with no "up" in the
    // script. The tap on @Nothing at frame 60 sends no touch; it is traced as unmatched, and the
    // script goes on to its quit.
    EXPECT_EQ(seen, (std::vector<std::string>{"began 250,325 @30", "ended @31"}));
    std::string text = test::readFile(tracePath);
    EXPECT_NE(text.find("\"event\":\"tap\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"event\":\"unmatched\",\"selector\":\"@Nothing\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"event\":\"quit\""), std::string::npos) << text;
}

TEST_F(ScriptRunnerTest, DumpWritesTheTreeWithNamesAndWorldBoxes) {
    Trace trace("");
    play("dump tree.json\nquit\n", trace, 10);
    std::string text = test::readFile(h.writableDir() + "/tree.json");
    EXPECT_NE(text.find("\"name\": \"Button3\""), std::string::npos) << text;
    EXPECT_NE(text.find("200"), std::string::npos) << text;
}

TEST_F(ScriptRunnerTest, ADumpThatCannotBeWrittenIsTracedAsFailed) {
    // The shots "folder" is a file, so nothing can be written under it.
    std::string blocker = h.writableDir() + "/not-a-folder";
    // The temporary stream is destroyed at the end of this statement, so the file is closed and in
    // place before the runner uses its path as a folder.
    std::ofstream(blocker) << "x";
    std::string tracePath = h.writableDir() + "/trace.jsonl";
    {
        Trace trace(tracePath);
        std::vector<ScriptError> errors;
        // Both dumps are expected to fail, one directly under the blocker and one in a subfolder
        // of it. Neither failure ends the run, so the second is still tried and traced.
        ScriptRunner runner(parseScript("dump tree.json\ndump sub/tree.json\nquit\n", errors), trace, blocker,
                            nullptr);
        for (long f = 0; f < 10 && runner.runDue(f); ++f) h.step();
        // The same nested name under a real folder is the counterpart: it should succeed without
        // the test creating "sub" first. It writes to the same trace, and the full path tells the
        // two results apart.
        ScriptRunner good(parseScript("dump sub/tree.json\nquit\n", errors), trace, h.writableDir(), nullptr);
        for (long f = 0; f < 10 && good.runDue(f); ++f) h.step();
    }
    std::string text = test::readFile(tracePath);
    auto traced = [&](const std::string& file, const char* ok) {
        // File and result are searched as one piece of text, so an "ok" that belongs to another
        // dump cannot match.
        return text.find("\"file\":\"" + file + "\",\"ok\":" + ok) != std::string::npos;
    };
    EXPECT_TRUE(traced(blocker + "/tree.json", "false")) << text;
    EXPECT_TRUE(traced(blocker + "/sub/tree.json", "false")) << text;
    EXPECT_TRUE(traced(h.writableDir() + "/sub/tree.json", "true")) << text;
    EXPECT_NE(test::readFile(h.writableDir() + "/sub/tree.json").find("Button3"), std::string::npos);
}

TEST_F(ScriptRunnerTest, ADragIsARunOfMoves) {
    Trace trace("");
    std::vector<tl::Vec2> moves;
    auto* drag = tl::EventListenerTouchOneByOne::create();
    drag->onTouchBegan = [](tl::Touch*, tl::Event*) { return true; };
    drag->onTouchMoved = [&](tl::Touch* t, tl::Event*) { moves.push_back(t->getLocation()); };
    tl::EventDispatcher::instance().addEventListenerWithFixedPriority(drag, -1);
    play("down 10 10\nmove 20 10\nmove 30 10\nup\nquit\n", trace, 20);
    // The starting point 10,10 is absent because the down reaches onTouchBegan, which records
    // nothing here.
    EXPECT_EQ(moves, (std::vector<tl::Vec2>{{20, 10}, {30, 10}}));
}

TEST_F(ScriptRunnerTest, AWaitHoldsTheLinesAfterItUntilItsScreenRunsOrItGivesUp) {
    std::string tracePath = h.writableDir() + "/trace.jsonl";
    {
        Trace trace(tracePath);
        std::vector<ScriptError> errors;
        // The test's own screens: a plain layer, and one that never comes.
        auto testScreens = [](const std::string& name) { return name == "Layer" || name == "Nowhere"; };
        ScriptRunner runner(parseScript("wait Layer\nat 0.5 tap @bg/Button3\nwait Nowhere\ntap @bg/Button3\n", errors,
                                        nullptr, testScreens),
                            trace, h.writableDir(), nullptr);
        // Shortens the limit so that a wait that gives up fits in the 400 frames run below.
        runner.setLongestWait(100);
        ASSERT_TRUE(errors.empty());
        // The script has no quit, so the loop runs a fixed number of frames and finished() is
        // checked afterwards.
        for (long f = 0; f < 400; ++f) {
            // The screen arrives at frame 50: the button moves onto a layer of its own.
            if (f == 50) {
                auto* layer = tl::Layer::create();
                tl::Node* bg = button->getParent();
                // Leaving its parent drops the parent's reference, so bg is retained until the
                // layer holds it. Passing false skips the cleanup, since the nodes go straight
                // back into the tree and the button must still hear both taps.
                bg->retain();
                bg->removeFromParentAndCleanup(false);
                layer->addChild(bg);
                bg->release();
                h.runningScene()->addChild(layer);
            }
            // The layer is added before this call, so the wait is met on frame 50 itself and "at
            // 0.5" becomes 50 + 30 = 80.
            runner.runDue(f);
            h.step();
        }
        EXPECT_TRUE(runner.finished());
    }
    // The tap half a second after the layer came; the second after the wait for a screen that never
    // comes gave up, 100 frames later.
    EXPECT_EQ(seen, (std::vector<std::string>{"began 250,325 @80", "ended @81", "began 250,325 @182", "ended @183"}));
    std::string text = test::readFile(tracePath);
    EXPECT_NE(text.find("\"event\":\"wait\",\"screen\":\"Layer\",\"arrived\":true"), std::string::npos) << text;
    EXPECT_NE(text.find("\"event\":\"wait\",\"screen\":\"Nowhere\",\"arrived\":false,\"after\":100"),
              std::string::npos) << text;
}

}  // namespace
