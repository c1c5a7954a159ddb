// Update and draw of one frame of the busiest screen the shared assets make: the photo frame over a
// backdrop, a row of menu buttons, the pointer hand bobbing, a progress bar filling, the finger
// sparkle running and the celebration burst restarting — on SDL's software renderer at 640 x 960.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/media/TextureCache.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/ProgressBar.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "platform/desktop/SdlRenderBackend.h"

namespace {

using namespace tl;

void buildScreen() {
    auto& files = FileUtils::instance();
    files.reset();
    files.setDefaultResourceRoot(TESSALOO_BENCH_ASSETS);
    for (const char* p : {"Armatures", "misc", "scenes", "sounds"}) files.addSearchPath(p);

    Director* director = Director::getInstance();
    director->reset();
    Scene* scene = Scene::create();
    director->runWithScene(scene);

    // Twelve full-screen layers, as screens stack a backdrop, a play area and overlays.
    for (int i = 0; i < 12; ++i) {
        Sprite* layer = Sprite::create("frame.png");
        if (!layer) continue;
        layer->setPosition(320, 480);
        layer->setOpacity(static_cast<uint8_t>(120 + i * 10));
        scene->addChild(layer, i);
    }
    std::vector<MenuItem*> items;
    for (const char* image : {"home.png", "next.png", "camera.png", "SoundOn.png"}) {
        if (auto* item = MenuItemImage::create(image, image, [](Ref*) {})) items.push_back(item);
    }
    Menu* menu = Menu::createWithArray(items);
    menu->alignItemsHorizontally(40);
    menu->setPosition(0, -380);
    scene->addChild(menu, 20);

    if (Sprite* hand = Sprite::create("hand-XS.png")) {
        hand->setPosition(320, 400);
        hand->runAction(RepeatForever::create(Sequence::create(EaseInOut::create(MoveBy::create(0.3f, {0, 20}), 2),
                                                               EaseInOut::create(MoveBy::create(0.3f, {0, -20}), 2))));
        scene->addChild(hand, 30);
    }
    if (Sprite* bar = Sprite::create("next.png")) {
        ProgressBar* progress = ProgressBar::create(bar);
        progress->setType(ProgressBar::Type::Bar);
        progress->setMidpoint({0, 0.5f});
        progress->setBarChangeRate({1, 0});
        progress->setPosition(320, 800);
        progress->runAction(RepeatForever::create(ProgressFromTo::create(2, 0, 100)));
        scene->addChild(progress, 25);
    }
    if (ParticleSystem* sparkle = ParticleSystem::create("particles/tinyExp.plist")) {
        sparkle->setPosition(200, 300);
        scene->addChild(sparkle, 40);
    }
    if (ParticleSystem* burst = ParticleSystem::create("particles/explosion.plist")) {
        burst->setPosition(320, 600);
        scene->addChild(burst, 40);
        burst->runAction(RepeatForever::create(
            Sequence::create(DelayTime::create(1.2f), CallFunc::create([burst] { burst->resetSystem(); }))));
    }
    // Past the first frames, so uploads and the first burst are behind us.
    for (int i = 0; i < 90; ++i) director->mainLoop(1.0f / 60);
}

void BM_BusiestScreenFrame(benchmark::State& state) {
    auto backend = desktop::SdlRenderBackend::createSoftware(640, 960);
    if (!backend) {
        state.SkipWithError("no software renderer");
        return;
    }
    Renderer::instance().setBackend(backend.get());
    buildScreen();
    Director* director = Director::getInstance();
    for (auto _ : state) director->mainLoop(1.0f / 60);
    director->reset();
    Renderer::instance().setBackend(nullptr);
    TextureCache::instance().removeAllTextures();
}
BENCHMARK(BM_BusiestScreenFrame)->Unit(benchmark::kMillisecond);

void BM_BusiestScreenUpdateOnly(benchmark::State& state) {
    buildScreen();
    Director* director = Director::getInstance();
    for (auto _ : state) director->mainLoop(1.0f / 60);
    director->reset();
    TextureCache::instance().removeAllTextures();
}
BENCHMARK(BM_BusiestScreenUpdateOnly)->Unit(benchmark::kMillisecond);

}  // namespace
