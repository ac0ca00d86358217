#pragma once
// A cell of the table view: its content lives in an inner node centred in the cell, so a window can
// scale the content around its middle while the cell is pressed; a normal and a hot state node show
// whether it is highlighted.

#include "engine/base/SortedArray.h"
#include "engine/scene/Node.h"

class qzTableViewCell : public eng::Node, public eng::Sortable {
public:
    static constexpr unsigned kNoIndex = static_cast<unsigned>(-1);

    static qzTableViewCell* create();
    ~qzTableViewCell() override = default;
    bool init() override { return eng::Node::init(); }

    // The content node takes the same size, centred in the cell.
    void setContentSize(eng::Size size) override;
    // The one-argument form adds to the content node with the child's own z order and tag; the others
    // add to the cell itself.
    void addChild(eng::Node* child);
    void addChild(eng::Node* child, int z) { eng::Node::addChild(child, z); }
    void addChild(eng::Node* child, int z, int tag) override { eng::Node::addChild(child, z, tag); }
    // Searches the content node's children only.
    eng::Node* getChildByTag(int tag) const;

    void setObjectID(unsigned id) override { m_uIdx = id; }
    unsigned getObjectID() const override { return m_uIdx; }
    unsigned getIdx() const { return m_uIdx; }
    void setIdx(unsigned idx) { m_uIdx = idx; }
    void reset() { m_uIdx = kNoIndex; }

    // Only when both state nodes are set.
    void setHotState(bool hot);
    eng::Node* getContentNode() const { return m_pContentNode; }

    // Set by the window, which hides the hot node at first.
    eng::Node* m_pNormalNode = nullptr;
    eng::Node* m_pHotNode = nullptr;

protected:
    qzTableViewCell();

private:
    unsigned m_uIdx = kNoIndex;
    eng::Node* m_pContentNode = nullptr;  // a child
};
