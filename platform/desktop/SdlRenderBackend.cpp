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
    TextureState state;
};

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

SDL_BlendMode toSdl(tl::BlendMode blend) {
    return blend == tl::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

bool sameVertex(const tl::Vertex& a, const tl::Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.u == b.u && a.v == b.v &&
           a.color == b.color;
}

bool near(float a, float b, float tolerance) {
    return std::fabs(a - b) <= tolerance;
}

// A texture coordinate times the texture's size, when it is a whole texel edge (copies take whole texels).
std::optional<int> texelEdge(float uv, int size) {
    float t = uv * static_cast<float>(size);
    float r = std::round(t);
    if (!near(t, r, 1e-3f) || r < 0 || r > static_cast<float>(size)) return std::nullopt;
    return static_cast<int>(r);
}

// Degrees into (-180, 180].
double wrapDegrees(double a) {
    a = std::fmod(a, 360.0);
    if (a > 180) a -= 360;
    if (a <= -180) a += 360;
    return a;
}

}  // namespace

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer) : SdlRenderBackend(renderer, nullptr) {
    ownsRenderer_ = false;
}

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* ownedSurface)
    : renderer_(renderer), surface_(ownedSurface), ownsRenderer_(true) {}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::createSoftware(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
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
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       texture->getWidth(), texture->getHeight());
    if (!t) {
        tl::logTagged("render", "texture %s not uploaded: %s", texture->getFile().c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, texture->getPixels().data(), texture->getWidth() * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    upload = new Upload{t, this, texture, {}};
    uploads_.insert(upload);
    texture->setBackendHandle(upload, [](void* handle) {
        auto* u = static_cast<Upload*>(handle);
        SDL_DestroyTexture(u->texture);
        u->owner->uploads_.erase(u);
        delete u;
    });
    return t;
}

SDL_Texture* SdlRenderBackend::whiteTexture() {
    if (!white_) {
        // Not a single texel: SDL's scaled blits lose a 1 x 1 source under a clip rectangle.
        constexpr int kSide = 16;
        white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
        if (!white_) return nullptr;
        std::vector<uint8_t> texels(kSide * kSide * 4, 255);
        SDL_UpdateTexture(white_, nullptr, texels.data(), kSide * 4);
        SDL_SetTextureBlendMode(white_, whiteState_.blend);
        SDL_SetTextureScaleMode(white_, SDL_ScaleModeNearest);
    }
    return white_;
}

void SdlRenderBackend::setState(SDL_Texture* texture, TextureState& state, SDL_BlendMode blend, SDL_Color mod) {
    if (state.blend != blend) {
        SDL_SetTextureBlendMode(texture, blend);
        state.blend = blend;
    }
    if (state.mod.r != mod.r || state.mod.g != mod.g || state.mod.b != mod.b) {
        SDL_SetTextureColorMod(texture, mod.r, mod.g, mod.b);
        state.mod.r = mod.r, state.mod.g = mod.g, state.mod.b = mod.b;
    }
    if (state.mod.a != mod.a) {
        SDL_SetTextureAlphaMod(texture, mod.a);
        state.mod.a = mod.a;
    }
}

void SdlRenderBackend::drawTriangles(tl::Texture* texture, const tl::Vertex* vertices, int count,
                                     tl::BlendMode blend) {
    if (count < 3) return;
    SDL_Texture* sdlTexture = nullptr;
    TextureState* state = nullptr;
    if (texture) {
        sdlTexture = textureFor(texture);
        if (!sdlTexture) return;
        state = &static_cast<Upload*>(texture->getBackendHandle())->state;
    } else {
        // Plain colour goes through a white texel: SDL's software renderer draws untextured rectangles
        // with alpha blending whatever mode is asked, which would lose additive fills.
        sdlTexture = whiteTexture();
        if (!sdlTexture) return;
        state = &whiteState_;
    }
    SDL_BlendMode mode = toSdl(blend);
    if (count == 6 && drawRectangle(texture, sdlTexture, *state, vertices, mode)) return;
    // Triangles take their colour from the vertices, and SDL multiplies in the texture's modulation too.
    setState(sdlTexture, *state, mode, {255, 255, 255, 255});
    scratch_.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const tl::Vertex& v = vertices[i];
        scratch_[i] = {toPixels(v.position), {v.color.r, v.color.g, v.color.b, v.color.a}, {v.u, v.v}};
    }
    SDL_RenderGeometry(renderer_, sdlTexture, scratch_.data(), count, nullptr, 0);
}

bool SdlRenderBackend::drawRectangle(tl::Texture* texture, SDL_Texture* sdlTexture, TextureState& state,
                                     const tl::Vertex* v, SDL_BlendMode blend) {
    // Two triangles sharing a diagonal: the corner only the first has (a), the two both have (b, c)
    // and the corner only the second has (d).
    int a = -1, d = -1, shared[2] = {-1, -1}, nShared = 0;
    for (int i = 0; i < 3; ++i) {
        int match = -1;
        for (int j = 3; j < 6; ++j)
            if (sameVertex(v[i], v[j])) match = j;
        if (match < 0) {
            if (a >= 0) return false;
            a = i;
        } else {
            if (nShared == 2) return false;
            shared[nShared++] = i;
        }
    }
    if (a < 0 || nShared != 2) return false;
    for (int j = 3; j < 6; ++j)
        if (!sameVertex(v[j], v[shared[0]]) && !sameVertex(v[j], v[shared[1]])) {
            if (d >= 0) return false;
            d = j;
        }
    if (d < 0) return false;
    const tl::Vertex &va = v[a], &vd = v[d];
    const tl::Vertex *vb = &v[shared[0]], *vc = &v[shared[1]];
    if (!(va.color == vb->color && va.color == vc->color && va.color == vd.color)) return false;

    // A rectangle on the surface: opposite corners sum alike and the sides meet square.
    SDL_FPoint pa = toPixels(va.position), pd = toPixels(vd.position);
    SDL_FPoint pb = toPixels(vb->position), pc = toPixels(vc->position);
    float e1x = pb.x - pa.x, e1y = pb.y - pa.y, e2x = pc.x - pa.x, e2y = pc.y - pa.y;
    float len1 = std::hypot(e1x, e1y), len2 = std::hypot(e2x, e2y);
    if (len1 <= 0 || len2 <= 0) return false;
    if (!near(pb.x + pc.x, pa.x + pd.x, 1e-2f) || !near(pb.y + pc.y, pa.y + pd.y, 1e-2f)) return false;
    if (std::fabs(e1x * e2x + e1y * e2y) > 1e-4f * len1 * len2) return false;
    SDL_FPoint centre{(pa.x + pd.x) / 2, (pa.y + pd.y) / 2};
    const SDL_Color colour{va.color.r, va.color.g, va.color.b, va.color.a};

    SDL_Rect src{0, 0, 0, 0};
    float w = len1, h = len2;  // along the texture's rows and columns
    double angle = 0;
    int flip = SDL_FLIP_NONE;
    if (texture) {
        if (!near(vb->u + vc->u, va.u + vd.u, 1e-5f) || !near(vb->v + vc->v, va.v + vd.v, 1e-5f)) return false;
        // One side runs along the rows (u changes alone), the other down the columns (v alone).
        if (vb->u == va.u && vc->v == va.v) {
            std::swap(vb, vc);
            std::swap(e1x, e2x), std::swap(e1y, e2y), std::swap(w, h);
        }
        if (vb->v != va.v || vc->u != va.u || vb->u == va.u || vc->v == va.v) return false;
        auto x0 = texelEdge(std::min(va.u, vb->u), texture->getWidth());
        auto x1 = texelEdge(std::max(va.u, vb->u), texture->getWidth());
        auto y0 = texelEdge(std::min(va.v, vc->v), texture->getHeight());
        auto y1 = texelEdge(std::max(va.v, vc->v), texture->getHeight());
        if (!x0 || !x1 || !y0 || !y1 || *x1 <= *x0 || *y1 <= *y0) return false;
        src = {*x0, *y0, *x1 - *x0, *y1 - *y0};
        // Which way the texture's rows and columns run on the surface (y down).
        float ux = vb->u > va.u ? e1x : -e1x, uy = vb->u > va.u ? e1y : -e1y;
        float vx = vc->v > va.v ? e2x : -e2x, vy = vc->v > va.v ? e2y : -e2y;
        bool mirrored = ux * vy - uy * vx < 0;
        angle = std::atan2(uy, ux) * kDegreesPerRadian;
        // SDL flips before it turns; of the two equal ways, the one turning least (a plain flip when
        // the quad is upright).
        double turned = wrapDegrees(angle + 180);
        angle = wrapDegrees(angle);
        if (std::fabs(turned) < std::fabs(angle)) {
            angle = turned;
            flip = mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
        } else {
            flip = mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
        }
    } else {
        // One colour looks the same any way up: turn by less than a quarter, swapping the sides.
        angle = std::atan2(e1y, e1x) * kDegreesPerRadian;
        while (angle > 45) angle -= 90, std::swap(w, h);
        while (angle <= -45) angle += 90, std::swap(w, h);
    }
    if (std::fabs(angle) < 1e-3) angle = 0;

    if (angle == 0) {
        // Upright: the pixels whose centres lie inside, as the triangles would cover them.
        auto edge = [](float p) { return static_cast<int>(std::floor(p + 0.5f)); };
        int x0 = edge(centre.x - w / 2), x1 = edge(centre.x + w / 2);
        int y0 = edge(centre.y - h / 2), y1 = edge(centre.y + h / 2);
        if (x1 <= x0 || y1 <= y0) return true;  // thinner than a pixel centre: nothing to cover
        SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
        if (!texture && blend == SDL_BLENDMODE_BLEND) {
            // Additive plain fills stay on the white texture: SDL's own fills would blend them.
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
            SDL_RenderFillRect(renderer_, &dst);
            return true;
        }
        setState(sdlTexture, state, blend, colour);
        if (flip == SDL_FLIP_NONE) {
            SDL_RenderCopy(renderer_, sdlTexture, texture ? &src : nullptr, &dst);
        } else {
            SDL_RenderCopyEx(renderer_, sdlTexture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        }
        return true;
    }
    if (getenv("L_NOROT")) return false;
    setState(sdlTexture, state, blend, colour);
    SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
    SDL_RenderCopyExF(renderer_, sdlTexture, texture ? &src : nullptr, &dst, angle, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
    return true;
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
