/*
 * Shows a purchase dialog for one goods entry, where the player picks a quantity, sees the cost
 * and what would remain, and confirms or cancels. The shop kind decides the currency, captions,
 * shortage text and request. initWithGoods works out the figures for a quantity of 1,
 * ChangeBuyGoodsNum shifts them together and redraw shows them. AffirmBuyGoods tests those same
 * figures, reserves the pending slot of its command, sends the request and closes the dialog
 * without waiting for the answer.
 */
#include "GameScene/ItemSys/buyGoodsLayer.h"

#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/records/shop.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "Net/PendingRequest.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/PressableItem.h"
#include "UIComponent/PropTipsLayer.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;

namespace {

constexpr const char* kBackground = "ui/TradeSys/ui_bg_buyGoods.png";
constexpr const char* kQuantityBox = "ui/public/ui_bg_saleNum.png";
constexpr const char* kYuanbaoIcon = "ui/public/ui_icon_yuanbao_b.png";
constexpr eng::Color3B kRed{255, 0, 0};
constexpr int kBackgroundTag = 1000;
constexpr int kTipZ = 100;
constexpr float kEdgeMargin = 10;
constexpr eng::Size kTipsSize{266, 387};

// One purchase and one exchange out at a time, whichever dialog confirmed it: a dialog closes
// before its answer.
PendingRequest& purchase(uint16_t cmd) {
    // Function statics outlive the dialogs, so a newly opened dialog still meets a request sent by
    // an earlier one. Buying and exchanging have separate slots and do not block each other.
    static PendingRequest buying;
    static PendingRequest exchanging;
    return cmd == buyGoodsLayer::kExchangeRequest ? exchanging : buying;
}

player_subset* player() { return GlobalDataMgr::sharedGlobalDataMgr()->getPlayer(); }

struct Captions {
    const char* cost;
    const char* balance;
    bool costIcon;
    bool balanceIcon;
};

// For kShopVip the second line shows how many of the goods remain instead of a currency balance,
// which is why it has no yuanbao icon there.
Captions captionsOf(int kind) {
    if (shop_goods::paysWithHonour(kind)) return {"消耗荣誉:", "剩余荣誉:", false, false};
    if (shop_goods::paysWithTokens(kind)) return {"消耗令牌:", "剩余令牌:", false, false};
    if (kind == kShopVip) return {"花费元宝:", "剩余数量:", true, false};
    return {"花费元宝:", "剩余元宝:", true, true};
}

const char* shortageText(int kind) {
    if (shop_goods::paysWithHonour(kind)) return "荣誉不足！";
    if (shop_goods::paysWithTokens(kind)) return "令牌数不足！";
    return "元宝不足，请充值！";
}

}  // namespace

buyGoodsLayer* buyGoodsLayer::create(eng::Size size, int priority, const shop_goods_s& goods, int kind) {
    return eng::initAndAutorelease(new buyGoodsLayer, &buyGoodsLayer::initWithGoods, size, priority, goods, kind);
}

// This value goes only into the buy request. Token kinds are sent as an exchange, which has no
// such field, so the 0 they would get here is not used by AffirmBuyGoods.
uint32_t buyGoodsLayer::shopType(int kind) {
    if (shop_goods::paysWithHonour(kind)) return 1;
    if (kind == kShopVip) return 2;
    return 0;
}

// Tokens are counted as goods in the bag, under the id named by the goods entry; honour and
// yuanbao are read from the player record.
int64_t buyGoodsLayer::balanceOf(int kind, const shop_goods_s& goods) {
    if (shop_goods::paysWithHonour(kind)) return player()->honour;
    if (shop_goods::paysWithTokens(kind)) return shop_goods::bagCount(goods.token_goods_id);
    return player()->bag_yuanbao;
}

bool buyGoodsLayer::initWithGoods(eng::Size size, int priority, const shop_goods_s& goods, int kind) {
    if (!eng::Layer::init()) return false;
    m_nPriority = priority;
    setTouchEnabled(true);
    setContentSize(size);
    m_createdSize = size;
    m_goods = goods;
    m_nKind = kind;
    // The figures start as if one piece were already bought: with a price of 30 and a balance of
    // 100, the total is 30 and the balance after is 70. The balance is read only here, so later
    // changes to the player's funds do not reach an open dialog.
    m_nQuantity = 1;
    m_nPrice = goods.price;
    m_nTotal = m_nPrice;
    m_nBalanceAfter = balanceOf(kind, goods) - m_nPrice;
    // Widened before subtracting so that a count of 0 gives -1 instead of wrapping round;
    // AffirmBuyGoods relies on the negative value to refuse a sold-out kShopVip entry.
    m_nCountLeftAfter = static_cast<int64_t>(goods.count_left) - 1;

    // The background's size replaces the requested one, and the layout and the drag test then use
    // it. Without the picture the requested size stays.
    if (eng::Sprite* bg = kit::addSprite(this, kBackground, {0, 0}, {0, 0}, 0, kBackgroundTag))
        setContentSize(bg->contentSize());
    // One step behind the dialog, which takes every touch first (and drags the two together).
    if (PropTipsLayer* tips = PropTipsLayer::create(kTipsSize, m_nPriority + 1, static_cast<int>(goods.goods_id),
                                                    PropTipsLayer::kModeNone)) {
        // A layer ignores its anchor when positioned by default; this must be turned off for the
        // anchor below to put the panel's right edge at x = 5, so that it hangs out to the left of
        // the dialog.
        tips->setIgnoreAnchorForPosition(false);
        tips->setAnchorPoint({1, 0.5f});
        tips->setPosition(5, contentSize().width / 2 - 100);
        addChild(tips, -1);
        m_pTips = tips;
    }
    initBuyGoodsLayer();
    return true;
}

void buyGoodsLayer::initBuyGoodsLayer() {
    const float W = contentSize().width;
    const Captions captions = captionsOf(m_nKind);
    // The quantity label is centred in its box, or put straight on the dialog at the same point
    // when the box picture is missing, so m_pQuantity is set on both paths.
    if (eng::Sprite* box = kit::addSprite(this, kQuantityBox, {0.5f, 0.5f}, {W / 2, 170})) {
        const eng::Size s = box->contentSize();
        m_pQuantity = kit::addLabel(box, "1", 20, kit::kWhite, {0.5f, 0.5f}, {s.width / 2, s.height / 2});
    } else {
        m_pQuantity = kit::addLabel(this, "1", 20, kit::kWhite, {0.5f, 0.5f}, {W / 2, 170});
    }
    kit::addLabel(this, captions.cost, 17, kit::kYellow, {0, 0.5f}, {125, 130});
    m_pCost = kit::addLabel(this, std::to_string(m_nTotal), 18, kit::kWhite, {0, 0.5f}, {205, 130});
    kit::addLabel(this, captions.balance, 17, kit::kYellow, {0, 0.5f}, {125, 100});
    const int64_t shown = m_nKind == kShopVip ? m_nCountLeftAfter : m_nBalanceAfter;
    m_pBalance = kit::addLabel(this, std::to_string(shown), 17, kit::kYellow, {0, 0.5f}, {205, 100});
    if (captions.costIcon) kit::addSprite(this, kYuanbaoIcon, {1, 0.5f}, {120, 130});
    if (captions.balanceIcon) kit::addSprite(this, kYuanbaoIcon, {1, 0.5f}, {120, 100});
    addButtons();
}

void buyGoodsLayer::addButtons() {
    const float W = contentSize().width;
    // The fourth value is the button's tag, which ChangeBuyGoodsNum reads as the signed change in
    // quantity. Cancel and confirm carry 0 because their callbacks do not look at it.
    const kit::ButtonSpec specs[] = {
        {"ui/TradeSys/cut_ten_btn.png", {0, 0.5f}, {10, 170}, -10, eng::sel(&buyGoodsLayer::ChangeBuyGoodsNum), nullptr},
        {"ui/TradeSys/cut_one_btn.png", {0, 0.5f}, {73, 170}, -1, eng::sel(&buyGoodsLayer::ChangeBuyGoodsNum), nullptr},
        {"ui/TradeSys/add_one_btn.png", {0, 0.5f}, {225, 170}, 1, eng::sel(&buyGoodsLayer::ChangeBuyGoodsNum), nullptr},
        {"ui/TradeSys/add_ten_btn.png", {1, 0.5f}, {W - 29, 170}, 10, eng::sel(&buyGoodsLayer::ChangeBuyGoodsNum), nullptr},
        {"ui/public/ui_btn_blue2.png", {0, 0.5f}, {18, 50}, 0, eng::sel(&buyGoodsLayer::CloseLayer), "取 消"},
        {"ui/public/ui_btn_red2.png", {0, 0.5f}, {210, 50}, 0, eng::sel(&buyGoodsLayer::AffirmBuyGoods), "确 认"},
    };
    kit::addButtonMenu(this, m_nPriority - 10, this, specs, 5);
}

void buyGoodsLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

bool buyGoodsLayer::touchBegan(eng::Touch* touch) {
    const eng::Vec2 local = convertTouchToNodeSpace(touch->location());
    const eng::Size s = contentSize();
    // Only a touch that begins on the dialog starts a drag, but touches elsewhere are claimed too,
    // so they do not reach anything with a later priority.
    if (eng::Rect(0, 0, s.width, s.height).containsPoint(local)) {
        m_bDragging = true;
        m_lastPoint = touch->location();
    }
    return true;
}

void buyGoodsLayer::touchMoved(eng::Touch* touch) {
    if (!m_bDragging) return;
    const eng::Vec2 p = touch->location();
    const eng::Size screen = eng::Director::instance().visibleSize();
    const bool inside = p.x >= kEdgeMargin && p.y >= kEdgeMargin && p.x <= screen.width - kEdgeMargin &&
                        p.y <= screen.height - kEdgeMargin;
    // Moves within 10 points of the screen edge are ignored and m_lastPoint keeps its old value.
    // If the finger goes from x = 100 to 5 and back to 50, the next move shifts the dialog by -50,
    // so it is under the finger again.
    if (!inside) return;
    setPosition(position() + (p - m_lastPoint));
    m_lastPoint = p;
}

void buyGoodsLayer::touchEnded(eng::Touch*) { m_bDragging = false; }

void buyGoodsLayer::ChangeBuyGoodsNum(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    const int d = item->tag();
    const int n = m_nQuantity + d;
    // A step outside the range is refused as a whole, not clamped: from 95, the +10 button asks
    // for 105 and the quantity stays 95.
    if (n < kMinQuantity || n > kMaxQuantity) {
        tip("购买数量必须大于0小于100！");
        return;
    }
    m_nQuantity = n;
    m_nTotal = n * m_nPrice;
    // The remainders move by the change, not by the new quantity, so they always equal the opening
    // value minus what is now chosen. With price 30 and 70 left after one piece, +10 gives a total
    // of 330 and a balance of -230. A negative balance is allowed here and is refused only on
    // confirming.
    m_nBalanceAfter -= d * m_nPrice;
    m_nCountLeftAfter -= d;
    redraw();
}

void buyGoodsLayer::redraw() {
    if (m_pQuantity) m_pQuantity->setString(std::to_string(m_nQuantity));
    if (m_pCost) m_pCost->setString(std::to_string(m_nTotal));
    if (!m_pBalance) return;
    m_pBalance->setString(std::to_string(m_nKind == kShopVip ? m_nCountLeftAfter : m_nBalanceAfter));
    // Exactly 0 stays yellow, matching AffirmBuyGoods, which accepts a purchase that spends the
    // whole balance.
    m_pBalance->setColor(m_nBalanceAfter < 0 ? kRed : kit::kYellow);
}

void buyGoodsLayer::AffirmBuyGoods(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    // Both refusals come before begin(), so a purchase that is turned down never occupies the
    // pending slot. The stock is tested only for kShopVip, and before the funds, so its message
    // wins when both fall short.
    if (m_nKind == kShopVip && m_nCountLeftAfter < 0) {
        tip("商品数量不足，不可购买！");
        return;
    }
    if (m_nBalanceAfter < 0) {
        tip(shortageText(m_nKind));
        return;
    }
    const uint32_t role = player()->role_id;
    // While the last purchase is out the dialog stays open and sends nothing.
    const uint16_t cmd = shop_goods::paysWithTokens(m_nKind) ? kExchangeRequest : kBuyRequest;
    if (!purchase(cmd).begin(cmd)) return;
    if (shop_goods::paysWithTokens(m_nKind)) {
        // The two requests are filled by position and their fields are in different orders: the
        // exchange starts with the goods id, the purchase with the quantity. The narrowing to 16
        // bits loses nothing, because ChangeBuyGoodsNum keeps the quantity in range.
        exchange_prop_req_s req{m_goods.goods_id, role, static_cast<uint16_t>(m_nQuantity)};
        kit::sendRequest(kExchangeRequest, &req, kExchangePropReqDesc);
    } else {
        buy_goods_req_s req{static_cast<uint32_t>(m_nQuantity), m_goods.goods_id, role, shopType(m_nKind)};
        kit::sendRequest(kBuyRequest, &req, kBuyGoodsReqDesc);
    }
    close();
}

void buyGoodsLayer::CloseLayer(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    close();
}

void buyGoodsLayer::doGuideByID(int step) {
    // AffirmBuyGoods may close the dialog and drop its last reference, yet parent() is read
    // afterwards, so the object is held for the whole call.
    eng::RefPtr<buyGoodsLayer> keep(this);
    if (step == 1) {
        AffirmBuyGoods(nullptr);
        // A parent is still there only if the confirmation was refused or an earlier request is
        // pending; the guide step then closes the dialog anyway.
        if (parent()) CloseLayer(nullptr);
    } else if (step == 2) {
        CloseLayer(nullptr);
    }
}

// The message is put on the parent, so it does not move with a drag and stays when the dialog
// closes. It has to be called before close(), while the dialog still has a parent.
void buyGoodsLayer::tip(const char* text) { kit::showTip(parent(), m_nPriority, text, 3, kTipZ); }

void buyGoodsLayer::close() {
    // Holds the dialog until the function ends, since leaving the parent may release it. The tips
    // panel is a child and goes with the others.
    eng::RefPtr<buyGoodsLayer> keep(this);
    removeAllChildren(true);
    removeFromParent(true);
}
