#pragma once
// One grid of goods that can be bought, of one goods-grid kind (ShopGoods.h): the shop's yuanbao,
// token, honour and VIP tabs (shown page by page), the arena's honour shop and the tupu exchange
// (scrolling two-column grids). The table kinds list the rows of their goods table with prices from
// the goods table; the VIP kind lists the server's VIP shop rows. A tap opens the buy dialog.
//
// Every goods cell keeps the index of its own copy of the goods (shop_goods_s); nothing points into
// the store's VIP list, which every 0xF434 replaces.
//
// The VIP grid asks for its list (0x0434) once its countdown has run out, at most once per list
// received, and never before the first list. Its countdown and its observer stop when it leaves the
// scene; the other observers go with the grid.

#include <cstdint>
#include <vector>

#include "GameScene/ItemSys/ShopGoods.h"
#include "GameScene/UI/SystemWindows.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

class PageView;
class TableCellView;
class buyGoodsLayer;
namespace eng {
class CharMapLabel;
class Sprite;
class TextLabel;
}  // namespace eng

class goodsLayer : public eng::Layer, public window_hooks::GuideStep {
public:
    static constexpr uint16_t kVipListRequest = 0x0434;
    static constexpr uint16_t kVipListAnswer = 0xF434;
    static constexpr int kCellsPerPage = 6;
    static constexpr int kColumns = 2;
    static constexpr eng::Size kCellSize{210, 90};
    static constexpr eng::Size kDialogSize{375, 207};

    static goodsLayer* create(eng::Size size, int priority, int kind);
    ~goodsLayer() override;

    void registerWithTouchDispatcher() override;
    // A shown grid takes every touch; a hidden one (the shop's other tabs) takes none, as it would
    // otherwise withhold them from the shown grid's pages, registered before it at the same priority.
    bool touchBegan(eng::Touch* touch) override;
    void onExit() override;

    // The tapped cell or menu item.
    void BuyGoodsLayer(eng::Ref* sender);
    void PageHandler(int page);
    void UseRyBuyGoodsResult(const eng::NotificationPayload& payload);
    void UseLpBuyGoodsResult(const eng::NotificationPayload& payload);
    void UpDatePlayerHonour(const eng::NotificationPayload& payload);
    void responseFromServer(const eng::NotificationPayload& payload);
    void updataCount(float dt);
    void doGuideByID(int step) override;
    void CloseSys(eng::Ref* sender);

    int kind() const { return m_nKind; }
    // The goods that have a cell, in cell order.
    const std::vector<shop_goods_s>& goods() const { return m_goods; }
    // Goods counted for the pages (priced ones; in the token kinds every row).
    int pricedCount() const { return m_nCount; }
    // Page cells, goods and blank ones, in page order (paged kinds).
    const std::vector<eng::RefPtr<TableCellView>>& pageCells() const { return m_cells; }
    PageView* pageView() const { return m_pPageView; }
    eng::Node* container() const { return m_pContainer; }
    eng::Sprite* highlightedDot() const { return m_pDot; }
    std::vector<eng::Sprite*> pageDots() const;
    // The scrolling grid's cells (kinds 3, 4).
    const std::vector<eng::RefPtr<eng::Node>>& gridItems() const { return m_gridItems; }
    eng::TextLabel* balanceLabel() const { return m_pBalance; }
    eng::CharMapLabel* countdownLabel() const { return m_pCountdown; }
    int secondsLeft() const { return m_nSecondsLeft; }
    // The buy dialog last opened, while it is open.
    buyGoodsLayer* currentDialog() const;

protected:
    goodsLayer() = default;
    bool initWithKind(eng::Size size, int priority, int kind);

private:
    void readCSV();
    void addGoods(const shop_goods_s& goods);
    void addBlankCells();
    void publicPart();
    TableCellView* pageCell(int index);
    eng::Node* gridItem(int index);
    void createScrollView();
    void initRyLayer();
    void initTupuLayer();
    void updateVipShopData();
    void openDialog(const shop_goods_s& goods);
    void tip(const char* text, int style);
    void setTokenLabel();

    int m_nPriority = 0;
    int m_nKind = 0;
    std::vector<shop_goods_s> m_goods;
    std::vector<eng::RefPtr<TableCellView>> m_cells;
    std::vector<eng::RefPtr<eng::Node>> m_gridItems;
    int m_nCount = 0;
    uint32_t m_nTokenId = 0;
    eng::Node* m_pContainer = nullptr;
    eng::Sprite* m_pDot = nullptr;
    PageView* m_pPageView = nullptr;
    eng::TextLabel* m_pBalance = nullptr;
    eng::CharMapLabel* m_pCountdown = nullptr;
    eng::WeakHandle<buyGoodsLayer> m_dialog;
    int m_nSecondsLeft = 0;
    int m_nRequestState = 2;  // 1 a list arrived, 2 asked (or none yet)
    bool m_bObservesVip = false;
};
