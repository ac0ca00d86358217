// Meeting the first task's NPC over loopback: the stand-in's default task book, the tracker's tap,
// the walk, the dialog's choice, the line box's two segments, the task page and the accept.

#include "NpcDialogTest.h"

#include "GameScene/TaskSys/qzCNpcTalkWnd.h"

namespace {

using namespace npc_dialog_test;

// Plays the first task from the tracker tap to the accepted state against a server on loopback,
// with the real dialog, line box and task page taking over from one another. Walking needs frames
// and is awaited with framesUntil, while anything the server answers is awaited with pollUntil. A
// second fixture further down uses the same server for the daily refresh and the practice time.
class NpcRoad : public NpcDialogTest {
protected:
    void SetUp() override {
        NpcDialogTest::SetUp();
        qzCNpcTalkWnd::install();
    }
    qzCNpcTalkWnd* box() const { return dynamic_cast<qzCNpcTalkWnd*>(hud()->lineBox()); }
};

TEST_F(NpcRoad, TheFirstTaskIsMetTalkedThroughAndAccepted) {
    standin_game::Scenario scenario = defaultScenario();
    // The expected request body below is written out for this role id.
    scenario.player.role_id = 1000;
    linkServer(scenario);
    enterVillage();
    openGrid();
    // The task list comes from the server, so the tracker has to be filled before its first item
    // can be tapped.
    ASSERT_TRUE(pollUntil([&] { return hudTrackerItems().size() == 2; }));

    tapNode(hudTrackerItems()[0], {94, 24});
    // The box appears only when the walk has ended and the dialog has made its choice.
    ASSERT_TRUE(framesUntil([&] { return box() && box()->parent() == hud(); }));
    EXPECT_LE(std::abs(own()->position().x - 1200), 60);
    EXPECT_EQ(box()->textLabel()->getString(), "孩子，去找铁匠王吧。");
    director().touchDispatcher().injectTap(1, {400, 300});
    EXPECT_EQ(box()->textLabel()->getString(), "是，村长。");
    director().touchDispatcher().injectTap(1, {400, 300});
    EXPECT_EQ(box()->parent(), nullptr);
    // Looked up afresh, because the end of the talk opened this page.
    qzCTaskContentWnd* page = dialog();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->parent(), hud());
    EXPECT_TRUE(page->acceptItem()->isVisible());
    EXPECT_EQ(page->goalLabel()->getString(), "与铁匠王交谈");

    // Attached before the tap, so that the change caused by the server's answer is not missed.
    auto changes = PostLog::observe("wm_task_current_state_change");
    const eng::Size button = page->acceptItem()->contentSize();
    tapNode(page->acceptItem(), {button.width / 2, button.height / 2});
    auto accepts = requestsOf(0x0602, 1);
    ASSERT_EQ(accepts.size(), 1u);
    EXPECT_EQ(bodyOf(accepts[0]), (Bytes{0x00, 0x87, 0x68, 0x81, 0x84, 0x69, 0x01}));
    EXPECT_EQ(page->parent(), nullptr);
    ASSERT_TRUE(pollUntil([&] {
        auto items = hudTrackerItems();
        // The tracker may be empty or half built at any poll, so both sizes are checked before
        // indexing.
        return !items.empty() && texts(items[0]).size() > 1 && texts(items[0])[1] == "已接";
    }));
    ASSERT_FALSE(changes->payloads.empty());
    EXPECT_EQ(changes->payloads[0].intValue(), 0);
    bool accepted = false;
    // Other sounds may follow the accept sound, so the whole list is searched and not just its
    // end.
    for (const auto& play : audioCalls("playEffect")) accepted = accepted || play.path == "music/effect/jiequrenwu.mp3";
    EXPECT_TRUE(accepted);
}

}  // namespace

namespace {

using namespace npc_dialog_test;

class NpcRoadAnswers : public NpcDialogTest {
protected:
    void enterWith(standin_game::Scenario scenario, uint16_t level) {
        scenario.player.role_id = 1000;
        linkServer(std::move(scenario));
        enterVillage(level);
        // The tests read the front of the daily list, so its one task must have arrived first.
        ASSERT_TRUE(pollUntil([&] { return store()->getRTaskItemListVec()->size() == 1; }));
    }
};

// The stand-in's refresh: one quality better, a free refresh used, the daily list again.
TEST_F(NpcRoadAnswers, ARefreshComesBackOneQualityBetter) {
    enterWith(defaultScenario(), 12);
    tagTASKITEMDATA item = dailyItem(2);
    // The one free refresh is used up by the tap, which is why the button later shows a price.
    item.nFreeFlush = 1;
    qzCTaskContentWnd* d = openPage(item, 16043);
    d->flushCallBack(nullptr);
    ASSERT_TRUE(pollUntil([&] { return store()->getRTaskItemListVec()->front()->quality == 3; }));
    EXPECT_EQ(store()->getRTaskItemListVec()->front()->free_flush, 0);
    EXPECT_EQ(d->descLabel()->color(), (eng::Color3B{0, 0, 255}));
    EXPECT_EQ(d->flushLabel()->getString(), "1元宝刷新");
}

TEST_F(NpcRoadAnswers, ThePracticeTimeComesFromTheScenario) {
    standin_game::Scenario scenario = defaultScenario();
    scenario.world.practiceSeconds = 3600;
    // Level 30 is the lowest at which the dialog asks for the practice time.
    enterWith(scenario, 30);
    qzCTaskContentWnd* d = openAtNpc(16066);
    ASSERT_TRUE(pollUntil([&] { return *store()->getOnlinePracticeTime() == 3600; }));
    auto labels = childrenOf<eng::TextLabel>(d);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->getString(), "剩余在线时间1小时0分钟");
}

}  // namespace
