/*
 * Builds the world map the player walks on and keeps the units standing on it. Almost everything
 * hangs off one scrolling child layer: tiles, scenery effects, NPCs, collectable goods, the player
 * and the pet. The arrival of the player's record drives the main path: old content is cleared,
 * monster sheets are loaded, the map and its walk grid are built, and the player and pet are
 * placed. Later notifications and touches act on that state. One instance is published through a
 * static slot, and the walk grid sits in a slot shared with other layers, so ownership is checked
 * before the grid is read or freed.
 */
#include "GameScene/Map/MapManagerLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Common/GlobalDataMgr.h"
#include "Common/ResourcePath.h"
#include "Common/SoundPlayer.h"
#include "Common/TextureManager.h"
#include "Common/csv.h"
#include "Common/records/fight.h"
#include "Common/utf8fit.h"
#include "GameScene/Map/CollectGoodsLayer.h"
#include "GameScene/Map/MonsterObject.h"
#include "GameScene/Map/NPCObject.h"
#include "GameScene/Map/PetObject.h"
#include "GameScene/Map/Player.h"
#include "GameScene/Map/WorldAssets.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Follow.h"
#include "engine/base/Log.h"
#include "engine/base/Reset.h"
#include "engine/scene/Director.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/TextLabel.h"

namespace {

constexpr int kSceneEffectMapId = 520001;
// Added to the depth an effect gets from its own y: if depthAt gives 200, the effect ends up at
// 350 and draws after a sibling left at 200.
constexpr int kSceneEffectRaise = 150;

using world_assets::cellIs;
using world_assets::cellNumber;
using world_assets::kFirstDataRow;
using world_assets::monsterSheetStem;
using world_assets::numberedFrames;
using world_assets::rowCount;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

struct SceneEffect {
    const char* name;
    eng::Vec2 point;
    float scale;
    float delay;
    float rotation;
};

// Points are in map coordinates, and delay is the time per animation frame. The first entry stands
// at (800, 1850), drawn at 0.7 of its size, turned by -45, with 0.2 per frame. Entries that share
// a name but differ in delay run out of step with each other.
constexpr SceneEffect kVillageEffects[] = {
    {"a_yangguang", {800, 1850}, 0.7f, 0.2f, -45},   {"star_light", {2218, 1050}, 1, 0.1f, 0},
    {"star_light_gold", {1627, 1800}, 1, 0.1f, 0},   {"star_light_blue", {2060, 1063}, 1, 0.1f, 0},
    {"fallen_leaves", {470, 1805}, 1, 0.1f, 0},      {"fallen_leaves_red", {1000, 1000}, 1, 0.1f, 0},
    {"a_dengguang", {993, 395}, 0.8f, 0.1f, 0},      {"a_dengguang", {1184, 321}, 1, 0.11f, 0},
    {"a_dengguang", {1211, 480}, 0.8f, 0.09f, 0},    {"a_dengguang", {1352, 397}, 0.3f, 0.12f, 0},
    {"a_dengguang", {1376, 375}, 1, 0.1f, 0},        {"a_dengguang", {1385, 417}, 0.5f, 0.12f, 0},
    {"a_dengguang", {1443, 261}, 0.7f, 0.15f, 0},    {"a_dengguang", {1517, 210}, 0.9f, 0.17f, 0},
    {"a_dengguang", {1532, 240}, 0.9f, 0.13f, 0},
};

}  // namespace

// Returns the slot by reference, so create and the destructor can assign through it. As a
// function-local static it is initialised on first use and does not depend on the order in which
// source files start up.
MapManagerLayer*& MapManagerLayer::own() {
    static MapManagerLayer* layer = nullptr;
    return layer;
}

namespace {
// The comma expression registers the hook while statics are initialised and then yields true; only
// that side effect matters, hence maybe_unused. After the hook has destroyed the grid a layer may
// still hold its old pointer, which is why walkGrid and the destructor compare it with the current
// grid and don't dereference it first.
[[maybe_unused]] const bool kResetHooked = (eng::registerResetHook([] { AstarArr::destroy_current(); }), true);
}  // namespace

MapManagerLayer* MapManagerLayer::create() {
    // The slot is filled before init runs, so code reached from init can already find the layer
    // through GetMapManager. The layer is autoreleased, so a caller that wants to keep it must
    // retain it, for instance by adding it to a scene.
    auto* layer = new MapManagerLayer;
    own() = layer;
    layer->autorelease();
    layer->init();
    return layer;
}

// Null before the first create and again after the published layer is destroyed, so callers have
// to check it.
MapManagerLayer* MapManagerLayer::GetMapManager() { return own(); }

// A map id of 0 means no map has been built yet; until then the answer comes from the map named in
// the player's record.
int32_t MapManagerLayer::CurrentMapId() {
    if (MapManagerLayer* map = own(); map && map->GetMapId() != 0) return map->GetMapId();
    return static_cast<int32_t>(store()->getPlayer()->map_id);
}

bool MapManagerLayer::init() {
    if (!Layer::init()) return false;
    // The world lives in a child layer of its own, so scrolling moves that child while this layer,
    // which takes the touches, stays put. The default size holds only until InitMap sets the real
    // one.
    eng::Layer* container = eng::Layer::create();
    if (container) {
        container->setPosition(0, 0);
        container->setContentSize({kDefaultWidth, kDefaultHeight});
        addChild(container, -1);
        m_pMapLayer = container;
    }
    // Only priority and swallowing are set here; InitMap switches touch on, once there is a map to
    // act on.
    setTouchPriority(0);
    setSwallowsTouches(true);
    GlobalDataMgr* data = store();
    // The table pointers are borrowed from the data store and kept for the life of the layer;
    // nothing here frees them.
    m_mapInfoTable = data->getMapInfoTable();
    m_mapMonsterTable = data->getMapMonsterTable();
    m_monsterBaseTable = data->getMonsterBaseTable();
    m_treasureMapTable = data->getTreasureMapTable();
    m_shenShouMonsterTable = data->getShenShouMonsterTable();
    addObservers();
    eng::TextureCache::shared().dumpCachedTextureInfo();
    return true;
}

// The center is handed this layer as a bare pointer, so the destructor has to take every
// registration back. Handlers that read a payload pointer cast it without a type check, so whoever
// posts a name must send exactly the type its handler expects.
void MapManagerLayer::addObservers() {
    auto& c = eng::NotificationCenter::shared();
    c.addObserver(this, &MapManagerLayer::ReplaceMap, "REPLACE_MAP");
    c.addObserver(this, &MapManagerLayer::TaskNpcCallBackPost, "wm_auto_move_s");
    c.addObserver(this, &MapManagerLayer::MoveToPointCallBack, "MOVETOPOINT");
    c.addObserver(this, &MapManagerLayer::LevelUpCallBack, "player_level_up");
    c.addObserver(this, &MapManagerLayer::MonsterAttack, "FightRes");
    c.addObserver(this, &MapManagerLayer::InitPlayerCallBack, "PlayerInfo");
    c.addObserver(this, &MapManagerLayer::StopMove, "wm_task_auto_stop");
    c.addObserver(this, &MapManagerLayer::ReviveCallBack, "revivie_noty");
    c.addObserver(this, &MapManagerLayer::InitServceRobotData, "COMPETIVE_FIGHT");
    c.addObserver(this, &MapManagerLayer::RobotData, "ROBOT_DATA");
    c.addObserver(this, &MapManagerLayer::LevePKMap, "compitive_over");
    c.addObserver(this, &MapManagerLayer::PlayerADDMpAndHp, "add_hp_mp");
    c.addObserver(this, &MapManagerLayer::InitPetRes, "pet_attr_data");
    c.addObserver(this, &MapManagerLayer::SeversReplaceMap, "severs_replace_map");
    c.addObserver(this, &MapManagerLayer::PracticeExp, "practice_exp");
    // Both notifications can change the worn equipment's count, so they share one handler, which
    // recounts from the store and ignores the payload.
    c.addObserver(this, &MapManagerLayer::ShowOrangeSpecial, "eqForgePacketRcv");
    c.addObserver(this, &MapManagerLayer::ShowOrangeSpecial, "equip_info");
}

MapManagerLayer::~MapManagerLayer() {
    // Goes first, so that no notification can reach the layer while its members are being torn
    // down.
    eng::NotificationCenter::shared().removeAllObservers(this);
    m_searcher.reset();
    m_pathCells.clear();
    m_pathPoints.clear();
    // The grid slot is shared: only the grid this layer built is freed.
    if (m_grid && AstarArr::current() == m_grid) AstarArr::destroy_current();
    m_grid = nullptr;
    if (own() == this) own() = nullptr;
    m_UnitMap.clear();
    m_TempPlayerMap.clear();
    m_TempMonsterMap.clear();
}

// Converting to the map layer's space takes out the scroll offset: with the map at (-300, 0),
// unscaled, a touch at (100, 50) becomes map point (400, 50). Both handlers get that same point.
// The touch is claimed even when there is no map layer.
bool MapManagerLayer::touchBegan(eng::Touch* touch) {
    if (!m_pMapLayer) return true;
    eng::Vec2 point = m_pMapLayer->convertToNodeSpace(touch->location());
    TouchCallBack(point);
    TouchAction(point);
    return true;
}

player_subset* MapManagerLayer::playerRecord() const { return store()->getPlayer(); }

Player* MapManagerLayer::getPlayer() const { return m_pPlayer.get(); }

PetObject* MapManagerLayer::ownPet() const { return m_ownPet.get(); }

void MapManagerLayer::setOwnPet(PetObject* pet) { m_ownPet = pet; }

// --- building a map ---

void MapManagerLayer::InitMap(int32_t mapId, eng::Vec2 point) {
    // The steps depend on each other. The size must be known before tiles, scroll position and
    // walk grid are worked out, and the cell size before gridInfo. Old content is not removed
    // here, so a caller that rebuilds must run ClearMapContent first or the new map piles up on
    // the old one.
    std::string key = std::to_string(mapId);
    eng::Size size{kDefaultWidth, kDefaultHeight};
    // A size of 0 or less counts as missing.
    if (csv_data_fid(m_mapInfoTable, key.c_str(), "map_x")) {
        int w = csv_int_fid(m_mapInfoTable, key.c_str(), "map_x", 0);
        int h = csv_int_fid(m_mapInfoTable, key.c_str(), "map_y", 0);
        // Width and height are taken together or not at all: map_x 3000 with map_y 0 keeps the
        // default for both.
        if (w > 0 && h > 0) size = {static_cast<float>(w), static_cast<float>(h)};
    }
    m_mapSize = size;
    if (m_pMapLayer) m_pMapLayer->setContentSize(size);
    TextureManager::sharedTextureManager()->RemoveTexture();
    RunSceneSpecial(mapId);
    // From here on CurrentMapId answers with the new map, even though its tiles and NPCs are still
    // to come.
    m_mapId = mapId;
    setTouchEnabled(true);
    if (eng::Sprite* tiles = eng::Sprite::create(); tiles && m_pMapLayer) {
        tiles->setAnchorPoint({0, 0});
        tiles->setPosition(0, 0);
        m_pMapLayer->addChild(tiles, kTileContainerZ);
        m_tiles = tiles;
        eng::log("pMapSprite->retainCount %d", static_cast<int>(tiles->retainCount()));
    }
    InitMapSpriteWithId(mapId, size);
    SetMapPosition(point);
    // gridInfo copies this into the grid description that cellOf uses to turn points into cells.
    m_cellSize = {kCellWidth, kCellHeight};
    InitAstarWithMapId(mapId);
    initNpc(mapId);
    InitCollectGoods(mapId);
    // Called for its side effect of refreshing m_gridInfo; the returned copy is not needed.
    gridInfo();
    RunBackMusic(mapId);
}

void MapManagerLayer::InitCollectGoods(int32_t mapId) {
    if (!m_pMapLayer) return;
    CollectGoodsLayer* goods = CollectGoodsLayer::create(m_pMapLayer->contentSize(), 0, mapId);
    if (!goods) return;
    goods->setAnchorPoint({0, 0});
    goods->setPosition(0, 0);
    goods->initAllGoods(mapId);
    m_pMapLayer->addChild(goods);
}

// The folder name comes from table text and passes through ResourcePath::checked before it becomes
// part of a path. An empty result makes InitMapSpriteWithId place no tiles.
std::string MapManagerLayer::GetMapDir(int32_t mapId) const {
    std::string key = std::to_string(mapId);
    return ResourcePath::checked(csv_text_fid(m_mapInfoTable, key.c_str(), "map_resource", ""));
}

void MapManagerLayer::InitMapSpriteWithId(int32_t mapId, eng::Size size) {
    eng::Sprite* container = m_tiles.get();
    if (!container) return;
    // Rounds up to whole tiles: an extent of exactly kTileSize gives 1, one unit more gives 2, and
    // 0 gives 0. The cap is applied while the number is still a double, so a huge extent cannot
    // overflow the conversion to int.
    auto tilesFor = [](float extent) {
        double n = std::trunc((static_cast<double>(extent) - 1) / kTileSize + 1);
        return n > 0 ? static_cast<int>(std::min<double>(n, kMaxTilesPerAxis)) : 0;
    };
    const int columns = tilesFor(size.width), rows = tilesFor(size.height);
    std::string dir = GetMapDir(mapId);
    // At most 255 bytes of the folder are kept, as the record's field holds.
    m_resourceDir = std::string(dir, 0, utf8_fit(dir.data(), dir.size(), 255));
    if (m_resourceDir.empty()) return;
    // Pictures are numbered from 1, row by row, starting at the map's origin. With 4 columns,
    // picture 6 has index 5 and lands in column 1, row 1. If columns is 0 the loop never runs, so
    // the remainder and division below cannot hit zero.
    for (int i = 1; i <= columns * rows; ++i) {
        // The folder name goes in twice at up to 255 bytes each; 510 bytes plus the fixed text and
        // the number fit in 640.
        char name[640];
        std::snprintf(name, sizeof name, "scene/map/%s/%s_%02d.jpg", m_resourceDir.c_str(), m_resourceDir.c_str(), i);
        eng::Sprite* tile = eng::Sprite::create(name);
        if (!tile) continue;  // a missing picture leaves a hole
        tile->setAnchorPoint({0, 0});
        const int column = (i - 1) % columns, row = (i - 1) / columns;
        tile->setPosition(static_cast<float>(kTileSize * column), static_cast<float>(kTileSize * row));
        container->addChild(tile);
    }
}

void MapManagerLayer::SetMapPosition(eng::Vec2 point) {
    if (!m_pMapLayer) return;
    // The far edges are clamped last, so a map smaller than the screen sits at (w − W, h − H).
    eng::Size visible = eng::Director::instance().visibleSize();
    // Clamps against m_mapSize, so InitMap has to store the size before it calls this.
    m_pMapLayer->setPosition(
        eng::Follow::clampedPosition(point, visible, eng::Rect(0, 0, m_mapSize.width, m_mapSize.height)));
}

void MapManagerLayer::InitAstarWithMapId(int32_t mapId) {
    // Empties the shared slot whoever built the grid in it, because the new grid takes that place.
    // A layer still holding the old pointer then gets null from walkGrid.
    AstarArr::destroy_current();
    // InitMap has already given the map layer its real size, so the grid covers the whole map and
    // not the default area.
    eng::Size size = m_pMapLayer ? m_pMapLayer->contentSize() : m_mapSize;
    m_grid = AstarArr::map_object_init(mapId, map_point::toInt(size.width), map_point::toInt(size.height));
    // The searcher is made once and reused for later maps; only the grid is rebuilt.
    if (!m_searcher) m_searcher = std::make_unique<Astar>();
}

// Scans the whole NPC table and creates an object for each row that belongs to this map. The
// record is a filled-in copy handed to NPCObject::create, while the position is read separately as
// plain ints and so isn't narrowed to 16 bits.
void MapManagerLayer::initNpc(int32_t mapId) {
    csv_s* table = store()->getNpcTable();
    for (int row = kFirstDataRow; row < rowCount(table); ++row) {
        long map = 0;
        // The map column is read by position, not by name. A missing cell skips the row, and text
        // that isn't a number parses as 0, which matches no real map id.
        const char* mapCell = csv_data(table, row, 3);
        if (!mapCell || (map = std::strtol(mapCell, nullptr, 10)) != mapId) continue;
        npc_sys_s record{};
        record.npc_id = static_cast<uint16_t>(csv_int_f(table, row, "npc_id", 0));
        record.display_no = static_cast<int16_t>(csv_int_f(table, row, "npc_display_no", 0));
        record.map = static_cast<int16_t>(csv_int_f(table, row, "npc_map", 0));
        record.title = static_cast<int16_t>(csv_int_f(table, row, "npc_title", 0));
        record.dialogue = static_cast<int16_t>(csv_int_f(table, row, "npc_dialogue", 0));
        record.x = static_cast<int16_t>(csv_int_f(table, row, "npc_xaxis", 0));
        record.y = static_cast<int16_t>(csv_int_f(table, row, "npc_yaxis", 0));
        record.event_trigger = static_cast<uint16_t>(csv_int_f(table, row, "npc_event_tigger", 0));
        const char* name = csv_text_f(table, row, "npc_name", "");
        // The copy is bounded by the size of the record's field, so a long name from the table
        // cannot run past it.
        utf8_copy(record.name, sizeof record.name, name, std::strlen(name));
        const char* icon = csv_text_f(table, row, "npc_icon1", "");
        utf8_copy(record.icon, sizeof record.icon, icon, std::strlen(icon));
        record.shadow_y = static_cast<uint16_t>(csv_int_f(table, row, "npc_shadow_y_axis", 0));
        const int id = csv_int_f(table, row, "npc_id", 0);
        eng::log("npcid ===================%d", id);
        const eng::Vec2 at{static_cast<float>(csv_int_f(table, row, "npc_xaxis", 0)),
                           static_cast<float>(csv_int_f(table, row, "npc_yaxis", 0))};
        NPCObject* npc = NPCObject::create(this, id, at, record);
        if (!npc || !m_pMapLayer) continue;
        npc->setPosition(at);
        m_pMapLayer->addChild(npc);
        // Runs after addChild because a child's depth can only be reordered within a parent it
        // already has.
        ZOrderLink(npc);
    }
}

void MapManagerLayer::RunSceneSpecial(int32_t mapId) {
    if (mapId != kSceneEffectMapId) return;
    for (const SceneEffect& e : kVillageEffects) SceneSpecial(e.name, e.point, e.scale, e.delay, e.rotation);
}

// Adds one looping effect, which stays until the map's children are removed. If no frames are
// found the sprite remains but shows nothing.
void MapManagerLayer::SceneSpecial(const char* name, eng::Vec2 point, float scale, float delay, float rotation) {
    if (!m_pMapLayer) return;
    eng::Sprite* effect = eng::Sprite::create();
    if (!effect) return;
    effect->setPosition(point);
    effect->setScale(scale);
    effect->setRotation(rotation);
    m_pMapLayer->addChild(effect, kSceneEffectZ);
    // Replaces the order given at addChild, so the depth that counts is the one derived from the
    // effect's y.
    m_pMapLayer->reorderChild(effect, map_point::depthAt(point.y) + kSceneEffectRaise);
    eng::Animation* frames = numberedFrames("%s_%02d.png", name, 1, 20, delay, eng::Animation::Missing::StopAtFirst);
    if (frames && !frames->frames().empty())
        effect->runAction(eng::RepeatForever::create(eng::Animate::create(frames)));
}

void MapManagerLayer::RunBackMusic(int32_t mapId) {
    if (mapId == 0) return;
    std::string key = std::to_string(mapId);
    std::string music = ResourcePath::checked(csv_text_fid(m_mapInfoTable, key.c_str(), "map_music", ""));
    // A row without a usable cell changes nothing, as no row does.
    if (music.empty()) return;
    // The old track is stopped before the new one starts, so a map that shares its music with the
    // last one starts it again from the beginning. The last argument to playMusic makes it loop.
    SoundPlayer* sound = SoundPlayer::sharedSoundPlayer();
    sound->stopBackgroundMusic(true);
    sound->playMusic(("music/background/" + music).c_str(), true);
}

void MapManagerLayer::AddMonsterFramesWithMonsterId(int32_t kind) {
    std::string stem = monsterSheetStem(m_monsterBaseTable, kind);
    if (!stem.empty()) eng::SpriteFrameCache::shared().addSpriteFramesWithFile(stem + ".plist");
}

// Collects monster kinds from two tables, the ordinary spawns and the treasure monsters, and loads
// a sprite sheet for each. A row counts only when its map matches and its monster cell holds a
// usable number. InitPlayerCallBack runs this before the map is built.
void MapManagerLayer::AddMonsterFramesWithMapId(int32_t mapId) {
    if (mapId == 0) return;
    for (int row = kFirstDataRow; row < rowCount(m_mapMonsterTable); ++row) {
        long kind = 0;
        if (!cellIs(m_mapMonsterTable, row, "scene_id_monster", mapId) ||
            !cellNumber(m_mapMonsterTable, row, "moster_id", &kind))
            continue;
        eng::log("m_MonsterId == %d", static_cast<int>(kind));
        AddMonsterFramesWithMonsterId(static_cast<int32_t>(kind));
    }
    for (int row = kFirstDataRow; row < rowCount(m_treasureMapTable); ++row) {
        long kind = 0;
        if (cellIs(m_treasureMapTable, row, "treasure_place_id", mapId) &&
            cellNumber(m_treasureMapTable, row, "treasure_moster_id", &kind))
            AddMonsterFramesWithMonsterId(static_cast<int32_t>(kind));
    }
}

void MapManagerLayer::RemoveMonsterTexture(int32_t mapId) {
    for (int row = kFirstDataRow; row < rowCount(m_mapMonsterTable); ++row) {
        long kind = 0;
        if (cellIs(m_mapMonsterTable, row, "scene_id_monster", mapId) &&
            cellNumber(m_mapMonsterTable, row, "moster_id", &kind))
            RemoveResourseWithMonsterId(static_cast<int32_t>(kind));
    }
}

// Frames and texture sit in separate caches under the same stem, one as .plist and one as .png, so
// both entries have to go before the sheet's memory can be given back.
void MapManagerLayer::RemoveResourseWithMonsterId(int32_t kind) {
    std::string stem = monsterSheetStem(m_monsterBaseTable, kind);
    if (stem.empty()) return;
    eng::SpriteFrameCache::shared().removeSpriteFramesFromFile(stem + ".plist");
    eng::TextureCache::shared().removeTextureForKey(stem + ".png");
}

// --- the own player ---

void MapManagerLayer::initPlayer(int32_t mapId, eng::Vec2 point) {
    // Replaces the own player. The old one is found by its tag, detached from notifications and
    // removed; the new one is then published in m_pPlayer before ReInitPet, which looks it up
    // there.
    player_subset* me = playerRecord();
    map_player_r_subset record{};
    record.x = map_point::toU16(point.x);
    record.y = map_point::toU16(point.y);
    record.role_id = me->role_id;
    // The record's field is 8 bits wide, so 300 becomes 255 where a plain cast would wrap it to
    // 44.
    record.orange_count = static_cast<uint8_t>(std::min(GetOrangeNum(), 255));
    if (!m_pMapLayer) return;
    if (auto* old = dynamic_cast<Player*>(m_pMapLayer->getChildByTag(kOwnPlayerTag))) {
        // Removing the node from its parent may drop the last reference, so this one keeps the
        // object alive until the block ends.
        eng::RefPtr<Player> keep(old);
        old->RemoveCCNotificationCenter();
        old->removeAllChildren();
        old->removeFromParent();
    }
    Player* player = Player::create(this, me->role_id, record);
    if (!player) return;
    m_pPlayer = player;
    player->setPosition(static_cast<float>(me->x), static_cast<float>(me->y));
    m_pMapLayer->addChild(player, 0, kOwnPlayerTag);
    ZOrderLink(player);
    player->SetGM();
    player->setMapManagerLayer(this);
    player->InitCCNotificationCenter();
    ReInitPet();
}

// The one place an own pet is made. Nothing happens without a player or a map layer, for an id
// that isn't a pet's, or while an own pet already exists, so repeated notices cannot produce two.
// The player and this layer both record the new pet.
PetObject* MapManagerLayer::createOwnPet(uint32_t petId, eng::Vec2 at) {
    Player* player = getPlayer();
    if (!player || !isPetId(petId) || ownPet() || !m_pMapLayer) return nullptr;
    PetObject* pet = PetObject::create(this, petId, player);
    if (!pet) return nullptr;
    player->SetPet(pet);
    pet->setPosition(at);
    m_pMapLayer->addChild(pet);
    ZOrderLink(pet);
    m_ownPet = pet;
    return pet;
}

void MapManagerLayer::ReInitPet() {
    Player* player = getPlayer();
    if (!player) return;
    // createOwnPet refuses while m_ownPet is still set, so the old pet has to be taken off first.
    // The new one starts 20 units up on both axes: a record at (500, 300) puts it at (520, 320).
    player->RemovePet();
    const player_subset* me = playerRecord();
    createOwnPet(store()->getPetAttrRes()->face_id,
                 {static_cast<float>(me->x) + 20, static_cast<float>(me->y) + 20});
}

void MapManagerLayer::RemoveAllObject() {
    // Gathers strong references first, because removing a unit can release it and can also lead
    // back into forgetUnit. With m_UnitMap already emptied and the loops running over this local
    // list, neither upsets the iteration. Players leave the notification center in a pass of their
    // own before anything is removed.
    std::vector<eng::RefPtr<Unit>> units;
    if (Player* own = getPlayer()) units.emplace_back(own);
    for (const auto& [id, unit] : m_UnitMap) units.emplace_back(unit);
    m_UnitMap.clear();
    for (const auto& unit : units)
        if (auto* player = dynamic_cast<Player*>(unit.get())) player->RemoveCCNotificationCenter();
    for (const auto& unit : units) {
        unit->removeAllChildren();
        unit->removeFromParent();
    }
    m_pPlayer.reset();
}

// Brings the layer back to the state before InitMap while keeping the map layer itself. The pet,
// fight serials and selected ring are dropped along with the units, since they belong to nodes of
// the old map. Running actions are stopped before the position is reset, so a scroll in progress
// cannot move it away again.
void MapManagerLayer::ClearMapContent() {
    m_ownPet.reset();
    RemoveAllObject();
    m_fightSerials.clear();
    m_selectedRing.reset();
    if (!m_pMapLayer) return;
    m_pMapLayer->stopAllActions();
    m_pMapLayer->removeAllChildren();
    m_pMapLayer->setPosition(0, 0);
}

// --- observers ---

void MapManagerLayer::InitPlayerCallBack(const eng::NotificationPayload&) {
    // Entry point for the player's record. Sheets are loaded, the map is built, and then the
    // player is added, because initPlayer needs the map layer filled in and sized. The completion
    // notices go out only after the player has its id and name.
    player_subset* me = playerRecord();
    // A record that comes again (a relogin) builds the map anew instead of on top of the old one.
    if (m_tiles || getPlayer() || !m_UnitMap.empty()) ClearMapContent();
    m_ReturnPoint = {me->x, me->y, me->map_id};
    const int32_t mapId = static_cast<int32_t>(me->map_id);
    const eng::Vec2 at{static_cast<float>(me->x), static_cast<float>(me->y)};
    AddMonsterFramesWithMapId(mapId);
    InitMap(mapId, at);
    auto& center = eng::NotificationCenter::shared();
    if (mapId == kPracticeMapId) center.post("get_exp_map", eng::NotificationPayload::ofInt(1));
    initPlayer(mapId, at);
    if (Player* player = getPlayer()) {
        player->SetGuid(static_cast<int32_t>(me->role_id));
        // The name field may fill its array with no terminating zero, so strnlen stops at the
        // field's size.
        player->SetPlayerName(std::string_view(me->role_name, strnlen(me->role_name, sizeof me->role_name)));
    }
    // A change asked for before a relogin gets no answer on the new link: what it kept aside is
    // released on the map built now, and what comes later goes straight onto it.
    InitReplaceObject();
    center.post("RES_PLAYER_COMPLATE");
    center.post("INIT_PLAYER_COMPLATE");
    // Posted last, so that listeners reacting to a death find the map and player already in place.
    if (me->hp == 0) {
        center.post("STOPAUTOFIGHT");
        center.post("PLAYER_DEATH");
    }
}

void MapManagerLayer::InitPetRes(const eng::NotificationPayload& payload) {
    auto* record = static_cast<const player_pet_res_s*>(payload.pointer());
    // A notice without a payload falls back to the record kept in the store.
    if (!record) record = store()->getPetAttrRes();
    Player* player = getPlayer();
    if (!player) return;
    // Here the offset is taken from where the player stands on screen, not from the record: at
    // (500, 300) the pet appears at (480, 280).
    createOwnPet(record->face_id, player->position() - eng::Vec2{20, 20});
}

void MapManagerLayer::LevelUpCallBack(const eng::NotificationPayload&) {
    Player* player = getPlayer();
    if (!player) return;
    player->SetBlood();
    player->LevelUpAnimation();
}

void MapManagerLayer::ReviveCallBack(const eng::NotificationPayload&) {
    if (Player* player = getPlayer()) player->SetBlood();
}

void MapManagerLayer::PlayerADDMpAndHp(const eng::NotificationPayload& payload) {
    Player* player = getPlayer();
    if (!player) return;
    player->SetBlood();
    const auto* res = static_cast<const add_hp_mp_res_s*>(payload.pointer());
    // The floating number needs a payload and a living player; the blood bar above is refreshed
    // either way.
    if (res && playerRecord()->hp != 0) ShowAddBloodAction(res->taken, {0, 0}, player);
}

void MapManagerLayer::StopMove(const eng::NotificationPayload&) {
    if (Player* player = getPlayer()) player->WaitAction();
    // The map scrolls through actions on its layer, so stopping the walk alone would leave the
    // view moving.
    if (m_pMapLayer) m_pMapLayer->stopAllActions();
}

void MapManagerLayer::PracticeExp(const eng::NotificationPayload& payload) {
    if (m_mapId != kPracticeMapId) return;
    ShowExpNum(static_cast<int32_t>(payload.intValue()));
}

// Shows a rising number and a one-shot effect as children of the player, so both follow it. Each
// ends with RemoveSelf and needs no cleanup elsewhere. If the frames are missing, only the number
// appears.
void MapManagerLayer::ShowExpNum(int32_t amount) {
    Player* player = getPlayer();
    if (!player) return;
    char text[32];
    std::snprintf(text, sizeof text, "+%d", amount);
    if (eng::TextLabel* label = eng::TextLabel::create(text, kFont, 20)) {
        label->setPosition(0, 50);
        label->setColor({233, 191, 49});
        player->addChild(label, 10);
        label->runAction(eng::Sequence::create({eng::MoveBy::create(2, {0, 50}), eng::RemoveSelf::create()}));
    }
    eng::Animation* frames = numberedFrames("%s_%d.png", "a_xiulian_02", 0, 9, 0.2f, eng::Animation::Missing::Skip);
    if (!frames || frames->frames().empty()) return;
    eng::Sprite* effect = eng::Sprite::create();
    if (!effect) return;
    effect->setPosition(0, 80);
    player->addChild(effect, 50, WorldObject::kPracticeTag);
    effect->runAction(eng::Sequence::create(
        {eng::DelayTime::create(0.3f), eng::Animate::create(frames), eng::RemoveSelf::create()}));
}

void MapManagerLayer::ShowOrangeSpecial(const eng::NotificationPayload&) {
    // Counts afresh on each call; 3 and 10 are both included, so 2 or 11 does nothing.
    const int count = GetOrangeNum();
    Player* player = getPlayer();
    if (player && count >= 3 && count <= 10) player->OrangeSpecial(count);
}

void MapManagerLayer::MoveToPointCallBack(const eng::NotificationPayload& payload) {
    // The point must already be in map coordinates, since it goes to TouchCallBack without the
    // conversion touchBegan makes.
    if (const auto* point = static_cast<const eng::Vec2*>(payload.pointer())) TouchCallBack(*point);
}

void MapManagerLayer::TaskNpcCallBackPost(const eng::NotificationPayload& payload) {
    if (const auto* order = static_cast<const auto_move_point_s*>(payload.pointer())) TaskNpcCallBack(*order);
}

// --- queries ---

int MapManagerLayer::GetMapType(int32_t mapId) const {
    std::string key = std::to_string(mapId);
    return csv_int_fid(m_mapInfoTable, key.c_str(), "map_type", 0);
}

bool MapManagerLayer::MonsterInMapWithId(uint32_t instanceId) const {
    // The last five digits of an instance id give the monster kind: 1200345 leaves 345. The first
    // two tables must match both kind and current map, while the third is matched on kind alone,
    // so its monsters count as present on any map.
    const long kind = static_cast<long>(instanceId % 100000);
    for (int row = kFirstDataRow; row < rowCount(m_mapMonsterTable); ++row)
        if (cellIs(m_mapMonsterTable, row, "moster_id", kind) &&
            cellIs(m_mapMonsterTable, row, "scene_id_monster", m_mapId))
            return true;
    for (int row = kFirstDataRow; row < rowCount(m_treasureMapTable); ++row)
        if (cellIs(m_treasureMapTable, row, "treasure_moster_id", kind) &&
            cellIs(m_treasureMapTable, row, "treasure_place_id", m_mapId))
            return true;
    for (int row = kFirstDataRow; row < rowCount(m_shenShouMonsterTable); ++row)
        if (cellIs(m_shenShouMonsterTable, row, "faction_moster_id", kind)) return true;
    return false;
}

// Recomputed from the current sizes on each call, so a cell lookup never works from the previous
// map's dimensions.
map_info_s MapManagerLayer::gridInfo() {
    m_gridInfo = {map_point::toInt(m_mapSize.width), map_point::toInt(m_mapSize.height),
                  map_point::toInt(m_cellSize.width), map_point::toInt(m_cellSize.height)};
    return m_gridInfo;
}

coordinte_s MapManagerLayer::cellOf(eng::Vec2 point) {
    return AstarArr::screen_to_45(gridInfo(), {map_point::toInt(point.x), map_point::toInt(point.y)});
}

AstarArr* MapManagerLayer::walkGrid() const {
    // A grid another layer built in the shared slot is not this layer's.
    return m_grid && AstarArr::current() == m_grid ? m_grid : nullptr;
}

// True unless the cell's value is 1. With no grid of this layer's own, each point passes.
bool MapManagerLayer::GetPointValueInMap(eng::Vec2 point) {
    AstarArr* grid = walkGrid();
    if (!grid) return true;
    coordinte_s cell = cellOf(point);
    return grid->getMapValue(cell.x, cell.y) != 1;
}

// True only for a cell value of 2. The default is the reverse of GetPointValueInMap: without a
// grid the answer is false.
bool MapManagerLayer::GetPointValueInMapOpacity(eng::Vec2 point) {
    AstarArr* grid = walkGrid();
    if (!grid) return false;
    coordinte_s cell = cellOf(point);
    return grid->getMapValue(cell.x, cell.y) == 2;
}

// All four edges count as inside, so a point exactly at the map's width or height is accepted.
bool MapManagerLayer::containsPoint(eng::Vec2 p) const {
    return p.x >= 0 && p.y >= 0 && p.x <= m_mapSize.width && p.y <= m_mapSize.height;
}

int32_t MapManagerLayer::GetZOrder(const Unit* unit) { return unit ? unit->GetZOrderPosition() : 0; }

int MapManagerLayer::ZOrderLink(Unit* unit) {
    if (unit) unit->_ReorderChild();
    return 0;
}

int MapManagerLayer::GetPlayerJob(const Player* player) {
    return player ? role_bits::job(player->record().role_id) : 0;
}

int MapManagerLayer::GetOrangeNum() const {
    int count = 0;
    // Empty slots in the equipment list are null and are skipped.
    for (const auto& equip : *store()->getEquipVec())
        if (equip && equip->quality == 5) ++count;
    return count;
}

// Returns a pointer to the store's own entry, not a copy: writes through it change the store, and
// it is good only as long as that list isn't altered. Null means the skill isn't in the list.
skill_sys_s* MapManagerLayer::GetUseSkillWithId(uint32_t skillId) const {
    for (skill_sys_s& skill : *store()->getPlayerSkillBaseVec())
        if (skill.sk_id == skillId) return &skill;
    return nullptr;
}

void MapManagerLayer::SetInsertType(bool pending) {
    eng::log("!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
    m_Insert_ = pending;
    eng::log("m_Insert_ == %d", m_Insert_ ? 1 : 0);
}

// --- selection and registry ---

void MapManagerLayer::selectRing(eng::Sprite* ring) {
    // The old ring is hidden before the new one is shown, so choosing the same ring again leaves
    // it visible. Passing null just clears the selection.
    if (eng::Sprite* old = m_selectedRing.get()) old->setVisible(false);
    m_selectedRing = ring;
    if (ring) ring->setVisible(true);
}

// Clears the selection only if it is this very ring, so a unit going away cannot undo a choice
// made since.
void MapManagerLayer::forgetSelectedRing(const eng::Sprite* ring) {
    if (ring && m_selectedRing.get() == ring) m_selectedRing.reset();
}

void MapManagerLayer::registerUnit(int32_t id, Unit* unit) {
    // emplace leaves an existing key untouched, so the old entry is erased first to let the new
    // unit win. A null unit therefore just removes the id.
    m_UnitMap.erase(id);
    if (unit) m_UnitMap.emplace(id, unit);
}

// The pointer is compared as well as the id. If id 7 was registered for unit A and then for unit
// B, a late call from A finds B there and leaves it registered.
void MapManagerLayer::forgetUnit(int32_t id, const Unit* unit) {
    auto it = m_UnitMap.find(id);
    if (it != m_UnitMap.end() && it->second == unit) m_UnitMap.erase(it);
}

Unit* MapManagerLayer::findUnit(int32_t id) const {
    auto it = m_UnitMap.find(id);
    return it == m_UnitMap.end() ? nullptr : it->second;
}
