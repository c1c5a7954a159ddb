// Building each screen, as the game does it (texture cache cleared, the create call, the first frame
// drawn on SDL's software renderer at 640 x 960), beside decoding the same images alone one after
// another, and beside handing them to the cache as one list (decoded side by side): what the building
// adds over the image decoding. Times are wall clock.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Screens.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/media/Image.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"
#include "engine/store/Settings.h"
#include "platform/desktop/SdlRenderBackend.h"

namespace {

using namespace tl;

using screens::Screen;

// Every screen of the table that is in the game, in table order.
const std::vector<const Screen*>& builtScreens() {
    static const std::vector<const Screen*> built = [] {
        std::vector<const Screen*> list;
        for (const Screen& s : screens::all())
            if (s.create) list.push_back(&s);
        return list;
    }();
    return built;
}
const int kLastScreen = static_cast<int>(builtScreens().size()) - 1;

struct Engine {
    Engine() {
        setLogSink([](std::string_view, std::string_view) {});
        auto& files = FileUtils::instance();
        files.reset();
        files.setDefaultResourceRoot(TESSALOO_BENCH_ASSETS);
        for (const char* p : {"Armatures", "misc", "scenes", "sounds"}) files.addSearchPath(p);
        files.setWritablePath("/tmp/tessaloo-bench-data");
        Settings::instance().open(files.writablePath());
        platform.install();
        backend = desktop::SdlRenderBackend::createSoftware(640, 960);
        Renderer::instance().setBackend(backend.get());
        Director::getInstance()->setOpenGLView(View::create("bench", {640, 960}));
        Director::getInstance()->getOpenGLView()->setDesignResolutionSize(640, 960, ResolutionPolicy::ExactFit);
    }
    ~Engine() {
        Director::getInstance()->reset();
        Renderer::instance().setBackend(nullptr);
        platform.uninstall();
        setLogSink(nullptr);
    }
    HeadlessPlatform platform;
    std::unique_ptr<desktop::SdlRenderBackend> backend;
};

Engine& engine() {
    static Engine e;
    return e;
}

// Create call to the first drawn frame, with the cache emptied first as every screen does itself.
bool buildAndDraw(const Screen& screen) {
    auto* director = Director::getInstance();
    TextureCache::instance().removeAllTextures();
    const uint64_t framesBefore = Renderer::instance().framesDrawn();
    director->replaceScene(screens::create(&screen), 0);
    director->mainLoop(1.0f / 60);  // swaps the screen in, runs its first update and draws the frame
    return Renderer::instance().framesDrawn() == framesBefore + 1;
}

void BM_BuildScreen(benchmark::State& state) {
    engine();
    const Screen& screen = *builtScreens()[state.range(0)];
    state.SetLabel(screen.className);
    for (auto _ : state) {
        if (!buildAndDraw(screen)) {
            state.SkipWithError("the screen's first frame was not drawn");
            break;
        }
    }
}

// The same screen's images, read and decoded alone.
void BM_DecodeItsImages(benchmark::State& state) {
    engine();
    const Screen& screen = *builtScreens()[state.range(0)];
    state.SetLabel(screen.className);
    buildAndDraw(screen);
    std::vector<std::vector<uint8_t>> files;
    for (const std::string& path : TextureCache::instance().keys())
        if (auto bytes = FileUtils::instance().readBytes(path)) files.push_back(std::move(*bytes));
    for (auto _ : state) {
        for (const auto& bytes : files) benchmark::DoNotOptimize(decodePng(bytes));
    }
    state.counters["images"] = static_cast<double>(files.size());
}

// The same images handed to the cache as one list, read and decoded side by side.
void BM_PreloadItsImages(benchmark::State& state) {
    engine();
    const Screen& screen = *builtScreens()[state.range(0)];
    state.SetLabel(screen.className);
    buildAndDraw(screen);
    const std::vector<std::string> paths = TextureCache::instance().keys();
    Director::getInstance()->reset();
    for (auto _ : state) {
        TextureCache::instance().removeAllTextures();
        TextureCache::instance().preload(paths);
    }
    state.counters["images"] = static_cast<double>(TextureCache::instance().size());
}

// Wall time throughout: the preload runs on several threads, and wall time is what the player waits.
BENCHMARK(BM_BuildScreen)->DenseRange(0, kLastScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeItsImages)->DenseRange(0, kLastScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreloadItsImages)->DenseRange(0, kLastScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
