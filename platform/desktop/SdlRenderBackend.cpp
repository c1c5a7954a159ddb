// Design points to surface pixels with the view's fit, texture uploads that die with their texture
// (or with this backend, whichever goes first), nested clips, and read-back for screen captures.
#include "platform/desktop/SdlRenderBackend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/media/Texture.h"
#include "engine/platform/Log.h"

namespace desktop {

// What a texture's backend slot holds: the SDL texture and who made it, so a texture drawn by a later
// backend (the next test's, a recreated window's) is uploaded again, never used across renderers.
struct SdlRenderBackend::Upload {
    SDL_Texture* texture = nullptr;
    SdlRenderBackend* owner = nullptr;
    tl::Texture* source = nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
};

namespace {

SDL_BlendMode toSdl(tl::BlendMode blend) {
    return blend == tl::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

}  // namespace

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer) : SdlRenderBackend(renderer, nullptr) {
    ownsRenderer_ = false;
}

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* ownedSurface)
    : renderer_(renderer), surface_(ownedSurface), ownsRenderer_(true) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::createSoftware(int width, int height) {
    // ARGB8888 throughout (surface and textures): SDL's software blitters have their fast paths for it,
    // and a faded or tinted picture drawn in any other layout costs several times as much.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        tl::logTagged("render", "no surface of %d x %d: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        tl::logTagged("render", "no software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderBackend>(new SdlRenderBackend(renderer, surface));
}

SdlRenderBackend::~SdlRenderBackend() {
    // Textures outlive backends in the cache; hand their slots back while the renderer still exists.
    std::vector<Upload*> live(uploads_.begin(), uploads_.end());
    for (Upload* u : live) u->source->setBackendHandle(nullptr, nullptr);
    if (white_) SDL_DestroyTexture(white_);
    if (ownsRenderer_) {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
}

void SdlRenderBackend::beginFrame(tl::Size designSize) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const tl::View* view = tl::Director::getInstance()->getOpenGLView();
    if (view && view->getFrameSize().width > 0 && view->getFrameSize().height > 0) {
        // The view maps onto its frame; the surface may have more pixels than that (high DPI).
        float kx = w / view->getFrameSize().width, ky = h / view->getFrameSize().height;
        tl::Vec2 p0 = view->designToFrame({0, 0}), p1 = view->designToFrame({1, 1});
        sx_ = (p1.x - p0.x) * kx;
        sy_ = (p0.y - p1.y) * ky;
        ox_ = p0.x * kx;
        oy_ = p0.y * ky;
    } else {
        sx_ = designSize.width > 0 ? w / designSize.width : 1;
        sy_ = designSize.height > 0 ? h / designSize.height : 1;
        ox_ = 0;
        oy_ = designSize.height * sy_;
    }
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

SDL_Texture* SdlRenderBackend::textureFor(tl::Texture* texture) {
    auto* upload = static_cast<Upload*>(texture->getBackendHandle());
    if (upload && upload->owner == this) return upload->texture;
    const int w = texture->getWidth(), h = texture->getHeight();
    // Our pixels are RGBA bytes, rearranged on the way. SDL's software renderer lets us write them
    // straight into the texture; a GPU renderer would keep a streaming texture's pixels in memory for
    // the texture's whole life, so there they go through a scratch buffer into a static one.
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
    bool filled = false;
    if (t && software_) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
            filled = SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, texture->getPixels().data(), w * 4,
                                       SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
            SDL_UnlockTexture(t);
        }
    } else if (t) {
        converted_.resize(static_cast<size_t>(w) * h * 4);
        filled = SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, texture->getPixels().data(), w * 4,
                                   SDL_PIXELFORMAT_ARGB8888, converted_.data(), w * 4) == 0 &&
                 SDL_UpdateTexture(t, nullptr, converted_.data(), w * 4) == 0;
    }
    if (!filled) {
        tl::logTagged("render", "texture %s not uploaded: %s", texture->getFile().c_str(), SDL_GetError());
        if (t) SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    upload = new Upload{t, this, texture, SDL_BLENDMODE_BLEND};
    uploads_.insert(upload);
    texture->setBackendHandle(upload, [](void* handle) {
        auto* u = static_cast<Upload*>(handle);
        SDL_DestroyTexture(u->texture);
        u->owner->uploads_.erase(u);
        delete u;
    });
    return t;
}

namespace {

// A corner a rounding error away from a pixel's edge is on that edge. SDL's software renderer draws a
// rectangle by whole pixels, cutting the fraction off: a picture that ends 0.0001 short of the bottom
// edge would lose the window's last row, and one that starts 0.0001 above a row begins a row early.
SDL_FPoint onPixelEdges(SDL_FPoint p) {
    constexpr float kNear = 1.0f / 256;
    for (float* c : {&p.x, &p.y}) {
        const float edge = std::round(*c);
        if (std::fabs(*c - edge) < kNear) *c = edge;
    }
    return p;
}

}  // namespace

void SdlRenderBackend::drawTriangles(tl::Texture* texture, const tl::Vertex* vertices, int count,
                                     tl::BlendMode blend) {
    if (count < 3) return;
    SDL_Texture* sdlTexture = nullptr;
    SDL_BlendMode* current = nullptr;
    if (texture) {
        sdlTexture = textureFor(texture);
        if (!sdlTexture) return;
        current = &static_cast<Upload*>(texture->getBackendHandle())->blend;
    } else {
        // Plain colour goes through a white texel: SDL's software renderer draws untextured rectangles
        // with alpha blending whatever mode is asked, which would lose additive fills.
        if (!white_) {
            // Not a single texel: SDL's scaled blits lose a 1 x 1 source under a clip rectangle.
            constexpr int kSide = 16;
            white_ =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
            if (!white_) return;
            std::vector<uint8_t> texels(kSide * kSide * 4, 255);
            SDL_UpdateTexture(white_, nullptr, texels.data(), kSide * 4);
            SDL_SetTextureBlendMode(white_, whiteBlend_);
        }
        sdlTexture = white_;
        current = &whiteBlend_;
    }
    SDL_BlendMode mode = toSdl(blend);
    if (*current != mode) {
        SDL_SetTextureBlendMode(sdlTexture, mode);
        *current = mode;
    }
    scratch_.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const tl::Vertex& v = vertices[i];
        scratch_[i] = {onPixelEdges(toPixels(v.position)), {v.color.r, v.color.g, v.color.b, v.color.a}, {v.u, v.v}};
    }
    SDL_RenderGeometry(renderer_, sdlTexture, scratch_.data(), count, nullptr, 0);
}

void SdlRenderBackend::pushClip(const tl::Rect& designRect) {
    SDL_FPoint a = toPixels({designRect.minX(), designRect.maxY()});
    SDL_FPoint b = toPixels({designRect.maxX(), designRect.minY()});
    auto px = [](float v) { return static_cast<int>(std::lround(v)); };
    int x0 = px(std::min(a.x, b.x)), x1 = px(std::max(a.x, b.x));
    int y0 = px(std::min(a.y, b.y)), y1 = px(std::max(a.y, b.y));
    if (!clips_.empty()) {
        // A clip inside a clip shows only what both let through.
        const SDL_Rect& outer = clips_.back();
        x0 = std::max(x0, outer.x);
        y0 = std::max(y0, outer.y);
        x1 = std::min(x1, outer.x + outer.w);
        y1 = std::min(y1, outer.y + outer.h);
    }
    clips_.push_back({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    applyClip();
}

void SdlRenderBackend::popClip() {
    if (clips_.empty()) return;
    clips_.pop_back();
    applyClip();
}

void SdlRenderBackend::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect r = clips_.back();
    if (r.w == 0 || r.h == 0) {
        // SDL takes an empty rectangle as "no clip"; one pixel off the surface hides everything.
        r = {-2, -2, 1, 1};
    }
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderBackend::endFrame() {
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderFlush(renderer_);
}

void SdlRenderBackend::present() {
    SDL_RenderPresent(renderer_);
}

std::optional<tl::Image> SdlRenderBackend::readPixels() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return std::nullopt;
    tl::Image image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<size_t>(w) * h * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), w * 4) != 0) {
        tl::logTagged("render", "could not read the frame back: %s", SDL_GetError());
        return std::nullopt;
    }
    return image;
}

}  // namespace desktop
