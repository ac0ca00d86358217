// The dice board's event window: the roll rewards with their claims and gift tips, the coloured
// records, and the event task page with its rewards and its go-to and hand-in buttons.

#include "DiceTest.h"
#include "UIComponent/GridView.h"
#include "UIComponent/challengeLayer.h"

namespace activity_test {
namespace {

using Window = MigrationIndexLayer;
constexpr int kWindowPriority = kPriority - 11;

// Fixture for one event window at a time. Answers are fed in through reply, and what was sent is
// read back with bodies, which also returns the earlier requests of the same test.
class DiceEventWindowTest : public DiceTest {
protected:
    // The test's own reference goes first, while what the base fixture set up still stands.
    void TearDown() override {
        window.reset();
        DiceTest::TearDown();
    }
    // The mode is either one of the window's mode constants or a task id such as 50018. A second
    // call moves the reference to the new window and does not take the former one off the scene.
    Window* openWindow(int mode, eng::Size size = MigrationQianKunLayer::kListWindow) {
        window = Window::create(size, kWindowPriority, mode);
        EXPECT_NE(window.get(), nullptr);
        if (window) scene()->addChild(window.get());
        return window.get();
    }
    // Answers the list request with one row per state. The first number is 9 in every row, so a
    // state reaches its reward row by position alone: gifts({0, 1, 7}) gives row 1 state 0 (can be
    // claimed), row 2 state 1 (taken) and row 3 state 7 (condition not met).
    static void gifts(const std::vector<uint32_t>& states) {
        std::vector<wire::Record> rows;
        for (uint32_t s : states) rows.push_back(wire::Record().u(9).u(s));
        reply(0xF644, rows);
    }
    // Rows count from 1. The row itself must exist; null means only that it carries no claim
    // widget.
    eng::Node* claimOf(int k) const { return window->rewardRow(k)->getChildByTag(Window::kClaimTag); }
    // The reward icons of the task page, left to right: (amount shown, x).
    std::vector<std::pair<std::string, float>> taskRewards() const {
        std::vector<std::pair<std::string, float>> out;
        for (eng::Node* c : window->background()->children()) {
            auto* icon = dynamic_cast<eng::Sprite*>(c);
            if (!icon || c->position().y != 105) continue;
            auto labels = all<eng::TextLabel>(icon);
            out.push_back({labels.empty() ? "" : labels[0]->getString(), c->position().x});
        }
        return out;
    }

    // Keeps the window alive after it has left the scene, so that a test can still ask for its
    // parent.
    eng::RefPtr<Window> window;
};

TEST_F(DiceEventWindowTest, RewardsAskForTheListAndDrawEachRowsClaim) {
    openWindow(Window::kRewardMode);
    // Opening alone sends the request. The last two bytes are role 1001 in groups of seven bits: 7
    // * 128 + 105.
    EXPECT_EQ(bodies(kGiftRequest, 1), (std::vector<Bytes>{{0x40, 0x87, 0x69}}));
    ASSERT_EQ(window->grid()->getGridCellAmout(), 3);
    EXPECT_TRUE(labelWith(window->rewardRow(1), "本周累计摇骰10次"));
    EXPECT_TRUE(labelWith(window->rewardRow(3), "本周累计摇骰50次"));

    gifts({0, 1, 7});
    auto* claim = dynamic_cast<eng::ControlButton*>(claimOf(1));
    ASSERT_NE(claim, nullptr);
    EXPECT_EQ(static_cast<eng::TextLabel*>(claim->titleNode())->getString(), "领  取");
    EXPECT_EQ(claim->titleColorForState(eng::ControlState::Normal), (eng::Color3B{255, 255, 0}));
    EXPECT_EQ(claim->contentSize(), (eng::Size{122 * 0.7f, 44 * 0.7f}));
    EXPECT_EQ(claim->position(), (eng::Vec2{358 - 45, 55.0f / 2 + 10}));
    const std::vector<std::pair<int, std::pair<const char*, eng::Color3B>>> grey = {
        {2, {"已领取", {255, 255, 255}}}, {3, {"条件不足", {255, 0, 0}}}};
    for (const auto& [k, shown] : grey) {
        SCOPED_TRACE(k);
        eng::Node* w = claimOf(k);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(dynamic_cast<eng::ControlButton*>(w), nullptr);
        EXPECT_EQ(sizeOf(w), (eng::Size{121, 44}));
        eng::TextLabel* l = labelWith(w, shown.first);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->color(), shown.second);
    }

    // A later answer replaces the widgets; a shorter one leaves the remaining rows without.
    gifts({1, 0});
    EXPECT_TRUE(labelWith(claimOf(1), "已领取"));
    EXPECT_NE(dynamic_cast<eng::ControlButton*>(claimOf(2)), nullptr);
    // An old widget left in place would make this four.
    EXPECT_EQ(window->rewardRow(2)->children().size(), 3u);  // menu, label, one claim
    EXPECT_NE(claimOf(3), nullptr);  // untouched by the shorter answer
    // Row 3 of the old window still carries its widget, so only a new window can show rows that
    // have had no answer.
    window.reset();
    openWindow(Window::kRewardMode);
    gifts({0});
    EXPECT_NE(claimOf(1), nullptr);
    EXPECT_EQ(claimOf(2), nullptr);
    EXPECT_EQ(claimOf(3), nullptr);
}

TEST_F(DiceEventWindowTest, AClaimSendsItsRowAndTheGiftButtonShowsItsGift) {
    openWindow(Window::kRewardMode);
    bodies(kGiftRequest, 1);
    gifts({1, 0, 7});
    tapButton(dynamic_cast<eng::ControlButton*>(claimOf(2)));
    // The request sent on opening comes first, so the claim is the last one; it ends in the tapped
    // row, 2.
    EXPECT_EQ(bodies(kGiftRequest, 2).back(), (Bytes{0x00, 0x87, 0x69, 0x02}));

    auto menus = all<eng::MenuItemSprite>(window->rewardRow(3));
    ASSERT_EQ(menus.size(), 1u);
    press(menus[0]);
    auto tips = all<challengeLayer>(window.get());
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->mode(), challengeLayer::kGiftTips);
    EXPECT_EQ(tips[0]->contentSize(), (eng::Size{474, 240}));
    EXPECT_EQ(tips[0]->zOrder(), 15);
    EXPECT_EQ(tips[0]->touchPriority(), kWindowPriority - 5);
    EXPECT_EQ(tips[0]->handlerValue(), 3);
}

TEST_F(DiceEventWindowTest, AMissingConditionReadsFiftyAndAnEmptyTableStillAsks) {
    // The row has an id but an empty condition cell, and the text then falls back to 50.
    replaceTable("csv/MigQianKunReward.csv",
                 "qk_ackage_id,qk_ackage_condition\nint,int\nid,n\n1,\n");
    openWindow(Window::kRewardMode);
    EXPECT_TRUE(labelWith(window->rewardRow(1), "本周累计摇骰50次"));
    replaceTable("csv/MigQianKunReward.csv", "qk_ackage_id,qk_ackage_condition\nint,int\nid,n\n");
    window.reset();
    openWindow(Window::kRewardMode);
    EXPECT_EQ(window->grid()->getGridCellAmout(), 0);
    // Both openings count: the request goes out even when the table gives no rows.
    EXPECT_EQ(bodies(kGiftRequest, 2).size(), 2u);
    // Two states for a grid without rows must simply be got through; nothing is checked
    // afterwards.
    gifts({0, 0});
}

TEST_F(DiceEventWindowTest, RecordsShowTheirColouredPiecesSideBySide) {
    openWindow(Window::kRecordMode);
    EXPECT_EQ(bodies(kRecordRequest, 1), (std::vector<Bytes>{{0x00, 0x87, 0x69}}));
    // A record is split at '#'. A leading digit picks the colour and is not shown (1 white, 2
    // green, 5 orange), a piece without one is white, and the empty pieces in "##5橙#" make no
    // label.
    reply(0xF645, {wire::Record().text("1甲#2乙#丙"), wire::Record().text("无色记录"), wire::Record().text("##5橙#")});
    ASSERT_EQ(window->grid()->getGridCellAmout(), 3);
    auto labels = all<eng::TextLabel>(window->grid()->getGridCellAtIndex(0));
    ASSERT_EQ(labels.size(), 3u);
    const std::vector<std::pair<const char*, eng::Color3B>> shown = {
        {"甲", {255, 255, 255}}, {"乙", {0, 255, 0}}, {"丙", {255, 255, 255}}};
    float x = 0;
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(labels[i]->getString(), shown[i].first);
        EXPECT_EQ(labels[i]->color(), shown[i].second);
        EXPECT_EQ(labels[i]->position(), (eng::Vec2{x, 12.5f}));
        x += labels[i]->contentSize().width + 1;
    }
    auto one = all<eng::TextLabel>(window->grid()->getGridCellAtIndex(1));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]->getString(), "无色记录");
    auto orange = all<eng::TextLabel>(window->grid()->getGridCellAtIndex(2));
    ASSERT_EQ(orange.size(), 1u);
    EXPECT_EQ(orange[0]->color(), (eng::Color3B{255, 127, 0}));
}

TEST_F(DiceEventWindowTest, TheTaskPageShowsTheTaskAndItsRewardsAtThePlayersLevel) {
    openWindow(50018, MigrationQianKunLayer::kTaskWindow);
    EXPECT_TRUE(labelWith(window.get(), "乾坤历练"));
    EXPECT_TRUE(labelWith(window.get(), "在乾坤挪移中历练自身。"));
    EXPECT_TRUE(labelWith(window.get(), "黑风岭"));
    // 11015 and 400 are the results of experienceOf(1000, 10) and silverOf(100, 10) below; the
    // second icon stands 75 further right.
    EXPECT_EQ(taskRewards(), (std::vector<std::pair<std::string, float>>{{"11015", 46}, {"400", 121}}));
    EXPECT_EQ(Window::experienceOf(1000, 10), 11015);
    EXPECT_EQ(Window::experienceOf(2000000000, 90), INT_MAX);
    EXPECT_EQ(Window::silverOf(INT_MAX, 90), INT_MAX);
    EXPECT_EQ(Window::silverOf(100, 10), 400);

    // Without the silver cell only the experience shows; an unknown task shows empty texts.
    replaceTable("csv/yzqktask.csv",
                 "task_id,task_name,task_desc,task_actual_combat,task_sliver\nint,string,string,int,int\n"
                 "id,n,d,e,s\n50018,乾坤历练,历练,1000,\n");
    me()->level = 10;
    openWindow(50018, MigrationQianKunLayer::kTaskWindow);
    EXPECT_EQ(taskRewards(), (std::vector<std::pair<std::string, float>>{{"11015", 46}}));
    // 50999 has no row in the table just replaced; the page still opens and keeps its go-to
    // button.
    openWindow(50999, MigrationQianKunLayer::kTaskWindow);
    EXPECT_TRUE(taskRewards().empty());
    ASSERT_NE(window->taskButton(), nullptr);
    EXPECT_TRUE(labelWith(window->taskButton(), "前往任务"));
}

TEST_F(DiceEventWindowTest, GoingToTheFirstTaskClosesTheBoardAndStartsTheTracker) {
    addEventTask(50018, 0);
    RecordedWindow* tracker = RecordedWindow::create("qzCTaskTipView", {});
    // The hook captures a raw pointer, so this reference is what holds the tracker for the length
    // of the test.
    eng::RefPtr<RecordedWindow> keepTracker(tracker);
    SystemWindows::qzCTaskTipView.installInstance([tracker]() -> window_hooks::TaskTracker* { return tracker; });
    open();
    Window* w = eventWindows(board.get()).at(0);
    ASSERT_TRUE(labelWith(w->taskButton(), "前往任务"));
    // Observed before the tap, since the post happens during it. The count runs on, so the second
    // board makes it 2.
    auto closes = PostLog::observe("mig_close_yzqk_sys");
    tapButton(w->taskButton());
    EXPECT_EQ(closes->count(), 1u);
    EXPECT_EQ(board->parent(), nullptr);
    EXPECT_TRUE(tracker->called("autoDoYZQKTask()"));

    // With no tracker alive the board still closes and nothing else happens.
    SystemWindows::qzCTaskTipView.installInstance([]() -> window_hooks::TaskTracker* { return nullptr; });
    open();
    tapButton(eventWindows(board.get()).at(0)->taskButton());
    EXPECT_EQ(closes->count(), 2u);
    EXPECT_EQ(board->parent(), nullptr);
}

TEST_F(DiceEventWindowTest, HandingInSendsTheFirstTaskAndCloses) {
    addEventTask(50018, 1);
    openWindow(Window::kFirstTaskMode, MigrationQianKunLayer::kTaskWindow);
    ASSERT_TRUE(labelWith(window->taskButton(), "完成任务"));
    tapButton(window->taskButton());
    // After role 1001 comes the task: 0x83 0x86 0x62 is 3 * 16384 + 6 * 128 + 98 = 50018, so
    // first-task mode has resolved to the id in the list.
    EXPECT_EQ(bodies(kHandInRequest, 1), (std::vector<Bytes>{{0x00, 0x87, 0x69, 0x83, 0x86, 0x62, 0x04}}));
    EXPECT_EQ(window->parent(), nullptr);

    // The list emptied meanwhile: it closes without sending.
    openWindow(Window::kFirstTaskMode, MigrationQianKunLayer::kTaskWindow);
    // Emptied after the window was built, so the handler has to look at the list again and cannot
    // rely on the task shown.
    store()->m_YZQKTaskItemListVec.clear();
    window->FinishTask(nullptr, eng::ControlEvent::TouchUpInside);
    EXPECT_EQ(window->parent(), nullptr);
    EXPECT_EQ(bodies(kHandInRequest, 2, 100).size(), 1u);
}

TEST_F(DiceEventWindowTest, AnNpcDialogClosesTheWindow) {
    openWindow(Window::kRecordMode);
    eng::NotificationCenter::shared().post("show_task_talk_wnd");
    EXPECT_EQ(window->parent(), nullptr);
}

}  // namespace
}  // namespace activity_test
