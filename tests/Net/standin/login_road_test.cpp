#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Common/GlobalDataMgr.h"
#include "ConnectionFixture.h"
#include "Net/ConnectionHandler.h"
#include "StandinServer.h"
#include "engine/time/Clock.h"

namespace conn_test {
namespace {

struct server_list_req_s {
    uint32_t user_id;
    char channel_id[32];
};
// The field count handed to sendToServer along with this table, 2 further down, must match its
// number of entries.
constexpr field_desc_s kServerListReqDesc[] = {FD(server_list_req_s, user_id), FD(server_list_req_s, channel_id)};

class StandinTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::FileUtils::shared().setWritablePath(dir_.str());
        GlobalDataMgr::purgeGlobalDataMgr();
    }
    void TearDown() override {
        // The pointer is still null when a test ends before start(), hence the check. The server
        // stops before the connection singleton is purged.
        if (server_) server_->stop();
        ConnectionHandler::purgeConnectionHandler();
        GlobalDataMgr::purgeGlobalDataMgr();
        EngineTest::TearDown();
    }
    void start(standin_game::Scenario scenario) {
        server_ = std::make_unique<standin_game::Server>(std::move(scenario));
        // Port 0 lets the system pick a free port, so the real one is read back for the setting
        // below.
        ASSERT_TRUE(server_->start(0));
        eng::Settings::shared().setString(ConnectionHandler::kServerSetting,
                                          "127.0.0.1:" + std::to_string(server_->port()));
    }
    ConnectionHandler* conn() { return ConnectionHandler::sharedConnectionHandler(); }
    // Polls as the frame loop would, until done() or a bounded number of polls.
    bool pollUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 200 && !done(); ++i) {
            waitReadable(conn()->getSockfd(), 10);
            conn()->updateData(0);
        }
        // Asked once more after the loop, so that a result brought by the very last poll still
        // counts.
        return done();
    }
    void login(uint32_t uid) {
        ASSERT_GE(conn()->linkServer(), 0);
        conn()->setUserID(uid);
        login_req_s req{};
        req.user_id = uid;
        std::strcpy(req.token, "0");
        std::strcpy(req.channel_id, "ch01");
        ASSERT_GT(conn()->sendToServer(0x0001, 1, &req, kLoginReqDesc, 5), 0);
    }

    testing_support::TempDir dir_;
    std::unique_ptr<standin_game::Server> server_;
};

TEST_F(StandinTest, LoginAndServerListAnswersReachTheStore) {
    standin_game::Scenario s;
    serverres_s one{};
    one.state = 2;
    one.server_id = 7;
    std::strcpy(one.name, "east");
    s.servers = {one};
    start(s);
    // Observers are registered before the login so that an early notification cannot be missed.
    auto logins = PostLog::observe("NotifyLogin");
    auto lists = PostLog::observe("gmm_cs_update_list");

    login(12345);
    ASSERT_TRUE(pollUntil([&] { return logins->count() == 1; }));
    EXPECT_STREQ(GlobalDataMgr::sharedGlobalDataMgr()->getULoginVerify()->code, "E001");

    server_list_req_s req{12345, "ch01"};
    conn()->sendToServer(0x0010, 1, &req, kServerListReqDesc, 2);
    ASSERT_TRUE(pollUntil([&] { return lists->count() == 1; }));
    auto* list = GlobalDataMgr::sharedGlobalDataMgr()->getServerListVec();
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0]->server_id, 7u);

    auto requests = server_->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].uid, 12345u);
    // Sequence numbers start at 0 on a new link and rise by one with each request.
    EXPECT_EQ(requests[0].seq, 0u);
    EXPECT_EQ(requests[1].seq, 1u);
}

TEST_F(StandinTest, ClockSyncRoundTripSetsDelayAndOffset) {
    standin_game::Scenario s;
    s.clock = [] { return uint64_t{1700000000000000}; };  // both stamps alike: no server time
    start(s);
    auto ticks = PostLog::observe("gmm_cs_update_tick_packet");
    login(5);
    conn()->getTimeSync(0);
    ASSERT_TRUE(server_->waitForRequests(2, 2000));
    // The clock moves before the answer is polled, otherwise the round trip would measure zero.
    // 40000 on the engine clock becomes a delay of 40, and half of it, 20, is the posted value.
    eng::Clock::advance(40000);
    ASSERT_TRUE(pollUntil([&] { return ticks->count() == 1; }));
    EXPECT_EQ(GlobalDataMgr::sharedGlobalDataMgr()->getTimeSync()->delay, 40u);
    EXPECT_EQ(ticks->values[0], 20);
}

TEST_F(StandinTest, EachDroppedLinkIsAnnouncedOnceAndTheOfflineNoticeIsHandled) {
    start({});
    auto lost = PostLog::observe("NO_NETWORK");
    auto offline = PostLog::observe("gmm_cs_update_down_line_data");
    login(9);
    // The server must have received the login before it can send a notice over that link.
    ASSERT_TRUE(server_->waitForRequests(1, 2000));
    standin_game::Event notice;
    notice.kind = standin_game::Event::Kind::DownLine;
    notice.reason = 2;
    server_->sendNow(notice);
    ASSERT_TRUE(pollUntil([&] { return offline->count() == 1; }));
    EXPECT_EQ(GlobalDataMgr::sharedGlobalDataMgr()->m_DownLineRes.reson, 2);

    server_->dropLinks();
    ASSERT_TRUE(pollUntil([&] { return lost->count() == 1; }));
    // Further polls on the dead link must not announce the loss again. The login below opens a new
    // link, whose loss counts separately.
    for (int i = 0; i < 5; ++i) conn()->updateData(0);
    EXPECT_EQ(lost->count(), 1u);

    login(9);
    ASSERT_TRUE(server_->waitForRequests(2, 2000));
    conn()->updateData(0);
    server_->dropLinks();
    ASSERT_TRUE(pollUntil([&] { return lost->count() == 2; }));
}

}  // namespace
}  // namespace conn_test
