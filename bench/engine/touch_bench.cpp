// Touch dispatch over 300 registered handlers, priorities spread as the windows use them.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/base/Reset.h"
#include "engine/events/TouchDispatcher.h"

namespace {

// Claims a touch inside its rectangle, as a window's handler does.
struct Handler : eng::Ref, eng::TouchDelegate {
    explicit Handler(eng::Rect r) : area(r) {}
    bool touchBegan(eng::Touch* t) override { return area.containsPoint(t->location()); }
    void touchMoved(eng::Touch* t) override { benchmark::DoNotOptimize(t->location()); }
    eng::Rect area;
};

const int kPriorities[] = {-9000, -540, -441, -150, -147, -142, -128, -3, -2, 0, 1, 10, 20, 50};

std::vector<eng::RefPtr<Handler>> registerHandlers(int count) {
    eng::TouchDispatcher& d = eng::TouchDispatcher::shared();
    std::vector<eng::RefPtr<Handler>> handlers;
    for (int i = 0; i < count; ++i) {
        // Small rectangles across the screen; every tenth covers the whole of it and does not swallow.
        eng::Rect r = i % 10 == 0 ? eng::Rect(0, 0, 800, 480)
                                  : eng::Rect(static_cast<float>(i % 20) * 40, static_cast<float>(i % 12) * 40, 30, 30);
        auto h = eng::RefPtr<Handler>::adopt(new Handler(r));
        d.addTargetedDelegate(h.get(), kPriorities[i % std::size(kPriorities)], i % 10 != 0);
        handlers.push_back(h);
    }
    return handlers;
}

// A tap that most handlers refuse and that reaches the end of the list.
void BM_TapThrough300Handlers(benchmark::State& state) {
    eng::resetEngine();
    auto handlers = registerHandlers(300);
    eng::TouchDispatcher& d = eng::TouchDispatcher::shared();
    for (auto _ : state) d.injectTap(1, {795, 475});
    state.SetLabel("per tap (begin + end)");
    handlers.clear();
    eng::resetEngine();
}
BENCHMARK(BM_TapThrough300Handlers)->Unit(benchmark::kMicrosecond);

// A drag claimed by the thirty full-screen handlers.
void BM_MoveClaimedBy30Of300(benchmark::State& state) {
    eng::resetEngine();
    auto handlers = registerHandlers(300);
    eng::TouchDispatcher& d = eng::TouchDispatcher::shared();
    d.injectBegin(1, {795, 475});
    float x = 0;
    for (auto _ : state) {
        x = x > 700 ? 0 : x + 1;
        d.injectMove(1, {x, 475});
    }
    d.injectEnd(1, {x, 475});
    state.SetLabel("per move");
    handlers.clear();
    eng::resetEngine();
}
BENCHMARK(BM_MoveClaimedBy30Of300)->Unit(benchmark::kMicrosecond);

}  // namespace
