/*
 * Builds and drives what a unit shows on the map. _Init runs initWithUnitType, which lets the base
 * set itself up, picks the set-up for the type id, and then adds the ring and registers the unit;
 * pets leave before those last two steps. The set-ups fix m_shadowOffset and m_headHeight first,
 * because the body's anchor, the bar and the labels are placed from them. In a fight, ControlSkill
 * raises a state flag and starts the timer that lowers it again, while the effect runs for its own
 * time.
 */
#include "GameScene/Map/Unit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/Map/NPCObject.h"
#include "GameScene/Map/WorldAssets.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr eng::Color3B kRed{255, 0, 0};
constexpr eng::Color3B kWhite{255, 255, 255};
constexpr eng::Color3B kYellow{255, 255, 0};
constexpr eng::Color3B kGreen{0, 255, 0};
constexpr const char* kEmptyPicture = "empty.png";

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// Returns at least one part, so parts[0] is valid even for an empty name. Empty pieces are kept:
// "A##B" gives "A", "" and "B", and "A#" gives "A" and "".
std::vector<std::string> splitName(std::string_view name) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= name.size()) {
        size_t at = name.find('#', start);
        if (at == std::string_view::npos) at = name.size();
        parts.emplace_back(name.substr(start, at - start));
        start = at + 1;
    }
    return parts;
}

using world_assets::numberedFrames;

}  // namespace

bool Unit::s_resourcesLoaded = false;

Unit::Unit(MapManagerLayer* layer, int32_t id) : WorldObject(layer, id), m_unitId(static_cast<uint32_t>(id)) {}

Unit::~Unit() {
    MapManagerLayer* map = m_map.get();
    if (!map) return;
    map->forgetSelectedRing(m_ring.get());
    // Pets never enter the registry in initWithUnitType, so they have no entry to take out.
    if (m_TypeId != PET_TYPEID) map->forgetUnit(m_guid, this);
}

void Unit::_Init() {
    s_resourcesLoaded = true;
    initWithUnitType();
}

void Unit::initWithUnitType() {
    WorldObject::_Init();
    RandStandOrientation();
    // This default has to precede the switch, because the set-ups replace it with their own
    // values.
    m_shadowOffset = 10;
    switch (m_TypeId) {
        case MONSTER_TYPEID: setUpMonster(); break;
        case PLAYER_TYPEID: setUpPlayer(); break;
        case NPC_TYPEID: setUpNpc(); break;
        case PET_TYPEID: setUpPet(); return;
        default: break;
    }
    InitRingAction();
    if (MapManagerLayer* map = m_map.get()) map->registerUnit(m_guid, this);
    eng::log("Unit::initWithUnitType end");
}

void Unit::anchorBody() {
    eng::Sprite* body = getSprite();
    if (!body) return;
    float height = body->contentSize().height;
    // The anchor is a fraction of the height: an offset of 28 in a picture 140 high gives 0.2,
    // which puts the unit's origin 28 above the picture's bottom edge. A height of zero would
    // divide by zero.
    if (height > 0) body->setAnchorPoint({0.5f, static_cast<float>(m_shadowOffset) / height});
}

void Unit::placeBar(float height) {
    for (eng::Sprite* part : {getBarBackground(), getBar()})
        if (part) part->setPosition(part->position().x, height);
}

eng::TextLabel* Unit::addLabel(std::string_view text, eng::Vec2 at, eng::Color3B color, float shadowOpacity,
                               float shadowBlur, int z) {
    eng::TextLabel* label = eng::TextLabel::create(text, kFont, kLabelFontSize);
    if (!label) return nullptr;
    // The anchor makes the given position the middle of the text's lower edge, so labels grow
    // upwards from it.
    label->setAnchorPoint({0.5f, 0});
    label->setPosition(at);
    label->setColor(color);
    label->enableShadow({1, 1}, shadowOpacity, shadowBlur);
    addChild(label, z);
    return label;
}

void Unit::setUpMonster() {
    // Monsters whose ids share the last five digits share one table row: 1230012345 reads row
    // "12345". Leading zeros vanish, so 200007 reads row "7".
    std::string key = std::to_string(static_cast<uint32_t>(m_guid) % 100000);
    csv_s* table = store()->getMonsterBaseTable();
    m_shadowOffset = csv_int_fid(table, key.c_str(), "monster_axis", 0);
    m_headHeight = csv_int_fid(table, key.c_str(), "monster_maxis", 0);
    anchorBody();
    // The table height counts from the picture's bottom edge, but children are placed from the
    // unit's origin, which lies the shadow offset higher: 120 with an offset of 20 gives 100.
    const float top = static_cast<float>(m_headHeight - m_shadowOffset);
    placeBar(top);
    std::string name = csv_text_fid(table, key.c_str(), "monster_name", "");
    if (name.empty()) return;
    std::vector<std::string> parts = splitName(name);
    m_nameLabel = addLabel(parts[0], {0, top + 5}, kRed, 0.8f, 0.8f);
    for (size_t i = 1; i < parts.size(); ++i)
        m_extraLabels.emplace_back(addLabel(parts[i], {0, top + 20}, kWhite, 0.8f, 0.5f));
}

void Unit::setUpPlayer() {
    const int sex = m_lookSex, job = m_lookJob;
    // Starting values for any sex and job not listed below. Sex 1 with job 2 ends at 65 and 75,
    // while sex 2 with job 3 ends at 20 and keeps its head height of 85.
    m_shadowOffset = 28;
    // The head height of a school or sex the table does not give is the first school's of that sex.
    m_headHeight = sex == 2 ? 85 : 90;
    if (sex == 1) {
        if (job == 1) m_shadowOffset = 88;
        if (job == 2) m_shadowOffset = 65, m_headHeight = 75;
        if (job == 3) m_shadowOffset = 20;
    } else if (sex == 2) {
        if (job == 1 || job == 2) m_shadowOffset = 83;
        if (job == 3) m_shadowOffset = 20;
    }
    // Has to follow the choices above, since the anchor is computed from the final shadow offset.
    anchorBody();
    if (eng::Sprite* body = getSprite()) body->setScale(kPlayerScale);
    placeBar(static_cast<float>(m_headHeight));
}

void Unit::setUpNpc() {
    auto* npc = dynamic_cast<NPCObject*>(this);
    if (!npc) return;
    const npc_sys_s& record = npc->record();
    m_shadowOffset = record.shadow_y;
    std::string key = std::to_string(record.npc_id);
    m_headHeight = csv_int_fid(store()->getNpcTable(), key.c_str(), "npc_maxis", 0);
    // Only the body sprite is scaled, not the unit, so the height for its labels is scaled by
    // hand: (150 - 30) × 0.666 is 79.92.
    const float h = static_cast<float>(m_headHeight - m_shadowOffset) * kNpcScale;
    anchorBody();
    if (eng::Sprite* body = getSprite()) body->setScale(kNpcScale);
    if (eng::Sprite* status = eng::Sprite::create()) {
        status->setAnchorPoint({0.5f, 0});
        status->setPosition(0, h + 18);
        status->setVisible(false);
        addChild(status);
        m_status = status;
    }
    // The name is a fixed-size field that may be filled without a terminating zero, so its length
    // is bounded by the field.
    std::vector<std::string> parts = splitName(std::string(record.name, strnlen(record.name, sizeof record.name)));
    if (!parts[0].empty()) m_nameLabel = addLabel(parts[0], {0, h}, kYellow, 1, 1);
    for (size_t i = 1; i < parts.size(); ++i) m_extraLabels.emplace_back(addLabel(parts[i], {0, h}, kYellow, 0.1f, 0.1f));
    if (parts[0].empty()) return;
    // The first part moves up 18 to leave the line at h to the further parts, and the status mark
    // goes above both. With an empty first part the mark stays at h + 18.
    if (eng::TextLabel* first = m_nameLabel.get()) first->setPosition(0, h + 18);
    if (eng::Sprite* status = m_status.get()) status->setPosition(0, h + 85);
}

void Unit::setUpPet() {
    // Pets use their whole guid as the row key, without the reduction that monsters get.
    std::string key = std::to_string(m_guid);
    csv_s* table = store()->getPetFaceTable();
    m_shadowOffset = csv_int_fid(table, key.c_str(), "waiguan_yiny", 0);
    std::string name = csv_text_fid(table, key.c_str(), "waiguan_name", "");
    int nameHeight = csv_int_fid(table, key.c_str(), "waiguan_name1", 0);
    if (!name.empty())
        m_nameLabel = addLabel(name, {0, static_cast<float>(nameHeight - m_shadowOffset)}, kWhite, 0.8f, 0.8f, 2);
    anchorBody();
    if (eng::Sprite* body = getSprite()) body->setScale(kPetScale);
}

void Unit::InitRingAction() {
    const char* prefix = m_TypeId == MONSTER_TYPEID ? "a_xz_02" : m_TypeId == PLAYER_TYPEID ? "a_xz_03" : "a_xz_01";
    eng::Sprite* ring = eng::Sprite::create();
    if (!ring) return;
    ring->setPosition(0, 0);
    ring->setVisible(false);
    addChild(ring, kRingZ);
    m_ring = ring;
    eng::Animation* frames = numberedFrames("%s_%02d.png", prefix, 1, 20, 0.1f, eng::Animation::Missing::StopAtFirst);
    // Taking the front of an empty list would be undefined. Without frames the ring still exists
    // as a child, but has no picture.
    if (frames && !frames->frames().empty()) {
        ring->setDisplayFrame(frames->frames().front().get());
        ring->runAction(eng::RepeatForever::create(eng::Animate::create(frames)));
    }
}

void Unit::addTouchItem(int priority, eng::Size size, bool emptyPictures, eng::ObjectSel callback) {
    eng::MenuItem* item = nullptr;
    if (emptyPictures) {
        eng::Sprite* normal = eng::Sprite::create(kEmptyPicture);
        eng::Sprite* selected = eng::Sprite::create(kEmptyPicture);
        // Both pictures are needed for this item. The size argument counts only for the plain item
        // below.
        if (normal && selected) item = eng::MenuItemSprite::create(normal, selected, nullptr, this, callback);
    }
    if (!item) {
        // Without its pictures the unit still takes its tap over the plain item's area.
        item = eng::MenuItem::create(this, callback);
        if (!item) return;
        item->setContentSize(size);
    }
    item->setAnchorPoint({0.5f, 0});
    item->setPosition(0, 0);
    GxMenuEx* menu = GxMenuEx::create(priority, item);
    if (!menu) return;
    menu->setPosition(0, 0);
    addChild(menu);
    m_touchMenu = menu;
}

void Unit::_ReorderChild() {
    if (eng::Node* holder = parent()) holder->reorderChild(this, GetZOrderPosition());
}

void Unit::SetGMZOrder() {
    // With a map layer the ordering is left to it; a unit without one re-sorts itself under its
    // parent.
    if (MapManagerLayer* map = m_map.get()) {
        map->ZOrderLink(this);
        return;
    }
    _ReorderChild();
}

void Unit::SetPlayerName(std::string_view name) {
    // The old label goes before the empty check, so an empty name clears the label. Only labels
    // made here carry the tag; those from addLabel are not found by it.
    if (eng::Node* old = getChildByTag(kNameTag)) removeChild(old);
    if (name.empty()) return;
    eng::TextLabel* label = eng::TextLabel::create(name, kPlayerNameFont, kLabelFontSize);
    if (!label) return;
    label->setAnchorPoint({0.5f, 0});
    // Uses the head height from the set-up, so the unit must be set up before it is named.
    label->setPosition(0, static_cast<float>(m_headHeight + 10));
    label->setColor(GetGm() ? kGreen : kWhite);
    addChild(label, 0, kNameTag);
    m_nameLabel = label;
}

void Unit::SetStatusFrame(int status) {
    eng::Sprite* mark = m_status.get();
    if (!mark) return;
    const char* pattern = status == 1 ? "rwkj_%02d.png" : status == 2 ? "rwjxz_%02d.png" : status == 3 ? "rwkj_1_%02d.png" : nullptr;
    if (!pattern) {
        mark->stopAllActions();
        // Status 4 sets no frame of its own: the mark stops and shows the frame it had last.
        mark->setVisible(status == 4);
        return;
    }
    std::vector<std::string> names;
    for (int i = 1; i <= 6; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, pattern, i);
        names.push_back(name);
    }
    // The sixth frame stands for the whole set: when it is not in the cache, the mark keeps its
    // present look and animation. For status 3 its name is "rwkj_1_06.png".
    eng::SpriteFrame* sixth = eng::SpriteFrameCache::shared().spriteFrameByName(names.back());
    if (!sixth) return;
    mark->setDisplayFrame(sixth);
    // The previous endless animation must stop first, or two would keep setting frames on the same
    // mark.
    mark->stopAllActions();
    eng::Animation* frames = eng::Animation::createWithFrameNames(names, 0.1f, eng::Animation::Missing::Skip);
    mark->runAction(eng::RepeatForever::create(eng::Animate::create(frames)));
    mark->setVisible(true);
}

float Unit::controlSeconds() {
    double offset = static_cast<double>(store()->getTimeSync()->offset);
    // The offset is divided by 1000 before use: 500 leaves 1.5 seconds, 3000 would give -1 and is
    // raised to 1, and a negative offset lengthens the state.
    return static_cast<float>(std::max(1.0, kControlDuration - offset / 1000.0));
}

void Unit::ControlSkill(uint32_t skillId) {
    if (skillId == 0) return;
    std::string key = std::to_string(skillId);
    csv_s* table = store()->getSkillSysTable();
    float lastSeconds = static_cast<float>(std::atof(csv_text_fid(table, key.c_str(), "skill_buff_lasttime", "0")));
    int kind = csv_int_fid(table, key.c_str(), "skill_buff_censhu", 0);
    // Other kinds leave before any flag or timer is touched. The two flags are separate, so a unit
    // can be immobilized and stunned at once.
    if (kind != 1 && kind != 2) return;
    const bool immobilize = kind == 1;
    if (immobilize) {
        m_stop = 1;
    } else {
        m_stun = 1;
    }
    WaitAction();
    auto clear = immobilize ? eng::sel(&Unit::clearStop) : eng::sel(&Unit::clearStun);
    // Dropping a pending timer first lets a repeated hit count its full time again. The state ends
    // by controlSeconds, whatever duration the table gives the effect.
    unschedule(clear);
    schedule(clear, controlSeconds());
    playControlEffect(immobilize ? "a_dingshen" : "a_xuanyun", immobilize, lastSeconds);
}

void Unit::playControlEffect(const char* name, bool immobilize, float lastSeconds) {
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::shared();
    if (!cache.spriteFrameByName(std::string(name) + "_1.png")) return;
    eng::Animation* frames = numberedFrames("%s_%d.png", name, 1, 20, 0, eng::Animation::Missing::StopAtFirst);
    if (!frames || frames->frames().empty()) return;
    // The duration is spread over the frames found, which is why the animation is created with
    // delay 0: 2 seconds over 10 frames make 0.2 each. The check above keeps the count from being
    // zero.
    frames->setDelayPerFrame(lastSeconds / static_cast<float>(frames->frames().size()));
    eng::Sprite* effect = eng::Sprite::create();
    if (!effect) return;
    effect->setAnchorPoint(immobilize ? eng::Vec2{0.5f, 0.5f} : eng::Vec2{0.5f, 0});
    effect->setPosition(0, immobilize ? 5 : 45);
    addChild(effect, kEffectZ);
    // The frames play once and the sprite then removes itself, so no field needs to keep track of
    // it.
    effect->runAction(eng::Sequence::create({eng::Animate::create(frames), eng::RemoveSelf::create()}));
}

void Unit::clearStop(float) {
    m_stop = 0;
    // A scheduled selector repeats, so it takes itself off after its first call.
    unschedule(&Unit::clearStop);
}

void Unit::clearStun(float) {
    m_stun = 0;
    unschedule(&Unit::clearStun);
}

void Unit::SetBlood(float percentage) {
    eng::Sprite* bar = getBar();
    if (!bar) return;
    float scale = percentage / 100;
    // The last comparison is true only for NaN, which the other two let through. So 45 gives 0.45,
    // 0 gives an empty bar, and 120, -5 or NaN give a full one.
    bar->setScaleX(scale > 1 || scale < 0 || scale != scale ? 1 : scale);
}
