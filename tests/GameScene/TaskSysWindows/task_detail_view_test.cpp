/*
 * Checks how the detail view lays out one task: four texts stacked from the top and a block of
 * reward buttons under them. Each call of setTaskInfo throws away the old items and builds new
 * ones, so tests fetch items and menus again after showing a task. The reward text is split into
 * entries at '#' and into fields at '&', and faulty entries are dropped before the buttons are
 * placed. The last test covers the view's flick, which ends at the first step that cannot move.
 */
#include "GameScene/TaskSys/TaskDetailView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameScene/TaskSys/TaskView.h"
#include "TaskWindowsTest.h"

namespace {

using namespace task_windows_test;

constexpr int kP = -99;
constexpr eng::Size kView{210, 296};
constexpr float kLine = 13 * 1.25f;  // one line of the detail texts
// Reward pictures are drawn at full size here, so a cell has the side of the picture.
constexpr float kCell = kRewardSide;

class TaskDetailViewTest : public TaskWindowsTest {
protected:
    // The position away from the origin makes tests convert local points before they touch the
    // view.
    TaskDetailView* open() {
        view = TaskDetailView::instance(kView, kP, {});
        EXPECT_NE(view, nullptr);
        view->setPosition(50, 60);
        window->addChild(view);
        return view;
    }
    // The record lives in the fixture, so the pointer handed over stays good while the test uses
    // the view.
    void show(uint16_t scene) {
        shown = TaskView::sampleTask(scene, 1);
        view->setTaskInfo(&shown);
    }
    // Replaces just the reward text of a sample task. In an entry the first field names the
    // picture and the third is the corner text.
    void showRewards(const char* rewards) {
        shown = TaskView::sampleTask(1, 1);
        task_sys::setText(shown.reward, rewards);
        view->setTaskInfo(&shown);
    }
    // The rewards are the last item; this needs a task to be shown, as the list is empty after a
    // null one.
    eng::Node* rewardBlock() const { return view->items().back().get(); }
    std::vector<GxMenuEx*> rewardMenus() const {
        std::vector<GxMenuEx*> menus;
        for (eng::Node* n : rewardBlock()->children())
            if (auto* m = dynamic_cast<GxMenuEx*>(n)) menus.push_back(m);
        return menus;
    }
    static std::string cornerOf(const GxMenuEx* menu) {
        for (eng::Node* n : menu->children().front()->children())
            if (auto* l = dynamic_cast<eng::TextLabel*>(n)) return l->getString();
        // A text no reward uses, so a missing label differs from a label with an empty text.
        return "<none>";
    }
    // No frame passes between touch and lift, so the touch is quick enough to start a flick. A
    // step of 0 sends no move at all, which makes it a tap.
    void flickFrom(Vec2 local, float step) {
        eng::Vec2 at = view->convertToWorldSpace(local);
        drag(at, step, step == 0 ? 0 : 1, 0);
    }

    TaskDetailView* view = nullptr;
    task_sys_s shown{};
};

TEST_F(TaskDetailViewTest, TheTextsFollowEachOtherFromTheTopAndTheRewardsComeLast) {
    open();
    EXPECT_EQ(view->color(), kWhite);
    EXPECT_EQ(view->opacity(), 1);
    show(1);
    // A reference to the view's own list, so it shows the new labels after show(3) below.
    const auto& items = view->items();
    ASSERT_EQ(items.size(), 5u);
    const char* texts[] = {"正常显示信息就ok啦", "野猪：0/10", "我正在测试，等等。。。。", "金钱：200金"};
    // Carries the lower edge of the previous text. From 296 the labels land at 264.75, 233.5,
    // 202.25 and 171, and the reward block at 171 - 50 - 15 = 106.
    float bottom = kView.height;
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto* l = dynamic_cast<eng::TextLabel*>(items[i].get());
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->getString(), texts[i]);
        EXPECT_EQ(l->fontSize(), 13);
        EXPECT_EQ(l->color(), kTextRed);
        EXPECT_EQ(l->dimensions(), eng::Size(200, 0));
        EXPECT_EQ(l->anchorPoint(), Vec2(0, 0));
        EXPECT_EQ(l->parent(), view);
        EXPECT_FLOAT_EQ(l->contentSize().height, kLine);
        EXPECT_EQ(l->position(), Vec2(5, bottom - 15 - kLine));
        bottom = l->position().y;
    }
    eng::Node* block = rewardBlock();
    EXPECT_EQ(block->contentSize(), eng::Size(210, kCell));
    EXPECT_EQ(block->position(), Vec2(15, bottom - kCell - 15));

    // A long text wraps in the box and pushes the rest down.
    show(3);
    EXPECT_GT(items[0]->contentSize().height, 3 * kLine);
    EXPECT_FLOAT_EQ(items[1]->position().y, items[0]->position().y - kLine - 15);
}

TEST_F(TaskDetailViewTest, RewardsMakeRowsOfTwoWithTheirCornerTexts) {
    open();
    struct Case {
        uint16_t scene;
        float height;
        std::vector<Vec2> at;
        std::vector<std::string> corners;
    };
    // The x of the second column: 50 + 20 = 70.
    const float right = kCell + 20;
    // Rows are 10 apart and y grows upwards, so the first row has the largest y. Five rewards make
    // three rows: height 3 × 50 + 20 = 170, with rows at 120, 60 and 0.
    const Case cases[] = {
        {1, kCell, {{0, 0}, {right, 0}}, {"5", "4"}},
        {2, 2 * kCell + 10, {{0, kCell + 10}, {right, kCell + 10}, {0, 0}}, {"5", "4", "2"}},
        {3, 3 * kCell + 20, {{0, 2 * kCell + 20}, {right, 2 * kCell + 20}, {0, kCell + 10}, {right, kCell + 10}, {0, 0}},
         {"5", "4", "2", "5", "5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        show(c.scene);
        EXPECT_EQ(rewardBlock()->contentSize(), eng::Size(210, c.height));
        std::vector<GxMenuEx*> menus = rewardMenus();
        ASSERT_EQ(menus.size(), c.at.size());
        for (std::size_t i = 0; i < menus.size(); ++i) {
            EXPECT_EQ(menus[i]->position(), c.at[i]);
            EXPECT_EQ(menus[i]->contentSize(), eng::Size(kCell, kCell));
            EXPECT_EQ(menus[i]->priority(), kP);
            EXPECT_TRUE(menus[i]->isSwallow());
            EXPECT_EQ(cornerOf(menus[i]), c.corners[i]);
        }
    }
    auto* corner = dynamic_cast<eng::TextLabel*>(rewardMenus()[0]->children().front()->children().back());
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->anchorPoint(), Vec2(1, 0));
    // Anchored at its lower right corner, the text ends 5 short of the button's right edge.
    EXPECT_EQ(corner->position(), Vec2(kCell - 5, 0));
    EXPECT_EQ(corner->fontSize(), 18);
    EXPECT_EQ(corner->color(), kWhite);
}

TEST_F(TaskDetailViewTest, RewardFieldsAreReadWithBounds) {
    open();
    struct Case {
        const char* rewards;
        std::vector<std::string> corners;  // of the buttons made
    };
    // An entry without a picture name or with an unknown picture makes no button; one without a
    // third field makes a button with an empty corner text.
    const Case cases[] = {
        {"", {}},
        {"&1&5&5&0", {}},
        {"images/ui/skill1.png", {""}},
        {"images/ui/skill1.png&1##images/ui/missing.png&1&3#images/ui/skill2.png&1&7", {"", "7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rewards);
        showRewards(c.rewards);
        std::vector<GxMenuEx*> menus = rewardMenus();
        ASSERT_EQ(menus.size(), c.corners.size());
        for (std::size_t i = 0; i < menus.size(); ++i) EXPECT_EQ(cornerOf(menus[i]), c.corners[i]);
        // With no button the block still keeps a height of 20.
        if (menus.empty()) EXPECT_EQ(rewardBlock()->contentSize(), eng::Size(210, 20));
    }
    // Two buttons made of four entries still share one row.
    showRewards("images/ui/skill1.png&1&1#&2#images/ui/missing.png#images/ui/skill2.png&1&2");
    ASSERT_EQ(rewardMenus().size(), 2u);
    EXPECT_EQ(rewardMenus()[1]->position(), Vec2(kCell + 20, 0));
}

TEST(TaskSysSplit, PiecesBetweenDelimiters) {
    struct Case {
        const char* text;
        const char* delimiter;
        std::vector<std::string> pieces;
    };
    // Neighbouring, leading and trailing delimiters give empty pieces, and a text without a
    // delimiter comes back as one piece. The reward parser therefore meets empty entries and has
    // to skip them.
    const Case cases[] = {
        {"a##b", "#", {"a", "", "b"}},  {"", "#", {""}},         {"abc", "#", {"abc"}},
        {"a#", "#", {"a", ""}},         {"#a", "#", {"", "a"}},  {"p&1&5&5&0", "&", {"p", "1", "5", "5", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TaskDetailView::split(c.text, c.delimiter), c.pieces);
    }
}

TEST_F(TaskDetailViewTest, ANewTaskReplacesEverythingShown) {
    open();
    show(3);
    // Weak handles do not keep the items alive, so they show whether the view let go of them.
    std::vector<eng::WeakHandle<eng::Node>> before;
    for (const auto& item : view->items()) before.emplace_back(item.get());
    show(2);
    // One frame must be enough for the replaced items to be destroyed.
    advance(16667);
    for (const auto& old : before) EXPECT_TRUE(old.expired());
    EXPECT_EQ(view->childrenCount(), 5u);
    EXPECT_EQ(textOf(view->items()[1].get()), "豺狼：0/10");
    view->setTaskInfo(nullptr);
    // A null task clears the view and builds nothing in its place.
    EXPECT_EQ(view->childrenCount(), 0u);
}

TEST_F(TaskDetailViewTest, ItsFlickEndsAtTheFirstStepThatMovesNothing) {
    open();
    show(3);  // higher than the view
    eng::Node* top = view->items().front().get();
    const float rest = top->position().y;
    flickFrom({100, 150}, 0);  // a tap: no way to go
    EXPECT_TRUE(view->isFlicking());
    // The flick starts even without a direction; its first step moves nothing and so ends it.
    ticks(1);
    EXPECT_FALSE(view->isFlicking());
    EXPECT_EQ(view->rollCount(), TaskScrollLayer::kRollCount);

    flickFrom({100, 150}, -1);  // towards the top, already at rest: refused
    ticks(1);
    EXPECT_FALSE(view->isFlicking());
    EXPECT_EQ(top->position().y, rest);

    flickFrom({100, 150}, 1);
    ticks(10);
    EXPECT_TRUE(view->isFlicking());
    // One point from the drag itself and ten flick steps of 3.
    EXPECT_FLOAT_EQ(top->position().y, rest + 1 + 30);
    // A touch outside the view does not stop it; one inside does.
    tapAt({10, 10});
    EXPECT_TRUE(view->isFlicking());
    td().injectBegin(++touchId, view->convertToWorldSpace({100, 150}));
    EXPECT_FALSE(view->isFlicking());
    // A cancel rather than a lift, so this touch starts no flick of its own.
    td().injectCancel(touchId);
}

}  // namespace
