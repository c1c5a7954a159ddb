// Touch dispatch cost: one touch (began + ended, nobody claims, so every listener is asked) through a
// screen of 200 buttons' node-bound listeners in the running scene; once with the cached order, once
// with the scene graph changed before every touch so the order is rebuilt.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"

using namespace tl;

namespace {

constexpr int kListeners = 200;

// A running scene with one listener per node, in a few local-z layers like a busy screen.
class Screen {
public:
    Screen() {
        Director* director = Director::getInstance();
        director->reset();
        scene = Scene::create();
        director->runWithScene(scene);
        for (int i = 0; i < kListeners; ++i) {
            Node* n = Node::create();
            n->setContentSize({40, 40});
            n->setPosition(static_cast<float>(i % 16) * 40, static_cast<float>(i / 16) * 40);
            scene->addChild(n, i % 5);
            auto* l = EventListenerTouchOneByOne::create();
            l->onTouchBegan = [this](Touch*, Event*) { return ++offers, false; };
            EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, n);
            nodes.push_back(n);
        }
        director->mainLoop(1.0f / 60);  // the pool lets go; the scene and the dispatcher hold the rest
    }
    ~Screen() { Director::getInstance()->reset(); }

    void touch() {
        EventDispatcher& d = EventDispatcher::instance();
        d.dispatchTouch(TouchPhase::Began, 1, {320, 480});
        d.dispatchTouch(TouchPhase::Ended, 1, {320, 480});
    }

    // Every listener must have been asked every time, or the figure means nothing.
    void report(benchmark::State& state) const {
        auto expected = static_cast<long long>(state.iterations()) * kListeners;
        if (offers != expected) state.SkipWithError("not every listener was asked");
        state.counters["per_listener"] = benchmark::Counter(
            static_cast<double>(expected), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    Scene* scene = nullptr;
    std::vector<Node*> nodes;
    long long offers = 0;
};

void BM_TouchThroughCachedOrder(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) screen.touch();
    screen.report(state);
}
BENCHMARK(BM_TouchThroughCachedOrder);

void BM_TouchAfterSceneGraphChange(benchmark::State& state) {
    Screen screen;
    size_t next = 0;
    for (auto _ : state) {
        // Re-inserting a node in its layer bumps the graph: the next touch rebuilds the order.
        Node* n = screen.nodes[next++ % screen.nodes.size()];
        screen.scene->reorderChild(n, n->getLocalZOrder());
        screen.touch();
    }
    screen.report(state);
}
BENCHMARK(BM_TouchAfterSceneGraphChange);

}  // namespace
