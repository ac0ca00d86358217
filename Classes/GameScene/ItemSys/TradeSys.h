#pragma once
// The shop: four tabs, each a goods grid (yuanbao, tokens, honour and, for VIP levels 1 to 3, the
// VIP shop, whose list is asked for when the shop opens), the balances under the grids, the purchase
// and exchange results as short tips, and links to the recharge and VIP windows.
//
// Touch: a handler at its priority that swallows every touch; its menus sit 10 and 12 steps before.

#include <array>
#include <cstdint>

#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

class goodsLayer;
namespace eng {
class Sprite;
class TextLabel;
}  // namespace eng

class TradeSys : public eng::Layer {
public:
    static constexpr int kTabs = 4;
    static constexpr int kVipTab = 3;
    static constexpr int kTipZ = 101;

    static TradeSys* create(eng::Size size, int priority);
    ~TradeSys() override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override { return true; }
    // A shop taken out of the scene answers no more results.
    void onExit() override;

    // The button's tag is the tab.
    void ShowTradeLayer(eng::Ref* sender);
    void CloseTradeSys(eng::Ref* sender);
    void ShowRechargeLayer(eng::Ref* sender);
    void vipCallBack(eng::Ref* sender);
    void BuyGoodsResult(const eng::NotificationPayload& payload);
    void UseLpBuyGoodsResult(const eng::NotificationPayload& payload);
    void updataMoney(const eng::NotificationPayload& payload);
    void closeOnTaskTalk(const eng::NotificationPayload& payload) { CloseTradeSys(nullptr); }
    // The sum of every bag stack of the tokens.
    int getLingpaiNumFromBag() const;

    goodsLayer* grid(int tab) const { return m_grids[static_cast<size_t>(tab)]; }
    eng::Node* tabButton(int tab) const { return m_tabs[static_cast<size_t>(tab)]; }
    eng::Node* tabFace(int tab) const { return m_faces[static_cast<size_t>(tab)]; }
    eng::Sprite* highlight() const { return m_pHighlight; }
    eng::TextLabel* yuanbaoLabel() const { return m_pYuanbao; }
    eng::TextLabel* vipYuanbaoLabel() const { return m_pVipYuanbao; }
    eng::TextLabel* tokenLabel() const { return m_pTokens; }
    eng::TextLabel* honourLabel() const { return m_pHonour; }
    eng::Node* rechargeButton() const { return m_pRecharge; }
    eng::Node* vipButton() const { return m_pVip; }
    eng::Node* closeButton() const { return m_pClose; }

protected:
    TradeSys() = default;
    bool initWithSize(eng::Size size, int priority);

private:
    void addGrids();
    void addBalances();
    void addTabs();
    void addLinks();
    void setHighlight(int tab);
    void tip(const char* text);
    void close();

    int m_nPriority = 0;
    eng::Sprite* m_pBackground = nullptr;
    std::array<goodsLayer*, kTabs> m_grids{};
    std::array<eng::Node*, kTabs> m_tabs{};
    std::array<eng::Node*, kTabs> m_faces{};
    eng::Sprite* m_pHighlight = nullptr;
    eng::TextLabel* m_pYuanbao = nullptr;
    eng::TextLabel* m_pVipYuanbao = nullptr;
    eng::TextLabel* m_pTokens = nullptr;
    eng::TextLabel* m_pHonour = nullptr;
    eng::Node* m_pRecharge = nullptr;
    eng::Node* m_pVip = nullptr;
    eng::Node* m_pClose = nullptr;
};
