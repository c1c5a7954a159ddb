// The drive to the cake shop (level 3).
#pragma once

#include "activities/DriveScene.h"

class GamePlaySceneGoingForCakeShop : public DriveScreen<GamePlaySceneGoingForCakeShop> {
public:
    static const DriveRow& row();
};
