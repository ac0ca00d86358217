// One visit of a scene of 2,000 sprites into the headless recorder (the drawing part of a frame).
#include <benchmark/benchmark.h>

#include "SpriteScene.h"
#include "engine/base/Reset.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/sprites/TextureCache.h"

namespace {

// Times one walk of the shared sprite scene into the director's recorder, from beginFrame to
// endFrame, without stepping the director in the loop. Both picture sizes are registered before
// the scene creates its sprites from those names.
void BM_VisitSprites(benchmark::State& state) {
    eng::resetEngine();
    eng::TextureCache::shared().registerPictureSize(bench_scene::kTiles, 1024, 1024);
    eng::TextureCache::shared().registerPictureSize(bench_scene::kItems, 512, 512);
    eng::Scene* scene = bench_scene::spriteScene();
    eng::RecordingRenderer& rec = *eng::Director::instance().recorder();
    for (auto _ : state) {
        rec.beginFrame();
        scene->visit(rec);
        rec.endFrame();
        benchmark::DoNotOptimize(rec.lastFrame().data());
    }
    // Checked on the last frame only: a count other than 2,000 entries marks the run as an error,
    // so a visit that skips sprites cannot pass as a faster one.
    if (rec.lastFrame().size() != bench_scene::kSprites) state.SkipWithError("not every sprite was drawn");
    state.SetItemsProcessed(state.iterations() * bench_scene::kSprites);
    state.SetLabel("per visit of 2000 sprites");
    eng::resetEngine();
}
BENCHMARK(BM_VisitSprites)->Unit(benchmark::kMicrosecond);

}  // namespace
