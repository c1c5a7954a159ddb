#include "app/StartableScreens.h"

#include <array>

#include "frontend/Policy.h"
#include "frontend/Splash.h"

namespace {

// Each screen adds its row when it lands.
const std::array kScreens{
    StartableScreen{"Policy", &Policy::createScene},
    StartableScreen{"Splash", &Splash::createScene},
};

}  // namespace

std::span<const StartableScreen> startableScreens() { return kScreens; }

const StartableScreen* findStartableScreen(std::string_view className) {
    for (const StartableScreen& s : kScreens)
        if (className == s.className) return &s;
    return nullptr;
}
