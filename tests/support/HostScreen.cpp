/*
 * Puts a bare screen with one menu into a scene of its own and makes that the running scene, and
 * logs the phases of touches reaching a node.
 */
#include "support/HostScreen.h"

#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "support/Harness.h"

namespace test {

bool HostScreen::init() {
    // When the base layer fails to start, menu stays null.
    if (!Layer::init()) return false;
    menu = tl::Menu::create();
    addChild(menu, 6);
    return true;
}

HostScreen* showHostScreen(Harness& h) {
    tl::Scene* scene = tl::Scene::create();
    auto* screen = tl::makeAutoreleased<HostScreen>();
    scene->addChild(screen);
    tl::Director::getInstance()->replaceScene(scene, 0);
    h.step(1);
    return screen;
}

// The callbacks hold this object's address, so it must outlive the node's touches.
TouchesHeard::TouchesHeard(tl::Node* node) {
    auto* listener = tl::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](tl::Touch*, tl::Event*) {
        phases.push_back("began");
        // Claiming the touch is what brings its later phases to this listener.
        return true;
    };
    listener->onTouchMoved = [this](tl::Touch*, tl::Event*) { phases.push_back("moved"); };
    listener->onTouchEnded = [this](tl::Touch*, tl::Event*) { phases.push_back("ended"); };
    listener->onTouchCancelled = [this](tl::Touch*, tl::Event*) { phases.push_back("cancelled"); };
    tl::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener, node);
}

}  // namespace test
