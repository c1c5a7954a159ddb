// What drawing a busy screen costs on SDL's software renderer (640 x 960): 12 full-screen layers
// and 200 small sprites that are turned, scaled, faded and tinted, drawn through the engine (walk,
// world transforms, quads, the SDL backend), next to a plain loop issuing the same SDL_RenderGeometry
// calls with vertices worked out beforehand. Target: the engine within 1.10x of the plain loop, in the
// release build. Needs the desktop library (SDL) linked in; without it the benchmark says so.
#include <benchmark/benchmark.h>

#if __has_include(<SDL.h>)

#include <SDL.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/media/Image.h"
#include "engine/media/Texture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "platform/desktop/SdlRenderBackend.h"

namespace {

constexpr int kWidth = 640, kHeight = 960;

tl::Image gradient(int w, int h, uint8_t alpha) {
    tl::Image image{w, h, {}};
    image.pixels.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &image.pixels[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y), p[2] = 128, p[3] = alpha;
        }
    return image;
}

// The screen: layers with a little transparency so each one blends over the last, sprites on top.
tl::Scene* buildScene() {
    tl::Director::getInstance()->reset();
    tl::Scene* scene = tl::Scene::create();
    scene->retain();
    for (int i = 0; i < 12; ++i) {
        tl::Sprite* layer =
            tl::Sprite::createWithTexture(tl::Texture::create(gradient(kWidth, kHeight, 200)));
        layer->setAnchorPoint({0, 0});
        scene->addChild(layer);
    }
    tl::Texture* small = tl::Texture::create(gradient(64, 64, 255));
    for (int i = 0; i < 200; ++i) {
        tl::Sprite* s = tl::Sprite::createWithTexture(small);
        s->setPosition(static_cast<float>(40 + (i * 37) % 560), static_cast<float>(40 + (i * 53) % 880));
        s->setRotation(static_cast<float>((i * 29) % 360));
        s->setScale(0.75f + 0.005f * static_cast<float>(i % 100));
        s->setOpacity(static_cast<uint8_t>(128 + i % 128));
        s->setColor({255, static_cast<uint8_t>(100 + i % 155), static_cast<uint8_t>(200 - i % 100)});
        scene->addChild(s, i % 3);
    }
    return scene;
}

// Keeps what the engine asks of a backend, to replay it without the engine.
class Recorder : public tl::RenderBackend {
public:
    struct Call {
        tl::Texture* texture;
        std::vector<tl::Vertex> vertices;
    };
    void beginFrame(tl::Size) override { calls.clear(); }
    void drawTriangles(tl::Texture* t, const tl::Vertex* v, int count, tl::BlendMode) override {
        calls.push_back({t, std::vector<tl::Vertex>(v, v + count)});
    }
    void pushClip(const tl::Rect&) override {}
    void popClip() override {}
    void endFrame() override {}
    std::optional<tl::Image> readPixels() override { return std::nullopt; }
    std::vector<Call> calls;
};

void BM_EngineFrame(benchmark::State& state) {
    tl::Scene* scene = buildScene();
    auto backend = desktop::SdlRenderBackend::createSoftware(kWidth, kHeight);
    tl::Renderer& renderer = tl::Renderer::instance();
    renderer.setBackend(backend.get());
    renderer.drawFrame(scene, 0, {kWidth, kHeight});  // uploads
    for (auto _ : state) renderer.drawFrame(scene, 0, {kWidth, kHeight});
    renderer.setBackend(nullptr);
    backend.reset();
    scene->release();
    tl::Director::getInstance()->reset();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond);

void BM_RawSdlFrame(benchmark::State& state) {
    tl::Scene* scene = buildScene();
    Recorder recorder;
    tl::Renderer::instance().setBackend(&recorder);
    tl::Renderer::instance().drawFrame(scene, 0, {kWidth, kHeight});
    tl::Renderer::instance().setBackend(nullptr);

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    std::map<tl::Texture*, SDL_Texture*> textures;
    struct Draw {
        SDL_Texture* texture;
        std::vector<SDL_Vertex> vertices;
    };
    std::vector<Draw> draws;
    for (const Recorder::Call& c : recorder.calls) {
        SDL_Texture*& t = textures[c.texture];
        if (!t) {
            t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                  c.texture->getWidth(), c.texture->getHeight());
            SDL_UpdateTexture(t, nullptr, c.texture->getPixels().data(), c.texture->getWidth() * 4);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);  // as the backend uploads them
        }
        Draw d{t, {}};
        for (const tl::Vertex& v : c.vertices) {
            d.vertices.push_back({{v.position.x, kHeight - v.position.y},
                                  {v.color.r, v.color.g, v.color.b, v.color.a},
                                  {v.u, v.v}});
        }
        draws.push_back(std::move(d));
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const Draw& d : draws) {
            SDL_RenderGeometry(sdl, d.texture, d.vertices.data(), static_cast<int>(d.vertices.size()),
                               nullptr, 0);
        }
        SDL_RenderFlush(sdl);
        SDL_RenderPresent(sdl);
    }
    state.counters["draw_calls"] = static_cast<double>(draws.size());
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    scene->release();
    tl::Director::getInstance()->reset();
}
BENCHMARK(BM_RawSdlFrame)->Unit(benchmark::kMillisecond);

}  // namespace

#else

namespace {
void BM_EngineFrame(benchmark::State& state) {
    for (auto _ : state) {
    }
    state.SkipWithError("bench_draw needs tl_desktop (SDL) linked in: see bench/CMakeLists.txt");
}
BENCHMARK(BM_EngineFrame);
}  // namespace

#endif
