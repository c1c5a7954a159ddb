// A render backend whose frame can be read back or not, so a photo's capture succeeds or fails on
// demand; the picture it gives is a plain grey of the size asked for.
#pragma once

#include <optional>

#include "engine/media/Capture.h"
#include "engine/media/Image.h"
#include "engine/render/Renderer.h"

namespace test {

class SnapBackend : public tl::RenderBackend {
public:
    void beginFrame(tl::Size) override {}
    void drawTriangles(tl::Texture*, const tl::Vertex*, int, tl::BlendMode) override {}
    void pushClip(const tl::Rect&) override {}
    void popClip() override {}
    void endFrame() override {}
    std::optional<tl::Image> readPixels() override {
        if (!readable) return std::nullopt;
        tl::Image image;
        image.width = width, image.height = height;
        image.pixels.assign(static_cast<size_t>(width) * height * 4, 200);
        return image;
    }
    bool readable = true;
    int width = 4, height = 6;
};

// A few frames, each waiting for the photo's encoder, so a capture asked for now has completed.
template <typename Harness>
void finishCapture(Harness& h) {
    for (int i = 0; i < 4; ++i) {
        h.step();
        tl::waitForCaptureWorkers();
    }
}

}  // namespace test
