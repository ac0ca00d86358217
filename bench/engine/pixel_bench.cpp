// Screens drawn by the pixel renderer into an 800 × 480 frame, beside a memset of the frame (the
// fill-rate limit of the machine): a label-heavy window (a list of 40 rows of text over a frame, as the
// game's list windows show them), stand-in boxes of 100 and of 1,000 pictures found nowhere, and the
// 2,000-sprite visit of opaque pictures (a secondary figure).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "SpriteScene.h"
#include "bench/support/PixelFrames.h"
#include "bench/support/Ratios.h"
#include "engine/base/Reset.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/PixelRenderer.h"
#include "engine/sprites/NineSliceSprite.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/TextLabel.h"

namespace {

// A folder of this run's own: runs at the same time must not remove each other's pictures.
std::filesystem::path runFolder(const char* what) {
    return std::filesystem::temp_directory_path() / (std::string(what) + "_" + std::to_string(getpid()));
}

// An opaque picture of noise, written where the file utilities find it.
void writePicture(const std::filesystem::path& root, const char* name, int side, uint32_t seed) {
    std::mt19937 random(seed);
    eng::Image img(side, side);
    for (uint32_t& p : img.pixels) p = random() | 0xff000000u;
    std::filesystem::create_directories((root / name).parent_path());
    eng::writePng((root / name).string(), img, true);
}

// A window's frame picture: a dark middle inside a lighter border, its corners rounded off.
void writeFrame(const std::filesystem::path& root, const char* name) {
    constexpr int kSide = 48, kBorder = 6;
    eng::Image img(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int edge = std::min({x, y, kSide - 1 - x, kSide - 1 - y});
            const int dx = std::max(0, kBorder - std::min(x, kSide - 1 - x)), dy = std::max(0, kBorder - std::min(y, kSide - 1 - y));
            const bool outside = dx * dx + dy * dy > kBorder * kBorder;
            img.at(x, y) = outside ? 0 : edge < 3 ? eng::packRgba(200, 170, 110, 255) : eng::packRgba(30, 24, 18, 255);
        }
    std::filesystem::create_directories((root / name).parent_path());
    eng::writePng((root / name).string(), img, false);
}

// The pixel renderer in the director, 800 × 480 at scale 1.
eng::PixelRenderer& pixelDirector() {
    eng::Director& d = eng::Director::instance();
    d.setFrameSize({bench::kFrameWidth, bench::kFrameHeight});
    auto owned = std::make_unique<eng::PixelRenderer>();
    eng::PixelRenderer& pixels = *owned;
    d.setRenderer(std::move(owned));
    return pixels;
}

void BM_PixelVisitSprites(benchmark::State& state) {
    eng::resetEngine();
    const std::filesystem::path root = runFolder("pixel_bench_pictures");
    writePicture(root, bench_scene::kTiles, 1024, 1);
    writePicture(root, bench_scene::kItems, 512, 2);
    eng::FileUtils::shared().setPackageRoot(root.string());
    eng::PixelRenderer& pixels = pixelDirector();
    eng::Scene* scene = bench_scene::spriteScene();
    bench::timeFrames(state, pixels, *scene, "per frame of 2000 opaque sprites, 800 x 480");
    if (pixels.lastCalls().size() != bench_scene::kSprites) state.SkipWithError("not every sprite was drawn");
    state.SetItemsProcessed(state.iterations() * bench_scene::kSprites);
    eng::resetEngine();
    std::filesystem::remove_all(root);
}

// A list window: its frame stretched over the screen, a title, and 40 rows of text in two columns, each
// row a name (outlined every other row) and a figure (with a shadow every third row).
eng::Scene* listWindow() {
    eng::Director& d = eng::Director::instance();
    eng::Scene* scene = eng::Scene::create();
    d.runWithScene(scene);
    d.step(0);
    eng::NineSliceSprite* frame = eng::NineSliceSprite::create("ui/list_frame.png", eng::Rect(), eng::Rect(12, 12, 24, 24));
    frame->setPreferredSize({760, 456});
    frame->setPosition({400, 240});
    scene->addChild(frame);
    eng::TextLabel* title = eng::TextLabel::create("江湖排行榜", "Arial", 24);
    title->setPosition({400, 448});
    title->enableStroke({60, 30, 0}, 2);
    scene->addChild(title);
    static const char* const kNames[] = {"林风", "白衣客", "山贼喽啰", "黑风寨刀手", "侠客", "铁匠王", "小白狐", "黑风狼"};
    for (int row = 0; row < 40; ++row) {
        const float x = row < 20 ? 40.0f : 420.0f, y = 410.0f - static_cast<float>(row % 20) * 19.5f;
        char text[64];
        std::snprintf(text, sizeof text, "%d. %s 第%d层", row + 1, kNames[row % 8], 10 + row);
        eng::TextLabel* name = eng::TextLabel::create(text, "Arial", 16);
        name->setAnchorPoint({0, 0.5f});
        name->setPosition({x, y});
        name->setColor({255, static_cast<uint8_t>(200 + row), 120});
        if (row % 2 == 0) name->enableStroke({0, 0, 0}, 1);
        scene->addChild(name);
        std::snprintf(text, sizeof text, "战力 %d", 90000 - row * 1733);
        eng::TextLabel* figure = eng::TextLabel::create(text, "Arial", 16);
        figure->setAnchorPoint({1, 0.5f});
        figure->setPosition({x + 340, y});
        if (row % 3 == 0) figure->enableShadow({1, -1}, 0.8f, 0);
        scene->addChild(figure);
    }
    return scene;
}

void BM_PixelListWindow(benchmark::State& state) {
    eng::resetEngine();
    const std::filesystem::path root = runFolder("pixel_bench_window");
    writeFrame(root, "ui/list_frame.png");
    eng::FileUtils::shared().setPackageRoot(root.string());
    eng::PixelRenderer& pixels = pixelDirector();
    eng::Scene* scene = listWindow();
    bench::timeFrames(state, pixels, *scene, "a list of 40 rows of text over a frame, 800 x 480", "list-window");
    eng::resetEngine();
    std::filesystem::remove_all(root);
}

// Pictures found nowhere, each drawn as its stand-in box (its name in a frame), side by side.
void BM_PixelStandInBoxes(benchmark::State& state) {
    eng::resetEngine();
    eng::TextureCache::shared().setMode(eng::TextureCache::Mode::Placeholder);
    eng::PixelRenderer& pixels = pixelDirector();
    eng::Director& d = eng::Director::instance();
    eng::Scene* scene = eng::Scene::create();
    d.runWithScene(scene);
    d.step(0);
    const auto boxes = static_cast<int>(state.range(0));
    for (int k = 0; k < boxes; ++k) {
        const std::string name = "ui/missing/box_" + std::to_string(k) + ".png";
        eng::TextureCache::shared().registerPictureSize(name, 15, 11);
        eng::Sprite* s = eng::Sprite::create(name);
        s->setAnchorPoint({0, 0});
        s->setPosition({static_cast<float>(k % 50 * 16), static_cast<float>(k / 50 * 12)});
        scene->addChild(s);
    }
    bench::timeFrames(state, pixels, *scene, std::to_string(boxes) + " stand-in boxes of distinct pictures");
    eng::resetEngine();
}

BENCHMARK(bench::BM_MemsetFrame)->Name("BM_MemsetFrame")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixelStandInBoxes)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixelListWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixelVisitSprites)->Unit(benchmark::kMicrosecond);

// Ten times the boxes in ten times the time: no box costs more for being one of many.
const bench::Ratio kBoxes("1000 stand-in boxes / 100 stand-in boxes", "BM_PixelStandInBoxes/1000", "BM_PixelStandInBoxes/100",
                          11, true);
const bench::Ratio kWindow("list window / memset of the frame", "BM_PixelListWindow", "BM_MemsetFrame", 8, true);
// The secondary figure: once at most 30 memsets, it may grow by a fifth for a simpler renderer.
const bench::Ratio kFrame("2000 sprites / memset of the frame", "BM_PixelVisitSprites", "BM_MemsetFrame", {}, true);

}  // namespace
