// Drawing: nodes turn themselves into textured triangles in design points; a backend (SDL_Renderer on
// the desktop, with a GPU or SDL's software renderer) puts them on the surface, stretched from the
// 640 x 960 design space with the view's policy. The engine never includes SDL.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Geometry.h"

namespace tl {

class Node;
class Scene;
class Texture;
struct Image;

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};

// Straight-alpha colour of a vertex; the texture's colour is multiplied by it.
struct Vertex {
    Vec2 position;     // design points, origin lower left
    float u = 0, v = 0;  // texture coordinates 0..1, origin top left
    Color4B color;
};

enum class BlendMode { Alpha, Additive };

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Starts a frame of the given design size: clears to black.
    virtual void beginFrame(Size designSize) = 0;
    // Triangles (3 vertices each). A null texture fills with the vertex colours.
    virtual void drawTriangles(Texture* texture, const Vertex* vertices, int count, BlendMode blend) = 0;
    // Only what lies inside the rectangle (design points) is drawn until the clip is popped.
    virtual void pushClip(const Rect& designRect) = 0;
    virtual void popClip() = 0;
    virtual void endFrame() = 0;
    // The last frame that was drawn, as RGBA rows top to bottom, at the surface's pixel size.
    virtual std::optional<Image> readPixels() = 0;
};

// What a node's draw() gets: the backend, the node's world transform and its displayed colour.
class Renderer {
public:
    static Renderer& instance();
    void setBackend(RenderBackend* backend) { backend_ = backend; }
    RenderBackend* backend() const { return backend_; }

    // One frame: the scene in draw order (invisible subtrees skipped), then the fade's black on top.
    void drawFrame(Scene* scene, float blackness, Size designSize);

    // Helpers for nodes: a quad covering `quad` (node space) with the texture rectangle `texRect`
    // (texture pixels, top-left origin) under `world`, tinted and faded by `color`.
    void drawQuad(Texture* texture, const Rect& texRect, const Rect& quad, const AffineTransform& world,
                  Color4B color, BlendMode blend = BlendMode::Alpha, bool flipX = false, bool flipY = false);
    void fillRect(const Rect& quad, const AffineTransform& world, Color4B color);

    // Drawn frames since start; captures wait for the next one.
    uint64_t framesDrawn() const { return frames_; }

private:
    RenderBackend* backend_ = nullptr;
    std::vector<Node*> order_;
    uint64_t frames_ = 0;
};

}  // namespace tl
