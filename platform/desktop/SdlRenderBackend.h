// The desktop's render backend: the engine's triangles drawn with an SDL_Renderer — the window's
// (GPU) one, or SDL's software renderer on a surface of its own for headless runs and tests, which
// needs no display. Textures are uploaded on first use and kept in the texture's backend slot.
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
    struct Upload;
    SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* ownedSurface);
    SDL_Texture* textureFor(tl::Texture* texture);
    void applyClip();

    SDL_Renderer* renderer_;
    SDL_Surface* surface_;  // owned, software only
    bool ownsRenderer_;
    float sx_ = 1, sy_ = 1, ox_ = 0, oy_ = 0;
    std::vector<SDL_Rect> clips_;
    std::vector<SDL_Vertex> scratch_;
    std::vector<uint8_t> converted_;  // an upload's pixels in the texture's layout (GPU renderers)
    bool software_ = false;
    std::unordered_set<Upload*> uploads_;
    SDL_Texture* white_ = nullptr;  // what plain-colour triangles sample
    SDL_BlendMode whiteBlend_ = SDL_BLENDMODE_BLEND;
};

}  // namespace desktop
