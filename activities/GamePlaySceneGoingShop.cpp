/*
 * Sets up the trip to the tailor as one constant row for the shared drive scene. A tap is set to
 * stop the running effects, and the pull-away sound is null because none is named.
 */
#include "activities/GamePlaySceneGoingShop.h"

namespace {

const DriveRow kRow{
    .activity = {.screen = ScreenId::GamePlaySceneGoingShop, .physics = true, .interstitial = true,
                 .home = {80, 860}, .sound = {200, 860}, .next = tl::Vec2{550, 860}, .menuZ = 6,
                 .menuSound = "sounds/selection.mp3",
                 .pointerHand = Placed{{320, 410}, 6}},
    .sceneFile = "GoingShop.csb",
    .startSound = "sounds/goingshopstart.mp3",
    .driveInDelay = 3,
    .speech = false,
    .tapSound = "sounds/goingshopselection-sound.mp3",
    .tapStopsEffects = true,
    .pullAwaySound = nullptr,
};

}  // namespace

const DriveRow& GamePlaySceneGoingShop::row() { return kRow; }
