// The bottom of every screen's class chain: the banner. A screen asks for a banner once banners are
// allowed; once the platform side has reported the banner's height, every later layout squeezes the
// screen towards its bottom edge so the banner gets a band of its own at the top.
#pragma once

#include "engine/core/Scene.h"

class loadBanner : public tl::Layer {
public:
    // Without a known banner size: remember the layer and ask for a banner. With one: lay it out.
    void loadBannerAd(loadBanner* layer);
    // Asks the platform side for a banner and waits for its answer on the banner layer.
    void setScale();
    // The banner layout of one layer (or, while no banner is known, a new request if allowed).
    void setSceneScale(loadBanner* layer);
    // Black behind the banner: when the layout squeezes the screen down, the band above it stays
    // black instead of showing what was drawn there before.
    void addBlackStrip();
    // The banner's answer when it carries no size: nothing to do.
    void returnFromBanner(tl::Node* sender, void* data);

protected:
    loadBanner* bannerLayer = nullptr;  // the layer most recently handed over; not owned
};
