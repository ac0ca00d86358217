#pragma once
// One page of item slots: a table of fixed capacity that places each cell in a grid of columns by the
// cell's table slot, from the top left, and tells a tap (a release within kTapRadius of the touch
// point, confirmed after kTapConfirmSeconds) from a double tap. Inside a pager it takes no touches of
// its own: the pager hands it the touches of the page shown.
//
// A tap waiting for its second press belongs to the cell tapped: pressing another cell (or releasing
// a second press on another cell) runs the waiting tap at once, so the tap handler only ever runs for
// a cell that was tapped, never for one that was only pressed.

#include <map>

#include "UIComponent/TableCellView.h"
#include "engine/base/Array.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Menu.h"

class TableView : public eng::ColorLayer {
public:
    static constexpr float kTapRadius = 20;
    static constexpr float kTapConfirmSeconds = 0.4f;

    static TableView* create(eng::Size size, int priority, bool fixedSize, bool touchEnabled);
    bool initView(int priority, bool fixedSize, bool touchEnabled);

    // 0: no limit.
    void setCapacity(int n);
    int capacity() const { return capacity_; }
    bool isFullWithCapacity() const { return full_; }
    // Below 1 counts as 1.
    void setColumn(int n);
    int column() const { return columns_; }

    // Writes "Table is full" and adds nothing when full.
    void addCell(TableCellView* cell);
    void addCell(eng::Array* cells);
    void removeCell(TableCellView* cell);
    void removeAllCell();

    int getCount() const;
    int getEmptyCount() const;
    TableCellView* getEmptyCell() const;
    // The first cell with that sorted index.
    TableCellView* getCellByIndex(int sortedIndex) const;
    eng::Rect getRect() const;
    int highestSlot() const { return highest_; }
    bool isTapPending() const { return tapPending_; }
    TableCellView* touchedCell() const { return touched_.get(); }
    TableCellView* tappedCell() const { return tapped_.get(); }

    int getCellIdxInTable(TableCellView* cell);
    int getFreeCellIndex();
    void updateCellPosition(TableCellView* cell, int slot);
    void needLayout();

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    void touchCancelled(eng::Touch* touch) override;

protected:
    TableView() = default;

private:
    TableCellView* cellAt(eng::Vec2 world) const;
    TableCellView* cellAtIndex(std::size_t i) const;
    void updateContentSize();
    void updateTableState();
    void confirmTap(float);
    // Runs the waiting tap now, for the cell tapped.
    void runPendingTap();
    void forgetTap();
    void forgetTouched();

    int priority_ = eng::Menu::kDefaultPriority;
    int columns_ = 1;
    int capacity_ = 0;
    int highest_ = 0;
    bool full_ = false;
    bool touchValid_ = true;
    bool fixedSize_ = false;
    eng::Vec2 beginPoint_;
    eng::RefPtr<eng::Array> cells_;
    // A cell the window removes while a tap waits reads as gone.
    eng::WeakHandle<TableCellView> touched_;
    std::map<int, bool> occupied_;
    bool tapPending_ = false;
    eng::WeakHandle<TableCellView> tapped_;  // the cell of the waiting tap
};
