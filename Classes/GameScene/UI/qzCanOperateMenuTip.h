#pragma once
// The hint menu: a small modal list with one row for each operation hint that holds when it opens
// (in kind order). Tapping a row closes it and posts "wm_can_operate_menu_notice" with the row's
// kind; a touch that ends outside the list closes it without posting.

#include <map>
#include <string>

#include "UIComponent/qzTableView.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/NineSliceSprite.h"

struct tagItemData {
    int kind = 0;
    std::string text;
};

class qzCanOperateMenuTip : public eng::ColorLayer, public qzTableViewDataSource, public qzTableViewDelegate {
public:
    static constexpr int kPriority = -132;
    static constexpr eng::Size kCellSize{181, 60};
    static constexpr float kMaxTableHeight = 243;
    static constexpr int kCellPictureTag = 1055;
    static constexpr int kCellLabelTag = 1001;

    // The argument is not used.
    static qzCanOperateMenuTip* create(int unused);
    ~qzCanOperateMenuTip() override = default;

    // The row text of a kind (1-13).
    static const char* textOf(int kind);

    eng::Size cellSizeForTable(qzTableView*) override { return kCellSize; }
    qzTableViewCell* tableCellAtIndex(qzTableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(qzTableView*) override { return static_cast<unsigned>(m_rows.size()); }
    void tableCellTouched(qzTableView* table, qzTableViewCell* cell) override;
    void tableCellHighlight(qzTableView* table, qzTableViewCell* cell) override;
    void tableCellUnhighlight(qzTableView* table, qzTableViewCell* cell) override;
    void scrollViewDidScroll(eng::ScrollView*) override {}
    void scrollViewDidZoom(eng::ScrollView*) override {}

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch*) override { return true; }
    void touchEnded(eng::Touch* touch) override;

    const std::map<int, tagItemData>& rows() const { return m_rows; }
    qzTableView* table() const { return m_table.get(); }
    eng::NineSliceSprite* background() const { return m_background.get(); }

protected:
    qzCanOperateMenuTip() = default;
    bool initMenu();

private:
    eng::WeakHandle<eng::NineSliceSprite> m_background;
    eng::WeakHandle<qzTableView> m_table;
    eng::Rect m_touchRect;
    std::map<int, tagItemData> m_rows;
};
