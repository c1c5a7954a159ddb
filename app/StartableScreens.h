// The screens QA can open directly (`tessaloo --start CLASS`), by class name. Scenes otherwise reach
// each other only by creating the next one; this table is for the desktop program's option alone.
#pragma once

#include <span>
#include <string_view>

namespace tl {
class Scene;
}

struct StartableScreen {
    const char* className;
    tl::Scene* (*createScene)();
};

std::span<const StartableScreen> startableScreens();
const StartableScreen* findStartableScreen(std::string_view className);
