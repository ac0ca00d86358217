// One frame of a scene of 5,000 nodes with 1,000 running actions and 500 timers.
#include <benchmark/benchmark.h>

#include "engine/actions/Actions.h"
#include "engine/base/Reset.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "bench/support/Ratios.h"

namespace {

// Builds a tree of counting nodes under a fresh engine, hands actions and timers to some of them,
// then times the director's step of 16,667 microseconds. The nodes' list keeps creation order,
// each group ahead of its leaves, and the loops that start actions and timers pick from it by
// index. The engine is reset before and after, so the scene does not outlive the run.
struct Ticking : eng::Node {
    static Ticking* create() { return eng::autoreleased(new Ticking); }
    void tick(float) { ++ticks; }
    long ticks = 0;
};

void BM_Frame(benchmark::State& state) {
    eng::resetEngine();
    eng::Director& d = eng::Director::instance();
    eng::Scene* scene = eng::Scene::create();
    d.runWithScene(scene);
    d.step(0);
    // A tree of groups, as windows and map layers make one: 50 groups of 99 leaves.
    std::vector<Ticking*> nodes;
    for (int g = 0; g < 50; ++g) {
        Ticking* group = Ticking::create();
        scene->addChild(group, g % 3);
        nodes.push_back(group);
        for (int i = 0; i < 99; ++i) {
            Ticking* n = Ticking::create();
            n->setPosition(static_cast<float>(i), static_cast<float>(g));
            group->addChild(n, i % 5);
            nodes.push_back(n);
        }
    }
    for (int i = 0; i < 1000; ++i) {
        // The last index is 999 * 5 = 4995, inside the 5,000 nodes. Each group sits at a multiple
        // of 100, so all 50 groups move as well.
        eng::Node* n = nodes[static_cast<std::size_t>(i) * 5];
        if (i % 2 == 0)
            n->runAction(eng::RepeatForever::create(eng::Sequence::create(
                {eng::MoveBy::create(0.5f, {10, 0}), eng::MoveBy::create(0.5f, {-10, 0})})));
        else
            n->runAction(eng::RepeatForever::create(eng::RotateBy::create(1, 360)));
    }
    // Intervals run 0, 0.01, 0.02 and 0.03 s, on both sides of the 0.0167 s step.
    for (int i = 0; i < 500; ++i)
        nodes[static_cast<std::size_t>(i) * 9 + 1]->schedule(&Ticking::tick, (i % 4) * 0.01f);
    for (auto _ : state) d.step(16667);
    state.counters["nodes"] = 5000;
    state.SetLabel("per frame");
    eng::resetEngine();
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

const bench::Ratio kFrame("frame / the 16.7 ms of a frame at 60 fps", "BM_Frame", 16.667e-3);

}  // namespace
