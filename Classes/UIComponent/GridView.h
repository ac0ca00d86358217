#pragma once
// Lays its cells out in equal slots in reading order (left to right, then top to bottom). The grid's
// size always follows from its cells; its position is its top-left corner (anchor (0, 1)).

#include "engine/base/Array.h"
#include "engine/scene/Layer.h"

// Points.
struct GridCellMargin {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
    float columnGap = 0;
    float rowGap = 0;
};

class GridView : public eng::Layer {
public:
    // A one-column grid has this top margin, whatever margin it was given: its first row starts
    // above the grid's top edge.
    static constexpr float kSingleColumnTop = -40;

    static GridView* create();
    // The nodes of the array go into the cell list without becoming children and without a layout;
    // entries that are not nodes are skipped.
    static GridView* createWithArray(eng::Array* cells);
    bool initGridView(eng::Array* cells);

    void setColumnNum(int n);
    void setGridCellSize(eng::Size size);
    void setMargin(const GridCellMargin& margin);
    int columnNum() const { return columns_; }
    eng::Size gridCellSize() const { return cellSize_; }
    const GridCellMargin& margin() const { return margin_; }

    void addGridCell(eng::Node* node);
    // One layout for the whole array.
    void addGridCell(eng::Array* nodes);
    // An index from 0 to the cell count; others do nothing.
    void insertGridCell(eng::Node* node, int index);
    void removeGridCell(eng::Node* node);
    void removeObjectAtIndex(int index);
    // Swap places in the list only; positions change at the next layout.
    void exchangeCell(eng::Node* a, eng::Node* b);
    void exchangeCellByIndex(int i, int j);
    // Empties the list; the nodes stay children where they are.
    void removeAllGridCell();

    // Nothing for an index outside the list.
    eng::Node* getGridCellAtIndex(int index) const;
    bool isGridEmpty() const;
    int getGridCellAmout() const;
    int getIndexOfObject(const eng::Ref* object) const;

    void layout();

protected:
    GridView() = default;

private:
    bool validIndex(int index) const;
    bool adopt(eng::Node* node, std::size_t index);
    // Applies the one-column rule to the top margin.
    void applySingleColumnTop();

    int columns_ = 1;
    eng::Size cellSize_;
    GridCellMargin margin_;
    eng::RefPtr<eng::Array> cells_;
};
