// The hall, member and applicant pages of the gang window.

#include <gtest/gtest.h>

#include <fstream>

#include "GameScene/SocialSys/LeagueSys.h"
#include "GameScene/SocialSys/leagueApplyLayer.h"
#include "GameScene/SocialSys/leagueHallLayer.h"
#include "GameScene/SocialSys/leagueMemberLayer.h"
#include "GameScene/SocialSys/searchGangLayer.h"
#include "GangFixture.h"
#include "UIComponent/GridView.h"
#include "engine/sprites/Sprite.h"

namespace {

using gang_test::Bytes;
using world_test::PostLog;
using world_test::PostOrder;

// The own player, id 300, leads gang 7 and has 10000 silver and 100000 yuanbao, just enough for
// the smallest silver donation and the yuanbao one. All of it is in the store before a page is
// made; a test that needs other values changes them first or redraws.
class GangPagesTest : public gang_test::GangTest {
protected:
    void SetUp() override {
        GangTest::SetUp();
        gang_info_res_s* g = store()->getGangInfoRes();
        g->gang_id = 7;
        g->level = 3;
        // More than the 100 needed, so the bar's fraction would be 1.5 if it were not held at one.
        g->exp = 150;
        g->exp_needed = 100;
        g->wealth = 5000;
        g->member_count = 12;
        g->leader_id = 300;
        std::strcpy(g->name, "青龙帮");
        std::strcpy(g->notice, "今晚守城");
        me()->gang_contribution = 40;
        me()->bag_silver = 10000;
        me()->bag_yuanbao = 100000;
    }
    // The pages on a frame in the scene, as the gang window holds them.
    template <class P>
    P* page(P* p) {
        eng::Node* frame = eng::Node::create();
        frame->setContentSize({736, 480});
        director().runningScene()->addChild(frame);
        frame->addChild(p, 100);
        advance(16667);
        return p;
    }
    leagueHallLayer* hall() { return page(leagueHallLayer::create({655, 377}, -134, 0)); }
    leagueMemberLayer* members() { return page(leagueMemberLayer::create({655, 377}, -134, 1)); }
    leagueApplyLayer* applicants() { return page(leagueApplyLayer::create({655, 377}, -134, 2)); }
    // The donation table written anew and loaded.
    void writeDonations(const std::string& rows) {
        // The stream is a temporary, so the file is closed at the end of this statement, before
        // the table is read back.
        std::ofstream(writable.str() + "/Resources/csv/gang_donate_table.csv")
            << "faction_id,faction_gx1,faction_bg1\nint,int,int\n档位,捐献银两,获得贡献\n" << rows;
        testing_support::LogCapture quiet;
        // The loaded table is kept until the manager is purged; asking for the manager again reads
        // the new file. Without the purge the old amounts would stay.
        GlobalDataMgr::purgeGlobalDataMgr();
        GlobalDataMgr::sharedGlobalDataMgr();
        // Player and server records are filled again for the new manager. The gang record and the
        // contribution are not, so the test that uses this looks only at the donation buttons.
        SetUpRecords();
    }
    void SetUpRecords() {
        setPlayer(world_test::kFieldMap, 600, 500, social_test::kOwnId);
        me()->level = 35;
        me()->gang_id = 7;
        me()->bag_silver = 10000;
        me()->bag_yuanbao = 100000;
        store()->getServerInfo()->server_id = 2;
    }
    static std::vector<std::string> captions(eng::MenuItemSprite* item) { return textsUnder(item->normalImage()); }
    // The bar is drawn by cutting its picture, so the width of the texture rectangle is the part
    // shown.
    static float barWidth(const leagueHallLayer* h) { return h->expBar()->textureRect().size.width; }
    // The first label with exactly this text decides, in the order labelsUnder finds them. If
    // there is none the test is marked failed but runs on with a default colour; that is why
    // comparing with a colour no label has, such as {1, 2, 3}, serves below as a plain check that
    // the text is there.
    static eng::Color3B colourOf(const eng::Node* root, const std::string& text) {
        std::vector<const eng::TextLabel*> labels;
        labelsUnder(root, &labels);
        for (const auto* l : labels)
            if (l->getString() == text) return l->color();
        ADD_FAILURE() << "no label " << text;
        return {};
    }
};

// --- hall ---

TEST_F(GangPagesTest, TheHallShowsTheGangRecordAndAFullBarForMoreExperienceThanNeeded) {
    leagueHallLayer* h = hall();
    const std::pair<int, const char*> facts[] = {{leagueHallLayer::kName, "青龙帮"}, {leagueHallLayer::kLevel, "3"},
                                                 {leagueHallLayer::kMembers, "12"},  {leagueHallLayer::kWealth, "5000"},
                                                 {leagueHallLayer::kRank, "0"},      {leagueHallLayer::kContribution, "40"}};
    for (auto [fact, text] : facts) EXPECT_EQ(textOf(h->factLabel(fact)), text) << fact;
    EXPECT_EQ(textOf(h->noticeLabel()), "今晚守城");
    EXPECT_EQ(textOf(h->expLabel()), "150/100");
    EXPECT_FLOAT_EQ(barWidth(h), h->barFullWidth());

    // Silver is written in units of 10000, so 50000 becomes 5W, while yuanbao is written out in
    // full.
    EXPECT_EQ(captions(h->donateButton(0)), (std::vector<std::string>{"捐献1W银币", "(获得10帮贡)"}));
    EXPECT_EQ(captions(h->donateButton(1)), (std::vector<std::string>{"捐献5W银币", "(获得60帮贡)"}));
    EXPECT_EQ(captions(h->donateButton(2)), (std::vector<std::string>{"捐献100000元宝", "(获得150帮贡)"}));
    EXPECT_EQ(colourOf(h->donateButton(0), "(获得10帮贡)"), (eng::Color3B{0, 255, 0}));
}

TEST_F(GangPagesTest, NoExperienceNeededIsWrittenAsOneIntoTheRecordAfterTheLabel) {
    store()->getGangInfoRes()->exp_needed = 0;
    leagueHallLayer* h = hall();
    // The label is written first and still says 0; then the record gets 1, so the bar divides by
    // one and not by zero, and 150 / 1 fills it.
    EXPECT_EQ(textOf(h->expLabel()), "150/0");
    EXPECT_EQ(store()->getGangInfoRes()->exp_needed, 1u);
    EXPECT_FLOAT_EQ(barWidth(h), h->barFullWidth());
    store()->getGangInfoRes()->exp = 50;
    store()->getGangInfoRes()->exp_needed = 200;
    // Values changed in the store show only after this redraw: 50 of 200 gives a quarter of the
    // bar.
    h->InitGangInfo();
    EXPECT_FLOAT_EQ(barWidth(h), h->barFullWidth() / 4);
}

TEST_F(GangPagesTest, DonationCellsThatAreMissingNegativeOrNotNumbersGiveTheDefaults) {
    // 5000 is a valid amount, and as whole units are shown, 5000 / 10000 gives 0. The second row
    // has a negative and a word, the third two empty cells; such cells fall back to 10000 for the
    // amount and 10 for the gain.
    writeDonations("1,5000,7\n2,-50000,abc\n3,,\n");
    leagueHallLayer* h = hall();
    EXPECT_EQ(captions(h->donateButton(0)), (std::vector<std::string>{"捐献0W银币", "(获得7帮贡)"}));
    EXPECT_EQ(h->amount(1), 10000);
    EXPECT_EQ(h->gain(1), 10);
    EXPECT_EQ(captions(h->donateButton(2)), (std::vector<std::string>{"捐献10000元宝", "(获得10帮贡)"}));
    // Rows two and three are missing altogether now, which gives the same defaults as unreadable
    // cells.
    writeDonations("1,10000,10\n");
    leagueHallLayer* few = hall();
    EXPECT_EQ(few->amount(2), 10000);
    EXPECT_EQ(few->gain(2), 10);
}

TEST_F(GangPagesTest, ADonationSendsWhenTheBalanceReachesTheAmount) {
    linkSilent();
    leagueHallLayer* h = hall();
    h->DonateToGangReq(h->donateButton(0));  // 10000 of 10000 silver
    // The amount comes in the same seven-bit form as the ids: 0xCE, 0x10 is 78 * 128 + 16 = 10000,
    // then 300. Silver has the single byte 0x80 in front; yuanbao, further down, has 0x00 and
    // 0x01, followed by 6 * 16384 + 13 * 128 + 32 = 100000.
    EXPECT_EQ(body(0x0322), (Bytes{0x80, 0xCE, 0x10, 0x82, 0x2C}));
    // One short of 50000, so the press must be refused; the balance may equal the amount but not
    // fall below it.
    me()->bag_silver = 49999;
    h->DonateToGangReq(h->donateButton(1));
    EXPECT_EQ(tips().back(), "银币不足！");
    me()->bag_yuanbao = 99999;
    h->DonateToGangReq(h->donateButton(2));
    EXPECT_EQ(tips().back(), "元宝不足！");
    me()->bag_yuanbao = 100000;
    h->DonateToGangReq(h->donateButton(2));
    EXPECT_EQ(bodies(0x0322, 2).back(), (Bytes{0x00, 0x01, 0x86, 0x8D, 0x20, 0x82, 0x2C}));
    EXPECT_EQ(requestsOf(0x0322).size(), 2u);
}

TEST_F(GangPagesTest, TheDonationAnswerRedrawsContributionLevelAndExperienceOnly) {
    leagueHallLayer* h = hall();
    // The contribution becomes 110, the experience 30 of 0 and the level 4. The two nines must not
    // turn up as wealth or members, which keep their values from SetUp.
    donate_to_gang_res_s res{0, 110, 30, 0, 4, 9, 9};
    // The answer travels as a pointer to a local; the page has read it by the time post returns,
    // which the checks right below rely on.
    post("donate_to_gang_res", eng::NotificationPayload::ofPointer(&res));
    EXPECT_EQ(tips().back(), "捐献成功！");
    EXPECT_EQ(me()->gang_contribution, 110u);
    EXPECT_EQ(textOf(h->factLabel(leagueHallLayer::kContribution)), "110");
    EXPECT_EQ(textOf(h->factLabel(leagueHallLayer::kLevel)), "4");
    EXPECT_EQ(store()->getGangInfoRes()->level, 4u);
    EXPECT_EQ(textOf(h->expLabel()), "30/0");
    EXPECT_EQ(store()->getGangInfoRes()->exp_needed, 1u);
    EXPECT_FLOAT_EQ(barWidth(h), h->barFullWidth());
    EXPECT_EQ(textOf(h->factLabel(leagueHallLayer::kWealth)), "5000");
    EXPECT_EQ(textOf(h->factLabel(leagueHallLayer::kMembers)), "12");
    EXPECT_EQ(audioCalls("playEffect").back().path, "music/effect/lingqujiangli.mp3");

    const std::pair<uint8_t, const char*> failures[] = {{1, "捐献失败：玩家不存在！"}, {2, "捐献失败：没有入帮！"},
                                                        {3, "捐献失败：银币不足！"},   {4, "捐献失败：元宝不足！"},
                                                        {5, "捐献失败！"},             {6, "每天只能捐献一次银币！"}};
    for (auto [result, tip] : failures) {
        // The 999s would show if a failed answer were stored; the contribution is still 110 after
        // all six.
        donate_to_gang_res_s failed{result, 999, 999, 999, 9, 0, 0};
        post("donate_to_gang_res", eng::NotificationPayload::ofPointer(&failed));
        EXPECT_EQ(tips().back(), tip);
    }
    EXPECT_EQ(me()->gang_contribution, 110u);
}

TEST_F(GangPagesTest, TheFunctionButtonsAskForTheirWindowsAndCloseTheGangWindow) {
    LeagueSys* w = show(LeagueSys::create({736, 480}, -132, 1));
    eng::RefPtr<LeagueSys> keep(w);
    post("get_gang_info_res", eng::NotificationPayload::ofPointer(store()->getGangInfoRes()));
    PostOrder order({"show_shen_shou_info", "close_gang_list_window", "show_League_skill_wnd"});
    leagueHallLayer* h = w->hallPage();
    h->GangFunctionCallBack(h->functionButton(2));
    EXPECT_EQ(tips().back(), "此功能暂未开放，敬请期待！");
    EXPECT_TRUE(order.order.empty());
    // The first function asks for its window and then closes the gang window; the second, further
    // down, closes first and then asks. The order is compared, so swapping either pair fails.
    h->GangFunctionCallBack(h->functionButton(0));
    EXPECT_EQ(order.order, (std::vector<std::string>{"show_shen_shou_info", "close_gang_list_window"}));
    EXPECT_EQ(w->parent(), nullptr);

    leagueHallLayer* alone = hall();
    order.order.clear();
    alone->GangFunctionCallBack(alone->functionButton(1));
    EXPECT_EQ(order.order, (std::vector<std::string>{"close_gang_list_window", "show_League_skill_wnd"}));
}

// --- members ---

TEST_F(GangPagesTest, MemberRowsFollowTheAnswerUpToTheFirstEmptyRoleId) {
    linkSilent();
    // Someone else leads, so the own player gets the buttons of a member who can only leave.
    store()->getGangInfoRes()->leader_id = 301;
    leagueMemberLayer* m = members();
    EXPECT_EQ(bodies(0x0318, 1).size(), 1u);
    // A row with role id 0 ends the list, so 303 after it is not shown although it is filled in:
    // five records, three rows.
    postList("get_gang_member_list_res",
             std::vector{memberRow(301, 0, "张三", 1), memberRow(300, 1, "林风", 2), memberRow(302, 2, "李四", 3, 1),
                         memberRow(0, 2, "无名"), memberRow(303, 2, "王五")});
    ASSERT_EQ(m->rowCount(), 3u);
    // Position 1 comes from the own row, 300, in the answer; the page copies it to the store.
    EXPECT_EQ(store()->getPlayerInfoInGang()->position, 1u);
    const eng::Node* first = m->grid()->getGridCellAtIndex(0);
    const eng::Node* own = m->grid()->getGridCellAtIndex(1);
    const eng::Node* third = m->grid()->getGridCellAtIndex(2);
    for (const char* t : {"01", "张三", "帮主", "40", "华山派", "11", "22", "在线"})
        EXPECT_NE(colourOf(first, t), (eng::Color3B{1, 2, 3})) << t;
    EXPECT_EQ(colourOf(first, "张三"), (eng::Color3B{255, 255, 0}));
    EXPECT_EQ(colourOf(first, "帮主"), (eng::Color3B{166, 0, 255}));
    EXPECT_EQ(colourOf(first, "22"), (eng::Color3B{0, 255, 228}));
    EXPECT_EQ(colourOf(first, "在线"), (eng::Color3B{0, 255, 0}));
    for (const char* t : {"林风", "长老", "40", "日月神教", "11", "22"}) EXPECT_EQ(colourOf(own, t), (eng::Color3B{0, 0, 255})) << t;
    // In the own row the running number stays white while the columns checked above turn blue.
    EXPECT_EQ(colourOf(own, "02"), (eng::Color3B{255, 255, 255}));
    EXPECT_EQ(colourOf(third, "帮众"), (eng::Color3B{255, 255, 255}));
    EXPECT_EQ(colourOf(third, "花月坊"), (eng::Color3B{255, 255, 255}));
    EXPECT_EQ(colourOf(third, "离线"), (eng::Color3B{166, 166, 166}));
    EXPECT_NE(colourOf(third, "03"), (eng::Color3B{1, 2, 3}));

    // Not the leader: only leaving, and the way back to the list.
    EXPECT_NE(m->bottomButton("退出帮会"), nullptr);
    EXPECT_EQ(m->bottomButton("发布公告"), nullptr);
    EXPECT_NE(m->getChildByTag(1002), nullptr);
    auto opened = PostLog::observe("open_gang_window");
    m->ShowGangList(nullptr);
    EXPECT_EQ(opened->count(), 1u);
    m->LeaveGangCallback(nullptr);
    auto* dialog = social_test::findUnder<searchGangLayer>(m);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->mode(), searchGangLayer::kQuit);
    EXPECT_EQ(dialog->contentSize(), (eng::Size{376, 247}));

    // An empty answer clears the grid rather than leaving the old rows.
    postList("get_gang_member_list_res", std::vector<gang_player_res_s>{});
    EXPECT_EQ(m->grid()->getGridCellAmout(), 0);
}

TEST_F(GangPagesTest, TheLeaderGetsNoticeAndDissolve) {
    leagueMemberLayer* m = members();
    EXPECT_NE(m->bottomButton("发布公告"), nullptr);
    EXPECT_NE(m->bottomButton("解散帮会"), nullptr);
    EXPECT_EQ(m->bottomButton("退出帮会"), nullptr);
    EXPECT_NE(m->getChildByTag(1001), nullptr);
    EXPECT_NE(m->getChildByTag(1002), nullptr);
    m->PublishNoticeOrDissolveGang(m->bottomButton("解散帮会"));
    auto* dialog = social_test::findUnder<searchGangLayer>(m);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->mode(), searchGangLayer::kDissolve);
}

TEST_F(GangPagesTest, PickingAMemberOpensTheOperationListOnIt) {
    linkSilent();
    leagueMemberLayer* m = members();
    postList("get_gang_member_list_res",
             std::vector{memberRow(300, 1, "林风"), memberRow(301, 0, "张三"), memberRow(302, 2, "李四")});
    ASSERT_TRUE(m->markerPresent());
    tap(m->rowButton(0));  // the own row
    EXPECT_EQ(m->operationList(), nullptr);

    tap(m->rowButton(1));
    ASSERT_NE(m->operationList(), nullptr);
    EXPECT_FLOAT_EQ(m->operationList()->scale(), 0.7f);
    EXPECT_EQ(m->marker()->parent(), m->rowButton(1));
    for (int k = 0; k < 6; ++k) ASSERT_NE(m->operationButton(k), nullptr) << k;
    // An elder: appointing and expelling are grey and inert.
    for (int k = 3; k < 6; ++k) {
        EXPECT_FALSE(m->operationButton(k)->isEnabled());
        EXPECT_EQ(colourOf(m->operationButton(k)->normalImage(), textsUnder(m->operationButton(k)->normalImage())[0]),
                  (eng::Color3B{166, 166, 166}));
    }
    tap(m->operationButton(5));
    EXPECT_TRUE(requestsOf(0x0321, 0, 50).empty());

    m->SelectGangMember(m->rowButton(2));  // the row lies under the open list here
    // Marker and target move to 302 while the list stays open, so the operations below act on 李四,
    // not on the first pick.
    EXPECT_EQ(m->marker()->parent(), m->rowButton(2));
    EXPECT_NE(m->operationList(), nullptr);
    auto view = PostLog::observe("show_other_player_info");
    tap(m->operationButton(0));
    ASSERT_EQ(view->count(), 1u);
    EXPECT_EQ(view->payloads[0].intValue(), 302);
    std::string chatName;
    uint32_t chatId = 0;
    auto chat = PostLog::observe("private_chat_m");
    chat->onPost = [&](const eng::NotificationPayload& p) {
        auto* r = static_cast<const map_player_r_subset*>(p.pointer());
        chatId = r->role_id;
        chatName = r->name;
    };
    tap(m->operationButton(1));
    EXPECT_EQ(chatId, 302u);
    EXPECT_EQ(chatName, "李四");
    tap(m->operationButton(2));
    EXPECT_EQ(body(0x0300), (Bytes{0x00, 0x82, 0x2C, 0x82, 0x2E}));

    // The scroll view's drag closes the list and takes the marker away.
    post("scroll_move_vertical");
    EXPECT_EQ(m->operationList(), nullptr);
    EXPECT_FALSE(m->markerPresent());
}

TEST_F(GangPagesTest, TheLeaderAppointsAndExpelsAndTheRebuiltRowsCloseTheList) {
    linkSilent();
    // Position 0 frees the appoint and expel buttons; the own row in the answer below also says 0,
    // so the answer does not take it back.
    store()->getPlayerInfoInGang()->position = 0;
    leagueMemberLayer* m = members();
    const auto rows = std::vector{memberRow(300, 0, "林风"), memberRow(301, 2, "张三")};
    postList("get_gang_member_list_res", rows);
    m->SelectGangMember(m->rowButton(1));
    ASSERT_NE(m->operationList(), nullptr);
    EXPECT_TRUE(m->operationButton(3)->isEnabled());
    m->OperatePlayerInGang(m->operationButton(3));
    // The two appointments differ only in the second byte, 1 or 2. After it come the gang, 7, the
    // member, 301, and the own id, 300.
    EXPECT_EQ(body(0x0316), (Bytes{0x00, 0x01, 0x07, 0x82, 0x2D, 0x82, 0x2C, 0x02}));
    m->OperatePlayerInGang(m->operationButton(4));
    EXPECT_EQ(bodies(0x0316, 2).back(), (Bytes{0x00, 0x02, 0x07, 0x82, 0x2D, 0x82, 0x2C, 0x02}));
    m->OperatePlayerInGang(m->operationButton(5));
    EXPECT_EQ(body(0x0321), (Bytes{0x00, 0x82, 0x2C, 0x82, 0x2D}));

    // A refused appointment gives its tip and nothing more; if it asked for the list too, the
    // count below would be four.
    postResult("set_gang_member_position_res", 1);
    EXPECT_EQ(tips().back(), "任命失败！");
    postResult("set_gang_member_position_res", 0);
    EXPECT_EQ(tips().back(), "任命成功！");
    postResult("kick_player_out_gang", 0);
    EXPECT_EQ(tips().back(), "玩家已被踢出帮会！");
    EXPECT_EQ(bodies(0x0318, 3).size(), 3u);  // built, appointed, expelled
    for (auto [result, tip] : {std::pair<uint8_t, const char*>{1, "踢出失败：帮会不存在！"},
                               {2, "踢出失败：玩家不存在！"}, {3, "踢出失败：您不是帮主！"}}) {
        postResult("kick_player_out_gang", result);
        EXPECT_EQ(tips().back(), tip);
    }
    // The answers alone leave the list open. It closes with the rebuild, since it was opened on a
    // row that is then gone.
    EXPECT_NE(m->operationList(), nullptr);
    postList("get_gang_member_list_res", rows);
    EXPECT_EQ(m->operationList(), nullptr);
    EXPECT_EQ(m->rowCount(), 2u);
}

// The hidden marker of the first row goes with the rows; the next pick does not reach for it.
TEST_F(GangPagesTest, ANewListDropsTheMarkerOfTheOldRows) {
    leagueMemberLayer* m = members();
    const auto rows = std::vector{memberRow(301, 2, "张三"), memberRow(302, 2, "李四")};
    postList("get_gang_member_list_res", rows);
    postList("get_gang_member_list_res", rows);
    ASSERT_TRUE(m->markerPresent());
    // Until a pick the marker waits on the first cell; the pick moves it to the row's button.
    EXPECT_EQ(m->marker()->parent(), m->grid()->getGridCellAtIndex(0));
    m->SelectGangMember(m->rowButton(0));
    EXPECT_EQ(m->marker()->parent(), m->rowButton(0));
    EXPECT_EQ(m->target()->player_id, 301u);
}

// --- applicants ---

TEST_F(GangPagesTest, ApplicantRowsCarryTheirTagsAndEveryAnswerAsksAgain) {
    linkSilent();
    leagueApplyLayer* a = applicants();
    postList("get_gang_apply_list_res", std::vector<join_gang_player_s>{});
    EXPECT_EQ(a->grid()->getGridCellAmout(), 0);
    postList("get_gang_apply_list_res",
             std::vector{applicantRow(300, "王五", 1), applicantRow(302, "赵六"), applicantRow(0, "无名"),
                         applicantRow(303, "孙七")});
    ASSERT_EQ(a->rowCount(), 2u);
    // Refuse tags are 101 plus the row and approve tags 10001 plus the row, counted from zero.
    EXPECT_EQ(a->refuseButton(0)->tag(), 101);
    EXPECT_EQ(a->approveButton(0)->tag(), 10001);
    EXPECT_EQ(a->refuseButton(1)->tag(), 102);
    EXPECT_EQ(a->approveButton(1)->tag(), 10002);
    const eng::Node* row = a->grid()->getGridCellAtIndex(1);
    for (const char* t : {"02", "赵六", "33", "日月神教", "44"}) EXPECT_NE(colourOf(row, t), (eng::Color3B{1, 2, 3}));
    EXPECT_EQ(colourOf(row, "赵六"), (eng::Color3B{255, 255, 0}));

    tap(a->refuseButton(0));
    // 300 is the applicant in the first row, 7 the gang. Approving sends 0x80 where refusing sends
    // 0x00, 0x01, so it is a byte shorter.
    EXPECT_EQ(body(0x0314), (Bytes{0x00, 0x01, 0x07, 0x82, 0x2C, 0x02}));
    tap(a->approveButton(0));
    EXPECT_EQ(bodies(0x0314, 2).back(), (Bytes{0x80, 0x07, 0x82, 0x2C, 0x02}));
    const std::pair<uint8_t, const char*> answers[] = {{0, "您同意了玩家加入帮会！"}, {1, "玩家已有帮会！"},
                                                       {2, "玩家不存在！"},           {3, "帮会不存在！"},
                                                       {4, "帮会满员！"},             {5, "加入失败！"}};
    // Failures ask for the list again just as success does: six answers, six 0x0313.
    for (auto [result, tip] : answers) {
        postResult("agree_join_gang_res", result);
        EXPECT_EQ(tips().back(), tip);
    }
    EXPECT_EQ(bodies(0x0313, 6).size(), 6u);
}

TEST_F(GangPagesTest, TheButtonPressedDecidesWhateverItsTag) {
    linkSilent();
    leagueApplyLayer* a = applicants();
    postList("get_gang_apply_list_res", std::vector{applicantRow(302, "赵六")});
    // The tags of row 9,900 on (refuse 101 + 9899), without building ten thousand rows.
    a->refuseButton(0)->setTag(10000);
    // Row 9899 counted from zero has approve tag 10001 + 9899. One row further the refuse tag
    // would be 10001 as well, the first row's approve tag, so a tag alone cannot tell the two
    // buttons apart.
    a->approveButton(0)->setTag(19900);
    tap(a->refuseButton(0));
    // The id sent is 302, from the row that holds the button; the changed tags would point to a
    // row that does not exist.
    EXPECT_EQ(body(0x0314), (Bytes{0x00, 0x01, 0x07, 0x82, 0x2E, 0x02}));
    tap(a->approveButton(0));
    EXPECT_EQ(bodies(0x0314, 2).back(), (Bytes{0x80, 0x07, 0x82, 0x2E, 0x02}));
}

TEST_F(GangPagesTest, APlainMemberSeesTheDecisionButtonsGreyAndInert) {
    linkSilent();
    // Position 2 is a plain member; it is put in the store before the page and its rows are built,
    // so the buttons are grey from the start.
    store()->getPlayerInfoInGang()->position = 2;
    leagueApplyLayer* a = applicants();
    postList("get_gang_apply_list_res", std::vector{applicantRow(302, "赵六")});
    EXPECT_FALSE(a->refuseButton(0)->isEnabled());
    EXPECT_FALSE(a->approveButton(0)->isEnabled());
    EXPECT_EQ(colourOf(a->refuseButton(0)->normalImage(), "拒 绝"), (eng::Color3B{166, 166, 166}));
    tap(a->approveButton(0));
    EXPECT_TRUE(requestsOf(0x0314, 0, 50).empty());
}

}  // namespace
