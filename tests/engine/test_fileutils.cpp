// Asset lookups through the search paths (order, front insertion, missing folders, names that try to
// escape), whole-file reads, the writable folder, and the atomic file write everything saves through.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "support/Files.h"
#include "support/Harness.h"

namespace tl {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so it is flushed and closed at the end of the statement and the next
// line can already read the file. Binary mode keeps zeros and line ends as given. Parent folders
// are made first because opening a stream does not create them.
void writeFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class FileUtilsTest : public ::testing::Test {
protected:
    // FileUtils is one shared instance, so it is cleared both before and after each test;
    // otherwise search paths from one test would answer lookups in the next. The sink joins tag
    // and line with a colon, which is why expected lines begin with "files: ".
    void SetUp() override {
        files.reset();
        oldSink_ = setLogSink([this](std::string_view tag, std::string_view line) {
            lines.push_back(std::string(tag) + ": " + std::string(line));
        });
    }
    // The sink's lambda holds a pointer to this fixture, so the previous sink must be back in
    // place before the fixture and its lines are destroyed.
    void TearDown() override {
        files.reset();
        setLogSink(std::move(oldSink_));
    }

    test::TempDir tmp;
    // Members are initialised in declaration order: dir needs tmp, and root needs dir, so these
    // three must stay in this sequence.
    const std::string dir = tmp.path();
    const std::string root = dir + "/assets/";
    FileUtils& files = FileUtils::instance();
    std::vector<std::string> lines;

private:
    LogSink oldSink_;
};

// Four kinds of path are added: relative to the root, absolute, absolute at the front, and
// repeats. Each file's text names its folder, but the checks compare the resolved path, so they
// show which folder won when several hold the same name.
TEST_F(FileUtilsTest, SearchPathsComeBehindTheRootFrontOnesBeforeItAndLookupsFollowThatOrder) {
    writeFile(root + "shared.png", "root");
    writeFile(root + "misc/shared.png", "misc");
    writeFile(root + "misc/only-misc.png", "misc");
    writeFile(root + "sounds/only-misc.png", "sounds");
    writeFile(root + "sounds/pop.mp3", "sounds");
    writeFile(dir + "/extra/shared.png", "extra");
    writeFile(dir + "/extra/sub/deep.png", "extra");

    files.setDefaultResourceRoot(dir + "/assets");
    files.addSearchPath("misc");
    files.addSearchPath(root + "sounds");
    // The flag puts this path ahead of the root itself, so shared.png, which exists in extra, the
    // root and misc, resolves to the one in extra.
    files.addSearchPath(dir + "/extra/", true);
    // Paths are compared after being completed to the full folder with a closing slash, so "misc/"
    // equals the earlier "misc", and the root without its slash equals the root. Neither repeat
    // adds an entry or moves the existing one.
    files.addSearchPath("misc/");          // already there
    files.addSearchPath(dir + "/assets");  // the root itself
    EXPECT_EQ(files.searchPaths(),
              (std::vector<std::string>{dir + "/extra/", root, root + "misc/", root + "sounds/"}));

    const std::pair<const char*, std::string> cases[] = {
        {"shared.png", dir + "/extra/shared.png"},       // the front path wins over the root
        {"only-misc.png", root + "misc/only-misc.png"},  // first of the paths behind
        {"pop.mp3", root + "sounds/pop.mp3"},
        {"sub/deep.png", dir + "/extra/sub/deep.png"},
        {"misc", ""},  // a folder is not an asset
        {"nothing.png", ""},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(files.fullPathForFilename(name), expected) << name;
    // The message after << is evaluated only when the check fails, and then lines holds at least
    // one entry, so front() is never called on an empty vector.
    EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(FileUtilsTest, MissingFoldersAreLoggedOnceAndLookupsThereJustMiss) {
    files.setDefaultResourceRoot(dir + "/assets");
    files.addSearchPath("later");
    files.addSearchPath("later");
    // Two calls with the same missing folder give one line and one search path. The path stays in
    // the list although the folder is absent, which is what lets the later lookup succeed.
    EXPECT_EQ(lines, (std::vector<std::string>{"files: missing asset folder: " + dir + "/assets",
                                               "files: search path not found: " + root + "later"}));
    EXPECT_EQ(files.searchPaths(), (std::vector<std::string>{root, root + "later/"}));
    EXPECT_EQ(files.fullPathForFilename("a.png"), "");
    EXPECT_FALSE(files.readText("a.png").has_value());

    // The folders turn up later (a download, a generated asset): found without re-adding.
    writeFile(root + "later/a.png", "png");
    // The same name missed a moment ago, so this also shows that a miss is not remembered: the
    // lookup goes to the disk again.
    EXPECT_EQ(files.fullPathForFilename("a.png"), root + "later/a.png");
    EXPECT_EQ(lines.size(), 2u);
}

// The outside file really exists, so an empty answer for the names leading to it comes from the
// refusal and not from a missing file. An absolute path without dot-dot may still point outside
// the assets; one with a dot-dot part is refused even when it starts with the root.
TEST_F(FileUtilsTest, AbsolutePathsAreTakenAsTheyAreAndDotDotNeverLeavesTheAssets) {
    writeFile(root + "in.png", "in");
    writeFile(root + "..hidden.png", "dots in a name are fine");
    writeFile(dir + "/outside.png", "secret");
    files.setDefaultResourceRoot(root);

    // Only a whole path part equal to ".." counts, so "..hidden.png" is an ordinary name. A
    // leading "./" is accepted and kept: the answer is the root with "./in.png" appended, not a
    // tidied path.
    const std::pair<std::string, std::string> cases[] = {
        {dir + "/outside.png", dir + "/outside.png"},
        {dir + "/absent.png", ""},
        {"../outside.png", ""},
        {"sub/../in.png", ""},
        {"./../outside.png", ""},
        {root + "../outside.png", ""},
        {"..", ""},
        {"", ""},
        {"..hidden.png", root + "..hidden.png"},
        {"./in.png", root + "./in.png"},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(files.fullPathForFilename(name), expected) << name;
    EXPECT_FALSE(files.isFileExist("../outside.png"));
    EXPECT_FALSE(files.readText("../outside.png").has_value());
    EXPECT_TRUE(lines.empty());
}

TEST_F(FileUtilsTest, ReadsGoThroughTheLookup) {
    // The explicit length of 8 keeps the zero byte and what follows it; built from the literal
    // alone, the string would stop after the first four bytes.
    const std::string binary("\x89PNG\0\r\n\xff", 8);
    writeFile(root + "img/logo.png", binary);
    writeFile(root + "text/hello.txt", "hello\nworld\n");
    writeFile(root + "empty.txt", "");
    files.setDefaultResourceRoot(root);
    files.addSearchPath("text");

    EXPECT_TRUE(files.isFileExist("hello.txt"));
    EXPECT_FALSE(files.isFileExist("text"));
    // The logo lies in img, which is not a search path, so its bare name misses while
    // "img/logo.png" is found from the root. Lookups do not descend into subfolders.
    EXPECT_FALSE(files.isFileExist("logo.png"));
    EXPECT_EQ(files.readText("hello.txt"), "hello\nworld\n");
    EXPECT_EQ(files.readText(root + "text/hello.txt"), "hello\nworld\n");
    // An empty file must give an empty string, not a missing value: an empty optional would
    // compare unequal to "" here.
    EXPECT_EQ(files.readText("empty.txt"), "");
    EXPECT_EQ(files.readBytes("img/logo.png"), (std::vector<uint8_t>(binary.begin(), binary.end())));
    EXPECT_FALSE(files.readBytes("logo.png").has_value());
    EXPECT_FALSE(files.readText(root + "img").has_value()) << "a folder reads as nothing";
}

TEST_F(FileUtilsTest, WritableFolderIsCreatedWithItsParentsAndResetForgetsEverything) {
    EXPECT_EQ(files.writablePath(), "");
    files.setWritablePath(dir + "/data/one/two");
    EXPECT_TRUE(fs::is_directory(dir + "/data/one/two"));
    EXPECT_EQ(files.writablePath(), dir + "/data/one/two/");
    files.setDefaultResourceRoot(dir);
    // The data folder exists because setting the writable path created it with its parents, so
    // adding it logs nothing. Root and search path are set here only to give reset something to
    // forget.
    files.addSearchPath("data");

    files.reset();
    EXPECT_EQ(files.writablePath(), "");
    EXPECT_TRUE(files.searchPaths().empty());
    EXPECT_EQ(files.fullPathForFilename("data/one"), "");
    EXPECT_TRUE(lines.empty());
}

// Names in the folder other than the ones a test expects: leftovers of a write.
std::vector<std::string> entries(const std::string& folder) {
    // Folder iteration has no fixed order, so the names are sorted to compare with a list.
    // Subfolders appear by name but are not entered.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(FileUtilsTest, AtomicWriteReplacesTheWholeFileAndLeavesNothingBehind) {
    const std::string path = dir + "/shot.png";
    writeFile(path, std::string(10000, 'o'));  // longer than the new content: no old tail may remain
    struct Seen {
        std::string tmp, tmpText, targetText;
    };
    std::vector<Seen> seen;
    // The hook receives the temp's name once its content is written and before the rename, so each
    // call can read both files as they stand at that moment. It refers to locals of this test and
    // so has to be cleared before they go out of scope.
    setAtomicWriteHookForTests([&](const std::string& tmpName) {
        seen.push_back({tmpName, test::readFile(tmpName), test::readFile(path)});
    });
    EXPECT_TRUE(writeFileAtomically(path, "new"));
    EXPECT_TRUE(writeFileAtomically(path, std::string("n\0w", 3)));
    setAtomicWriteHookForTests(nullptr);

    EXPECT_EQ(test::readFile(path), std::string("n\0w", 3));
    EXPECT_EQ(entries(dir), std::vector<std::string>{"shot.png"});
    ASSERT_EQ(seen.size(), 2u);
    // Just before each rename: the temp is whole and the target still the previous file.
    EXPECT_EQ(seen[0].tmpText, "new");
    EXPECT_EQ(seen[0].targetText, std::string(10000, 'o'));
    EXPECT_EQ(seen[1].tmpText, std::string("n\0w", 3));
    EXPECT_EQ(seen[1].targetText, "new");
    EXPECT_NE(seen[0].tmp, seen[1].tmp) << "every write has its own temp name";
    // Searching backwards from position 0 can match only at the start, so a result of 0 means
    // "begins with". The same form is used for the log lines below.
    EXPECT_EQ(seen[0].tmp.rfind(path + ".tmp-", 0), 0u) << "the temp sits beside the target: " << seen[0].tmp;
    EXPECT_TRUE(lines.empty());
}

// The two cases fail at different steps: in a missing folder the temp cannot even be created,
// while for the occupied name the temp is written beside it and the rename is refused. The second
// therefore also checks that a finished temp is removed.
TEST_F(FileUtilsTest, AtomicWriteFailuresReturnFalseLogOnceAndLeaveNoTemp) {
    fs::create_directories(dir + "/taken");
    writeFile(dir + "/taken/inside", "x");
    const std::string cases[] = {
        dir + "/gone/settings.json",  // the folder is missing
        dir + "/taken",               // a non-empty folder is in the way: the rename fails
    };
    for (const std::string& path : cases) {
        lines.clear();
        EXPECT_FALSE(writeFileAtomically(path, "data")) << path;
        ASSERT_EQ(lines.size(), 1u) << path;
        EXPECT_EQ(lines[0].rfind("files: cannot write " + path + " (", 0), 0u) << lines[0];
        // These are the system's own texts for the two errors, so the logged reason must come from
        // the step that failed and not be overwritten by the clean-up after it.
        EXPECT_NE(lines[0].find(path == cases[0] ? "No such file or directory" : "Is a directory"),
                  std::string::npos)
            << lines[0];
    }
    EXPECT_EQ(entries(dir), std::vector<std::string>{"taken"});
    EXPECT_EQ(entries(dir + "/taken"), std::vector<std::string>{"inside"});
}

// The writer under every atomic write, used piece by piece as a download uses it.
TEST_F(FileUtilsTest, AWriterPutsItsPiecesInPlaceOnlyOnCommit) {
    const std::string path = dir + "/sheet.png";
    writeFile(path, "old");
    {
        AtomicFileWriter file(path);
        EXPECT_EQ(file.tempPath(), "") << "nothing is created before the first write";
        ASSERT_TRUE(file.write("an error page "));
        ASSERT_TRUE(file.rewind());  // a redirect: the next response starts over
        ASSERT_TRUE(file.write("ne"));
        ASSERT_TRUE(file.write(std::string("w\0!", 3)));
        EXPECT_EQ(file.tempPath().rfind(path + ".tmp-", 0), 0u) << file.tempPath();
        EXPECT_EQ(test::readFile(file.tempPath()), std::string("new\0!", 5));
        EXPECT_EQ(test::readFile(path), "old");
        ASSERT_TRUE(file.commit());
        EXPECT_EQ(file.tempPath(), "");
        EXPECT_FALSE(file.write("more")) << "a committed file is done";
    }
    EXPECT_EQ(test::readFile(path), std::string("new\0!", 5));

    // Nothing written is an empty file.
    AtomicFileWriter empty(path);
    // A commit without a write still replaces the target, so the five bytes from before become an
    // empty file.
    ASSERT_TRUE(empty.commit());
    EXPECT_EQ(test::readFile(path), "");
    EXPECT_EQ(entries(dir), std::vector<std::string>{"sheet.png"});
    EXPECT_TRUE(lines.empty());
}

TEST_F(FileUtilsTest, AWriterThatIsNotCommittedLeavesTheTargetAndNoTemp) {
    const std::string path = dir + "/sheet.png";
    writeFile(path, "old");
    const struct {
        const char* what;
        bool discard;  // else the writer just goes
    } cases[] = {{"discarded", true}, {"dropped", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The inner block makes the writer's destructor run before the checks, so the
            // "dropped" case tests the clean-up done there and the "discarded" case the explicit
            // call.
            AtomicFileWriter file(path);
            ASSERT_TRUE(file.write("half a picture"));
            if (c.discard) {
                file.discard();
                EXPECT_EQ(file.tempPath(), "");
            }
        }
        EXPECT_EQ(test::readFile(path), "old");
        EXPECT_EQ(entries(dir), std::vector<std::string>{"sheet.png"});
    }

    // A folder that is not there fails at once, says why, and leaves nothing.
    AtomicFileWriter lost(dir + "/gone/sheet.png");
    // The failure shows at the first write, since constructing the writer creates nothing. The
    // commit after it must fail too, rather than count as a file with nothing written.
    EXPECT_FALSE(lost.write("x"));
    EXPECT_EQ(lost.error(), "cannot write " + dir + "/gone/sheet.png (create failed: No such file or directory)");
    EXPECT_FALSE(lost.commit());
    EXPECT_EQ(entries(dir), std::vector<std::string>{"sheet.png"});
    EXPECT_TRUE(lines.empty()) << "the writer leaves the telling to its user";
}

}  // namespace
}  // namespace tl
