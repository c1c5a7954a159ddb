// The desktop's stand-in for the phone's ad SDK and gallery, on the far side of the message bridge. It
// answers the game's messages as a phone would: a banner that reports its height and then shows and
// hides on request, interstitials that load, cover the whole window (taking every touch and key) and
// report their closing, and photos copied into the gallery folder. Its ads are drawn over the game's
// frame in window pixels, just before the frame is shown.
//
// Where things are, in a window of W x H pixels: the banner band is the top `bannerHeight` rows; the
// interstitial's close mark is the square closeMark(W, H) in the top-right corner (for the headless
// 640 x 960 surface: pixels 560..624 x 16..80, so a script closes it with "tap 592 912").
#pragma once

#include <SDL.h>

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/render/Renderer.h"
#include "platform/desktop/ScriptRunner.h"
#include "platform/desktop/SdlRenderBackend.h"
#include "platform/desktop/Trace.h"

namespace desktop {

struct AdHostOptions {
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    bool adsOn = true;                // off: no banner is offered and every interstitial closes at once
    int bannerHeight = 0;             // window pixels; 0 = a tenth of the window's height
    double interstitialSeconds = 4;   // it closes by itself after this long
    std::string galleryDir;           // empty = defaultGalleryDir()
    std::string fontPath = kDefaultFont;  // missing: the ads are drawn without their labels
    std::function<std::tm()> clock;   // names saved photos; empty = the local time
};

class AdHost : public InputFilter {
public:
    // A banner or an interstitial arrives this long after it was asked for.
    static constexpr double kLoadDelay = 0.3;
    // The interstitial's close mark (and Back) work from this long after it appeared.
    static constexpr double kClosableAfter = 2;
    // Where a saved photo is taken from, in the writable folder.
    static constexpr const char* kPhotoFile = "GalleryImageName.png";
    // The ads' colours: a loud band, a dark full-window card, a grey close mark that turns red once
    // it works.
    static constexpr SDL_Color kBannerFill{250, 204, 21, 255};
    static constexpr SDL_Color kInterstitialFill{28, 32, 46, 255};
    static constexpr SDL_Color kMarkWaiting{96, 98, 112, 255};
    static constexpr SDL_Color kMarkReady{214, 52, 52, 255};

    // `reply` carries a message back into the game (tessaloo_bridge_receive in the program and tests).
    AdHost(AdHostOptions options, std::function<void(const char* json)> reply, Trace* trace = nullptr);
    ~AdHost() override;
    AdHost(const AdHost&) = delete;
    AdHost& operator=(const AdHost&) = delete;

    // One message from the game, as the bridge sends it (compact JSON). Main loop.
    void receive(const std::string& json);

    // The surface the ads are laid on, in pixels (the window's drawing size); 640 x 960 until told.
    void setWindowSize(int width, int height);
    static SDL_Rect closeMark(int width, int height);

    // Input in design points, before the game sees it (see InputFilter).
    bool offerTouch(tl::TouchPhase phase, tl::Vec2 designPoint) override;
    bool offerKey(tl::KeyCode key, bool pressed) override;

    // Lays the banner band or the interstitial over whatever the renderer holds, in its pixels.
    void draw(SDL_Renderer* renderer);

    // What a player would see.
    bool bannerShown() const { return bannerVisible_; }
    int bannerHeight() const { return bannerLoaded_ ? bannerHeight_ : 0; }
    bool interstitialShown() const { return inter_ == Inter::Showing; }
    bool closable() const;
    // Whether its clock runs on the director's scheduler (a director reset stops it until the next
    // message).
    bool ticking() const;

private:
    enum class Inter { None, Loading, Ready, Showing };
    struct Labels;

    void ensureTicking();
    void tick(float dt);
    void send(const std::string& name, const char* bundleId = nullptr);
    void ignored(const std::string& name, const char* why);
    void showBanner(bool on);
    void showInterstitial();
    void closeInterstitial(const char* how);
    void savePhoto();
    SDL_FPoint toWindow(tl::Vec2 designPoint) const;
    void drawBanner(SDL_Renderer* r, int w, int h);
    void drawInterstitial(SDL_Renderer* r, int w, int h);

    AdHostOptions opt_;
    std::function<void(const char*)> reply_;
    Trace* trace_;
    std::string timerKey_;
    double now_ = 0;  // game time since the host started

    int windowW_ = 640, windowH_ = 960;
    std::optional<double> bannerDue_;
    bool bannerLoaded_ = false, bannerVisible_ = false;
    int bannerHeight_ = 0;

    Inter inter_ = Inter::None;
    double interReadyAt_ = 0, shownAt_ = 0;
    bool showWhenReady_ = false;

    bool fingerOwned_ = false, pressOnMark_ = false;  // the touch that began on the interstitial
    bool backHeld_ = false;                         // its release must not reach the game either

    std::set<std::string> unknownLogged_;
    std::unique_ptr<Labels> labels_;
};

// The program's backend: the SDL one with the ad host's band or interstitial laid over each frame just
// before it is shown, as a phone's ad views sit over the game's surface. The game's own screen captures
// (taken before that) never contain an ad; QA shots ask for it with drawOverlay().
class AdOverlayBackend : public tl::RenderBackend {
public:
    AdOverlayBackend(SdlRenderBackend& inner, AdHost& host) : inner_(inner), host_(host) {}

    void beginFrame(tl::Size designSize) override {
        overlaid_ = false;
        inner_.beginFrame(designSize);
    }
    void drawTriangles(tl::Texture* texture, const tl::Vertex* vertices, int count, tl::BlendMode blend) override {
        inner_.drawTriangles(texture, vertices, count, blend);
    }
    void pushClip(const tl::Rect& designRect) override { inner_.pushClip(designRect); }
    void popClip() override { inner_.popClip(); }
    void endFrame() override { inner_.endFrame(); }
    void present() override {
        drawOverlay();
        inner_.present();
    }
    std::optional<tl::Image> readPixels() override { return inner_.readPixels(); }

    // Once a frame, between the frame's end and its presenting.
    void drawOverlay() {
        if (overlaid_) return;
        overlaid_ = true;
        host_.draw(inner_.sdlRenderer());
    }

private:
    SdlRenderBackend& inner_;
    AdHost& host_;
    bool overlaid_ = false;
};

}  // namespace desktop
