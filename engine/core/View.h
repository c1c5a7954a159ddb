// The platform view: the window or surface the game draws into, and how the 640 x 960 design space
// maps onto its pixels.
#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace tl {

// Sizes of the drawing surface's buffers, asked of the application before the surface exists.
struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
    int depthBits = 24, stencilBits = 8;
};

enum class ResolutionPolicy {
    ExactFit,     // stretch to fill both directions, aspect not kept
    NoBorder,     // fill, crop the overflow
    ShowAll,      // fit inside, borders
};

class View : public Ref {
public:
    static View* create(const std::string& name, Size frameSize = {640, 960});

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static const GLContextAttrs& getGLContextAttrs();

    const std::string& getViewName() const { return name_; }
    // Pixels of the surface.
    void setFrameSize(Size s);
    Size getFrameSize() const { return frame_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // Pixels per design point along each axis.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The part of the design space that is on screen, and where it starts.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // A surface pixel (origin top left) to a design point (origin bottom left), and back.
    Vec2 frameToDesign(Vec2 pixel) const;
    Vec2 designToFrame(Vec2 point) const;

    bool init(const std::string& name, Size frameSize);

private:
    void updateScale();
    std::string name_;
    Size frame_{640, 960};
    Size design_{640, 960};
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    float scaleX_ = 1, scaleY_ = 1;
};

}  // namespace tl
