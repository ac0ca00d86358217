#pragma once
// The quantity dialog of the sell button: how many items of one bag stack to sell, with the money it
// brings, confirmed with 0x0403. Opened with a unit price below 1 it is the use-quantity form, whose
// confirmation uses the items (0x0402, the negated unit price as its cell) instead.
//
// Touch: a handler at its priority that swallows every touch, so nothing below reacts while it is
// open; its buttons sit in one menu ten steps before that priority.

#include <cstdint>

#include "engine/scene/Layer.h"

namespace eng {
class TextLabel;
}

class SalePropLayer : public eng::Layer {
public:
    enum Tag { kMinus = 0, kPlus = 1, kMaximum = 2 };
    static constexpr uint16_t kSellRequest = 0x0403;
    static constexpr uint16_t kUseRequest = 0x0402;

    static SalePropLayer* create(eng::Size size, int priority, int unitPrice, int maximum, int goodsId);

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override { return true; }

    void ChangeSalePropNum(eng::Ref* sender);
    void AffirmSaleProp(eng::Ref* sender);
    void CloseLayer(eng::Ref* sender);

    bool isUseForm() const { return m_nPrice < 1; }
    int quantity() const { return m_nQuantity; }
    // Unit price × quantity, in 64 bits: a stack count times a table price.
    int64_t total() const { return m_nTotal; }
    eng::TextLabel* quantityLabel() const { return m_pQuantity; }
    eng::TextLabel* totalLabel() const { return m_pTotal; }
    eng::TextLabel* titleLabel() const { return m_pTitle; }

protected:
    SalePropLayer() = default;
    bool initWithValues(eng::Size size, int priority, int unitPrice, int maximum, int goodsId);

private:
    void redraw();
    void close();

    int m_nPriority = 0;
    int m_nPrice = 0;
    int m_nMaximum = 0;
    int m_nGoodsId = 0;
    int m_nQuantity = 1;
    int64_t m_nTotal = 0;
    eng::TextLabel* m_pTitle = nullptr;
    eng::TextLabel* m_pQuantity = nullptr;
    eng::TextLabel* m_pTotal = nullptr;
};
