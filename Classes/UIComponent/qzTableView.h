#pragma once
// A long list of equal-size cells on the engine's scroll view that keeps only the cells in sight: as the
// view scrolls, cells that leave it go to a free queue and the data source is asked for the cells that
// come in (usually handing back a queued one). Cells can fill a grid of several columns, row by row.

#include "GameScene/SchoolPartySys/qzTableViewCell.h"
#include "UIComponent/IndexedRows.h"
#include "UIComponent/WeakPeer.h"
#include "engine/ui/ScrollView.h"

class qzTableView;

enum qzTableViewVerticalFillOrder {
    qzTableViewFillTopDown = 0,
    qzTableViewFillBottomUp = 1,
};

class qzTableViewDataSource {
public:
    // Must be the same for every call on one table.
    virtual eng::Size cellSizeForTable(qzTableView* table) = 0;
    // The cell filled for the index, usually from qzTableView::dequeueCell.
    virtual qzTableViewCell* tableCellAtIndex(qzTableView* table, unsigned idx) = 0;
    virtual unsigned numberOfCellsInTableView(qzTableView* table) = 0;

protected:
    ~qzTableViewDataSource() = default;
};

class qzTableViewDelegate : public eng::ScrollViewDelegate {
public:
    ~qzTableViewDelegate() override = default;
    void scrollViewDidScroll(eng::ScrollView*) override {}
    void scrollViewDidZoom(eng::ScrollView*) override {}
    virtual void tableCellTouched(qzTableView* table, qzTableViewCell* cell) = 0;
    virtual void tableCellHighlight(qzTableView*, qzTableViewCell* cell) { cell->setHotState(true); }
    virtual void tableCellUnhighlight(qzTableView*, qzTableViewCell* cell) { cell->setHotState(false); }
};

class qzTableView : public eng::ScrollView, public eng::ScrollViewDelegate {
public:
    static qzTableView* create(qzTableViewDataSource* dataSource, eng::Size viewSize, eng::Node* container = nullptr);
    ~qzTableView() override = default;
    bool initWithViewSize(eng::Size viewSize, eng::Node* container);

    // Releases every shown cell (none is kept for reuse), returns to the top and asks for the cells anew.
    void reloadData();
    qzTableViewCell* dequeueCell() { return m_cells.dequeue(); }
    qzTableViewCell* cellAtIndex(unsigned idx) const { return m_cells.shown(idx); }
    void setVerticalFillOrder(qzTableViewVerticalFillOrder order);
    qzTableViewVerticalFillOrder getVerticalFillOrder() const { return m_eVordering; }
    virtual unsigned getColumn() const { return m_nColumn; }

    void updateCellAtIndex(unsigned idx);
    void insertCellAtIndex(unsigned idx);
    void removeCellAtIndex(unsigned idx);

    // What the reuse pass keeps: the shown cells and the free queue.
    std::size_t usedCellCount() const { return m_cells.count(); }
    const eng::Array& freeQueue() const { return m_cells.queue(); }
    qzTableViewCell* touchedCell() const { return m_touched.get(); }

    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    void touchCancelled(eng::Touch* touch) override;

    // The reuse pass, run on every change of the content offset.
    void scrollViewDidScroll(eng::ScrollView* view) override;
    void scrollViewDidZoom(eng::ScrollView*) override {}

    // Extra columns: a row holds m_nColumn + 1 cells.
    unsigned m_nColumn = 0;
    WeakPeer<qzTableViewDelegate> m_pTableDelegate;
    // Read by the windows' own highlight operations, not by the table.
    bool m_bScaleOnTouch = false;

protected:
    qzTableView() = default;

private:
    unsigned columns() const;
    bool vertical() const { return direction() != Direction::Horizontal; }
    eng::Size cellSize();
    unsigned cellCount();
    qzTableViewCell* fetch(unsigned idx);
    void updateContentSize();
    eng::Vec2 offsetFromIndex(unsigned idx);
    // The index under a point of the container, limited to the cells there are (-1 when there are none).
    long indexFromOffset(eng::Vec2 p);
    void placeCell(qzTableViewCell* cell, unsigned idx);
    void unhighlightTouched();

    qzTableViewVerticalFillOrder m_eVordering = qzTableViewFillBottomUp;
    IndexedRows<qzTableViewCell> m_cells;  // the used cells, their index set and the free queue
    WeakPeer<qzTableViewDataSource> m_pDataSource;
    int m_nOldDirection = -1;
    eng::WeakHandle<qzTableViewCell> m_touched;
};
