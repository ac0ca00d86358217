/*
 * Shared building blocks for the activity windows: store access, requests, labels and buttons,
 * frame animations, reward icons, tips and a CSV table loader, followed by the base layer for
 * award windows. The drawing helpers create a node, place it and in many cases attach it, and they
 * give null or false when a picture cannot be made. Fixed tags let a repeated call replace the
 * earlier button or glow. Reward buttons carry their item id as tag, which
 * AwardLayer::ShowPropDetailInfo reads to open the item's tip.
 */
#include "GameScene/ActivitySys/ActivityKit.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/MessageHandler.h"
#include "Common/ResourcePath.h"
#include "Common/ResourcesManager.h"
#include "Common/SoundPlayer.h"
#include "Common/XMLParser.h"
#include "Common/csv.h"
#include "Common/helpers.h"
#include "Common/records/activity.h"
#include "Common/records/map.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "Net/ConnectionHandler.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/PropTipsLayer.h"
#include "UIComponent/UniformTipsLayer.h"
#include "engine/actions/Action.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace activity_kit {

namespace {

constexpr float kRewardStep = 75;
constexpr float kRewardOffset = 28;
constexpr float kRewardY = 50;
constexpr float kCountSize = 14;
constexpr const char* kSilverPicture = "icon/i_yinliang.png";
constexpr const char* kYuanbaoPicture = "icon/i_yuanbao.png";
constexpr const char* kVipPicture = "ui/ActivitySys/vip_icon.png";
constexpr float kPropTipDrop = 25;
constexpr float kColumnFirst = 107;
constexpr double kColumnStep = 87.9;
// Small leftward shifts for columnX, by column index; giftX leaves them out.
constexpr std::array<double, 7> kColumnCorrection = {0, 0.3, 0.3, 1, 1, 1, 1};
constexpr float kClaimPressedScale = 1.1f;
constexpr int kQualityGlowTag = 5;
constexpr int kQualityGlowZ = 10;
constexpr int kQualityGlowLast = 10;
constexpr const char* kNoticePicture = "ui/public/ui_bg_warningBg.png";
constexpr eng::Vec2 kNoticeAt{400, 240};
constexpr float kNoticeSize = 20;
constexpr float kNoticeRise = 50;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// Writes the count centred at the icon's bottom edge, one unit up; it is a child of the icon and
// moves with it.
void addCount(eng::Node* icon, int count) {
    eng::Size s = icon->contentSize();
    icon->addChild(label(std::to_string(count), kCountSize, {0.5f, 0}, {s.width / 2, 1}));
}

}  // namespace

player_subset* player() { return store()->getPlayer(); }
active_res_s* activeRecord() { return store()->getActiveResStruct(); }
liveness_res_s* livenessRecord() { return store()->getActiveLivenessRes(); }

const char* text(std::string_view key) { return XMLParser::textOf(store()->getStrXML(), key); }

void playEffect(const char* path) { SoundPlayer::sharedSoundPlayer()->playEffect(path); }

void sendRecord(uint16_t cmd, const void* record, const field_desc_s* table, int n) {
    ConnectionHandler::sharedConnectionHandler()->sendToServer(cmd, 1, record, table, n);
}

// Reads the role id from the player record at the time of the call, so the record must exist by
// then.
void sendRoleId(uint16_t cmd) {
    active_role_req_s req{player()->role_id};
    send(cmd, &req, kActiveRoleReqDesc);
}

void post(const char* name, int value) { MessageHandler::sharedMessageHandler()->handle(name, value); }

eng::TextLabel* label(std::string_view text, float size, eng::Vec2 anchor, eng::Vec2 at, eng::Color3B colour) {
    eng::TextLabel* l = eng::TextLabel::create(text, kFont, size);
    l->setAnchorPoint(anchor);
    l->setPosition(at);
    l->setColor(colour);
    return l;
}

eng::Sprite* placed(const char* picture, eng::Vec2 anchor, eng::Vec2 at) {
    eng::Sprite* s = eng::Sprite::create(picture);
    if (!s) return nullptr;
    s->setAnchorPoint(anchor);
    s->setPosition(at);
    return s;
}

// Both states use the same picture, so two sprites are needed, as a node can have only one parent.
// Gives null when the picture cannot be loaded.
eng::MenuItemSprite* button(const char* picture, float pressedScale, eng::Ref* target, eng::ObjectSel action) {
    eng::Sprite* normal = eng::Sprite::create(picture);
    eng::Sprite* pressed = eng::Sprite::create(picture);
    if (!normal || !pressed) return nullptr;
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, pressed, nullptr, target, action);
    if (!item) return nullptr;
    eng::Size s = normal->contentSize();
    pressed->setScale(pressedScale);
    pressed->setAnchorPoint({0.5f, 0.5f});
    // Centred on the normal image, so the scaled picture grows evenly on all sides instead of from
    // a corner.
    pressed->setPosition(s.width / 2, s.height / 2);
    return item;
}

// Accepts null, so the result of button can be passed on unchecked. Each image gets its own label
// because the two sizes may differ.
void caption(eng::MenuItemSprite* item, std::string_view text, float normalSize, float pressedSize, int z) {
    if (!item) return;
    for (auto [image, size] : {std::pair{item->normalImage(), normalSize}, std::pair{item->selectedImage(), pressedSize}}) {
        if (!image) continue;
        eng::Size s = image->contentSize();
        image->addChild(label(text, size, {0.5f, 0.5f}, {s.width / 2, s.height / 2}), z);
    }
}

// Without a node the centre comes back in screen coordinates.
eng::Vec2 screenCentreIn(const eng::Node* node) {
    eng::Size win = eng::Director::instance().winSize();
    eng::Vec2 centre{win.width / 2, win.height / 2};
    return node ? node->convertToNodeSpace(centre) : centre;
}

// The tip becomes a sibling of the owner, not its child, so removing the owner does not take the
// tip with it. An owner without a parent shows nothing.
void showTip(eng::Node* owner, std::string_view text, int value, int priority, eng::Vec2 shift) {
    eng::Node* parent = owner ? owner->parent() : nullptr;
    if (!parent) return;
    UniformTipsLayer* tip = UniformTipsLayer::create(kTipSize, priority, text, value);
    if (!tip) return;
    tip->setAnchorPoint({0.5f, 0.5f});
    // Lets the anchor count, so the position below refers to the tip's middle.
    tip->setIgnoreAnchorForPosition(false);
    eng::Size win = eng::Director::instance().winSize();
    // The shift is added in screen units before the conversion, so it does not depend on how the
    // parent is placed or scaled.
    tip->setPosition(parent->convertToNodeSpace({win.width / 2 + shift.x, win.height / 2 + shift.y}));
    parent->addChild(tip, kTipZ);
}

// Attached to the owner's parent as in showTip, but with an anchor chosen by the caller and a
// point 25 units below the screen centre.
void showPropTips(eng::Node* owner, int itemId, int priority, eng::Vec2 anchor) {
    eng::Node* parent = owner ? owner->parent() : nullptr;
    if (!parent) return;
    PropTipsLayer* tips = PropTipsLayer::create(kPropTipSize, priority, itemId, PropTipsLayer::kModeNone);
    if (!tips) return;
    eng::Size win = eng::Director::instance().winSize();
    tips->setAnchorPoint(anchor);
    tips->setIgnoreAnchorForPosition(false);
    tips->setPosition(parent->convertToNodeSpace({win.width / 2, win.height / 2 - kPropTipDrop}));
    parent->addChild(tips, kTipZ);
}

namespace {

// Builds the names from first to last inclusive: "%s%d.png" with "a_lqjl_" and 0 gives
// "a_lqjl_0.png". The format must take a string and then an int, and names are cut at 63
// characters.
eng::Animation* framesOf(const char* format, const char* prefix, int first, int last, float delay) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, format, prefix, i);
        names.emplace_back(name);
    }
    return eng::Animation::createWithFrameNames(names, delay, eng::Animation::Missing::StopAtFirst);
}

}  // namespace

// Animates the sprite passed in, or a new one when it is null. Without frames the sprite still
// comes back, just not animated, and a new one has to be attached by the caller.
eng::Sprite* loopFrames(const char* format, const char* prefix, int first, int last, float delay,
                        eng::Sprite* sprite) {
    if (!sprite) sprite = eng::Sprite::create();
    if (!sprite) return nullptr;
    if (eng::Animation* animation = framesOf(format, prefix, first, last, delay))
        if (eng::Animate* animate = eng::Animate::create(animation))
            sprite->runAction(eng::RepeatForever::create(animate));
    return sprite;
}

eng::Sprite* frameSprite(const char* format, const char* prefix, int first, int last, eng::Vec2 at, bool forever,
                         eng::Ref* target, eng::NodeSel done) {
    eng::Sprite* sprite = eng::Sprite::create();
    eng::Animation* animation = framesOf(format, prefix, first, last, kFrameDelay);
    if (!sprite) return nullptr;
    sprite->setPosition(at);
    if (!animation) return sprite;
    eng::Animate* animate = eng::Animate::create(animation);
    if (!animate) return sprite;
    // Three endings: loop forever, play once and then call done on the target, or play once and
    // stop. A callback passed together with forever is ignored, since a loop has no end.
    if (forever)
        sprite->runAction(eng::RepeatForever::create(animate));
    else if (target && done)
        sprite->runAction(eng::Sequence::create({animate, eng::CallFuncN::create(target, done)}));
    else
        sprite->runAction(animate);
    return sprite;
}

int cellInt(const csv_s* table, int row, const char* column) { return csv_int_f(table, row, column, 0); }

std::string goodsIcon(int itemId) {
    const char* cell = csv_data_fid(store()->getGoodTable(), std::to_string(itemId).c_str(), "prop_icon");
    // An unknown item, an empty cell and a name that ResourcePath::check rejects all give an empty
    // string, which callers must treat as no icon.
    if (!cell || !*cell || !ResourcePath::check(cell)) return {};
    return std::string("icon/") + cell;
}

int goodsQuality(int itemId) {
    return csv_int_fid(store()->getGoodTable(), std::to_string(itemId).c_str(), "prop_quality", 0);
}

void addQualityGlow(eng::Node* icon, int quality) {
    if (!icon) return;
    // Drops the glow of an earlier call, so an icon redrawn with another quality does not collect
    // several.
    icon->removeChildByTag(kQualityGlowTag);
    // Qualities 4 and 5 have their own frames; all other values share the third set.
    const char* prefix = quality == 4 ? "a_zbpz_z_" : quality == 5 ? "a_zbpz_c_" : "a_zbpz_l_";
    eng::Size s = icon->contentSize();
    eng::Sprite* glow = frameSprite("%s%d.png", prefix, 0, kQualityGlowLast, {s.width / 2 - 2, s.height / 2 - 1}, true);
    if (glow) icon->addChild(glow, kQualityGlowZ, kQualityGlowTag);
}

// Draws one reward at the given slot, counted from 1, and tells whether it appeared. Slot 1 lies
// at x 75 * 1 + 28 = 103 and slot 2 at 178. The two currencies become plain pictures that cannot
// be tapped; other goods become menu buttons that call the action.
bool drawGiftReward(eng::Node* container, const Reward& reward, int slot, int maxSlot, int menuPriority,
                    eng::Ref* target, eng::ObjectSel action, int vipSlot) {
    if (!container || slot < 1 || slot > maxSlot) return false;
    const eng::Vec2 at{kRewardStep * static_cast<float>(slot) + kRewardOffset, kRewardY};
    if (reward.id == kSilverId || reward.id == kYuanbaoId) {
        eng::Sprite* icon = eng::Sprite::create(reward.id == kSilverId ? kSilverPicture : kYuanbaoPicture);
        if (!icon) return false;
        icon->setAnchorPoint({0.5f, 0});
        icon->setPosition(at);
        addCount(icon, reward.count);
        container->addChild(icon);
        return true;
    }
    std::string picture = goodsIcon(reward.id);
    eng::Sprite* normal = picture.empty() ? nullptr : eng::Sprite::create(picture);
    if (!normal) return false;
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, nullptr, nullptr, target, action);
    if (!item) return false;
    item->setAnchorPoint({0.5f, 0});
    item->setPosition(at);
    // The handler gets only the sender, so the tag is how it learns which item was tapped.
    item->setTag(reward.id);
    addCount(item, reward.count);
    if (slot == vipSlot) {
        if (eng::Sprite* vip = eng::Sprite::create(kVipPicture)) {
            vip->setAnchorPoint({0, 1});
            vip->setPosition(0, item->contentSize().height);
            item->addChild(vip);
        }
    }
    GxMenuEx* menu = GxMenuEx::menuWithItems(menuPriority, true, item, nullptr);
    if (!menu) return false;
    // With the menu at the origin, the item's position is measured in the container's own
    // coordinates.
    menu->setPosition(0, 0);
    container->addChild(menu);
    return true;
}

void drawGiftRewards(eng::Node* container, const std::vector<Reward>& rewards, int maxSlot, int menuPriority,
                     eng::Ref* target, eng::ObjectSel action, int vipSlot) {
    // Moves on only after a reward was drawn, so a zero count or a missing picture leaves no gap:
    // counts 5, 0 and 2 fill slots 1 and 2.
    int slot = 1;
    for (const Reward& r : rewards)
        if (r.count != 0 && drawGiftReward(container, r, slot, maxSlot, menuPriority, target, action, vipSlot)) ++slot;
}

float columnX(int index) {
    // The range check keeps a bad index off the array; columns outside 0 to 6 get no correction.
    double correction = index >= 0 && index < static_cast<int>(kColumnCorrection.size()) ? kColumnCorrection[index] : 0;
    // Column 3 gives 107 + 87.9 * 3 - 1 = 369.7, while giftX gives 370.7 for it.
    return static_cast<float>(kColumnFirst + kColumnStep * index - correction);
}

float giftX(int index) { return static_cast<float>(kColumnFirst + kColumnStep * index); }

// Replaces the claim button of the owner, which must not be null. The old button and glow go
// first, so they are gone even when the new one cannot be made and null is returned.
eng::MenuItemSprite* claimButton(eng::Node* owner, const char* picture, std::string_view text, int priority,
                                 eng::Ref* target, eng::ObjectSel action) {
    owner->removeChildByTag(kClaimButtonTag);
    owner->removeChildByTag(kGlowTag);
    eng::MenuItemSprite* item = button(picture, kClaimPressedScale, target, action);
    if (!item) return nullptr;
    caption(item, text, 20, 21);
    item->setAnchorPoint({0.5f, 0.5f});
    item->setPosition(kClaimAt);
    GxMenuEx* menu = GxMenuEx::menuWithItems(priority, true, item, nullptr);
    if (!menu) return nullptr;
    menu->setPosition(0, 0);
    owner->addChild(menu, 2, kClaimButtonTag);
    return item;
}

// Call it after claimButton, which removes whatever carries this tag. Order 5 puts the glow above
// the button at 2 and the balls at 3.
void addClaimGlow(eng::Node* owner, eng::Vec2 at, int first, int last) {
    if (eng::Sprite* glow = frameSprite("%s%d.png", "a_lqjl_", first, last, at, true)) owner->addChild(glow, 5, kGlowTag);
}

eng::Sprite* addBall(eng::Node* owner, const char* picture, eng::Vec2 at) {
    eng::Sprite* ball = eng::Sprite::create(picture);
    if (!ball) return nullptr;
    ball->setAnchorPoint({0.5f, 0.5f});
    ball->setPosition(at);
    owner->addChild(ball, 3);
    return ball;
}

std::string bits16(uint16_t value) {
    std::string out;
    // The highest bit comes first, so bit n stands at index 15 - n: the value 5 gives thirteen
    // zeros and then 101.
    for (int bit = 15; bit >= 0; --bit) out += (value >> bit) & 1 ? '1' : '0';
    return out;
}

// The notice climbs 50 units in the given seconds and then removes itself, so the returned pointer
// must not be used after that unless the caller retains it.
eng::Node* risingNotice(eng::Node* owner, std::string_view text, float seconds, int z) {
    if (!owner) return nullptr;
    eng::Sprite* notice = eng::Sprite::create(kNoticePicture);
    if (!notice) return nullptr;
    notice->setPosition(kNoticeAt);
    eng::Size s = notice->contentSize();
    notice->addChild(label(text, kNoticeSize, {0.5f, 0.5f}, {s.width / 2, s.height / 2}));
    notice->runAction(eng::Sequence::create({eng::MoveBy::create(seconds, {0, kNoticeRise}), eng::RemoveSelf::create()}));
    owner->addChild(notice, z);
    return notice;
}

int currentMapType() {
    MapManagerLayer* map = MapManagerLayer::GetMapManager();
    // 0 also stands for no map being present, so callers cannot tell the two apart.
    return map ? map->GetMapType() : 0;
}

MapPortal mapPortal(uint32_t mapId) {
    const csv_s* maps = store()->getMapInfoTable();
    const std::string id = std::to_string(mapId);
    auto coordinate = [&](const char* column) {
        // A missing map or column reads as 0, and the value is narrowed to 16 bits.
        return static_cast<uint16_t>(csv_int_fid(maps, id.c_str(), column, 0));
    };
    return {coordinate("map_portalx"), coordinate("map_portaly")};
}

void postMapChange(uint16_t x, uint16_t y, uint32_t mapId) {
    // The handler receives a pointer to this local, which is gone once the function returns, so
    // the data must be copied if it is needed later.
    replace_map_req_s request{x, y, player()->role_id, mapId};
    MessageHandler::sharedMessageHandler()->handle("replace_map_req", static_cast<void*>(&request));
}

// The deleters match how each part was obtained: the parsed table goes back through free_csv, the
// raw text through free.
void OwnedTable::Free::operator()(csv_s* table) const { free_csv(table); }
void OwnedTable::Free::operator()(char* text) const { std::free(text); }

// Discards the current table before it reads the new one, so a failed load leaves no table behind
// rather than the old one.
bool OwnedTable::load(const char* name) {
    m_table.reset();
    m_text.reset();
    const std::string path = ResourcesManager::sharedResoucesManager()->getAbsulotePath(name);
    int32_t length = 0;
    char* bytes = filedata(path.c_str(), &length);
    if (!bytes) {
        eng::log("filedata: %s", std::strerror(errno));
        return false;
    }
    // Takes ownership before parsing, so the buffer is released later even when parse_csv gives
    // null.
    m_text.reset(bytes);
    m_table.reset(parse_csv(bytes, static_cast<uint32_t>(length)));
    return m_table != nullptr;
}

}  // namespace activity_kit

// Covers a layer destroyed without closeWindow; otherwise the notification centre would keep a
// pointer to a dead object.
AwardLayer::~AwardLayer() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool AwardLayer::initAwardLayer(eng::Size size, int priority) {
    if (!Layer::init()) return false;
    m_size = size;
    // Must be set before touch is enabled, because registerWithTouchDispatcher reads it.
    m_nPriority = priority;
    setContentSize(size);
    setTouchEnabled(true);
    return true;
}

void AwardLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

// Claims a touch wherever it lands, without a hit test against the window's size.
bool AwardLayer::touchBegan(eng::Touch*) {
    eng::log("window window window");
    return true;
}

void AwardLayer::ShowPropDetailInfo(eng::Ref* sender) {
    // The tag is the item id that drawGiftReward stored; a sender that is not a node is ignored.
    if (auto* item = dynamic_cast<eng::Node*>(sender)) activity_kit::showPropTips(this, item->tag(), m_nPriority - 10);
}

// Runs its work once however often it is called; a null sound closes silently.
void AwardLayer::closeWindow(const char* sound) {
    if (m_bClosed) return;
    m_bClosed = true;
    // Removal from the parent may drop the last reference, so this one keeps the layer alive until
    // the method returns.
    eng::RefPtr<AwardLayer> keep(this);
    if (sound) activity_kit::playEffect(sound);
    eng::NotificationCenter::shared().removeAllObservers(this);
    removeAllChildren(true);
    removeFromParent(true);
}

void AwardLayer::CreateTips(const char* text, int kind) { activity_kit::showTip(this, text, kind, m_nPriority); }
