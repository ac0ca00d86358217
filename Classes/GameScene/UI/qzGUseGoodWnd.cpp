/*
 * Builds a popup with one icon and one button that slides in from the right, and acts on the first
 * press of the button. initWithGoodID does all the building; the parts are kept in weak handles,
 * which the later methods test before use where they may be absent. onEnter and onExit bracket the
 * observer, while the frame file loaded at creation is dropped on leaving. A press runs
 * confirmCallback, which for an item goes through useItem to the bag and the server, and then
 * removes the popup.
 */
#include "GameScene/UI/qzGUseGoodWnd.h"

#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/ResourcePath.h"
#include "Common/SoundPlayer.h"
#include "Common/csv.h"
#include "Common/records/bag.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "GameScene/UI/GuideFrames.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace {

namespace kit = activity_kit;

constexpr const char* kButtonPicture = "ui/public/ui_btn_shortBlue.png";
constexpr const char* kUseSound = "music/effect/BE004.wav";
constexpr float kPressedScale = 0.9f;
constexpr float kCaptionSize = 18;
constexpr float kButtonY = 10;
// Gap between the picture's right edge and the visible right edge once the slide has ended.
constexpr float kRightInset = 5;
// Distance from the picture's top edge down to the icon.
constexpr float kIconDrop = 50;
constexpr float kGlowSeconds = 0.1f;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// "icon/<equip_icon>.png", or "" without a table entry or with a name the path check refuses.
std::string equipmentIcon(int id) {
    const char* cell = csv_data_fid(store()->getEquipBaseNewTable(), std::to_string(id).c_str(), "equip_icon");
    if (!cell || !*cell || !ResourcePath::check(cell)) return {};
    return std::string("icon/") + cell + ".png";
}

// The first bag entry holding the goods, or nothing.
const bag_goods_s* bagEntryOf(int goodsId) {
    // Bag slots can be null and are skipped. With several stacks of the same goods the first one
    // is used.
    for (const auto& goods : *store()->getBagGoodsVec())
        if (goods && goods->goods_id == static_cast<uint32_t>(goodsId)) return goods.get();
    return nullptr;
}

}  // namespace

qzGUseGoodWnd* qzGUseGoodWnd::create(int id, int kind, int) {
    return eng::initAndAutorelease(new qzGUseGoodWnd, &qzGUseGoodWnd::initWithGoodID, id, kind);
}

bool qzGUseGoodWnd::initWithGoodID(int id, int kind) {
    if (!initWithColor({0, 0, 0, 0}, 0, 0)) return false;
    m_id = id;
    m_kind = kind;
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile(kFrames);
    eng::Sprite* bg = eng::Sprite::create(kBackground);
    if (!bg) {
        eng::log("load use good background error");
        return false;
    }
    setTouchEnabled(true);
    setSwallowsTouches(true);
    m_size = bg->contentSize();
    bg->setAnchorPoint({1, 0});
    // The anchor is the lower right corner, so the picture starts just outside the layer. With a
    // layer and visible width of 800 and a picture 200 wide, the right edge travels from 1000 to
    // 795 and the left edge from 800 to 595.
    bg->setPosition(contentSize().width + m_size.width, kY);
    addChild(bg);
    m_bg = bg;
    const float visibleWidth = eng::Director::instance().visibleSize().width;
    bg->runAction(eng::MoveTo::create(kSlideSeconds, {visibleWidth - kRightInset, kY}));

    eng::MenuItemSprite* button =
        kit::button(kButtonPicture, kPressedScale, this, eng::sel(&qzGUseGoodWnd::confirmCallback));
    if (button) {
        button->setAnchorPoint({0.5f, 0});
        button->setPosition(m_size.width / 2, kButtonY);
        eng::Size s = button->contentSize();
        // Any kind other than kKindItem gets the equipment caption, and addIcon draws the same
        // line.
        button->addChild(kit::label(kind == kKindItem ? "使用" : "装备", kCaptionSize, {0.5f, 0.5f},
                                    {s.width / 2, s.height / 2}));
        GxMenuEx* menu = GxMenuEx::create(kButtonPriority, button);
        // Puts the menu's lower left corner on the picture's, so the button's position counts in
        // picture coordinates and moves along with the slide.
        menu->setIgnoreAnchorForPosition(false);
        menu->setAnchorPoint({0, 0});
        menu->setContentSize(m_size);
        menu->setPosition(0, 0);
        bg->addChild(menu);
        m_button = button;
        // Comes after m_button is set, because btnAction finds the button through that handle.
        btnAction();
    }
    addIcon();
    return true;
}

void qzGUseGoodWnd::btnAction() {
    eng::MenuItemSprite* button = m_button.get();
    eng::Sprite* glow = guide_frames::loop("a_syk_%02d.png", 20, 33, kGlowSeconds);
    if (!button || !glow) return;
    glow->setPosition(button->contentSize().width / 2, button->contentSize().height / 2);
    // As a child of the button the glow shares its position and its removal.
    button->addChild(glow);
}

void qzGUseGoodWnd::addIcon() {
    const std::string path = m_kind == kKindItem ? kit::goodsIcon(m_id) : equipmentIcon(m_id);
    // Two different misses: without a path there is no icon at all, while a path whose picture
    // fails to load falls back to kFallbackIcon.
    if (path.empty()) return;
    eng::Sprite* icon = eng::Sprite::create(path);
    if (!icon) icon = eng::Sprite::create(kFallbackIcon);
    if (!icon) return;
    icon->setPosition(m_size.width / 2, m_size.height - kIconDrop);
    m_bg->addChild(icon);
    m_icon = icon;
}

void qzGUseGoodWnd::onEnter() {
    ColorLayer::onEnter();
    eng::NotificationCenter::shared().addObserver(this, &qzGUseGoodWnd::resposeGoods, "Add_Goods");
}

// Undoes both the observer from onEnter and the frame loading from initWithGoodID, before the base
// class leaves the stage.
void qzGUseGoodWnd::onExit() {
    eng::NotificationCenter::shared().removeObserver(this, "Add_Goods");
    eng::SpriteFrameCache::shared().removeSpriteFramesFromFile(kFrames);
    ColorLayer::onExit();
}

bool qzGUseGoodWnd::touchBegan(eng::Touch* touch) {
    eng::Sprite* bg = m_bg.get();
    if (!bg || !bg->parent()) return false;
    // The bounding box is measured in the parent's space, so the touch is converted to that space.
    // The touchable area therefore follows the picture while it slides, and touches beside it are
    // declined.
    return bg->boundingBox().containsPoint(bg->parent()->convertToNodeSpace(touch->location()));
}

void qzGUseGoodWnd::confirmCallback(eng::Ref*) {
    kit::playEffect(kUseSound);
    // A further press plays the sound but sends no second request.
    if (m_used) return;
    if (m_kind == kKindItem) useItem();
    m_used = true;
    // Removal may drop the last reference held by the scene, so one is kept until the method
    // returns.
    eng::RefPtr<qzGUseGoodWnd> keep(this);
    removeFromParent();
}

void qzGUseGoodWnd::useItem() {
    // The cell is looked up now: an entry that arrived after the popup opened counts, and a goods
    // the bag does not hold is not sent (cell 0 would name whatever lies there).
    const bag_goods_s* entry = bagEntryOf(m_id);
    if (!entry) {
        eng::log("use good: %d is not in the bag", m_id);
        return;
    }
    use_prop_req_s req{static_cast<uint32_t>(m_id), kit::player()->role_id, entry->cell, 0};
    kit::send(0x0402, &req, kUsePropReqDesc);
    // Posted right after the send, without waiting for the server's answer.
    eng::NotificationCenter::shared().post("mp_hp_change");
}
