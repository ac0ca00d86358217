/*
 * Checks the replies about gangs and the beast by what they leave in the store and what they post.
 * Many tests queue a packet, take its header with head() and call the handler directly; others use
 * receive or the dispatcher. Some handlers keep their record in the store and post its address,
 * some post a decoded record or list for the observer to use at once, and others post a plain
 * integer. The fixture's watch functions save each post in posts_, so the contents can be compared
 * after the handler has returned.
 */
#include "Net/handlers/GangHandlers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ReplyFixture.h"
#include "WireBytes.h"

namespace {


class GangHandlersTest : public reply_test::ReplyTest {
protected:
    // A reply written from the wire tables, through the dispatcher.
    void receive(uint16_t cmd, const std::vector<wire::Record>& records) {
        // Building the bytes without the field tables means that a wrong order or type in a table
        // cannot cancel itself out between encoding and decoding.
        wire::Bytes p = wire::packet(cmd, wire::body(records));
        // A failed ASSERT leaves only this function, which must return void for that; the calling
        // test goes on.
        ASSERT_GE(buf_append(buf_, p.data(), static_cast<uint32_t>(p.size())), 0);
        dispatch();
        EXPECT_EQ(buf_->size, 0u);
    }
};

// Builds a member row with only the fields the position tests need. The record starts zeroed and
// the copy spares the last byte, so the name is always terminated.
gang_player_res_s member(uint32_t id, uint32_t position, const char* name) {
    gang_player_res_s m{};
    m.player_id = id;
    m.position = position;
    std::strncpy(m.name, name, sizeof m.name - 1);
    return m;
}

// The gang's id and name are kept twice: whole in the stored gang record and again in the player,
// whose name field has less room. 40 letters stay 40 in the gang record and become 31 in the
// player.
TEST_F(GangHandlersTest, GangInfoSetsThePlayersGangAndCutsTheNameToItsRoom) {
    watchRecord<gang_info_res_s>("get_gang_info_res");
    gang_info_res_s gang{};
    gang.gang_id = 4711;
    gang.unknown48 = 99;
    const std::string name(40, 'g');
    // Copies no terminator; the zeroed record supplies it behind the 40 letters.
    std::memcpy(gang.name, name.data(), name.size());
    std::strcpy(gang.notice, "今晚守城");
    feed(0xF311, gang, kGangInfoResDesc);
    head();
    EXPECT_GT(handlerGetGangInfoRes(buf_), 0);

    EXPECT_EQ(std::string(store()->getGangInfoRes()->name), name);
    EXPECT_STREQ(store()->getGangInfoRes()->notice, "今晚守城");
    EXPECT_EQ(store()->getGangInfoRes()->unknown48, 99u);
    EXPECT_EQ(store()->getPlayer()->gang_id, 4711u);
    EXPECT_EQ(std::string(store()->getPlayer()->gang_name), name.substr(0, 31));
    ASSERT_EQ(posts_.size(), 1u);
    EXPECT_EQ(posts_[0].payload.pointer(), store()->getGangInfoRes());

    // A multi-byte name is cut before the character that no longer fits.
    std::memset(gang.name, 0, sizeof gang.name);
    // The full name takes 32 bytes and 31 fit. The tenth character would end at byte 32, so it is
    // dropped and 2 + 9 * 3 = 29 bytes remain.
    std::strcpy(gang.name, "ab天下第一大帮派天下第");  // 2 + 10 * 3 bytes: the 31st is inside the last
    feed(0xF311, gang, kGangInfoResDesc);
    head();
    EXPECT_GT(handlerGetGangInfoRes(buf_), 0);
    EXPECT_STREQ(store()->getPlayer()->gang_name, "ab天下第一大帮派天下");
}

// Every field of the own gang with a value of its own, written in wire order.
TEST_F(GangHandlersTest, GangInfoFromWireBytesFillsTheNamedFields) {
    wire::Record r;
    r.u(1).u(7).u(3).u(4).u(4711);                        // u8, level, two u16, gang id
    // Field n carries 1000 + n, so a value in the checks names its place on the wire: exp with
    // 1006 is the sixth field and leader_id with 1014 the fourteenth. Two swapped fields would
    // show at once.
    for (uint32_t i = 6; i <= 15; ++i) r.u(1000 + i);   // fields 6 to 15
    r.text("青龙帮").text("今晚守城");
    receive(0xF311, {r});

    const gang_info_res_s& g = *store()->getGangInfoRes();
    EXPECT_EQ(g.unknown0, 1u);
    EXPECT_EQ(g.level, 7u);
    EXPECT_EQ(g.unknown4, 3u);
    EXPECT_EQ(g.unknown6, 4u);
    EXPECT_EQ(g.gang_id, 4711u);
    EXPECT_EQ(g.exp, 1006u);
    EXPECT_EQ(g.exp_needed, 1007u);
    EXPECT_EQ(g.wealth, 1008u);
    EXPECT_EQ(g.unknown24, 1009u);
    EXPECT_EQ(g.unknown28, 1010u);
    EXPECT_EQ(g.member_count, 1011u);
    EXPECT_EQ(g.unknown36, 1012u);
    EXPECT_EQ(g.unknown40, 1013u);
    EXPECT_EQ(g.leader_id, 1014u);
    EXPECT_EQ(g.unknown48, 1015u);
    EXPECT_STREQ(g.name, "青龙帮");
    EXPECT_STREQ(g.notice, "今晚守城");
    // The same reply also has to update the player's copy of id and name.
    EXPECT_EQ(store()->getPlayer()->gang_id, 4711u);
    EXPECT_STREQ(store()->getPlayer()->gang_name, "青龙帮");
}

TEST_F(GangHandlersTest, MemberRowsFromWireBytesFillTheNamedFields) {
    // Makes the first of the two rows the own one, whose position is then copied into the gang
    // status.
    store()->getPlayer()->role_id = 300;
    watchList<gang_player_res_s>("get_gang_member_list_res");
    // online flag, job, level, number, -, role id, position, number, -, text, name
    wire::Record own, other;
    own.u(0).u(2).u(35).u(11).u(12).u(300).u(1).u(13).u(14).text("x").text("林风");
    other.u(1).u(1).u(36).u(21).u(22).u(301).u(2).u(23).u(24).text("y").text("张三");
    receive(0xF318, {own, other});

    ASSERT_EQ(posts_.size(), 1u);
    ASSERT_EQ(posts_[0].count, 2u);
    const gang_player_res_s& a = posts_[0].item<gang_player_res_s>(0);
    // The first wire field arrives unchanged in this member, 0 in the own row and 1 in the other;
    // it is not inverted.
    EXPECT_EQ(a.offline, 0u);
    EXPECT_EQ(a.job, 2u);
    EXPECT_EQ(a.level, 35u);
    EXPECT_EQ(a.number1, 11u);
    EXPECT_EQ(a.unknown8, 12u);
    EXPECT_EQ(a.player_id, 300u);
    EXPECT_EQ(a.position, 1u);
    EXPECT_EQ(a.number2, 13u);
    EXPECT_EQ(a.unknown24, 14u);
    EXPECT_STREQ(a.text28, "x");
    EXPECT_STREQ(a.name, "林风");
    const gang_player_res_s& b = posts_[0].item<gang_player_res_s>(1);
    EXPECT_EQ(b.offline, 1u);
    EXPECT_EQ(b.job, 1u);
    EXPECT_EQ(b.player_id, 301u);
    EXPECT_EQ(b.number2, 23u);
    EXPECT_STREQ(b.name, "张三");
    // Taken from the row with player id 300; the other row would have given 2.
    EXPECT_EQ(store()->getPlayerInfoInGang()->position, 1u);
}

// The list rows and the donation answer, each field with its own value.
TEST_F(GangHandlersTest, ListRowsApplicantsAndDonationFromWireBytes) {
    watchList<show_gang_list_res_s>("show_gang_list_res");
    watchList<join_gang_player_s>("get_gang_apply_list_res");
    watchRecord<donate_to_gang_res_s>("donate_to_gang_res");
    // The rows go through three separate dispatches, each leaving one post, so posts_ holds the
    // gang list, the applicants and the donation in this order.
    receive(0xF319, {wire::Record().u(1).u(7).u(2).u(18).u(50).text("青龙帮").text("公告").u(1)});
    receive(0xF313, {wire::Record().u(2).u(40).u(5000).u(302).text("王五")});
    // The second to fifth values are the contribution, the experience, the experience needed and
    // the level, as the checks below read them.
    receive(0xF322, {wire::Record().u(0).u(110).u(160).u(200).u(3).u(8).u(9)});
    ASSERT_EQ(posts_.size(), 3u);
    const auto& row = posts_[0].item<show_gang_list_res_s>(0);
    EXPECT_EQ(row.unknown0, 1u);
    EXPECT_EQ(row.gang_id, 7u);
    EXPECT_EQ(row.unknown8, 2u);
    EXPECT_EQ(row.number1, 18u);
    EXPECT_EQ(row.number2, 50u);
    EXPECT_STREQ(row.name, "青龙帮");
    EXPECT_STREQ(row.notice, "公告");
    EXPECT_EQ(row.applied, 1u);
    const auto& applicant = posts_[1].item<join_gang_player_s>(0);
    EXPECT_EQ(applicant.job, 2u);
    EXPECT_EQ(applicant.number1, 40u);
    EXPECT_EQ(applicant.number2, 5000u);
    EXPECT_EQ(applicant.player_id, 302u);
    EXPECT_STREQ(applicant.name, "王五");
    const auto& donation = posts_[2].item<donate_to_gang_res_s>();
    EXPECT_EQ(donation.contribution, 110u);
    EXPECT_EQ(donation.exp, 160u);
    EXPECT_EQ(donation.exp_needed, 200u);
    EXPECT_EQ(donation.level, 3u);
    EXPECT_EQ(donation.unknown20, 8u);
    EXPECT_EQ(donation.unknown24, 9u);
}

TEST_F(GangHandlersTest, MemberListTakesTheOwnPositionOnlyFromTheOwnRow) {
    watchList<gang_player_res_s>("get_gang_member_list_res");
    store()->getPlayer()->role_id = 777;
    // A preset value that no row below contains, so an unwanted write by the first list would be
    // seen.
    store()->getPlayerInfoInGang()->position = 5;

    // Neither id is 777, so the position stays at 5 and is not reset to 0 for a player missing
    // from the list.
    feed(0xF318, std::vector{member(1, 0, "帮主"), member(2, 1, "长老")}, kGangPlayerResDesc);
    head();
    EXPECT_GT(handlerGetGangMemberListRes(buf_), 0);
    EXPECT_EQ(store()->getPlayerInfoInGang()->position, 5u);

    // The own row need not come first: every row has to be compared with the role id. Here the
    // second one matches and gives position 2.
    feed(0xF318, std::vector{member(1, 0, "帮主"), member(777, 2, "我")}, kGangPlayerResDesc);
    head();
    EXPECT_GT(handlerGetGangMemberListRes(buf_), 0);
    EXPECT_EQ(store()->getPlayerInfoInGang()->position, 2u);

    ASSERT_EQ(posts_.size(), 2u);
    ASSERT_EQ(posts_[1].count, 2u);
    EXPECT_EQ(posts_[1].item<gang_player_res_s>(0).player_id, 1u);
    EXPECT_STREQ(posts_[1].item<gang_player_res_s>(1).name, "我");
}

// A window may keep some records; the rest is freed with the list (the leak checker watches).
class Keeper : public eng::Ref {
public:
    void onList(const eng::NotificationPayload& payload) {
        // The cast is valid only for posts whose payload is a list of applicants, so the observer
        // must be registered under that name alone.
        auto* list = static_cast<OwnedList<join_gang_player_s>*>(payload.pointer());
        // front() on an empty list is undefined, and an empty list can be posted when a packet is
        // incomplete.
        if (!list->empty()) kept = std::move(list->front());
    }
    std::unique_ptr<join_gang_player_s> kept;
};

TEST_F(GangHandlersTest, PostedListsPassTheirRecordsToWhoeverKeepsThem) {
    auto keeper = eng::RefPtr<Keeper>::adopt(new Keeper);
    eng::NotificationCenter::shared().addObserver(keeper.get(), &Keeper::onList, "get_gang_apply_list_res");
    join_gang_player_s a{1, 2, 3, 4, "张三"};
    join_gang_player_s b{5, 6, 7, 8, "李四"};
    feed(0xF313, std::vector{a, b}, kJoinGangPlayerDesc);
    head();
    EXPECT_GT(handlerGetGangApplyListRes(buf_), 0);
    // The handler has returned by now, so the record is readable only because its ownership moved
    // to the keeper.
    ASSERT_TRUE(keeper->kept);
    EXPECT_STREQ(keeper->kept->name, "张三");
    EXPECT_EQ(keeper->kept->player_id, 4u);

    // Nobody listening: the copies go with the list.
    eng::NotificationCenter::shared().removeAllObservers(keeper.get());
    show_gang_list_res_s g{};
    std::strcpy(g.name, "无人看");
    // Three records are decoded and released without an observer, and the packet must still be
    // consumed to its last byte.
    feed(0xF319, std::vector{g, g, g}, kShowGangListResDesc);
    head();
    EXPECT_GT(handlerShowGangListRes(buf_), 0);
    EXPECT_EQ(buf_->size, 0u);
}

// Unlike the member and gang lists, the ranking is not posted as one list: each row is a post of
// its own, so five rows give five posts. An observer gets no signal for an empty ranking.
TEST_F(GangHandlersTest, RankingPostsEachRowInWireOrderAndNothingForNone) {
    watchRecord<damage_rank_res>("init_server_rank");
    std::vector<damage_rank_res> rows;
    // The role id is a hundred times the place, so both the order and the right field are tested:
    // the third post must carry 300.
    for (uint32_t i = 1; i <= 5; ++i) rows.push_back({static_cast<uint8_t>(i), i * 100, i, "某人"});
    feed(0xF516, rows, kDamageRankResDesc);
    head();
    EXPECT_GT(handerShenShouRank(buf_), 0);
    ASSERT_EQ(posts_.size(), 5u);
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(posts_[i].item<damage_rank_res>().role_id, (i + 1) * 100);
        EXPECT_STREQ(posts_[i].item<damage_rank_res>().name, "某人");
    }
    feed(0xF516, std::vector<damage_rank_res>{}, kDamageRankResDesc);
    head();
    // A packet without rows is still a success with a positive result, but the number of posts
    // stays at five.
    EXPECT_EQ(handerShenShouRank(buf_), 20);
    EXPECT_EQ(posts_.size(), 5u);
}

TEST_F(GangHandlersTest, GangSkillsKeepTheLastAndBeastLevelFillsTheGangStatus) {
    watch("gmm_cs_update_server_response_data");
    watch("shen_shou_level_info");
    // Both rows are decoded into the same stored record, so only the second, with skill 20 and
    // contribution 200, is left.
    feed(0xF324, std::vector{league_skill_res_s{1, 10, 100}, league_skill_res_s{0, 20, 200}}, kLeagueSkillResDesc);
    // This handler takes the packet header as well as the buffer. Its post carries the command
    // number, which tells observers what to read.
    auto h = head();
    EXPECT_GT(handlerLeagueSkillRes(&h, buf_), 0);
    EXPECT_EQ(store()->m_LeagueSkillRes.skill_id, 20u);
    EXPECT_EQ(store()->m_LeagueSkillRes.contribution, 200u);

    // The beast reply fills two fields of a record that also holds the own position; the 1 set
    // here must survive it.
    store()->getPlayerInfoInGang()->position = 1;
    feed(0xF326, shen_shou_level_res_s{3, 2}, kShenShouLevelResDesc);
    head();
    EXPECT_GT(handerShenShouLevel(buf_), 0);
    EXPECT_EQ(store()->getPlayerInfoInGang()->beast_level, 3u);
    EXPECT_EQ(store()->getPlayerInfoInGang()->beast_challenges, 2u);
    EXPECT_EQ(store()->getPlayerInfoInGang()->position, 1u);

    ASSERT_EQ(posts_.size(), 2u);
    EXPECT_EQ(posts_[0].payload.intValue(), 0xF324);
    EXPECT_EQ(posts_[1].name, "shen_shou_level_info");
    // No record comes with this post: the pointer is null and the number is 0, so an observer
    // reads the gang status from the store.
    EXPECT_EQ(posts_[1].payload.pointer(), nullptr);
    EXPECT_EQ(posts_[1].payload.intValue(), 0);
}

// The replies that only hand their record to the window.
TEST_F(GangHandlersTest, StackAnswersPostTheRecordTheyDecoded) {
    // One row for each reply that consists of a single result. They all share one record type and
    // field table, so command, handler and post name are all that differs.
    struct Case {
        uint16_t cmd;
        int (*handler)(buf_s*);
        const char* name;
    };
    const Case results[] = {
        {0xF312, handlerJoinGangRes, "join_gang_res"},
        {0xF314, handlerAgreeJoinGangRes, "agree_join_gang_res"},
        {0xF315, handlerDissolveGangRes, "dissolve_gang_res"},
        {0xF316, handlerSetMemberPositionRes, "set_gang_member_position_res"},
        {0xF317, handlerQuitGangRes, "quit_gang_res"},
        {0xF320, handlerPublishGangNoticeRes, "publish_gang_notice_res"},
        {0xF321, handlerKickPlayerOutGangRes, "kick_player_out_gang"},
        {0xF327, handlerCancelApplyRes, "cancel_apply_gang_res"},
        {0xF513, handerShenShouActivate, "activity_shen_shou"},
    };
    for (const Case& c : results) {
        SCOPED_TRACE(c.name);
        posts_.clear();
        // Registered inside the loop, so only the names reached so far are watched. The check for
        // exactly one name then catches a handler that posts under an earlier one.
        watchRecord<gang_result_res_s>(c.name);
        feed(c.cmd, gang_result_res_s{3}, kGangResultResDesc);
        head();
        EXPECT_GT(c.handler(buf_), 0);
        ASSERT_EQ(names(), std::vector<std::string>{c.name});
        EXPECT_EQ(posts_[0].item<gang_result_res_s>().result, 3u);
    }

    // From here each reply has a record type of its own, and posts_ is indexed in the order of the
    // calls below.
    posts_.clear();
    watchRecord<create_gang_res_s>("create_gang_res");
    watchRecord<donate_to_gang_res_s>("donate_to_gang_res");
    watchRecord<invite_to_gang_res_s>("invite_to_gang_info");
    watchRecord<shen_shou_info_res_s>("shen_shou_wave_info");
    feed(0xF310, create_gang_res_s{0, 31}, kCreateGangResDesc);
    head();
    EXPECT_GT(handlerCreateGangRes(buf_), 0);
    // Each field holds its own index, so the last one must read 6.
    feed(0xF322, donate_to_gang_res_s{0, 1, 2, 3, 4, 5, 6}, kDonateToGangResDesc);
    head();
    EXPECT_GT(handlerDonateToGangRes(buf_), 0);
    feed(0xF323, invite_to_gang_res_s{1, 2, 3, "王五", "来我帮吧"}, kInviteToGangResDesc);
    head();
    EXPECT_GT(handlerInvitePlayerToGangRes(buf_), 0);
    feed(0xF515, shen_shou_info_res_s{4, 5, 6}, kShenShouInfoResDesc);
    head();
    EXPECT_GT(handerShenShouInfo(buf_), 0);
    ASSERT_EQ(posts_.size(), 4u);
    EXPECT_EQ(posts_[0].item<create_gang_res_s>().gang_id, 31u);
    EXPECT_EQ(posts_[1].item<donate_to_gang_res_s>().unknown24, 6u);
    EXPECT_STREQ(posts_[2].item<invite_to_gang_res_s>().text8, "王五");
    EXPECT_STREQ(posts_[2].item<invite_to_gang_res_s>().text40, "来我帮吧");
    EXPECT_EQ(posts_[3].item<shen_shou_info_res_s>().next_wave_ms, 6u);
}

TEST_F(GangHandlersTest, AnIncompletePacketChangesNothingAndPostsOnlyTheEmptyLists) {
    // Runs each handler on an incomplete packet first. The entries marked true are lists, which
    // are posted even then, but empty, and need a list reader to be saved; the others must not
    // post. bufferOnly gives the handlers that take just the buffer the same signature as
    // handlerLeagueSkillRes, which also takes the header.
    checkShortThenWhole(
        {
            {0xF310, bufferOnly<handlerCreateGangRes>, "create_gang_res"},
            {0xF311, bufferOnly<handlerGetGangInfoRes>, "get_gang_info_res"},
            {0xF312, bufferOnly<handlerJoinGangRes>, "join_gang_res"},
            {0xF313, bufferOnly<handlerGetGangApplyListRes>, "get_gang_apply_list_res",
             &ReplyTest::watchList<join_gang_player_s>, true},
            {0xF318, bufferOnly<handlerGetGangMemberListRes>, "get_gang_member_list_res",
             &ReplyTest::watchList<gang_player_res_s>, true},
            {0xF319, bufferOnly<handlerShowGangListRes>, "show_gang_list_res",
             &ReplyTest::watchList<show_gang_list_res_s>, true},
            {0xF322, bufferOnly<handlerDonateToGangRes>, "donate_to_gang_res"},
            {0xF323, bufferOnly<handlerInvitePlayerToGangRes>, "invite_to_gang_info"},
            {0xF324, handlerLeagueSkillRes, "gmm_cs_update_server_response_data"},
            {0xF326, bufferOnly<handerShenShouLevel>, "shen_shou_level_info"},
            {0xF515, bufferOnly<handerShenShouInfo>, "shen_shou_wave_info"},
            {0xF516, bufferOnly<handerShenShouRank>, "init_server_rank"},
        },
        [&] {},
        [&] {
            // The test sets none of these fields itself, so zero means that nothing from an
            // incomplete body reached the store.
            EXPECT_EQ(store()->getGangInfoRes()->gang_id, 0u);
            EXPECT_EQ(store()->getPlayer()->gang_id, 0u);
            EXPECT_EQ(store()->m_LeagueSkillRes.skill_id, 0u);
            EXPECT_EQ(store()->getPlayerInfoInGang()->beast_level, 0u);
            EXPECT_EQ(store()->getPlayerInfoInGang()->position, 0u);
        });
}

TEST_F(GangHandlersTest, TheDispatcherRoutesGangAndBeastReplies) {
    watch("get_gang_info_res");
    watch("init_server_rank");
    watch("shen_shou_level_info");
    // Only the id is given, and the remaining fields are zero.
    feed(0xF311, gang_info_res_s{.gang_id = 8}, kGangInfoResDesc);
    // Two zero-filled rows still make two posts: the ranking does not skip rows with a role id of
    // 0.
    feed(0xF516, std::vector{damage_rank_res{}, damage_rank_res{}}, kDamageRankResDesc);
    feed(0xF326, shen_shou_level_res_s{1, 1}, kShenShouLevelResDesc);
    // One call works through all three packets, and the names below show that the posts keep their
    // order of arrival.
    EXPECT_EQ(dispatch(), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"get_gang_info_res", "init_server_rank", "init_server_rank",
                                                 "shen_shou_level_info"}));
    EXPECT_EQ(store()->getPlayer()->gang_id, 8u);
}

}  // namespace
