/*
 * Supplies the settings that the shared drive scene runs on for the trip to the cake shop. It has
 * no behaviour of its own, just one constant row and the accessor that hands it out by reference.
 */
#include "activities/GamePlaySceneGoingForCakeShop.h"

namespace {

const DriveRow kRow{
    .activity = {.screen = ScreenId::GamePlaySceneGoingForCakeShop, .physics = true, .interstitial = true,
                 .home = {80, 860}, .sound = {190, 860}, .next = tl::Vec2{550, 860}, .menuZ = 6,
                 .menuSound = "sounds/selection-things.mp3",
                 .pointerHand = Placed{{320, 410}, 6}},
    .sceneFile = "GoingForCakeShop.csb",
    .startSound = "sounds/going-to-cake-shop.mp3",
    .driveInDelay = 2,
    .speech = false,
    .tapSound = "sounds/selection-things.mp3",
    .tapStopsEffects = false,
    .pullAwaySound = "sounds/when-car-move.mp3",
};

}  // namespace

const DriveRow& GamePlaySceneGoingForCakeShop::row() { return kRow; }
