// The one screen table: every screen once, in the order the game meets them, with how it is made
// and the level it belongs to. A screen joins the game with its id (common/Screens.h) and its row here,
// at its place in the order (see "Adding a screen" in the README).
#include "common/Screens.h"

#include <array>

#include "activities/GamePlaySceneCakeMaking.h"
#include "activities/GamePlaySceneGivingDressSize.h"
#include "activities/GamePlaySceneGirlDressUp.h"
#include "activities/GamePlaySceneBirthDayCelebration.h"
#include "activities/GamePlaySceneGoingForCakeShop.h"
#include "activities/GamePlaySceneGoingForSpa.h"
#include "activities/GamePlaySceneGoingShop.h"
#include "activities/GamePlaySceneMakeUp.h"
#include "activities/GamePlayScenePark.h"
#include "activities/GamePlayScenePlaying.h"
#include "activities/GamePlaySceneShopping.h"
#include "activities/GamePlaySceneSpa.h"
#include "activities/GamePlaySceneHandSpa.h"
#include "activities/GamePlaySceneRoyalBath.h"
#include "frontend/GamePlaySceneSelection.h"
#include "frontend/GamePlaySceneSnapShot.h"
#include "frontend/MainMenu.h"
#include "frontend/Policy.h"
#include "frontend/Splash.h"

namespace screens {
namespace {

using enum ScreenId;

// A row may leave its factory out (a screen still being written): what leads to it answers with its
// sound alone.
constexpr std::array kScreens{
    Screen{Policy, "Policy", &::Policy::createScene, 0},
    Screen{Splash, "Splash", &::Splash::createScene, 0},
    Screen{MainMenu, "MainMenu", &::MainMenu::createScene, 0},
    Screen{GamePlaySceneSelection, "GamePlaySceneSelection", &::GamePlaySceneSelection::createScene, 0},
    Screen{GamePlayScenePlaying, "GamePlayScenePlaying", &::GamePlayScenePlaying::createScene, 1},
    Screen{GamePlaySceneGoingShop, "GamePlaySceneGoingShop", &::GamePlaySceneGoingShop::createScene, 2},
    Screen{GamePlaySceneGivingDressSize, "GamePlaySceneGivingDressSize", &::GamePlaySceneGivingDressSize::createScene, 2},
    Screen{GamePlaySceneGoingForCakeShop, "GamePlaySceneGoingForCakeShop", &::GamePlaySceneGoingForCakeShop::createScene, 3},
    Screen{GamePlaySceneShopping, "GamePlaySceneShopping", &::GamePlaySceneShopping::createScene, 3},
    Screen{GamePlaySceneCakeMaking, "GamePlaySceneCakeMaking", &::GamePlaySceneCakeMaking::createScene, 3},
    Screen{GamePlaySceneGoingForSpa, "GamePlaySceneGoingForSpa", &::GamePlaySceneGoingForSpa::createScene, 4},
    Screen{GamePlaySceneSpa, "GamePlaySceneSpa", &::GamePlaySceneSpa::createScene, 4},
    Screen{GamePlaySceneRoyalBath, "GamePlaySceneRoyalBath", &::GamePlaySceneRoyalBath::createScene, 5},
    Screen{GamePlaySceneHandSpa, "GamePlaySceneHandSpa", &::GamePlaySceneHandSpa::createScene, 6},
    Screen{GamePlaySceneMakeUp, "GamePlaySceneMakeUp", &::GamePlaySceneMakeUp::createScene, 7},
    Screen{GamePlaySceneGirlDressUp, "GamePlaySceneGirlDressUp", &::GamePlaySceneGirlDressUp::createScene, 8},
    Screen{GamePlaySceneBirthDayCelebration, "GamePlaySceneBirthDayCelebration", &::GamePlaySceneBirthDayCelebration::createScene, 9},
    Screen{GamePlayScenePark, "GamePlayScenePark", &::GamePlayScenePark::createScene, 10},
    Screen{GamePlaySceneSnapShot, "GamePlaySceneSnapShot", &::GamePlaySceneSnapShot::createScene, 0},
};

// Every id has its row, at the place of its value, so a lookup is an index.
constexpr bool rowsInIdOrder() {
    for (size_t i = 0; i < kScreens.size(); ++i)
        if (static_cast<size_t>(kScreens[i].id) != i) return false;
    return true;
}
static_assert(rowsInIdOrder(), "the screen table lists every screen once, in the order of ScreenId");
static_assert(kScreens.back().id == GamePlaySceneSnapShot, "a screen id without its row");

}  // namespace

std::span<const Screen> all() { return kScreens; }

const Screen& find(ScreenId id) { return kScreens[static_cast<size_t>(id)]; }

const Screen* find(std::string_view className) {
    for (const Screen& s : kScreens)
        if (className == s.className) return &s;
    return nullptr;
}

const Screen* firstOfLevel(int level) {
    if (level < 1 || level > kLevels) return nullptr;
    for (const Screen& s : kScreens)
        if (s.level == level) return &s;
    return nullptr;
}

const Screen* following(ScreenId id) {
    const size_t i = static_cast<size_t>(id);
    if (kScreens[i].level == 0 || i + 1 >= kScreens.size()) return nullptr;
    const Screen& after = kScreens[i + 1];
    return after.level == kScreens[i].level ? &after : nullptr;
}

tl::Scene* create(const Screen* screen) { return screen && screen->create ? screen->create() : nullptr; }

tl::Scene* create(ScreenId id) { return create(&find(id)); }

}  // namespace screens
