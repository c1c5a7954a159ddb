// The first screen of every launch. It shows nothing: it puts the shared settings back to their
// launch values and moves on to the splash a moment after it has appeared.
#pragma once

#include "scenes/base/loadAd.h"

namespace tl {
class Scene;
}

class Policy : public loadAd {
public:
    static tl::Scene* createScene();
    static Policy* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    // The screen that follows: the splash.
    static tl::Scene* createNextScene();
};
