/*
 * A constant table pairs class names with the screens' createScene functions, and the lookup walks
 * it by name. Only function pointers are stored, so no screen is created until a caller invokes
 * one.
 */
#include "app/StartableScreens.h"

#include <array>

#include "activities/GamePlaySceneGoingForCakeShop.h"
#include "activities/GamePlaySceneGoingForSpa.h"
#include "activities/GamePlaySceneGoingShop.h"
#include "activities/GamePlayScenePlaying.h"
#include "frontend/GamePlaySceneSelection.h"
#include "frontend/MainMenu.h"
#include "frontend/Policy.h"
#include "frontend/Splash.h"

namespace {

// Each screen adds its row when it lands.
const std::array kScreens{
    StartableScreen{"Policy", &Policy::createScene},
    StartableScreen{"Splash", &Splash::createScene},
    StartableScreen{"MainMenu", &MainMenu::createScene},
    StartableScreen{"GamePlaySceneSelection", &GamePlaySceneSelection::createScene},
    StartableScreen{"GamePlayScenePlaying", &GamePlayScenePlaying::createScene},
    StartableScreen{"GamePlaySceneGoingShop", &GamePlaySceneGoingShop::createScene},
    StartableScreen{"GamePlaySceneGoingForCakeShop", &GamePlaySceneGoingForCakeShop::createScene},
    StartableScreen{"GamePlaySceneGoingForSpa", &GamePlaySceneGoingForSpa::createScene},
};

}  // namespace

std::span<const StartableScreen> startableScreens() { return kScreens; }

// The match is exact and case-sensitive: "Splash" finds the second row, while "splash" runs
// through the table and gives null, which callers must check for. The result points into the
// static table, so it is not to be freed.
const StartableScreen* findStartableScreen(std::string_view className) {
    for (const StartableScreen& s : kScreens)
        if (className == s.className) return &s;
    return nullptr;
}
