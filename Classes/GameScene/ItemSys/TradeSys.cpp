/*
 * Runs the shop window: four goods grids lie on the same spot and the tabs decide which one is
 * visible. Purchases are not sent from here; their results come in as notifications, which this
 * code turns into tips, a sound and fresh balance labels. Tabs, tab faces and grids are arrays
 * indexed by the same tab number, which is also the tag of the tab button. Setup order matters,
 * since balances need the grids and the highlight needs the tabs.
 */
#include "GameScene/ItemSys/TradeSys.h"

#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/records/bag.h"
#include "Common/records/shop.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/ItemSys/ShopGoods.h"
#include "GameScene/ItemSys/goodsLayer.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;

namespace {

constexpr const char* kTabFace = "ui/public/ui_label_btn_n.png";
constexpr const char* kVipTabFace = "ui/VipSys/vip_sys_tab.png";
constexpr const char* kHighlight = "ui/public/ui_label_btn_t.png";
constexpr const char* kVipHighlight = "ui/VipSys/vip_sys_tab_hot.png";
constexpr const char* kYuanbaoIcon = "ui/public/ui_icon_yuanbao_b.png";
constexpr const char* kSuccessSound = "music/effect/BE004.wav";
constexpr const char* kTitles[TradeSys::kTabs] = {"元 宝", "令 牌", "荣 誉", "贵宾"};
// Runs parallel to kTitles, so tab i shows the goods of kKinds[i]. Tab 1 is kind 41, for example,
// and addBalances() relies on this order when it puts tokens on grid 1 and honour on grid 2.
constexpr int kKinds[TradeSys::kTabs] = {kShopYuanbao, kShopTokens, kShopHonour, kShopVip};
// Shop types as they appear in the buy result, a different numbering from the ShopKind values: the
// VIP shop is 2 here but 51 as a grid kind.
constexpr uint32_t kYuanbaoShop = 0;
constexpr uint32_t kVipShop = 2;

player_subset* player() { return GlobalDataMgr::sharedGlobalDataMgr()->getPlayer(); }

// Levels 1 to 3 have the tab; 0 has not, and neither has 4 or above.
bool hasVipTab(uint16_t level) { return level >= 1 && level <= 3; }

// A button of one picture whose pressed face is the same picture at a scale.
eng::MenuItemSprite* scaledButton(const char* picture, float pressedScale, eng::Ref* target, eng::ObjectSel action) {
    // The picture is loaded twice because each face is a node of its own: scaling the pressed one
    // must not affect the normal one.
    eng::Sprite* normal = eng::Sprite::create(picture);
    eng::Sprite* pressed = eng::Sprite::create(picture);
    if (!normal || !pressed) return nullptr;
    pressed->setScale(pressedScale);
    return eng::MenuItemSprite::create(normal, pressed, nullptr, target, action);
}

GxMenuEx* menuOn(eng::Node* parent, int priority, int z = 0) {
    GxMenuEx* menu = GxMenuEx::create(priority);
    menu->setPosition(0, 0);
    parent->addChild(menu, z);
    return menu;
}

}  // namespace

TradeSys* TradeSys::create(eng::Size size, int priority) {
    return eng::initAndAutorelease(new TradeSys, &TradeSys::initWithSize, size, priority);
}

// Repeats what onExit() does, for a layer that is destroyed without ever having been on stage. The
// center was given this object, so it must not stay registered after destruction.
TradeSys::~TradeSys() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool TradeSys::initWithSize(eng::Size size, int priority) {
    if (!eng::Layer::init()) return false;
    m_nPriority = priority;
    setContentSize(size);
    setTouchEnabled(true);
    eng::NotificationCenter& nc = eng::NotificationCenter::shared();
    nc.addObserver(this, &TradeSys::BuyGoodsResult, "tradeSys_buy_goods");
    nc.addObserver(this, &TradeSys::UseLpBuyGoodsResult, "exchange_tupu_result");
    nc.addObserver(this, &TradeSys::closeOnTaskTalk, "show_task_talk_wnd");
    nc.addObserver(this, &TradeSys::updataMoney, "update_money");

    addGrids();
    addBalances();
    m_pBackground = kit::addSprite(this, "ui/public/ui_public_window_bg.png", {0, 0}, {0, 0});
    // Without the background picture the layer itself serves as the board, so the window still
    // gets its buttons. The other builders fall back in the same way.
    eng::Node* board = m_pBackground ? static_cast<eng::Node*>(m_pBackground) : this;
    const eng::Size bs = board->contentSize();
    kit::addSprite(board, "ui/TradeSys/p_icon.png", {0.5f, 0}, {149, 150});
    if (eng::MenuItemSprite* close = scaledButton("ui/public/ui_btn_close.png", 0.9f, this, eng::sel(&TradeSys::CloseTradeSys))) {
        close->setAnchorPoint({1, 1});
        close->setPosition(bs.width, bs.height);
        menuOn(board, m_nPriority - 12, 200)->addChild(close);
        m_pClose = close;
    }
    addTabs();
    // The VIP list is requested under the same condition that makes its tab visible. The grids
    // already exist by now.
    if (hasVipTab(player()->vip_level)) {
        vip_shop_req_s req{player()->role_id};
        kit::sendRequest(goodsLayer::kVipListRequest, &req, kVipShopReqDesc);
    }
    // Must follow addTabs(), which fills m_faces. Tab 0 matches the one grid that addGrids()
    // leaves visible.
    setHighlight(0);
    if (eng::Sprite* news = kit::addSprite(board, "ui/TradeSys/news_tips_bg.png", {0.5f, 0}, {145, 100})) {
        const eng::Size ns = news->contentSize();
        kit::addLabel(news, "欢迎来到商城！", 18, kit::kGreen, {0, 1}, {10, ns.height - 25});
    }
    kit::addSprite(board, "ui/TradeSys/ui_bg_yuanbao.png", {0, 0.5f}, {245, 60});
    addLinks();
    return true;
}

// Creates all four grids up front, so switching tabs only changes visibility. A grid that cannot
// be created leaves its slot null and the rest are still built.
void TradeSys::addGrids() {
    for (int i = 0; i < kTabs; ++i) {
        goodsLayer* grid = goodsLayer::create({445, 301}, m_nPriority, kKinds[i]);
        if (!grid) continue;
        grid->setIgnoreAnchorForPosition(false);
        grid->setAnchorPoint({0, 0});
        grid->setPosition(245, 95);
        grid->setVisible(i == 0);
        addChild(grid, 10);
        m_grids[static_cast<size_t>(i)] = grid;
    }
}

// Balances are children of their grid, so they come and go with its tab. Their y of -35 under a
// grid at 95 puts them at 60, level with the strip that initWithSize() draws on the board. The
// texts set here are a starting value; the notification handlers update them.
void TradeSys::addBalances() {
    const player_subset* p = player();
    for (int tab : {0, kVipTab}) {
        goodsLayer* grid = m_grids[static_cast<size_t>(tab)];
        kit::addSprite(grid, kYuanbaoIcon, {0, 0.5f}, {5, -35});
        eng::TextLabel* l = kit::addLabel(grid, std::to_string(p->bag_yuanbao), 19, kit::kYellow, {0, 0.5f}, {32, -35});
        (tab == 0 ? m_pYuanbao : m_pVipYuanbao) = l;
    }
    if (goodsLayer* honour = m_grids[2]) {
        kit::addLabel(honour, "荣誉值:", 18, kit::kGreen, {0, 0.5f}, {5, -35});
        m_pHonour = kit::addLabel(honour, std::to_string(p->honour), 18, kit::kYellow, {0, 0.5f}, {68, -35});
    }
    if (goodsLayer* tokens = m_grids[1]) {
        kit::addSprite(tokens, "ui/public/ui_icon_lingpai.png", {0, 0.5f}, {5, -35});
        m_pTokens = kit::addLabel(tokens, std::to_string(getLingpaiNumFromBag()), 19, kit::kYellow, {0, 0.5f}, {40, -35});
    }
}

void TradeSys::addTabs() {
    eng::Node* board = m_pBackground ? static_cast<eng::Node*>(m_pBackground) : this;
    for (int i = 0; i < kTabs; ++i) {
        const bool vip = i == kVipTab;
        eng::MenuItemSprite* tab =
            scaledButton(vip ? kVipTabFace : kTabFace, vip ? 1.0f : 0.8f, this, eng::sel(&TradeSys::ShowTradeLayer));
        if (!tab) continue;
        tab->setAnchorPoint({0.5f, 0.5f});
        // Tabs stand 103 apart, with 10 more before the VIP tab: x is 101.5, 204.5, 307.5 and then
        // 420.5.
        tab->setPosition(101.5f + 103 * i + (vip ? 10 : 0), 434);
        tab->setTag(i);
        if (vip) tab->setScale(0.7f);
        kit::addCaption(tab, kTitles[i], 19, vip ? 1.5f : 1);
        menuOn(board, m_nPriority - 10)->addChild(tab);
        // The VIP tab is built for everyone and merely hidden without a fitting level, so its
        // slots in m_tabs and m_faces are filled either way.
        tab->setVisible(!vip || hasVipTab(player()->vip_level));
        m_tabs[static_cast<size_t>(i)] = tab;
        // Remembered as the parent for the highlight, which setHighlight() attaches to the face
        // and not to the button.
        m_faces[static_cast<size_t>(i)] = tab->normalImage();
    }
}

void TradeSys::addLinks() {
    eng::Node* board = m_pBackground ? static_cast<eng::Node*>(m_pBackground) : this;
    GxMenuEx* menu = menuOn(board, m_nPriority - 10);
    if (eng::MenuItemSprite* recharge =
            scaledButton("ui/TradeSys/ui_btn_recharge.png", 0.9f, this, eng::sel(&TradeSys::ShowRechargeLayer))) {
        recharge->setAnchorPoint({0, 0.5f});
        recharge->setPosition(60, 60);
        menu->addChild(recharge);
        m_pRecharge = recharge;
    }
    if (eng::MenuItemSprite* vip = scaledButton("ui/public/ui_btn_blue2.png", 0.9f, this, eng::sel(&TradeSys::vipCallBack))) {
        vip->setAnchorPoint({0, 0.5f});
        vip->setPosition(558, 60);
        kit::addCaption(vip, "VIP特权", 21);
        menu->addChild(vip);
        m_pVip = vip;
    }
}

// Stops notifications once the layer leaves the stage, even while something still holds a
// reference to it. They are registered in initWithSize() and not on entering, so a layer put back
// on stage would no longer receive them.
void TradeSys::onExit() {
    eng::NotificationCenter::shared().removeAllObservers(this);
    eng::Layer::onExit();
}

void TradeSys::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

// Takes the old highlight away first, so there is at most one. The pointer is cleared at once
// because the removed sprite may be gone, and it stays null when the tab has no face. The tab must
// be a valid index; ShowTradeLayer() checks it beforehand.
void TradeSys::setHighlight(int tab) {
    if (m_pHighlight) m_pHighlight->removeFromParent(true);
    m_pHighlight = nullptr;
    eng::Node* face = m_faces[static_cast<size_t>(tab)];
    if (!face) return;
    const eng::Size fs = face->contentSize();
    m_pHighlight = kit::addSprite(face, tab == kVipTab ? kVipHighlight : kHighlight, {0.5f, 0.5f},
                                  {fs.width / 2, fs.height / 2});
}

void TradeSys::ShowTradeLayer(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button) return;
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    const int tab = button->tag();
    if (tab < 0 || tab >= kTabs) return;
    setHighlight(tab);
    for (int i = 0; i < kTabs; ++i)
        if (goodsLayer* grid = m_grids[static_cast<size_t>(i)]) grid->setVisible(i == tab);
}

// The tip is handed to this layer's parent, so it is not among the children that close() removes.
void TradeSys::tip(const char* text) { kit::showTip(parent(), m_nPriority, text, 1, kTipZ); }

// Handles purchases paid in yuanbao or honour; token exchanges have their own handler below.
// Result 0 is success, 1 means too little of the currency, and anything else gets the general
// failure text.
void TradeSys::BuyGoodsResult(const eng::NotificationPayload& payload) {
    const auto* res = static_cast<const buy_goods_res_s*>(payload.pointer());
    if (!res) return;
    // Shop types 0 and 2 pay in yuanbao, and every other type is treated as honour.
    const bool yuanbao = res->shop_type == kYuanbaoShop || res->shop_type == kVipShop;
    if (res->result == 0) {
        SoundPlayer::sharedSoundPlayer()->playEffect(kSuccessSound);
        tip("购买成功！");
        // For honour the reply carries the new balance, not the amount spent: a value of 120 sets
        // player and label to 120. Yuanbao is left alone here because its labels follow
        // "update_money".
        if (!yuanbao) {
            player()->honour = res->value;
            if (m_pHonour) m_pHonour->setString(std::to_string(res->value));
        }
    } else if (res->result == 1) {
        tip(yuanbao ? "购买失败：元宝不足！" : "购买失败：荣誉不足！");
    } else {
        tip("购买失败！");
    }
}

void TradeSys::UseLpBuyGoodsResult(const eng::NotificationPayload& payload) {
    const auto* res = static_cast<const exchange_prop_res_s*>(payload.pointer());
    if (!res) return;
    if (res->result != 0) {
        tip("购买失败！");
        return;
    }
    SoundPlayer::sharedSoundPlayer()->playEffect(kSuccessSound);
    tip("购买成功！");
    // Counted again from the bag instead of taken from the reply, so the number is as current as
    // the bag is at this moment.
    if (m_pTokens) m_pTokens->setString(std::to_string(getLingpaiNumFromBag()));
}

// The payload is ignored and the balance is read from the player record, which therefore has to be
// updated before "update_money" is posted. Both yuanbao labels change together, whichever tab is
// showing.
void TradeSys::updataMoney(const eng::NotificationPayload&) {
    const std::string yuanbao = std::to_string(player()->bag_yuanbao);
    for (eng::TextLabel* l : {m_pYuanbao, m_pVipYuanbao})
        if (l) l->setString(yuanbao);
}

int TradeSys::getLingpaiNumFromBag() const { return static_cast<int>(shop_goods::bagCount(LINGPAI_GOODS_ID)); }

void TradeSys::CloseTradeSys(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kCloseSound);
    close();
}

void TradeSys::ShowRechargeLayer(eng::Ref*) {
    // Whoever reacts to the notification may remove this window, and close() still has to run on
    // it afterwards.
    eng::RefPtr<TradeSys> keep(this);
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    eng::NotificationCenter::shared().post("show_pay_layer");
    close();
}

// Leaves the stage before posting, the reverse of ShowRechargeLayer(), so this window is already
// detached when the VIP window is asked for. The reference keeps the object alive in between.
void TradeSys::vipCallBack(eng::Ref*) {
    eng::RefPtr<TradeSys> keep(this);
    removeFromParent(true);
    eng::NotificationCenter::shared().post("ui_show_vip_wnd_msg");
}

// The button being handled is itself among the removed children, and the layer may lose its last
// owner here; keep delays destruction until both removals are done.
void TradeSys::close() {
    eng::RefPtr<TradeSys> keep(this);
    removeAllChildren(true);
    removeFromParent(true);
}
