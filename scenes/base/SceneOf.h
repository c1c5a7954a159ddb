// A screen as the game shows it: a plain scene whose only child is one layer of the screen's class.
// A layer that fails to build leaves the scene empty; the caller carries on.
#pragma once

#include "engine/core/Scene.h"

template <typename ScreenLayer>
tl::Scene* sceneOf() {
    tl::Scene* scene = tl::Scene::create();
    if (scene) {
        if (ScreenLayer* layer = ScreenLayer::create()) scene->addChild(layer);
    }
    return scene;
}
