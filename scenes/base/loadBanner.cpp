/*
 * Requests a banner and, once its height is known, shrinks a layer vertically to leave room for
 * it. The settings carry the state between screens: scaleY is a flag saying that a height has been
 * reported, and adData holds that height. Until the flag is set, calls lead to a request at most;
 * afterwards they lay out the given layer at once.
 */
#include "scenes/base/loadBanner.h"

#include "common/SettingsKeys.h"
#include "bridge/NDKHelper.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Log.h"
#include "engine/store/Settings.h"

using tl::Settings;

namespace {

// {"bundleid": "loadADMob"}, the parameters of every ad request.
tl::ValueDictionary* adRequestParams() {
    auto* params = tl::ValueDictionary::create();
    params->set("bundleid", tl::ValueString::create("loadADMob"));
    return params;
}

}  // namespace

void loadBanner::loadBannerAd(loadBanner* layer) {
    if (!Settings::instance().getBool(keys::scaleY, false)) {
        bannerLayer = layer;
        setScale();
    } else {
        setSceneScale(layer);
    }
}

// Changes no scale itself. bannerLayer must be set beforehand, as it becomes the callback's
// target. The group is separate from the interstitial's, so clearing one leaves the other waiting.
void loadBanner::setScale() {
    SendMessageWithParams("loadAdMobBanner", adRequestParams());
    tl::NDKHelper::RemoveSelectorsInGroup("bannerSel");
    tl::NDKHelper::AddSelector("bannerSel", "returnFromBanner", &loadBanner::returnFromBanner, bannerLayer);
}

void loadBanner::setSceneScale(loadBanner* layer) {
    auto& settings = Settings::instance();
    const bool sizeKnown = settings.getBool(keys::scaleY, false);
    const bool allowed = settings.getBool(keys::bannerAllowed, false);
    if (!sizeKnown) {
        if (allowed) {
            bannerLayer = layer;
            setScale();
        }
        return;
    }
    SendMessageWithParams("showAd", nullptr);

    auto* director = tl::Director::getInstance();
    const tl::View* view = director->getOpenGLView();
    const float viewScaleY = view ? view->getScaleY() : 1.0f;
    // Converted to device pixels to match the banner's height. A banner of 128 on a screen of 1280
    // gives 1 - 0.1 = 0.9; with no stored height the scale stays 1.
    const int screenHeight = static_cast<int>(viewScaleY * director->getWinSize().height);
    const int bannerHeight = settings.getInt(keys::adData).value_or(0);
    // A screen with no height has no room to give; leave the layer as it is.
    const float scale = screenHeight > 0 ? 1.0f - static_cast<float>(bannerHeight) / screenHeight : 1.0f;
    tl::logDebug("ad size form java %f", static_cast<double>(bannerHeight));
    tl::logDebug("device scene height %d", screenHeight);
    tl::logDebug("scale of scene %f", static_cast<double>(scale));
    if (!layer) return;
    // Scaling about the lower left keeps the bottom edge in place, so the freed band opens at the
    // top.
    layer->setAnchorPoint({0, 0});
    layer->setScaleY(scale);
}

void loadBanner::addBlackStrip() {
    tl::Sprite* strip = tl::Sprite::create("black.png");
    if (!strip) return;
    strip->setAnchorPoint({0, 0});
    strip->setScaleX(9.8f);
    strip->setScaleY(10);
    // Starts just above a 960-high layout and shrinks with the layer: at scale 0.9 its lower edge
    // comes down to 864, where the band begins.
    strip->setPosition({0, 960});
    addChild(strip, 20);
}

void loadBanner::returnFromBanner(tl::Node*, void*) {}
