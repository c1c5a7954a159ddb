#include "frontend/Policy.h"

#include "common/Screens.h"
#include "common/SettingsKeys.h"
#include "engine/actions/Actions.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/media/TextureCache.h"
#include "scenes/base/SceneOf.h"

using namespace tl;

namespace {
constexpr float kHandOverDelay = 0.4f;
}

Scene* Policy::createScene() { return sceneOf<Policy>(); }

Policy* Policy::create() { return makeAutoreleased<Policy>(); }

bool Policy::init() {
    if (!Layer::init()) return false;
    TextureCache::instance().removeAllTextures();
    // The base chain has already applied the sound switch the last run left; from here on every
    // launch starts with music on, no banner known and the default ad timing.
    writeLaunchValues(LaunchReset::Policy);
    return true;
}

void Policy::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    runSteps(this, {{kHandOverDelay, [this] {
                         if (Scene* next = createNextScene()) runScene(next);
                     }}});
}

Scene* Policy::createNextScene() { return screens::create(ScreenId::Splash); }
