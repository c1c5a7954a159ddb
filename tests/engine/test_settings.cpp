// The settings store: typed values across a restart, dirty tracking and the end-of-frame write, files
// that cannot be read back (set aside, defaults, one line), and a crash in the middle of a write.
#include <gtest/gtest.h>
#include <jansson.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"
#include "engine/store/Settings.h"
#include "support/Files.h"
#include "support/Harness.h"

namespace tl {
namespace {

namespace fs = std::filesystem;

// Exercises the one Settings instance against real files in a temporary folder. The usual path is
// open, set, flush, then restart(), which empties the store and loads the folder again, so what is
// read afterwards came from disk. Log output is caught in a list, letting tests demand silence or
// an exact number of lines. writeFile and readFile go round the store, to plant damaged files and
// to see what was really written. The last test forks children that die in mid-write.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        s.resetForTests();
        // The views are copied into strings because the list outlives the call. The sink captures
        // this fixture, so TearDown has to put the old one back before the fixture is destroyed.
        oldSink_ = setLogSink([this](std::string_view tag, std::string_view line) {
            lines.push_back(std::string(tag) + ": " + std::string(line));
        });
    }
    void TearDown() override {
        // The hook, the store and the sink are shared by the whole process; each is put back here
        // for the next test.
        setAtomicWriteHookForTests(nullptr);
        s.resetForTests();
        setLogSink(std::move(oldSink_));
    }

    // What the next run of the game sees.
    void restart() {
        // Nothing is flushed first: a value not yet written is lost, as it would be if the game
        // stopped.
        s.resetForTests();
        s.open(dir);
    }

    test::TempDir tmp;
    // Members are initialised in the order declared, so tmp must stay above dir, and dir above
    // file.
    const std::string dir = tmp.path();
    const std::string file = dir + "/settings.json";
    Settings& s = Settings::instance();
    std::vector<std::string> lines;

private:
    LogSink oldSink_;
};

TEST_F(SettingsTest, EveryTypeSurvivesARestartAsItself) {
    s.open(dir);
    EXPECT_EQ(s.filePath(), file);
    s.setBool("on", true);
    s.setBool("off", false);
    s.setInt("zero", 0);
    s.setInt("low", INT_MIN);
    s.setInt("high", INT_MAX);
    s.setString("empty", "");
    s.setString("path", "/data/exit \"image\".png");
    s.setString("text", "Zoë ✨\n\ttab");
    // The explicit length keeps the embedded zero byte; built from the literal alone the string
    // would end after "a".
    s.setString("nul", std::string("a\0b", 3));
    s.flush();
    EXPECT_FALSE(s.dirty());

    restart();
    EXPECT_EQ(s.getBool("on"), true);
    EXPECT_EQ(s.getBool("off"), false);
    EXPECT_EQ(s.getInt("zero"), 0);
    EXPECT_EQ(s.getInt("low"), INT_MIN);
    EXPECT_EQ(s.getInt("high"), INT_MAX);
    EXPECT_EQ(s.getString("empty"), "");
    EXPECT_EQ(s.getString("path"), "/data/exit \"image\".png");
    EXPECT_EQ(s.getString("text"), "Zoë ✨\n\ttab");
    EXPECT_EQ(s.getString("nul"), std::string("a\0b", 3));
    EXPECT_FALSE(s.dirty());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(SettingsTest, TheFileIsSortedIndentedJsonWithNativeTypes) {
    s.open(dir);
    s.setString("c", "x");
    s.setBool("b", true);
    s.setInt("a", 1);
    s.setInt("d", 5);
    s.remove("d");
    s.flush();
    EXPECT_EQ(test::readFile(file), "{\n  \"a\": 1,\n  \"b\": true,\n  \"c\": \"x\"\n}\n");
}

TEST_F(SettingsTest, MissingAndMistypedKeysReadAsAbsent) {
    s.open(dir);
    s.setInt("count", 3);
    s.setBool("flag", true);
    s.setString("name", "7");
    for (const char* key : {"count", "flag", "name", "nothing"}) {
        SCOPED_TRACE(key);
        std::string k = key;
        // A key must answer to exactly one getter, the one for its stored type; there is no
        // conversion, so the string "7" is not an int.
        EXPECT_EQ(s.getBool(key).has_value(), k == "flag");
        EXPECT_EQ(s.getInt(key).has_value(), k == "count");
        EXPECT_EQ(s.getString(key).has_value(), k == "name");
        EXPECT_EQ(s.getBool(key, false), k == "flag");
        // True for every key: "flag" holds true and the others fall back to the default.
        EXPECT_EQ(s.getBool(key, true), true);
        EXPECT_EQ(s.getInt(key, -1), k == "count" ? 3 : -1);
        EXPECT_EQ(s.getString(key, "dflt"), k == "name" ? "7" : "dflt");
    }

    // A setter replaces the type as well as the value.
    s.setString("count", "three");
    EXPECT_FALSE(s.getInt("count").has_value());
    EXPECT_EQ(s.getString("count"), "three");
}

TEST_F(SettingsTest, OnlyRealChangesMakeTheStoreDirty) {
    s.open(dir);
    EXPECT_FALSE(s.dirty()) << "an empty folder opens clean";
    s.setBool("b", true);
    s.setInt("n", 1);
    s.setString("t", "x");
    s.flush();

    struct Step {
        const char* what;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing.
        void (*change)(Settings&);
        bool dirties;
    };
    // The steps share one store and depend on their order: "b" is already false when it is set to
    // the int 0, so that step changes the type alone.
    const Step steps[] = {
        {"same bool", [](Settings& st) { st.setBool("b", true); }, false},
        {"same int", [](Settings& st) { st.setInt("n", 1); }, false},
        {"same string", [](Settings& st) { st.setString("t", "x"); }, false},
        {"remove a missing key", [](Settings& st) { st.remove("none"); }, false},
        {"other bool", [](Settings& st) { st.setBool("b", false); }, true},
        {"other int", [](Settings& st) { st.setInt("n", 2); }, true},
        {"other string", [](Settings& st) { st.setString("t", "y"); }, true},
        {"same value, other type", [](Settings& st) { st.setInt("b", 0); }, true},
        {"new key", [](Settings& st) { st.setBool("new", false); }, true},
        {"remove", [](Settings& st) { st.remove("t"); }, true},
    };
    for (const Step& step : steps) {
        step.change(s);
        EXPECT_EQ(s.dirty(), step.dirties) << step.what;
        // Leaves the store clean, so the next step's dirty flag comes from that step only.
        s.flush();
        EXPECT_FALSE(s.dirty()) << step.what;
    }
}

TEST_F(SettingsTest, FlushIfDirtyWritesOnlyAfterAChange) {
    s.open(dir);
    s.flushIfDirty();
    EXPECT_FALSE(fs::exists(file)) << "nothing changed yet: nothing to write";
    s.setInt("stars", 3);
    s.flushIfDirty();
    ASSERT_TRUE(fs::exists(file));

    // Anything that rewrites the file would remove the marker.
    writeFile(file, "marker");
    s.flushIfDirty();
    s.setInt("stars", 3);
    s.flushIfDirty();
    EXPECT_EQ(test::readFile(file), "marker");

    s.setInt("stars", 4);
    s.flushIfDirty();
    EXPECT_FALSE(s.dirty());
    restart();
    EXPECT_EQ(s.getInt("stars"), 4);

    // flush() is unconditional: background and exit write whatever is held.
    writeFile(file, "marker");
    s.flush();
    restart();
    EXPECT_EQ(s.getInt("stars"), 4);
}

// A failed write keeps the store dirty until one succeeds. A data folder that refuses the file
// (read-only, full, not made yet, gone) is said once, not at every frame (a minute of frames gives one
// line, not 3600), and asked again every five seconds (300 frames), changes or not; once it takes the
// file, that is said, nothing held is lost, and a later refusal is said again.
TEST_F(SettingsTest, AFolderThatRefusesTheFileIsSaidOnceAndAskedAgainEveryFiveSeconds) {
    const std::string folder = dir + "/not-yet";
    s.open(folder);
    s.setInt("stars", 3);
    auto count = [this](const std::string& text) {
        size_t n = 0;
        for (const std::string& line : lines) n += line.find(text) != std::string::npos;
        return n;
    };
    for (int frame = 0; frame < 3600; ++frame) {
        if (frame % 7 == 0) s.setInt("stars", 100 + frame);  // the game goes on changing things
        s.flushIfDirty();
    }
    ASSERT_EQ(count("cannot write"), 1u);
    EXPECT_EQ(lines[0].rfind("settings: cannot write " + folder + "/settings.json", 0), 0u) << lines[0];
    EXPECT_TRUE(s.dirty()) << "what could not be written is still to be written";

    // The folder is back: it is asked again five seconds after the last refusal (here the
    // background's write), not sooner, and then takes everything held.
    s.setInt("stars", 5);
    s.flush();
    EXPECT_EQ(count("cannot write"), 1u) << "still the same refusal";
    fs::create_directory(folder);
    int frames = 0;
    while (s.dirty() && frames < 1000) {
        s.flushIfDirty();
        ++frames;
    }
    EXPECT_FALSE(s.dirty());
    EXPECT_EQ(frames, 300) << "asked again after five seconds of frames, not at every frame";
    EXPECT_EQ(count("settings: written again: " + folder + "/settings.json"), 1u);
    s.resetForTests();
    s.open(folder);
    EXPECT_EQ(s.getInt("stars"), 5);

    // Gone again: said again, once; the exit's write never waits for the pace.
    lines.clear();
    fs::remove_all(folder);
    s.setInt("stars", 6);
    for (int frame = 0; frame < 60; ++frame) s.flushIfDirty();
    EXPECT_EQ(count("cannot write"), 1u);
    fs::create_directory(folder);
    s.flush();
    EXPECT_FALSE(s.dirty());
    s.resetForTests();
    s.open(folder);
    EXPECT_EQ(s.getInt("stars"), 6);
}

// At start the data folder is cleared of every temp a killed game left (the settings', a photo's, a
// promotion image's), and of none a game still running is writing: two games on one folder leave each
// other's writes alone.
TEST_F(SettingsTest, OpeningClearsTheTempsOfKilledGamesOnlyWhateverTheFile) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child), running = std::to_string(getppid());
    const std::vector<std::string> leftovers = {"settings.json.tmp-" + dead + "-1",
                                                "GalleryImageName.png.tmp-" + dead + "-2",
                                                "adImage.png.tmp-" + dead + "-0"};
    const std::vector<std::string> kept = {"settings.json.tmp-" + running + "-3",  // another game, writing
                                           "GalleryImageName.png", "notes.tmp-old", "exitImage.png.tmp-x-1"};
    for (const std::string& name : leftovers) writeFile(dir + "/" + name, "half");
    for (const std::string& name : kept) writeFile(dir + "/" + name, "whole");
    s.open(dir);
    for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(dir + "/" + name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir + "/" + name)) << name;
}

TEST_F(SettingsTest, BeforeOpenTheStoreLivesInMemoryOnly) {
    s.setBool("early", true);
    EXPECT_EQ(s.getBool("early"), true);
    EXPECT_TRUE(s.filePath().empty());
    s.flush();
    s.flushIfDirty();
    EXPECT_TRUE(fs::is_empty(dir));
    // A store with no folder that still built a file name would write to this relative path.
    EXPECT_FALSE(fs::exists("settings.json")) << "never next to the working folder";

    // Opening replaces what was in memory; it does not merge the two.
    s.open(dir);
    EXPECT_FALSE(s.getBool("early").has_value()) << "opening loads what the folder holds, here nothing";
    EXPECT_TRUE(lines.empty());
}

TEST_F(SettingsTest, AFileThatIsNotOursIsSetAsideAndTheGameStartsFromDefaults) {
    s.open(dir);
    s.setInt("stars", 12);
    s.setString("exitImagePath", "/data/exitImage.png");
    s.setBool("isOnMain", true);
    s.flush();
    const std::string valid = test::readFile(file);

    const std::pair<const char*, std::string> cases[] = {
        {"garbage", "\x01\x02 not json at all"},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"empty", ""},
        {"array at the top", "[true, 1]"},
        {"string at the top", "\"isOnMain\""},
        {"trailing junk", valid + "}"},
    };
    const std::string aside = file + ".corrupt";
    writeFile(aside, "an older corrupt file");
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        writeFile(file, text);
        lines.clear();
        restart();

        EXPECT_FALSE(s.getInt("stars").has_value());
        EXPECT_FALSE(s.getBool("isOnMain").has_value());
        EXPECT_EQ(s.getInt("stars", 5), 5);
        EXPECT_FALSE(s.dirty());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("settings: settings file was corrupt", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("set aside as " + aside + "; starting from defaults"), std::string::npos)
            << lines[0];
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(test::readFile(aside), text) << "the newest bad file goes first";

        // The game carries on and its next write is a good file again.
        s.setInt("stars", 1);
        s.flush();
        lines.clear();
        restart();
        EXPECT_EQ(s.getInt("stars"), 1);
        EXPECT_TRUE(lines.empty());
    }
}

// Something other than a regular file of a sane size where the settings file goes. Each is opened in a
// child process that an alarm ends if the start hangs (a FIFO with no writer, a link to /dev/zero).
TEST_F(SettingsTest, WhatIsNotASaneRegularFileIsSetAsideUnreadAndTheGameStartsFromDefaults) {
    const std::string big = "{\"stars\": 3}" + std::string(kMaxSettingsFileBytes, ' ');
    const std::string tooLarge = "over " + std::to_string(kMaxSettingsFileBytes) + " bytes";
    const struct Case {
        const char* what;
        std::function<void()> make;
        const char* why;
        fs::file_type asideType;
    } cases[] = {
        {"an empty folder", [&] { fs::create_directory(file); }, "a folder", fs::file_type::directory},
        {"a folder with files", [&] {
             fs::create_directory(file);
             writeFile(file + "/inside", "x");
         }, "a folder", fs::file_type::directory},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, "not a regular file", fs::file_type::fifo},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }, "a symbolic link",
         fs::file_type::symlink},
        {"a link to a good file", [&] {
             writeFile(dir + "/elsewhere.json", "{\"stars\": 3}");
             fs::create_symlink(dir + "/elsewhere.json", file);
         }, "a symbolic link", fs::file_type::symlink},
        {"a file over the size cap", [&] { writeFile(file, big); }, tooLarge.c_str(), fs::file_type::regular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(file);
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        c.make();

        int out[2];
        ASSERT_EQ(pipe(out), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(20);
            close(out[0]);
            lines.clear();
            restart();
            std::string said;
            for (const std::string& line : lines) said += line + "\n";
            said += s.getInt("stars").has_value() ? "stars\n" : "defaults\n";
            if (write(out[1], said.data(), said.size()) != static_cast<ssize_t>(said.size())) _exit(2);
            _exit(0);
        }
        close(out[1]);
        std::string said;
        char buffer[4096];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
        close(out[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the start did not finish: " << status;

        EXPECT_EQ(said, "settings: settings file was corrupt (" + std::string(c.why) + "), set aside as " + file +
                            ".corrupt; starting from defaults\ndefaults\n");
        EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << "nothing left in the way";
        EXPECT_EQ(fs::symlink_status(file + ".corrupt").type(), c.asideType) << "moved as it was";

        // The game carries on and writes a good file there.
        restart();
        s.setInt("stars", 1);
        s.flush();
        EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular);
        restart();
        EXPECT_EQ(s.getInt("stars"), 1);
    }
}

TEST_F(SettingsTest, TheLastThreeFilesSetAsideAreKeptNewestFirst) {
    const std::string corrupt = file + ".corrupt";
    fs::create_directory(file);  // the oldest, a folder with a file in it
    writeFile(file + "/inside", "x");
    restart();
    for (const char* text : {"second", "third", "fourth"}) {
        writeFile(file, text);
        restart();
    }
    EXPECT_EQ(test::readFile(corrupt), "fourth");
    EXPECT_EQ(test::readFile(corrupt + ".1"), "third");
    EXPECT_EQ(test::readFile(corrupt + ".2"), "second");
    EXPECT_FALSE(fs::exists(corrupt + ".3"));
    EXPECT_FALSE(fs::exists(file));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names.size(), 3u) << "the folder set aside first is gone, with what it held";
    EXPECT_EQ(lines.size(), 4u);
}

// A store read from a file near the cap (written compact, 949 KB) grows past it indented: it is
// written compact rather than not at all, so every later change is still saved.
TEST_F(SettingsTest, AStoreThatFitsOnlyCompactIsWrittenCompact) {
    std::string compact = "{";
    for (int i = 0; i < 30000; ++i) compact += (i ? "," : "") + std::string("\"k") + std::to_string(100000 + i) + "\":" + std::to_string(i);
    compact += ",\"note\":\"" + std::string(949 * 1024 - compact.size() - 20, 'n') + "\"}";
    ASSERT_LT(compact.size(), kMaxSettingsFileBytes);
    writeFile(file, compact);
    s.open(dir);
    ASSERT_EQ(s.getInt("k100007"), 7);
    lines.clear();
    s.setInt("stars", 8);
    s.flushIfDirty();
    EXPECT_FALSE(s.dirty());
    EXPECT_TRUE(lines.empty()) << lines.front();
    EXPECT_LE(test::readFile(file).size(), kMaxSettingsFileBytes);
    restart();
    EXPECT_EQ(s.getInt("stars"), 8);
    EXPECT_EQ(s.getInt("k129999"), 29999);
    EXPECT_EQ(s.getString("note", "").size(), compact.size() - compact.find("\"note\":\"") - 10);
}

// A file the next start would refuse is never written: the last one that reads back stays.
TEST_F(SettingsTest, AStoreTooLargeToReadBackKeepsThePreviousFile) {
    s.open(dir);
    s.setInt("stars", 7);
    s.flush();
    const std::string good = test::readFile(file);
    s.setString("feed", std::string(kMaxSettingsFileBytes, 'x'));
    lines.clear();
    s.flushIfDirty();
    EXPECT_FALSE(s.dirty()) << "no retry every frame";
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("settings: not writing " + file + ": ", 0), 0u) << lines[0];
    EXPECT_EQ(test::readFile(file), good);

    // A change that brings it back under the cap is written.
    s.setString("feed", "short");
    s.flushIfDirty();
    restart();
    EXPECT_EQ(s.getInt("stars"), 7);
    EXPECT_EQ(s.getString("feed"), "short");
}

TEST_F(SettingsTest, ValuesOfKindsWeDoNotStoreAreDropped) {
    // "big" is 2 to the power 32, one step past what 32 bits hold. It must be dropped, not wrapped
    // round to 0.
    writeFile(file, R"({"null": null, "real": 1.5, "list": [1], "obj": {"a": 1}, "big": 4294967296,
                        "int": -5, "bool": false, "str": "s"})");
    s.open(dir);
    for (const char* key : {"null", "real", "list", "obj", "big"}) {
        // Each optional is tested for presence, not value: a stored false or 0 would still count
        // as found and fail here.
        EXPECT_FALSE(s.getBool(key) || s.getInt(key) || s.getString(key)) << key;
    }
    EXPECT_EQ(s.getInt("int"), -5);
    EXPECT_EQ(s.getBool("bool"), false);
    EXPECT_EQ(s.getString("str"), "s");
    EXPECT_TRUE(lines.empty()) << "a readable file with odd values is not corrupt";
    EXPECT_FALSE(fs::exists(file + ".corrupt"));
}

TEST_F(SettingsTest, TextThatCannotBeWrittenAsJsonIsRefused) {
    s.open(dir);
    // The bytes ff and fe occur in no valid UTF-8 text, and JSON strings must be Unicode.
    s.setString("bad", "\xff\xfe");
    s.setBool(std::string("k\0ey", 4), true);
    EXPECT_FALSE(s.getString("bad").has_value());
    // Looks up the part before the zero byte, to show that the key was refused and not cut short.
    EXPECT_FALSE(s.getBool("k").has_value());
    EXPECT_FALSE(s.dirty());
    // One log line for each refused setter.
    EXPECT_EQ(lines.size(), 2u);
}

// A child process changes the store and is killed (or not) between the temp file and the rename.
// Whatever happened, the next run reads a whole file: the last one that was renamed into place.
TEST_F(SettingsTest, AKillBeforeTheRenameLeavesTheLastWholeFile) {
    s.open(dir);
    s.setInt("round", 0);
    s.flush();
    // The last round whose file was renamed into place. Over rounds 1 to 6 it reads 0, 0, 3, 3, 3,
    // 6.
    int committed = 0;

    for (int round = 1; round <= 6; ++round) {
        SCOPED_TRACE(round);
        // Rounds 1, 2, 4 and 5 are killed; 3 and 6 finish.
        const bool kill = round % 3 != 0;
        // The child inherits a copy of this process's memory, so the store is emptied first and
        // the child has to load from disk like a new run.
        s.resetForTests();
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Settings& cs = Settings::instance();
            cs.open(dir);
            cs.setInt("round", round);
            // The length tells the rounds apart, from 4000 bytes in round 1 to 24000 in round 6,
            // and the letter changes as well, from b to g.
            cs.setString("note", std::string(round * 4000, static_cast<char>('a' + round)));
            // Set in the child only, so the parent's own writes are untouched. SIGKILL cannot be
            // caught, so no cleanup code runs.
            if (kill) setAtomicWriteHookForTests([](const std::string&) { raise(SIGKILL); });
            cs.flush();
            // _exit skips exit handlers and does not flush output buffers copied from the parent,
            // which would print twice. The status reports whether the write succeeded.
            _exit(cs.dirty() ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (kill) {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            committed = round;
        }

        // This check must come before restart(), because opening the folder deletes the leftovers.
        if (kill) {
            // The killed write got as far as a whole temp file, which is never read as ours.
            int leftovers = 0;
            for (const auto& e : fs::directory_iterator(dir)) {
                std::string name = e.path().filename().string();
                // The temp name carries the writer's process id, which ties the file to this
                // round's child.
                if (name.rfind("settings.json.tmp-" + std::to_string(child) + "-", 0) != 0) continue;
                ++leftovers;
                json_error_t error;
                json_t* root = json_load_file(e.path().c_str(), 0, &error);
                ASSERT_NE(root, nullptr) << error.text;
                EXPECT_EQ(json_integer_value(json_object_get(root, "round")), round);
                json_decref(root);
            }
            EXPECT_EQ(leftovers, 1);
        }

        lines.clear();
        restart();
        EXPECT_EQ(s.getInt("round"), committed);
        // The note belongs to the same round as the number: 3 gives 12000 bytes, while 0 means no
        // note was ever committed and the empty default is read.
        EXPECT_EQ(s.getString("note", "").size(), static_cast<size_t>(committed * 4000));
        EXPECT_TRUE(lines.empty()) << lines.front();
        EXPECT_FALSE(fs::exists(file + ".corrupt"));
        // Opening clears what a killed writer left behind.
        for (const auto& e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    }
}

}  // namespace
}  // namespace tl
