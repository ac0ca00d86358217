/*
 * Places the things to be gathered on a map and runs the walk that leads to gathering one. A task
 * id arrives by notification or call, its record names the object, and a layer of menu items is
 * built for it and kept in m_taskLayers. A tap and automatic collecting both fill m_record and end
 * in walkTo, which starts the per-frame check in update. On arrival update posts the record, hides
 * the object for a while and stops checking. FinishTask drops a task's layer, and
 * CloseCollectGoodsLayer drops the whole thing.
 */
#include "GameScene/Map/CollectGoodsLayer.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/ResourcePath.h"
#include "Common/csv.h"
#include "Common/utf8fit.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/Map/Player.h"
#include "GameScene/Map/WorldAssets.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/TextLabel.h"

namespace {

using world_assets::cellIs;
using world_assets::cellNumber;
using world_assets::kFirstDataRow;
using world_assets::rowCount;

constexpr size_t kMaxNameBytes = 64;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// "scene/collect/" + the monster's picture; "" when the table has none or the name is refused.
std::string objectPicture(const csv_s* monsters, long objectId) {
    // The table is searched by text, so the number becomes a string first. The picture name passes
    // through ResourcePath::checked before it is joined to a folder.
    std::string key = std::to_string(objectId);
    return ResourcePath::checked(csv_text_fid(monsters, key.c_str(), "monster_image", ""));
}

// Whole-number point, as the distance rule reads positions.
eng::Vec2 whole(eng::Vec2 p) { return {std::trunc(p.x), std::trunc(p.y)}; }

}  // namespace

CollectGoodsLayer* CollectGoodsLayer::create(eng::Size size, int touchPriority, int32_t mapId) {
    return eng::initAndAutorelease(new CollectGoodsLayer, &CollectGoodsLayer::initWithSize, size, touchPriority, mapId);
}

bool CollectGoodsLayer::initWithSize(eng::Size size, int touchPriority, int32_t mapId) {
    if (!Layer::init()) return false;
    setContentSize(size);
    m_priority = touchPriority;
    m_mapId = mapId;
    setTouchPriority(touchPriority);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    m_mapMonsterTable = store()->getMapMonsterTable();
    m_monsterTable = store()->getMonsterBaseTable();
    auto& c = eng::NotificationCenter::shared();
    // GetTask and FinishTask each have an overload taking an int, so the cast picks the one that
    // takes a payload.
    c.addObserver(this, static_cast<void (CollectGoodsLayer::*)(const eng::NotificationPayload&)>(&CollectGoodsLayer::GetTask),
                  "wm_collect_task_begin");
    c.addObserver(this,
                  static_cast<void (CollectGoodsLayer::*)(const eng::NotificationPayload&)>(&CollectGoodsLayer::FinishTask),
                  "wm_collect_task_end");
    c.addObserver(this, &CollectGoodsLayer::autoDoCollectTaskPost, "wm_task_auto_collect");
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile(kSheet);  // the sparkle; missing on the desktop
    return true;
}

CollectGoodsLayer::~CollectGoodsLayer() {
    eng::NotificationCenter::shared().removeAllObservers(this);
    m_taskLayers.clear();
    eng::SpriteFrameCache::shared().removeSpriteFramesFromFile(kSheet);
    eng::TextureCache::shared().removeUnusedTextures();
}

tagTASKITEMDATA* CollectGoodsLayer::taskRecord(int taskId) const {
    auto* records = store()->getTaskItemDataMap();
    auto it = records->find(taskId);
    return it == records->end() ? nullptr : it->second.get();
}

eng::Layer* CollectGoodsLayer::taskLayer(int taskId) const {
    auto it = m_taskLayers.find(taskId);
    return it == m_taskLayers.end() ? nullptr : it->second.get();
}

// --- fixed decorations ---

void CollectGoodsLayer::initAllGoods(int32_t mapId) {
    for (int row = kFirstDataRow; row < rowCount(m_mapMonsterTable); ++row) {
        long kind = 0;
        // A row is placed when it belongs to the map, has type_mo 0 and holds a readable number in
        // moster_id; other rows are passed over.
        if (!cellIs(m_mapMonsterTable, row, "scene_id_monster", mapId) || !cellIs(m_mapMonsterTable, row, "type_mo", 0) ||
            !cellNumber(m_mapMonsterTable, row, "moster_id", &kind))
            continue;
        std::string key = std::to_string(kind);
        const char* image = csv_text_fid(m_monsterTable, key.c_str(), "monster_image", "");
        if (!*image) continue;  // a row without a picture
        std::string picture = ResourcePath::checked(image);
        eng::Sprite* sprite = picture.empty() ? nullptr : eng::Sprite::create(kPictureDir + picture);
        if (!sprite) return;  // the first picture that cannot be loaded ends the placing
        sprite->setPosition(static_cast<float>(csv_int_f(m_mapMonsterTable, row, "monster_x", 0)),
                            static_cast<float>(csv_int_f(m_mapMonsterTable, row, "monster_y", 0)));
        addChild(sprite);
    }
}

// --- a collect task ---

void CollectGoodsLayer::GetTask(const eng::NotificationPayload& payload) { GetTask(static_cast<int>(payload.intValue())); }

// Stores the id even when the task has no record. InitCollectGoodsWithId relies on this, as it
// files the new layer under m_currentTaskId.
void CollectGoodsLayer::GetTask(int taskId) {
    m_currentTaskId = taskId;
    const tagTASKITEMDATA* task = taskRecord(taskId);
    if (!task) return;
    InitCollectGoodsWithId(task->nTargetID, taskId, task->nKind);
}

void CollectGoodsLayer::InitCollectGoodsWithId(int objectId, int taskId, int kind) {
    m_kind = kind;
    // A task that already has its layer is not built twice; a repeated begin sends the player to
    // the nearest object instead.
    if (taskLayer(taskId)) {
        autoDoCollectTask(taskId);
        return;
    }
    eng::Layer* layer = eng::Layer::create();
    if (!layer) return;
    layer->setPosition(0, 0);
    addChild(layer);
    // The check above looks under taskId but the layer is stored under m_currentTaskId, so a
    // direct caller must have made the two equal, as GetTask does.
    m_taskLayers[m_currentTaskId] = eng::RefPtr<eng::Layer>(layer);

    std::string picture = objectPicture(m_monsterTable, objectId);
    if (picture.empty()) eng::log("Collect obj error");
    const std::string file = kPictureDir + picture;
    std::string key = std::to_string(objectId);
    const char* nameCell = csv_text_fid(m_monsterTable, key.c_str(), "monster_name", "");
    // utf8_fit supplies the length, so the copy takes no more of the cell than fits the limit of
    // 64 bytes.
    const std::string name(nameCell, utf8_fit(nameCell, std::strlen(nameCell), kMaxNameBytes));

    for (int row = kFirstDataRow; row < rowCount(m_mapMonsterTable); ++row) {
        // Each matching row gives one item, so an object listed three times on this map appears at
        // three points, all for the same task.
        if (!cellIs(m_mapMonsterTable, row, "moster_id", objectId) || !cellIs(m_mapMonsterTable, row, "scene_id_monster", m_mapId))
            continue;
        // A picture that cannot be loaded (the bare folder name included) gives an item without one.
        eng::MenuItemSprite* item =
            picture.empty() ? nullptr : eng::MenuItemImage::create(file, file, this, &CollectGoodsLayer::ShowProgress);
        if (!item)
            item = eng::MenuItemSprite::create(eng::Sprite::create(), eng::Sprite::create(), nullptr, this,
                                               &CollectGoodsLayer::ShowProgress);
        if (!item) continue;
        item->setPosition(static_cast<float>(csv_int_f(m_mapMonsterTable, row, "monster_x", 0)),
                          static_cast<float>(csv_int_f(m_mapMonsterTable, row, "monster_y", 0)));
        item->setTag(kItemTag);
        // The pointer slot carries the task number itself, not an address. ShowProgress turns it
        // back the same way, and it must not be dereferenced.
        item->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(taskId)));
        collectGoodAction(item);
        const eng::Size size = item->contentSize();
        if (!name.empty()) {
            if (eng::TextLabel* label = eng::TextLabel::create(name, kNameFont, 15)) {
                label->setColor({0, 255, 255});
                label->setAnchorPoint({0.5f, 0});
                label->setPosition(size.width / 2, size.height + 10);
                item->addChild(label);
            }
        }
        // Every item gets a menu of its own. The nesting of task layer, menu and item is relied on
        // elsewhere: autoDoCollectTask looks for the item inside each menu, and FinishTask climbs
        // two parents to find the task layer.
        GxMenuEx* menu = GxMenuEx::create(m_priority - 1, item);
        if (!menu) continue;
        menu->setPosition(0, 0);
        menu->setTag(kMenuTag);
        layer->addChild(menu);
    }
}

// Adds a looping sparkle from the frames 10001.png to 10006.png, 0.1 s each, so a full round takes
// 0.6 s. Without frames the item simply stays as it is.
void CollectGoodsLayer::collectGoodAction(eng::Node* item) {
    if (!item) return;
    eng::Animation* sparkle =
        world_assets::numberedFrames("%s%d.png", "1000", 1, 6, 0.1f, eng::Animation::Missing::Skip);
    if (!sparkle || sparkle->frames().empty()) return;
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(sparkle->frames().front().get());
    if (!sprite) return;
    const eng::Size size = item->contentSize();
    sprite->setPosition(size.width / 2, size.height / 2 + 20);
    sprite->runAction(eng::RepeatForever::create(eng::Animate::create(sparkle)));
    item->addChild(sprite);
}

// --- walking to an object ---

void CollectGoodsLayer::restartCheck() {
    // Unscheduling first lets a new walk begin while an earlier check is still running, without
    // scheduling update twice.
    unscheduleUpdate();
    scheduleUpdate();
    m_checking = true;
}

void CollectGoodsLayer::endCheck() {
    unscheduleUpdate();
    m_checking = false;
}

// The notification carries the address of m_walkTarget, so the point is filled in before posting.
// The same member is overwritten by the next walk, and a receiver that wants to keep the point
// must copy it.
void CollectGoodsLayer::walkTo(eng::Vec2 target, eng::MenuItem* object) {
    m_walkTarget.x = target.x;
    m_walkTarget.y = target.y;
    m_walkTarget.map_id = static_cast<uint32_t>(MapManagerLayer::CurrentMapId());
    restartCheck();
    eng::NotificationCenter::shared().post("wm_auto_move_s", eng::NotificationPayload::ofPointer(&m_walkTarget));
    m_chosen = object;
}

void CollectGoodsLayer::ShowProgress(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::MenuItem*>(sender);
    if (!item) return;
    const int taskId = static_cast<int>(reinterpret_cast<intptr_t>(item->userData()));
    m_record.task_id = static_cast<uint16_t>(taskId);
    m_record.kind = static_cast<uint16_t>(m_kind);
    const tagTASKITEMDATA* task = taskRecord(taskId);
    // Without a task record the object id is sent as 0 and the walk still starts.
    m_record.object_id = static_cast<uint16_t>(task ? task->nTargetID : 0);
    // The target lies 10 to the right of the object. For an object at (200, 300) it is (210, 300),
    // and with a reach of 12 the player has arrived at any x from 198 to 222.
    walkTo({item->position().x + 10, item->position().y}, item);
}

void CollectGoodsLayer::autoDoCollectTaskPost(const eng::NotificationPayload& payload) {
    autoDoCollectTask(static_cast<int>(payload.intValue()));
}

void CollectGoodsLayer::autoDoCollectTask(int taskId) {
    m_record.task_id = static_cast<uint16_t>(taskId);
    // Id 0 means no task: it is noted in the record, but no walk starts.
    if (taskId == 0) return;
    if (const tagTASKITEMDATA* task = taskRecord(taskId)) {
        m_record.object_id = static_cast<uint16_t>(task->nTargetID);
        m_record.kind = static_cast<uint16_t>(task->nKind);
    }
    eng::Layer* layer = taskLayer(taskId);
    if (!layer) return;
    MapManagerLayer* map = MapManagerLayer::GetMapManager();
    Player* player = map ? map->getPlayer() : nullptr;
    // With no player on the map the distances are measured from the origin.
    const eng::Vec2 from = player ? whole(player->position()) : eng::Vec2{};

    // The nearest visible object; of several at one distance the first in the layer's order.
    eng::MenuItem* nearest = nullptr;
    long best = 0;
    for (eng::Node* menu : layer->children()) {
        auto* item = dynamic_cast<eng::MenuItem*>(menu->getChildByTag(kItemTag));
        // An object gathered a moment ago is hidden by update for kHideSeconds, so automatic
        // collecting goes to another one meanwhile.
        if (!item || !item->isVisible()) continue;
        const eng::Vec2 at = whole(item->position());
        // The distance loses its fraction: offsets (3, 4) and (3, 5) both count as 5, and the
        // strict comparison below then keeps the first.
        const long d = static_cast<long>(std::hypot(at.x - from.x, at.y - from.y));
        if (!nearest || d < best) {
            nearest = item;
            best = d;
        }
    }
    // Cleared before the walk so that an old choice does not remain when no object is visible.
    m_chosen = nullptr;
    if (nearest) walkTo(nearest->position(), nearest);
}

void CollectGoodsLayer::update(float) {
    MapManagerLayer* map = MapManagerLayer::GetMapManager();
    Player* player = map ? map->getPlayer() : nullptr;
    if (!player) return;
    const eng::Vec2 p = player->position();
    // The test is made per axis, so it describes a square: an offset of (12, 12) counts as arrived
    // although it is almost 17 away.
    if (std::fabs(p.x - m_walkTarget.x) > kArrivalReach || std::fabs(p.y - m_walkTarget.y) > kArrivalReach) return;
    eng::NotificationCenter::shared().post("COLLECTPROGRESS", eng::NotificationPayload::ofPointer(&m_record));
    eng::MenuItem* chosen = m_chosen.get();
    if (!chosen) return;  // keeps checking, as an automatic walk that found nothing leaves it
    chosen->setVisible(false);
    chosen->runAction(eng::Sequence::create({eng::DelayTime::create(kHideSeconds), eng::Show::create()}));
    // Without this the next frame inside the square would post again and restart the gathering
    // bar.
    endCheck();
}

void CollectGoodsLayer::FinishTask(const eng::NotificationPayload& payload) { FinishTask(static_cast<int>(payload.intValue())); }

void CollectGoodsLayer::FinishTask(int taskId) {
    m_currentTaskId = taskId;
    auto it = m_taskLayers.find(taskId);
    if (it != m_taskLayers.end()) {
        // Erasing the entry drops the map's reference, so a local one holds the layer until it has
        // left its parent.
        eng::RefPtr<eng::Layer> layer = it->second;
        m_taskLayers.erase(it);
        eng::MenuItem* chosen = m_chosen.get();
        // The choice is forgotten only if it sits in the layer being removed; an object of another
        // task stays chosen.
        if (chosen && chosen->parent() && chosen->parent()->parent() == layer.get()) m_chosen = nullptr;
        layer->removeFromParent(true);
    }
    endCheck();
}

void CollectGoodsLayer::CloseCollectGoodsLayer() {
    // Leaving the parent can release the last reference, so the layer holds itself until the end.
    eng::RefPtr<CollectGoodsLayer> keep(this);
    endCheck();
    m_taskLayers.clear();
    m_chosen = nullptr;
    removeAllChildren(true);
    removeFromParent(true);
}
