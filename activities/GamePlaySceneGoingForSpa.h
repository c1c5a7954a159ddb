// The drive to the spa (level 4), with a word from the princess before the first tap.
#pragma once

#include "activities/DriveScene.h"

class GamePlaySceneGoingForSpa : public DriveScreen<GamePlaySceneGoingForSpa> {
public:
    static const DriveRow& row();
};
