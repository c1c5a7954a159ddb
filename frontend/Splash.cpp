/*
 * Builds the logo screen and times its hand-over to the main menu. init loads the sparkle and the
 * logo, asks for the promotion links and sets a timed step. The end of the transition starts the
 * logo animation and, a second later, the sparkle and its sound. The timed step drops the shared
 * HTTP client and calls loadNextScene, which sets leaving and changes the scene after a further
 * delay.
 */
#include "frontend/Splash.h"

#include "common/Screens.h"
#include "common/SettingsKeys.h"
#include "engine/actions/Actions.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/editor/SceneLoader.h"
#include "engine/editor/Timeline.h"
#include "engine/events/EventDispatcher.h"
#include "engine/media/TextureCache.h"
#include "engine/net/HttpClient.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/platform/Log.h"
#include "promotion/Promotion.h"
#include "scenes/base/SceneOf.h"

using namespace tl;

namespace {
constexpr float kLogoTime = 5;      // the logo's own time before the hand-over begins
constexpr float kJingleDelay = 1;   // into the logo animation
constexpr float kLeaveDelay = 1;    // between the hand-over and the fade
}  // namespace

Scene* Splash::createScene() { return sceneOf<Splash>(); }

Splash* Splash::create() { return makeAutoreleased<Splash>(); }

bool Splash::init() {
    if (!Layer::init()) return false;
    TextureCache::instance().removeAllTextures();
    // Whatever the last run downloaded is fetched afresh.
    writeLaunchValues(LaunchReset::Splash);

    podiumSparkle = ParticleSystem::create("particles/onPodium.plist");
    if (podiumSparkle) {
        podiumSparkle->setPosition({320, 430});
        addChild(podiumSparkle, 6);
        // Kept silent until onEnterTransitionDidFinish restarts it with resetSystem.
        podiumSparkle->stopSystem();
    }
    logoScene = loadScene("splashPortQuindle.csb");
    if (logoScene) {
        logoScene->setPosition({320, 480});
        logoScene->setAnchorPoint({0.5f, 0.5f});
        addChild(logoScene, 0);
        logoTimeline = loadTimeline("splashPortQuindle.csb");
        if (logoTimeline) logoScene->runAction(logoTimeline);
    }

    Promotion::instance()->callForLinks();

    // The main menu never waits for the promotion server: what is still pending is dropped.
    Node* clock = logoScene ? logoScene : this;
    // The step runs on the logo or, when that failed to load, on the layer itself, so a missing
    // logo file still leads to the menu.
    runSteps(clock, {{kLogoTime, [this] {
                          if (leaving) return;
                          // Counted before destroyInstance, because the count belongs to the
                          // client that call ends.
                          if (size_t pending = network::HttpClient::pendingRequestsOfShared())
                              logTagged("promotion", "%zu feed request%s still unanswered after %g s: dropped, the game goes on without",
                                        pending, pending == 1 ? "" : "s", static_cast<double>(kLogoTime));
                          network::HttpClient::destroyInstance();
                          loadNextScene();
                      }}});
    return true;
}

void Splash::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    if (logoTimeline) logoTimeline->play("timeLineSN", false);
    runSteps(this, {{kJingleDelay, [this] {
                         if (podiumSparkle) podiumSparkle->resetSystem();
                         Music::playEffect("allPubSounds/quindle.mp3");
                     }}});
}

void Splash::loadNextScene() {
    if (leaving) return;
    logDebug("load next scene crash");
    // Set before the delay, so a second call during that second returns early. With the step
    // firing at 5 s, the scene changes at about 6 s.
    leaving = true;
    runSteps(this, {{kLeaveDelay, [this] {
                         // Must come before createNextScene: listeners registered while the next
                         // scene is built would otherwise be removed too.
                         EventDispatcher::instance().removeAllEventListeners();
                         runScene(createNextScene());
                     }}});
}

Scene* Splash::createNextScene() { return screens::create(ScreenId::MainMenu); }
