// The drive to the tailor (level 2).
#pragma once

#include "activities/DriveScene.h"

class GamePlaySceneGoingShop : public DriveScene {
public:
    static tl::Scene* createScene();
    static GamePlaySceneGoingShop* create(tl::PhysicsWorld* world);
    bool init(tl::PhysicsWorld* world);
};
