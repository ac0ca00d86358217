#pragma once
// The expandable two-level list: rows of equal height on the engine's scroll view, built from a small
// tree of Node records the window fills. Top-level nodes are rows; a top-level node's children are rows
// shown under it while it is expanded. Every node keeps its own item view for as long as it is in the
// tree (no recycling while scrolling); only the views the last reload gave back wait in the reuse queue.

#include <memory>
#include <string>
#include <vector>

#include "UIComponent/IndexedRows.h"
#include "UIComponent/WeakPeer.h"
#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/SortedArray.h"
#include "engine/ui/ScrollView.h"

class CTaskListUI;
struct Node;

enum eItemState : int {
    eItemNormal = 0,
    eItemSelected = 1,
    eItemHot = 2,
    eItemNone = 3,
};

class CTaskListItemUI : public eng::Node, public eng::Sortable {
public:
    static constexpr unsigned kNoIndex = static_cast<unsigned>(-1);

    static CTaskListItemUI* create();
    ~CTaskListItemUI() override = default;

    void setObjectID(unsigned id) override { m_uIdx = id; }
    unsigned getObjectID() const override { return m_uIdx; }
    unsigned getIdx() const { return m_uIdx; }
    void setIdx(unsigned idx) { m_uIdx = idx; }
    void reset() { m_uIdx = kNoIndex; }
    bool getEnable() const { return m_bEnable; }
    void setEnable(bool on) { m_bEnable = on; }

    // Hides the state nodes that are set, then shows the one for the state.
    void updateItemState(eItemState state);

    // The tree node whose row this view shows; the list sets it, and the node clears it when destroyed.
    ::Node* getNode() const { return m_pNode; }
    void setNode(::Node* node) { m_pNode = node; }

    // The window adds each state node as a child of the view and then stores it here.
    eng::Node* m_pSelectedSprite = nullptr;
    eng::Node* m_pNormalSprite = nullptr;
    eng::Node* m_pHotSprite = nullptr;

protected:
    CTaskListItemUI() = default;

private:
    unsigned m_uIdx = kNoIndex;
    bool m_bEnable = true;
    ::Node* m_pNode = nullptr;
};

// One row of the list's tree. The list owns the nodes handed to it, and each node owns its children.
struct Node {
    Node() = default;
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Removes and destroys the first occurrence of the child; nothing when it is not a child.
    void removeChild(Node* child);
    // Takes the child out without destroying it; nothing when it is not a child.
    std::unique_ptr<Node> detachChild(Node* child);

    std::vector<std::unique_ptr<Node>> m_vChildren;
    Node* m_pParent = nullptr;
    int m_nKind = 0;
    bool m_bExpanded = false;
    std::string m_pTitle;  // the group title
    unsigned short m_uExtra = 0;
    std::string m_pText;  // the row text under a group
    unsigned short m_uId = 0;
    int m_nValue = 0;
    // Held while the node lives, so the list never reaches a view that is gone.
    eng::RefPtr<CTaskListItemUI> m_pItem;
};

class CTaskListUIDataSource {
public:
    virtual eng::Size listItemSize(CTaskListUI* list) = 0;
    virtual CTaskListItemUI* listItemAtIndex(CTaskListUI* list, unsigned idx) = 0;
    virtual unsigned numberOfListItem(CTaskListUI* list) = 0;
    // The window rebuilds the tree here.
    virtual void updateAllList(CTaskListUI* list) = 0;

protected:
    ~CTaskListUIDataSource() = default;
};

class CTaskListDelegate : public eng::ScrollViewDelegate {
public:
    ~CTaskListDelegate() override = default;
    void scrollViewDidScroll(eng::ScrollView*) override {}
    void scrollViewDidZoom(eng::ScrollView*) override {}
    virtual void listItemTouched(eng::Touch* touch, CTaskListUI* list, CTaskListItemUI* item) = 0;
};

class CTaskListUI : public eng::ScrollView, public eng::ScrollViewDelegate {
public:
    // Item views tagged by the windows, shown, hidden or relabelled by the grouping insert.
    static constexpr int kTagArrowClosed = 101;
    static constexpr int kTagArrowOpen = 102;
    static constexpr int kTagHeaderPart = 105;
    static constexpr int kTagLabel = 107;
    static constexpr int kTagChildPart = 108;

    static CTaskListUI* create(CTaskListUIDataSource* dataSource, eng::Size viewSize, eng::Node* container = nullptr);
    ~CTaskListUI() override;
    bool initWithViewSize(eng::Size viewSize, eng::Node* container);

    void reloadData();
    CTaskListItemUI* dequeueItem();

    // The parent is the root when none is given. A node without an item view is refused (false).
    bool addTaskTipNode(std::unique_ptr<::Node> node, ::Node* parent = nullptr);
    // Files the node under the top-level group with the same title; true when it became a group header.
    bool addTaskNode(std::unique_ptr<::Node> node, ::Node* parent = nullptr);
    void setChildrenVisible(::Node* node, bool expanded);
    void removeAllTaskTipNode();
    // Removes the first top-level node with the node's id, with its whole subtree.
    void removeTaskTipNode(const ::Node* node);
    // Removes the first child row with the node's id; a group left empty goes too.
    void removeTaskNode(const ::Node* node);
    void updateTaskNode(::Node*) {}
    void showExpand() {}
    void showContract() {}

    void selectedItem(unsigned idx);
    CTaskListItemUI* getSelectedItem() const { return m_selected.get(); }
    unsigned getListItemCount() const { return m_uVisibleCount; }
    void setListItemCount(unsigned n) { m_uVisibleCount = n; }
    void setBG(eng::Node* sprite);
    // The top-level nodes are its children.
    ::Node* root() const { return m_pRoot.get(); }
    const eng::Array& reuseQueue() const { return m_rows.queue(); }
    CTaskListItemUI* hotItem() const { return m_hot.get(); }

    // Per-index operations, outside the tree.
    CTaskListItemUI* ItemAtIndex(unsigned idx) const;
    void insertItemAtIndex(unsigned idx);
    void updateItemAtIndex(unsigned idx);
    void removeItemAtIndex(unsigned idx);

    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    void touchCancelled(eng::Touch* touch) override;

    void scrollViewDidScroll(eng::ScrollView*) override {}
    void scrollViewDidZoom(eng::ScrollView*) override {}

    WeakPeer<CTaskListDelegate> m_pListDelegate;

protected:
    CTaskListUI() = default;

private:
    bool attach(std::unique_ptr<::Node> node, ::Node* parent);
    void detachViews(::Node& node, bool cleanup);
    void reindex();
    void updateContentSize();
    void placeItem(CTaskListItemUI* item, unsigned idx);
    eng::Size itemSize();
    unsigned itemCount();
    CTaskListItemUI* fetch(unsigned idx);
    // The row under a touch, or -1 when the rows have no height.
    long rowAt(eng::Touch* touch);
    // The visible row under the touch when it is one of the counted rows.
    CTaskListItemUI* countedRowAt(eng::Touch* touch);
    // The remembered row goes back to normal and is forgotten.
    static void unmark(eng::WeakHandle<CTaskListItemUI>& slot);

    IndexedRows<CTaskListItemUI> m_rows;  // the visible items, the per-index set and the reuse queue
    eng::RefPtr<eng::Array> m_allItems;
    WeakPeer<CTaskListUIDataSource> m_pDataSource;
    std::unique_ptr<::Node> m_pRoot;
    unsigned m_uVisibleCount = 0;
    eng::WeakHandle<CTaskListItemUI> m_selected;
    eng::WeakHandle<CTaskListItemUI> m_hot;
    float m_fPrevContentHeight = 0;
};
