// The dialog's task page: goal lines, buttons, head and reward icons, the daily lines with their
// multipliers and colours; the accept and finish button with its level check.

#include "NpcDialogTest.h"

#include "GameScene/TaskSys/TaskRewards.h"

namespace {

using namespace npc_dialog_test;
using tracker_test::Entry;

class TaskPage : public NpcDialogTest {};

// Each openPage returns a page filled from the item passed in. Subtype 14 must give the same talk
// line as the untouched item, while subtype 1 joins strCondition, nProgress and nRequired into
// "击败山贼喽啰 : 3/10".
TEST_F(TaskPage, GoalLinesByKind) {
    enterVillage();
    tagTASKITEMDATA talk = mainItem();
    EXPECT_EQ(openPage(talk)->goalLabel()->getString(), "与铁匠王交谈");
    talk.nSubType = 14;
    EXPECT_EQ(openPage(talk)->goalLabel()->getString(), "与铁匠王交谈");
    tagTASKITEMDATA kill = mainItem(17002);
    kill.nSubType = 1;
    kill.strCondition = "击败山贼喽啰";
    kill.nProgress = 3;
    kill.nRequired = 10;
    qzCTaskContentWnd* d = openPage(kill);
    EXPECT_EQ(d->goalLabel()->getString(), "击败山贼喽啰 : 3/10");
    EXPECT_EQ(d->descLabel()->getString(), "村长让你去铁匠铺找铁匠王。");
    // Opening the page also records the task in the static m_nTaskID, which outlives the page.
    EXPECT_EQ(qzCTaskContentWnd::m_nTaskID, 17002);
}

TEST_F(TaskPage, TheButtonsFollowTheState) {
    enterVillage();
    struct Case {
        int state;
        bool finish, accept;
    };
    // State 2 offers only accepting and state 1 only finishing; state 0 leaves both buttons
    // visible. A main task has no refresh button in these three states.
    for (const Case& c : {Case{2, false, true}, Case{1, true, false}, Case{0, true, true}}) {
        qzCTaskContentWnd* d = openPage(mainItem(17001, c.state));
        EXPECT_EQ(d->finishItem()->isVisible(), c.finish) << c.state;
        EXPECT_EQ(d->acceptItem()->isVisible(), c.accept) << c.state;
        EXPECT_EQ(d->taskState(), c.state);
        EXPECT_FALSE(d->flushItem()->isVisible());
        EXPECT_FALSE(d->talkLabel()->isVisible());
        // The task list is checked by its missing parent, not by visibility: on this page it is
        // detached from the tree.
        EXPECT_EQ(d->taskList()->parent(), nullptr);
    }
}

TEST_F(TaskPage, RewardIconsInTheirOrderWithTheJobsEquipment) {
    enterVillage();
    qzCTaskContentWnd* d = openPage(mainItem());
    EXPECT_EQ(textureOf(d->headSprite()), "icon/npc_icon/tx001.png");
    // The order is fixed: experience, silver, goods, then equipment. Later checks index the icons
    // by it.
    EXPECT_EQ(iconPictures(d->awardNode()), (std::vector<std::string>{"scene/tasksys/experience.png", "scene/tasksys/silver.png",
                                                                      "icon/yao_hp1.png", "icon/wq_hs01.png"}));
    const auto& icons = d->awardNode()->children();
    // Icons stand 66 apart from x = 175, so the four here are at 175, 241, 307 and 373, all at y =
    // 110.
    for (size_t i = 0; i < icons.size(); ++i)
        EXPECT_EQ(icons[i]->position(), eng::Vec2(175 + 66 * static_cast<float>(i), 110)) << i;
    EXPECT_EQ(iconLabel(icons[0]), "200");
    EXPECT_EQ(iconLabel(icons[1]), "100");
    EXPECT_EQ(iconLabel(icons[2]), "5");
    // Equipment carries no amount, so its label is empty where the goods before it show 5.
    EXPECT_EQ(iconLabel(icons[3]), "");
    eng::TextLabel* label = dynamic_cast<eng::TextLabel*>(icons[0]->children().at(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->position(), eng::Vec2(25, 10));
    EXPECT_EQ(label->dimensions(), eng::Size(60, 20));
    EXPECT_EQ(label->horizontalAlignment(), eng::TextAlignment::Right);

    // The job is read when the page is filled, so the page has to be opened again after the
    // change. Equipment comes last, hence back().
    me()->job = 2;
    EXPECT_EQ(iconPictures(openPage(mainItem())->awardNode()).back(), "icon/wq_ry01.png");
}

TEST_F(TaskPage, RewardTextsAndEquipmentTexts) {
    addRows("csv/task.csv", "17010,远方来信,1,梨花村,520001,主线,x,送信,1,16002,5,16001,16002,1,0,0,*a,*b,93011#1,0,70,0,0,0,11001\n");
    enterVillage();
    struct Case {
        const char* reward;
        std::vector<std::string> pictures;
        std::string label;
    };
    // The goods text is read as an id and a count around "#". "98031#3" gives one icon labelled 3
    // and a count of 0 keeps the icon but empties the label. "7" and "#5" give no icon, and in
    // "1#98031#2" the leading 1 is passed over, leaving 98031 with 2.
    for (const Case& c : {Case{"98031#3", {"icon/jingyandan.png"}, "3"}, Case{"98031#0", {"icon/jingyandan.png"}, ""},
                          Case{"7", {}, ""}, Case{"#5", {}, ""}, Case{"1#98031#2", {"icon/jingyandan.png"}, "2"}}) {
        tagTASKITEMDATA item = mainItem(17010);
        // Zero experience and silver drop their icons, so the goods icon, if there is one, is
        // child 0.
        item.nExp = 0;
        item.nSilver = 0;
        item.strReward = c.reward;
        // Job 1 has no equipment in this row; with job 2 the row's 11001 would add a picture to
        // each expected list.
        me()->job = 1;
        qzCTaskContentWnd* d = openPage(item);
        EXPECT_EQ(iconPictures(d->awardNode()), c.pictures) << c.reward;
        if (!c.pictures.empty()) EXPECT_EQ(iconLabel(d->awardNode()->children().at(0)), c.label) << c.reward;
    }
    // "11001" alone is the second job's.
    tagTASKITEMDATA item = mainItem(17010);
    // With goods, experience and silver gone, equipment is the only possible icon. The job is
    // still 1 from the loop, so the first page is empty.
    item.strReward.clear();
    item.nExp = item.nSilver = 0;
    EXPECT_TRUE(iconPictures(openPage(item)->awardNode()).empty());
    me()->job = 2;
    EXPECT_EQ(iconPictures(openPage(item)->awardNode()), std::vector<std::string>{"icon/wq_hs01.png"});
}

TEST_F(TaskPage, WithoutAnNpcOnlyTextsAndButtons) {
    enterVillage();
    // NPC id 0 still fills the texts and buttons, but the head keeps no texture and no reward
    // icons are made, although the item has rewards.
    qzCTaskContentWnd* d = openPage(mainItem(), 0);
    EXPECT_EQ(d->goalLabel()->getString(), "与铁匠王交谈");
    EXPECT_TRUE(d->acceptItem()->isVisible());
    EXPECT_EQ(d->headSprite()->texture(), nullptr);
    EXPECT_TRUE(d->awardNode()->children().empty());
    EXPECT_EQ(openPage(mainItem(), 16043)->headSprite()->texture()->key(), "icon/npc_icon/tx003.png");
}

// On the daily page the goal label holds the task's name with the round count, and the kill
// progress moves to the description label, which also takes the quality's colour.
TEST_F(TaskPage, TheDailyPageCountsScalesAndColours) {
    enterVillage();
    qzCTaskContentWnd* d = openPage(dailyItem(2), 16043);
    EXPECT_EQ(d->goalLabel()->getString(), "除暴安良   1/5");
    EXPECT_EQ(d->descLabel()->getString(), "击败黑风狼 : 0/10");
    const auto& icons = d->awardNode()->children();
    // Stops the test before the two index accesses below if an icon is missing.
    ASSERT_GE(icons.size(), 2u);
    EXPECT_EQ(iconLabel(icons[0]), "29304");
    EXPECT_EQ(iconLabel(icons[1]), "1632");
    EXPECT_TRUE(d->flushItem()->isVisible());

    const eng::Color3B colours[] = {{255, 255, 255}, {0, 255, 0}, {0, 0, 255}, {128, 0, 255}, {255, 127, 0}, {255, 255, 255}};
    // Qualities count from 1 and the array from 0, hence q - 1. Quality 2 is green and 5 orange,
    // while 6 is white again like 1.
    for (int q = 1; q <= 6; ++q) EXPECT_EQ(openPage(dailyItem(q), 16043)->descLabel()->color(), colours[q - 1]) << q;
    // Quality 6: the base amounts.
    EXPECT_EQ(iconLabel(openPage(dailyItem(6), 16043)->awardNode()->children().at(0)), "2000");

    // Without silver the goods icon moves up to second place and silverIcon() is null, so code
    // using that pointer has to allow for it.
    tagTASKITEMDATA noSilver = dailyItem(2);
    noSilver.nSilver = 0;
    d = openPage(noSilver, 16043);
    EXPECT_EQ(iconPictures(d->awardNode()), (std::vector<std::string>{"scene/tasksys/experience.png", "icon/yao_hp1.png"}));
    EXPECT_EQ(d->silverIcon(), nullptr);

    // Subtype 5 shows the bare condition without "0/10", and the refresh button is hidden although
    // the task is a daily one.
    tagTASKITEMDATA talk = dailyItem(2, 0);
    talk.nSubType = 5;
    d = openPage(talk, 16043);
    EXPECT_EQ(d->descLabel()->getString(), "击败黑风狼");
    EXPECT_FALSE(d->flushItem()->isVisible());
}

TEST_F(TaskPage, TheRefreshButtonOffersFreeThenTokenThenYuanbao) {
    enterVillage();
    // A reference to the store's own vector, so adding and clearing goods here changes what the
    // next opened page finds.
    auto& bag = *store()->getBagGoodsVec();
    bag.push_back(std::make_unique<bag_goods_s>(bag_goods_s{0, 0, 1, 0, 2, 98031}));
    tagTASKITEMDATA item = dailyItem(2);
    // The token is already in the bag, so this shows that free refreshes are offered before it.
    // With none left the label turns to the token, and with the bag empty to yuanbao.
    item.nFreeFlush = 2;
    EXPECT_EQ(openPage(item, 16043)->flushLabel()->getString(), "剩余免费刷新2次");
    item.nFreeFlush = 0;
    qzCTaskContentWnd* d = openPage(item, 16043);
    EXPECT_EQ(d->flushLabel()->getString(), "1侠客令刷新");
    EXPECT_EQ(d->flushTokenCount(), 2);
    bag.clear();
    EXPECT_EQ(openPage(item, 16043)->flushLabel()->getString(), "1元宝刷新");
}

// Rates are in ten-thousandths: scaled(150, 15000) is 150 * 15000 / 10000 = 225. For 200000 at
// 20000 the product is 4000000000, beyond a signed 32-bit integer, so the intermediate needs a
// wider type to reach 400000.
TEST(TaskRewards, MultipliersTruncateAndDoNotWrap) {
    EXPECT_EQ(task_rewards::pageExp(10000, 50, 2), 102);
    EXPECT_EQ(task_rewards::pageSilver(15000, 40, 2), 150);
    EXPECT_EQ(task_rewards::pageExp(20000, 200000, 1), 400000);
    EXPECT_EQ(task_rewards::scaled(150, 15000), 225);
    EXPECT_EQ(task_rewards::scaled(2000, 12000), 2400);
    EXPECT_EQ(task_rewards::scaled(200000, 20000), 400000);
}

// --- the accept and finish button ---

TEST_F(TaskPage, AcceptingBelowTheLowLevelTipsAndClosesWithoutARequest) {
    // The 40 in this row is the task's low level; the player enters at 39, one short of it.
    addRows("csv/task.csv", "17010,远方来信,1,梨花村,520001,主线,x,送信,1,16002,5,16001,16002,40,0,0,*a,*b,93011#1,0,70,0,0,0,\n");
    enterVillage(39);
    Tips tips;
    TipRequests requests;
    qzCTaskContentWnd::m_nTaskType = 1;
    qzCTaskContentWnd* d = openPage(mainItem(17010, 2));
    d->confirmCallback(nullptr);
    EXPECT_EQ(tips.texts, std::vector<std::string>{"不够40级，接取任务失败！试试日常任务来提升等级。"});
    EXPECT_EQ(d->parent(), nullptr);
    // The check comes before the request: a refusal shows the tip and closes the page, but the
    // tracker is asked nothing.
    EXPECT_TRUE(requests.reqs.empty());
}

TEST_F(TaskPage, AcceptingAtTheLowLevelAsksTheTrackerWhoseAnswerCloses) {
    addRows("csv/task.csv", "17010,远方来信,1,梨花村,520001,主线,x,送信,1,16002,5,16001,16002,40,0,0,*a,*b,93011#1,0,70,0,0,0,\n");
    linkServer();
    // Exactly the low level is enough: 40 passes where 39 was refused.
    enterVillage(40);
    TipRequests requests;
    qzCTaskContentWnd::m_nTaskType = 1;
    qzCTaskContentWnd* d = openPage(mainItem(17010, 2));
    d->confirmCallback(nullptr);
    ASSERT_EQ(requests.reqs.size(), 1u);
    const task_tip_req_s& r = requests.reqs[0];
    // The page hands over the task id, its type as the kind, operation 2 for accepting, and the
    // item's state 2.
    EXPECT_EQ((std::vector<uint32_t>{r.task_id, r.kind, r.operation, r.state}), (std::vector<uint32_t>{17010, 1, 2, 2}));
    EXPECT_EQ(d->parent(), nullptr);  // "update_task_tip_wnd_r"
    auto accepts = requestsOf(0x0602, 1);
    ASSERT_EQ(accepts.size(), 1u);
    EXPECT_EQ(bodyOf(accepts[0]), (Bytes{0x00, 0x87, 0x68, 0x81, 0x84, 0x72, 0x01}));
}

TEST_F(TaskPage, ADailyAcceptSkipsTheCheckAndAMissingLowLevelDoesNothing) {
    enterVillage(1);
    TipRequests requests;
    // Type 3 goes straight to the request, so level 1 is no obstacle.
    qzCTaskContentWnd::m_nTaskType = 3;
    openPage(dailyItem(2), 16043)->confirmCallback(nullptr);
    ASSERT_EQ(requests.reqs.size(), 1u);
    EXPECT_EQ(requests.reqs[0].operation, 2u);

    // The type is static and would still be 3 from above, which would skip the level check under
    // test.
    qzCTaskContentWnd::m_nTaskType = 1;
    eng::RefPtr<qzCTaskContentWnd> d(openPage(mainItem(17999, 2)));  // no row: no low level
    d->confirmCallback(nullptr);
    // The one request is still the daily's. Unlike a level that is too low, a missing row also
    // leaves the page open on the HUD.
    EXPECT_EQ(requests.reqs.size(), 1u);
    EXPECT_EQ(d->parent(), hud());
}

}  // namespace

namespace {

using namespace npc_dialog_test;

class HudPage : public NpcDialogTest {};

// The HUD's own fill of the page: a daily task's experience is the table's "task_actual_combat".
TEST_F(HudPage, TheHudsDailyPageShowsTheScaledExperience) {
    enterVillage();
    setDailies({{40001, 2}});
    auto record = std::make_unique<tagTASKITEMDATA>();
    record->nTaskID = 40001;
    record->nKind = 3;
    record->nQuality = 2;
    (*store()->getTaskItemDataMap())[40001] = std::move(record);
    // The notification carries no payload, so NPC, task and type reach the HUD through these
    // statics and must be set before the post.
    qzCTaskContentWnd::m_nNpcID = 16043;
    qzCTaskContentWnd::m_nTaskID = 40001;
    qzCTaskContentWnd::m_nTaskType = 3;
    post("show_task_content_wnd");
    qzCTaskContentWnd* d = dialog();
    ASSERT_NE(d, nullptr);
    std::vector<std::string> labels;
    for (eng::Node* icon : d->awardNode()->children()) labels.push_back(iconLabel(icon));
    // The record sets no amounts, yet the first two labels equal those of the directly opened
    // quality 2 page.
    EXPECT_EQ(labels, (std::vector<std::string>{"29304", "1632", "2"}));
    EXPECT_TRUE(d->flushItem()->isVisible());
}

}  // namespace
