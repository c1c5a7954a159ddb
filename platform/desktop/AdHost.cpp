// The simulated ad host: message handling on game time, input while an interstitial covers the game,
// the gallery copy, and the drawing of the ads with SDL_Renderer and SDL2_ttf labels.
#include "platform/desktop/AdHost.h"

#include <jansson.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#include "engine/actions/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/core/View.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "platform/desktop/Gallery.h"
#include "platform/desktop/SdlAddOns.h"

namespace desktop {

namespace {

constexpr SDL_Color kBannerEdge{161, 120, 0, 255};
constexpr SDL_Color kBannerText{33, 33, 33, 255};
constexpr SDL_Color kInterCard{48, 55, 78, 255};
constexpr SDL_Color kInterText{240, 240, 245, 255};

// The draw colour stays set on the renderer afterwards, so code that draws lines after a fill sets
// its own colour first.
void fill(SDL_Renderer* r, const SDL_Rect& rect, SDL_Color c) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(r, &rect);
}

std::string decimal(double seconds) {
    // Rounds up, so a countdown reads 1 until the wait is really over: 1.2 gives "2" and 0.3 gives
    // "1". The small subtraction keeps a float error from adding a second, as 2.0000001 would
    // otherwise read "3". Times already past give "0".
    return std::to_string(static_cast<int>(std::ceil(std::max(0.0, seconds) - 1e-6)));
}

}  // namespace

// Labels need a font; without one the ads are still drawn, as plain boxes.
struct AdHost::Labels {
    explicit Labels(std::string fontPath) : path(std::move(fontPath)) {}
    // Fonts must be closed while the library is still running, so Quit comes last, and only if
    // Init succeeded here.
    ~Labels() {
        for (auto& [key, surface] : surfaces) SDL_FreeSurface(surface);
        for (auto& [size, font] : fonts) ttfLibrary().CloseFont(font);
        if (ttfStarted) ttfLibrary().Quit();
    }

    // Opens the library and each size on first use. The first failure of any kind sets `failed`,
    // which stops further attempts, so the log gets one line instead of one per frame.
    TTF_Font* font(int px) {
        if (failed) return nullptr;
        if (auto it = fonts.find(px); it != fonts.end()) return it->second;
        if (!ttfStarted) {
            if (!ttfLibrary().error.empty()) {
                tl::logTagged("ads", "no text on the ads: %s", ttfLibrary().error.c_str());
                failed = true;
                return nullptr;
            }
            if (ttfLibrary().Init() != 0) {
                tl::logTagged("ads", "no text on the ads: %s", SDL_GetError());
                failed = true;
                return nullptr;
            }
            ttfStarted = true;
        }
        TTF_Font* f = ttfLibrary().OpenFont(path.c_str(), px);
        if (!f) {
            tl::logTagged("ads", "no text on the ads (font %s): %s", path.c_str(), SDL_GetError());
            failed = true;
            return nullptr;
        }
        fonts[px] = f;
        return f;
    }

    // White text on clear; the colour comes from the texture's colour mod.
    SDL_Surface* surface(const std::string& text, int px) {
        // Colour is not part of the key: the surfaces are white, so one rendering serves every
        // colour.
        auto key = std::make_pair(px, text);
        if (auto it = surfaces.find(key); it != surfaces.end()) return it->second;
        TTF_Font* f = font(px);
        if (!f) return nullptr;
        SDL_Surface* s = ttfLibrary().RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) return nullptr;
        // Countdowns make new strings every second; a window resized often makes new sizes.
        if (surfaces.size() > 64) {
            // The whole cache goes at once, which also kills pointers handed out earlier; draw()
            // keeps just the latest one. The new surface is not in the map yet, so it survives the
            // clearing.
            for (auto& [k, old] : surfaces) SDL_FreeSurface(old);
            surfaces.clear();
        }
        surfaces[key] = s;
        return s;
    }

    // Centred on (cx, cy), at `px` or smaller so that it fits in maxW x maxH pixels: a tall band would
    // otherwise give a font wider than the window. Too small a box for a readable size: no text.
    // Textures are made and dropped within the frame, so none outlives its renderer.
    void draw(SDL_Renderer* r, const std::string& text, int px, int cx, int cy, SDL_Color c, int maxW, int maxH) {
        px = std::max(kSmallest, px);
        SDL_Surface* s = surface(text, px);
        while (s && (s->w > maxW || s->h > maxH) && px > kSmallest) {
            // Glyphs scale with the size, nearly: aim at the fit and step down if it is still out.
            const double shrink = std::min(static_cast<double>(maxW) / s->w, static_cast<double>(maxH) / s->h);
            px = std::max(kSmallest, std::min(px - 1, static_cast<int>(px * shrink)));
            s = surface(text, px);
        }
        // Reached with no surface (no font, or rendering failed) or with one still too big at the
        // smallest size.
        if (!s || s->w > maxW || s->h > maxH) return;
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
        if (!t) return;
        // Textures carry their own blend mode; the renderer's, which AdHost::draw() switches off,
        // applies to fills and lines.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(t, c.r, c.g, c.b);
        SDL_Rect at{cx - s->w / 2, cy - s->h / 2, s->w, s->h};
        SDL_RenderCopy(r, t, nullptr, &at);
        SDL_DestroyTexture(t);
    }

    static constexpr int kSmallest = 8;  // pixels: below this a label is not worth drawing
    std::string path;
    bool ttfStarted = false, failed = false;
    std::map<int, TTF_Font*> fonts;
    std::map<std::pair<int, std::string>, SDL_Surface*> surfaces;
};

// `options` has been moved from by the time the labels are made, so the font path is read from
// opt_, which is declared, and so initialised, before labels_.
AdHost::AdHost(AdHostOptions options, std::function<void(const char*)> reply, Trace* trace)
    : opt_(std::move(options)), reply_(std::move(reply)), trace_(trace),
      labels_(std::make_unique<Labels>(opt_.fontPath)) {
    char key[64];
    // The timer has no target object, so the host's address in the key is what keeps the timers of
    // two hosts apart.
    std::snprintf(key, sizeof key, "desktop.adhost.%p", static_cast<void*>(this));
    timerKey_ = key;
    if (opt_.galleryDir.empty()) opt_.galleryDir = defaultGalleryDir();
    // Copies cut off by a kill in an earlier run are cleared from the player's pictures at start.
    tl::removeLeftoverTemps(opt_.galleryDir, "Tessaloo-");
    if (!opt_.clock) opt_.clock = localNow;
    ensureTicking();
}

// The timer's callback captures `this`, so it must not outlive the host.
AdHost::~AdHost() { tl::Director::getInstance()->getScheduler()->unschedule(timerKey_, nullptr); }

void AdHost::ensureTicking() {
    // The director's reset drops every timer; the next message starts the clock again.
    tl::Scheduler* scheduler = tl::Director::getInstance()->getScheduler();
    if (scheduler->isScheduled(timerKey_, nullptr)) return;
    scheduler->schedule([this](float dt) { tick(dt); }, nullptr, timerKey_, 0, tl::Scheduler::kRepeatForever, 0,
                        false);
}

bool AdHost::ticking() const {
    return tl::Director::getInstance()->getScheduler()->isScheduled(timerKey_, nullptr);
}

void AdHost::setWindowSize(int width, int height) {
    // A size that is not positive is dropped and the last good one kept, so the close mark and the
    // touch mapping keep a real surface to work with.
    if (width > 0 && height > 0) windowW_ = width, windowH_ = height;
}

SDL_Rect AdHost::closeMark(int width, int height) {
    // A tenth of the shorter side, with floors for small windows: 200 x 300 would give 20, so the
    // side is 24, the margin 8 and the mark starts at x = 168.
    int side = std::max(24, static_cast<int>(std::lround(std::min(width, height) * 0.1)));
    int margin = std::max(8, side / 4);
    return {width - margin - side, margin, side, side};
}

bool AdHost::closable() const {
    // now_ is a sum of float steps and may land a hair short of the mark, hence the epsilon here
    // and in tick().
    return inter_ == Inter::Showing && now_ + tl::kTimeEpsilon >= shownAt_ + kClosableAfter;
}

// Replies can go out from inside this call (onCloseReturn when there is no ad to wait for), so the
// game may be called back before receive() returns.
void AdHost::receive(const std::string& json) {
    ensureTicking();
    json_error_t error;
    json_t* root = json_loads(json.c_str(), 0, &error);
    // Anything but an object with a string under this key ends up as null: jansson's getters pass
    // null through, and json_decref accepts it too.
    const char* name = root ? json_string_value(json_object_get(root, "calling_method_name")) : nullptr;
    if (!name) {
        tl::logTagged("ads", "not a bridge message: %s", json.c_str());
        json_decref(root);
        return;
    }
    // `name` points into the JSON tree, so it is copied before the tree is released.
    const std::string message = name;
    json_decref(root);

    if (message == "loadAdMobBanner") {
        if (!opt_.adsOn) return ignored(message, "ads are off");
        // Asking again while one is on its way keeps the first due time: requests at 1.0 and 1.2
        // bring one banner at 1.3. After it has arrived, a new request loads and reports again.
        if (!bannerDue_) bannerDue_ = now_ + kLoadDelay;
    } else if (message == "showAd" || message == "hideAd") {
        // Before a banner has arrived there is nothing to show or hide.
        if (bannerLoaded_) showBanner(message == "showAd");
    } else if (message == "requestAdMobInterstitial") {
        if (!opt_.adsOn) return ignored(message, "ads are off");
        // One interstitial at a time: a request while one is loading, ready or showing changes
        // nothing.
        if (inter_ == Inter::None) {
            inter_ = Inter::Loading;
            interReadyAt_ = now_ + kLoadDelay;
        }
    } else if (message == "loadAdMobInterstitial") {
        // The close is reported even with ads off, so a game that waits for onCloseReturn before
        // going on is not left hanging.
        if (!opt_.adsOn) {
            ignored(message, "ads are off");
            return send("onCloseReturn");
        }
        // Each state leads to an onCloseReturn, either at once or when the ad closes. Asking twice
        // during one load or showing still gives a single reply.
        switch (inter_) {
            case Inter::None: send("onCloseReturn"); break;  // nothing was asked for: nothing to wait on
            case Inter::Loading: showWhenReady_ = true; break;
            case Inter::Ready: showInterstitial(); break;
            case Inter::Showing: break;  // the player is already looking at it
        }
    } else if (message == "savePhoto") {
        savePhoto();
    } else if (unknownLogged_.insert(message).second) {
        // insert() reports true just the first time, so each unknown name is logged once however
        // often it is sent.
        tl::logTagged("ads", "no phone would answer \"%s\"; ignored", message.c_str());
    }
}

void AdHost::tick(float dt) {
    // The host's only clock: loads, the close mark and the timeout all compare with now_, so they
    // stand still whenever the timer does not run. The steps below follow the ad's life, so one
    // long tick can finish the load and show the ad.
    now_ += dt;
    if (bannerDue_ && now_ + tl::kTimeEpsilon >= *bannerDue_) {
        // State is settled before the reply goes out, so a showAd sent in answer to it already
        // finds the banner loaded.
        bannerDue_.reset();
        bannerLoaded_ = true;
        // Fixed at arrival from the window's height at that moment, 96 for 960; a later resize
        // does not alter the band.
        bannerHeight_ = opt_.bannerHeight > 0 ? opt_.bannerHeight
                                              : std::max(1, static_cast<int>(std::lround(windowH_ * 0.1)));
        send("returnFromBanner", std::to_string(bannerHeight_).c_str());
    }
    if (inter_ == Inter::Loading && now_ + tl::kTimeEpsilon >= interReadyAt_) {
        inter_ = Inter::Ready;
        if (showWhenReady_) showInterstitial();
    }
    if (inter_ == Inter::Showing && now_ + tl::kTimeEpsilon >= shownAt_ + opt_.interstitialSeconds)
        closeInterstitial("timeout");
}

// Builds, for example,
// {"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"96"}}: the
// banner's height travels as a string under "bundleid". The _new setters take over their values,
// so releasing `message` frees the whole tree.
void AdHost::send(const std::string& name, const char* bundleId) {
    json_t* message = json_object();
    json_object_set_new(message, "calling_method_name", json_string(name.c_str()));
    if (bundleId) {
        json_t* params = json_object();
        json_object_set_new(params, "bundleid", json_string(bundleId));
        json_object_set_new(message, "calling_method_params", params);
    }
    char* text = json_dumps(message, JSON_COMPACT | JSON_ENSURE_ASCII | JSON_PRESERVE_ORDER);
    json_decref(message);
    if (!text) return;
    if (trace_) trace_->event("bridge-in", {{"message", text, true}});
    reply_(text);
    // The text is gone after this, so reply_ must copy whatever it wants to keep.
    std::free(text);
}

void AdHost::ignored(const std::string& name, const char* why) {
    tl::logDebugTagged("ads", "%s ignored: %s", name.c_str(), why);
    if (trace_) trace_->event("ad", {{"what", "ignored"}, {"message", name}, {"why", why}});
}

void AdHost::showBanner(bool on) {
    // Repeated requests for the same state end here, so the trace holds real changes only.
    if (bannerVisible_ == on) return;
    bannerVisible_ = on;
    if (!trace_) return;
    if (on)
        trace_->event("ad", {{"what", "banner-shown"}, {"height", std::to_string(bannerHeight_), true}});
    else
        trace_->event("ad", {{"what", "banner-hidden"}});
}

void AdHost::showInterstitial() {
    inter_ = Inter::Showing;
    showWhenReady_ = false;
    // Both waits count from here: with the default options the mark works at +2 s and the ad
    // closes itself at +4 s.
    shownAt_ = now_;
    tl::logDebugTagged("ads", "interstitial shown; closable in %.0f s, closes by itself in %.0f s", kClosableAfter,
                  opt_.interstitialSeconds);
    if (trace_) trace_->event("ad", {{"what", "interstitial-shown"}});
}

void AdHost::closeInterstitial(const char* how) {
    // Back to None before the reply, because a request for the next interstitial made from within
    // it is accepted only in that state.
    inter_ = Inter::None;
    showWhenReady_ = false;
    tl::logDebugTagged("ads", "interstitial closed (%s)", how);
    if (trace_) trace_->event("ad", {{"what", "interstitial-closed"}, {"how", how}});
    send("onCloseReturn");
}

void AdHost::savePhoto() {
    const std::string folder = tl::FileUtils::instance().writablePath();
    if (folder.empty()) {
        tl::logTagged("gallery", "no writable folder, so no photo to save");
        return;
    }
    // The folder and the file name are joined as they are, so the writable path has to end in a
    // separator. The game gets no reply either way; the outcome goes to the trace.
    std::optional<std::string> saved = copyToGallery(folder + kPhotoFile, opt_.galleryDir, opt_.clock());
    if (!trace_) return;
    if (saved)
        trace_->event("ad", {{"what", "photo-saved"}, {"file", *saved}});
    else
        trace_->event("ad", {{"what", "photo-not-saved"}});
}

SDL_FPoint AdHost::toWindow(tl::Vec2 p) const {
    auto* director = tl::Director::getInstance();
    const tl::View* view = director->getOpenGLView();
    if (view && view->getFrameSize().width > 0 && view->getFrameSize().height > 0) {
        tl::Vec2 f = view->designToFrame(p);
        // The frame's size and the drawing size can differ, as on high-density screens: x = 300 in
        // a frame 640 wide is pixel 600 of a 1280-pixel surface.
        return {f.x * windowW_ / view->getFrameSize().width, f.y * windowH_ / view->getFrameSize().height};
    }
    tl::Size s = director->getVisibleSize();
    // Without a usable view the visible size is stretched over the window. Design y grows upwards
    // and pixels downwards, hence the flip: y = 900 of 960 lands on row 60.
    return {p.x * windowW_ / s.width, windowH_ - p.y * windowH_ / s.height};
}

// True keeps the touch from the game. A touch that began on the interstitial stays the ad's until
// it ends, even if the ad times out under the finger, so the game never gets the tail of a gesture
// whose start it did not see.
bool AdHost::offerTouch(tl::TouchPhase phase, tl::Vec2 designPoint) {
    const bool covering = interstitialShown();
    SDL_FPoint at = toWindow(designPoint);
    // The mark answers a little around itself, as a finger is wider than a mouse pointer.
    SDL_Rect mark = closeMark(windowW_, windowH_);
    // The mark's margin serves as the slop, so the target reaches the window's corner: at 640 x
    // 960 it is 544..640 x 0..96.
    int slop = mark.y;
    SDL_Rect target{mark.x - slop, mark.y - slop, mark.w + 2 * slop, mark.h + 2 * slop};
    SDL_Point pixel{static_cast<int>(at.x), static_cast<int>(at.y)};
    const bool onMark = SDL_PointInRect(&pixel, &target);

    switch (phase) {
        case tl::TouchPhase::Began:
            fingerOwned_ = covering;
            pressOnMark_ = covering && onMark;
            return covering;
        case tl::TouchPhase::Moved: return fingerOwned_ || covering;
        case tl::TouchPhase::Ended:
        case tl::TouchPhase::Cancelled: {
            const bool mine = fingerOwned_ || covering;
            // Press and release must both be on the mark, but only the release has to come late
            // enough: pressed at 1.5 s and let go at 2.1 s closes the ad. A cancelled touch never
            // does.
            if (phase == tl::TouchPhase::Ended && fingerOwned_ && pressOnMark_ && onMark && closable())
                closeInterstitial("tap");
            fingerOwned_ = pressOnMark_ = false;
            return mine;
        }
    }
    return false;
}

bool AdHost::offerKey(tl::KeyCode key, bool pressed) {
    if (!interstitialShown()) {
        // The release of the Back press that closed it belongs to the ad too.
        if (!pressed && key == tl::KeyCode::Back && backHeld_) {
            backHeld_ = false;
            return true;
        }
        return false;
    }
    if (key == tl::KeyCode::Back) {
        // Noted even when the ad cannot be closed yet, since it may go away before the key comes
        // up.
        backHeld_ = pressed;
        if (pressed && closable()) closeInterstitial("back");
    }
    return true;
}

void AdHost::draw(SDL_Renderer* renderer) {
    if (!renderer || (!bannerVisible_ && !interstitialShown())) return;
    int w = 0, h = 0;
    // Drawing goes by the renderer's real output size while touches go by setWindowSize(); the two
    // must agree for the mark to answer where it is seen.
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
    // A clip left over from the game's frame would cut the ad off. Neither the clip nor the blend
    // mode is put back afterwards.
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    if (interstitialShown())
        drawInterstitial(renderer, w, h);
    else
        drawBanner(renderer, w, h);
}

void AdHost::drawBanner(SDL_Renderer* r, int w, int) {
    const int bh = bannerHeight_;
    fill(r, {0, 0, w, bh}, kBannerFill);
    // A band of 96 gets an edge of 4 rows, which leaves the label centred on row 46, at 38 px, in
    // a box 90 high.
    const int edge = std::max(1, bh / 24);
    fill(r, {0, bh - edge, w, edge}, kBannerEdge);
    // Two fifths of the band high, or less where the window is too narrow for that; clear of the
    // window's sides and of the band's edge.
    const int side = std::max(4, w / 32);
    labels_->draw(r, "Ad - banner (simulated)", bh * 2 / 5, w / 2, (bh - edge) / 2, kBannerText, w - 2 * side,
                  bh - edge - 2);
}

void AdHost::drawInterstitial(SDL_Renderer* r, int w, int h) {
    fill(r, {0, 0, w, h}, kInterstitialFill);
    const SDL_Rect card{w * 8 / 100, h * 12 / 100, w * 84 / 100, h * 80 / 100};
    fill(r, card, kInterCard);
    const double left = shownAt_ + opt_.interstitialSeconds - now_;
    const double untilClosable = shownAt_ + kClosableAfter - now_;
    // Every line within the card, whatever the window's shape.
    const int lineW = card.w - 2 * std::max(4, card.w / 20);
    // `y` is the line's centre; `px` is the wished size, which the labels reduce when the text
    // does not fit the card.
    auto line = [&](const std::string& text, int px, int y) {
        labels_->draw(r, text, px, w / 2, y, kInterText, lineW, std::max(1, h / 12));
    };
    line("Ad - interstitial", h / 18, h * 42 / 100);
    line("a simulated full-screen ad", h / 34, h * 49 / 100);
    // The same closable() decides the text, the mark and whether a tap counts, so the ad never
    // invites a tap that would be refused.
    line(closable() ? "tap X or press Back to close" : "can be closed in " + decimal(untilClosable) + " s", h / 34,
         h * 60 / 100);
    line("closes by itself in " + decimal(left) + " s", h / 40, h * 65 / 100);

    SDL_Rect mark = closeMark(w, h);
    if (!closable()) {
        fill(r, mark, kMarkWaiting);
        labels_->draw(r, decimal(untilClosable), mark.h / 2, mark.x + mark.w / 2, mark.y + mark.h / 2, kInterText,
                      mark.w, mark.h);
        return;
    }
    fill(r, mark, kMarkReady);
    // A thick X, a band of one-pixel diagonals.
    SDL_SetRenderDrawColor(r, kInterText.r, kInterText.g, kInterText.b, 255);
    // For a mark of 64 the inset is 16 and `thick` is 4: nine parallel lines per stroke, each
    // shifted by one pixel, between rows 32 and 64.
    const int inset = mark.w / 4, thick = std::max(1, mark.w / 16);
    const int x0 = mark.x + inset, x1 = mark.x + mark.w - inset, y0 = mark.y + inset, y1 = mark.y + mark.h - inset;
    for (int k = -thick; k <= thick; ++k) {
        SDL_RenderDrawLine(r, x0 + k, y0, x1 + k, y1);
        SDL_RenderDrawLine(r, x1 + k, y0, x0 + k, y1);
    }
}

}  // namespace desktop
