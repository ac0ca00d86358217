/*
 * Shared helpers for windows about raising pets: frame animations, lookups in the face and goods
 * tables, the order and layout of ten attributes, experience bars, bag counts, and grids in scroll
 * views. They hold no state of their own; tables and bag come from the global data manager and
 * pictures from the shared frame cache. Frames of the pet sheet are found by name only once
 * ensurePetSheet has loaded it, so call that first. Builders return null when a picture is
 * missing, and what they add belongs to the parent node.
 */
#include "GameScene/RoleSys/GrowthKit.h"

#include <cstdio>

#include "Common/GlobalDataMgr.h"
#include "Common/ResourcePath.h"
#include "Common/XMLParser.h"
#include "Common/csv.h"
#include "Common/records/pet.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "UIComponent/GridView.h"
#include "UIComponent/ScrollView.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/ui/MenuItem.h"

namespace growth_kit {

namespace {

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// This is the pet order that every attribute index here refers to; kRecordSlot and both nudge
// tables are indexed the same way.
constexpr const char* kNames[kPetAttributeCount] = {"攻击", "防御", "气血", "内力", "命中",
                                                    "闪避", "暴击", "免暴", "破击", "格挡"};
// The record's attribute slot of each pet-order attribute (the record keeps attack, defence, inner
// force, HP, crit resistance, crit, armour break, hit, block, dodge).
constexpr int kRecordSlot[kPetAttributeCount] = {0, 1, 3, 2, 7, 9, 5, 4, 6, 8};
// Subtracted from the row's height in nameRowY, so a larger number puts the name lower.
constexpr float kNameNudge[kPetAttributeCount] = {0, 0, 0, 0, 2.5f, 2.5f, 3, 5, 5.5f, 4};
constexpr float kBonusNudge[kPetAttributeCount] = {0, 0, 0, 0, 2, 2, 3, 5, 5, 4};
constexpr const char* kBarPicture = "ui/PetSys/attribute_progress1_bg.png";

// Folds a missing cell into an empty string, so callers have one case to test.
std::string faceCell(uint32_t faceId, const char* column) {
    const char* cell = csv_data_fid(store()->getPetFaceTable(), std::to_string(faceId).c_str(), column);
    return cell ? cell : "";
}

}  // namespace

void ensurePetSheet() {
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::shared();
    if (!cache.isSheetLoaded(kPetSheet)) cache.addSpriteFramesWithFile(kPetSheet, kPetTexture);
}

eng::Sprite* addFrame(eng::Node* parent, std::string_view frame, eng::Vec2 anchor, eng::Vec2 position, int z,
                      int tag) {
    // The name is looked up before the sprite is made, so an unknown frame gives null and leaves
    // the parent unchanged.
    if (!parent || !eng::SpriteFrameCache::shared().spriteFrameByName(frame)) return nullptr;
    eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(frame);
    if (!s) return nullptr;
    s->setAnchorPoint(anchor);
    s->setPosition(position);
    parent->addChild(s, z, tag);
    return s;
}

// Stops at the first gap, so an animation may be shorter than the range: with frames 1 to 6 and 8
// present, the result holds 1 to 6. An empty result means that the first name was missing.
std::vector<eng::SpriteFrame*> framesUntilMissing(const std::function<std::string(int)>& name, int first, int last) {
    std::vector<eng::SpriteFrame*> frames;
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::shared();
    for (int i = first; i <= last; ++i) {
        eng::SpriteFrame* frame = cache.spriteFrameByName(name(i));
        if (!frame) break;
        frames.push_back(frame);
    }
    return frames;
}

// Pads with zeros to at least the given digits: prefix "a_bjlb_", 3 and 2 digits give
// "a_bjlb_03.png", while 123 would keep its three digits.
std::string frameName(std::string_view prefix, int i, int digits) {
    char number[16];
    std::snprintf(number, sizeof number, "%0*d", digits, i);
    return std::string(prefix) + number + ".png";
}

// The sprite removes itself after the last frame, so the returned pointer must not be used beyond
// the animation unless the caller retains it.
eng::Sprite* playOnce(eng::Node* parent, const std::vector<eng::SpriteFrame*>& frames, float delay,
                      eng::Vec2 position, int z, eng::Vec2 anchor) {
    if (!parent || frames.empty()) return nullptr;
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(frames.front());
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    parent->addChild(sprite, z);
    sprite->runAction(eng::Sequence::create(
        {eng::Animate::create(eng::Animation::create(frames, delay)), eng::RemoveSelf::create()}));
    return sprite;
}

// The sprite comes back without a parent; the caller has to add it to a node or retain it.
eng::Sprite* loopSprite(const std::vector<eng::SpriteFrame*>& frames, float delay) {
    if (frames.empty()) return nullptr;
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(frames.front());
    if (!sprite) return nullptr;
    sprite->runAction(eng::RepeatForever::create(eng::Animate::create(eng::Animation::create(frames, delay))));
    return sprite;
}

// The face's picture cell is the frame prefix. Up to 20 frames at 0.2 seconds each make a loop of
// at most 4 seconds; a missing cell, a refused path or no first frame gives null.
eng::Sprite* petIdleSprite(uint32_t faceId) {
    const std::string picture = faceCell(faceId, "waiguan_picture");
    if (picture.empty() || !ResourcePath::check(picture)) return nullptr;
    return loopSprite(framesUntilMissing([&](int i) { return frameName(picture + "_w_r_", i, 2); }, 1, 20), 0.2f);
}

// On false the caller's string is left as it was, so a default put there beforehand survives.
bool petFaceName(uint32_t faceId, std::string* name) {
    const char* cell = csv_data_fid(store()->getPetFaceTable(), std::to_string(faceId).c_str(), "waiguan_name");
    if (!cell) return false;
    *name = cell;
    return true;
}

void playCrit(eng::Node* parent, uint32_t multiple) {
    if (multiple != 2 && multiple != 10) return;
    const char* prefix = multiple == 2 ? "a_bjlb_" : "a_bjsb_";
    const float delay = multiple == 2 ? 0.1f : 0.2f;
    playOnce(parent, framesUntilMissing([&](int i) { return frameName(prefix, i, 2); }, 1, 9), delay, {313, 40}, 10,
             {0, 0});
}

const char* attributeName(int index) {
    if (index < 0 || index >= kPetAttributeCount) return "";
    return kNames[index];
}

std::string attributeCaption(int index) { return std::string(attributeName(index)) + ": "; }

// Translates from pet order to the record's own: index 2, HP, reads slot 3, and index 5, dodge,
// reads slot 9. An index outside the ten gives 0.
uint32_t petAttribute(const player_pet_res_s& record, int index) {
    if (index < 0 || index >= kPetAttributeCount) return 0;
    return record.attributes[kRecordSlot[index]];
}

// Rows are 34 apart, less the nudge: row 4 lies at 37 + 136 - 2.5 = 170.5. The nudges repeat after
// ten rows, and the row must not be negative.
float nameRowY(int row) { return 37.0f + 34.0f * static_cast<float>(row) - kNameNudge[row % kPetAttributeCount]; }
float bonusRowY(int row) { return 37.0f + 34.0f * static_cast<float>(row) - kBonusNudge[row % kPetAttributeCount]; }

std::string whole(uint32_t value) { return std::to_string(value); }

std::string plusWhole(uint32_t value) { return "+" + whole(value); }

// Not capped: 50 of 200 gives 25, but 300 of 200 gives 150. A need of 0 gives 0 instead of
// dividing by it.
float percentOf(uint32_t experience, uint32_t need) {
    if (need == 0) return 0;
    return static_cast<float>(static_cast<double>(experience) / need * 100.0);
}

eng::ProgressTimer* addExperienceBar(eng::Node* parent, eng::Vec2 position, float percent, int z) {
    eng::Sprite* picture = eng::Sprite::create(kBarPicture);
    eng::ProgressTimer* bar = picture ? eng::ProgressTimer::create(picture) : nullptr;
    if (!parent || !bar) return nullptr;
    bar->setType(eng::ProgressTimer::Type::Bar);
    // Midpoint and change rate together make the bar grow from its left edge and in width only.
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setAnchorPoint({0, 0.5f});
    bar->setPosition(position);
    bar->setPercentage(percent > 100 ? 100 : percent);
    parent->addChild(bar, z);
    return bar;
}

void animateBar(eng::ProgressTimer* bar, float* current, float target, eng::Ref* target_, eng::CallSel after) {
    if (target > 100) target = 50;
    // A full bar's length takes one second, so 30 to 80 takes 0.5. An unchanged value refills for
    // target / 100 seconds, and a falling one jumps at once because its negative time becomes 0.
    float seconds = target != *current ? (target - *current) / 100 : target / 100;
    if (target == 0 || seconds < 0) seconds = 0;
    *current = target;
    if (!bar) return;
    // Also drops the callback of a fill still running, so only the latest call's callback can
    // fire. Without a bar the callback is never run.
    bar->stopAllActions();
    eng::IntervalAction* fill = eng::ProgressTo::create(seconds, target);
    if (after && target_)
        bar->runAction(eng::Sequence::create({fill, eng::CallFunc::create(target_, after)}));
    else
        bar->runAction(fill);
}

// Sums over all stacks, since the same goods id may fill several bag entries; empty entries are
// skipped.
uint32_t bagCount(uint32_t goodsId) {
    uint32_t n = 0;
    for (const auto& goods : *store()->getBagGoodsVec())
        if (goods && goods->goods_id == goodsId) n += goods->count;
    return n;
}

eng::MenuItemSprite* goodsIcon(uint32_t goodsId, eng::Ref* target, eng::ObjectSel action) {
    const char* icon = csv_data_fid(store()->getGoodTable(), std::to_string(goodsId).c_str(), "prop_icon");
    if (!icon) return nullptr;
    const std::string file = std::string("icon/") + icon;
    // Two separate sprites, because the item takes one for each state and a node can have only one
    // parent.
    eng::Sprite* normal = item_window_kit::tableSprite(file);
    eng::Sprite* selected = item_window_kit::tableSprite(file);
    if (!normal || !selected) return nullptr;
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, selected, nullptr, target, action);
    if (item) item->setUserInt(static_cast<intptr_t>(goodsId));
    return item;
}

GridView* grid(int columns, eng::Size cell, const GridCellMargin& margin) {
    GridView* g = GridView::create();
    if (!g) return nullptr;
    g->setColumnNum(columns);
    g->setGridCellSize(cell);
    g->setMargin(margin);
    return g;
}

// On null the grid has not been attached to anything, so the caller must not count on it being
// shown.
ScrollView* addVerticalScroll(eng::Node* parent, GridView* grid, eng::Size size, int priority, eng::Vec2 position,
                              int z, int tag) {
    ScrollView* scroll = ScrollView::create(size, priority);
    if (!scroll || !parent) return nullptr;
    scroll->setLockedVertical(true);
    scroll->setPosition(position);
    if (grid) scroll->setGridView(grid);
    parent->addChild(scroll, z, tag);
    return scroll;
}

// A missing key gives an empty string, never null, so the result can be joined or shown directly.
std::string text(const char* key) {
    const char* t = XMLParser::textOf(store()->getStrXML(), key);
    return t ? t : "";
}

}  // namespace growth_kit
