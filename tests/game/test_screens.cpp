// The one screen table: every screen it can make is the screen it names and builds with every
// picture in place, every level has its entry, and inside a level each screen leads to the next.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "activities/ActivityScene.h"
#include "common/Screens.h"
#include "support/Harness.h"

namespace {

TEST(ScreenTableTest, EveryScreenInTheGameBuildsAsTheClassItNamesWithNothingMissing) {
    int built = 0;
    for (const screens::Screen& s : screens::all()) {
        if (!s.create) continue;
        SCOPED_TRACE(s.className);
        test::Harness h;
        h.launch();
        h.show(screens::create(s.id));
        EXPECT_EQ(h.runningScreenName(), s.className);
        h.advance(0.5);
        // Named by file and node, so a new screen's missing art says what to draw or rename.
        std::vector<std::string> missing;
        for (const std::string& line : h.logLines())
            for (const char* what : {"missing asset", "bad image", "bad scene", "missing node"})
                if (line.find(what) != std::string::npos) missing.push_back(line);
        EXPECT_EQ(missing, std::vector<std::string>{});
        // An activity's row names its own entry, so its level and hand-overs are the table's.
        if (auto* activity = h.runningLayer<ActivityScene>()) {
            EXPECT_EQ(activity->getRow().screen, s.id);
            EXPECT_EQ(activity->getLevel(), s.level);
        }
        ++built;
    }
    EXPECT_GT(built, 0);
}

TEST(ScreenTableTest, ClassNamesAreUniqueAndFoundByName) {
    std::set<std::string> names;
    for (const screens::Screen& s : screens::all()) {
        EXPECT_TRUE(names.insert(s.className).second) << s.className;
        EXPECT_EQ(screens::find(s.className), &s);
        EXPECT_EQ(&screens::find(s.id), &s);
    }
    EXPECT_EQ(screens::find("GamePlaySceneNowhere"), nullptr);
    EXPECT_EQ(screens::find(""), nullptr);
}

// The level map, the level-up panel and the next buttons go to these; hand-overs follow the rows.
TEST(ScreenTableTest, LevelsStartWhereTheGameSaysAndRunInOrder) {
    struct Case {
        int level;
        const char* first;
        const char* thenHandsOverTo;  // null: the level's only screen
    };
    const Case cases[] = {
        {1, "GamePlayScenePlaying", nullptr},
        {2, "GamePlaySceneGoingShop", "GamePlaySceneGivingDressSize"},
        {3, "GamePlaySceneGoingForCakeShop", "GamePlaySceneShopping"},
        {4, "GamePlaySceneGoingForSpa", "GamePlaySceneSpa"},
        {5, "GamePlaySceneRoyalBath", nullptr},
        {6, "GamePlaySceneHandSpa", nullptr},
        {7, "GamePlaySceneMakeUp", nullptr},
        {8, "GamePlaySceneGirlDressUp", nullptr},
        {9, "GamePlaySceneBirthDayCelebration", nullptr},
        {10, "GamePlayScenePark", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const screens::Screen* first = screens::firstOfLevel(c.level);
        ASSERT_NE(first, nullptr);
        EXPECT_STREQ(first->className, c.first);
        const screens::Screen* after = screens::following(first->id);
        if (c.thenHandsOverTo) {
            ASSERT_NE(after, nullptr);
            EXPECT_STREQ(after->className, c.thenHandsOverTo);
        } else {
            EXPECT_EQ(after, nullptr);
        }
    }
    // Cake making comes after shopping, and a level's last screen hands over to nothing.
    EXPECT_STREQ(screens::following(ScreenId::GamePlaySceneShopping)->className, "GamePlaySceneCakeMaking");
    EXPECT_EQ(screens::following(ScreenId::GamePlaySceneCakeMaking), nullptr);
    EXPECT_EQ(screens::following(ScreenId::GamePlaySceneSpa), nullptr);
    EXPECT_EQ(screens::following(ScreenId::GamePlayScenePark), nullptr);
    // Outside the levels nothing follows and no level starts.
    EXPECT_EQ(screens::following(ScreenId::MainMenu), nullptr);
    EXPECT_EQ(screens::following(ScreenId::GamePlaySceneSelection), nullptr);
    EXPECT_EQ(screens::firstOfLevel(0), nullptr);
    EXPECT_EQ(screens::firstOfLevel(11), nullptr);
    EXPECT_EQ(screens::firstOfLevel(-1), nullptr);
}

TEST(ScreenTableTest, AScreenNotInTheGameYetMakesNothing) {
    for (const screens::Screen& s : screens::all()) {
        if (!s.create) {
            EXPECT_EQ(screens::create(s.id), nullptr) << s.className;
        }
    }
    EXPECT_EQ(screens::create(static_cast<const screens::Screen*>(nullptr)), nullptr);
}

}  // namespace
