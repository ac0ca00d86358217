// A table view of 10,000 rows scrolled from the top to the end, one offset step at a time: each step is
// one reuse pass. Reports the time per pass and the cells alive; the cells stay bounded by the rows in
// sight plus the free queue, however long the table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>

#include "UIComponent/qzTableView.h"
#include "engine/base/Reset.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

constexpr unsigned kRows = 10000;
constexpr float kCellW = 300, kCellH = 50, kViewH = 400;

struct Source : eng::Node, qzTableViewDataSource {
    static Source* create() { return eng::autoreleased(new Source); }
    eng::Size cellSizeForTable(qzTableView*) override { return {kCellW, kCellH}; }
    unsigned numberOfCellsInTableView(qzTableView*) override { return kRows; }
    qzTableViewCell* tableCellAtIndex(qzTableView* table, unsigned) override {
        qzTableViewCell* cell = table->dequeueCell();
        if (cell) return cell;
        ++created;
        cell = qzTableViewCell::create();
        cell->setContentSize({kCellW, kCellH});
        return cell;
    }
    std::size_t created = 0;
};

void BM_ScrollTenThousandRows(benchmark::State& state) {
    const float step = static_cast<float>(state.range(0));
    eng::resetEngine();
    eng::Director& d = eng::Director::instance();
    d.runWithScene(eng::Scene::create());
    d.step(0);
    Source* source = Source::create();
    d.runningScene()->addChild(source);
    qzTableView* table = qzTableView::create(source, {kCellW, kViewH});
    table->setVerticalFillOrder(qzTableViewFillTopDown);
    source->addChild(table);
    table->reloadData();

    // The rows in sight, one more that the window's lower edge touches, and the row on its way out.
    const std::size_t bound = static_cast<std::size_t>(kViewH / kCellH) + 2;
    std::size_t passes = 0, mostLive = 0;
    for (auto _ : state) {
        table->setContentOffset(table->minContainerOffset());
        for (float y = table->minContainerOffset().y; y < 0; y += step) {
            table->setContentOffset({0, y});
            ++passes;
            mostLive = std::max(mostLive, table->usedCellCount() + table->freeQueue().count());
        }
        benchmark::DoNotOptimize(table->usedCellCount());
    }
    state.counters["passes"] = benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsRate |
                                                                                benchmark::Counter::kInvert);
    state.counters["live_cells_max"] = static_cast<double>(mostLive);
    state.counters["cells_created"] = static_cast<double>(source->created);
    state.SetLabel("passes = seconds per reuse pass");
    if (mostLive > bound || source->created > bound)
        state.SkipWithError("live cells grew beyond the rows in sight plus the queue");
    eng::resetEngine();
}
// One row per step, and a finger's few points per frame.
BENCHMARK(BM_ScrollTenThousandRows)->Arg(50)->Arg(7)->Unit(benchmark::kMillisecond);

}  // namespace
