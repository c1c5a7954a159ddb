// Drawing: nodes turn themselves into textured triangles in design points; a backend (SDL_Renderer on
// the desktop, with a GPU or SDL's software renderer) puts them on the surface, stretched from the
// 640 x 960 design space with the view's policy. The engine never includes SDL.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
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
    Vec2 position;       // design points, origin lower left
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
    // `count` is the number of vertices, a multiple of 3.
    virtual void drawTriangles(Texture* texture, const Vertex* vertices, int count, BlendMode blend) = 0;
    // Only what lies inside the rectangle (design points) is drawn until the clip is popped.
    virtual void pushClip(const Rect& designRect) = 0;
    virtual void popClip() = 0;
    // Drawing is done; the frame's pixels stay readable until present().
    virtual void endFrame() = 0;
    // Shows the frame (a window swaps its buffers); called after the frame's after-frame hooks.
    virtual void present() {}
    // The frame just drawn (read it between endFrame and present), as RGBA rows top to bottom, at the
    // surface's pixel size. Nothing when the surface cannot be read.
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

    // Headless runs draw only when something will look at the frame (a capture waiting for it); a
    // software-rendered frame costs far more than the frame's update.
    void setDrawOnDemand(bool on) { onDemand_ = on; }
    bool wantsFrame() const { return backend_ && (!onDemand_ || !afterFrame_.empty()); }

    // Runs once, right after the next frame is drawn, while its pixels are still on the surface.
    void runAfterNextFrame(std::function<void(RenderBackend&)> fn) { afterFrame_.push_back(std::move(fn)); }

private:
    // The part of design space the window shows.
    Rect shownArea(Size designSize) const;
    // World transforms of the visible part of the tree, parents before children, rebuilt every frame.
    void collectWorlds(Node* node, const AffineTransform& parentWorld);

    RenderBackend* backend_ = nullptr;
    std::vector<Node*> order_;
    std::unordered_map<const Node*, AffineTransform> worlds_;
    std::vector<std::function<void(RenderBackend&)>> afterFrame_;
    std::vector<std::function<void(RenderBackend&)>> running_;
    uint64_t frames_ = 0;
    bool onDemand_ = false;
};

}  // namespace tl
