// The top of every screen's class chain: the "loading an ad" overlay that an activity puts up as it
// opens. It asks the platform side for an interstitial, shows it at the time the promotion settings
// give, fills a loading bar meanwhile, and gives the screen back (with the banner laid out again)
// when the bar is full or the interstitial has been closed, whichever the timing settings pick.
#pragma once

#include "common/Music.h"
#include "engine/core/Geometry.h"
#include "scenes/base/Animations.h"

namespace tl {
class Menu;
class ParticleSystem;
class ProgressBar;
class Sprite;
}  // namespace tl

class loadAd : public Animations, public Music {
public:
    // Remembers the screen (and its menu, which may be null) and puts the overlay up over it.
    void loadInterAd(loadAd* hostLayer, tl::Menu* hostMenu);
    void showImage();
    // The platform side closed the interstitial (or had none to show).
    void onCloseReturn(tl::Node* sender, void* data);
    void returnFromAD(tl::Node* sender, void* data);

protected:
    // The overlay's parts; not owned (the overlay lives in the host's tree). Null once it is gone.
    loadAd* hostLayer = nullptr;
    tl::Menu* hostMenu = nullptr;
    tl::Sprite* overlay = nullptr;
    tl::Sprite* strip = nullptr;
    tl::Sprite* textPlate = nullptr;
    tl::Sprite* logo = nullptr;
    tl::Sprite* title = nullptr;
    tl::Vec2 stripPosition, textPlatePosition, logoPosition, titlePosition;
    tl::ParticleSystem* titleSparkle = nullptr;
    tl::ProgressBar* loadingBar = nullptr;

private:
    // The overlay's pictures, its bar and its sparkle over the host; false when its backdrop is missing.
    bool buildOverlay();
    // What follows, by the promotion settings' timing: the bar's fill, the show step, the way back.
    void scheduleOverlay();
    // The close report replaces any other wait of the ad group.
    void listenForClose();
    // Registers for the close report and asks the platform side to show the interstitial.
    void showInterstitial();
    // The bar is done or the quick path ends: the banner comes back and the screen is free again.
    void finishLoading();
    void removeOverlay();
};
