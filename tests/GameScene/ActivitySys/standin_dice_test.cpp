// The dice board and its event window against the stand-in game server's dice-board lines: the
// state, a roll landing on an event task, the rewards claimed and the records, and the hand-in that
// frees the die.

#include "Common/records/task.h"
#include "DiceTest.h"
#include "UIComponent/GridView.h"

namespace activity_test {
namespace {

class StandinDiceTest : public DiceTest {
protected:
    std::string scenarioLines() const override {
        return "player role_id 1001\n"
               "dice level 1\n"
               "dice route 1\n"
               "dice position 3\n"
               "dice rolls 10\n"
               "dice_task 5 50018\n"
               "dice_gift 0\n"
               "dice_gift 2\n"
               "dice_record 1林风#2掷出两点\n"
               "dice_record 5领取了奖励\n";
    }
    static bool arrived(const std::function<bool()>& done) { return pollUntil(done); }
};

TEST_F(StandinDiceTest, ARollLandingOnATaskCellOpensTheTaskAndTheHandInFreesTheDie) {
    open();
    ASSERT_TRUE(arrived([&] { return board->figure() != nullptr; }));
    EXPECT_EQ(board->figure()->position(), *MigrationQianKunLayer::cellPoint(1, 3));
    EXPECT_EQ(board->valueLabel(3)->getString(), "10");

    injectDie(2);
    tapButton(board->dieButton());
    advance(kDieMicros + 2 * kStepMicros + 2 * 16667);
    ASSERT_TRUE(arrived([&] { return !eventWindows(board.get()).empty() && !store()->m_YZQKTaskItemListVec.empty(); }));
    EXPECT_EQ(eventWindows(board.get())[0]->mode(), 50018);
    EXPECT_EQ(board->valueLabel(3)->getString(), "9");
    EXPECT_EQ(board->position(), 5);
    EXPECT_EQ(store()->m_YZQKTaskItemListVec.front()->task_id, 50018);

    // The die is locked until the task is handed in.
    eventWindows(board.get())[0]->CloseSys(nullptr);
    tapButton(board->dieButton());
    EXPECT_EQ(tips().back(), "完成乾坤任务后才能继续摇骰！");
    task_op_req_s handIn{1001, 50018, 4};
    ConnectionHandler::sharedConnectionHandler()->sendToServer(kHandInRequest, 1, &handIn, kTaskOpReqDesc, 3);
    ASSERT_TRUE(arrived([&] { return store()->m_YZQKTaskItemListVec.empty(); }));
    auto states = PostLog::observe("mig_qiankun_info_res");
    monopoly_dice_req_s ask{1001, 0};
    ConnectionHandler::sharedConnectionHandler()->sendToServer(kDiceRequest, 1, &ask, kMonopolyDiceReqDesc, 2);
    ASSERT_TRUE(arrived([&] { return states->count() == 1; }));
    for (auto& w : eventWindows(board.get())) w->CloseSys(nullptr);
    injectDie(1);
    tapButton(board->dieButton());
    advance(kDieMicros + kStepMicros + 2 * 16667);
    // The opening, the first roll and the state asked for above went before it.
    EXPECT_EQ(diceBodies(4).back(), (Bytes{0x00, 0x87, 0x69, 0x01}));
}

TEST_F(StandinDiceTest, RewardsAreClaimedAndRecordsListed) {
    scene()->addChild(MigrationIndexLayer::create(MigrationQianKunLayer::kListWindow, kPriority - 11, 1));
    auto* rewards = all<MigrationIndexLayer>(scene()).back();
    auto claimOf = [&](int k) { return rewards->rewardRow(k)->getChildByTag(MigrationIndexLayer::kClaimTag); };
    ASSERT_TRUE(arrived([&] { return claimOf(2) != nullptr; }));
    EXPECT_EQ(claimOf(3), nullptr);  // the server has two rows
    EXPECT_TRUE(labelWith(claimOf(2), "条件不足"));
    tapButton(dynamic_cast<eng::ControlButton*>(claimOf(1)));
    ASSERT_TRUE(arrived([&] { return labelWith(claimOf(1), "已领取") != nullptr; }));

    scene()->addChild(MigrationIndexLayer::create(MigrationQianKunLayer::kListWindow, kPriority - 11, 2));
    auto* records = all<MigrationIndexLayer>(scene()).back();
    ASSERT_TRUE(arrived([&] { return records->grid()->getGridCellAmout() == 2; }));
    EXPECT_TRUE(labelWith(records, "掷出两点"));
    EXPECT_TRUE(labelWith(records, "领取了奖励"));
}

}  // namespace
}  // namespace activity_test
