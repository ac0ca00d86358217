/*
 * Measures what it costs to draw a scene in pixels, beside a plain memset of a buffer of the same
 * size. timeFrames draws one frame ahead of the benchmark loop, then starts the instruction
 * counter, so the count covers the loop alone, beforeFrame calls included. Once the loop ends, the
 * count is attached to the state, and the hash for the label and the optional picture are both
 * taken from the last frame the renderer holds.
 */
#include "bench/support/PixelFrames.h"

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace bench {

namespace {

// The processor's count of instructions retired by this thread in user space, where the machine gives
// one (virtual machines often do not).
class InstructionCounter {
public:
    InstructionCounter() {
        perf_event_attr attr;
        std::memset(&attr, 0, sizeof attr);
        attr.size = sizeof attr;
        attr.type = PERF_TYPE_HARDWARE;
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        // Created stopped, so nothing is counted until start() enables it.
        attr.disabled = 1;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        // Thread 0 with processor -1 means the calling thread on whichever processor it runs. A
        // refusal returns -1, which available() reports.
        fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    }
    ~InstructionCounter() {
        if (fd_ >= 0) close(fd_);
    }
    // A copy would close the same descriptor a second time.
    InstructionCounter(const InstructionCounter&) = delete;
    InstructionCounter& operator=(const InstructionCounter&) = delete;

    bool available() const { return fd_ >= 0; }
    void start() {
        ioctl(fd_, PERF_EVENT_IOC_RESET, 0);
        ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
    }
    // The instructions since start; 0 when the count cannot be read.
    uint64_t stop() {
        ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0);
        uint64_t count = 0;
        return read(fd_, &count, sizeof count) == static_cast<ssize_t>(sizeof count) ? count : 0;
    }

private:
    int fd_ = -1;
};

void drawFrame(eng::PixelRenderer& renderer, eng::Node& scene) {
    renderer.beginFrame();
    scene.visit(renderer);
    renderer.endFrame();
}

// Out of line, each of its own, so that a profiler counts the timed frames apart from the first.
[[gnu::noinline]] void drawFirstFrame(eng::PixelRenderer& renderer, eng::Node& scene) { drawFrame(renderer, scene); }
[[gnu::noinline]] void drawTimedFrame(eng::PixelRenderer& renderer, eng::Node& scene) {
    drawFrame(renderer, scene);
    benchmark::DoNotOptimize(renderer.frame().pixels.data());
}

}  // namespace

void BM_MemsetFrame(benchmark::State& state) {
    std::vector<uint32_t> frame(static_cast<std::size_t>(kFrameWidth) * kFrameHeight);
    int i = 0;
    for (auto _ : state) {
        // The fill byte changes with each iteration and wraps after 255.
        std::memset(frame.data(), ++i & 0xff, frame.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    // 800 × 480 × 4 = 1,536,000 bytes an iteration.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.size() * sizeof(uint32_t)));
}

uint64_t frameHash(const eng::Image& frame) {
    uint64_t h = 0xcbf29ce484222325u;
    // Bytes are taken by shifting, lowest first, so memory byte order plays no part: 0x11223344
    // feeds 44, 33, 22, 11.
    for (uint32_t p : frame.pixels)
        for (int k = 0; k < 4; ++k) h = (h ^ ((p >> (8 * k)) & 0xff)) * 0x100000001b3u;
    return h;
}

void timeFrames(benchmark::State& state, eng::PixelRenderer& renderer, eng::Node& scene, const std::string& what,
                const std::string& shot, const std::function<void(int)>& beforeFrame) {
    int frame = 0;
    // The untimed frame takes number 0, so the first timed one gets 1.
    if (beforeFrame) beforeFrame(frame++);
    drawFirstFrame(renderer, scene);
    InstructionCounter counter;
    if (counter.available()) counter.start();
    for (auto _ : state) {
        if (beforeFrame) beforeFrame(frame++);
        drawTimedFrame(renderer, scene);
    }
    // kAvgIterations has the library divide the total by the number of iterations.
    if (counter.available())
        state.counters["instructions"] = benchmark::Counter(static_cast<double>(counter.stop()), benchmark::Counter::kAvgIterations);
    // Sixteen hex digits and the terminator fit.
    char hash[24];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(frameHash(renderer.frame())));
    state.SetLabel(what + "; frame " + hash);
    if (shot.empty()) return;
    const std::filesystem::path folder = std::filesystem::path(GAME_BINARY_DIR) / "bench" / "shots";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    eng::writePng((folder / (shot + ".png")).string(), renderer.frame(), true);
}

}  // namespace bench
