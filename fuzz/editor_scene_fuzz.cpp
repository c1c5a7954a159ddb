// Arbitrary bytes as an editor scene file (".csb", our JSON), loaded as a screen loads one: its tree,
// then its timeline run on the tree for a few frames with every animation played. The folder beside
// it holds one image, one particle file and one small scene, so seeds can reach sprites, particles
// and nested files (and a file that includes itself). A tree that loads is the named file's root and
// lives in the scene until taken out; nothing may crash, hang or leak.
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/editor/SceneLoader.h"
#include "engine/editor/Timeline.h"
#include "engine/media/Image.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "fuzz/FuzzSupport.h"

namespace {

using namespace tl;

constexpr const char* kFile = "fuzz.csb";

struct World {
    std::string dir;
    Scene* scene = nullptr;
    size_t trees = 0, refused = 0, timelines = 0;
};

[[noreturn]] void fail(const char* what) { fuzz::fail("editor scene", what); }

World& world() {
    static World* w = [] {
        auto* made = new World();
        made->dir = fuzz::scratchFolder();
        setLogSink([](std::string_view, std::string_view) {});
        Director::getInstance()->reset();
        FileUtils::instance().reset();
        FileUtils::instance().setDefaultResourceRoot(made->dir);
        FileUtils::instance().setWritablePath(made->dir + "/data");

        const uint8_t rgba[4 * 4 * 4] = {};
        auto png = encodePng(rgba, 4, 4);
        if (!png) fail("cannot make the image");
        fuzz::writeWhole(made->dir + "/a.png", {reinterpret_cast<const char*>(png->data()), png->size()});
        fuzz::writeWhole(made->dir + "/p.plist",
                         "<plist><dict><key>maxParticles</key><real>5</real>"
                         "<key>textureFileName</key><string>a.png</string></dict></plist>");
        fuzz::writeWhole(made->dir + "/inner.csb",
                         R"({"root": {"type": "node", "name": "inner", "children": [{"type": "sprite", "name": "s",)"
                         R"( "image": "a.png"}]}, "timeline": {"animations": [{"name": "go", "start": 0, "end": 4}],)"
                         R"( "tracks": [{"node": "s", "property": "opacity", "keys": [{"frame": 0, "value": 0},)"
                         R"( {"frame": 4, "value": 255}]}]}})");

        made->scene = Scene::create();
        Director::getInstance()->runWithScene(made->scene);
        Director::getInstance()->mainLoop(1.0f / 60);
        return made;
    }();
    return *w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = world();
    fuzz::writeWhole(w.dir + "/" + kFile, {reinterpret_cast<const char*>(data), size});
    TextureCache::instance().removeAllTextures();

    Node* root = loadScene(kFile);
    if (!root) {
        ++w.refused;
    } else {
        ++w.trees;
        if (sceneFileOf(root) != kFile) fail("a tree that does not know its file");
        w.scene->addChild(root);
        if (Timeline* timeline = loadTimeline(kFile)) {
            ++w.timelines;
            root->runAction(timeline);
            timeline->gotoFrameAndPlay(0, true);
            for (int i = 0; i < 3; ++i) Director::getInstance()->mainLoop(1.0f / 60);
            // The seeds name their animations "go" and "loop"; whatever else a file has runs above.
            timeline->play("go", false);
            for (int i = 0; i < 3; ++i) Director::getInstance()->mainLoop(1.0f / 60);
            timeline->play("loop", true);
            for (int i = 0; i < 3; ++i) Director::getInstance()->mainLoop(1.0f / 60);
            timeline->gotoFrameAndPause(timeline->getDuration() / 2);
            Director::getInstance()->mainLoop(1.0f / 60);
        }
        Director::getInstance()->mainLoop(1.0f / 60);
        root->removeFromParent();
    }
    Director::getInstance()->mainLoop(1.0f / 60);  // what the frame made goes with the pool
    if (Director::getInstance()->getRunningScene() != w.scene) fail("the scene changed");
    if (w.scene->getChildrenCount() != 0) fail("a tree stayed in the scene");
    return 0;
}

int fuzz::replayVerdict() {
    const World& w = world();
    std::printf("%zu trees, %zu with a timeline, %zu refused\n", w.trees, w.timelines, w.refused);
    if (w.trees == 0 || w.timelines == 0 || w.refused == 0) {
        std::fprintf(stderr, "the corpus no longer reaches a tree, a timeline and a refused file\n");
        return 1;
    }
    return 0;
}
