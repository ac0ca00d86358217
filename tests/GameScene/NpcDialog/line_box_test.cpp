// The NPC line box the HUD keeps: a dialogue's segments one tap at a time with the speakers' names
// and portraits, job variants, markers, the end that opens the task page, and its touch.

#include "NpcDialogTest.h"

#include "GameScene/TaskSys/qzCNpcTalkWnd.h"
#include "engine/sprites/SpriteFrameCache.h"

namespace {

using namespace npc_dialog_test;

// Steps through the dialogue box that the HUD opens on show_task_talk_wnd. The task id and type in
// the store select the dialogue and the posted kind selects its accept or hand-in part; each tap
// then shows the next segment until the last one ends the talk. The HUD keeps one box object and
// reuses it, so a pointer taken from the first show stays good for later ones. A talk has to be
// ended with hid_task_talk_wnd before another can start, because a show during a running talk does
// not begin again.
class LineBox : public NpcDialogTest {
protected:
    void SetUp() override {
        NpcDialogTest::SetUp();
        qzCNpcTalkWnd::install();
        auto& cache = eng::TextureCache::shared();
        // The panel and head piece heights, 150 and 100, are what the slide distances in the last
        // test correspond to.
        cache.registerPictureSize(qzCNpcTalkWnd::kPanel, 800, 150);
        cache.registerPictureSize(qzCNpcTalkWnd::kHeadPiece, 800, 100);
        cache.registerPictureSize(qzCNpcTalkWnd::kGreyBackground, 800, 480);
        registerFrames("test/talk", qzCNpcTalkWnd::kIndicatorFrame, 1, 11);
    }
    // Null when the HUD has no line box or one of another type.
    qzCNpcTalkWnd* box() const { return dynamic_cast<qzCNpcTalkWnd*>(hud()->lineBox()); }
    // The line box of a task, as the NPC dialog asks for it.
    qzCNpcTalkWnd* show(int taskId, int type, int kind) {
        // Id and type have to be in the store before the post, since the box is filled while the
        // message is being delivered.
        store()->setCurTaskID(taskId);
        store()->setCurTaskType(type);
        postInt("show_task_talk_wnd", kind);
        return box();
    }
    // The position is of no matter while the box is up, as it takes every touch.
    static void tap() { director().touchDispatcher().injectTap(1, {700, 400}); }
    // The rows of the task table with dialogues of a test's own.
    void addDialogues(const char* accept, const char* complete) {
        char line[512];
        // The output is cut at 512 bytes, terminator included. A dialogue long enough to reach
        // that would lose the last cells and the line end of the row.
        std::snprintf(line, sizeof line,
                      "17010,远方来信,1,梨花村,520001,主线,x,送信,1,16002,5,16001,16002,1,0,0,%s,%s,93011#1,0,70,0,0,0,\n",
                      accept, complete);
        addRows("csv/task.csv", line);
    }
};

TEST_F(LineBox, AnNpcLineThenThePlayersThenTheTaskPage) {
    enterVillage();
    qzCNpcTalkWnd* b = show(17001, 1, 0x10);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->parent(), hud());
    EXPECT_EQ(b->nameLabel()->getString(), "村长:");
    EXPECT_EQ(textureOf(b->portrait()), "icon/npc_icon/tx001.png");
    EXPECT_EQ(b->portrait()->textureRect(), eng::Rect(0, 0, 200, 200));
    EXPECT_EQ(b->textLabel()->getString(), "孩子，去找铁匠王吧。");
    // Counts the segments shown so far: 1 on opening, 2 after the first tap.
    EXPECT_EQ(b->pageIndex(), 1);
    EXPECT_TRUE(b->hidesHud());

    tap();
    EXPECT_EQ(b->nameLabel()->getString(), "林风:");
    EXPECT_EQ(textureOf(b->portrait()), "icon/npc_icon/tx031.png");
    // The player's portrait uses a 156 by 164 area, where an NPC's uses the full 200 by 200.
    EXPECT_EQ(b->portrait()->textureRect(), eng::Rect(0, 0, 156, 164));
    EXPECT_EQ(b->textLabel()->getString(), "是，村长。");

    // Logs both messages in one sequence, since the talk has to be ended before the task page is
    // asked for.
    PostOrder order({"hid_task_talk_wnd", "show_task_content_wnd"});
    auto contents = PostLog::observe("show_task_content_wnd");
    tap();
    EXPECT_EQ(order.order, (std::vector<std::string>{"hid_task_talk_wnd", "show_task_content_wnd"}));
    EXPECT_TRUE(contents->payloads[0].isNone());
    EXPECT_EQ(b->parent(), nullptr);
}

TEST_F(LineBox, TheHandInLinesFollowTheJob) {
    enterVillage();
    qzCNpcTalkWnd* b = show(17001, 1, 0x11);
    EXPECT_EQ(b->nameLabel()->getString(), "铁匠王:");
    EXPECT_EQ(textureOf(b->portrait()), "icon/npc_icon/tx002.png");
    EXPECT_EQ(b->textLabel()->getString(), "你就是村长说的少年？华山弟子果然不凡。");
    post("hid_task_talk_wnd");
    // The line has a shared opening and an ending that depends on the job. Job 2 gets its own
    // ending; job 3 has none and is left with the opening alone.
    me()->job = 2;
    show(17001, 1, 0x11);
    EXPECT_EQ(b->textLabel()->getString(), "你就是村长说的少年？日月门人也来了。");
    post("hid_task_talk_wnd");
    me()->job = 3;
    show(17001, 1, 0x11);
    EXPECT_EQ(b->textLabel()->getString(), "你就是村长说的少年？");
}

TEST_F(LineBox, VariantsAndMarkersAtTheEdges) {
    // The first dialogue has a single @. For job 2 the text stays as it is, marker included, while
    // for job 1 the marker is dropped and both halves are joined. The second ends in a # with
    // nothing behind it.
    addDialogues("*前@后", "*一段#");
    enterVillage();
    me()->job = 2;
    qzCNpcTalkWnd* b = show(17010, 1, 0x10);
    EXPECT_EQ(b->textLabel()->getString(), "前@后");
    post("hid_task_talk_wnd");
    me()->job = 1;
    show(17010, 1, 0x10);
    EXPECT_EQ(b->textLabel()->getString(), "前后");
    post("hid_task_talk_wnd");

    show(17010, 1, 0x11);
    EXPECT_EQ(b->textLabel()->getString(), "一段");
    auto ends = PostLog::observe("hid_task_talk_wnd");
    // The trailing # must not produce an empty player segment: one tap ends the talk and the text
    // stays on the only segment.
    tap();
    EXPECT_EQ(ends->count(), 1u);
    EXPECT_EQ(b->textLabel()->getString(), "一段");
}

TEST_F(LineBox, NoDialogueOpensThePageAtOnceAndKeepsTheHud) {
    enterVillage();
    auto ends = PostLog::observe("hid_task_talk_wnd");
    auto begins = PostLog::observe("wm_dialog_begin");
    // No lines are found for 17999, so the talk ends within the show itself, with nothing read and
    // the HUD left in view.
    qzCNpcTalkWnd* b = show(17999, 1, 0x10);
    EXPECT_EQ(ends->count(), 1u);
    EXPECT_FALSE(b->hidesHud());
    EXPECT_EQ(b->readPosition(), 0);
}

TEST_F(LineBox, PlayerPortraitsByJobAndSex) {
    addDialogues("#我来了", "*b");
    enterVillage();
    struct Case {
        int job, sex;
        const char* picture;
        eng::Rect rect;
    };
    // The picture depends on job and sex for jobs 1 and 2. Job 3 has no picture of its own and
    // falls back to the common NPC picture, which is also drawn at the NPC size of 200 by 200.
    for (const Case& c : {Case{1, 2, "icon/npc_icon/tx041.png", {0, 0, 156, 164}},
                          Case{2, 1, "icon/npc_icon/tx033.png", {0, 0, 156, 164}},
                          Case{2, 2, "icon/npc_icon/tx042.png", {0, 0, 156, 164}},
                          Case{3, 1, "icon/npc_icon/tx003.png", {0, 0, 200, 200}}}) {
        // Job and sex are set before the show because the portrait is chosen when the segment is
        // put up.
        me()->job = static_cast<uint16_t>(c.job);
        me()->sex = static_cast<uint16_t>(c.sex);
        qzCNpcTalkWnd* b = show(17010, 1, 0x10);
        EXPECT_EQ(textureOf(b->portrait()), c.picture) << c.job << c.sex;
        EXPECT_EQ(b->portrait()->textureRect(), c.rect);
        EXPECT_EQ(b->textLabel()->getString(), "我来了");
        post("hid_task_talk_wnd");
    }
}

TEST_F(LineBox, ASecondShowDoesNotRestartAndEveryTouchIsTaken) {
    enterVillage();
    qzCNpcTalkWnd* b = show(17001, 1, 0x10);
    tap();
    // The talk is already at its second segment, and asking for it again leaves it there.
    show(17001, 1, 0x10);
    EXPECT_EQ(b->textLabel()->getString(), "是，村长。");
    EXPECT_EQ(b->pageIndex(), 2);
    // A layer just under the box's priority hears nothing while the box is up.
    struct Probe : eng::Layer {
        int began = 0;
        // Counts the touch and claims it, so a count of 0 means that the touch never got this far.
        bool touchBegan(eng::Touch*) override { return ++began > 0; }
    };
    auto* probe = eng::initAndAutorelease(new Probe);
    probe->setTouchPriority(-133);
    probe->setTouchEnabled(true);
    director().runningScene()->addChild(probe);
    // The begin alone shows who hears the touch; cancelling it leaves no finger down and does not
    // advance the talk.
    director().touchDispatcher().injectBegin(2, {30, 30});
    director().touchDispatcher().injectCancel(2);
    EXPECT_EQ(probe->began, 0);
}

TEST_F(LineBox, TheTextAreaFollowsTheVisibleWidthAndThePanelsSlide) {
    director().setFrameSize({760, 480});
    eng::RefPtr<qzCNpcTalkWnd> narrow(qzCNpcTalkWnd::create(0));
    // The text area is 140 narrower than the visible width: 760 - 140 = 620, and 800 - 140 = 660
    // below.
    EXPECT_EQ(narrow->textLabel()->dimensions(), eng::Size(620, 60));
    director().setFrameSize({800, 480});
    eng::RefPtr<qzCNpcTalkWnd> wide(qzCNpcTalkWnd::create(0));
    EXPECT_EQ(wide->textLabel()->dimensions(), eng::Size(660, 60));
    // A box that has not been given lines still has its initial name text.
    EXPECT_EQ(wide->nameLabel()->getString(), "json");
    ASSERT_NE(wide->indicator(), nullptr);
    EXPECT_EQ(wide->indicator()->position(), eng::Vec2(708, 77));

    enterVillage();
    qzCNpcTalkWnd* b = show(17001, 1, 0x10);
    // The start of the slide. The panel has 75 to rise, half of its 150, and the head piece 50 to
    // drop, half of its 100.
    EXPECT_EQ(b->panel()->position(), eng::Vec2(-27, -75));
    EXPECT_EQ(b->headPiece()->position(), eng::Vec2(400, 430));
    // Long enough for the slide to finish, so the resting positions can be compared exactly.
    advance(600000);
    EXPECT_EQ(b->panel()->position(), eng::Vec2(-27, 0));
    EXPECT_EQ(b->headPiece()->position(), eng::Vec2(400, 380));
}

}  // namespace
