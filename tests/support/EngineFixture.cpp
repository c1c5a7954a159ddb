// The shared engine test fixture: setting the engine up for one test and putting it back after.
#include "support/EngineFixture.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string_view>
#include <utility>

#include "engine/editor/NodeLookup.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/FileUtils.h"

namespace test {

using namespace tl;

// The sink installed here captures this fixture, so it must not outlive it. setLogSink hands back
// the sink it replaces, which is kept for TearDown to reinstall.
void EngineFixture::SetUp() {
    Director::getInstance()->reset();
    FileUtils::instance().reset();
    FileUtils::instance().setDefaultResourceRoot(tmp.path());
    oldSink_ = setLogSink([this](std::string_view tag, std::string_view line) {
        lines.push_back(std::string(tag) + ": " + std::string(line));
    });
    scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
}

void EngineFixture::TearDown() {
    // A backend declared in the test body is already destroyed when TearDown runs, so its pointer
    // is dropped before the steps below.
    Renderer::instance().setBackend(nullptr);
    Director::getInstance()->reset();
    TextureCache::instance().removeAllTextures();
    TextureCache::instance().forgetFailures();
    forgetMissingNodes();
    SpriteFrameCache::instance().removeSpriteFrames();
    FileUtils::instance().reset();
    // Last, so that anything the resets above log still goes to this fixture's `lines`.
    setLogSink(std::move(oldSink_));
}

void EngineFixture::putPng(const std::string& name, int w, int h, Color4B fill) {
    // Four bytes a pixel, so 2 x 3 takes 24. The cast comes first so the whole product is computed
    // as size_t, not int.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = fill.r, rgba[i + 1] = fill.g, rgba[i + 2] = fill.b, rgba[i + 3] = fill.a;
    }
    auto png = encodePng(rgba.data(), w, h);
    // A failed ASSERT leaves only putPng: no file is written and the test body carries on.
    ASSERT_TRUE(png.has_value()) << name;
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    std::ofstream(tmp.path() + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
}

void EngineFixture::putText(const std::string& name, const std::string& text) {
    std::ofstream(tmp.path() + "/" + name, std::ios::binary) << text;
}

void EngineFixture::step(int frames) {
    for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(1.0f / 60);
}

size_t EngineFixture::countLines(const std::string& fragment) const {
    // Counts lines, not occurrences: a line holding the fragment twice adds one, and an empty
    // fragment matches every line.
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(fragment) != std::string::npos;
    }));
}

}  // namespace test
