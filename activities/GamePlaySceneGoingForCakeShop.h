// The drive to the cake shop (level 3).
#pragma once

#include "activities/DriveScene.h"

class GamePlaySceneGoingForCakeShop : public DriveScene {
public:
    static tl::Scene* createScene();
    static GamePlaySceneGoingForCakeShop* create(tl::PhysicsWorld* world);
    bool init(tl::PhysicsWorld* world);
};
