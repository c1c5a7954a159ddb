// What one frame of action updates costs on a busy screen: 1,000 and 10,000 nodes each looping an eased
// move, scale and fade, measured through the whole director frame and through the action manager alone
// (also at 100 nodes, where everything stays in the cache: the cost of the work itself), next to a plain
// loop of virtual updates over small structs as the reference point.
// Target: 10,000 nodes within 1 ms a frame (100 ns a node) in the release build.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// The loop each node runs; `pace` spreads the nodes over different points of their cycles.
tl::Action* busyLoop(float pace) {
    using namespace tl;
    return RepeatForever::create(Sequence::create(
        EaseInOut::create(MoveBy::create(0.5f * pace, {40, 0}), 2),
        EaseCubicActionInOut::create(ScaleTo::create(0.4f * pace, 1.5f)), FadeTo::create(0.3f * pace, 128),
        EaseInOut::create(MoveBy::create(0.5f * pace, {-40, 0}), 2),
        EaseCubicActionInOut::create(ScaleTo::create(0.4f * pace, 1.0f)), FadeTo::create(0.3f * pace, 255)));
}

// A running scene with `count` busy nodes, a few frames in so every chain is past its first step.
void buildScene(int count) {
    tl::Director* director = tl::Director::getInstance();
    director->reset();
    tl::Scene* scene = tl::Scene::create();
    director->runWithScene(scene);
    for (int i = 0; i < count; ++i) {
        tl::Node* node = tl::Node::create();
        node->setPosition(static_cast<float>(i % 640), static_cast<float>(i / 640));
        scene->addChild(node);
        node->runAction(busyLoop(1.0f + 0.05f * static_cast<float>(i % 13)));
    }
    for (int i = 0; i < 30; ++i) director->mainLoop(kFrame);
}

void reportPerNode(benchmark::State& state, int count) {
    state.counters["nodes"] = count;
    // Seconds per node update, printed with an SI prefix (n = nanoseconds).
    state.counters["per_node"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DirectorFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    buildScene(count);
    tl::Director* director = tl::Director::getInstance();
    for (auto _ : state) director->mainLoop(kFrame);
    reportPerNode(state, count);
    director->reset();
}
BENCHMARK(BM_DirectorFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ActionManagerUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    buildScene(count);
    tl::ActionManager* actions = tl::Director::getInstance()->getActionManager();
    for (auto _ : state) actions->update(kFrame);
    reportPerNode(state, count);
    tl::Director::getInstance()->reset();
}
BENCHMARK(BM_ActionManagerUpdate)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The reference: heap-allocated objects of a few kinds, each updated through a virtual call.
struct Thing {
    virtual ~Thing() = default;
    virtual void update(float dt) = 0;
    float x = 0, y = 0, scale = 1, opacity = 255;
};
struct Mover final : Thing {
    void update(float dt) override { x += 40 * dt; }
};
struct Scaler final : Thing {
    void update(float dt) override { scale += 0.5f * dt; }
};
struct Fader final : Thing {
    void update(float dt) override { opacity -= 100 * dt; }
};

void BM_VirtualUpdateBaseline(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<Thing>> things;
    things.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        switch (i % 3) {
            case 0:
                things.push_back(std::make_unique<Mover>());
                break;
            case 1:
                things.push_back(std::make_unique<Scaler>());
                break;
            default:
                things.push_back(std::make_unique<Fader>());
                break;
        }
    }
    for (auto _ : state) {
        for (auto& t : things) t->update(kFrame);
        benchmark::ClobberMemory();
    }
    reportPerNode(state, count);
}
BENCHMARK(BM_VirtualUpdateBaseline)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
