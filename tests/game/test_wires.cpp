// Every wire between the screens, walked from the one screen table with the real screens: the level
// map's ten buttons, the last level without a next button, every level played by its script through
// its hand-overs to its ending, and the three buttons of every level-up panel. A screen joins these
// walks as soon as its row has a factory.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "activities/ActivityScene.h"
#include "activities/LevelUp.h"
#include "activities/WardrobeScene.h"
#include "bridge/NativeEntry.h"
#include "common/Screens.h"
#include "engine/core/Random.h"
#include "engine/editor/NodeLookup.h"
#include "engine/nodes/Menu.h"
#include "frontend/GamePlaySceneSelection.h"
#include "platform/sdl/Script.h"
#include "platform/desktop/ScriptRunner.h"
#include "platform/desktop/Trace.h"
#include "support/Files.h"
#include "support/Harness.h"
#include "support/ScreenChecks.h"

using namespace tl;
using test::centreOf;
using test::levelUpPanelOf;

namespace {

// After a press: the fade to the screen it leads to is over.
constexpr double kArrived = 0.5;

// What a wire leads to: that screen is running when it is in the game; otherwise the screen that
// was there is still there.
void expectArrivedAt(test::Harness& h, const screens::Screen* target, const std::string& before) {
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(h.runningScreenName(), target->create ? target->className : before);
}

class LevelMapWireTest : public ::testing::TestWithParam<int> {};

TEST_P(LevelMapWireTest, TheLevelsButtonStartsItsFirstScreen) {
    const int level = GetParam();
    test::Harness h;
    h.launch();
    h.show(screens::create(ScreenId::GamePlaySceneSelection));
    auto* map = h.runningLayer<GamePlaySceneSelection>();
    ASSERT_NE(map, nullptr);
    Node* button = findBone(map->getMap(), "Button" + std::to_string(level));
    ASSERT_NE(button, nullptr);
    h.tap(centreOf(button));
    h.advance(1.5 + kArrived);  // the map waits 1.5 s before it starts a level
    expectArrivedAt(h, screens::firstOfLevel(level), "GamePlaySceneSelection");
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelMapWireTest, ::testing::Range(1, 11),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// Every other activity's next button is walked by the skeleton's own test; the last level has nowhere
// further to go.
TEST(NextWireTest, TheLastLevelsScreensHaveNoNextButton) {
    int built = 0;
    for (const screens::Screen& s : screens::all()) {
        if (s.level != 10 || !s.create) continue;  // the tenth level is the last
        SCOPED_TRACE(s.className);
        test::Harness h;
        h.launch();
        h.show(screens::create(&s));
        auto* screen = h.runningLayer<ActivityScene>();
        ASSERT_NE(screen, nullptr);
        EXPECT_FALSE(screen->getRow().next.has_value());
        EXPECT_EQ(screen->getNextItem(), nullptr);
        ++built;
    }
    if (built == 0) GTEST_SKIP() << "the last level is not in the game yet";
}

// How each level ends, as the game is meant to: the last screen of levels 1, 3, 4, 5, 6 and 9 puts up
// the level-up panel; levels 2, 7 and 8 end on a wardrobe, whose child decides when she is done; the
// park's day ends with the camera asking for a photo.
enum class Ending { Panel, Wardrobe, Camera };

struct LevelPlay {
    int level;
    const char* script;  // the level's acceptance script, played from the level map
    Ending ending;
};

const LevelPlay kLevelPlays[] = {
    {1, "level-one.txt", Ending::Panel},     {2, "level-two.txt", Ending::Wardrobe},
    {3, "level-three.txt", Ending::Panel},   {4, "level-four.txt", Ending::Panel},
    {5, "level-five.txt", Ending::Panel},    {6, "level-six.txt", Ending::Panel},
    {7, "level-seven.txt", Ending::Wardrobe}, {8, "level-eight.txt", Ending::Wardrobe},
    {9, "level-nine.txt", Ending::Panel},    {10, "level-ten.txt", Ending::Camera},
};

void PrintTo(const LevelPlay& play, std::ostream* os) { *os << play.script; }

// What a level's play went through: its screens in the order they ran, and whether its last screen
// ended as the level should.
struct LevelWalk {
    std::vector<std::string> screens;
    bool ended = false;
    std::string trace;  // the runner's own lines, for a selector that found nothing
};

bool endedAs(Ending ending, ActivityScene* screen, int level) {
    switch (ending) {
        case Ending::Panel: {
            LevelUp* panel = levelUpPanelOf(screen);
            return panel && panel->getLevel() == level;
        }
        case Ending::Camera:
            return screen->getCameraItem() && screen->getCameraItem()->getNumberOfRunningActions() > 0;
        case Ending::Wardrobe:
            return dynamic_cast<WardrobeScene*>(screen) != nullptr;
    }
    return false;
}

// Plays the script as the headless program does with the ads off (every interstitial over as soon as
// it is asked to show), frame by frame, and watches the screens of the level.
LevelWalk walkLevel(const LevelPlay& play) {
    const std::string path = std::string(TESSALOO_SCRIPTS_DIR) + "/" + play.script;
    std::vector<sdlapp::ScriptError> errors;
    std::vector<sdlapp::ScriptLine> lines = sdlapp::parseScript(test::readFile(path), errors, sdlapp::scriptsBeside(path));
    EXPECT_TRUE(errors.empty()) << path << " line " << (errors.empty() ? 0 : errors[0].lineNumber);
    EXPECT_FALSE(lines.empty()) << path;

    LevelWalk walk;
    Random::seedAll(static_cast<uint64_t>(play.level));
    test::Harness h;
    h.launch();
    h.show(screens::create(ScreenId::GamePlaySceneSelection));
    const std::string tracePath = h.writableDir() + "/trace.jsonl";
    {
        desktop::Trace trace(tracePath);
        desktop::ScriptRunner runner(std::move(lines), trace, h.writableDir(), [](const std::string&) { return true; });
        size_t messagesSeen = 0;
        for (long frame = 0; !runner.finished() && frame < 200 * 60; ++frame) {
            for (; messagesSeen < h.platform().sentMessages.size(); ++messagesSeen)
                if (h.platform().sentMessages[messagesSeen].find("\"loadAdMobInterstitial\"") != std::string::npos)
                    tessaloo_bridge_receive(R"({"calling_method_name":"onCloseReturn"})");
            if (!runner.runDue(frame)) break;
            h.step();
            const std::string name = h.runningScreenName();
            const screens::Screen* screen = screens::find(name);
            if (!screen || screen->level != play.level) continue;
            if (walk.screens.empty() || walk.screens.back() != name) walk.screens.push_back(name);
            auto* layer = h.runningLayer<ActivityScene>();
            if (layer && !screens::following(screen->id) && endedAs(play.ending, layer, play.level)) walk.ended = true;
        }
    }
    std::istringstream traced(test::readFile(tracePath));
    for (std::string line; std::getline(traced, line);)
        if (line.find("\"unmatched\"") != std::string::npos) walk.trace += line + "\n";
    return walk;
}

class LevelPlayWireTest : public ::testing::TestWithParam<LevelPlay> {};

// Each level's script plays it from the level map: every screen of the level in the table comes up in
// the table's order, each handing over to the next by itself, and the last ends the level as it should.
// A screen put into a level is then reached, and a level whose last screen never ends fails here.
TEST_P(LevelPlayWireTest, EveryScreenOfTheLevelIsPlayedAndTheLastEndsIt) {
    const LevelPlay& play = GetParam();
    std::vector<std::string> inTable;
    for (const screens::Screen& s : screens::all())
        if (s.level == play.level) inTable.push_back(s.className);
    const LevelWalk walk = walkLevel(play);
    EXPECT_EQ(walk.trace, "") << "a step of the script found nothing to tap";
    EXPECT_EQ(walk.screens, inTable);
    EXPECT_TRUE(walk.ended) << "the level's last screen, " << inTable.back() << ", did not end the level";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPlayWireTest, ::testing::ValuesIn(kLevelPlays),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST(LevelPlayWireTest, EveryLevelIsPlayed) {
    std::set<int> played, levels;
    for (const LevelPlay& p : kLevelPlays) played.insert(p.level);
    for (const screens::Screen& s : screens::all())
        if (s.level > 0) levels.insert(s.level);
    EXPECT_EQ(played, levels);
}

// The skeleton's end of an activity, as the screen itself calls it when its activity is done.
struct ActivityEnd : ActivityScene {
    using ActivityScene::activityDone;
};

TEST(LevelUpWireTest, EveryPanelGoesHomeReplaysItsLevelOrStartsTheNext) {
    struct Button {
        const char* name;
        const screens::Screen* (*leadsTo)(int level);
    };
    const Button buttons[] = {
        {"home", [](int) { return &screens::find(ScreenId::GamePlaySceneSelection); }},
        {"refresh", [](int level) { return screens::firstOfLevel(level); }},
        {"next", [](int level) { return screens::firstOfLevel(level + 1); }},
    };
    test::Harness h;
    h.launch();
    std::set<int> levelsWithAPanel;
    for (const screens::Screen& s : screens::all()) {
        if (s.level == 0 || !s.create) continue;
        for (const Button& b : buttons) {
            SCOPED_TRACE(std::string(s.className) + " " + b.name);
            h.show(screens::create(&s));
            auto* screen = h.runningLayer<ActivityScene>();
            ASSERT_NE(screen, nullptr);
            const auto play = std::find_if(std::begin(kLevelPlays), std::end(kLevelPlays),
                                           [&](const LevelPlay& p) { return p.level == s.level; });
            ASSERT_NE(play, std::end(kLevelPlays));
            if (play->ending != Ending::Panel || screens::following(s.id)) break;
            levelsWithAPanel.insert(s.level);
            (screen->*&ActivityEnd::activityDone)();
            LevelUp* panel = levelUpPanelOf(screen);
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(panel->getLevel(), s.level);
            h.advance(1.5);  // played in
            h.tap(centreOf(panel->getButton(b.name)));
            h.advance(kArrived);
            expectArrivedAt(h, b.leadsTo(s.level), s.className);
        }
    }
    EXPECT_EQ(levelsWithAPanel, (std::set<int>{1, 3, 4, 5, 6, 9}));
}

// The panel's own call for a level by number starts that level's first screen.
TEST(LevelUpWireTest, EveryLevelByNumberStartsItsFirstScreen) {
    test::Harness h;
    h.launch();
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE(level);
        h.show(screens::create(ScreenId::GamePlaySceneSelection));
        auto* map = h.runningLayer<ActivityScene>();
        ASSERT_NE(map, nullptr);
        LevelUp* panel = LevelUp::createLevelUp(map->getMenu(), map, 1);
        ASSERT_NE(panel, nullptr);
        map->addChild(panel, 20);
        panel->runSceneNumber(level);
        h.advance(kArrived);
        expectArrivedAt(h, screens::firstOfLevel(level), "GamePlaySceneSelection");
    }
}

}  // namespace
