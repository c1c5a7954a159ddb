// Every screen of the game by its entry in the one screen table (app/Screens.cpp). A screen asks
// for another through these calls and never includes it, so the screens know nothing of each
// other: the table is the only place that knows them all.
//
// The table lists the screens in the order the game meets them. A level's first row is where that
// level starts (the level map, the level-up panel and the next buttons all go there); inside a
// level each screen hands over to the row after it.
#pragma once

#include <span>
#include <string_view>

namespace tl {
class Scene;
}

enum class ScreenId {
    Policy,
    Splash,
    MainMenu,
    GamePlaySceneSelection,  // the level map
    GamePlayScenePlaying,
    GamePlaySceneGoingShop,
    GamePlaySceneGivingDressSize,
    GamePlaySceneGoingForCakeShop,
    GamePlaySceneShopping,
    GamePlaySceneCakeMaking,
    GamePlaySceneGoingForSpa,
    GamePlaySceneSpa,
    GamePlaySceneRoyalBath,
    GamePlaySceneHandSpa,
    GamePlaySceneMakeUp,
    GamePlaySceneGirlDressUp,
    GamePlaySceneBirthDayCelebration,
    GamePlayScenePark,
    GamePlaySceneSnapShot,  // the park's photo, full screen
};

namespace screens {

using Factory = tl::Scene* (*)();

inline constexpr int kLevels = 10;

struct Screen {
    ScreenId id;
    const char* className;  // as the trace, `--start` and the logs name it
    Factory create;         // null: a screen still being written, which nothing can show
    int level;              // 1-10; 0 for the screens outside the levels
};

// In table order.
std::span<const Screen> all();
const Screen& find(ScreenId id);
// Null when no screen has that class name.
const Screen* find(std::string_view className);
// The first screen of level 1-10; null outside that range.
const Screen* firstOfLevel(int level);
// The screen after this one inside its level; null for a level's last screen and outside the levels.
const Screen* following(ScreenId id);

// A new scene of the screen, or null when it has no factory (or failed to build). Callers
// carry on without it.
tl::Scene* create(ScreenId id);
tl::Scene* create(const Screen* screen);

}  // namespace screens
