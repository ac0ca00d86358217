#pragma once
// Fixture of the world scene: the sample data installed in a writable folder of its own and loaded,
// the pictures and sprite frames of the models, shadows, bars, rings, marks, tap marker, effects and
// map tiles registered by size (strict picture mode), a player record on a sample map, a running
// scene, the manual clock (advance), the audio recorder, and, where requests are checked, the stand-in
// game server on 127.0.0.1 with the connection linked to it.
//
// A test builds a map layer in the running scene (mapLayer()), enters the world on it
// (enterWorld(), which posts "PlayerInfo" as the player record's push does) and drives it the way
// the game does: taps in screen space, posts, clock steps.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/buf.h"
#include "Common/csv.h"
#include "Common/packet.h"
#include "Common/records/login_requests.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/Map/Player.h"
#include "GameScene/UI/SystemWindows.h"
#include "Net/ConnectionHandler.h"
#include "StandinServer.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace world_test {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kRoleId = 0x50000123;  // sex 1, job 1
constexpr int32_t kFieldMap = 520006;     // 3420 x 1290, monsters
constexpr int32_t kVillageMap = 520001;   // 3780 x 1140, 68 NPCs, scene effects
constexpr eng::Size kBodySize{120, 200};
constexpr int kModelFrames = 4;  // frames 01..04 of every motion and facing

// Counts the posts of one notification and keeps their payloads.
class PostLog : public eng::Ref {
public:
    static eng::RefPtr<PostLog> observe(const char* name) {
        eng::RefPtr<PostLog> log = eng::RefPtr<PostLog>::adopt(new PostLog);
        eng::NotificationCenter::shared().addObserver(log.get(), &PostLog::on, name);
        return log;
    }
    ~PostLog() override { eng::NotificationCenter::shared().removeAllObservers(this); }
    size_t count() const { return payloads.size(); }
    std::vector<eng::NotificationPayload> payloads;
    // Filled at delivery for records that live only while the post runs.
    std::function<void(const eng::NotificationPayload&)> onPost;

private:
    PostLog() = default;
    void on(const eng::NotificationPayload& p) {
        payloads.push_back(p);
        if (onPost) onPost(p);
    }
};

// The names of the observed notifications in the order they were posted.
class PostOrder {
public:
    explicit PostOrder(std::initializer_list<const char*> names) {
        for (const char* n : names) {
            eng::RefPtr<PostLog> log = PostLog::observe(n);
            log->onPost = [this, name = std::string(n)](const eng::NotificationPayload&) { order.push_back(name); };
            logs_.push_back(log);
        }
    }
    PostOrder(const PostOrder&) = delete;
    PostOrder& operator=(const PostOrder&) = delete;
    std::vector<std::string> order;

private:
    std::vector<eng::RefPtr<PostLog>> logs_;
};

class WorldTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SystemWindows::installAll();
        namespace fs = std::filesystem;
        fs::copy(fs::path(GAME_SOURCE_DIR) / "Resources", writable.path() / "Resources",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        eng::FileUtils::shared().setWritablePath(writable.str());
        eng::Settings::shared().setString(ConnectionHandler::kServerSetting, "127.0.0.1:1");
        eng::TextureCache::shared().setMode(eng::TextureCache::Mode::Strict);
        {
            testing_support::LogCapture quiet;
            GlobalDataMgr::purgeGlobalDataMgr();
            GlobalDataMgr::sharedGlobalDataMgr();
        }
        registerPictures();
        setPlayer(kFieldMap, 600, 500);
        director().runWithScene(eng::Scene::create());
        advance(16667);
    }
    void TearDown() override {
        if (game) game->stop();
        ConnectionHandler::purgeConnectionHandler();
        {
            testing_support::LogCapture quiet;
            GlobalDataMgr::purgeGlobalDataMgr();
        }
        EngineTest::TearDown();
    }

    // --- the data store ---
    static GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }
    static player_subset* me() { return store()->getPlayer(); }
    // The own player's record: the sample role on a map at a point, level 12, full HP.
    static void setPlayer(int32_t mapId, uint16_t x, uint16_t y, uint32_t roleId = kRoleId) {
        player_subset* p = me();
        *p = player_subset{};
        p->role_id = roleId;
        p->sex = static_cast<uint16_t>(roleId >> 30);
        p->job = static_cast<uint16_t>((roleId >> 28) & 3);
        p->map_id = static_cast<uint32_t>(mapId);
        p->x = x;
        p->y = y;
        p->level = 12;
        p->hp_max = 800;
        p->hp = 800;
        std::strcpy(p->role_name, "林风");
    }
    static void setClockOffset(uint64_t ms) { store()->getTimeSync()->offset = ms; }
    // Appends rows to the installed copy of a table and loads the store again (with no map layer
    // built: a layer takes its tables once).
    void addRows(const char* table, const std::string& lines) {
        std::string path = writable.str() + "/Resources/" + table;
        std::FILE* f = std::fopen(path.c_str(), "a");
        ASSERT_NE(f, nullptr);
        std::fputs(lines.c_str(), f);
        std::fclose(f);
        testing_support::LogCapture quiet;
        GlobalDataMgr::purgeGlobalDataMgr();
        GlobalDataMgr::sharedGlobalDataMgr();
        setPlayer(kFieldMap, 600, 500);
    }

    // --- the map ---
    // A map layer in the running scene, as the world root adds it.
    MapManagerLayer* mapLayer() {
        if (!map_) {
            map_ = MapManagerLayer::create();
            director().runningScene()->addChild(map_.get());
        }
        return map_.get();
    }
    // Takes the map layer out of the scene; the next mapLayer() builds a new one.
    void dropMapLayer() {
        if (map_) map_->removeFromParent();
        map_.reset();
        advance(16667);  // the layer goes with the frame's releases
    }
    // The player record's push: builds the record's map with the own player.
    Player* enterWorld() {
        mapLayer();
        eng::NotificationCenter::shared().post("PlayerInfo", eng::NotificationPayload::ofInt(0));
        return own();
    }
    Player* enterWorld(int32_t mapId, uint16_t x, uint16_t y) {
        setPlayer(mapId, x, y);
        return enterWorld();
    }
    Player* own() const { return map_ ? map_->getPlayer() : nullptr; }
    eng::Node* container() const { return map_ ? map_->mapLayer() : nullptr; }
    // A walk grid open everywhere (or drawn by the test with setMapValue).
    AstarArr* openGrid() {
        AstarArr* grid = map_->walkGrid();
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c) grid->setMapValue(r, c, 0);
        return grid;
    }
    // Sets the grid cell under a map point.
    void setCell(eng::Vec2 p, uint8_t value) {
        map_info_s info = map_->walkGrid()->mapInfo();
        coordinte_s cell = AstarArr::screen_to_45(info, {static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)});
        map_->walkGrid()->setMapValue(cell.x, cell.y, value);
    }

    // --- input ---
    // A tap at a map point, delivered in screen space.
    void tapMap(eng::Vec2 mapPoint) {
        eng::Vec2 world = container()->convertToWorldSpace(mapPoint);
        director().touchDispatcher().injectTap(1, world);
    }
    static void tapNode(const eng::Node* n, eng::Vec2 local = {}) {
        director().touchDispatcher().injectTap(1, n->convertToWorldSpace(local));
    }

    // --- sound ---
    static std::vector<eng::AudioRecorder::Call> audioCalls(const char* op) {
        std::vector<eng::AudioRecorder::Call> out;
        for (const auto& c : eng::AudioRecorder::current()->calls())
            if (c.op == op) out.push_back(c);
        return out;
    }

    // --- the stand-in game server ---
    void startServer(standin_game::Scenario scenario) {
        game = std::make_unique<standin_game::Server>(std::move(scenario));
        ASSERT_TRUE(game->start(0));
        eng::Settings::shared().setString(ConnectionHandler::kServerSetting,
                                          "127.0.0.1:" + std::to_string(game->port()));
    }
    // The stand-in's default scenario (its world on 黑风岭).
    static standin_game::Scenario defaultScenario() {
        standin_game::Scenario scenario;
        std::string error;
        EXPECT_TRUE(standin_game::loadScenario(GAME_SOURCE_DIR "/tools/standin-server/default.scenario", &scenario,
                                               &error))
            << error;
        return scenario;
    }
    // The enter request 0x0012, as the server list sends it: the stand-in answers with the player
    // record and its world.
    static void sendEnterRequest() {
        choose_role_req_s enter{1, 4242};
        ConnectionHandler::sharedConnectionHandler()->sendToServer(0x0012, 1, &enter, kChooseRoleReqDesc,
                                                                   field_count(kChooseRoleReqDesc));
    }
    // Starts a server of the default kind and links the connection to it.
    void linkServer(standin_game::Scenario scenario = {}) {
        startServer(std::move(scenario));
        ConnectionHandler* c = ConnectionHandler::sharedConnectionHandler();
        ASSERT_GE(c->linkServer(), 0);
        c->setUserID(4242);
        for (int i = 0; i < 200 && game->accepted() < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The requests of one command the server has received so far, waiting (bounded) for `atLeast`.
    std::vector<standin_game::Request> requestsOf(uint16_t cmd, size_t atLeast = 0, int timeoutMs = 1000) const {
        std::vector<standin_game::Request> out;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            out.clear();
            for (auto& r : game->requests())
                if (r.cmd == cmd) out.push_back(r);
            if (out.size() >= atLeast || std::chrono::steady_clock::now() > deadline) return out;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // The body bytes of a request as it arrived (the 20-byte header cut off).
    static Bytes bodyOf(const standin_game::Request& r) { return Bytes(r.packet.begin() + 20, r.packet.end()); }
    // Polls the connection as the frame loop would, until done() or a bounded number of polls.
    static bool pollUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 300 && !done(); ++i) {
            if (!ConnectionHandler::exists()) return done();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ConnectionHandler::sharedConnectionHandler()->updateData(0);
        }
        return done();
    }

    // --- pictures ---
    static void registerModel(const std::string& model, const std::string& texture, bool bar) {
        std::vector<std::pair<std::string, eng::Size>> frames;
        for (const char* motion : {"w", "r", "a", "d", "s"})
            for (const char* facing : {"d", "t", "r"})
                for (int i = 1; i <= kModelFrames; ++i) {
                    char name[128];
                    std::snprintf(name, sizeof name, "%s_%s_%s_%02d.png", model.c_str(), motion, facing, i);
                    frames.emplace_back(name, kBodySize);
                }
        frames.emplace_back(model + "_y_y.png", eng::Size{60, 30});
        if (bar) {
            frames.emplace_back(model + "_bg.png", eng::Size{64, 8});
            frames.emplace_back(model + "_bar.png", eng::Size{60, 6});
        }
        eng::SpriteFrameCache::shared().addTestSheet(texture + ".plist", texture, frames);
    }
    static void registerFrames(const std::string& sheet, const std::string& pattern, int first, int last,
                               eng::Size size = {40, 40}) {
        std::vector<std::pair<std::string, eng::Size>> frames;
        for (int i = first; i <= last; ++i) {
            char name[128];
            std::snprintf(name, sizeof name, pattern.c_str(), i);
            frames.emplace_back(name, size);
        }
        eng::SpriteFrameCache::shared().addTestSheet(sheet + ".plist", sheet + ".png", frames);
    }
    static void registerPictures() {
        auto& cache = eng::TextureCache::shared();
        for (const char* model : {"hsnan_36_2", "rysnan_30_2", "hsnv_37_2", "rysnv_31_2", "hsnan_36_1"})
            registerModel(model, std::string("animation/actor_animate/") + model + ".pvr.ccz", true);
        for (const char* model : {"txh005", "txh006", "txh008", "txh010", "shenshou01"})
            registerModel(model, std::string("animation/monsteraction/") + model + ".pvr.ccz", true);
        for (const char* model : {"cw01", "cw02"})
            registerModel(model, std::string("animation/pet_animate/") + model + ".pvr.ccz", false);
        registerNpcModels();
        registerFrames("test/rings_monster", "a_xz_02_%02d.png", 1, 4, {80, 40});
        registerFrames("test/rings_player", "a_xz_03_%02d.png", 1, 4, {80, 40});
        registerFrames("test/rings_npc", "a_xz_01_%02d.png", 1, 4, {80, 40});
        registerFrames("test/tap", "a_djtx_%02d.png", 1, 5);
        registerFrames("test/stun", "a_xuanyun_%d.png", 1, 4);
        registerFrames("test/hold", "a_dingshen_%d.png", 1, 4);
        registerFrames("test/mark1", "rwkj_%02d.png", 1, 6);
        registerFrames("test/mark2", "rwjxz_%02d.png", 1, 6);
        registerFrames("test/levelup", "a_shengji_%02d.png", 1, 3);
        for (int level = 1; level <= 3; ++level)
            registerFrames("test/aura" + std::to_string(level), "hsnan_36_2_0" + std::to_string(level) + "_%d.png", 0, 3);
        cache.registerPictureSize("empty.png", 60, 120);
        cache.registerPictureSize("ui/ui_auto_move.png", 100, 30);
        cache.registerPictureSize("common/progress_hot.png", 600, 20);
        cache.registerPictureSize("common/progress_bk.png", 620, 30);
        for (const char* bg : {"common/loading_hsnv_bg.png", "common/loading_hsnan_bg.png", "common/loading_rynv_bg.png",
                               "common/loading_rynan_bg.png"})
            cache.registerPictureSize(bg, 800, 480);
        for (const char* dir : {"heifengling", "lihuacun"})
            for (int i = 1; i <= 8; ++i) {
                char name[96];
                std::snprintf(name, sizeof name, "scene/map/%s/%s_%02d.jpg", dir, dir, i);
                cache.registerPictureSize(name, 1024, 1024);
            }
    }
    // Every NPC model of the NPC table: wait frames in the facing NPCs stand in, plus the shared shadow.
    static void registerNpcModels() {
        csv_s* npcs = store()->getNpcTable();
        std::vector<std::pair<std::string, eng::Size>> frames;
        for (uint32_t row = 3; npcs && row < npcs->rows; ++row) {
            const char* model = csv_data(npcs, static_cast<int>(row), 6);
            if (!model || !*model) continue;
            for (const char* facing : {"t", "d", "r"}) {
                char name[128];
                std::snprintf(name, sizeof name, "%s_w_%s_01.png", model, facing);
                frames.emplace_back(name, kBodySize);
            }
        }
        frames.emplace_back("NPCAnimate_y_y.png", eng::Size{60, 30});
        eng::SpriteFrameCache::shared().addTestSheet("animation/NPCAnimate.plist", "animation/NPCAnimate.pvr.ccz", frames);
    }

    testing_support::TempDir writable;
    std::unique_ptr<standin_game::Server> game;
    eng::RefPtr<MapManagerLayer> map_;
};

}  // namespace world_test
