// The pixel renderer held to its plain painter: whole scenes, seeded at random, drawn by the renderer
// (occlusion culling, reordering, its routines) and by the plain painter (every draw in order, the
// general formulas pixel by pixel) come out byte for byte alike.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/render/PixelRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/TextureCache.h"
#include "support/EngineTest.h"
#include "support/RandomScene.h"
#include "support/TempDir.h"

namespace {

class PlainPainterTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        random_scene::writePictures(dir.path());
        eng::FileUtils::shared().setPackageRoot(dir.str());
        eng::TextureCache::shared().setMode(eng::TextureCache::Mode::Placeholder);
        auto r = std::make_unique<eng::PixelRenderer>();
        pixels = r.get();
        director().setRenderer(std::move(r));
        director().runWithScene(eng::Scene::create());
        advance(16667);
    }
    // The next three frames by the renderer (draws that mix texels are kept from the second on, and
    // painted from their samples in the second and third), then one by the plain painter.
    std::pair<std::vector<eng::Image>, eng::Image> bothWays() {
        pixels->setShortcuts(true);
        std::vector<eng::Image> fast;
        for (int k = 0; k < 3; ++k) {
            advance(16667);
            fast.push_back(pixels->frame());
        }
        pixels->setShortcuts(false);
        advance(16667);
        eng::Image plain = pixels->frame();
        pixels->setShortcuts(true);
        return {std::move(fast), std::move(plain)};
    }

    testing_support::TempDir dir;
    eng::PixelRenderer* pixels = nullptr;
};

TEST_F(PlainPainterTest, RandomWholeScenesDrawAsThePlainPainterDrawsThem) {
    struct Screen {
        eng::Size frame, design;
    };
    // At the design's own size, and scaled up as a larger phone shows it.
    const Screen screens[] = {{{320, 200}, {320, 200}}, {{480, 300}, {320, 200}}};
    int inked = 0;
    std::size_t kept = 0;
    for (uint32_t seed = 1; seed <= 48; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const Screen& screen = screens[seed % 2];
        director().setFrameSize(screen.frame);
        director().setDesignResolution(screen.design);
        eng::Node* scene = director().runningScene();
        scene->removeAllChildren();
        random_scene::SeededChoices choices(seed);
        random_scene::Builder(choices, screen.design.width, screen.design.height).build(scene, 40);
        const auto [fast, plain] = bothWays();
        for (const eng::Image& f : fast) {
            ASSERT_EQ(f.width, plain.width);
            EXPECT_EQ(f.pixels, plain.pixels);
        }
        kept += pixels->sampleCache().kept();
        inked += static_cast<int>(std::count_if(plain.pixels.begin(), plain.pixels.end(),
                                                [](uint32_t p) { return p != eng::packRgba(0, 0, 0, 255); }));
    }
    // The scenes drew: most of their pixels have something on them, and every routine painted some.
    EXPECT_GT(inked, 48 * 320 * 200 / 2);
    EXPECT_GT(kept, 48u);
    for (std::size_t k = 0; k <= eng::raster::kRoutineCount; ++k)
        EXPECT_GT(pixels->paintRoom().taken[k], 0u) << eng::raster::routineName(k);
}

}  // namespace
