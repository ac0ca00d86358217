#pragma once
// The bag page of the player's windows: five pages of sixteen cells (one per opened cell of the data
// store's cell list), the player's silver and yuanbao, and the sort button. It draws the store's bag
// list and redraws on the goods, money and bag pushes; a tapped goods opens its item tips in the
// panel's parent. Cells keep the goods id and the cell index, never a record: the bag list can be
// rebuilt at any push, so a tap looks its stack up again.
//
// Touch: a handler at the panel's priority that claims every touch without swallowing it, so the
// panel's own menus and page view (registered after it, at that priority) still get their taps.

#include <cstdint>
#include <vector>

#include "Common/records/bag.h"
#include "UIComponent/TableCellView.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

class PageView;
namespace eng {
class Sprite;
class TextLabel;
}  // namespace eng

class BagBgLayer : public eng::ColorLayer {
public:
    static constexpr int kPageCount = 5;
    static constexpr int kCellsPerPage = 16;
    static constexpr int kColumns = 4;
    static constexpr int kCountTag = 10;
    static constexpr eng::Size kCellSize{76, 70};
    static constexpr eng::Size kTipsSize{266, 387};
    static constexpr uint16_t kSortRequest = 0x0203;
    static constexpr const char* kSortSound = "music/effect/beibaozhengli.mp3";
    static constexpr const char* kUseSound = "music/effect/shiyong.mp3";

    // The owner (the character window, or nothing) has its badges refreshed after each goods reply.
    static BagBgLayer* create(eng::Size size, int priority, eng::Node* owner);
    ~BagBgLayer() override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override { return true; }

    // Cell callbacks: the tap opens the tips, the double tap does nothing.
    void ShowEquipTips(eng::Ref* sender);
    void UseProp(eng::Ref* sender);
    void SortGoods(eng::Ref* sender);
    void PageHandler(int page);

    void InitGoodsWithVec();
    void ClearBagGoods();

    int openedCellCount() const { return m_nOpenedCells; }
    int cellCount() const { return static_cast<int>(m_cells.size()); }
    // The cell at an array position; nothing outside the array.
    TableCellView* cellAt(int index) const;
    PageView* pageView() const { return m_pPageView; }
    eng::Sprite* light() const { return m_pLight; }
    eng::TextLabel* silverLabel() const { return m_pSilverLabel; }
    eng::TextLabel* yuanbaoLabel() const { return m_pYuanbaoLabel; }
    eng::Node* sortButton() const { return m_pSort; }

protected:
    BagBgLayer() = default;
    bool initWithSize(eng::Size size, int priority, eng::Node* owner);

private:
    void GetCellData();
    void InitIconWithStruct(const bag_goods_s* goods);
    void ChoosePropFromCSV(const bag_goods_s& goods);
    void setCount(TableCellView* cell, int count);
    void emptyCell(TableCellView* cell);
    void refreshOwnerBadges();
    eng::TextLabel* addMoneyStrip(float y, const char* icon, uint32_t amount);
    void setMoneyLabel(eng::TextLabel* label, const char* captionKey, uint32_t amount);

    void OperateGoods(const eng::NotificationPayload& payload);
    void OperateMoney(const eng::NotificationPayload& payload);
    void ArmsEquip(const eng::NotificationPayload& payload) {}
    void UsePropReply(const eng::NotificationPayload& payload);
    void OpenCell(const eng::NotificationPayload& payload);
    void AddGoods(const eng::NotificationPayload& payload);
    void UpdateMoney(const eng::NotificationPayload& payload);
    void RemoveBagGoods(const eng::NotificationPayload& payload);
    void SortBagGoods(const eng::NotificationPayload& payload);

    int m_nPriority = 0;
    int m_nOpenedCells = 0;
    std::vector<eng::RefPtr<TableCellView>> m_cells;
    eng::WeakHandle<eng::Node> m_owner;
    PageView* m_pPageView = nullptr;  // children while set
    eng::Sprite* m_pLight = nullptr;
    eng::TextLabel* m_pSilverLabel = nullptr;
    eng::TextLabel* m_pYuanbaoLabel = nullptr;
    eng::Node* m_pSort = nullptr;
};
