// The first-recharge award window: its button by the state it was opened with, the claim's answer
// through the real dispatcher, and the gift row.

#include "ActivityTest.h"
#include "GameScene/ActivitySys/PayAwardLayer.h"
#include "UIComponent/GridView.h"

namespace activity_test {
namespace {

// The tests count requests under this id; answer() feeds the matching reply under 0xF433.
constexpr uint16_t kClaimRequest = 0x0433;

// ActivityTest::SetUp() runs before the event pictures are registered, and both are done before a
// test opens a window.
class FirstPayTest : public ActivityTest {
protected:
    void SetUp() override {
        ActivityTest::SetUp();
        ActivityPictures::registerEventPictures();
    }
    // Replaces any window opened earlier, so a test can open several states in turn. The wnd
    // reference keeps a closed window alive, which is why its parent() can still be read as null
    // afterwards.
    PayAwardLayer* open(int state) {
        if (wnd) wnd->removeFromParent();
        wnd = PayAwardLayer::create(kPriority, state);
        EXPECT_NE(wnd.get(), nullptr);
        if (wnd) scene()->addChild(wnd.get());
        return wnd.get();
    }
    // The record is a result byte followed by a 32-bit state. A claim counts as done only with
    // result 0 and state 2 together.
    static void answer(uint8_t result, uint32_t state) { reply(0xF433, wire::Record().u(result).u(state)); }
    // Each string is "id,number"; the row number in front is counted from 1. An empty list leaves
    // the three heading rows, which gives a table without goods.
    static std::string giftTable(const std::vector<std::string>& goods) {
        std::string t = "sc_id,sc_prop_id,sc_prop_number\nint,int,int\n编号,物品,数量\n";
        for (size_t i = 0; i < goods.size(); ++i) t += std::to_string(i + 1) + "," + goods[i] + "\n";
        return t;
    }
    eng::RefPtr<PayAwardLayer> wnd;
};

TEST_F(FirstPayTest, BeforeARechargeTheButtonLeadsToTheRechargeWindow) {
    PostOrder posts({"show_pay_layer"});
    open(PayAwardLayer::kNoRecharge);
    press(wnd->claimItem());
    EXPECT_EQ(posts.order, std::vector<std::string>{"show_pay_layer"});
    EXPECT_EQ(wnd->parent(), nullptr);
    EXPECT_EQ(effects(), std::vector<std::string>{"music/effect/close.mp3"});
    EXPECT_TRUE(bodies(kClaimRequest, 1, 100).empty());
}

TEST_F(FirstPayTest, AfterARechargeOneClaimIsOutAtATimeAndTheClaimedStateCloses) {
    auto notices = PostLog::observe("group_create");
    open(PayAwardLayer::kUnclaimed);
    press(wnd->claimItem());
    press(wnd->claimItem());
    EXPECT_EQ(bodies(kClaimRequest, 2, 100), (std::vector<Bytes>{kRoleBody})) << "a double tap claims once";
    EXPECT_TRUE(effects().empty()) << "the claim plays no sound of its own";

    answer(3, 2);  // a refused answer is not posted, but it frees the button
    EXPECT_EQ(wnd->parent(), scene());
    EXPECT_EQ(notices->count(), 0u);
    press(wnd->claimItem());
    EXPECT_EQ(bodies(kClaimRequest, 2).size(), 2u);
    // Result 0 with state 1 posts nothing and leaves the window open, but it frees the button, so
    // the next press sends a third request.
    answer(0, 1);
    EXPECT_EQ(wnd->parent(), scene());
    press(wnd->claimItem());
    EXPECT_EQ(bodies(kClaimRequest, 3).size(), 3u);
    answer(0, 2);
    ASSERT_EQ(notices->count(), 1u);
    // The notice shares the name "group_create" with other windows; the code 8 tells this one
    // apart.
    EXPECT_EQ(notices->payloads[0].intValue(), 8);
    EXPECT_EQ(wnd->parent(), nullptr);
    EXPECT_EQ(effects(), std::vector<std::string>{"music/effect/close.mp3"});
}

TEST_F(FirstPayTest, AnyOtherStateMakesTheButtonDoNothing) {
    auto pay = PostLog::observe("show_pay_layer");
    // 5 stands for a state that is neither kNoRecharge nor kUnclaimed: no post, no request, and
    // the window stays.
    open(5);
    press(wnd->claimItem());
    EXPECT_EQ(pay->count(), 0u);
    EXPECT_EQ(wnd->parent(), scene());
    EXPECT_TRUE(bodies(kClaimRequest, 1, 100).empty());
}

TEST_F(FirstPayTest, TheGiftRowHasOneCellPerGoodsWithAnIcon) {
    replaceTable("csv/FirdtPayAward.csv", giftTable({"502,1", "95001,2", "77777,1", "93011,3"}));
    open(0);
    GridView* row = wnd->giftRow();
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->getGridCellAmout(), 3);  // 77777 has no icon
    EXPECT_EQ(row->columnNum(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Cells are 63 apart starting at 3, so the three stand at 3, 66 and 129, all at one
        // height.
        EXPECT_FLOAT_EQ(row->getGridCellAtIndex(i)->position().x, 3 + 63 * static_cast<float>(i));
        EXPECT_FLOAT_EQ(row->getGridCellAtIndex(i)->position().y, row->getGridCellAtIndex(0)->position().y);
    }
    EXPECT_FLOAT_EQ(row->margin().top, 16);
    // Cell 1 belongs to 95001, whose number is 2.
    EXPECT_TRUE(labelWith(row->getGridCellAtIndex(1), "2"));

    // The window is opened again after the table changes. With one cell the top margin is -40
    // instead of 16.
    replaceTable("csv/FirdtPayAward.csv", giftTable({"502,4"}));
    open(0);
    ASSERT_NE(wnd->giftRow(), nullptr);
    EXPECT_EQ(wnd->giftRow()->columnNum(), 1);
    EXPECT_FLOAT_EQ(wnd->giftRow()->margin().top, -40);

    replaceTable("csv/FirdtPayAward.csv", giftTable({}));
    // Without goods no grid is made at all, so giftRow() is null, yet the claim still goes out.
    open(1);
    EXPECT_EQ(wnd->giftRow(), nullptr);
    press(wnd->claimItem());
    EXPECT_EQ(bodies(kClaimRequest, 1).size(), 1u);
}

}  // namespace
}  // namespace activity_test
