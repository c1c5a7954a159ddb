// The desktop's render backend: the engine's triangles drawn with an SDL_Renderer — the window's
// (GPU) one, or SDL's software renderer on a surface of its own for headless runs and tests, which
// needs no display. Textures are uploaded on first use and kept in the texture's backend slot.
// A quad of one colour goes through SDL's rectangle copies and fills, which the software renderer
// blits far faster than it rasterises triangles; any other shape goes through SDL_RenderGeometry.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "engine/media/Image.h"
#include "engine/render/Renderer.h"

namespace desktop {

class SdlRenderBackend : public tl::RenderBackend {
public:
    // Draws with a renderer the caller owns (the window's); it must outlive this backend.
    explicit SdlRenderBackend(SDL_Renderer* renderer);
    // A software renderer on its own width x height RGBA surface; null when SDL refuses.
    static std::unique_ptr<SdlRenderBackend> createSoftware(int width, int height);
    // Gives back every texture it uploaded, then the renderer and surface if it owns them.
    ~SdlRenderBackend() override;
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    void beginFrame(tl::Size designSize) override;
    void drawTriangles(tl::Texture* texture, const tl::Vertex* vertices, int count,
                       tl::BlendMode blend) override;
    void pushClip(const tl::Rect& designRect) override;
    void popClip() override;
    void endFrame() override;
    void present() override;
    std::optional<tl::Image> readPixels() override;

    SDL_Renderer* sdlRenderer() const { return renderer_; }
    // The software renderer's surface; null for a window's renderer.
    SDL_Surface* surface() const { return surface_; }
    // Where a design point lands on the surface in this frame (pixels, origin top left).
    SDL_FPoint toPixels(tl::Vec2 p) const { return {p.x * sx_ + ox_, oy_ - p.y * sy_}; }

private:
    // What an SDL texture was last set to, so a draw changes only what differs.
    struct TextureState {
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_Color mod{255, 255, 255, 255};
    };
    struct Upload;
    SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* ownedSurface);
    SDL_Texture* textureFor(tl::Texture* texture);
    SDL_Texture* whiteTexture();
    static void setState(SDL_Texture* texture, TextureState& state, SDL_BlendMode blend, SDL_Color mod);
    // Draws six vertices that make one rectangle of one colour as a copy or a fill; false when they
    // are anything else (the caller then draws triangles).
    bool drawRectangle(tl::Texture* texture, SDL_Texture* sdlTexture, TextureState& state,
                       const tl::Vertex* vertices, SDL_BlendMode blend);
    void applyClip();

    SDL_Renderer* renderer_;
    SDL_Surface* surface_;  // owned, software only
    bool ownsRenderer_;
    float sx_ = 1, sy_ = 1, ox_ = 0, oy_ = 0;
    std::vector<SDL_Rect> clips_;
    std::vector<SDL_Vertex> scratch_;
    std::unordered_set<Upload*> uploads_;
    SDL_Texture* white_ = nullptr;  // what plain-colour triangles and additive fills sample
    TextureState whiteState_;
};

}  // namespace desktop
