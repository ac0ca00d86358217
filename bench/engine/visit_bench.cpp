// One visit of a scene of 2,000 sprites into the headless recorder (the drawing part of a frame).
#include <benchmark/benchmark.h>

#include "engine/base/Reset.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/TextureCache.h"

namespace {

void BM_VisitSprites(benchmark::State& state) {
    eng::resetEngine();
    eng::Director& d = eng::Director::instance();
    eng::TextureCache::shared().registerPictureSize("scene/map/tiles.png", 1024, 1024);
    eng::TextureCache::shared().registerPictureSize("icon/items.png", 512, 512);
    eng::Scene* scene = eng::Scene::create();
    d.runWithScene(scene);
    d.step(0);
    // A map's worth: 20 layers of 100 sprites, mixed z orders, sub-rectangles, flips and a clip.
    for (int g = 0; g < 20; ++g) {
        eng::Node* layer = eng::Node::create();
        layer->setPosition(static_cast<float>(g * 10), 0);
        layer->setScale(g % 2 ? 0.86f : 1.0f);
        scene->addChild(layer, g % 4);
        for (int i = 0; i < 100; ++i) {
            const char* file = i % 3 ? "scene/map/tiles.png" : "icon/items.png";
            eng::Sprite* s = eng::Sprite::create(file, eng::Rect((i % 8) * 64.0f, (i / 8) * 32.0f, 64, 32));
            s->setPosition(static_cast<float>(i * 8), static_cast<float>(g * 24));
            s->setFlipX(i % 5 == 0);
            s->setRotation(i % 7 == 0 ? 90.0f : 0.0f);
            layer->addChild(s, i % 3 - 1);
        }
    }
    eng::RecordingRenderer& rec = *d.recorder();
    for (auto _ : state) {
        rec.beginFrame();
        scene->visit(rec);
        rec.endFrame();
        benchmark::DoNotOptimize(rec.lastFrame().data());
    }
    if (rec.lastFrame().size() != 2000) state.SkipWithError("not every sprite was drawn");
    state.SetItemsProcessed(state.iterations() * 2000);
    state.SetLabel("per visit of 2000 sprites");
    eng::resetEngine();
}
BENCHMARK(BM_VisitSprites)->Unit(benchmark::kMicrosecond);

}  // namespace
