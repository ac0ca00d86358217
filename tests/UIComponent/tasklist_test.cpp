// The expandable two-level list: grouping, opening and closing, taps and drags through the touch
// dispatcher, reload and the reuse queue, removal of whole subtrees.

#include "UIComponent/CTaskListUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WidgetKitTest.h"
#include "engine/text/TextLabel.h"

namespace {

using eng::Size;
using eng::Vec2;

constexpr float kRowH = 50;
constexpr float kListX = 100, kListY = 100, kViewW = 200, kViewH = 200;

// The window: data source and delegate of its list, rebuilding the tree on reload.
struct ListWindow : eng::Node, CTaskListUIDataSource, CTaskListDelegate {
    static ListWindow* create() { return eng::autoreleased(new ListWindow); }
    Size listItemSize(CTaskListUI*) override { return {kViewW, kRowH}; }
    CTaskListItemUI* listItemAtIndex(CTaskListUI*, unsigned idx) override { return serve ? serve(idx) : nullptr; }
    unsigned numberOfListItem(CTaskListUI* list) override {
        return count >= 0 ? static_cast<unsigned>(count) : list->getListItemCount();
    }
    void updateAllList(CTaskListUI* list) override {
        list->removeAllTaskTipNode();
        if (rebuild) rebuild(list);
    }
    void listItemTouched(eng::Touch*, CTaskListUI*, CTaskListItemUI* item) override { touched.push_back(item); }

    std::function<void(CTaskListUI*)> rebuild;
    // For the per-index operations: the rows they ask for and how many there are.
    std::function<CTaskListItemUI*(unsigned)> serve;
    int count = -1;
    std::vector<CTaskListItemUI*> touched;
};


// A row view with its three state nodes and, for grouped lists, the tagged parts.
CTaskListItemUI* makeView(bool grouped = false) {
    CTaskListItemUI* v = CTaskListItemUI::create();
    v->setContentSize({kViewW, kRowH});
    for (eng::Node** slot : {&v->m_pNormalSprite, &v->m_pSelectedSprite, &v->m_pHotSprite}) {
        *slot = eng::Node::create();
        v->addChild(*slot);
    }
    if (grouped) {
        eng::TextLabel* label = eng::TextLabel::create("", "font/font.ttf", 18);
        label->setColor({255, 200, 0});
        v->addChild(label, 0, CTaskListUI::kTagLabel);
        for (int tag : {CTaskListUI::kTagArrowClosed, CTaskListUI::kTagArrowOpen, CTaskListUI::kTagHeaderPart,
                        CTaskListUI::kTagChildPart})
            v->addChild(eng::Node::create(), 0, tag);
    }
    v->updateItemState(eItemNormal);
    return v;
}

std::unique_ptr<Node> makeNode(CTaskListItemUI* view, unsigned short id, std::string title = {},
                               std::string text = {}) {
    auto n = std::make_unique<Node>();
    n->m_pItem = view;
    n->m_uId = id;
    n->m_pTitle = std::move(title);
    n->m_pText = std::move(text);
    return n;
}

// The state a view shows: 0 normal, 1 selected, 2 pressed, -1 none or several.
int shownState(const CTaskListItemUI* v) {
    bool n = v->m_pNormalSprite->isVisible(), s = v->m_pSelectedSprite->isVisible(), h = v->m_pHotSprite->isVisible();
    if (n + s + h != 1) return -1;
    return n ? 0 : s ? 1 : 2;
}

std::string labelOf(const CTaskListItemUI* v) {
    return dynamic_cast<eng::TextLabel*>(v->getChildByTag(CTaskListUI::kTagLabel))->getString();
}

bool tagShown(const CTaskListItemUI* v, int tag) { return v->getChildByTag(tag)->isVisible(); }

class TaskListTest : public widget_test::WidgetKitTest {
protected:
    void SetUp() override {
        WidgetKitTest::SetUp();
        owner = ListWindow::create();
        scene()->addChild(owner);
        list = CTaskListUI::create(owner, Size(kViewW, kViewH));
        list->setTouchEnabled(false);
        list->setTouchPriority(-132);
        list->setTouchEnabled(true);
        list->m_pListDelegate = owner;
        list->setPosition(kListX, kListY);
        owner->addChild(list);
    }
    // A flat list of n rows through a reload, as the windows build theirs.
    std::vector<CTaskListItemUI*> flatRows(int n) {
        std::vector<CTaskListItemUI*> views;
        for (int i = 0; i < n; ++i) views.push_back(makeView());
        owner->rebuild = [views](CTaskListUI* l) {
            unsigned short id = 1;
            for (CTaskListItemUI* v : views) l->addTaskTipNode(makeNode(v, id++));
        };
        list->reloadData();
        return views;
    }
    static float screenY(const eng::Node* row) { return row->convertToWorldSpace({0, 0}).y; }
    // The middle of the row that now shows at the given screen slot from the top of the view.
    static Vec2 slot(int i) { return {kListX + 50, kListY + kViewH - kRowH * static_cast<float>(i) - kRowH / 2}; }

    ListWindow* owner = nullptr;
    CTaskListUI* list = nullptr;
};

TEST_F(TaskListTest, RowsRunDownFromTheTopOfAContentAtLeastAsHighAsTheView) {
    auto rows = flatRows(6);
    EXPECT_EQ(list->getListItemCount(), 6u);
    EXPECT_EQ(list->container()->contentSize(), Size(kViewW, 300));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(rows[i]->position(), Vec2(0, 300 - kRowH * static_cast<float>(i + 1))) << i;
        EXPECT_EQ(rows[i]->getIdx(), static_cast<unsigned>(i));
    }
    EXPECT_FLOAT_EQ(screenY(rows[0]), kListY + kViewH - kRowH);  // the first row at the top of the view
    // Fewer rows than the view holds: the content is as high as the view.
    flatRows(2);
    EXPECT_EQ(list->container()->contentSize(), Size(kViewW, kViewH));
}

TEST_F(TaskListTest, GroupInsertMakesTheFirstOfATitleItsHeaderAndFilesTheRestUnderIt) {
    CTaskListItemUI* header = makeView(true);
    CTaskListItemUI* child = makeView(true);
    CTaskListItemUI* other = makeView(true);
    Node* headerNode = nullptr;
    owner->rebuild = [&](CTaskListUI* l) {
        auto h = makeNode(header, 1, "主线", "header text");
        headerNode = h.get();
        EXPECT_TRUE(l->addTaskNode(std::move(h)));
        EXPECT_FALSE(l->addTaskNode(makeNode(child, 1, "主线", "拜见师父")));
        EXPECT_TRUE(l->addTaskNode(makeNode(other, 2, "支线", "x")));
    };
    list->reloadData();

    EXPECT_EQ(labelOf(header), "主线");
    EXPECT_FALSE(tagShown(header, CTaskListUI::kTagHeaderPart));
    EXPECT_FALSE(tagShown(header, CTaskListUI::kTagChildPart));
    EXPECT_TRUE(tagShown(header, CTaskListUI::kTagArrowClosed));
    EXPECT_EQ(labelOf(child), "拜见师父");
    EXPECT_EQ(child->getChildByTag(CTaskListUI::kTagLabel)->color(), (eng::Color3B{255, 255, 255}));
    EXPECT_FALSE(tagShown(child, CTaskListUI::kTagArrowClosed));
    EXPECT_FALSE(tagShown(child, CTaskListUI::kTagArrowOpen));
    EXPECT_EQ(labelOf(other), "支线");
    ASSERT_EQ(headerNode->m_vChildren.size(), 1u);
    EXPECT_EQ(headerNode->m_vChildren[0]->m_pItem.get(), child);
    EXPECT_EQ(list->root()->m_vChildren.size(), 2u);

    // Collapsed: the child is hidden and carries the index of the next shown row.
    EXPECT_FALSE(child->isVisible());
    EXPECT_EQ(list->getListItemCount(), 2u);
    EXPECT_EQ(other->getIdx(), 1u);
    EXPECT_EQ(child->getIdx(), 1u);

    list->setChildrenVisible(headerNode, true);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(list->getListItemCount(), 3u);
    EXPECT_EQ(child->getIdx(), 1u);
    EXPECT_EQ(other->getIdx(), 2u);
    EXPECT_FALSE(tagShown(header, CTaskListUI::kTagArrowClosed));
    EXPECT_TRUE(tagShown(header, CTaskListUI::kTagArrowOpen));

    // A later node of an open group's title shows at once.
    CTaskListItemUI* second = makeView(true);
    EXPECT_FALSE(list->addTaskNode(makeNode(second, 3, "主线", "second")));
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->getIdx(), 2u);
}

TEST_F(TaskListTest, OpeningAGroupKeepsTheRowsAboveInPlaceAndClosingUndoesIt) {
    std::vector<CTaskListItemUI*> heads, kids;
    std::vector<Node*> groups;
    for (int i = 0; i < 5; ++i) heads.push_back(makeView(true));
    for (int i = 0; i < 2; ++i) kids.push_back(makeView(true));
    owner->rebuild = [&](CTaskListUI* l) {
        const char* titles[] = {"A", "B", "C", "D", "E"};
        for (int i = 0; i < 5; ++i) {
            auto n = makeNode(heads[i], static_cast<unsigned short>(i + 1), titles[i]);
            groups.push_back(n.get());
            l->addTaskNode(std::move(n));
        }
        l->addTaskNode(makeNode(kids[0], 10, "B", "b1"));
        l->addTaskNode(makeNode(kids[1], 11, "B", "b2"));
    };
    list->reloadData();
    // Scroll one row down so that a row lies above the group.
    list->setContentOffset(list->contentOffset() + Vec2(0, kRowH));
    std::vector<float> before;
    for (auto* h : heads) before.push_back(screenY(h));

    list->setChildrenVisible(groups[1], true);
    EXPECT_FLOAT_EQ(screenY(heads[0]), before[0]);
    EXPECT_FLOAT_EQ(screenY(heads[1]), before[1]);
    EXPECT_FLOAT_EQ(screenY(kids[0]), before[1] - kRowH);  // right under its header
    EXPECT_FLOAT_EQ(screenY(kids[1]), before[1] - 2 * kRowH);
    for (int i = 2; i < 5; ++i) EXPECT_FLOAT_EQ(screenY(heads[i]), before[i] - 2 * kRowH) << i;

    list->setChildrenVisible(groups[1], false);
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(screenY(heads[i]), before[i]) << i;
    EXPECT_FALSE(kids[0]->isVisible());
    // Asking again for the state it is in, or for the root, changes nothing.
    list->setChildrenVisible(groups[1], false);
    list->setChildrenVisible(list->root(), true);
    EXPECT_EQ(list->getListItemCount(), 5u);
}

TEST_F(TaskListTest, ATapShowsPressedThenSelectedAndReportsOnce) {
    auto rows = flatRows(3);
    list->selectedItem(0);
    ASSERT_EQ(shownState(rows[0]), 1);

    td().injectBegin(1, slot(1));
    EXPECT_EQ(shownState(rows[1]), 2);
    EXPECT_TRUE(owner->touched.empty());
    td().injectEnd(1, slot(1));
    EXPECT_EQ(shownState(rows[1]), 1);
    EXPECT_EQ(shownState(rows[0]), 0);
    EXPECT_EQ(list->getSelectedItem(), rows[1]);
    ASSERT_EQ(owner->touched.size(), 1u);
    EXPECT_EQ(owner->touched[0], rows[1]);
    EXPECT_EQ(rows[1]->getNode()->m_uId, 2);  // the window finds the node from the view
}

TEST_F(TaskListTest, ADragSelectsTheRowUnderTheFingerButReportsNothing) {
    auto rows = flatRows(8);
    list->selectedItem(6);
    td().injectBegin(1, slot(3));
    EXPECT_EQ(shownState(rows[3]), 2);
    td().injectMove(1, slot(3) + Vec2(0, 5));  // under the drag threshold: nothing yet
    EXPECT_EQ(shownState(rows[6]), 1);
    td().injectMove(1, slot(3) + Vec2(0, 30));  // the content follows by 25
    EXPECT_EQ(shownState(rows[6]), 0);  // deselected at the first dragged step over a row
    EXPECT_EQ(list->getSelectedItem(), nullptr);
    EXPECT_EQ(shownState(rows[3]), 2);  // still shown pressed
    // Released 50 points lower than the last move: one row further down.
    td().injectEnd(1, slot(3) - Vec2(0, 20));
    EXPECT_TRUE(owner->touched.empty());
    EXPECT_EQ(list->getSelectedItem(), rows[4]);
    EXPECT_EQ(shownState(rows[4]), 1);
    EXPECT_EQ(shownState(rows[3]), 0);
}

TEST_F(TaskListTest, AnEmptyListClaimsTouchesInsideButPressesNothing) {
    widget_test::Probe* behind = widget_test::Probe::create(-100);
    scene()->addChild(behind);
    list->reloadData();
    EXPECT_EQ(list->container()->contentSize(), Size(kViewW, kViewH));
    td().injectTap(1, slot(1));
    EXPECT_TRUE(behind->events.empty());  // claimed and swallowed
    EXPECT_EQ(list->getSelectedItem(), nullptr);
    EXPECT_TRUE(owner->touched.empty());
    td().injectTap(2, Vec2(kListX - 20, kListY + 50));  // outside the view
    EXPECT_EQ(behind->events, (std::vector<std::string>{"began", "ended"}));

    // Below the last row, in the part only the view height makes up: nothing changes.
    auto rows = flatRows(2);
    td().injectTap(3, slot(3));
    EXPECT_EQ(list->getSelectedItem(), nullptr);
    EXPECT_EQ(list->hotItem(), nullptr);
    EXPECT_TRUE(owner->touched.empty());
    // selectedItem beyond the rows changes nothing either.
    list->selectedItem(2);
    EXPECT_EQ(list->getSelectedItem(), nullptr);
    list->selectedItem(1);
    EXPECT_EQ(list->getSelectedItem(), rows[1]);
}

TEST_F(TaskListTest, ACancelClearsPressedAndSelected) {
    auto rows = flatRows(3);
    list->selectedItem(2);
    td().injectBegin(1, slot(0));
    td().injectCancel(1);
    EXPECT_EQ(shownState(rows[0]), 0);
    EXPECT_EQ(shownState(rows[2]), 0);
    EXPECT_EQ(list->getSelectedItem(), nullptr);
    EXPECT_TRUE(owner->touched.empty());
}

TEST_F(TaskListTest, AListHiddenDuringATouchStillTakesTheNextTap) {
    auto rows = flatRows(3);
    td().injectBegin(1, slot(0));
    list->setVisible(false);
    td().injectEnd(1, slot(0));
    EXPECT_TRUE(owner->touched.empty());
    list->setVisible(true);
    td().injectTap(2, slot(2));
    ASSERT_EQ(owner->touched.size(), 1u);
    EXPECT_EQ(owner->touched[0], rows[2]);
}

TEST_F(TaskListTest, ReloadQueuesTheShownViewsInRowOrderAndLetsGoOfThoseNoRebuildTook) {
    auto first = flatRows(3);
    owner->rebuild = nullptr;
    list->reloadData();
    ASSERT_EQ(list->reuseQueue().count(), 3u);
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(list->reuseQueue().objectAtIndex(i), first[i]);
    EXPECT_EQ(list->container()->childrenCount(), 0u);

    // A window that makes its rows anew at every reload, as the task tracker does: the views of the
    // reload before are not kept behind the new ones, however often it reloads.
    std::vector<eng::WeakHandle<CTaskListItemUI>> gone(first.begin(), first.end());
    std::vector<CTaskListItemUI*> second = {makeView(), makeView()};
    for (auto* v : second) list->addTaskTipNode(makeNode(v, 7));
    list->reloadData();
    ASSERT_EQ(list->reuseQueue().count(), 2u);
    EXPECT_EQ(list->reuseQueue().objectAtIndex(0), second[0]);
    EXPECT_EQ(list->reuseQueue().objectAtIndex(1), second[1]);
    advance(16667);
    for (const auto& view : gone) EXPECT_EQ(view.get(), nullptr);
    owner->rebuild = [](CTaskListUI* l) { l->addTaskTipNode(makeNode(makeView(), 1)); };
    for (int i = 0; i < 20; ++i) list->reloadData();
    EXPECT_EQ(list->reuseQueue().count(), 1u);

    // A rebuild from the queue, as the other windows do it, shows the same views again.
    std::vector<CTaskListItemUI*> shown = flatRows(3);
    owner->rebuild = [](CTaskListUI* l) {
        while (CTaskListItemUI* v = l->dequeueItem()) l->addTaskTipNode(makeNode(v, 1));
    };
    list->reloadData();
    EXPECT_EQ(list->getListItemCount(), 3u);
    ASSERT_EQ(list->container()->childrenCount(), 3u);
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(list->container()->children()[i], shown[i]);
    EXPECT_EQ(list->reuseQueue().count(), 0u);
}

TEST_F(TaskListTest, RemovingAGroupTakesTheViewsOfItsHiddenChildrenToo) {
    CTaskListItemUI* header = makeView(true);
    CTaskListItemUI* kid = makeView(true);
    CTaskListItemUI* flat = makeView(true);
    owner->rebuild = [&](CTaskListUI* l) {
        l->addTaskNode(makeNode(header, 1, "A"));
        l->addTaskNode(makeNode(kid, 2, "A", "a1"));  // collapsed: hidden, yet in the container
        l->addTaskNode(makeNode(flat, 3, "B"));
    };
    list->reloadData();
    ASSERT_EQ(list->container()->childrenCount(), 3u);

    // A reload takes out the shown views; the rebuild's removal must take the hidden one.
    owner->rebuild = nullptr;
    list->reloadData();
    EXPECT_EQ(list->container()->childrenCount(), 0u);
    EXPECT_EQ(kid->getNode(), nullptr);  // its node is gone, and so is the link

    owner->rebuild = [&](CTaskListUI* l) {
        l->addTaskNode(makeNode(header, 1, "A"));
        l->addTaskNode(makeNode(kid, 2, "A", "a1"));
        l->addTaskNode(makeNode(flat, 3, "B"));
    };
    list->reloadData();
    Node probe;
    probe.m_uId = 1;
    list->removeTaskTipNode(&probe);
    EXPECT_EQ(list->container()->childrenCount(), 1u);
    EXPECT_EQ(flat->parent(), list->container());
    EXPECT_EQ(list->getListItemCount(), 1u);
    EXPECT_EQ(flat->getIdx(), 0u);
    probe.m_uId = 99;  // an id that is not there changes nothing
    list->removeTaskTipNode(&probe);
    list->removeTaskTipNode(nullptr);
    EXPECT_EQ(list->getListItemCount(), 1u);
}

TEST_F(TaskListTest, RemovingTheOnlyChildOfAGroupRemovesItsHeader) {
    CTaskListItemUI* header = makeView(true);
    CTaskListItemUI* kid = makeView(true);
    CTaskListItemUI* other = makeView(true);
    owner->rebuild = [&](CTaskListUI* l) {
        l->addTaskNode(makeNode(header, 5, "A"));
        l->addTaskNode(makeNode(kid, 5, "A", "a1"));  // the task log gives header and row one id
        l->addTaskNode(makeNode(other, 6, "B"));
    };
    list->reloadData();
    Node probe;
    probe.m_uId = 5;
    list->removeTaskNode(&probe);
    EXPECT_EQ(list->root()->m_vChildren.size(), 1u);
    EXPECT_EQ(header->parent(), nullptr);
    EXPECT_EQ(kid->parent(), nullptr);
    EXPECT_EQ(list->getListItemCount(), 1u);
    EXPECT_EQ(other->getIdx(), 0u);
    probe.m_uId = 6;  // a header without children is no child row: nothing happens
    list->removeTaskNode(&probe);
    EXPECT_EQ(list->getListItemCount(), 1u);
}

TEST_F(TaskListTest, NodeRemoveChildDestroysOnlyAChildItHas) {
    Node parent;
    auto child = std::make_unique<Node>();
    Node* raw = child.get();
    child->m_pItem = makeView();
    child->m_pItem->setNode(raw);
    eng::RefPtr<CTaskListItemUI> view(child->m_pItem);
    parent.m_vChildren.push_back(std::move(child));
    Node stranger;
    parent.removeChild(&stranger);
    EXPECT_EQ(parent.m_vChildren.size(), 1u);
    parent.removeChild(raw);
    EXPECT_TRUE(parent.m_vChildren.empty());
    EXPECT_EQ(view->getNode(), nullptr);
}

TEST_F(TaskListTest, ANodeWithoutAViewIsRefused) {
    list->reloadData();
    EXPECT_FALSE(list->addTaskTipNode(std::make_unique<Node>()));
    EXPECT_FALSE(list->addTaskNode(nullptr));
    EXPECT_EQ(list->root()->m_vChildren.size(), 0u);
}

}  // namespace

namespace {

TEST_F(TaskListTest, EachItemStateShowsOneNodeAndUnsetNodesAreSkipped) {
    CTaskListItemUI* v = makeView();
    eng::RefPtr<CTaskListItemUI> keep(v);
    struct Case {
        int state;
        int shown;
    } cases[] = {{eItemNormal, 0}, {eItemSelected, 1}, {eItemHot, 2}, {eItemNone, -1}, {9, 0}};
    for (const Case& c : cases) {
        v->updateItemState(static_cast<eItemState>(c.state));
        EXPECT_EQ(shownState(v), c.shown) << c.state;
    }
    eng::Node* hot = v->m_pHotSprite;
    v->m_pHotSprite = nullptr;
    v->updateItemState(eItemHot);  // nothing to show, and the unset node is left alone
    EXPECT_FALSE(v->m_pNormalSprite->isVisible());
    EXPECT_FALSE(v->m_pSelectedSprite->isVisible());
    EXPECT_FALSE(hot->isVisible());
    EXPECT_TRUE(v->getEnable());
}

TEST_F(TaskListTest, RowsOfTheTreeAreNotPerIndexItems) {
    auto rows = flatRows(3);
    EXPECT_EQ(list->ItemAtIndex(0), nullptr);
    // The per-index operations ask the data source, which has no item here: nothing changes.
    list->updateItemAtIndex(1);
    list->insertItemAtIndex(CTaskListItemUI::kNoIndex);
    list->removeItemAtIndex(5);
    EXPECT_EQ(list->getListItemCount(), 3u);
    EXPECT_EQ(rows[1]->getIdx(), 1u);
}

}  // namespace

namespace {

TEST_F(TaskListTest, PerIndexOperationsPlaceRowsFromTheTopAndShiftTheRowsAfter) {
    list->reloadData();
    owner->serve = [](unsigned) { return makeView(); };
    owner->count = 3;
    for (unsigned i = 0; i < 3; ++i) list->updateItemAtIndex(i);
    CTaskListItemUI* a = list->ItemAtIndex(0);
    CTaskListItemUI* b = list->ItemAtIndex(1);
    CTaskListItemUI* c = list->ItemAtIndex(2);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(b->position(), Vec2(0, kViewH - 2 * kRowH));

    // Five rows make the content 250 high: every row moves with the top.
    owner->count = 5;
    list->insertItemAtIndex(1);
    CTaskListItemUI* inserted = list->ItemAtIndex(1);
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(list->ItemAtIndex(2), b);
    EXPECT_EQ(list->ItemAtIndex(3), c);
    EXPECT_EQ(list->container()->contentSize().height, 250);
    EXPECT_EQ(a->position(), Vec2(0, 200));
    EXPECT_EQ(c->position(), Vec2(0, 50));

    list->removeItemAtIndex(1);
    EXPECT_EQ(list->ItemAtIndex(1), b);
    EXPECT_EQ(list->ItemAtIndex(2), c);
    EXPECT_EQ(list->ItemAtIndex(3), nullptr);
    ASSERT_EQ(list->reuseQueue().count(), 1u);
    EXPECT_EQ(list->reuseQueue().objectAtIndex(0), inserted);
    EXPECT_EQ(inserted->getIdx(), CTaskListItemUI::kNoIndex);
    EXPECT_EQ(inserted->parent(), nullptr);

    // Replacing a row queues the old one.
    list->updateItemAtIndex(0);
    EXPECT_NE(list->ItemAtIndex(0), a);
    EXPECT_EQ(list->reuseQueue().count(), 2u);
    list->updateItemAtIndex(5);  // beyond the last row
    EXPECT_EQ(list->reuseQueue().count(), 2u);
}

}  // namespace
