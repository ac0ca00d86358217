#pragma once
// The confirmation popup of discarding a bag or purse item (mode 1) and of buying the next cells of
// the bag or the purse with silver or yuanbao (mode 2). On confirmation it sends the request, asks
// the frame for its waiting overlay and closes. The price table is read afresh each time it is built
// and released at once; a missing file gives prices 0.
//
// Touch: it swallows every touch at its priority; its buttons sit one step before it.

#include <cstdint>

#include "Common/records/bag.h"
#include "engine/scene/Layer.h"

class AffirmTipsLayer : public eng::ColorLayer {
public:
    enum Mode { kDiscard = 1, kOpenCells = 2 };
    enum Currency { kSilver = 1, kYuanbao = 2 };
    static constexpr uint16_t kDiscardRequest = 0x0207;
    static constexpr uint16_t kOpenCellRequest = 0x0206;
    static constexpr int kWarningTag = 31;
    static constexpr float kWarningSeconds = 2;

    // goods: the entry to discard (mode 1), copied; may be null in mode 2.
    static AffirmTipsLayer* create(eng::Size size, int priority, const bag_goods_s* goods, int storeKind, int mode,
                                   int openedCells);

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override { return true; }

    void DiscardEquipAffirm(eng::Ref* sender);
    void DiscardEquipCancel(eng::Ref* sender);
    void removeWarning(float dt);

    int silverPrice() const { return m_nSilverPrice; }
    int yuanbaoPrice() const { return m_nYuanbaoPrice; }
    int currency() const { return m_nCurrency; }
    eng::Node* background() const { return m_pBackground; }
    eng::Node* warning() const;

    // The silver and yuanbao price of the next cell of a store (0 bag, 1 purse) with so many cells
    // open, read from its table now; 0 and 0 for a missing file or a row past the table.
    static void readCellPrice(int storeKind, int openedCells, int* silver, int* yuanbao);

protected:
    AffirmTipsLayer() = default;
    bool initWithGoods(eng::Size size, int priority, const bag_goods_s* goods, int storeKind, int mode,
                       int openedCells);

private:
    void showWarning();
    void close();

    int m_nPriority = 0;
    int m_nMode = kDiscard;
    int m_nStoreKind = 0;
    int m_nOpenedCells = 0;
    bag_goods_s m_goods{};
    int m_nSilverPrice = 0;
    int m_nYuanbaoPrice = 0;
    int m_nCurrency = kSilver;
    eng::Node* m_pBackground = nullptr;
};
