/*
 * Sets up the trip to the spa as one constant row for the shared drive scene. Speech is switched
 * on here, and the start and tap sounds are null because this drive names none.
 */
#include "activities/GamePlaySceneGoingForSpa.h"

namespace {

const DriveRow kRow{
    .activity = {.screen = ScreenId::GamePlaySceneGoingForSpa, .physics = true, .interstitial = true,
                 .home = {80, 860}, .sound = {140, 860}, .next = tl::Vec2{550, 860}, .menuZ = 6,
                 .menuSound = "sounds/selection.mp3",
                 .pointerHand = Placed{{320, 410}, 6}},
    .sceneFile = "GoingForSpa.csb",
    .startSound = nullptr,
    .driveInDelay = 1,
    .speech = true,
    .tapSound = nullptr,
    .tapStopsEffects = false,
    .pullAwaySound = "sounds/spacar-start.mp3",
};

}  // namespace

const DriveRow& GamePlaySceneGoingForSpa::row() { return kRow; }
