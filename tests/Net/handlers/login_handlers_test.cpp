/*
 * Encodes login and map-change replies, hands them to the client's handlers and checks the three
 * places where a handler can leave a trace: the data store, the receive buffer and the recorded
 * posts. A typical test calls feed() to append a packet to buf_, head() to obtain its header, then
 * the handler, and finally compares store() and posts_ with what was sent. Handlers return the
 * number of bytes they took, so the tests check both that number and what remains in buf_. The
 * last test runs a table of handlers against a packet that arrives in two pieces. The posts gather
 * in posts_ across calls, so tests that loop over cases clear it between rounds.
 */
#include "Net/handlers/LoginHandlers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/packet.h"
#include "ReplyFixture.h"
#include "support/LogCapture.h"

namespace {

// SetUp passes these names to observe() before each test. A test that expects a post under another
// name needs that name added here.
const char* const kNames[] = {
    "gmm_cs_update_down_line_data", "NotifyLogin", "gmm_cs_update_list", "gmm_cs_update_role_mgr",
    "notifyGameUpdateVersionRcv",   "severs_replace_map", "player_show", "player_move",
    "map_change_refused",
};

class LoginHandlersTest : public reply_test::ReplyTest {
protected:
    void SetUp() override {
        ReplyTest::SetUp();
        // One size serves all names because only the forced map change test copies record bytes
        // out of a post, and it copies exactly sizeof(force_scene_move_res).
        for (const char* name : kNames) observe(name, sizeof(force_scene_move_res));
    }
};

// Builds a server record from zeroed memory, so fields not set here stay 0. Callers vary only the
// id, the name and the state.
serverres_s server(uint32_t id, const char* name, uint8_t state = 2) {
    serverres_s s{};
    s.state = state;
    s.shown = 1;
    s.role_sex = 2;
    s.role_job = 1;
    s.role_level = 30;
    s.last_login = 1700000000;
    s.has_role = 1;
    s.server_id = id;
    // strncpy writes no terminator when the name fills the limit. Stopping one byte short leaves
    // the last zero from s{} in place, so a long name is cut but still ends.
    std::strncpy(s.name, name, sizeof s.name - 1);
    return s;
}

TEST_F(LoginHandlersTest, ServerListIsRefilledInWireOrderAndPosted) {
    // The leftover entry 99 tells a refill from an append: appending would give three entries,
    // with 99 in front.
    store()->getServerListVec()->push_back(std::make_unique<serverres_s>(server(99, "old")));
    ASSERT_GT(feed(0xF010, std::vector{server(1, "一区"), server(2, "二区", 4)}, kServerResDesc), 0);
    auto h = head();
    // The length has to be saved now, because the handler takes the packet out and leaves
    // buf_->size at 0.
    uint32_t len = buf_->size;
    EXPECT_EQ(handlerServerList(&h, buf_), static_cast<int>(len));
    EXPECT_EQ(buf_->size, 0u);

    const auto& list = *store()->getServerListVec();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->server_id, 1u);
    EXPECT_STREQ(list[0]->name, "一区");
    EXPECT_EQ(list[0]->role_level, 30u);
    EXPECT_EQ(list[0]->last_login, 1700000000u);
    EXPECT_EQ(list[1]->server_id, 2u);
    EXPECT_EQ(list[1]->state, 4u);
    ASSERT_EQ(posts_.size(), 1u);
    EXPECT_EQ(posts_[0].name, "gmm_cs_update_list");
    EXPECT_TRUE(posts_[0].payload.isInt());
    // The payload is the command number itself, sent as an integer and not as a pointer to the
    // list. Listeners find the servers in the store.
    EXPECT_EQ(posts_[0].payload.intValue(), 0xF010);
}

TEST_F(LoginHandlersTest, EmptyServerListEmptiesTheStoreAndStillPosts) {
    store()->getServerListVec()->push_back(std::make_unique<serverres_s>(server(99, "old")));
    // With no records the packet is the 20-byte header alone. It still counts as a full answer:
    // the handler returns 20, clears the list and posts.
    ASSERT_EQ(feed(0xF010, std::vector<serverres_s>{}, kServerResDesc), 20);
    auto h = head();
    EXPECT_EQ(handlerServerList(&h, buf_), 20);
    EXPECT_TRUE(store()->getServerListVec()->empty());
    ASSERT_EQ(posts_.size(), 1u);
    EXPECT_EQ(posts_[0].payload.intValue(), 0xF010);
}

TEST_F(LoginHandlersTest, OffLineNoticeKeepsTheLastElementAndPostsZeroOnce) {
    // Both records carry the same user and differ only in the second field, 0 and then 1. Finding
    // 1 in the store shows that the later record wins, and the single post shows that the handler
    // announces per packet, not per record.
    feed(0x0000, std::vector{down_line_res_s{12345, 0}, down_line_res_s{12345, 1}}, kDownLineResDesc);
    auto h = head();
    EXPECT_GT(downLineHandler(&h, buf_), 0);
    EXPECT_EQ(store()->m_DownLineRes.user_id, 12345u);
    EXPECT_EQ(store()->m_DownLineRes.reson, 1u);
    ASSERT_EQ(posts_.size(), 1u);
    EXPECT_EQ(posts_[0].name, "gmm_cs_update_down_line_data");
    EXPECT_TRUE(posts_[0].payload.isInt());
    EXPECT_EQ(posts_[0].payload.intValue(), 0);
}

TEST_F(LoginHandlersTest, LoginAnswerStoresTheBoundedCodeAndPostsItsCommand) {
    login_verify_res_s ok{};
    std::strcpy(ok.code, "E001");
    feed(0xF001, std::vector{ok}, kLoginVerifyResDesc);
    auto h = head();
    EXPECT_GT(longinHandler(&h, buf_), 0);
    EXPECT_STREQ(store()->getULoginVerify()->code, "E001");
    ASSERT_EQ(posts_.size(), 1u);
    EXPECT_EQ(posts_[0].name, "NotifyLogin");
    EXPECT_EQ(posts_[0].payload.intValue(), 0xF001);

    // A code longer than the record's room is cut and stays terminated.
    struct wide_code_s {
        // This local struct has more room than the client's record, and its own field table below
        // lets the encoder send the long text uncut. The cut then has to happen while the handler
        // decodes.
        char code[32];
    } wide{};
    std::strcpy(wide.code, "E0123456789");
    const field_desc_s wideDesc[] = {FD(wide_code_s, code)};
    feed(0xF001, std::vector{wide}, wideDesc);
    h = head();
    EXPECT_GT(longinHandler(&h, buf_), 0);
    // Of the eleven characters sent, seven are kept and the terminator follows them.
    EXPECT_STREQ(store()->getULoginVerify()->code, "E012345");
}

TEST_F(LoginHandlersTest, ChosenServerKeepsTheSecondOfTwoRecords) {
    // The two records differ in each field, so a mixture of both would show up in the checks
    // below.
    choose_server_res_s first{1, 2, 0, "甲"};
    choose_server_res_s second{3, 4, 7, "乙"};
    feed(0xF012, std::vector{first, second}, kChooseServerResDesc);
    auto h = head();
    EXPECT_GT(handlerChooseRole(&h, buf_), 0);
    const auto* kept = store()->getChooseServerResStruct();
    EXPECT_EQ(kept->unknown0, 3u);
    EXPECT_EQ(kept->has_role, 7u);
    EXPECT_STREQ(kept->role_name, "乙");
    ASSERT_EQ(posts_.size(), 1u);
    EXPECT_EQ(posts_[0].name, "gmm_cs_update_role_mgr");
    EXPECT_EQ(posts_[0].payload.intValue(), 0xF012);
}

TEST_F(LoginHandlersTest, CreateRoleKeepsOnlyTheLeadingFortyBytes) {
    create_role_res_s res{};
    res.result = 1;
    res.unknown2 = 2;
    res.unknown4 = 4;
    res.unknown6 = 6;
    res.unknown8 = 8;
    // 28 bytes: kept whole it would lose its terminator, cut at 27 it would split the last character.
    std::strcpy(res.role_name, "a一二三四五六七八九");
    res.unknown44 = 44;
    res.unknown48 = 48;
    // Filling the stored record with 0x5A makes the later zero checks meaningful. Without it, a
    // field the handler never touched would read 0 just like one it had cleared.
    std::memset(&store()->m_CreateRoleRes, 0x5A, sizeof store()->m_CreateRoleRes);
    feed(0xF014, std::vector{res}, kCreateRoleResDesc);
    auto h = head();
    EXPECT_GT(handlerChooseRole(&h, buf_), 0);

    const auto& kept = store()->m_CreateRoleRes;
    EXPECT_EQ(kept.result, 1u);
    EXPECT_EQ(kept.unknown2, 2u);
    EXPECT_EQ(kept.unknown4, 4u);
    EXPECT_EQ(kept.unknown6, 6u);  // wire order puts it after the one at 8
    EXPECT_EQ(kept.unknown8, 8u);
    // The cut falls on a character boundary: one byte for the letter plus eight characters of
    // three bytes gives 25 bytes, and the ninth is dropped whole.
    EXPECT_STREQ(kept.role_name, "a一二三四五六七八");
    // These two were sent as 44 and 48 but lie past the leading forty bytes. They must read 0,
    // neither the sent value nor the 0x5A filler, so the handler clears the whole record before it
    // copies.
    EXPECT_EQ(kept.unknown44, 0u);
    EXPECT_EQ(kept.unknown48, 0u);
    ASSERT_EQ(posts_.size(), 1u);
    EXPECT_EQ(posts_[0].name, "gmm_cs_update_role_mgr");
    EXPECT_EQ(posts_[0].payload.intValue(), 0xF014);
}

TEST_F(LoginHandlersTest, ChooseRoleRemovesAForeignCommandUnreadAndPostsNothing) {
    // handlerChooseRole stores 0xF012 and 0xF014. The body here is a well-formed chosen-server
    // record, so only the command number can be the reason for ignoring it.
    feed(0xF013, std::vector{choose_server_res_s{9, 9, 9, "x"}}, kChooseServerResDesc);
    auto h = head();
    uint32_t len = buf_->size;
    // The foreign packet is still removed in full. Left in place, it would stay at the front of
    // the buffer and block whatever follows.
    EXPECT_EQ(handlerChooseRole(&h, buf_), static_cast<int>(len));
    EXPECT_EQ(buf_->size, 0u);
    // The packet carried 9 here, so a 0 shows that its body never reached the store.
    EXPECT_EQ(store()->getChooseServerResStruct()->has_role, 0u);
    EXPECT_TRUE(posts_.empty());
}

TEST_F(LoginHandlersTest, VersionAnswerIsStoredAndPostsZero) {
    version_update_res_s res{7, "1.0.2", "notes"};
    feed(0xF015, std::vector{res}, kVersionUpdateResDesc);
    head();
    EXPECT_GT(handlerVersionUpdatePacket(buf_), 0);
    EXPECT_EQ(store()->getVersionUpdateResStruct()->unknown0, 7u);
    EXPECT_STREQ(store()->getVersionUpdateResStruct()->version, "1.0.2");
    EXPECT_STREQ(store()->getVersionUpdateResStruct()->text, "notes");
    ASSERT_EQ(posts_.size(), 1u);
    EXPECT_EQ(posts_[0].name, "notifyGameUpdateVersionRcv");
    EXPECT_EQ(posts_[0].payload.intValue(), 0);
}

TEST_F(LoginHandlersTest, PotentialAllotRemovesOnlyItsOwnPacket) {
    feed(0xF230, std::vector{replace_map_res_s{5}}, kReplaceMapResDesc);
    login_verify_res_s ok{};
    std::strcpy(ok.code, "E001");
    // A second packet is queued behind the first, and feed() returns its length, which is what
    // must remain once the first is gone.
    int second = feed(0xF001, std::vector{ok}, kLoginVerifyResDesc);
    head();
    EXPECT_GT(handlerPotentialAllot(buf_), 0);
    EXPECT_EQ(buf_->size, static_cast<uint32_t>(second));
    EXPECT_TRUE(posts_.empty());
    auto h = head();
    EXPECT_EQ(h.cmdid, 0xF001);
    // Handling the second packet proves that the first was cut off at the right byte. One byte too
    // many or too few would spoil this header.
    EXPECT_EQ(longinHandler(&h, buf_), second);
    EXPECT_EQ(posts_.size(), 1u);
}

TEST_F(LoginHandlersTest, MapChangeAnswersLogAndPostARefusalOnly) {
    struct Case {
        uint16_t cmd;
        int (*handler)(pkt_head_s*, buf_s*);
    };
    for (const Case& c : {Case{0xF500, handerReplace}, Case{0xF507, handerReplace}, Case{0xF509, handerEnterGameCopy}}) {
        SCOPED_TRACE(c.cmd);
        // The capture is created anew in each round, so a refusal logged for one command cannot
        // satisfy or break the check for the next.
        testing_support::LogCapture log;
        // A record of 1 means the change was accepted and 0 that it was refused. The accepted one
        // goes first, because its checks need a log and a post list without any refusal.
        feed(c.cmd, std::vector{replace_map_res_s{1}}, kReplaceMapResDesc);
        auto h = head();
        EXPECT_GT(c.handler(&h, buf_), 0);
        EXPECT_FALSE(log.contains("refused"));
        EXPECT_TRUE(posts_.empty());
        feed(c.cmd, std::vector{replace_map_res_s{0}}, kReplaceMapResDesc);
        h = head();
        EXPECT_GT(c.handler(&h, buf_), 0);
        EXPECT_TRUE(log.contains("refused"));
        EXPECT_EQ(buf_->size, 0u);
        ASSERT_EQ(posts_.size(), 1u);
        EXPECT_EQ(posts_[0].name, "map_change_refused");
        // 0xF500 and 0xF507 share one handler, so the command number in the payload is what tells
        // a listener which request was refused.
        EXPECT_EQ(posts_[0].payload.intValue(), c.cmd);
        // The next round starts by expecting no posts at all.
        posts_.clear();
    }
}

TEST_F(LoginHandlersTest, ForcedMapChangePostsTheRecordItDecoded) {
    testing_support::LogCapture log;
    feed(0xF508, std::vector{force_scene_move_res{10002, 4, 8, 3}}, kForceSceneMoveResDesc);
    head();
    EXPECT_GT(handerSeversReplaceMap(buf_), 0);
    ASSERT_EQ(posts_.size(), 1u);
    EXPECT_EQ(posts_[0].name, "severs_replace_map");
    ASSERT_TRUE(posts_[0].payload.isPointer());
    force_scene_move_res seen{};
    // Reads the bytes recorded with the post instead of following the payload pointer, and memcpy
    // puts them in a properly typed object.
    std::memcpy(&seen, posts_[0].record.data(), sizeof seen);
    EXPECT_EQ(seen.map_id, 10002u);
    EXPECT_EQ(seen.unknown4, 4u);
    EXPECT_EQ(seen.error_code, 3u);
    EXPECT_TRUE(log.contains("force_scene_move_res.map_id == 10002"));
}

TEST_F(LoginHandlersTest, OlderDecodersRemoveTheirPacketAndPostWhatTheyDid) {
    struct err_wire_s {
        uint16_t cmdid;
        uint16_t unknown;
        char text[256];
    };
    const field_desc_s errDesc[] = {FD(err_wire_s, cmdid), FD(err_wire_s, unknown), FD(err_wire_s, text)};
    testing_support::LogCapture log;
    feed(0x9999, std::vector{err_wire_s{0x1F, 0, "bad"}}, errDesc);
    head();
    EXPECT_GT(handlerErr(buf_), 0);
    // The command is logged in hexadecimal without a prefix, so 0x1F appears as 1f.
    EXPECT_TRUE(log.contains("errRes->cmdid = 1f"));

    feed(0xF514, std::vector{replace_map_res_s{3}}, kReplaceMapResDesc);
    auto h = head();
    EXPECT_GT(headlerInitMonster(&h, buf_), 0);
    feed(0xF502, std::vector{replace_map_res_s{3}}, kReplaceMapResDesc);
    h = head();
    EXPECT_GT(handlerplayer_information(&h, buf_), 0);
    feed(0xF503, std::vector{replace_map_res_s{3}}, kReplaceMapResDesc);
    h = head();
    EXPECT_GT(handerplayer_move_infomation_(&h, buf_), 0);
    EXPECT_EQ(buf_->size, 0u);
    // Four handlers ran, but only the last two announced themselves: the first post recorded is
    // player_show, so neither the error handler nor headlerInitMonster added one before it.
    ASSERT_EQ(posts_.size(), 2u);
    EXPECT_EQ(posts_[0].name, "player_show");
    EXPECT_EQ(posts_[0].payload.pointer(), nullptr);
    EXPECT_EQ(posts_[0].payload.intValue(), 0);
    EXPECT_EQ(posts_[1].name, "player_move");
    EXPECT_EQ(posts_[1].payload.intValue(), 0);
}

// Every handler of the login road, fed its packet one byte short and then whole.
TEST_F(LoginHandlersTest, AnIncompletePacketChangesNothingAndIsHandledOnceComplete) {
    // The label goes into the failure trace, since handlerChooseRole appears twice. The flag says
    // whether the completed packet should lead to a post.
    struct Case {
        const char* what;
        uint16_t cmd;
        reply_test::Handler handler;
        bool posts;
    };
    // The lambdas drop the header argument, so handlers that take only the buffer fit the same
    // table.
    const Case cases[] = {
        {"off-line", 0x0000, downLineHandler, true},
        {"login", 0xF001, longinHandler, true},
        {"server list", 0xF010, handlerServerList, true},
        {"chosen server", 0xF012, handlerChooseRole, true},
        {"create role", 0xF014, handlerChooseRole, true},
        {"version", 0xF015, [](pkt_head_s*, buf_s* b) { return handlerVersionUpdatePacket(b); }, true},
        {"potential", 0xF230, [](pkt_head_s*, buf_s* b) { return handlerPotentialAllot(b); }, false},
        {"replace", 0xF500, handerReplace, false},
        {"game copy", 0xF509, handerEnterGameCopy, false},
        {"forced move", 0xF508, [](pkt_head_s*, buf_s* b) { return handerSeversReplaceMap(b); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        posts_.clear();
        // Clears what the previous case stored. Otherwise the login code kept by the second case,
        // for example, would fail the zero checks in all later ones. It has to run before the old
        // server entry is added.
        GlobalDataMgr::purgeGlobalDataMgr();
        store()->getServerListVec()->push_back(std::make_unique<serverres_s>(server(99, "old")));
        // The callback holds the checks for the moment when the last byte is still missing. Entry
        // 99 must survive it, so a handler may not empty the server list before it knows the
        // packet is whole.
        feedShortThenWhole(c.cmd, c.handler, [&] {
            EXPECT_TRUE(posts_.empty());
            EXPECT_EQ(store()->getServerListVec()->size(), 1u);
            EXPECT_EQ(store()->getServerListVec()->front()->server_id, 99u);
            EXPECT_EQ(store()->getULoginVerify()->code[0], 0);
            EXPECT_EQ(store()->m_CreateRoleRes.result, 0u);
            EXPECT_EQ(store()->m_DownLineRes.user_id, 0u);
            EXPECT_EQ(store()->getChooseServerResStruct()->unknown0, 0u);
            EXPECT_EQ(store()->getVersionUpdateResStruct()->unknown0, 0u);
        });
        // The count covers both attempts, so a post during the short one would make it two. The
        // replace and game copy handlers announce refusals only, hence 0.
        EXPECT_EQ(posts_.size(), c.posts ? 1u : 0u);
    }
}

}  // namespace
