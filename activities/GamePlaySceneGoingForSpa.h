// The drive to the spa (level 4), with a word from the princess before the first tap.
#pragma once

#include "activities/DriveScene.h"

class GamePlaySceneGoingForSpa : public DriveScene {
public:
    static tl::Scene* createScene();
    static GamePlaySceneGoingForSpa* create(tl::PhysicsWorld* world);
    bool init(tl::PhysicsWorld* world);
};
