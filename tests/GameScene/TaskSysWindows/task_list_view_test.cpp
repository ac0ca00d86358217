/*
 * Checks the list of scenes and their task rows: order and layout, choosing a row, folding a
 * scene, and scrolling by drag and flick. Two timers can move the content, the flick after a quick
 * touch and the pull back after folding, and while the pull runs it alone moves things. Tests let
 * running timers end with ticks(60) before they measure, then compare header and block positions
 * with sums of the heights below. Most of them build the list alone through open(); choosing and
 * clipping use a whole TaskView and point the list member at its list.
 */
#include "GameScene/TaskSys/TaskListView.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameScene/TaskSys/TaskView.h"
#include "TaskWindowsTest.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/sprites/Texture.h"
#include "engine/time/Clock.h"

namespace {

using namespace task_windows_test;

constexpr int kP = -100;
constexpr eng::Size kView{210, 296};
// Heights from the text metrics: a line is 1.25 × the font size.
constexpr float kHeaderH = 25;
constexpr float kRowH = 18.75f;
constexpr float kThreeRows = 3 * kRowH + 2 * 10;  // 76.25
// 296 - 5 - 25 = 266.
constexpr float kRest = kView.height - 5 - kHeaderH;  // where the first header rests

// The helpers read the list member, so a test that makes its list without open() has to set it
// first.
class TaskListViewTest : public TaskWindowsTest {
protected:
    // Starts from a sample task and overwrites what the list shows or sorts by. The fixture owns
    // the record; since the vector holds pointers, its growth leaves the addresses given out
    // earlier valid.
    task_sys_s* task(uint16_t scene, uint16_t id, uint16_t category = 1, std::string name = "任务") {
        auto t = std::make_unique<task_sys_s>();
        *t = TaskView::sampleTask(1, id);
        t->scene_id = scene;
        t->category = category;
        task_sys::setText(t->name, name);
        task_sys::setText(t->scene_name, "场景" + std::to_string(scene));
        owned.push_back(std::move(t));
        return owned.back().get();
    }
    // Scenes 1 ... n of three tasks each.
    std::vector<task_sys_s*> scenes(int n) {
        std::vector<task_sys_s*> all;
        for (int s = 1; s <= n; ++s)
            for (int id = 1; id <= 3; ++id) all.push_back(task(static_cast<uint16_t>(s), static_cast<uint16_t>(id)));
        return all;
    }
    TaskListView* open(const std::vector<task_sys_s*>& tasks) {
        TaskListView* v = TaskListView::instance(kView, tasks, nullptr, kP, {});
        EXPECT_NE(v, nullptr);
        window->addChild(v);
        list = v;
        return v;
    }
    eng::MenuItemFont* headerItem(std::size_t i) const {
        return dynamic_cast<eng::MenuItemFont*>(list->header(i)->children().front());
    }
    float headerY(std::size_t i) const { return list->header(i)->position().y; }
    // Picks the row menus out of the block's children, leaving out daily marks and the selection
    // bar, which are no menus.
    std::vector<GxMenuEx*> rowMenus(int sceneId) const {
        std::vector<GxMenuEx*> rows;
        for (eng::Node* n : list->block(sceneId)->children())
            if (auto* m = dynamic_cast<GxMenuEx*>(n)) rows.push_back(m);
        return rows;
    }
    eng::MenuItemFont* rowItem(int sceneId, std::size_t i) const {
        return dynamic_cast<eng::MenuItemFont*>(rowMenus(sceneId).at(i)->children().front());
    }
    // Looks in the one block, as the same task id can occur in several; gives null for a row
    // without a mark.
    eng::Node* mark(int sceneId, int taskId) const { return list->block(sceneId)->getChildByTag(taskId); }
    // A drag on the list's right part, where no row or mark lies.
    void dragList(float step, int steps, int64_t heldMicros = 400000) {
        eng::Vec2 at = list->convertToWorldSpace({190, 150});
        drag(at, step, steps, heldMicros);
    }

    std::vector<std::unique_ptr<task_sys_s>> owned;
    TaskListView* list = nullptr;
};

TEST_F(TaskListViewTest, ScenesAreListedInAscendingIdWithTheirRowsInGivenOrder) {
    task_sys_s* done = task(2, 7, 1, "已做");
    done->completed = 1;
    // Scenes arrive as 3, 1, 2, 1, 2 and must come out as 1, 2, 3. In scene 1 the task with id 2
    // was given first and stays first, so rows are not sorted by id.
    open({task(3, 1, 1, "三甲"), task(1, 2, 2, "一乙"), task(2, 3, 2, "二丙"), task(1, 1, 1, "一甲"), done});
    ASSERT_EQ(list->sceneCount(), 3u);
    EXPECT_EQ(list->color(), (eng::Color3B{0, 255, 255}));
    EXPECT_EQ(list->opacity(), 1);

    const std::vector<std::vector<std::string>> rows = {{"一乙", "一甲"}, {"二丙", "已做 (已完成)"}, {"三甲"}};
    // Carries the lower edge of the previous block. For scene 1 the header is at 296 - 5 - 25 =
    // 266 and the block of two rows, 47.5 high, at 266 - 5 - 47.5 = 213.5; the next header follows
    // at 183.5.
    float y = kView.height;
    for (std::size_t s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const int sceneId = static_cast<int>(s) + 1;
        eng::MenuItemFont* item = headerItem(s);
        EXPECT_EQ(labelOf(item).getString(), "场景" + std::to_string(sceneId));
        EXPECT_EQ(labelOf(item).fontSize(), 20);
        EXPECT_EQ(labelOf(item).displayedColor(), (eng::Color3B{68, 21, 1}));
        eng::Node* folded = item->getChildByTag(TaskListView::kFoldedIconTag);
        eng::Node* opened = item->getChildByTag(TaskListView::kOpenIconTag);
        ASSERT_TRUE(folded && opened);
        EXPECT_EQ(folded->contentSize(), eng::Size(14, 14));  // tree_add
        EXPECT_EQ(opened->contentSize(), eng::Size(kOpenIconWidth, 16));
        EXPECT_FALSE(folded->isVisible());
        EXPECT_TRUE(opened->isVisible());
        // The icon hangs to the left of the header's text, which is why the header starts at the
        // icon's width plus 5.
        EXPECT_EQ(opened->anchorPoint(), Vec2(1, 0.5f));
        EXPECT_EQ(opened->position(), Vec2(0, kHeaderH / 2));
        EXPECT_EQ(opened->displayedColor(), kWhite);

        GxMenuEx* header = list->header(s);
        // Headers are asked before the list and rows after it, at one more than the list's
        // priority.
        EXPECT_EQ(header->priority(), kP - 1);
        EXPECT_EQ(header->position(), Vec2(kOpenIconWidth + 5, y - 5 - kHeaderH));
        eng::ColorLayer* rowsBlock = list->block(sceneId);
        const float n = static_cast<float>(rows[s].size());
        const float blockH = n * kRowH + (n - 1) * 10;
        EXPECT_EQ(rowsBlock->contentSize(), eng::Size(200, blockH));
        EXPECT_EQ(rowsBlock->position(), Vec2(5, header->position().y - 5 - blockH));
        y = rowsBlock->position().y;

        std::vector<GxMenuEx*> menus = rowMenus(sceneId);
        ASSERT_EQ(menus.size(), rows[s].size());
        for (std::size_t i = 0; i < menus.size(); ++i) {
            const float k = static_cast<float>(i);
            EXPECT_EQ(labelOf(rowItem(sceneId, i)).getString(), rows[s][i]);
            EXPECT_EQ(labelOf(rowItem(sceneId, i)).fontSize(), 15);
            EXPECT_EQ(labelOf(rowItem(sceneId, i)).displayedColor(), kTextRed);
            EXPECT_EQ(menus[i]->priority(), kP + 1);
            // Rows are placed from the top of the block: with two rows they lie at 28.75 and 0.
            EXPECT_EQ(menus[i]->position(), Vec2(25, blockH - (k + 1) * kRowH - k * 10));
        }
    }

    // Daily marks: 40 points right of their row, tagged with the task id, in their own block only.
    eng::Node* daily = mark(1, 2);
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(textOf(daily), "日常");
    EXPECT_EQ(dynamic_cast<eng::TextLabel*>(daily)->fontSize(), 15);
    EXPECT_EQ(daily->color(), kTextRed);
    GxMenuEx* first = rowMenus(1)[0];
    EXPECT_EQ(daily->position(), Vec2(25 + first->contentSize().width + 40, first->position().y));
    EXPECT_EQ(mark(1, 1), nullptr);
    EXPECT_NE(mark(2, 3), nullptr);
    EXPECT_EQ(mark(3, 1), nullptr);
}

TEST_F(TaskListViewTest, ChoosingARowRecoloursItMovesTheBarAndTellsTheWindow) {
    // A whole window is needed because the choice must reach the selected task and the detail
    // view.
    TaskView* window_ = TaskView::instance({480, 400}, kP);
    window->addChild(window_);
    list = window_->listView();
    TaskDetailView* detail = window_->detailView();

    tap(rowItem(1, 1));
    EXPECT_EQ(list->chosenRow(), rowItem(1, 1));
    EXPECT_EQ(labelOf(rowItem(1, 1)).displayedColor(), kWhite);
    EXPECT_EQ(mark(1, 2)->color(), kWhite);
    eng::Sprite* bar = list->selectionBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parent(), list->block(1));
    EXPECT_EQ(bar->zOrder(), 0);
    EXPECT_EQ(bar->position(), Vec2(0, rowMenus(1)[1]->position().y));
    // The picture of 100 is stretched to twice its width to span the block's 200.
    EXPECT_EQ(bar->scaleX(), 200.0f / kBarWidth);
    EXPECT_EQ(window_->selectedTask(), window_->tasks()[1].get());
    // A weak handle on the text of the first choice, used below to see that it is gone after the
    // second.
    eng::WeakHandle<eng::Node> oldGoal(detail->items()[1].get());

    // Task 2 of scene 2: the same id, its own block.
    tap(rowItem(2, 1));
    EXPECT_EQ(labelOf(rowItem(1, 1)).displayedColor(), kTextRed);
    EXPECT_EQ(mark(1, 2)->color(), kTextRed);
    EXPECT_EQ(labelOf(rowItem(2, 1)).displayedColor(), kWhite);
    EXPECT_EQ(mark(2, 2)->color(), kWhite);
    EXPECT_EQ(list->selectionBar()->parent(), list->block(2));
    EXPECT_EQ(list->block(1)->childrenCount(), 6u);  // three rows and their marks, no bar
    // Three tasks per scene put the second task of scene 2 at index 3 + 1 = 4.
    EXPECT_EQ(window_->selectedTask(), window_->tasks()[4].get());
    ASSERT_EQ(detail->items().size(), 5u);
    EXPECT_EQ(textOf(detail->items()[1].get()), "豺狼：0/10");
    advance(16667);
    EXPECT_TRUE(oldGoal.expired());
    EXPECT_EQ(detail->childrenCount(), 5u);

    // A row that is not daily has no mark to recolour.
    tap(rowItem(3, 0));
    EXPECT_EQ(labelOf(rowItem(3, 0)).displayedColor(), kWhite);
    EXPECT_EQ(mark(2, 2)->color(), kTextRed);
}

// Folding a scene and the bounce-back that follows, for content that stays higher than the view and for
// content that becomes lower.
TEST_F(TaskListViewTest, FoldingMovesTheLaterScenesUpAndThePullBackStopsAtItsEdge) {
    struct Case {
        const char* what;
        int scenes;
        int dragSteps;  // of 10 points up, before folding
        std::size_t fold;
        bool longer;
        int pullTicks;  // ticks that move before the pull stops
    };
    // In the first case the drag of 150 brings the last block from -149 to 1 and folding lifts it
    // to 82.25; 26 steps of 3 bring it to 4.25, the first value not above 5. In the second the
    // content is just 252.5 high after folding, so the first header goes from 296 back to 266 in
    // 10 steps.
    const Case cases[] = {
        {"higher than the view", 4, 15, 2, true, 26},
        {"lower than the view", 3, 3, 1, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list of the previous case has to leave, or it would take the touches too.
        if (list) list->removeFromParent();
        open(scenes(c.scenes));
        dragList(10, c.dragSteps);
        ticks(60);  // any flick is over
        const std::size_t after = c.fold + 1;
        const float laterBefore = headerY(after);
        const float firstBefore = headerY(0);

        tap(headerItem(c.fold));
        EXPECT_TRUE(list->isCollapsed(c.fold));
        EXPECT_FALSE(list->block(static_cast<int>(c.fold) + 1)->isVisible());
        EXPECT_TRUE(headerItem(c.fold)->getChildByTag(TaskListView::kFoldedIconTag)->isVisible());
        EXPECT_FALSE(headerItem(c.fold)->getChildByTag(TaskListView::kOpenIconTag)->isVisible());
        // The hidden block is parked at its header's y, so it takes up no room of its own.
        EXPECT_EQ(list->block(static_cast<int>(c.fold) + 1)->position().y, headerY(c.fold));
        // The block's 76.25 and the gap of 5 above it: 81.25.
        EXPECT_FLOAT_EQ(headerY(after), laterBefore + kThreeRows + 5);
        EXPECT_EQ(c.longer, list->getListHeight() > kView.height);
        EXPECT_TRUE(list->isBounceTimerRunning());

        ticks(1);
        EXPECT_TRUE(list->isBouncing());
        EXPECT_FLOAT_EQ(headerY(0), firstBefore - 3);
        ticks(c.pullTicks - 1);
        EXPECT_FLOAT_EQ(headerY(0), firstBefore - 3.0f * static_cast<float>(c.pullTicks));
        // Longer content is pulled until its last block is back at the bottom margin, shorter
        // content until the first header is back at its resting place.
        eng::Node* edge = c.longer ? static_cast<eng::Node*>(list->block(c.scenes)) : list->header(0);
        const float bound = c.longer ? 5 : kRest;
        EXPECT_LE(edge->position().y, bound);
        // Less than one step past the bound: the pull moves in whole steps of 3 and is not trimmed
        // to the edge.
        EXPECT_GT(edge->position().y, bound - 3);
        // The tick after the last move finds the edge reached and stops the timer without moving
        // anything.
        ticks(1);
        EXPECT_FALSE(list->isBounceTimerRunning());
        EXPECT_FALSE(list->isBouncing());
        EXPECT_FLOAT_EQ(headerY(0), firstBefore - 3.0f * static_cast<float>(c.pullTicks));

        // Unfolding reverses it.
        const float laterFolded = headerY(after);
        tap(headerItem(c.fold));
        EXPECT_FALSE(list->isCollapsed(c.fold));
        EXPECT_TRUE(list->block(static_cast<int>(c.fold) + 1)->isVisible());
        EXPECT_FALSE(headerItem(c.fold)->getChildByTag(TaskListView::kFoldedIconTag)->isVisible());
        EXPECT_TRUE(headerItem(c.fold)->getChildByTag(TaskListView::kOpenIconTag)->isVisible());
        EXPECT_FLOAT_EQ(list->block(static_cast<int>(c.fold) + 1)->position().y, headerY(c.fold) - 5 - kThreeRows);
        EXPECT_FLOAT_EQ(headerY(after), laterFolded - kThreeRows - 5);
        // Longer than any flick or pull started here can last.
        ticks(60);
        EXPECT_FALSE(list->isBounceTimerRunning());
    }
}

TEST_F(TaskListViewTest, WhileBouncingDragsAndFlicksMoveNothingAndATouchStopsOnlyTheFlick) {
    open(scenes(4));
    dragList(10, 15);
    ticks(60);
    // The same state as the first folding case: the pull needs 26 ticks, so it outlasts the 11
    // ticks used up to the touch below.
    tap(headerItem(2));
    ticks(1);
    ASSERT_TRUE(list->isBouncing());
    const float y = headerY(0);
    // A quick downward drag: no move now and its flick steps are refused while the pull goes on.
    dragList(-10, 3, 0);
    EXPECT_EQ(headerY(0), y);
    EXPECT_TRUE(list->isFlicking());
    ticks(10);
    // Ten pull steps of 3. Had the flick moved the list as well, it would have gone 60.
    EXPECT_FLOAT_EQ(headerY(0), y - 30);
    // Refused steps still use up the count: 50 - 10.
    EXPECT_EQ(list->rollCount(), 40);

    td().injectBegin(++touchId, list->convertToWorldSpace({190, 150}));
    EXPECT_FALSE(list->isFlicking());
    EXPECT_EQ(list->rollCount(), TaskScrollLayer::kRollCount);
    EXPECT_TRUE(list->isBounceTimerRunning());
    // Lifting at once is a quick touch and starts a new flick, so both timers run when the list
    // leaves.
    td().injectEnd(touchId, list->convertToWorldSpace({190, 150}));

    // Leaving the scene ends both timers.
    ASSERT_TRUE(list->isFlicking());
    // Keeps the list alive after its parent lets go, since its state is read below.
    eng::RefPtr<TaskListView> keep(list);
    list->removeFromParent(false);
    EXPECT_FALSE(list->isFlicking());
    EXPECT_FALSE(list->isBounceTimerRunning());
    EXPECT_FALSE(list->isBouncing());
    const float left = headerY(0);
    ticks(5);
    EXPECT_EQ(headerY(0), left);
}

TEST_F(TaskListViewTest, DraggingStopsAtTheBottomMarginAndTheFirstHeadersRestingPlace) {
    open(scenes(3));
    eng::Node* bottom = list->block(3);
    // Three scenes take 3 × 111.25 = 333.75 points, so the last block starts at 296 - 333.75 =
    // -37.75, below the view.
    EXPECT_FLOAT_EQ(bottom->position().y, -37.75f);
    dragList(10, 6);  // the fifth step would bring the bottom block to 12.25
    // A step that would pass the margin of 5 is refused whole, not shortened, so the block stays
    // at 2.25.
    EXPECT_FLOAT_EQ(bottom->position().y, 2.25f);
    EXPECT_FLOAT_EQ(headerY(0), kRest + 40);
    dragList(-10, 6);  // the fourth step would bring the first header to its resting place
    // Three steps of 10 down from 40 above the resting place; a step that would just reach that
    // place is refused too.
    EXPECT_FLOAT_EQ(headerY(0), kRest + 10);
    // Every header and block moved together.
    EXPECT_FLOAT_EQ(bottom->position().y, 2.25f - 30);
}

TEST_F(TaskListViewTest, ContentNoHigherThanTheViewOrATouchOutsideItNeverScrolls) {
    // Two scenes of one row take 107.5 points, well under the view's 296.
    open({task(1, 1), task(2, 1)});
    // Held for no time, so it would start a flick if the list could scroll.
    dragList(10, 5, 0);
    EXPECT_FALSE(list->isScrollEnabled());
    EXPECT_FALSE(list->isFlicking());
    EXPECT_FLOAT_EQ(headerY(0), kRest);

    // On the screen the list's rectangle is its position plus its ancestors' (scales left out).
    list->removeFromParent();
    eng::Node* holder = eng::Node::create();
    holder->setPosition(100, 40);
    holder->setScale(0.5f);
    window->addChild(holder);
    // Made here and not by open(), because it goes into the holder. Three scenes are higher than
    // the view, so the touch's place alone decides whether it scrolls.
    list = TaskListView::instance(kView, scenes(3), nullptr, kP, {});
    list->setPosition(28, 61);
    holder->addChild(list);
    struct Case {
        Vec2 at;
        bool scrolls;
    };
    // The rectangle starts at (100 + 28, 40 + 61) = (128, 101) and ends at (338, 397), the
    // holder's scale of 0.5 having no effect. Points on the edges themselves count as outside.
    const Case cases[] = {{{129, 200}, true}, {{128, 200}, false}, {{337, 200}, true}, {{338, 200}, false},
                          {{200, 101}, false}, {{200, 396.5f}, true}, {{200, 397}, false}, {{120, 60}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        td().injectBegin(++touchId, c.at);
        EXPECT_EQ(list->isScrollEnabled(), c.scrolls);
        // A cancel leaves no flick behind for the next point.
        td().injectCancel(touchId);
    }
}

TEST_F(TaskListViewTest, AQuickTouchFlicksFiftyStepsEvenWhenTheyAreRefusedASlowOneNone) {
    // A clock reading of today, whose milliseconds no longer fit 32 bits.
    eng::Clock::setBaseMicros(int64_t{1'700'000'000} * 1'000'000);
    // Six scenes leave more than 370 points to scroll, so the 151 moved here meet no edge.
    open(scenes(6));
    const float y0 = headerY(0);
    // A touch of 100 ms is quick enough for a flick; the one of 190 ms further down is not.
    dragList(1, 1, 100000);
    ASSERT_TRUE(list->isFlicking());
    ticks(50);
    // One point from the drag and fifty steps of 3.
    EXPECT_FLOAT_EQ(headerY(0), y0 + 1 + 150);
    EXPECT_FALSE(list->isFlicking());
    ticks(5);
    EXPECT_FLOAT_EQ(headerY(0), y0 + 151);

    dragList(-1, 1, 190000);
    EXPECT_FALSE(list->isFlicking());
    ticks(5);
    EXPECT_FLOAT_EQ(headerY(0), y0 + 150);

    // At the bottom edge the steps are refused but the flick runs its count out.
    list->removeFromParent();
    open(scenes(3));
    dragList(10, 4);
    const float atEdge = headerY(0);
    // The bottom block goes from 2.25 to 3.25 with the drag; a flick step would take it to 6.25,
    // past the margin of 5.
    dragList(1, 1, 0);  // the drag's one point still fits, the flick's steps of three do not
    ticks(10);
    EXPECT_TRUE(list->isFlicking());
    EXPECT_EQ(list->rollCount(), 40);
    EXPECT_FLOAT_EQ(headerY(0), atEdge + 1);
    ticks(40);
    EXPECT_FALSE(list->isFlicking());
}

TEST_F(TaskListViewTest, RowsAndHeadersStillGetTheTouchesTheListClaims) {
    open(scenes(3));
    // Asked after the list and after the row menus, so it would see a touch that neither had
    // swallowed.
    auto* below = widget_test::Probe::create(kP + 2);
    window->addChild(below);
    tap(rowItem(1, 0));
    EXPECT_EQ(list->chosenRow(), rowItem(1, 0));
    // The list got the same touch before the row did, so it claims touches without keeping them
    // from the rows.
    EXPECT_TRUE(list->isScrollEnabled());
    EXPECT_TRUE(below->events.empty());  // the row's menu swallowed it after the list
    tap(headerItem(0));
    EXPECT_TRUE(list->isCollapsed(0));
}

TEST_F(TaskListViewTest, BothViewsClipTheirChildrenToTheirRectangle) {
    TaskView* v = TaskView::instance({480, 400}, kP);
    v->setPosition(100, 40);
    window->addChild(v);
    list = v->listView();
    // A task has to be chosen first, or the detail view has no text to look for.
    tap(rowItem(1, 0));
    v->listView()->setScale(0.5f);
    std::optional<eng::Rect> listClip, detailClip, after;
    bool afterSeen = false;
    // Stands for what is drawn outside both views and must not inherit their clip.
    eng::Node* share = v->bottomMenu()->children().front();
    for (const eng::DrawCommand& c : drawnFrame()) {
        if (c.node == &labelOf(rowItem(1, 0))) listClip = c.clip;
        if (c.node == v->detailView()->items()[0].get()) detailClip = c.clip;
        if (c.node && c.node->parent() == share) {
            after = c.clip;
            // An empty clip also results when the button is never drawn, so the drawing is
            // recorded separately.
            afterSeen = true;
        }
    }
    ASSERT_TRUE(listClip && detailClip);
    // The list's rectangle, position and size both times its own scale.
    EXPECT_EQ(*listClip, eng::Rect(64, 50.5f, 105, 148));
    EXPECT_EQ(*detailClip, eng::Rect(351, 101, 210, 296));
    EXPECT_TRUE(afterSeen);
    EXPECT_FALSE(after.has_value());
}

}  // namespace
