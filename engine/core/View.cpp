/*
 * Converts between surface pixels and design points. Frame size, design size and policy determine
 * the cached scales, so every setter that changes one of them ends in updateScale. The conversions
 * and the visible area then read those scales.
 */
#include "engine/core/View.h"

#include <algorithm>

namespace tl {

namespace {
GLContextAttrs& attrs() {
    static GLContextAttrs a;
    return a;
}
}  // namespace

void View::setGLContextAttrs(const GLContextAttrs& a) { attrs() = a; }
const GLContextAttrs& View::getGLContextAttrs() { return attrs(); }

View* View::create(const std::string& name, Size frameSize) { return makeAutoreleased<View>(name, frameSize); }

bool View::init(const std::string& name, Size frameSize) {
    name_ = name;
    frame_ = frameSize;
    updateScale();
    return true;
}

void View::setFrameSize(Size s) {
    frame_ = s;
    updateScale();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // A size that is not positive is ignored and the earlier design and policy stay, which keeps
    // the divisions in updateScale meaningful.
    if (width <= 0 || height <= 0) return;
    design_ = {width, height};
    policy_ = policy;
    updateScale();
}

void View::updateScale() {
    float sx = design_.width > 0 ? frame_.width / design_.width : 1;
    float sy = design_.height > 0 ? frame_.height / design_.height : 1;
    // A 640 x 1280 frame over a 640 x 960 design gives sx = 1 and sy = 1.33: NoBorder takes 1.33
    // and crops the sides, ShowAll takes 1 and leaves 160 pixels above and below.
    switch (policy_) {
        case ResolutionPolicy::ExactFit: scaleX_ = sx, scaleY_ = sy; break;
        case ResolutionPolicy::NoBorder: scaleX_ = scaleY_ = std::max(sx, sy); break;
        case ResolutionPolicy::ShowAll: scaleX_ = scaleY_ = std::min(sx, sy); break;
    }
}

Size View::getVisibleSize() const {
    if (policy_ != ResolutionPolicy::NoBorder) return design_;
    // In that NoBorder case 640 / 1.33 leaves 480 points of width visible, so the visible origin
    // is x = 80.
    return {std::min(design_.width, frame_.width / scaleX_), std::min(design_.height, frame_.height / scaleY_)};
}

Vec2 View::getVisibleOrigin() const {
    Size v = getVisibleSize();
    return {(design_.width - v.width) / 2, (design_.height - v.height) / 2};
}

Vec2 View::frameToDesign(Vec2 pixel) const {
    // Offsets centre the design space when the policy leaves borders or crops.
    float ox = (frame_.width - design_.width * scaleX_) / 2;
    float oy = (frame_.height - design_.height * scaleY_) / 2;
    // The y axis flips here. With ShowAll on that frame oy is 160, so pixel y 160 becomes design y
    // 960, the top edge.
    return {(pixel.x - ox) / scaleX_, design_.height - (pixel.y - oy) / scaleY_};
}

Vec2 View::designToFrame(Vec2 point) const {
    float ox = (frame_.width - design_.width * scaleX_) / 2;
    float oy = (frame_.height - design_.height * scaleY_) / 2;
    return {point.x * scaleX_ + ox, (design_.height - point.y) * scaleY_ + oy};
}

}  // namespace tl
