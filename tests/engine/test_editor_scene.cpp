// Editor scenes: every node property and node type loads, nested files keep their own file name and
// are placed with the outer file's properties, path and bone lookups, and bad input of each kind
// gives its one line and no crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/debug/NodeQuery.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/SceneLoader.h"
#include "engine/editor/Timeline.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "support/EngineFixture.h"

namespace tl {
namespace {

// Adds to the engine fixture one real image and a short way to write scene files. The tests then
// compare lines, the log lines gathered so far, often as a whole list, so an extra message fails
// them just as a missing one does.
class EditorSceneTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The sides differ, so a swapped width and height would show, and 8 by 6 matches none of
        // the sizes written in the scene files.
        putPng("dot.png", 8, 6);
    }
    // A file whose root is the given node.
    void putScene(const std::string& name, const std::string& root) {
        // Adds the version and root keys around the node. The root text is pasted in unescaped, so
        // it has to be valid JSON itself; a file that needs a broken or different top level goes
        // through putText instead.
        putText(name, R"({"version": 1, "root": )" + root + "}");
    }
};

TEST_F(EditorSceneTest, EveryPropertyAndNodeTypeLoads) {
    putText("sparks.plist", R"(<?xml version="1.0"?><plist version="1.0"><dict>
        <key>maxParticles</key><integer>5</integer></dict></plist>)");
    // Nearly every property has a value of its own, with unlike numbers within each pair, so a
    // swapped or crossed field cannot pass. The size of pic contradicts its image on purpose, and
    // gone has z -1 although it is listed second, so that sorting by z has a visible effect.
    putScene("screen.csb", R"({"type": "node", "name": "bg", "position": [10, 20], "anchor": [0.25, 0.75],
        "size": [640, 960], "scale": [2, 3], "rotation": 45, "visible": false, "opacity": 128,
        "color": [10, 20, 30], "z": 4, "tag": 77, "children": [
          {"type": "sprite", "name": "pic", "image": "dot.png", "size": [99, 99]},
          {"type": "sprite", "name": "gone", "image": "nope.png", "size": [30, 40], "z": -1},
          {"type": "sprite", "name": "blank"},
          {"type": "particle", "name": "sparks", "plist": "sparks.plist"},
          {"type": "button", "name": "play", "normal": "dot.png", "pressed": "dot.png", "size": [50, 20]},
          {"type": "node", "name": "plain", "scale": 0.5}
        ]})");
    Node* root = loadScene("screen.csb");
    // ASSERT is used wherever the pointer is read afterwards, since an EXPECT would carry on into
    // a null pointer.
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "bg");
    EXPECT_EQ(root->getPosition(), Vec2(10, 20));
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0.25f, 0.75f));
    EXPECT_EQ(root->getContentSize(), Size(640, 960));
    EXPECT_EQ(root->getScaleX(), 2);
    EXPECT_EQ(root->getScaleY(), 3);
    EXPECT_EQ(root->getRotation(), 45);
    EXPECT_FALSE(root->isVisible());
    EXPECT_EQ(root->getOpacity(), 128);
    EXPECT_EQ(root->getColor(), (Color3B{10, 20, 30}));
    EXPECT_EQ(root->getLocalZOrder(), 4);
    EXPECT_EQ(root->getTag(), 77);
    EXPECT_EQ(sceneFileOf(root), "screen.csb");

    // A sprite takes its size from its image; one whose image is missing stays, empty, at the file's size.
    auto* pic = root->getChildByName<Sprite>("pic");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->getImageFile(), "dot.png");
    EXPECT_EQ(pic->getContentSize(), Size(8, 6));
    // Neither this sprite nor the plain node below gives an anchor, so the two checks pin the
    // defaults: the centre for a sprite, (0, 0) for a node.
    EXPECT_EQ(pic->getAnchorPoint(), Vec2(0.5f, 0.5f));
    auto* gone = root->getChildByName<Sprite>("gone");
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->getTexture(), nullptr);
    EXPECT_EQ(gone->getContentSize(), Size(30, 40));
    EXPECT_EQ(root->getChildren().front(), gone) << "z orders the children";
    ASSERT_NE(root->getChildByName<Sprite>("blank"), nullptr);
    EXPECT_NE(root->getChildByName<ParticleSystem>("sparks"), nullptr);
    auto* play = root->getChildByName<Button>("play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getContentSize(), Size(50, 20)) << "an editor button's box is the file's";
    ASSERT_NE(play->getPressedImage(), nullptr);
    EXPECT_EQ(play->getPressedImage()->getImageFile(), "dot.png");
    Node* plain = root->getChildByName("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getAnchorPoint(), Vec2(0, 0));
    // A single number for scale sets both axes, where the root's pair [2, 3] sets them one by one.
    EXPECT_EQ(plain->getScaleX(), 0.5f);
    EXPECT_EQ(plain->getScaleY(), 0.5f);
    EXPECT_EQ(sceneFileOf(plain), "") << "only roots carry their file";

    // Only the sprite that names an absent file is reported. The one called blank has no image key
    // at all and loads without a word.
    EXPECT_EQ(lines, std::vector<std::string>{"media: missing asset: nope.png"});
}

TEST_F(EditorSceneTest, NestedFilesKeepTheirNameAndTakeTheOuterPlacement) {
    // The file has a position of its own, (1, 1), to tell the two uses in room.csb apart:
    // left/girl gives no position and keeps it, while the second girl gives [300, 400], which
    // replaces it. Neither use gives a size, so 100 by 200 stands in both.
    putScene("girl.csb", R"({"type": "node", "size": [100, 200], "position": [1, 1], "children": [
        {"type": "node", "name": "body", "children": [
          {"type": "node", "name": "head", "children": [{"type": "sprite", "name": "lips", "image": "dot.png"}]},
          {"type": "node", "name": "hand"}]}]})");
    putScene("room.csb", R"({"type": "node", "name": "room", "children": [
        {"type": "node", "name": "left", "children": [{"type": "file", "file": "girl.csb", "name": "girl"}]},
        {"type": "file", "file": "girl.csb", "name": "girl", "position": [300, 400], "visible": false}]})");
    Node* room = loadScene("room.csb");
    ASSERT_NE(room, nullptr);
    scene->addChild(room);

    Node* inner = findByPath(room, "left/girl");
    Node* outer = findByPath(room, "girl");
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(sceneFileOf(room), "room.csb");
    EXPECT_EQ(sceneFileOf(outer), "girl.csb");
    EXPECT_EQ(outer->getContentSize(), Size(100, 200)) << "the nested root's own size";
    EXPECT_EQ(outer->getPosition(), Vec2(300, 400)) << "placed by the outer file";
    EXPECT_EQ(inner->getPosition(), Vec2(1, 1));

    // Paths walk child names from the root; bones are found depth-first in child order.
    Node* lips = findByPath(room, "left/girl/body/head/lips");
    ASSERT_NE(lips, nullptr);
    EXPECT_EQ(findByPath(room, ""), room);
    EXPECT_EQ(findByPath(outer, "body/head/lips"),
              outer->getChildren()[0]->getChildren()[0]->getChildren()[0]);
    // The name lips occurs twice in the room. The node called left is the first child, so the
    // depth-first search reaches the lips under left/girl before those under the second girl.
    EXPECT_EQ(findBone(room, "lips"), lips);
    EXPECT_EQ(seekNodeByName(outer, "lips"), findByPath(outer, "body/head/lips"));
    // The search starts with the given node itself, so a root can be found by its own name.
    EXPECT_EQ(findBone(room, "room"), room);
    // An empty step in a path matches nothing, whether it stands in the middle, at the front or at
    // the end, although the wholly empty path above means the root. The IfAny form is used because
    // these misses must not add log lines, which the last check of the test would catch.
    for (const char* bad : {"girl/body/nose", "girl//body", "/girl", "girl/", "nobody"})
        EXPECT_EQ(findByPathIfAny(room, bad), nullptr) << bad;
    EXPECT_EQ(findBoneIfAny(room, "nose"), nullptr);
    // A null root gives null back and logs nothing.
    EXPECT_EQ(findBone(nullptr, "lips"), nullptr);

    // Scripted runs aim at a whole file: the visible instance wins over the hidden one.
    EXPECT_EQ(editorFileOf(outer), "girl.csb");
    EXPECT_EQ(findTarget(scene, "girl.csb"), inner);
    EXPECT_TRUE(lines.empty()) << lines.front();
}

// A screen counts on the nodes it looks up: one that is not there (renamed in the editor file, say) is
// said once, by file and path, so a scripted run can fail on it; a lookup for what may rightly be
// absent says nothing.
TEST_F(EditorSceneTest, AMissingNodeIsSaidOnceByItsFileAndPath) {
    putScene("girl.csb", R"({"type": "node", "children": [
        {"type": "node", "name": "body", "children": [{"type": "node", "name": "head"}]}]})");
    Node* girl = loadScene("girl.csb");
    ASSERT_NE(girl, nullptr);
    scene->addChild(girl);
    Node* head = findByPath(girl, "body/head");
    ASSERT_NE(head, nullptr);

    EXPECT_EQ(findByPath(girl, "body/head/nose"), nullptr);
    EXPECT_EQ(findByPath(girl, "body/head/nose"), nullptr);
    EXPECT_EQ(findBone(girl, "tail"), nullptr);
    // The search starts at head, below the root of the file, so the line adds where it began:
    // "(under body/head)". The search for tail began at the root and needs no such note.
    EXPECT_EQ(findBone(head, "ear"), nullptr);
    // seekNodeByName shares the memory of what has been said with findBone: the same name under
    // the same node is not reported again.
    EXPECT_EQ(seekNodeByName(head, "ear"), nullptr);
    EXPECT_EQ(findByPathIfAny(girl, "hat"), nullptr);
    EXPECT_EQ(findBoneIfAny(girl, "hat"), nullptr);
    EXPECT_EQ(findByPath(nullptr, "hat"), nullptr) << "nothing to look in: the missing root is said where it is made";
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "editor: missing node: body/head/nose in girl.csb",
                         "editor: missing node: tail in girl.csb",
                         "editor: missing node: ear in girl.csb (under body/head)",
                     }));

    lines.clear();
    // Clearing lines empties only the captured log. The record of what has been said is kept
    // apart, and without this call the lookup below would stay silent.
    forgetMissingNodes();
    EXPECT_EQ(findByPath(girl, "body/head/nose"), nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"editor: missing node: body/head/nose in girl.csb"}));
}

// Files read a moment ago are not parsed again, yet a file rewritten since (here at once, to the same
// length, as fast as the disk's clock can tick) is what loads.
TEST_F(EditorSceneTest, AFileRewrittenSinceItWasReadLoadsItsNewContent) {
    // The three names have five letters each, so the rewritten files have the same length and a
    // check of the file size alone could not tell them apart.
    const char* names[] = {"first", "again", "third"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        putScene("panel.csb", std::string(R"({"type": "node", "name": ")") + name + R"("})");
        // The first pass must pick up the new text, and the second, with the file untouched, must
        // give the same result again.
        for (int twice = 0; twice < 2; ++twice) {
            Node* root = loadScene("panel.csb");
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(root->getName(), name);
        }
    }
    // The good version was loaded just before, so a null result shows that the earlier parse is
    // not served in place of a file that has since become unreadable.
    putText("panel.csb", "{ not json");
    lines.clear();
    EXPECT_EQ(loadScene("panel.csb"), nullptr);
    EXPECT_EQ(countLines("bad scene: panel.csb"), 1u);
    // A deleted file counts as changed too: it is reported as missing, and its last content is not
    // used.
    std::filesystem::remove(tmp.path() + "/panel.csb");
    lines.clear();
    EXPECT_EQ(loadScene("panel.csb"), nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{"editor: missing asset: panel.csb"});
}

TEST_F(EditorSceneTest, AFileRootForgetsItsFileWhenItGoes) {
    putScene("girl.csb", R"({"type": "node"})");
    const Node* address = nullptr;
    {
        // The RefPtr keeps the node alive beyond the autorelease pool, so that the end of this
        // block, and nothing earlier, is what destroys it.
        RefPtr<Node> girl = loadScene("girl.csb");
        ASSERT_TRUE(girl);
        address = girl.get();
        Director::getInstance()->mainLoop(1.0f / 60);  // the pool lets go; only we hold it
        EXPECT_EQ(sceneFileOf(address), "girl.csb");
    }
    // The node is gone, so the address may serve only as a key to look up and must not be read
    // through. The entry has to go with the node, or a later node placed at the same address would
    // be taken for the root of girl.csb.
    EXPECT_EQ(sceneFileOf(address), "");
}

TEST_F(EditorSceneTest, TheDocumentedExampleLoadsWithOnlyItsAssetsMissing) {
    // The three parent_path() calls strip the file name, then engine, then tests, which leaves the
    // top of the source tree. Moving this test to another depth means changing their number.
    const std::string example = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
                                "engine/editor/example.csb.json";
    Node* root = loadScene(example);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getContentSize(), Size(200, 400));
    for (const char* path : {"body/head/lips", "body/head/eyes", "sparkles", "hairButton", "bow"})
        EXPECT_NE(findByPath(root, path), nullptr) << path;
    // The assets of the example are not in the test's folder, so some lines must appear, and the
    // loop below allows only lines about missing assets. The search is for a part of the line
    // because the prefix varies, as in "media:" and "editor:".
    EXPECT_FALSE(lines.empty());
    for (const std::string& line : lines) EXPECT_NE(line.find("missing asset: "), std::string::npos) << line;

    // Starts the log afresh, so that the final check covers only loading and starting the
    // timeline, not the missing assets above.
    lines.clear();
    Timeline* timeline = loadTimeline(example);
    ASSERT_NE(timeline, nullptr);
    EXPECT_NE(timeline->findAnimation("lipsAnimation"), nullptr);
    EXPECT_NE(timeline->findAnimation("blink"), nullptr);
    scene->addChild(root);
    root->runAction(timeline);
    EXPECT_TRUE(lines.empty()) << lines.front();
}

// Each bad file gives its one line; the ones inside a loadable tree leave an empty node in place.
struct BadCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters and
    // digits, as GoogleTest requires.
    const char* label;
    std::map<std::string, std::string> files;  // name -> root node ("RAW:" = the whole text)
    const char* load;
    const char* line;
    bool loads;  // the outer tree still loads; the deepest of its chain of "inner" nodes is an empty one
};

// GoogleTest finds this by its name and argument type when it prints a parameter, so it must stay
// in the namespace of BadCase. Without it a failure would show the raw bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.label;
}

class BadSceneTest : public EditorSceneTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSceneTest, LogsOneLineAndCarriesOn) {
    const BadCase& c = GetParam();
    for (const auto& [name, text] : c.files) {
        // rfind with position 0 can match only at the very start, so this is a "starts with" test;
        // substr(4) then drops the four characters of "RAW:".
        if (text.rfind("RAW:", 0) == 0) {
            putText(name, text.substr(4));
        } else {
            putScene(name, text);
        }
    }
    Node* root = loadScene(c.load);
    // Exactly one line, even for a nested failure: the outer file must not add a complaint of its
    // own. The message picks its text with care because lines.back() on an empty list is
    // undefined.
    ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "no line" : lines.back());
    EXPECT_EQ(lines.front().rfind(c.line, 0), 0u) << lines.front();
    if (!c.loads) {
        EXPECT_EQ(root, nullptr);
        return;
    }
    ASSERT_NE(root, nullptr);
    // Follows the children called inner down to the last one. When a.csb and b.csb include each
    // other this takes two steps: first to the root of b.csb, then to the empty node left where
    // b.csb asked for a.csb again.
    Node* inner = root;
    while (Node* next = inner->getChildByName("inner")) inner = next;
    // At least one step must have been taken, or the checks below would look at the outer root
    // instead of the node left in place.
    ASSERT_NE(inner, root);
    EXPECT_EQ(inner->getChildrenCount(), 0u);
    // The node left in place carries no file name, since no file was loaded into it.
    EXPECT_EQ(sceneFileOf(inner), "");
}

// f0.csb includes f1.csb ... includes fn.csb, each as a child named "inner".
std::map<std::string, std::string> chainOfFiles(int n) {
    // Makes n + 1 files, f0 to fn. For n = 9 the expected line comes from f7.csb, so f0 to f7,
    // eight files, load and the request for f8.csb is refused; the eighth inner node is the empty
    // one.
    std::map<std::string, std::string> files;
    for (int i = 0; i < n; ++i) {
        const std::string next = "f" + std::to_string(i + 1) + ".csb";
        files["f" + std::to_string(i) + ".csb"] =
            R"({"type": "node", "children": [{"type": "file", "name": "inner", "file": ")" + next + R"("}]})";
    }
    // The last file includes nothing, so the chain itself is sound and only its depth can be at
    // fault.
    files["f" + std::to_string(n) + ".csb"] = R"({"type": "node"})";
    return files;
}

// The expected lines also pin how a fault is located. The path counts children from 0, so a bad
// position in the second child is root.children[1].position. For nested files the line names the
// file that holds the fault, and the path starts again at that file's root: bad.csb with root.z,
// not room.csb. A case with loads set to true must name its nested nodes inner, or the test cannot
// follow them.
const BadCase kBadCases[] = {
    {"MissingFile", {}, "nothere.csb", "editor: missing asset: nothere.csb", false},
    {"MalformedJson",
     {{"broken.csb", "RAW:{\"root\": {\"type\": \"node\",}"}},
     "broken.csb",
     "editor: bad scene: broken.csb: line 1:",
     false},
    {"NotAnObject",
     {{"list.csb", "RAW:[1, 2]"}},
     "list.csb",
     "editor: bad scene: list.csb: (top): expected",
     false},
    {"NoRoot",
     {{"empty.csb", "RAW:{\"version\": 1}"}},
     "empty.csb",
     "editor: bad scene: empty.csb: root: missing",
     false},
    {"WrongVersion",
     {{"v2.csb", "RAW:{\"version\": 2, \"root\": {\"type\": \"node\"}}"}},
     "v2.csb",
     "editor: bad scene: v2.csb: version: expected version 1",
     false},
    {"PositionNotAPair",
     {{"typed.csb",
       R"({"type": "node", "children": [{"type": "node"}, {"type": "node", "position": "x"}]})"}},
     "typed.csb",
     "editor: bad scene: typed.csb: root.children[1].position: expected [x, y]",
     false},
    {"OpacityOutOfRange",
     {{"o.csb", R"({"type": "node", "opacity": 300})"}},
     "o.csb",
     "editor: bad scene: o.csb: root.opacity: expected 0 to 255",
     false},
    {"NoType",
     {{"t.csb", R"({"type": "node", "children": [{"name": "x"}]})"}},
     "t.csb",
     "editor: bad scene: t.csb: root.children[0].type: missing",
     false},
    {"UnknownType",
     {{"u.csb", R"({"type": "widget"})"}},
     "u.csb",
     "editor: bad scene: u.csb: root.type: unknown",
     false},
    {"NestedMissing",
     {{"room.csb", R"({"type": "node", "children": [{"type": "file", "name": "inner",
        "file": "gone.csb"}]})"}},
     "room.csb",
     "editor: missing asset: gone.csb",
     true},
    {"NestedBad",
     {{"room.csb", R"({"type": "node", "children": [{"type": "file", "name": "inner",
        "file": "bad.csb"}]})"},
      {"bad.csb", R"({"type": "node", "z": 1.5})"}},
     "room.csb",
     "editor: bad scene: bad.csb: root.z: expected an integer",
     true},
    {"IncludesItself",
     {{"loop.csb", R"({"type": "node", "children": [{"type": "file", "name": "inner",
        "file": "loop.csb"}]})"}},
     "loop.csb",
     "editor: bad scene: loop.csb: root.children[0].file: loop.csb includes itself",
     true},
    {"IncludeEachOther",
     {{"a.csb", R"({"type": "node", "children": [{"type": "file", "name": "inner",
        "file": "b.csb"}]})"},
      {"b.csb", R"({"type": "node", "children": [{"type": "file", "name": "inner", "file": "a.csb"}]})"}},
     "a.csb",
     "editor: bad scene: b.csb: root.children[0].file: a.csb includes itself",
     true},
    {"NestedTooDeep", chainOfFiles(9), "f0.csb",
     "editor: bad scene: f7.csb: root.children[0].file: files nested", true},
};

// Names each test after its label, as in Editor/BadSceneTest.LogsOneLineAndCarriesOn/NoRoot, so a
// single case can be picked by name and not by its index in the table.
INSTANTIATE_TEST_SUITE_P(Editor, BadSceneTest, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tl
