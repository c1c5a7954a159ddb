/*
 * Builds a layer with one menu and puts it on show: the layer goes into a new scene, and one frame
 * after the swap makes that scene the running one.
 */
#include "support/HostScreen.h"

#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "support/Harness.h"

namespace test {

bool HostScreen::init() {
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

}  // namespace test
