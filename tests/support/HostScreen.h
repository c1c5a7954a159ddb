// A bare screen of the game's class chain for tests of what the chain gives every screen: a layer
// with one menu, alone in its scene, made the running scene at once.
#pragma once

#include <string>
#include <vector>

#include "engine/nodes/Menu.h"
#include "scenes/base/loadAd.h"

namespace test {

class Harness;

class HostScreen : public loadAd {
public:
    bool init() override;
    tl::Menu* menu = nullptr;

    // Exposed for tests: what the chain keeps about its overlay and sound button.
    tl::Sprite* overlayNode() const { return overlay; }
    tl::ProgressBar* bar() const { return loadingBar; }
    bool soundIsOn() const { return soundOn; }
    void keepSoundItem(tl::MenuItemImage* item) { soundItem = item; }
};

// A new HostScreen in its own scene, swapped in without a fade and one frame run.
HostScreen* showHostScreen(Harness& h);

// The touches that reach a node's own listener, beneath whatever lies over it, phase by phase:
// "began", "moved", "ended", "cancelled". It claims every touch that begins.
class TouchesHeard {
public:
    explicit TouchesHeard(tl::Node* node);
    TouchesHeard(const TouchesHeard&) = delete;
    TouchesHeard& operator=(const TouchesHeard&) = delete;
    std::vector<std::string> phases;
};

}  // namespace test
