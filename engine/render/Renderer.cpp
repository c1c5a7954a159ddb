// The frame walk (scene in draw order, invisible subtrees left out, the fade's black on top) and the
// quad helpers every drawing node uses. Backend-neutral: only Vertex lists leave this file.
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/media/Texture.h"

namespace tl {

Renderer& Renderer::instance() {
    static Renderer renderer;
    return renderer;
}

void Renderer::collectWorlds(Node* node, const AffineTransform& parentWorld) {
    if (!node->isVisible()) return;  // the whole subtree stays out of the map, so it is not drawn
    AffineTransform world = parentWorld * node->nodeToParentTransform();
    worlds_[node] = world;
    for (Node* child : node->getChildren()) collectWorlds(child, world);
}

// What of the design space reaches the surface: the whole window under the view's fit (which may show
// more than the design size, or less), or the design size itself without a view.
Rect Renderer::shownArea(Size designSize) const {
    const View* view = Director::getInstance()->getOpenGLView();
    if (!view || view->getFrameSize().width <= 0 || view->getFrameSize().height <= 0)
        return {0, 0, designSize.width, designSize.height};
    Vec2 a = view->frameToDesign({0, 0});
    Vec2 b = view->frameToDesign({view->getFrameSize().width, view->getFrameSize().height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

void Renderer::drawFrame(Scene* scene, float blackness, Size designSize) {
    if (!backend_) return;
    backend_->beginFrame(designSize);
    if (scene) {
        worlds_.clear();
        collectWorlds(scene, AffineTransform::identity());
        scene->collectDrawOrder(order_);
        // Nothing under an opaque picture that fills the whole view can be seen (an ad-loading
        // overlay, a full-screen backdrop): the frame starts at the topmost such picture.
        const Rect area = shownArea(designSize);
        size_t first = 0;
        for (size_t i = order_.size(); i-- > 0;) {
            auto it = worlds_.find(order_[i]);
            if (it != worlds_.end() && order_[i]->coversOpaquely(it->second, area)) {
                first = i;
                break;
            }
        }
        for (size_t i = first; i < order_.size(); ++i) {
            auto it = worlds_.find(order_[i]);
            if (it != worlds_.end()) order_[i]->draw(*this, it->second);
        }
        order_.clear();
    }
    if (blackness > 0) {
        float a = std::round(std::clamp(blackness, 0.0f, 1.0f) * 255.0f);
        fillRect({0, 0, designSize.width, designSize.height}, AffineTransform::identity(),
                 {0, 0, 0, static_cast<uint8_t>(a)});
    }
    backend_->endFrame();
    ++frames_;
    // Hooks added while these run wait for the frame after.
    running_.swap(afterFrame_);
    for (auto& fn : running_) fn(*backend_);
    running_.clear();
    backend_->present();
}

void Renderer::drawQuad(Texture* texture, const Rect& texRect, const Rect& quad, const AffineTransform& world,
                        Color4B color, BlendMode blend, bool flipX, bool flipY) {
    if (!backend_) return;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (texture && texture->getWidth() > 0 && texture->getHeight() > 0) {
        float tw = static_cast<float>(texture->getWidth()), th = static_cast<float>(texture->getHeight());
        u0 = texRect.minX() / tw;
        u1 = texRect.maxX() / tw;
        v0 = texRect.minY() / th;  // texture rows run top down, so v0 belongs to the quad's top edge
        v1 = texRect.maxY() / th;
    }
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    Vertex bl{world.apply({quad.minX(), quad.minY()}), u0, v1, color};
    Vertex br{world.apply({quad.maxX(), quad.minY()}), u1, v1, color};
    Vertex tl{world.apply({quad.minX(), quad.maxY()}), u0, v0, color};
    Vertex tr{world.apply({quad.maxX(), quad.maxY()}), u1, v0, color};
    const Vertex vertices[6] = {bl, br, tl, tl, br, tr};
    backend_->drawTriangles(texture, vertices, 6, blend);
}

void Renderer::fillRect(const Rect& quad, const AffineTransform& world, Color4B color) {
    drawQuad(nullptr, {}, quad, world, color);
}

}  // namespace tl
