// The world screen a player sees, drawn by the pixel renderer into the 800 × 480 frame: the client plays
// desktop/scripts/login.script on the sample art against the two stand-ins (in this process, on
// 127.0.0.1) in game time, and the screen it leaves (the field map, the player with its pet, the
// monsters, the other player and the HUD with its labels) is drawn frame after frame, at rest and while
// the player walks (the map moving between pixels under the HUD); then the same map with 200 and with
// 1,000 units more (monsters and players with their names and bars) around the player. Each beside a
// memset of the frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Common/records/map.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/Map/Player.h"
#include "NativeEntry.h"
#include "StandinServer.h"
#include "StandinWeb.h"
#include "bench/support/PixelFrames.h"
#include "bench/support/Ratios.h"
#include "desktop/Host.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

const std::string kSource = GAME_SOURCE_DIR;

int nodesBelow(const eng::Node& n) {
    int count = 1;
    for (const eng::Node* c : n.children()) count += nodesBelow(*c);
    return count;
}

// The client in the world, as the login script leaves it; set up on first use and kept until the
// process ends (the game's start-up runs once a process).
class World {
public:
    static World& get() {
        static World* world = new World;
        return *world;
    }
    bool ready() const { return ready_; }
    eng::PixelRenderer* renderer() const { return dynamic_cast<eng::PixelRenderer*>(&eng::Director::instance().renderer()); }
    eng::Scene* scene() const { return eng::Director::instance().runningScene(); }
    // Units pushed by the stand-in around the player until there are `total` more than the scenario's.
    void addUnits(int total);
    int added() const { return added_; }

private:
    World();
    // The script's events at their times in game time, frame by frame (the stand-ins answer within the
    // frame that asks, as on a quiet link), until half a second after the last.
    void play(const std::vector<desktop::ScriptEvent>& script);
    void steps(int frames);

    std::filesystem::path folder_;
    std::unique_ptr<std::ofstream> log_;
    std::unique_ptr<standin_game::Server> game_;
    std::unique_ptr<standin_web::WebServer> web_;
    std::unique_ptr<desktop::Host> host_;
    bool ready_ = false;
    int added_ = 0;
};

World::World() : folder_(std::filesystem::temp_directory_path() / ("world_screen_bench_" + std::to_string(getpid()))) {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    // The client's and the stand-ins' lines go to a file of the run, not between the figures.
    log_ = std::make_unique<std::ofstream>(folder_ / "run.log");
    eng::setLogSink([this](std::string_view line) { *log_ << line << '\n'; });
    standin_game::Scenario scenario;
    std::string error;
    if (!standin_game::loadScenario((kSource + "/tools/standin-server/default.scenario").c_str(), &scenario, &error)) return;
    scenario.data = kSource + "/Resources";
    game_ = std::make_unique<standin_game::Server>(std::move(scenario));
    standin_web::Scenario site;
    site.root = kSource + "/Resources";
    web_ = std::make_unique<standin_web::WebServer>(site);
    if (!game_->start() || !web_->start()) return;

    desktop::Options options;
    options.resources = kSource + "/Resources";
    options.art = GAME_BINARY_DIR "/sample-art";
    options.data = (folder_ / "data").string();
    options.seconds = 0;
    options.gameServer = "127.0.0.1:" + std::to_string(game_->port());
    options.webService = "127.0.0.1:" + std::to_string(web_->port());
    options.shots = (folder_ / "shots").string();  // the script's shots also make the host draw in pixels
    options.headless = true;
    // The app's Java side has no part in what the world screen shows: left out, so that the benchmark
    // also runs under a profiler.
    options.javaBridge = false;
    if (!desktop::loadScript(kSource + "/desktop/scripts/login.script", options.script, error)) return;
    std::erase_if(options.script, [](const desktop::ScriptEvent& e) { return e.kind == desktop::ScriptEvent::Kind::Exit; });
    host_ = std::make_unique<desktop::Host>(options, desktop::AppHooks{&native_entry::init, &native_entry::enterBackground,
                                                                        &native_entry::enterForeground, &native_entry::onLoad});
    host_->launch();
    play(host_->options().script);
    ready_ = renderer() && scene() && MapManagerLayer::GetMapManager();
}

void World::steps(int frames) {
    for (int k = 0; k < frames; ++k) {
        eng::Director::instance().step(16667);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
}

void World::play(const std::vector<desktop::ScriptEvent>& script) {
    const int64_t end = script.empty() ? 0 : static_cast<int64_t>((script.back().at + 0.5) * 1e6);
    std::size_t next = 0;
    for (int64_t now = 0; now < end; now += 16667) {
        while (next < script.size() && static_cast<int64_t>(script[next].at * 1e6) <= now) host_->play(script[next++]);
        steps(1);
    }
}

void World::addUnits(int total) {
    const MapManagerLayer* map = MapManagerLayer::GetMapManager();
    const Player* player = map ? map->getPlayer() : nullptr;
    if (!player || added_ >= total) return;
    const eng::Vec2 centre = player->GetPlayerPosition();
    // Rows across the screen around the player, every other unit a monster of the map's kinds.
    constexpr uint32_t kKinds[] = {21008, 21017, 21022};
    for (; added_ < total; ++added_) {
        const int column = added_ % 25, row = added_ / 25 % 20;
        const auto x = static_cast<uint32_t>(centre.x - 360 + column * 30 + added_ / 500 * 12);
        const auto y = static_cast<uint32_t>(centre.y - 200 + row * 21 + added_ / 500 * 9);
        if (added_ % 2 == 0) {
            map_monster_r m{};
            m.id = static_cast<uint32_t>(added_ + 10) * 100000 + kKinds[added_ / 2 % 3];
            m.level = 5;
            m.x = x, m.y = y;
            m.hp_percent = static_cast<uint32_t>(20 + added_ % 80);
            game_->sendNow(standin_game::Event::push(standin_game::Event::kOnConnect, 0xF514, &m, kMapMonsterRDesc,
                                                     field_count(kMapMonsterRDesc)));
        } else {
            map_player_r_subset p{};
            p.pk_mode = 1;
            p.level = static_cast<uint8_t>(10 + added_ % 50);
            p.x = static_cast<uint16_t>(x), p.y = static_cast<uint16_t>(y);
            p.role_id = (added_ % 4 < 2 ? 0x90000000u : 0x50000000u) + 0x10000u + static_cast<uint32_t>(added_);
            std::snprintf(p.name, sizeof p.name, "侠客%d", added_);
            game_->sendNow(standin_game::Event::push(standin_game::Event::kOnConnect, 0xF502, &p,
                                                     kMapPlayerRSubsetDesc, field_count(kMapPlayerRSubsetDesc)));
        }
        if (added_ % 50 == 49) steps(2);
    }
    // Every unit made and its first motion frames shown: steps until the scene stops growing (a slow run,
    // under a profiler, takes the pushes in later).
    int before = -1, still = 0;
    for (int k = 0; k < 100 && still < 3; ++k) {
        steps(30);
        const int now = nodesBelow(*scene());
        still = now == before ? still + 1 : 0;
        before = now;
    }
}

void drawWorld(benchmark::State& state, int units, const char* what, const char* shot,
               const std::function<void(int)>& beforeFrame = {}) {
    World& world = World::get();
    if (!world.ready()) {
        state.SkipWithError("the client did not reach the world (see the run's log in the temporary folder)");
        return;
    }
    world.addUnits(units);
    char label[96];
    std::snprintf(label, sizeof label, "%s, %d nodes", what, nodesBelow(*world.scene()));
    bench::timeFrames(state, *world.renderer(), *world.scene(), label, shot, beforeFrame);
}

// The map as the camera shows it while the player walks: the point it centres on moves a step of a
// walk each frame (120 pixels a second on the slant at 60 frames a second: between pixels most frames),
// two seconds of walk from where it stood, again and again (the renderer keeps nothing of a frame for
// so long), through the game's own clamp of the map into the screen. Put back where it stood when it ends.
class CameraWalk {
public:
    CameraWalk() : map_(MapManagerLayer::GetMapManager()), layer_(map_ ? map_->mapLayer() : nullptr) {
        if (!layer_) return;
        start_ = layer_->position();
        const eng::Size visible = eng::Director::instance().visibleSize();
        centre_ = eng::Vec2(visible.width / 2 - start_.x, visible.height / 2 - start_.y);
    }
    ~CameraWalk() {
        if (layer_) layer_->setPosition(start_);
    }
    CameraWalk(const CameraWalk&) = delete;
    CameraWalk& operator=(const CameraWalk&) = delete;
    void step(int frame) const {
        if (!layer_) return;
        const auto along = static_cast<float>(frame % 120);
        map_->SetMapPosition(eng::Vec2(centre_.x + 1.79f * along, centre_.y + 0.89f * along));
    }

private:
    MapManagerLayer* map_;
    eng::Node* layer_;
    eng::Vec2 start_, centre_;
};

void BM_WorldScreen(benchmark::State& state) { drawWorld(state, 0, "world screen as the login script leaves it", "world-screen"); }
void BM_WorldScreenWalking(benchmark::State& state) {
    const CameraWalk walk;
    drawWorld(state, 0, "the world screen while the player walks", "world-screen-walking", [&](int frame) { walk.step(frame); });
}
void BM_WorldScreen200Units(benchmark::State& state) { drawWorld(state, 200, "the same map with 200 units more", "world-200-units"); }
void BM_WorldScreen1000Units(benchmark::State& state) {
    drawWorld(state, 1000, "the same map with 1000 units more", "world-1000-units");
}

BENCHMARK(bench::BM_MemsetFrame)->Name("BM_MemsetFrame")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldScreenWalking)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldScreen200Units)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldScreen1000Units)->Unit(benchmark::kMicrosecond);

const bench::Ratio kWorld("world screen / memset of the frame", "BM_WorldScreen", "BM_MemsetFrame", 10, true);
const bench::Ratio kWalking("world screen while the player walks / memset of the frame", "BM_WorldScreenWalking",
                           "BM_MemsetFrame", {}, true);
const bench::Ratio k200("world screen with 200 units / memset of the frame", "BM_WorldScreen200Units", "BM_MemsetFrame", {},
                        true);
const bench::Ratio k1000("world screen with 1000 units / memset of the frame", "BM_WorldScreen1000Units", "BM_MemsetFrame",
                         {}, true);
// A quarter of a frame at 60 frames a second.
const bench::Ratio k1000Frame("world screen with 1000 units / 4 ms", "BM_WorldScreen1000Units", 4e-3, 1, true);

}  // namespace
