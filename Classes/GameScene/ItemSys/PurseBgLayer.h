#pragma once
// The purse: four pages of twelve cells for stored goods, some locked until bought, the stored
// yuanbao and silver, a sort button, and the buttons that take silver out or put it in through the
// amount dialog (NumberInputLayer). It draws the store's purse lists, which the bag synchronisation
// keeps current.
//
// Touch: a colour layer that takes no touch itself; its buttons sit one step before its priority.

#include <cstdint>
#include <vector>

#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

class NumberKeyboard;
class PageView;
class TableCellView;
namespace eng {
class Sprite;
class TextLabel;
}  // namespace eng

// The amount of silver to take out of the purse (direction 0) or put in (1), confirmed with 0x0209.
class NumberInputLayer : public eng::ColorLayer {
public:
    static constexpr uint16_t kMoneyRequest = 0x0209;
    static constexpr int kMaxDigits = 4;

    static NumberInputLayer* create(eng::Size size, int priority, int direction);

    void ShowNumKeyboard(eng::Ref* sender);
    // The keypad's confirm: the number arrives as the object argument.
    void AffirmNumber(eng::Ref* number);
    void AffirmCallback(eng::Ref* sender);
    void CancelCallback(eng::Ref* sender);

    int amount() const { return m_nAmount; }
    eng::TextLabel* amountLabel() const { return m_pAmount; }
    NumberKeyboard* keyboard() const { return m_keyboard.get(); }
    // The amount lowered to what the source holds: the stored silver (0) or the carried silver (1).
    static uint16_t available(int direction, int amount);

protected:
    NumberInputLayer() = default;
    bool initWithDirection(eng::Size size, int priority, int direction);

private:
    void close();

    int m_nPriority = 0;
    int m_nDirection = 0;
    int m_nAmount = 0;
    eng::TextLabel* m_pAmount = nullptr;
    eng::WeakHandle<NumberKeyboard> m_keyboard;
};

class PurseBgLayer : public eng::ColorLayer {
public:
    static constexpr int kPageCount = 4;
    static constexpr int kCellsPerPage = 12;
    static constexpr int kColumns = 4;
    static constexpr int kStoreKind = 1;
    static constexpr int kCountTag = 1;
    static constexpr int kLockTag = 2;
    static constexpr uint16_t kSortRequest = 0x0207;
    static constexpr eng::Size kCellSize{74, 65};

    static PurseBgLayer* create(eng::Size size, int priority);
    ~PurseBgLayer() override;

    void SortGoods(eng::Ref* sender);
    // The button's tag is the direction.
    void ShowNumberInput(eng::Ref* sender);
    void OpenCellTips(eng::Ref* sender);
    void OpenCellEmpty(eng::Ref* sender) {}
    void PageHandler(int page);
    void OperateGoods(const eng::NotificationPayload& payload);
    void OperiteMoney(const eng::NotificationPayload& payload);
    void OpenCell(const eng::NotificationPayload& payload);

    int openedCells() const { return m_nOpenedCells; }
    // The cell at an array position, or nothing.
    TableCellView* cellAt(int index) const;
    eng::TextLabel* yuanbaoLabel() const { return m_pYuanbao; }
    eng::TextLabel* silverLabel() const { return m_pSilver; }
    eng::Node* buttonTagged(int tag) const;
    eng::Node* sortButton() const { return m_pSortButton; }

protected:
    PurseBgLayer() = default;
    bool initWithSize(eng::Size size, int priority);

private:
    void GetCellData();
    void InitEquipVec();
    void drawGoods(uint32_t goodsId, uint16_t kind, uint16_t cell, uint16_t count);
    void setMoneyLabels();

    int m_nPriority = 0;
    int m_nOpenedCells = 0;
    std::vector<eng::RefPtr<TableCellView>> m_cells;
    PageView* m_pPageView = nullptr;
    eng::Sprite* m_pMarker = nullptr;
    eng::TextLabel* m_pYuanbao = nullptr;
    eng::TextLabel* m_pSilver = nullptr;
    eng::Node* m_pMenu = nullptr;
    eng::Node* m_pSortButton = nullptr;
};
