/*
 * Covers a screen with a loading picture while an interstitial is requested and shown, then hands
 * the screen back. Control runs from loadInterAd through showImage, which builds the overlay,
 * hides the banner and requests the ad, to scheduleOverlay, which picks the timing. The way back
 * is either finishLoading followed by removeOverlay, or onCloseReturn when the close report
 * arrives. Both ways may run for one ad, so the overlay's pointers are nulled on removal and
 * checked before use. The isOnLoading setting is true from showImage until one of them clears it.
 */
#include "scenes/base/loadAd.h"

#include "common/SettingsKeys.h"
#include "bridge/NDKHelper.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/media/TextureCache.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/ProgressBar.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Log.h"
#include "engine/store/Settings.h"

using namespace tl;

namespace {

// Draw order inside the overlay: backdrop, plate and bar, then the strip that frames the bar.
constexpr int kOverlayZ = 9;
constexpr int kBackdropZ = 1;
constexpr int kPlateZ = 2;
constexpr int kBarZ = 2;
constexpr int kStripZ = 3;

// The overlay's pictures.
constexpr const char* kBackdrop = "Adloading/bg.png";
constexpr const char* kTextPlate = "Adloading/textBg.png";
constexpr const char* kLogo = "Adloading/pub.png";
constexpr const char* kTitle = "Adloading/title.png";
constexpr const char* kStrip = "Adloading/strip.png";
constexpr const char* kBar = "Adloading/bar.png";

ValueDictionary* interstitialParams() {
    auto* params = ValueDictionary::create();
    params->set("bundleid", ValueString::create("loadADMob"));
    return params;
}

}  // namespace

void loadAd::loadInterAd(loadAd* host, Menu* menu) {
    hostLayer = host;
    hostMenu = menu;
    showImage();
}

// The overlay is built first, so a missing backdrop ends the call with no setting changed and no
// message sent. The host goes back to full height because a banner layout may have squeezed it,
// and the overlay, being its child, would be squeezed too.
void loadAd::showImage() {
    if (!hostLayer || !buildOverlay()) return;
    Settings::instance().setBool(keys::isOnLoading, true);
    SendMessageWithParams("hideAd", nullptr);
    hostLayer->setScaleY(1.0f);
    // Clearing the group drops a close callback left from an earlier ad, so only this host hears
    // the next answer.
    NDKHelper::RemoveSelectorsInGroup("AdSelectors");
    NDKHelper::AddSelector("AdSelectors", "returnFromAD", &loadAd::returnFromAD, hostLayer);
    SendMessageWithParams("requestAdMobInterstitial", interstitialParams());
    scheduleOverlay();
}

bool loadAd::buildOverlay() {
    const Size visible = Director::getInstance()->getVisibleSize();
    const float w = visible.width, h = visible.height;

    // Decoded together, so the overlay costs its screen one picture's wait rather than six.
    TextureCache::instance().preload({kBackdrop, kTextPlate, kLogo, kTitle, kStrip, kBar});
    // The root of the overlay: every other part hangs below it, so removing this one sprite takes
    // them all away. With its anchor and position at the lower left, its children can be placed in
    // visible-size coordinates.
    overlay = Sprite::create(kBackdrop);
    if (!overlay) return false;
    overlay->setAnchorPoint({0, 0});
    overlay->setPosition({0, 0});
    hostLayer->addChild(overlay, kOverlayZ);
    // Disabled only once the overlay exists; after a failed build nothing would come along to
    // enable the menu again.
    if (hostMenu) hostMenu->setEnabled(false);

    stripPosition = {w / 2, h / 2 - 0.34f * h};
    textPlatePosition = {w / 2, h / 2 + 0.13f * h};

    // A second copy, centred, is the one that turns in portrait. Rotating the root instead would
    // turn all the other parts with it.
    if (Sprite* backdrop = Sprite::create(kBackdrop)) {
        backdrop->setPosition({w / 2, h / 2});
        if (w < h) backdrop->setRotation(90);
        overlay->addChild(backdrop, kBackdropZ);
    }

    textPlate = Sprite::create(kTextPlate);
    if (textPlate) {
        textPlate->setPosition(textPlatePosition);
        overlay->addChild(textPlate, kPlateZ);
        const double tw = textPlate->getContentSize().width, th = textPlate->getContentSize().height;
        // Measured in the plate's own space, since logo and title are its children. On a plate 200
        // high the logo sits at 100 + 51.4 = 151.4 and the title at 100 - 7.4 = 92.6.
        logoPosition = {static_cast<float>(tw / 2), static_cast<float>(th / 2 + th * 25.7 / 100)};
        titlePosition = {static_cast<float>(tw / 2), static_cast<float>(th / 2 - th * 3.7 / 100)};
        logo = Sprite::create(kLogo);
        if (logo) {
            logo->setPosition(logoPosition);
            textPlate->addChild(logo, kPlateZ);
        }
        title = Sprite::create(kTitle);
        if (title) {
            title->setPosition(titlePosition);
            textPlate->addChild(title, kPlateZ);
        }
    }
    strip = Sprite::create(kStrip);
    if (strip) {
        strip->setPosition(stripPosition);
        overlay->addChild(strip, kStripZ);
    }

    loadingBar = ProgressBar::create(Sprite::create(kBar));
    if (loadingBar) {
        loadingBar->setType(ProgressBar::Type::Bar);
        loadingBar->setPosition(stripPosition);
        // Only the width changes, growing from the left edge, so the bar fills from left to right
        // at full height.
        loadingBar->setBarChangeRate({1, 0});
        loadingBar->setMidpoint({0, 0.5f});
        loadingBar->setPercentage(0);
        overlay->addChild(loadingBar, kBarZ);
    }

    titleSparkle = ParticleSystem::create("Adloading/title.plist");
    if (titleSparkle) {
        titleSparkle->setPosition(textPlatePosition);
        overlay->addChild(titleSparkle, kPlateZ);
        titleSparkle->resetSystem();
    }

    // The title floats gently: a slow bob and a slower sway at once.
    if (title) {
        // Each pair of moves adds up to zero, so the title never drifts from its place. The bob
        // repeats every 2 s and the sway every 4.2 s, so the combined path repeats only after 42
        // s.
        title->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(1, {0, 10}), MoveBy::create(1, {0, -10}))));
        title->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(2.1f, {5, 0}), MoveBy::create(2.1f, {-5, 0}))));
    }
    return true;
}

void loadAd::scheduleOverlay() {
    auto& settings = Settings::instance();
    const int useCase = settings.getInt(keys::useCase, 2);
    const float load = static_cast<float>(settings.getInt(keys::load, 5));
    const float show = static_cast<float>(settings.getInt(keys::show, 1));
    if (useCase == 1 || useCase == 2) {
        // The bar fills while the interstitial is fetched; it is shown on its own clock.
        if (loadingBar) {
            // With the default load of 5, the bar waits 1 s, fills until 6 s and the overlay goes
            // at 6.2 s.
            loadingBar->runAction(Sequence::create(
                DelayTime::create(1), ProgressTo::create(load, 100), CallFunc::create([this] { finishLoading(); }),
                DelayTime::create(0.2f), CallFunc::create([this] { removeOverlay(); })));
        }
        // The added second matches the bar's initial wait: with show at 1 the ad is asked for at 2
        // s, when a 5 s bar is one fifth full.
        runSteps(this, {{show + 1, [this] { showInterstitial(); }}});
    } else if (useCase == 3) {
        // Show at once and give the screen back a moment later.
        runSteps(this, {
                           {0.2f, [this] { showInterstitial(); }},
                           {0.2f, [this] {
                                finishLoading();
                                removeOverlay();
                            }},
                       });
    } else {
        // No timing: the overlay waits for the platform side's close report, so be ready to hear it.
        listenForClose();
    }
}

void loadAd::listenForClose() {
    NDKHelper::RemoveSelectorsInGroup("AdSelectors");
    NDKHelper::AddSelector("AdSelectors", "onCloseReturn", &loadAd::onCloseReturn, hostLayer);
}

// The callback is registered before the message goes out, because the platform side may answer
// during the send itself, as the desktop host does when no interstitial was requested.
void loadAd::showInterstitial() {
    listenForClose();
    SendMessageWithParams("loadAdMobInterstitial", interstitialParams());
}

void loadAd::finishLoading() {
    Settings::instance().setBool(keys::isOnLoading, false);
    SendMessageWithParams("showAd", nullptr);
    setSceneScale(hostLayer);
    logDebug("ad loading done: banner layout applied");
}

// May be called again after the overlay has gone: the null pointer skips the removal and the menu
// is simply enabled once more.
void loadAd::removeOverlay() {
    if (overlay) overlay->removeFromParent();
    overlay = nullptr;
    strip = textPlate = logo = title = nullptr;
    titleSparkle = nullptr;
    loadingBar = nullptr;
    if (hostMenu) hostMenu->setEnabled(true);
}

void loadAd::onCloseReturn(Node*, void*) {
    logDebug("interstitial closed");
    // Stops the bar's remaining steps, which would otherwise finish the loading a second time. A
    // report at 4 s with the default timing finds the bar at 60 and frees the screen then, not at
    // 6.2 s.
    if (loadingBar) loadingBar->stopAllActions();
    setSceneScale(hostLayer);
    Settings::instance().setBool(keys::isOnLoading, false);
    removeOverlay();
}

// Hears answers only between the request and the show step, since listenForClose replaces its
// registration.
void loadAd::returnFromAD(Node*, void*) { logDebug("i am called returnFromAD"); }
