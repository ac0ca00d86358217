// The task log the HUD's task button opens: its two lists grouped by scene, the current task, the
// details of a tapped task with the finish mark, the tabs, the find-path button and the outside
// touch; and the detail pane's layout.

#include "NpcDialogTest.h"

#include "GameScene/TaskSys/qzCTaskDetialView.h"
#include "GameScene/TaskSys/qzTaskWnd.h"

namespace {

using namespace npc_dialog_test;

// Opens the task log with the HUD's task button and checks its lists, its detail pane and its
// touches. The path starts in cache(), which puts records into the store's task map; the window
// builds its two lists from that map, so records have to be there before open(). Rows and tabs are
// then worked by calling the window's callbacks directly, with rowNode() finding the row to touch.
// Most tests clear the map after entering the village so that only their own tasks are listed. The
// detail pane's layout is tested without the window, by a second fixture at the end.
class TaskLog : public NpcDialogTest {
protected:
    void SetUp() override {
        NpcDialogTest::SetUp();
        qzTaskWnd::install();
        auto& cache = eng::TextureCache::shared();
        cache.registerPictureSize(qzTaskWnd::kBackground, 700, 460);
        // The sizes matter for the touch tests, which take the background's box as the border
        // between inside and outside.
        cache.registerPictureSize(qzTaskWnd::kLeftPanel, 240, 350);
        cache.registerPictureSize(qzTaskWnd::kRightPanel, 380, 350);
        cache.registerPictureSize(qzTaskWnd::kFinishMark, 80, 80);
        for (const char* p : {qzTaskWnd::kDivider, qzTaskWnd::kFindPathButton, qzTaskWnd::kTabNormal, qzTaskWnd::kTabSelected,
                              qzTaskWnd::kRowSelected, qzTaskWnd::kExpandArrow, qzTaskWnd::kContractArrow})
            cache.registerPictureSize(p, 60, 30);
    }
    // States 0 and 1 go to the accepted list, 2 to the acceptable one. Kind 1 is a main task and 3
    // a daily one; the scene name decides the group. An id that is already cached is replaced.
    static void cache(int id, int state, const char* scene, int kind = 1, int quality = 0) {
        auto record = std::make_unique<tagTASKITEMDATA>();
        record->nTaskID = id;
        record->nState = state;
        record->nKind = kind;
        record->nQuality = quality;
        record->strSceneName = scene;
        record->strName = "任务" + std::to_string(id);
        (*store()->getTaskItemDataMap())[id] = std::move(record);
    }
    // The window as the HUD's task button opens it.
    qzTaskWnd* open() {
        hud()->task_callback({});
        auto logs = childrenOf<qzTaskWnd>(hud()->popupContainer());
        EXPECT_EQ(logs.size(), 1u);
        // Holds a reference, so the returned pointer can still be read after the window has
        // closed, until the next open(). It is null when the button opened nothing.
        log_ = logs.empty() ? nullptr : logs.back();
        return log_.get();
    }
    // Top-level ids, each with the ids under it.
    static std::vector<std::pair<int, std::vector<int>>> tree(CTaskListUI* list) {
        std::vector<std::pair<int, std::vector<int>>> out;
        // Reads exactly two levels, groups and their tasks, in list order.
        for (const auto& group : list->root()->m_vChildren) {
            std::vector<int> ids;
            for (const auto& child : group->m_vChildren) ids.push_back(child->m_uId);
            out.emplace_back(group->m_uId, ids);
        }
        return out;
    }
    // Without a child index this gives the group's own row. An index that does not exist throws
    // through at() and so fails the test.
    static ::Node* rowNode(CTaskListUI* list, size_t group, int child = -1) {
        ::Node* g = list->root()->m_vChildren.at(group).get();
        return child < 0 ? g : g->m_vChildren.at(static_cast<size_t>(child)).get();
    }
    eng::RefPtr<qzTaskWnd> log_;
};

TEST_F(TaskLog, AnEmptyCacheGivesEmptyListsAndAButtonThatDoesNothing) {
    enterVillage();
    store()->getTaskItemDataMap()->clear();
    qzTaskWnd* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->zOrder(), 3);
    EXPECT_TRUE(w->acceptedList()->root()->m_vChildren.empty());
    EXPECT_EQ(w->acceptedList()->parent(), w->leftPanel());
    // The second list is built but not attached until its tab is chosen.
    EXPECT_EQ(w->acceptableList()->parent(), nullptr);
    TipRequests tips;
    // With no task selected there is nothing to find a path to, so no request goes out.
    w->findPathCallback(nullptr);
    EXPECT_TRUE(tips.reqs.empty());
    w->optionCallback(w->acceptableTab());
    EXPECT_TRUE(w->acceptableList()->root()->m_vChildren.empty());
}

TEST_F(TaskLog, TasksAreGroupedByScene) {
    enterVillage();
    store()->getTaskItemDataMap()->clear();
    cache(17001, 0, "A");
    cache(17002, 0, "B");
    cache(17003, 1, "A");
    cache(17004, 2, "A");
    // 17003 is the current task but only second in its group, so no group opens and nothing is
    // selected.
    store()->setCurTaskID(17003);
    qzTaskWnd* w = open();
    using Tree = std::vector<std::pair<int, std::vector<int>>>;
    // Groups stand in the order in which their scenes first occur, and each takes the id of its
    // first task: scene A is 17001, holding 17001 and 17003. The completed 17003 counts as
    // accepted; 17004, in state 2, appears only under the other tab.
    EXPECT_EQ(tree(w->acceptedList()), (Tree{{17001, {17001, 17003}}, {17002, {17002}}}));
    for (size_t g = 0; g < 2; ++g) EXPECT_FALSE(rowNode(w->acceptedList(), g)->m_bExpanded);
    EXPECT_EQ(w->selectedTaskId(), 0);
    auto* title = dynamic_cast<eng::TextLabel*>(rowNode(w->acceptedList(), 0)->m_pItem->getChildByTag(107));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "A");
    w->optionCallback(w->acceptableTab());
    EXPECT_EQ(tree(w->acceptableList()), (Tree{{17004, {17004}}}));
}

TEST_F(TaskLog, TheCurrentTaskOpensItsGroupWhenItIsTheFirst) {
    enterVillage();
    store()->getTaskItemDataMap()->clear();
    cache(17001, 0, "A");
    cache(17003, 0, "A");
    // Here the current task is the first of its group, which is enough to open the group, select
    // the row and fill the pane.
    store()->setCurTaskID(17001);
    qzTaskWnd* w = open();
    EXPECT_TRUE(rowNode(w->acceptedList(), 0)->m_bExpanded);
    EXPECT_EQ(w->selectedTaskId(), 17001);
    EXPECT_EQ(w->acceptedList()->getSelectedItem(), rowNode(w->acceptedList(), 0, 0)->m_pItem.get());
    EXPECT_EQ(w->detailPane()->goalText()->getString(), "与铁匠王交谈");
    EXPECT_EQ(w->detailPane()->descText()->getString(), "村长让你去铁匠铺找铁匠王。");
}

TEST_F(TaskLog, ACompleteTaskShowsTheFinishMarkAndAGroupRowOnlyToggles) {
    enterVillage();
    store()->getTaskItemDataMap()->clear();
    cache(17001, 1, "A");
    cache(17002, 0, "A");
    qzTaskWnd* w = open();
    CTaskListUI* list = w->acceptedList();
    w->listItemTouched(nullptr, list, rowNode(list, 0, 0)->m_pItem.get());
    EXPECT_TRUE(w->finishMark()->isVisible());
    EXPECT_EQ(w->detailPane()->goalText()->getString(), "与铁匠王交谈");
    // A touch on the group row leaves the selected task and the details as they are.
    w->listItemTouched(nullptr, list, rowNode(list, 0)->m_pItem.get());
    EXPECT_EQ(w->selectedTaskId(), 17001);
    EXPECT_EQ(w->detailPane()->goalText()->getString(), "与铁匠王交谈");
    // 17002 is still in state 0, so the mark left by the completed task has to go.
    w->listItemTouched(nullptr, list, rowNode(list, 0, 1)->m_pItem.get());
    EXPECT_FALSE(w->finishMark()->isVisible());
    EXPECT_EQ(w->detailPane()->goalText()->getString(), "击败山贼喽啰");
}

TEST_F(TaskLog, ADailyTaskIsScaledByItsQualityWithoutLevel) {
    addRows("csv/rtask.csv", "40003,巡逻,黑风岭,巡视,沿路巡视。,1,16003,5,16003,16043,*a,*b,,150,2000\n");
    enterVillage();
    store()->getTaskItemDataMap()->clear();
    cache(40003, 0, "B", 3, 3);
    qzTaskWnd* w = open();
    CTaskListUI* list = w->acceptedList();
    w->listItemTouched(nullptr, list, rowNode(list, 0, 0)->m_pItem.get());
    std::vector<std::string> labels;
    for (eng::Node* icon : w->detailPane()->awardBox()->children()) labels.push_back(iconLabel(icon));
    // Quality 3 multiplies the first amount by 1.5 and the second by 1.2: 150 becomes 225 and 2000
    // becomes 2400. The player's level adds nothing, unlike on the task page.
    EXPECT_EQ(labels, (std::vector<std::string>{"225", "2400"}));
}

TEST_F(TaskLog, ChangingTabsClearsThePaneAndFindPathStillActsOnTheChosenTask) {
    enterVillage();
    store()->getTaskItemDataMap()->clear();
    cache(17001, 0, "A");
    qzTaskWnd* w = open();
    CTaskListUI* list = w->acceptedList();
    w->listItemTouched(nullptr, list, rowNode(list, 0, 0)->m_pItem.get());
    // The pane is emptied, but the chosen task is remembered, and the path request below is still
    // made for 17001.
    w->optionCallback(w->acceptableTab());
    EXPECT_EQ(w->detailPane()->goalText()->getString(), "");
    EXPECT_FALSE(w->detailPane()->goalTitle()->isVisible());
    EXPECT_EQ(w->currentTab(), 2);
    TipRequests tips;
    w->findPathCallback(nullptr);
    ASSERT_EQ(tips.reqs.size(), 1u);
    const task_tip_req_s& r = tips.reqs[0];
    // Kind and state come from the cached record; operation 4 is the one sent for finding a path.
    EXPECT_EQ((std::vector<uint32_t>{r.task_id, r.kind, r.operation, r.state}), (std::vector<uint32_t>{17001, 1, 4, 0}));
    EXPECT_EQ(w->parent(), hud()->popupContainer());
}

TEST_F(TaskLog, ATouchJustOutsideClosesSilentlyAndGoesOn) {
    enterVillage();
    qzTaskWnd* w = open();
    // Sounds played up to here, the opening included, are left out of the check at the end.
    const size_t sounds = audioCalls("playEffect").size();
    struct Probe : eng::Layer {
        int began = 0;
        bool touchBegan(eng::Touch*) override { return ++began > 0; }
    };
    auto* probe = eng::initAndAutorelease(new Probe);
    // Placed behind the window in the touch order, so the probe hears the tap only if the window
    // lets it through.
    probe->setTouchPriority(-131);
    probe->setTouchEnabled(true);
    director().runningScene()->addChild(probe);
    const eng::Rect bg = w->background()->boundingBox();
    // One unit past the right edge; the window's coordinates are converted because touches are
    // injected in world coordinates.
    director().touchDispatcher().injectTap(1, w->convertToWorldSpace({bg.maxX() + 1, bg.minY() + 10}));
    EXPECT_EQ(w->parent(), nullptr);
    EXPECT_EQ(probe->began, 1);
    // The map under it hears the tap (its walk sound); the window itself plays nothing.
    const auto played = audioCalls("playEffect");
    for (size_t i = sounds; i < played.size(); ++i)
        for (const char* own : {"music/effect/dianji.mp3", "music/effect/close.mp3", qzTaskWnd::kCloseSound})
            EXPECT_NE(played[i].path, own);
}

TEST_F(TaskLog, TouchesAreTestedAgainstTheBackgroundsOwnBox) {
    enterVillage();
    // Replaces the size given in SetUp. With 700 by 460 the box would be x 50-750, y 10-470, and
    // the points (400, 20), (710, 240) and (400, 450) would lie inside; they close the window only
    // if its border follows the picture.
    eng::TextureCache::shared().registerPictureSize(qzTaskWnd::kBackground, 600, 400);  // x 100-700, y 40-440
    struct Case {
        eng::Vec2 at;
        bool closes;
    };
    for (const Case c : {Case{{690, 100}, false}, {{400, 430}, false}, {{105, 45}, false}, {{50, 240}, true},
                         {{400, 20}, true}, {{710, 240}, true}, {{400, 450}, true}}) {
        qzTaskWnd* w = open();
        ASSERT_NE(w, nullptr);
        director().touchDispatcher().injectTap(1, w->convertToWorldSpace(c.at));
        EXPECT_EQ(w->parent() == nullptr, c.closes) << c.at.x << ", " << c.at.y;
        // A window that stayed open is removed by hand, because open() expects to find exactly
        // one.
        if (w->parent()) w->removeFromParent(true);
    }
}

class DetailPane : public NpcDialogTest {
protected:
    qzCTaskDetialView* pane() {
        // Assigning releases the pane of an earlier call. The layout is set up before the first
        // update, and an update with null leaves the pane without a task.
        pane_ = qzCTaskDetialView::create({368, 339});
        pane_->initLayout();
        pane_->updateContents(nullptr);
        return pane_.get();
    }
    eng::RefPtr<qzCTaskDetialView> pane_;
};

TEST_F(DetailPane, SevenIconsStackInRowsOfThreeFromTheTop) {
    qzCTaskDetialView* p = pane();
    for (int i = 0; i < 7; ++i) p->awardBox()->addChild(eng::Sprite::create("scene/tasksys/silver.png"));
    p->updateContentPosition();
    // Seven icons need three rows, and 20 + 3 x 70 = 230. The top row is at 230 - 70 = 160, the
    // next ones at 90 and 20, and columns are 70 apart, starting at 20.
    EXPECT_EQ(p->awardBox()->contentSize(), eng::Size(330, 230));
    const auto& icons = p->awardBox()->children();
    EXPECT_EQ(icons[0]->position(), eng::Vec2(20, 160));
    EXPECT_EQ(icons[2]->position(), eng::Vec2(160, 160));
    EXPECT_EQ(icons[3]->position(), eng::Vec2(20, 90));
    EXPECT_EQ(icons[6]->position(), eng::Vec2(20, 20));
    EXPECT_EQ(p->awardTitle()->position(), eng::Vec2(0, 230));
}

TEST_F(DetailPane, IconsComeSilverExperienceGoodsAndHiddenCaptionsKeepTheirHeight) {
    qzCTaskDetialView* p = pane();
    tagTASKITEMDATA item = mainItem();
    // Without a condition text the goal caption is hidden, but it keeps its place in the stack.
    item.strCondition.clear();
    p->updateContents(&item);
    EXPECT_EQ(iconPictures(p->awardBox()), (std::vector<std::string>{"scene/tasksys/silver.png", "scene/tasksys/experience.png",
                                                                     "icon/yao_hp1.png"}));
    EXPECT_FALSE(p->goalTitle()->isVisible());
    EXPECT_TRUE(p->descTitle()->isVisible());
    EXPECT_TRUE(p->awardTitle()->isVisible());
    const float title = p->goalTitle()->contentSize().height;
    const float goalTop = p->goalBox()->position().y + p->goalBox()->contentSize().height;
    // Positions are cut to whole units, so the expected value goes through int as well.
    EXPECT_EQ(p->goalTitle()->position().y, static_cast<float>(static_cast<int>(goalTop)));
    const float total = p->goalTitle()->position().y + static_cast<float>(static_cast<int>(title));
    EXPECT_EQ(p->container()->contentSize().height, total);
    // The container is shifted so that its top meets the top of the 339-high view; content taller
    // than the view gives a negative y.
    EXPECT_EQ(p->container()->position().y, 339 - total);

    p->updateContents(nullptr);
    // An update with null does not remove the icons that are already there.
    EXPECT_EQ(p->awardBox()->childrenCount(), 3u);
    item.nSilver = item.nExp = 0;
    // A reward without a # and a count yields no icon, and with both amounts at 0 nothing is left
    // to award.
    item.strReward = "5";
    p->updateContents(&item);
    EXPECT_FALSE(p->awardTitle()->isVisible());
    // Even an empty award box keeps the height of one row, 20 + 70 = 90.
    EXPECT_EQ(p->awardBox()->contentSize().height, 90);
}

}  // namespace
