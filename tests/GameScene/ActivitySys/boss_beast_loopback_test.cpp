// The world boss window and the divine beast against the stand-in game server over loopback: the
// boss map's answer, the beast's level, ranking and wave answers.

#include "BossBeastTest.h"
#include "GameScene/ActivitySys/ActivateShenShouLayer.h"
#include "GameScene/ActivitySys/RankLayer.h"
#include "GameScene/ActivitySys/WorldBossSys.h"
#include "Login/ReplaceMapLayer.h"

namespace activity_test {
namespace {

class BossBeastLoopbackTest : public BossBeastTest {
protected:
    std::string scenarioLines() const override {
        return "beast 3 1\n"
               "beast_rank 1001 800 别名\n"
               "beast_rank 2002 1200 张三\n"
               "beast_wave 2 300 5000\n"
               "boss_state 0\n";
    }
};

TEST_F(BossBeastLoopbackTest, ABossThatIsNotUpIsReportedByTheWindow) {
    setPlayer(world_test::kFieldMap, 600, 500, kRoleId);
    enterWorld();
    eng::RefPtr<ReplaceMapLayer> changer(ReplaceMapLayer::create(-100));
    scene()->addChild(changer.get());
    pinTime(20, 0);
    eng::RefPtr<WorldBossSys> window(WorldBossSys::create({726, 470}, kPriority));
    scene()->addChild(window.get());
    press(window->challengeButton());
    const std::vector<Bytes> sent = bodies(0x0509, 1);
    // After the leading byte each number is split into 7-bit groups, high group first, with the
    // top bit set on all but the last byte. 0x87 0x69 is 7 * 128 + 105 = 1001.
    ASSERT_EQ(sent.size(), 1u);
    // role 1001, map 535103, x 570, y 330
    EXPECT_EQ(sent[0], (Bytes{0x00, 0x87, 0x69, 0xA0, 0xD4, 0x3F, 0x84, 0x3A, 0x82, 0x4A}));
    EXPECT_TRUE(pollUntil([] { return !tips().empty(); }));
    EXPECT_EQ(tips(), std::vector<std::string>{"BOSS暂未复活，请耐心等待！"});
    EXPECT_EQ(window->parent(), scene());
}

TEST_F(BossBeastLoopbackTest, ThePanelFillsFromTheAnswersAndTheLeadersStart) {
    std::strcpy(me()->role_name, "林风");
    me()->gang_id = 7;
    eng::RefPtr<RankLayer> panel(RankLayer::create(-128));
    scene()->addChild(panel.get(), 10);
    // Level and ranking are both waited for, as either may still be missing when the other has
    // arrived.
    ASSERT_TRUE(pollUntil([&] { return panel->rows().size() == 2 && panel->info().level == 3; }));
    EXPECT_EQ(panel->info().defence, 1500);
    EXPECT_EQ(store()->getPlayerInfoInGang()->beast_challenges, 1);
    eng::Node* first = panel->rankPage()->getChildByTag(RankLayer::kRowTagBase);
    eng::Node* second = panel->rankPage()->getChildByTag(RankLayer::kRowTagBase + 1);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(labelWith(first, "张三"));
    EXPECT_TRUE(labelWith(second, "林风"));

    store()->getPlayerInfoInGang()->position = 0;
    eng::RefPtr<ActivateShenShouLayer> dialog(ActivateShenShouLayer::create(kPriority));
    scene()->addChild(dialog.get(), 15);
    press(dialog->startButton());
    ASSERT_TRUE(pollUntil([&] { return panel->info().wave == 2; }));
    // The 5000 of the beast_wave line shows here as a countdown of 5.
    EXPECT_EQ(panel->info().countdown, 5);
    EXPECT_TRUE(panel->counting());
    EXPECT_EQ(requestsOf(0x0513, 1).size(), 1u);
}

}  // namespace
}  // namespace activity_test
