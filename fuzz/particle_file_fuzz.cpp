// Arbitrary bytes as a particle file (".plist"), loaded as a screen loads one and run for a second
// of frames, stopped, and run out. A file that loads never has more particles alive than it allows.
// Absurd but finite numbers (speeds near the float limit) can carry particles off to infinity; that
// is counted, not failed: the files come with the game, and nothing downstream may crash on it.
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/media/Image.h"
#include "engine/media/TextureCache.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "fuzz/FuzzSupport.h"

namespace {

using namespace tl;

constexpr const char* kFile = "fuzz.plist";

struct World {
    std::string dir;
    Scene* scene = nullptr;
    size_t systems = 0, refused = 0, particlesSeen = 0, offToInfinity = 0;
};

[[noreturn]] void fail(const char* what) { fuzz::fail("particle file", what); }

World& world() {
    static World* w = [] {
        auto* made = new World();
        made->dir = fuzz::scratchFolder();
        setLogSink([](std::string_view, std::string_view) {});
        Director::getInstance()->reset();
        FileUtils::instance().reset();
        FileUtils::instance().setDefaultResourceRoot(made->dir);
        const uint8_t rgba[2 * 2 * 4] = {};
        auto png = encodePng(rgba, 2, 2);
        if (!png) fail("cannot make the image");
        fuzz::writeWhole(made->dir + "/spark.png", {reinterpret_cast<const char*>(png->data()), png->size()});
        made->scene = Scene::create();
        Director::getInstance()->runWithScene(made->scene);
        Director::getInstance()->mainLoop(1.0f / 60);
        return made;
    }();
    return *w;
}

// True when some particle is no longer a finite number.
bool check(const ParticleSystem& system) {
    if (system.getParticleCount() > static_cast<size_t>(system.getTotalParticles())) fail("more particles than allowed");
    for (const ParticleSystem::Particle& p : system.getParticles()) {
        if (!std::isfinite(p.pos.x) || !std::isfinite(p.pos.y) || !std::isfinite(p.size) || !std::isfinite(p.timeToLive))
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = world();
    fuzz::writeWhole(w.dir + "/" + kFile, {reinterpret_cast<const char*>(data), size});
    TextureCache::instance().removeAllTextures();

    ParticleSystem* system = ParticleSystem::create(kFile);
    if (!system) {
        ++w.refused;
    } else {
        ++w.systems;
        if (system->getTotalParticles() < 1) fail("a system that allows no particle");
        w.scene->addChild(system);
        bool infinite = false;
        for (int i = 0; i < 60; ++i) {
            Director::getInstance()->mainLoop(1.0f / 60);
            infinite = check(*system) || infinite;
            w.particlesSeen += system->getParticleCount();
        }
        system->stopSystem();
        for (int i = 0; i < 10; ++i) {
            Director::getInstance()->mainLoop(1.0f / 6);
            infinite = check(*system) || infinite;
        }
        if (infinite) ++w.offToInfinity;
        system->removeFromParent();
    }
    Director::getInstance()->mainLoop(1.0f / 60);
    if (w.scene->getChildrenCount() != 0) fail("a system stayed in the scene");
    return 0;
}

int fuzz::replayVerdict() {
    const World& w = world();
    std::printf("%zu systems (%zu with particles gone to infinity), %zu refused, %zu particles seen\n", w.systems,
                w.offToInfinity, w.refused, w.particlesSeen);
    if (w.systems == 0 || w.refused == 0 || w.particlesSeen == 0) {
        std::fprintf(stderr, "the corpus no longer reaches a running system and a refused file\n");
        return 1;
    }
    return 0;
}
