// The engine as most engine tests want it: a fresh director with a running scene, files found first
// in a temporary folder the test fills (small PNGs, text files), every log line kept as "tag: text",
// and everything put back afterwards (director, texture and sprite-frame caches, files, log sink,
// render backend). Also a render backend that keeps what the last frame drew.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/media/Image.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"
#include "support/Harness.h"

namespace tl {
class Scene;
}  // namespace tl

namespace test {

class EngineFixture : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // A w x h PNG of one colour at tmp/name, so the engine finds it by `name`.
    void putPng(const std::string& name, int w, int h, tl::Color4B fill = {});
    // Any file at tmp/name, written as given.
    void putText(const std::string& name, const std::string& text);
    // Frames of the fixed 1/60 s step through the director.
    static void step(int frames = 1);
    // How many log lines contain `fragment`.
    size_t countLines(const std::string& fragment) const;

    TempDir tmp;
    std::vector<std::string> lines;
    tl::Scene* scene = nullptr;

private:
    tl::LogSink oldSink_;
};

// Keeps the triangles of the last frame, one entry a draw call.
class RecordingBackend : public tl::RenderBackend {
public:
    struct Draw {
        tl::Texture* texture;
        tl::BlendMode blend;
        std::vector<tl::Vertex> vertices;
    };
    void beginFrame(tl::Size) override { draws.clear(); }
    void drawTriangles(tl::Texture* texture, const tl::Vertex* v, int count, tl::BlendMode blend) override {
        draws.push_back({texture, blend, std::vector<tl::Vertex>(v, v + count)});
    }
    void pushClip(const tl::Rect&) override {}
    void popClip() override {}
    void endFrame() override {}
    std::optional<tl::Image> readPixels() override { return std::nullopt; }

    std::vector<Draw> draws;
};

}  // namespace test
