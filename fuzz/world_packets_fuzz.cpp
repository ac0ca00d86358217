// Arbitrary bodies of the world pushes (0xF501, 0xF502, 0xF503, 0xF505, 0xF514, 0xF706) through the
// dispatcher into a map layer on a small map with the own player, some of them while a map change
// is pending; the clock steps between packets so that started walks run.
//
// Input: records of [selector][body length][body], the selector choosing the command (and, with
// its top bit, pending mode), each body framed as the server frames it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/buf.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "Net/ConnectionHandler.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/TextureCache.h"
#include "support/ServerPacket.h"

namespace {

constexpr uint16_t kCommands[] = {0xF501, 0xF502, 0xF503, 0xF505, 0xF514, 0xF706};
constexpr uint32_t kRoleId = 0x50000123;
constexpr int32_t kSmallMap = 522101;  // 1080 x 660, bandits (21008) and snakes (22001)

eng::Scene* setUp() {
    eng::setLogSink([](std::string_view) {});
    // The sample tables, read in place: the world handlers write no files.
    eng::FileUtils::shared().setWritablePath(GAME_SOURCE_DIR);
    GlobalDataMgr::sharedGlobalDataMgr();
    eng::TextureCache::shared().setMode(eng::TextureCache::Mode::Placeholder);
    eng::Director& director = eng::Director::instance();
    director.runWithScene(eng::Scene::create());
    director.advance(16667, 16667);
    return director.runningScene();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static eng::Scene* scene = setUp();
    eng::Director& director = eng::Director::instance();
    player_subset* me = GlobalDataMgr::sharedGlobalDataMgr()->getPlayer();
    *me = player_subset{};
    me->role_id = kRoleId;
    me->map_id = kSmallMap;
    me->x = 300;
    me->y = 300;
    MapManagerLayer* map = MapManagerLayer::create();
    scene->addChild(map);
    map->InitMap(kSmallMap, {300, 300});
    map->initPlayer(kSmallMap, {300, 300});

    buf_s* in = buf_calloc(1 << 17);
    size_t at = 0;
    while (in && at + 2 <= size) {
        const uint8_t selector = data[at];
        const size_t n = std::min<size_t>(data[at + 1], size - at - 2);
        std::vector<uint8_t> packet = fuzz_support::serverPacket(kCommands[(selector & 0x7F) % 6], data + at + 2, n);
        at += 2 + n;
        map->SetInsertType(selector & 0x80);
        buf_append(in, packet.data(), static_cast<uint32_t>(packet.size()));
        ConnectionHandler::sharedConnectionHandler()->handlerServerInfo(in);
        buf_reset(in);
        director.advance(50000, 16667);
    }
    buf_free(in);
    map->ClearMapContent();
    map->removeFromParent();
    director.advance(16667, 16667);
    return 0;
}
