/*
 * Supplies the row for a drive without speech or pull-away sound.
 */
#include "activities/GamePlaySceneGoingShop.h"

#include "frontend/GamePlaySceneSelection.h"

namespace {

// tapStopsEffects lets a tap cut off a horn that still sounds. With no pullAwaySound the hand-over
// comes 2 s after the second tap, just as the car ends its roll.
const DriveRow kRow{
    .activity = {.level = 2, .physics = true, .interstitial = true,
                 .home = {80, 860}, .sound = {200, 860}, .next = tl::Vec2{550, 860}, .menuZ = 6,
                 .menuSound = "sounds/selection.mp3", .homeScene = &GamePlaySceneSelection::createScene},
    .sceneFile = "GoingShop.csb",
    .startSound = "sounds/goingshopstart.mp3",
    .driveInDelay = 3,
    .speech = false,
    .tapSound = "sounds/goingshopselection-sound.mp3",
    .tapStopsEffects = true,
    .pullAwaySound = nullptr,
    .following = nullptr,  // the next activity of the level, once it is in the game
};

}  // namespace

const DriveRow& GamePlaySceneGoingShop::row() { return kRow; }
