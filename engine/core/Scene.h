// Scene: the root of what the director shows. Layer: a full-screen (640 x 960) node with anchor (0, 0),
// so scaling a layer keeps its lower-left corner.
#pragma once

#include <cstdint>

#include "engine/core/Node.h"

namespace tl {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

    // True between the end of the entry transition and the start of the exit.
    bool entryTransitionFinished() const { return entryFinished_; }
    // The sound era this scene opened when it was made: what plays from an earlier one is not its own.
    uint64_t soundEra() const { return soundEra_; }
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

private:
    bool entryFinished_ = false;
    uint64_t soundEra_ = 0;
};

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

}  // namespace tl
