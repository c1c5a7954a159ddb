/*
 * Supplies the row for a drive that includes the speech popup.
 */
#include "activities/GamePlaySceneGoingForSpa.h"

#include "frontend/GamePlaySceneSelection.h"

namespace {

// Roll in at 1 s, stop at 3, speech from 4 to 10.5, first tap from 13. With no tapSound, a tap is
// answered first by the engine loop.
const DriveRow kRow{
    .activity = {.level = 4, .physics = true, .interstitial = true,
                 .home = {80, 860}, .sound = {140, 860}, .next = tl::Vec2{550, 860}, .menuZ = 6,
                 .menuSound = "sounds/selection.mp3", .homeScene = &GamePlaySceneSelection::createScene},
    .sceneFile = "GoingForSpa.csb",
    .startSound = nullptr,
    .driveInDelay = 1,
    .speech = true,
    .tapSound = nullptr,
    .tapStopsEffects = false,
    .pullAwaySound = "sounds/spacar-start.mp3",
    .following = nullptr,  // the next activity of the level, once it is in the game
};

}  // namespace

const DriveRow& GamePlaySceneGoingForSpa::row() { return kRow; }
