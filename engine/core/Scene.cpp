/*
 * Sets up full-screen root nodes and tracks whether a scene has fully entered. Each transition
 * override updates the flag before calling Node's version, so code reached from there already
 * reads the new state.
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"
#include "engine/media/Audio.h"

namespace tl {

Scene* Scene::create() { return makeAutoreleased<Scene>(); }

bool Scene::init() {
    soundEra_ = AudioEngine::beginEra();
    setAnchorPoint({0, 0});
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

void Scene::onEnterTransitionDidFinish() {
    entryFinished_ = true;
    Node::onEnterTransitionDidFinish();
}

void Scene::onExitTransitionDidStart() {
    entryFinished_ = false;
    Node::onExitTransitionDidStart();
}

// Cleared here too, so a scene that exits without a transition-start event is not left marked as
// entered.
void Scene::onExit() {
    entryFinished_ = false;
    Node::onExit();
}

Layer* Layer::create() { return makeAutoreleased<Layer>(); }

bool Layer::init() {
    setAnchorPoint({0, 0});
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

}  // namespace tl
