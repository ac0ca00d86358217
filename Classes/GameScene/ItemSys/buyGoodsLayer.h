#pragma once
// The quantity dialog of a goods grid: how many of one goods to buy (1 to 99), the cost and the
// balance that would remain in the grid's currency, then the purchase (0x0401) or token exchange
// (0x0407), after which it closes at once; the answers are shown by the grids and the shop window.
//
// Money never wraps: cost, balance after and count left after are signed 64-bit values. The dialog
// keeps its own copy of the goods it was opened for, so a new VIP list cannot pull it away.
//
// Touch: a handler at its priority that swallows every touch and drags the dialog by a finger that
// went down on it, while the finger stays 10 pixels inside every screen edge; its buttons sit in one
// menu ten steps before that priority. The item tips beside it move with it.

#include <cstdint>

#include "GameScene/ItemSys/ShopGoods.h"
#include "engine/scene/Layer.h"

namespace eng {
class TextLabel;
}

class buyGoodsLayer : public eng::Layer {
public:
    static constexpr uint16_t kBuyRequest = 0x0401;
    static constexpr uint16_t kExchangeRequest = 0x0407;
    static constexpr int kMinQuantity = 1;
    static constexpr int kMaxQuantity = 99;

    static buyGoodsLayer* create(eng::Size size, int priority, const shop_goods_s& goods, int kind);

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;

    // The button's tag is the step: 10, 1, -1, -10.
    void ChangeBuyGoodsNum(eng::Ref* sender);
    void AffirmBuyGoods(eng::Ref* sender);
    void CloseLayer(eng::Ref* sender);
    // 1 confirm (then close when still open), 2 cancel.
    void doGuideByID(int step);

    int quantity() const { return m_nQuantity; }
    int64_t totalCost() const { return m_nTotal; }
    int64_t balanceAfter() const { return m_nBalanceAfter; }
    int64_t countLeftAfter() const { return m_nCountLeftAfter; }
    const shop_goods_s& goods() const { return m_goods; }
    int kind() const { return m_nKind; }
    // The size it was created with (its content size is its picture's).
    eng::Size createdSize() const { return m_createdSize; }
    eng::TextLabel* quantityLabel() const { return m_pQuantity; }
    eng::TextLabel* costLabel() const { return m_pCost; }
    eng::TextLabel* balanceLabel() const { return m_pBalance; }
    eng::Node* itemTips() const { return m_pTips; }

    // The shop type of 0x0401 for a kind: 0 yuanbao, 1 honour, 2 VIP.
    static uint32_t shopType(int kind);
    // The balance in the kind's currency, read now.
    static int64_t balanceOf(int kind, const shop_goods_s& goods);

protected:
    buyGoodsLayer() = default;
    bool initWithGoods(eng::Size size, int priority, const shop_goods_s& goods, int kind);

private:
    void initBuyGoodsLayer();
    void addButtons();
    void redraw();
    void tip(const char* text);
    void close();

    int m_nPriority = 0;
    int m_nKind = 0;
    eng::Size m_createdSize;
    shop_goods_s m_goods{};
    int m_nQuantity = 1;
    int64_t m_nPrice = 0;
    int64_t m_nTotal = 0;
    int64_t m_nBalanceAfter = 0;
    int64_t m_nCountLeftAfter = 0;
    bool m_bDragging = false;
    eng::Vec2 m_lastPoint;
    eng::Node* m_pTips = nullptr;
    eng::TextLabel* m_pQuantity = nullptr;
    eng::TextLabel* m_pCost = nullptr;
    eng::TextLabel* m_pBalance = nullptr;
};
