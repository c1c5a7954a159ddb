// The drive to the tailor (level 2).
#pragma once

#include "activities/DriveScene.h"

class GamePlaySceneGoingShop : public DriveScreen<GamePlaySceneGoingShop> {
public:
    static const DriveRow& row();
};
