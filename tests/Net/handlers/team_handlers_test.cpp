/*
 * Checks how the team reply handlers change two member maps, the team and the game-copy team, and
 * what they post. A test seeds the maps with fill(), runs a handler on one packet through run(),
 * then looks at the maps, the stored records and posts_. The maps are ordered by player id, so the
 * first member is the one with the lowest id, and kick and leave judge a team by that member
 * alone. Payloads differ by post (nothing, an integer or a pointer to a record), and the tests pin
 * which.
 */
#include "Net/handlers/TeamHandlers.h"

#include <gtest/gtest.h>

#include "ReplyFixture.h"

namespace {

using reply_test::Post;
using reply_test::Snapshot;

group_list_member member(uint32_t id, uint32_t team, uint32_t gameCopy = 0, const char* name = "") {
    group_list_member m{id, team, 0, 0, gameCopy, 0, {}};
    // m starts zeroed and at most one byte less than the array is copied, so the name stays
    // terminated even when it is cut.
    std::strncpy(m.name, name, sizeof m.name - 1);
    return m;
}

class TeamHandlersTest : public reply_test::ReplyTest {
protected:
    void SetUp() override {
        ReplyTest::SetUp();
        using reply_test::bytesOf;
        for (const char* name : {"around_group", "group_list_menber", "close_copy_group_layer", "group_create",
                                 "game_copy_list"})
            observe(name);
        // These four names share one record type, so their payloads can be read back as
        // group_value_res_s; the names in the first loop carry an integer or nothing.
        for (const char* name : {"group_invited", "group_accept", "group_change", "group_decline"})
            observe(name, bytesOf<group_value_res_s>());
        observe("group_inviting", bytesOf<group_inviting_res_s>());
        observe("group_apply", bytesOf<group_apply_res_s>());
        observe("group_dismiss_1", bytesOf<group_dismiss_s>());
    }
    std::map<uint32_t, group_list_member>& team() { return *store()->getGroupListMemberMap(); }
    std::map<uint32_t, group_list_member>& copyTeam() { return *store()->getGameCopyGroupListMemberMap(); }
    // Adds to what the map holds and overwrites a member with the same id. It does not clear, so a
    // test that needs an exact team calls clear() first.
    void fill(std::map<uint32_t, group_list_member>& map, std::initializer_list<group_list_member> members) {
        for (const auto& m : members) map[m.player_id] = m;
    }
};

TEST_F(TeamHandlersTest, MemberListFillsTheTeamOrTheGameCopyTeamByItsFirstRecord) {
    fill(team(), {member(5, 70)});
    fill(copyTeam(), {member(6, 80, 3)});

    // Game copy 0: only the team; a second record of one player is ignored.
    EXPECT_GT(run(handlerGroupListMemberRes, 0xF559,
                  std::vector{member(30, 71, 0, "队长"), member(20, 71), member(30, 71, 0, "again")},
                  kGroupListMemberDesc), 0);
    // Three records, two players: old member 5 is gone, 20 stands before 30, and player 30 keeps
    // the first name because the later record does not overwrite it.
    ASSERT_EQ(team().size(), 2u);
    EXPECT_EQ(team().begin()->first, 20u);
    EXPECT_STREQ(team().at(30).name, "队长");
    EXPECT_EQ(copyTeam().size(), 1u);
    ASSERT_EQ(posts_.size(), 1u);
    EXPECT_EQ(posts_[0].name, "group_list_menber");
    EXPECT_TRUE(posts_[0].isNothing());

    // A game copy on the first record: only the game-copy team, posted with its value.
    posts_.clear();
    EXPECT_GT(run(handlerGroupListMemberRes, 0xF559, std::vector{member(40, 81, 522101), member(41, 81, 522101)},
                  kGroupListMemberDesc), 0);
    ASSERT_EQ(copyTeam().size(), 2u);
    EXPECT_EQ(copyTeam().count(6), 0u);
    EXPECT_EQ(team().size(), 2u);
    ASSERT_EQ(posts_.size(), 1u);
    EXPECT_EQ(posts_[0].name, "game_copy_list");
    EXPECT_TRUE(posts_[0].payload.isInt());
    EXPECT_EQ(posts_[0].payload.intValue(), 522101);

    // No record at all: the team is emptied.
    posts_.clear();
    // With no first record there is no game copy to read, so this counts as the ordinary team; the
    // game-copy team keeps its two members.
    EXPECT_EQ(run(handlerGroupListMemberRes, 0xF559, std::vector<group_list_member>{}, kGroupListMemberDesc), 20);
    EXPECT_TRUE(team().empty());
    EXPECT_EQ(copyTeam().size(), 2u);
    EXPECT_EQ(names(), std::vector<std::string>{"group_list_menber"});
}

TEST_F(TeamHandlersTest, KickAndLeaveEmptyEachTeamWhoseFirstMemberCarriesTheValue) {
    using Handler = int (*)(buf_s*);
    struct Case {
        const char* what;
        Handler handler;
        uint16_t cmd;
        uint32_t value;
        std::vector<std::string> posts;
        bool teamEmptied, copyEmptied;
    } cases[] = {
        {"kick, neither", handlerGroupKickRes, 0xF556, 99, {}, false, false},
        {"kick, team", handlerGroupKickRes, 0xF556, 70, {"group_list_menber"}, true, false},
        {"kick, game copy", handlerGroupKickRes, 0xF556, 80, {"close_copy_group_layer"}, false, true},
        // Only the first member (the lowest id) decides.
        {"kick, a later member", handlerGroupKickRes, 0xF556, 72, {}, false, false},
        {"leave, both", handlerGroupExitRes, 0xF557, 70, {"group_list_menber", "close_copy_group_layer"}, true, true},
        {"leave, neither", handlerGroupExitRes, 0xF557, 1, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        posts_.clear();
        team().clear();
        copyTeam().clear();
        // Member 5 comes first in the map though listed second, so the team answers to 70; 72
        // belongs to member 9 and must have no effect.
        fill(team(), {member(9, 72), member(5, 70)});
        // For the leave command the game-copy team also gets 70, so that one value hits both maps;
        // for the kick it gets 80, which keeps the two apart.
        fill(copyTeam(), {member(6, c.cmd == 0xF557 ? 70u : 80u, 3)});
        EXPECT_GT(run(c.handler, c.cmd, std::vector{group_value_res_s{c.value}}, kGroupValueResDesc), 0);
        EXPECT_EQ(names(), c.posts);
        EXPECT_EQ(team().empty(), c.teamEmptied);
        EXPECT_EQ(copyTeam().empty(), c.copyEmptied);
        for (const Post& p : posts_) {
            // The kick tells the team panel 0, the leave nothing.
            if (p.name == "group_list_menber" && c.cmd == 0xF557)
                EXPECT_TRUE(p.isNothing());
            else
                EXPECT_TRUE(p.payload.isInt() && p.payload.intValue() == 0);
        }
    }
    // 72 is from the last kick case, which emptied nothing: the value is stored whether or not a
    // team matches, and the leave cases after it do not write here.
    EXPECT_EQ(store()->getGroupKickRes()->value, 72u);
}

TEST_F(TeamHandlersTest, DismissEmptiesTheTeamOnlyForZero) {
    fill(team(), {member(5, 70)});
    // A value other than 0, here 3, is stored but leaves the team alone and posts nothing.
    EXPECT_GT(run(handlerGroupDismissRes, 0xF554, std::vector{group_value_res_s{3}}, kGroupValueResDesc), 0);
    EXPECT_EQ(team().size(), 1u);
    EXPECT_TRUE(posts_.empty());
    EXPECT_EQ(store()->getGroupDismissRes()->value, 3u);

    EXPECT_GT(run(handlerGroupDismissRes, 0xF554, std::vector{group_value_res_s{0}}, kGroupValueResDesc), 0);
    EXPECT_TRUE(team().empty());
    ASSERT_EQ(names(), std::vector<std::string>{"group_list_menber"});
    EXPECT_TRUE(posts_[0].payload.isInt());
}

TEST_F(TeamHandlersTest, CaptainChangePostsTheRecordThenTheMemberList) {
    EXPECT_GT(run(handlerGroupChangeRes, 0xF555, std::vector{group_value_res_s{4}}, kGroupValueResDesc), 0);
    ASSERT_EQ(names(), (std::vector<std::string>{"group_change", "group_list_menber"}));
    // The payload is the store's own record, not a copy, so the handler has to fill the record
    // before it posts.
    EXPECT_EQ(posts_[0].payload.pointer(), store()->getGroupChangeRes());
    EXPECT_EQ(posts_[0].as<group_value_res_s>().value, 4u);
    EXPECT_TRUE(posts_[1].payload.isInt());
}

TEST_F(TeamHandlersTest, CreateAnswerPostsItsValueAsAnInteger) {
    // Unlike the captain change, this answer travels as the number itself, 6, although the store
    // keeps a record too.
    EXPECT_GT(run(handlerGroupCreateRes, 0xF558, std::vector{group_value_res_s{6}}, kGroupValueResDesc), 0);
    EXPECT_EQ(store()->getGroupCreateRes()->value, 6u);
    ASSERT_EQ(names(), std::vector<std::string>{"group_create"});
    EXPECT_TRUE(posts_[0].payload.isInt());
    EXPECT_EQ(posts_[0].payload.intValue(), 6);
}

TEST_F(TeamHandlersTest, OneWordAnswersAreStoredAndPostedWithTheirRecord) {
    struct Case {
        int (*handler)(buf_s*);
        uint16_t cmd;
        const char* name;
        group_value_res_s* kept;
    } cases[] = {
        {handlerGroupInvitedRes, 0xF551, "group_invited", store()->getGroupInvitedRes()},
        {handlerGroupAcceptRes, 0xF552, "group_accept", store()->getGroupAcceptRes()},
        {handlerGroupDeclineRes, 0xF553, "group_decline", store()->getGroupDeclineRes()},
    };
    // Counts up through 11, 12 and 13, so a handler that wrote or posted another case's record
    // would be caught.
    uint32_t value = 11;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        posts_.clear();
        EXPECT_GT(run(c.handler, c.cmd, std::vector{group_value_res_s{value}}, kGroupValueResDesc), 0);
        EXPECT_EQ(c.kept->value, value);
        ASSERT_EQ(names(), std::vector<std::string>{c.name});
        EXPECT_EQ(posts_[0].payload.pointer(), c.kept);
        ++value;
    }
}

TEST_F(TeamHandlersTest, InvitationKeepsABoundedInviterName) {
    // Has a longer name than the stored record can take, so the handler must cut it. The text is 2
    // + 6 * 3 = 20 bytes; the first 19 would end two bytes into the sixth Chinese character, so
    // the cut falls back to 17 bytes, which is "ab" and five whole characters.
    struct wide_invite_s {
        uint32_t id;
        char name[64];
    } wide{3003, {}};
    std::strcpy(wide.name, "ab欧阳大侠客人");  // 20 bytes: 19 fit, and they would split the last character
    const field_desc_s wideDesc[] = {FD(wide_invite_s, id), FD(wide_invite_s, name)};
    EXPECT_GT(run(handlerGroupInvitingRes, 0xF560, std::vector{wide}, wideDesc), 0);
    EXPECT_EQ(store()->getGroupInvitingRes()->inviter_id, 3003u);
    EXPECT_STREQ(store()->getGroupInvitingRes()->inviter_name, "ab欧阳大侠客");
    ASSERT_EQ(names(), std::vector<std::string>{"group_inviting"});
    EXPECT_EQ(posts_[0].payload.pointer(), store()->getGroupInvitingRes());
}

TEST_F(TeamHandlersTest, ApplyAnswerIsPostedFromTheStack) {
    // The payload's address is not compared here, as a local of the handler is gone once run() has
    // returned; the fields are read through as<group_apply_res_s>().
    EXPECT_GT(run(handlerGroupApplyRes, 0xF562, std::vector{group_apply_res_s{7, 8}}, kGroupApplyResDesc), 0);
    ASSERT_EQ(names(), std::vector<std::string>{"group_apply"});
    EXPECT_EQ(posts_[0].as<group_apply_res_s>().unknown0, 7u);
    EXPECT_EQ(posts_[0].as<group_apply_res_s>().unknown4, 8u);
}

TEST_F(TeamHandlersTest, NearbyTeamsAreReplacedAndPosted) {
    store()->getGroupListVec()->push_back(group_list_q{1, 1, 1, 1, "old"});
    // The second record has 0 in its first field and an empty name, yet it is kept: the zero does
    // not make this list drop it, and the old entry goes.
    EXPECT_GT(run(handlerAroundGroupRes, 0xF550, std::vector{group_list_q{2, 40, 3, 5, "少林"}, group_list_q{0, 41, 0, 0, ""}},
                  kGroupListQDesc), 0);
    const auto& teams = *store()->getGroupListVec();
    ASSERT_EQ(teams.size(), 2u);
    EXPECT_EQ(teams[0].team_id, 40u);
    EXPECT_STREQ(teams[0].name, "少林");
    EXPECT_EQ(teams[1].team_id, 41u);
    ASSERT_EQ(names(), std::vector<std::string>{"around_group"});
    EXPECT_TRUE(posts_[0].payload.isInt());
}

TEST_F(TeamHandlersTest, DismissNoticePostsTheRecordThenTheMemberList) {
    // The command is the same 0xF554 that handlerGroupDismissRes takes above, but the record here
    // has a text; calling the handler directly settles which reading applies.
    EXPECT_GT(run(handlerGroupDismissStruct, 0xF554, std::vector{group_dismiss_s{2, "散"}}, kGroupDismissDesc), 0);
    EXPECT_STREQ(store()->getGroupDismissStruct()->text, "散");
    ASSERT_EQ(names(), (std::vector<std::string>{"group_dismiss_1", "group_list_menber"}));
    EXPECT_EQ(posts_[0].as<group_dismiss_s>().value, 2u);
    EXPECT_TRUE(posts_[1].payload.isInt());
}

TEST_F(TeamHandlersTest, AnIncompletePacketChangesNothing) {
    // Both maps and the nearby list hold something, so that a loss shows in the snapshot.
    fill(team(), {member(0x31, 0x32), member(0x33, 0x31)});
    fill(copyTeam(), {member(0x31, 0x31, 7)});
    store()->getGroupListVec()->push_back(group_list_q{1, 2, 3, 4, "old"});
    auto snapshot = [this] {
        Snapshot s;
        for (const auto& [id, m] : team()) s.add(m);
        for (const auto& [id, m] : copyTeam()) s.add(m);
        for (const auto& q : *store()->getGroupListVec()) s.add(q);
        return s.add(team().size())
            .add(copyTeam().size())
            .add(store()->getGroupListVec()->size())
            .add(*store()->getGroupInvitedRes())
            .add(*store()->getGroupAcceptRes())
            .add(*store()->getGroupDismissRes())
            .add(*store()->getGroupChangeRes())
            .add(*store()->getGroupKickRes())
            .add(*store()->getGroupCreateRes())
            .add(*store()->getGroupInvitingRes());
    };
    for (uint16_t cmd : {0xF551, 0xF552, 0xF554, 0xF555, 0xF556, 0xF557, 0xF558, 0xF559, 0xF560, 0xF562}) {
        expectIncompleteChangesNothing(cmd, {}, snapshot);
        // The whole packet may have emptied a team; give the next case something to lose.
        fill(team(), {member(0x31, 0x32), member(0x33, 0x31)});
        // fill() overwrites by id, so members that survived the packet do no harm here.
        fill(copyTeam(), {member(0x31, 0x31, 7)});
    }
    expectIncompleteChangesNothing(0xF550, {"around_group"}, snapshot);
}

}  // namespace
