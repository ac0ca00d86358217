/*
 * Builds a small dialog around one number, the quantity, and turns it into a use or a sell
 * request. The sign of the unit price picks the form once, at creation, and title, total line and
 * request all follow from it. The quantity buttons change the number, recompute the total and
 * redraw the labels; confirming sends the request and closes the dialog without waiting for a
 * reply, while cancelling just closes it.
 */
#include "GameScene/ItemSys/SalePropLayer.h"

#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/records/bag.h"
#include "Common/records/bag_talent_requests.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/PressableItem.h"
#include "engine/events/NotificationCenter.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;

namespace {

constexpr const char* kBackground = "ui/public/ui_bg_sale.png";
constexpr const char* kQuantityBox = "ui/public/ui_bg_saleNum.png";
constexpr int kTipZ = 100;

}  // namespace

SalePropLayer* SalePropLayer::create(eng::Size size, int priority, int unitPrice, int maximum, int goodsId) {
    return eng::initAndAutorelease(new SalePropLayer, &SalePropLayer::initWithValues, size, priority, unitPrice, maximum,
                                   goodsId);
}

bool SalePropLayer::initWithValues(eng::Size size, int priority, int unitPrice, int maximum, int goodsId) {
    if (!eng::Layer::init()) return false;
    m_nPriority = priority;
    // Has to be stored before any label is built, because isUseForm() reads it to choose the title
    // and to decide whether there is a total line.
    m_nPrice = unitPrice;
    m_nMaximum = maximum;
    m_nGoodsId = goodsId;
    m_nQuantity = 1;
    m_nTotal = unitPrice;
    setContentSize(size);
    setTouchEnabled(true);
    const float W = size.width;
    const float H = size.height;

    kit::addSprite(this, kBackground, {0, 0}, {0, 0}, -1);
    m_pTitle = kit::addLabel(this, isUseForm() ? "使用数量" : "出售数量", 21, kit::kWhite, {0.5f, 0.5f}, {W / 2, H - 30});
    eng::Sprite* box = kit::addSprite(this, kQuantityBox, {1, 0.5f}, {W / 2 - 5, 150});
    eng::Node* holder = box ? static_cast<eng::Node*>(box) : this;
    // The label is placed in its holder's own coordinates: the middle of the box when the picture
    // loaded, otherwise the spot on the layer where the box would have been anchored.
    const eng::Vec2 boxCentre = box ? eng::Vec2{box->contentSize().width / 2, box->contentSize().height / 2}
                                    : eng::Vec2{W / 2 - 5, 150};
    m_pQuantity = kit::addLabel(holder, "1", 18, kit::kYellow, {0.5f, 0.5f}, boxCentre);
    // In the use form m_pTotal stays null, which is why redraw() tests it.
    if (!isUseForm()) {
        kit::addLabel(this, "获得金钱:", 18, kit::kYellow, {0, 0.5f}, {80, 105});
        m_pTotal = kit::addLabel(this, std::to_string(m_nTotal), 18, kit::kYellow, {0, 0.5f}, {170, 105});
    }

    // The three quantity buttons share one handler and are told apart by tag. Cancel and confirm
    // have handlers of their own, so their tag of -1 is not looked at.
    const kit::ButtonSpec specs[] = {
        {"ui/public/ui_btn_minus.png", {0, 0.5f}, {20, 150}, kMinus, eng::sel(&SalePropLayer::ChangeSalePropNum), nullptr},
        {"ui/public/ui_btn_plus.png", {0, 0.5f}, {W / 2 + 10, 150}, kPlus, eng::sel(&SalePropLayer::ChangeSalePropNum), nullptr},
        {"ui/public/ui_btn_max.png", {1, 0.5f}, {W - 20, 150}, kMaximum, eng::sel(&SalePropLayer::ChangeSalePropNum), nullptr},
        {"ui/public/ui_btn_blue2.png", {0, 0}, {20, 20}, -1, eng::sel(&SalePropLayer::CloseLayer), "取消"},
        {"ui/public/ui_btn_red2.png", {1, 0}, {W - 20, 20}, -1, eng::sel(&SalePropLayer::AffirmSaleProp), "确认"},
    };
    // The last argument is the number of entries in specs and must change along with the array.
    kit::addButtonMenu(this, m_nPriority - 10, this, specs, 5);
    return true;
}

void SalePropLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

// Keeps the quantity at 1 or more and lets plus stop at the maximum. With a maximum of 5, plus at
// 5 shows the tip and returns early, leaving quantity, total and labels as they were.
void SalePropLayer::ChangeSalePropNum(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    switch (item->tag()) {
        case kPlus:
            if (m_nQuantity < m_nMaximum) {
                ++m_nQuantity;
            } else {
                kit::showTip(parent(), m_nPriority, "数量已达上限！", 3, kTipZ);
                return;
            }
            break;
        // A maximum of 0 or less still gives a quantity of 1.
        case kMaximum: m_nQuantity = m_nMaximum > 0 ? m_nMaximum : 1; break;
        // Any tag other than plus and maximum counts as minus. At 1 the press changes nothing and
        // shows no tip.
        default:
            if (m_nQuantity > 1) --m_nQuantity;
            break;
    }
    // The cast comes before the multiplication so that the product is formed in 64 bits: 100000
    // items at 50000 make 5000000000, too much for an int.
    m_nTotal = static_cast<int64_t>(m_nQuantity) * m_nPrice;
    redraw();
}

void SalePropLayer::redraw() {
    if (m_pQuantity) m_pQuantity->setString(std::to_string(m_nQuantity));
    if (m_pTotal && m_nPrice > 0) m_pTotal->setString(std::to_string(m_nTotal));
}

void SalePropLayer::AffirmSaleProp(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    const uint32_t player = GlobalDataMgr::sharedGlobalDataMgr()->getPlayer()->role_id;
    // Holds the layer until this handler returns, even if something reacting to the notification
    // below lets go of it.
    eng::RefPtr<SalePropLayer> keep(this);
    if (isUseForm()) {
        use_prop_req_s req{};
        req.goods_id = static_cast<uint32_t>(m_nGoodsId);
        req.player_id = player;
        // The price doubles as the cell here: a unit price of -7 means cell 7, and 0 means cell 0.
        req.cell = static_cast<uint32_t>(-m_nPrice);
        req.count = static_cast<uint16_t>(m_nQuantity);
        kit::sendRequest(kUseRequest, &req, kUsePropReqDesc);
        eng::NotificationCenter::shared().post("mp_hp_change");
    } else {
        // Filled by position: quantity, goods id, player. Reordering the record's fields would put
        // values in the wrong place without a compile error.
        sale_prop_req_s req{static_cast<uint32_t>(m_nQuantity), static_cast<uint32_t>(m_nGoodsId), player};
        kit::sendRequest(kSellRequest, &req, kSalePropReqDesc);
    }
    close();
}

void SalePropLayer::CloseLayer(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kCloseSound);
    close();
}

// Removing the children and then the layer itself can drop the last references to it, so keep
// holds it to the end. The label pointers are not reset, so nothing may redraw afterwards.
void SalePropLayer::close() {
    eng::RefPtr<SalePropLayer> keep(this);
    removeAllChildren(true);
    removeFromParent(true);
}
