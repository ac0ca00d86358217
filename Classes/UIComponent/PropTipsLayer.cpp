/*
 * Shows a popup with an item's icon, name, kind and description, plus buttons chosen by mode.
 * initWithItem loads the item's row from the goods table into a record held by GlobalDataMgr, and
 * createTips then reads that record, so the load has to come first. A button sends a request to
 * the server, posts a notification or only closes the popup. Touches are claimed in every mode;
 * the mode and the place of the touch decide whether it closes the layer.
 */
#include "UIComponent/PropTipsLayer.h"

#include <cstring>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/ResourcePath.h"
#include "Common/SoundPlayer.h"
#include "Common/csv.h"
#include "Common/field_desc.h"
#include "Common/utf8fit.h"
#include "Net/ConnectionHandler.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/PressableItem.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace {

// 0x0276: use a pet-skill item.
struct prop_use_req_s {
    uint32_t operation;
    uint32_t item_id;
    uint32_t player_id;
};
// Describes the request field by field for sendToServer, so a field added to the struct needs its
// entry here as well.
constexpr field_desc_s kPropUseReqDesc[] = {
    FD(prop_use_req_s, operation),
    FD(prop_use_req_s, item_id),
    FD(prop_use_req_s, player_id),
};

constexpr const char* kClickSound = SoundPlayer::kClickSound;
constexpr const char* kClosePicture = "ui/public/ui_btn_close.png";
constexpr const char* kLinePicture = "scene/bagsys/s_bag_line.png";
constexpr const char* kBluePicture = "ui/public/ui_btn_shortBlue.png";
constexpr const char* kBlue2Picture = "ui/public/ui_btn_shortBlue2.png";
constexpr eng::Color3B kGreen{0, 255, 0};
constexpr eng::Color3B kYellow{255, 255, 0};

// Indexed by the tens of the item's kind; kindText holds the upper bound 8, which must grow with
// this list.
constexpr const char* kKindTexts[] = {
    "类型:其他", "类型:材料", "类型:坐骑口粮", "类型:药水", "类型:宠物技能",
    "类型:宝石", "类型:宠物类道具", "类型:宝箱", "类型:侠客令",
};
constexpr const char* kUseText = "使用";
constexpr const char* kCompoundText = "合成";
constexpr const char* kMountText = "镶嵌";
constexpr const char* kRemoveText = "拆除";

void copyCell(char* out, size_t cap, const char* cell) {
    // A missing table cell arrives as null, and strlen needs a real string.
    if (!cell) cell = "";
    utf8_copy(out, cap, cell, std::strlen(cell));
}

eng::TextLabel* label(const std::string& text, float size, eng::Color3B colour, eng::Size box = {}) {
    eng::TextLabel* l = eng::TextLabel::create(text, PropTipsLayer::kFont, size, box);
    if (l) l->setColor(colour);
    return l;
}

// The label becomes a child of the image and so follows its scale: size 18 on a pressed image
// shrunk to 0.9 looks like 16.2.
void addCentredLabel(eng::Node* image, const std::string& text, float size) {
    eng::TextLabel* l = label(text, size, kYellow);
    if (!l) return;
    l->setAnchorPoint({0.5f, 0.5f});
    l->setPosition(image->contentSize().width / 2, image->contentSize().height / 2);
    image->addChild(l);
}

}  // namespace

PropTipsLayer* PropTipsLayer::create(eng::Size size, int priority, int itemId, int mode) {
    // Played before anything is built, so the click is requested even if creation then fails.
    SoundPlayer::sharedSoundPlayer()->playEffect(kClickSound);
    return eng::initAndAutorelease(new PropTipsLayer(), &PropTipsLayer::initWithItem, size, priority, itemId, mode);
}

PropTipsLayer::~PropTipsLayer() = default;

bool PropTipsLayer::initWithItem(eng::Size size, int priority, int itemId, int mode) {
    if (!eng::Layer::init()) return false;
    priority_ = priority;
    itemId_ = itemId;
    size_ = size;
    mode_ = mode;
    setContentSize(size);
    setTouchEnabled(true);

    background_ = eng::Sprite::create(kBackgroundPicture);
    if (background_) {
        background_->setAnchorPoint({0, 0});
        background_->setPosition(0, 0);
        addChild(background_, -1);
    } else {
        eng::log("tips background missing: %s", kBackgroundPicture);
    }
    // An unknown item still gives a valid but empty layer: no close button is made, so in
    // kModeNone the first touch removes it.
    if (initPropTempStruct()) createTips();
    return true;
}

void PropTipsLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, priority_, true);
}

bool PropTipsLayer::initPropTempStruct() {
    GlobalDataMgr* store = GlobalDataMgr::sharedGlobalDataMgr();
    const csv_s* goods = store->getGoodTable();
    const std::string id = std::to_string(itemId_);
    const char* icon = csv_data_fid(goods, id.c_str(), "prop_icon");
    // The icon cell doubles as the test that the item exists. Returning before any write leaves
    // the shared record as it was.
    if (!icon) return false;

    prop_temp_s* record = store->getPropTempStruct();
    // sizeof gives the capacity only while these fields are arrays; as pointers they would give
    // the wrong limit.
    copyCell(record->icon, sizeof record->icon, icon);
    copyCell(record->name, sizeof record->name, csv_data_fid(goods, id.c_str(), "prop_name"));
    copyCell(record->describe, sizeof record->describe, csv_data_fid(goods, id.c_str(), "prop_describe"));
    record->kind = csv_int_fid(goods, id.c_str(), "prop_type", 0);
    return true;
}

std::string PropTipsLayer::kindText(int kind) {
    const int tens = kind / 10;
    // Kind 45 gives 4, the pet skill text. Values below 10, negative ones included, and values
    // from 90 up fall back to the first entry.
    const int index = tens >= 1 && tens <= 8 ? tens : 0;
    return kKindTexts[index];
}

void PropTipsLayer::createTips() {
    const prop_temp_s* record = GlobalDataMgr::sharedGlobalDataMgr()->getPropTempStruct();
    // Without the background the given size stands in for its measures, so that what is built stays inside.
    eng::Node* panel = background_ ? static_cast<eng::Node*>(background_) : this;
    // Positions mean the same on either panel, since the background sits unscaled at the layer's
    // origin with a bottom-left anchor.
    const eng::Size bg = background_ ? background_->contentSize() : size_;
    const float W = bg.width;
    const float H = bg.height;
    built_ = true;

    if (eng::MenuItemSprite* close = pressable_item::create(kClosePicture, this, &PropTipsLayer::CloseTipsLayer)) {
        close->setPosition(W - 7, H - 7);
        GxMenuEx* menu = GxMenuEx::create(priority_, close);
        menu->setPosition(0, 0);
        addChild(menu, -1);
        hasCloseButton_ = true;
    }

    float iconWidth = 0;
    const std::string iconPath = ResourcePath::checked(std::string("icon/") + record->icon);
    // With an empty path no icon is tried; iconWidth then stays 0 and the rest is still built.
    if (eng::Sprite* icon = iconPath.empty() ? nullptr : eng::Sprite::create(iconPath)) {
        icon->setAnchorPoint({0, 1});
        icon->setPosition(25, H - 20);
        panel->addChild(icon, 0);
        iconWidth = icon->contentSize().width;
    }

    eng::TextLabel* name = eng::TextLabel::create(record->name, kFont, 17);
    // The icon starts at 25, so this leaves a gap of 5: an icon 60 wide ends at 85 and the text
    // starts at 90. Without an icon the text starts at 30, in line with the description.
    const float textX = iconWidth + 30;
    if (name) {
        name->setAnchorPoint({0, 1});
        name->setPosition(textX, H - 26);
        panel->addChild(name, 0);
    }
    if (eng::TextLabel* kind = label(kindText(record->kind), 17, kGreen)) {
        kind->setAnchorPoint({0, 1});
        kind->setPosition(textX, H - 55);
        panel->addChild(kind, 0);
    }
    // The description hangs from H - 120, 20 below the first line, which leaves it 80 before the
    // second.
    for (float y : {H - 100, H - 200}) {
        if (eng::Sprite* line = eng::Sprite::create(kLinePicture)) {
            line->setPosition(size_.width / 2, y);
            panel->addChild(line, 1);
        }
    }
    if (eng::TextLabel* describe = label(record->describe, 16, kYellow, {220, 0})) {
        describe->setAnchorPoint({0, 1});
        describe->setPosition(30, H - 120);
        panel->addChild(describe, 0);
    }

    switch (mode_) {
        case kModePetSkill: createTipsBtn(); break;
        case kModeMountGem: createMountBtn(); break;
        case kModeRemoveGem: createRemoveBtn(); break;
        default: break;
    }
}

void PropTipsLayer::createTipsBtn() {
    prop_temp_s* record = GlobalDataMgr::sharedGlobalDataMgr()->getPropTempStruct();
    // Button keeps references to the texts, so these strings have to outlive the loop below.
    const std::string use = kUseText;
    const std::string compound = kCompoundText;
    eng::MenuItemSprite* useItem = pressable_item::create(kBluePicture, this, &PropTipsLayer::UsePetSkill);
    eng::MenuItemSprite* compoundItem = pressable_item::create(kBluePicture, this, &PropTipsLayer::ComPetSkill);
    struct Button {
        eng::MenuItemSprite* item;
        const std::string& text;
        eng::Vec2 position;
    };
    for (const Button& b : {Button{useItem, use, {25, 5}}, Button{compoundItem, compound, {150, 5}}}) {
        if (!b.item) continue;
        addCentredLabel(b.item->normalImage(), b.text, 19);
        addCentredLabel(b.item->selectedImage(), b.text, 18);
        b.item->setUserData(record);
        b.item->setAnchorPoint({0, 0});
        b.item->setPosition(b.position);
    }
    // addButtonMenu gives up on a null first item. Putting the compound button first when it
    // exists, and otherwise the use button alone, means that one missing button does not cost the
    // other.
    if (compoundItem)
        addButtonMenu(compoundItem, useItem);
    else
        addButtonMenu(useItem);
}

void PropTipsLayer::createMountBtn() {
    createGemBtn(kBlue2Picture, kMountText, &PropTipsLayer::mountGemCallback);
}

void PropTipsLayer::createRemoveBtn() {
    createGemBtn(kBluePicture, kRemoveText, &PropTipsLayer::removeGemCallback);
}

void PropTipsLayer::createGemBtn(const char* picture, const char* text, void (PropTipsLayer::*callback)(eng::Ref*)) {
    eng::MenuItemSprite* item = pressable_item::create(picture, this, callback);
    if (!item) return;
    addCentredLabel(item->normalImage(), text, 19);
    item->setUserData(GlobalDataMgr::sharedGlobalDataMgr()->getPropTempStruct());
    item->setAnchorPoint({0.5f, 0});
    item->setPosition((background_ ? background_->contentSize().width : size_.width) / 2, 10);
    addButtonMenu(item);
}

void PropTipsLayer::addButtonMenu(eng::MenuItem* first, eng::MenuItem* second) {
    if (!first) return;
    // The item list ends at the first null, so a null second simply makes a menu of one.
    GxMenuEx* menu = GxMenuEx::menuWithItems(priority_, true, first, second, nullptr);
    menu->setPosition(0, 0);
    addChild(menu, 0);
}

bool PropTipsLayer::touchBegan(eng::Touch* touch) {
    if (mode_ == kModeNone) {
        // Without a close button (no content, or no picture for it) any touch closes it.
        if (!hasCloseButton_) CloseTipsLayer(nullptr);
        return true;
    }
    const eng::Vec2 local = convertTouchToNodeSpace(touch->location());
    if (!eng::Rect(0, 0, size_.width, size_.height).containsPoint(local)) CloseTipsLayer(nullptr);
    // The touch is claimed even when it closed the popup, so the same tap does not also act on
    // what lies beneath.
    return true;
}

void PropTipsLayer::CloseTipsLayer(eng::Ref*) {
    removeAllChildren(true);
    removeFromParent(true);
}

void PropTipsLayer::ComPetSkill(eng::Ref*) { CloseTipsLayer(nullptr); }

void PropTipsLayer::UsePetSkill(eng::Ref*) {
    CloseTipsLayer(nullptr);
    // Value-initialised, so a field added later but not set here goes out as zero.
    prop_use_req_s req{};
    req.operation = kUseOperation;
    req.item_id = static_cast<uint32_t>(itemId_);
    req.player_id = GlobalDataMgr::sharedGlobalDataMgr()->getPlayer()->role_id;
    ConnectionHandler::sharedConnectionHandler()->sendToServer(kUseRequest, 1, &req, kPropUseReqDesc,
                                                                field_count(kPropUseReqDesc));
}

void PropTipsLayer::mountGemCallback(eng::Ref*) {
    // The notification carries no item id, so a listener has to know the gem by other means.
    eng::NotificationCenter::shared().post(kMountGemNotification);
    CloseTipsLayer(nullptr);
}

void PropTipsLayer::removeGemCallback(eng::Ref*) {
    // As with mounting, the removal itself is left to the listener; this layer only announces it
    // and closes.
    eng::NotificationCenter::shared().post(kRemoveGemNotification);
    CloseTipsLayer(nullptr);
}
