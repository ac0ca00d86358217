#pragma once
// The harness of the fuzz targets that walk the command table: the world scene (map layer and HUD)
// running on the sample data in a writable folder of its own, the own player entered on a map, the
// windows a target names opened over it, then server bodies for the routed commands fed through the
// connection's dispatcher, the clock stepping between them so that windows, timers and walks run.
//
// Input: records of [route][length][body]: the route byte picks a command of the table, or of the
// target's own list where it names one (its place there, modulo the list's size), the length byte
// the body's size (255: the next two bytes, big-endian, give it), each body framed as the server
// frames it.
//
// A target includes this header once and calls route_walk::run from its LLVMFuzzerTestOneInput.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/buf.h"
#include "Common/packet.h"
#include "GameScene/MyScene.h"
#include "GameScene/UI/SystemWindows.h"
#include "GameScene/UI/UILayer.h"
#include "Net/CommandTable.h"
#include "Net/ConnectionHandler.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/TextureCache.h"
#include "ServerPacket.h"

namespace route_walk {

struct Target {
    // Posted (no payload) once the player has entered, in order: each opens a window of the target's.
    std::vector<std::string> windows;
    // Then called with the HUD, for windows no payload-less notice opens as the target wants them.
    std::function<void(UILayer& hud)> open;
    // The commands the route byte picks from; empty: every routed command.
    std::vector<uint16_t> commands;
};

constexpr uint32_t kRoleId = 0x50000123;
constexpr int32_t kFieldMap = 520006;
constexpr int64_t kStepMicros = 16667;  // one frame a packet
constexpr int64_t kFrameMicros = 16667;

// Once per process: a quiet log, the sample data copied into a scratch folder (windows write their
// settings there), every window installed, pictures as placeholders, a running scene.
inline eng::Scene* setUpOnce() {
    eng::setLogSink([](std::string_view) {});
    namespace fs = std::filesystem;
    // Removed when the process ends.
    struct ScratchFolder {
        char path[32] = "/tmp/route_walk_XXXXXX";
        ~ScratchFolder() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    };
    static ScratchFolder scratch;
    const char* dir = mkdtemp(scratch.path);
    if (!dir) std::abort();
    std::error_code ec;
    fs::copy(fs::path(GAME_SOURCE_DIR) / "Resources", fs::path(dir) / "Resources", fs::copy_options::recursive, ec);
    if (ec) std::abort();
    eng::FileUtils::shared().setWritablePath(std::string(dir) + "/");
    eng::Settings::shared().setInt(UILayer::kFirstEnterSetting, 1);  // no opening scene over the world
    SystemWindows::installAll();
    GlobalDataMgr::sharedGlobalDataMgr();
    eng::TextureCache::shared().setMode(eng::TextureCache::Mode::Placeholder);
    eng::Director& director = eng::Director::instance();
    director.runWithScene(eng::Scene::create());
    director.advance(kFrameMicros, kFrameMicros);
    return director.runningScene();
}

// The player record of the entry; the lists a login appends to start empty, as after a new login.
inline void resetPlayer() {
    GlobalDataMgr* store = GlobalDataMgr::sharedGlobalDataMgr();
    store->emptyLoginLists();
    store->getMessageChat()->clear();
    player_subset* me = store->getPlayer();
    *me = player_subset{};
    me->role_id = kRoleId;
    me->sex = 1;
    me->job = 1;
    me->level = 30;
    me->map_id = kFieldMap;
    me->x = 600;
    me->y = 500;
    me->hp_max = 800;
    me->hp = 800;
}

inline int run(const uint8_t* data, size_t size, const Target& target) {
    static eng::Scene* scene = setUpOnce();
    eng::Director& director = eng::Director::instance();
    resetPlayer();
    MyScene* root = MyScene::create();
    if (!root) return 0;
    scene->addChild(root, MyScene::kLayerZ);
    auto& center = eng::NotificationCenter::shared();
    center.post("PlayerInfo", eng::NotificationPayload::ofInt(0));
    for (const std::string& window : target.windows) center.post(window);
    if (target.open)
        for (eng::Node* child : root->children())
            if (auto* hud = dynamic_cast<UILayer*>(child)) target.open(*hud);
    director.advance(kFrameMicros, kFrameMicros);

    const std::span<const CommandRoute> routes = command_table::routes();
    ConnectionHandler* connection = ConnectionHandler::sharedConnectionHandler();
    buf_s* in = buf_calloc(1 << 17);
    size_t at = 0;
    while (in && at + 2 <= size) {
        const uint16_t cmd = target.commands.empty() ? routes[data[at] % routes.size()].cmdid
                                                     : target.commands[data[at] % target.commands.size()];
        size_t n = data[at + 1];
        at += 2;
        if (n == 255 && at + 2 <= size) {
            n = (static_cast<size_t>(data[at]) << 8) | data[at + 1];
            at += 2;
        }
        n = std::min({n, size - at, size_t{kPacketBodyMax}});
        const std::vector<uint8_t> packet = fuzz_support::serverPacket(cmd, data + at, n);
        at += n;
        buf_append(in, packet.data(), static_cast<uint32_t>(packet.size()));
        connection->handlerServerInfo(in);
        buf_reset(in);
        director.advance(kStepMicros, kFrameMicros);
    }
    buf_free(in);
    root->removeFromParent();
    director.advance(kFrameMicros, kFrameMicros);
    return 0;
}

}  // namespace route_walk
