// The NPC dialog opened at an NPC by the real HUD: its rows, the automatic choice and what follows,
// the talk-task completion, the level checks, the NPC without tasks and the daily-task NPC.

#include "NpcDialogTest.h"

namespace {

using namespace npc_dialog_test;
using tracker_test::Entry;

// Opens the dialog at an NPC through the HUD and checks which rows it lists, which row it picks by
// itself and what that pick sets off. The task lists are filled first and the dialog is opened
// last: listing, choosing, closing and posting all happen inside openAtNpc, so an observer has to
// be attached before that call. The chosen task is left in static members of qzCTaskContentWnd and
// in the store, where the line box finds it after the dialog has gone. Tests on tasks of their own
// append rows to the task tables before entering the village.
class DialogList : public NpcDialogTest {};

TEST_F(DialogList, AnNpcOfferingOneTaskListsItAndGoesStraightToItsLines) {
    enterVillage();
    // Each pair is a task id and its state. State 2 gives the tag [可接] for a task that can be
    // accepted, 1 gives [完成] for one ready to hand in, and 0 is a task accepted but still open.
    setMain({{17001, 2}});
    auto talks = PostLog::observe("show_task_talk_wnd");
    qzCTaskContentWnd* d = openAtNpc(16001);
    ASSERT_NE(d, nullptr);
    auto all = rows(d);
    ASSERT_EQ(all.size(), 1u);
    auto labels = rowLabels(all[0]);
    ASSERT_EQ(labels.size(), 3u);
    const char* texts[] = {"[主]", "初入江湖", "[可接]"};
    // The labels are anchored at their left edge and follow each other without a gap: the four
    // 12-point characters of the name starting at 49 end at 49 + 48 = 97, where the state tag
    // begins.
    const float xs[] = {25, 49, 97};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(labels[i]->getString(), texts[i]);
        EXPECT_EQ(labels[i]->fontSize(), 12);
        EXPECT_EQ(labels[i]->position(), eng::Vec2(xs[i], 19)) << i;
        EXPECT_EQ(labels[i]->color(), (eng::Color3B{85, 39, 15}));
        EXPECT_EQ(labels[i]->anchorPoint(), eng::Vec2(0, 0.5f));
    }
    // Chosen at once: the dialog is closed in the same call and the line box asked for.
    EXPECT_EQ(d->parent(), nullptr);
    ASSERT_EQ(talks->count(), 1u);
    // 0x10 asks for the lines spoken before accepting; a task ready to hand in posts 0x11 instead.
    EXPECT_EQ(talks->payloads[0].intValue(), 0x10);
    EXPECT_EQ(qzCTaskContentWnd::m_nTaskID, 17001);
    EXPECT_EQ(qzCTaskContentWnd::m_nTaskType, 1);
    // The store must hold the same pair as the static members, because the line box takes its task
    // from the store.
    EXPECT_EQ(store()->getCurTaskID(), 17001);
    EXPECT_EQ(store()->getCurTaskType(), 1);
    // The remaining steps still set the closed dialog's labels.
    EXPECT_EQ(d->nameLabel()->getString(), "村长");
    EXPECT_EQ(d->talkLabel()->getString(), "孩子，江湖险恶，先去找铁匠打一把兵器吧。");
    EXPECT_EQ(textureOf(d->headSprite()), "icon/npc_icon/tx001.png");
}

TEST_F(DialogList, ATaskWithoutAcceptLinesOpensItsPageInstead) {
    // The two cells after "0,0" hold the accept and hand-in dialogues and are empty here, while
    // the rows of other tests have *a and *b in them. Without accept lines there is nothing for
    // the line box to say.
    addRows("csv/task.csv", "17010,远方来信,1,梨花村,520001,主线,x,送信,1,16002,5,16001,16002,1,0,0,,,93011#1,0,70,0,0,0,\n");
    enterVillage();
    setMain({{17010, 2}});
    auto talks = PostLog::observe("show_task_talk_wnd");
    auto contents = PostLog::observe("show_task_content_wnd");
    // The HUD's new dialog (asked for inside the first one's opening) shows the task's page.
    qzCTaskContentWnd* page = openAtNpc(16001);
    EXPECT_EQ(talks->count(), 0u);
    // Two requests are logged: the one that opened the dialog and the one made during that
    // opening. A request without a payload is also what the line box posts at its end to bring up
    // the task page.
    ASSERT_EQ(contents->count(), 2u);
    EXPECT_TRUE(contents->payloads[0].isNone());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->parent(), hud());
    EXPECT_EQ(hud()->getChildByTag(201411), page);
    EXPECT_EQ(page->goalLabel()->getString(), "x");
    EXPECT_TRUE(page->contentLayer()->isVisible());
}

TEST_F(DialogList, TheLaterOfTwoMainRowsIsChosen) {
    enterVillage();
    // Both tasks have a row at 16002, one to hand in and one to accept. The pick falls on the
    // last, so the request below carries 0x10 for 17002 and not 0x11 for 17001.
    setMain({{17001, 1}, {17002, 2}});
    auto talks = PostLog::observe("show_task_talk_wnd");
    qzCTaskContentWnd* d = openAtNpc(16002);
    auto all = rows(d);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(rowLabels(all[0])[1]->getString(), "初入江湖");
    EXPECT_EQ(rowLabels(all[0])[2]->getString(), "[完成]");
    EXPECT_EQ(rowLabels(all[1])[1]->getString(), "山贼横行");
    EXPECT_EQ(qzCTaskContentWnd::m_nTaskID, 17002);
    ASSERT_EQ(talks->count(), 1u);
    EXPECT_EQ(talks->payloads[0].intValue(), 0x10);
}

TEST_F(DialogList, AnAcceptedTalkAtItsTargetBecomesCompleteAndTellsTheTracker) {
    enterVillage();
    // 17001 is accepted and its talk target is 16002. Opening the dialog there moves the state
    // from 0 to 1 before the rows are built, which is why the row reads [完成] and the hand-in
    // lines, 0x11, are asked for.
    setMain({{17001, 0}});
    // Must be constructed before openAtNpc, since the request to the tracker is sent while the
    // dialog opens.
    TipRequests tips;
    auto talks = PostLog::observe("show_task_talk_wnd");
    qzCTaskContentWnd* d = openAtNpc(16002);
    EXPECT_EQ(store()->getTaskItemListVec()->front()->state, 1);
    ASSERT_FALSE(tips.reqs.empty());
    const task_tip_req_s& r = tips.reqs[0];
    EXPECT_EQ((std::vector<uint32_t>{r.task_id, r.kind, r.operation, r.state}), (std::vector<uint32_t>{17001, 1, 3, 1}));
    auto all = rows(d);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(rowLabels(all[0])[2]->getString(), "[完成]");
    ASSERT_EQ(talks->count(), 1u);
    EXPECT_EQ(talks->payloads[0].intValue(), 0x11);
}

// An event task is handed in by its own window: talking to its target changes nothing.
TEST_F(DialogList, AnAcceptedEventTalkAtItsTargetStaysAcceptedAndTellsNoOne) {
    enterVillage();
    setMain({});
    // With no daily task and no main task the dialog at 16043 closes itself, so one daily task is
    // supplied to keep the rows readable.
    setDailies({{40001, 2}});
    setEvent({{50001, 0}});  // a talk with 16043, handed in at 16043
    TipRequests tips;
    qzCTaskContentWnd* d = openAtNpc(16043);
    EXPECT_EQ(store()->m_YZQKTaskItemListVec.front()->state, 0);
    // Requests with other operations are allowed; only operation 3, the one that reports a
    // completed talk, must be absent.
    for (const task_tip_req_s& r : tips.reqs) EXPECT_NE(r.operation, 3u) << r.task_id;
    auto all = rows(d);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(rowLabels(all[1])[1]->getString(), "乾坤挪移");
    // An event task in state 0 still gets a row, unlike a main task in that state, which gets
    // none.
    EXPECT_EQ(rowLabels(all[1])[2]->getString(), "[已结]");
}

// The daily NPC gives tasks of all three lists here: the row picked follows the precedence.
TEST_F(DialogList, TheTrackersEventRowBeatsTheLastMainRowWhichBeatsTheLastRow) {
    // Both the giving and the receiving NPC are 16043, so that a main task shows up in the daily
    // NPC's list too.
    addRows("csv/task.csv", "17010,日常引路,1,梨花村,520001,主线,x,送信,1,16002,1,16043,16043,1,0,0,*a,*b,93011#1,0,70,0,0,0,\n");
    enterVillage();
    struct Case {
        bool mainRow;
        int current;
        int picked;
    };
    // With 50001 current in the tracker, its event row wins although a main row exists. With no
    // current task the main row 17010 wins, and without a main row the last row of all, 50018, is
    // picked.
    for (const Case& c : {Case{true, 50001, 50001}, Case{true, 0, 17010}, Case{false, 0, 50018}}) {
        if (c.mainRow)
            setMain({{17010, 2}});
        else
            setMain({});
        setDailies({{40001, 2}});
        setEvent({{50001, 2}, {50018, 2}});
        // This member is static and would carry over from one case to the next, so every case sets
        // it, with 0 for no current task.
        SystemWindows::qzCTaskTipView.m_nCurTaskID = c.current;
        qzCTaskContentWnd* d = openAtNpc(16043);
        auto all = rows(d);
        // One daily and two event rows make three, and the main row comes before them as a fourth.
        // The loop below therefore starts at 1 when there is a main row; daily and event rows
        // share the tag [日常].
        ASSERT_EQ(all.size(), c.mainRow ? 4u : 3u);
        for (size_t i = c.mainRow ? 1 : 0; i < all.size(); ++i) EXPECT_EQ(rowLabels(all[i])[0]->getString(), "[日常]");
        EXPECT_EQ(qzCTaskContentWnd::m_nTaskID, c.picked) << c.current;
        post("hid_task_talk_wnd");
    }
}

TEST_F(DialogList, AMatchingEntryInAStateWithoutARowEndsTheList) {
    // 17010: an accepted talk aimed at another NPC, handed back here.
    addRows("csv/task.csv", "17010,远方来信,1,梨花村,520001,主线,x,送信,1,16004,5,16001,16002,1,0,0,*a,*b,93011#1,0,70,0,0,0,\n");
    enterVillage();
    // 17001 gets its row. 17010 belongs to this NPC by its hand-in cell but is still in state 0,
    // so it gets none and the walk through the list stops there. 17002, which could be accepted
    // here, is never reached.
    setMain({{17001, 1}, {17010, 0}, {17002, 2}});
    auto talks = PostLog::observe("show_task_talk_wnd");
    qzCTaskContentWnd* d = openAtNpc(16002);
    auto all = rows(d);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(rowLabels(all[0])[1]->getString(), "初入江湖");
    // Ending the list early also skips the automatic choice, so the one row stays on screen and
    // the dialog remains open.
    EXPECT_EQ(talks->count(), 0u);
    EXPECT_EQ(d->parent(), hud());
    EXPECT_TRUE(d->talkLabel()->isVisible());
}

TEST_F(DialogList, AnNpcWithoutTasksShowsItselfAndStays) {
    enterVillage();
    setMain({});
    setDailies({});
    setEvent({});
    qzCTaskContentWnd* d = openAtNpc(16004);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->parent(), hud());
    EXPECT_TRUE(rows(d).empty());
    EXPECT_EQ(d->nameLabel()->getString(), "村民戊4");
    EXPECT_EQ(d->talkLabel()->getString(), "今天天气不错。");
    EXPECT_TRUE(d->talkLabel()->isVisible());
    EXPECT_EQ(textureOf(d->headSprite()), "icon/npc_icon/tx003.png");
    EXPECT_TRUE(d->closeItem()->isVisible());
    EXPECT_FALSE(d->acceptItem()->isVisible());
    EXPECT_FALSE(d->finishItem()->isVisible());
    EXPECT_FALSE(d->contentLayer()->isVisible());
    // Lets a frame pass to show that no closing was merely put off.
    advance(16667);
    EXPECT_EQ(dialog(), d);

    // The callback takes the dialog off the HUD, which may drop the last other reference; this one
    // keeps it readable below.
    eng::RefPtr<qzCTaskContentWnd> keep(d);
    d->cancelCallback(nullptr);
    EXPECT_EQ(d->parent(), nullptr);
    ASSERT_FALSE(audioCalls("playEffect").empty());
    EXPECT_EQ(audioCalls("playEffect").back().path, "music/effect/close.mp3");
}

TEST_F(DialogList, AnUnloadableHeadFallsBackToTheCommonPicture) {
    enterVillage();
    setMain({});
    setDailies({{40001, 2}});
    qzCTaskContentWnd* d = openAtNpc(16043);  // tx043 is no picture here
    EXPECT_EQ(textureOf(d->headSprite()), "icon/npc_icon/tx003.png");
}

TEST_F(DialogList, TheDailyNpcWithoutDailyTasksClosesAndWalksThere) {
    enterVillage();
    setMain({});
    setDailies({});
    // Set to a real task first, so that finding 0 afterwards proves the dialog reset it.
    store()->setCurTaskID(17001);
    Moves moves;
    qzCTaskContentWnd* d = openAtNpc(16043);
    EXPECT_EQ(d->parent(), nullptr);
    EXPECT_EQ(store()->getCurTaskID(), 0);
    ASSERT_EQ(moves.points.size(), 1u);
    EXPECT_EQ(moves.points[0].x, 1250);
    EXPECT_EQ(moves.points[0].y, 700);
    EXPECT_EQ(moves.points[0].map_id, 520001u);
}

TEST_F(DialogList, ATappedMainRowAboveThePlayersLevelClosesWithATip) {
    // The cell after the two NPC ids is the required level, 20 here, and the tip quotes it.
    addRows("csv/task.csv", "17010,远方来信,1,梨花村,520001,主线,x,送信,1,16002,5,16004,16002,20,0,0,*a,*b,93011#1,0,70,0,0,0,\n");
    enterVillage();
    // The task is already complete, yet the level check still applies when its row is chosen: no
    // lines are asked for and the dialog closes.
    setMain({{17010, 1}});
    Tips tips;
    auto talks = PostLog::observe("show_task_talk_wnd");
    qzCTaskContentWnd* d = openAtNpc(16002);  // the reply NPC of the complete task
    EXPECT_EQ(d->parent(), nullptr);
    EXPECT_EQ(talks->count(), 0u);
    EXPECT_EQ(tips.texts, std::vector<std::string>{"不够20级，未达到任务接取等级。"});
}

}  // namespace
