// Entering the world as a person does: the client program logs in against both stand-in programs on
// 127.0.0.1 and taps the enter-game button, once on the stand-ins of missing pictures (the loading
// screen's own time) and once on the generated sample art, drawing every frame in pixels. The time runs
// from the tap to the world's first frame drawn; the client's peak resident memory is that of the
// world, and it says how many pictures it decoded from how many files.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/Ratios.h"
#include "desktop/Script.h"
#include "support/ChildProgram.h"
#include "support/TempDir.h"

namespace {

const std::string kSource = GAME_SOURCE_DIR;
const std::string kScript = kSource + "/bench/desktop/world_entry.script";

struct Entry {
    double seconds = 0;    // from the enter-game tap to the world's first frame
    double peakBytes = 0;  // the client's peak resident memory
    unsigned decoded = 0, files = 0;
};

// The number after `fragment` on the first line at or after `from` that holds it; the line's end in `at`.
std::optional<double> numberAfter(const std::string& log, const std::string& fragment, size_t from, size_t* at) {
    const size_t found = log.find(fragment, from);
    if (found == std::string::npos) return std::nullopt;
    if (at) *at = found + fragment.size();
    return std::strtod(log.c_str() + found + fragment.size(), nullptr);
}

std::optional<Entry> enterWorld(bool sampleArt, std::string& error) {
    std::vector<desktop::ScriptEvent> events;
    desktop::ScriptHeader header;
    if (!desktop::loadScript(kScript, events, error, &header)) return std::nullopt;
    double tap = -1;  // the enter-game button's touch-up: the script's last
    for (const desktop::ScriptEvent& e : events)
        if (e.kind == desktop::ScriptEvent::Kind::TouchUp) tap = e.at;

    testing_support::TempDir dir;
    using Program = testing_support::ChildProgram;
    Program game({STANDIN_SERVER_PATH, "--port", "0", "--scenario", kSource + "/tools/standin-server/" + header.scenario,
                  "--data", kSource + "/Resources"},
                 dir.str() + "standin-server.log");
    Program web({STANDIN_WEB_PATH, "--port", "0", "--root", kSource + "/Resources"}, dir.str() + "standin-web.log");
    const std::string gamePort = game.firstLine(), webPort = web.firstLine();
    if (gamePort.empty() || webPort.empty()) {
        error = "the stand-ins did not start";
        return std::nullopt;
    }
    std::vector<std::string> args{GAME_DESKTOP_PATH, "--resources", kSource + "/Resources", "--data",
                                  dir.str() + "data", "--game-server", "127.0.0.1:" + gamePort, "--web-service",
                                  "127.0.0.1:" + webPort, "--seconds", "0", "--script", kScript, "--headless",
                                  "--shots", dir.str() + "shots"};
    if (sampleArt) args.insert(args.end(), {"--art", SAMPLE_ART_DIR});
    Program client(args, dir.str() + "client.log");
    const int status = client.waitExit(std::chrono::seconds(60));
    const std::string log = client.output() + client.output(".err");
    if (status != 0) {
        error = "the client did not end well: " + log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
        return std::nullopt;
    }
    const size_t world = log.find("scene: world");
    const std::optional<double> drawn =
        world == std::string::npos ? std::nullopt : numberAfter(log, "a new scene drawn at ", world, nullptr);
    if (!drawn || tap < 0) {
        error = "the world was not drawn";
        return std::nullopt;
    }
    Entry entry{*drawn - tap, client.peakBytes()};
    size_t at = log.rfind("game-desktop: decoded ");
    if (at != std::string::npos) {
        entry.decoded = static_cast<unsigned>(numberAfter(log, "decoded ", at, &at).value_or(0));
        entry.files = static_cast<unsigned>(numberAfter(log, "pictures from ", at, nullptr).value_or(0));
    }
    return entry;
}

double g_ownSeconds = 0;  // the loading screen's own time, once its case has run

void runEntries(benchmark::State& state, bool sampleArt) {
    double seconds = 0, peak = 0;
    unsigned decoded = 0, files = 0;
    for (auto _ : state) {
        std::string error;
        const std::optional<Entry> entry = enterWorld(sampleArt, error);
        if (!entry) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(entry->seconds);
        seconds += entry->seconds;
        peak = std::max(peak, entry->peakBytes);
        decoded = entry->decoded;
        files = entry->files;
    }
    const double mean = seconds / static_cast<double>(state.iterations());
    state.counters["peak_RSS_MB"] = peak / (1024 * 1024);
    state.counters["decoded"] = decoded;
    state.counters["files"] = files;
    if (!sampleArt) g_ownSeconds = mean;
    else if (g_ownSeconds > 0) state.counters["added_s"] = mean - g_ownSeconds;
}

void BM_LoadingScreenOwnTime(benchmark::State& state) {
    runEntries(state, false);
    state.SetLabel("tap to world, stand-ins of missing pictures");
}
void BM_WorldEntryWithSampleArt(benchmark::State& state) {
    runEntries(state, true);
    state.SetLabel("tap to world, sample art");
}
// Each iteration is a whole client run of some 15 s: three of each, named as the report names them.
BENCHMARK(BM_LoadingScreenOwnTime)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldEntryWithSampleArt)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

const bench::Ratio kEntry("world entry with sample art / the loading screen's own time",
                          "BM_WorldEntryWithSampleArt/iterations:3/manual_time",
                          "BM_LoadingScreenOwnTime/iterations:3/manual_time", {}, true);

}  // namespace
