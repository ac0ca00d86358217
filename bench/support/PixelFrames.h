#pragma once
// What the benchmarks of screens drawn in pixels share: a memset of the frame as their reference (the
// fill-rate limit of the machine, measured in the same run), the timed frames themselves with their
// instruction count where the machine's counters give one, and a hash of the frame drawn, so that a
// change that alters a pixel shows in the label.
//
//   BENCHMARK(bench::BM_MemsetFrame)->Unit(benchmark::kMicrosecond);
//   bench::timeFrames(state, renderer, *scene, "world screen");

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/PixelRenderer.h"
#include "engine/scene/Node.h"

namespace bench {

constexpr int kFrameWidth = 800, kFrameHeight = 480;

// One memset of an 800 × 480 RGBA frame an iteration.
void BM_MemsetFrame(benchmark::State& state);

// FNV-1a of the frame's pixels: the same frame, the same figure (on one build).
uint64_t frameHash(const eng::Image& frame);

// Frames of the scene drawn by the renderer (its visit included) as the state's iterations, after one
// frame drawn untimed (pictures decoded, text drawn); counters "instructions" (per frame, where the
// machine counts them) and the label `what` with the frame's hash. The last frame is written to
// <build>/bench/shots/<shot>.png when `shot` is given, to look at what was measured. `beforeFrame`, when
// given, is called with the frame's number before each frame (timed with it): a camera that moves.
void timeFrames(benchmark::State& state, eng::PixelRenderer& renderer, eng::Node& scene, const std::string& what,
                const std::string& shot = {}, const std::function<void(int)>& beforeFrame = {});

}  // namespace bench
