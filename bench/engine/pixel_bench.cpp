// The 2,000-sprite visit drawn into an 800 × 480 framebuffer by the pixel renderer, beside a memset of
// a framebuffer of that size (the fill-rate limit of the machine). The sprites' pictures are opaque.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "SpriteScene.h"
#include "bench/support/Ratios.h"
#include "engine/base/Reset.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/PixelRenderer.h"

namespace {

constexpr int kWidth = 800, kHeight = 480;

// Microseconds one memset of the framebuffer takes, measured here and now.
double memsetMicros() {
    std::vector<uint32_t> frame(kWidth * kHeight);
    constexpr int kRounds = 2000;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        std::memset(frame.data(), i & 0xff, frame.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

void BM_MemsetFrame(benchmark::State& state) {
    std::vector<uint32_t> frame(kWidth * kHeight);
    int i = 0;
    for (auto _ : state) {
        std::memset(frame.data(), ++i & 0xff, frame.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.size() * sizeof(uint32_t)));
}
BENCHMARK(BM_MemsetFrame)->Unit(benchmark::kMicrosecond);

// An opaque picture of noise, written where the file utilities find it.
void writePicture(const std::filesystem::path& root, const char* name, int side, uint32_t seed) {
    std::mt19937 random(seed);
    eng::Image img(side, side);
    for (uint32_t& p : img.pixels) p = random() | 0xff000000u;
    std::filesystem::create_directories((root / name).parent_path());
    eng::writePng((root / name).string(), img, true);
}

// FNV-1a of the frame's pixels: the same frame, the same figure (on one build).
uint64_t frameHash(const eng::Image& img) {
    uint64_t h = 0xcbf29ce484222325u;
    for (uint32_t p : img.pixels)
        for (int k = 0; k < 4; ++k) h = (h ^ ((p >> (8 * k)) & 0xff)) * 0x100000001b3u;
    return h;
}

void BM_PixelVisitSprites(benchmark::State& state) {
    eng::resetEngine();
    // A folder of this run's own: runs at the same time must not remove each other's pictures.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("pixel_bench_pictures_" + std::to_string(getpid()));
    writePicture(root, bench_scene::kTiles, 1024, 1);
    writePicture(root, bench_scene::kItems, 512, 2);
    eng::FileUtils::shared().setPackageRoot(root.string());
    eng::Director& d = eng::Director::instance();
    d.setFrameSize({kWidth, kHeight});
    auto owned = std::make_unique<eng::PixelRenderer>();
    eng::PixelRenderer& pixels = *owned;
    d.setRenderer(std::move(owned));
    eng::Scene* scene = bench_scene::spriteScene();
    // The first frame decodes the pictures from their files (tens of milliseconds, once a run): it is
    // drawn before the timing, so that the figure is what every later frame takes.
    pixels.beginFrame();
    scene->visit(pixels);
    pixels.endFrame();
    for (auto _ : state) {
        pixels.beginFrame();
        scene->visit(pixels);
        pixels.endFrame();
        benchmark::DoNotOptimize(pixels.frame().pixels.data());
    }
    if (pixels.lastCalls().size() != bench_scene::kSprites) state.SkipWithError("not every sprite was drawn");
    state.SetItemsProcessed(state.iterations() * bench_scene::kSprites);
    const double memset = memsetMicros();
    state.counters["memset_us"] = memset;
    // Seconds per frame over seconds per memset.
    state.counters["x_memset"] = benchmark::Counter(
        memset * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    char label[96];
    std::snprintf(label, sizeof label, "per frame of 2000 opaque sprites, 800 x 480; frame %016llx",
                  static_cast<unsigned long long>(frameHash(pixels.frame())));
    state.SetLabel(label);
    eng::resetEngine();
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_PixelVisitSprites)->Unit(benchmark::kMicrosecond);

// A frame of sprites in the time of 30 memsets of the framebuffer at most.
const bench::Ratio kFrame("pixel frame / memset of the frame", "BM_PixelVisitSprites", "BM_MemsetFrame", 30);

}  // namespace
