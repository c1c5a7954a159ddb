/*
 * A constant table ties level numbers to scene factories, and lookups scan it by number. What
 * callers get points into that table and stays valid for the whole run. Looking a level up creates
 * nothing; a scene is made only when its factory is called.
 */
#include "app/Levels.h"

#include <array>

#include "activities/GamePlaySceneGoingForCakeShop.h"
#include "activities/GamePlaySceneGoingForSpa.h"
#include "activities/GamePlaySceneGoingShop.h"
#include "activities/GamePlayScenePlaying.h"
#include "frontend/GamePlaySceneSelection.h"

namespace levels {
namespace {

// Each level's factory is filled in as its first scene lands.
const std::array kLevels{
    Level{1, "GamePlayScenePlaying", &GamePlayScenePlaying::createScene},
    Level{2, "GamePlaySceneGoingShop", &GamePlaySceneGoingShop::createScene},
    Level{3, "GamePlaySceneGoingForCakeShop", &GamePlaySceneGoingForCakeShop::createScene},
    Level{4, "GamePlaySceneGoingForSpa", &GamePlaySceneGoingForSpa::createScene},
    Level{5, "GamePlaySceneRoyalBath", nullptr},
    Level{6, "GamePlaySceneHandSpa", nullptr},
    Level{7, "GamePlaySceneMakeUp", nullptr},
    Level{8, "GamePlaySceneGirlDressUp", nullptr},
    Level{9, "GamePlaySceneBirthDayCelebration", nullptr},
    Level{10, "GamePlayScenePark", nullptr},
};

}  // namespace

std::span<const Level> all() { return kLevels; }

const Level* find(int number) {
    for (const Level& level : kLevels)
        if (level.number == number) return &level;
    return nullptr;
}

tl::Scene* createFirstScene(int number) {
    const Level* level = find(number);
    // Two kinds of null end up the same here: find(11) gives no row, while find(5) gives a row
    // whose factory is null. Testing the row first keeps the factory check from reading through a
    // null pointer.
    return level && level->createScene ? level->createScene() : nullptr;
}

SceneFactory levelMap() { return &GamePlaySceneSelection::createScene; }

}  // namespace levels
