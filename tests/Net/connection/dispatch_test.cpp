#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ConnectionFixture.h"
#include "bench/Net/MixedPackets.h"
#include "Net/CTimeSync.h"
#include "Net/CommandTable.h"
#include "support/LogCapture.h"

namespace conn_test {
namespace {

// A clock-sync answer whose offset tells it apart: t1 = now - 2 * tag ms, no server time.
Bytes tickAnswer(uint64_t tag) {
    time_sync_s ts{};
    ts.t1 = CTimeSync::getSystemTime() - 2 * tag;
    return frame(0xF007, ts, kTimeSyncDesc);
}

struct blob_s {
    char text[200];
};
constexpr field_desc_s kBlobDesc[] = {FD(blob_s, text)};
Bytes blob(uint16_t cmd, size_t len = 20) {
    blob_s b{};
    std::memset(b.text, 'q', std::min(len, sizeof b.text - 1));
    return frame(cmd, b, kBlobDesc);
}

class DispatchTest : public ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        link();
        ticks_ = PostLog::observe("gmm_cs_update_tick_packet");
    }
    eng::RefPtr<PostLog> ticks_;
};

TEST_F(DispatchTest, TwoPacketsInOneReadAreHandledInOrderInOnePoll) {
    peer_.send(tickAnswer(10) + tickAnswer(20));
    pollWhenReadable();
    EXPECT_EQ(ticks_->values, (std::vector<intptr_t>{10, 20}));
    EXPECT_EQ(conn()->receiveBuffer()->size, 0u);

    std::vector<std::string> order;
    auto logins = PostLog::observe("NotifyLogin", &order);
    auto ticks = PostLog::observe("gmm_cs_update_tick_packet", &order);
    login_verify_res_s ok{};
    std::strcpy(ok.code, "E001");
    peer_.send(tickAnswer(1) + frame(0xF001, ok, kLoginVerifyResDesc));
    pollWhenReadable();
    EXPECT_EQ(order, (std::vector<std::string>{"gmm_cs_update_tick_packet", "NotifyLogin"}));
    EXPECT_STREQ(store()->getULoginVerify()->code, "E001");
}

TEST_F(DispatchTest, HeaderOnlyPacketReachesItsHandler) {
    auto logins = PostLog::observe("NotifyLogin");
    peer_.send(frame(0xF001, nullptr, 0, 0, kLoginVerifyResDesc, 1) + tickAnswer(2));
    pollWhenReadable();
    EXPECT_EQ(logins->count(), 1u);
    EXPECT_EQ(ticks_->values, (std::vector<intptr_t>{2}));
}

TEST_F(DispatchTest, SplitPacketWaitsForItsTailAndComplainsOnce) {
    testing_support::LogCapture log;
    Bytes p = tickAnswer(7);
    peer_.send(Bytes(p.begin(), p.begin() + 12));
    pollWhenReadable();
    EXPECT_EQ(ticks_->count(), 0u);
    EXPECT_EQ(log.count("package data err.\n"), 1u);

    peer_.send(Bytes(p.begin() + 12, p.end()));
    pollWhenReadable();
    EXPECT_EQ(ticks_->values, (std::vector<intptr_t>{7}));
    EXPECT_EQ(log.count("package data err.\n"), 1u);
}

TEST_F(DispatchTest, GarbageBadChecksumUnreadAndUnknownIdsAreSkipped) {
    Bytes bad = tickAnswer(1);
    bad.back() ^= 0x5A;  // body no longer matches its CRC
    Bytes stream = Bytes{0x01, 0x02, 0x03} + bad + blob(0xF002) + blob(0xF230) + blob(0xF504) + blob(0x1234) +
                   blob(0xF553) + blob(0xF110) + blob(0x9999) + tickAnswer(3);
    testing_support::LogCapture log;
    peer_.send(stream);
    pollWhenReadable();

    EXPECT_EQ(ticks_->values, (std::vector<intptr_t>{3}));
    EXPECT_EQ(conn()->receiveBuffer()->size, 0u);
    EXPECT_TRUE(log.contains("0xF002------------------skill \n"));
    EXPECT_TRUE(log.contains("0xF504 the equip link table \n"));
    EXPECT_TRUE(log.contains("default head->cmdid == F553"));
    EXPECT_TRUE(log.contains("default head->cmdid == 1234"));
    // 0x1234, 0xF553 and 0x9999; 0xF110 went to its handler.
    EXPECT_EQ(log.count("this cmdid is not exist"), 3u);
}

// A routed id whose window is not in the game yet is told apart from an id without a case.
TEST_F(DispatchTest, AnIdWhoseHandlerIsNotBuiltYetIsSkippedAndNamed) {
    auto routes = command_table::routes();
    auto unbuilt = std::find_if(routes.begin(), routes.end(), [](const CommandRoute& r) {
        return r.kind == CommandRoute::Kind::Handler && !r.fn;
    });
    if (unbuilt == routes.end()) GTEST_SKIP() << "every handler is built";
    char line[40];
    std::snprintf(line, sizeof line, "handler not built yet: 0x%04X", unbuilt->cmdid);
    testing_support::LogCapture log;
    peer_.send(blob(unbuilt->cmdid) + tickAnswer(5));
    pollWhenReadable();
    EXPECT_EQ(ticks_->values, (std::vector<intptr_t>{5}));
    EXPECT_EQ(conn()->receiveBuffer()->size, 0u);
    EXPECT_EQ(log.count(line), 1u);
    EXPECT_FALSE(log.contains("this cmdid is not exist"));
    EXPECT_FALSE(log.contains("default head->cmdid == default"));
}

TEST_F(DispatchTest, NothingWaitingStillDispatchesWhatIsBufferedAndPostsNothing) {
    Bytes p = tickAnswer(4);
    buf_append(conn()->receiveBuffer(), p.data(), static_cast<uint32_t>(p.size()));
    auto lost = PostLog::observe("NO_NETWORK");
    conn()->updateData(0);  // EAGAIN
    EXPECT_EQ(ticks_->values, (std::vector<intptr_t>{4}));
    EXPECT_EQ(lost->count(), 0u);
}

TEST_F(DispatchTest, AFullReceiveBufferLosesNoByte) {
    // A packet of almost the buffer's size, most of it already held, then its tail and another.
    struct huge_s {
        char text[65400];
    };
    auto rec = std::make_unique<huge_s>();
    std::memset(rec->text, 'h', sizeof rec->text - 1);
    constexpr field_desc_s kHugeDesc[] = {FD(huge_s, text)};
    Bytes big = frame(0x1234, rec.get(), 1, sizeof(huge_s), kHugeDesc, 1);
    ASSERT_GT(big.size(), 65000u);
    const size_t held = big.size() - 50;
    buf_append(conn()->receiveBuffer(), big.data(), static_cast<uint32_t>(held));
    ASSERT_LT(ConnectionHandler::kBufferSize - held, 400u);

    // More than the free room arrives at once.
    Bytes rest(big.begin() + held, big.end());
    std::vector<intptr_t> tags;
    for (intptr_t t = 1; t <= 15; ++t) {
        rest = rest + tickAnswer(t);
        tags.push_back(t);
    }
    peer_.send(rest);
    for (int i = 0; i < 20 && ticks_->count() < tags.size(); ++i) pollWhenReadable();
    EXPECT_EQ(ticks_->values, tags);
    EXPECT_EQ(conn()->receiveBuffer()->size, 0u);
}

// A header that claims more than ever comes: 300 bytes announced, 40 sent.
Bytes truncated() {
    Bytes p = blob(0xF110, 150);
    p[2] = 0x01;
    p[3] = 0x2C;
    p.resize(40);
    return p;
}

// A packet of the largest length whose body (all 0xFF, each pair a marker that claims 65,535 bytes)
// fails its check.
Bytes largestWithBadCheck() {
    Bytes p(65535, 0xFF);
    const Bytes head = blob(0x1234);
    std::copy(head.begin(), head.begin() + kPacketHeadSize, p.begin());
    p[2] = 0xFF;
    p[3] = 0xFF;
    return p;
}

TEST_F(DispatchTest, ADamagedPacketGivesWayToTheIntactOneBehindIt) {
    struct Case {
        const char* name;
        Bytes damaged;
    } cases[] = {{"cut short", truncated()}, {"largest, bad check", largestWithBadCheck()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ticks_->values.clear();
        peer_.send(c.damaged + tickAnswer(8) + tickAnswer(9));
        // A read for each poll while bytes come; a stall shows as no more bytes within the wait.
        for (int i = 0; i < 200 && ticks_->count() < 2 && waitReadable(conn()->getSockfd(), 500); ++i)
            conn()->updateData(0);
        EXPECT_EQ(ticks_->values, (std::vector<intptr_t>{8, 9}));
        EXPECT_EQ(conn()->receiveBuffer()->size, 0u);
    }
}

// The rest of a started packet is waited for while the frame loop runs; a link that brings nothing
// whole for ten seconds is closed as lost, and the error line is written once for the whole stall.
TEST_F(DispatchTest, ALinkSilentOnAStartedPacketIsClosedAsLostAndRelinks) {
    auto lost = PostLog::observe("NO_NETWORK");
    testing_support::LogCapture log;
    peer_.send(truncated());
    pollWhenReadable();
    director().advance(9900000, 10000);
    EXPECT_EQ(lost->count(), 0u);
    EXPECT_GE(conn()->getSockfd(), 0);
    director().advance(200000, 10000);
    EXPECT_EQ(lost->count(), 1u);
    EXPECT_EQ(conn()->getSockfd(), -1);
    EXPECT_EQ(log.count("package data err.\n"), 1u);
    director().advance(1000000, 10000);
    EXPECT_EQ(lost->count(), 1u);

    link();
    peer_.send(tickAnswer(6));
    pollWhenReadable();
    EXPECT_EQ(ticks_->values, (std::vector<intptr_t>{6}));
}

// A packet that takes several reads keeps the link: the wait ends with each whole packet.
TEST_F(DispatchTest, ASlowPacketIsNoSilence) {
    auto lost = PostLog::observe("NO_NETWORK");
    for (intptr_t t = 1; t <= 3; ++t) {
        Bytes p = tickAnswer(t);
        peer_.send(Bytes(p.begin(), p.begin() + 10));
        pollWhenReadable();
        director().advance(8000000, 10000);
        peer_.send(Bytes(p.begin() + 10, p.end()));
        pollWhenReadable();
    }
    EXPECT_EQ(ticks_->count(), 3u);  // their offsets grew with the clock meanwhile
    EXPECT_EQ(lost->count(), 0u);
}

// The benchmark's stream through the dispatcher, once with the default sink writing standard error
// to a file and once with a sink that takes each line: the same lines in the same order, each whole.
TEST_F(ConnectionTest, DefaultSinkWritesTheLinesASinkTakes) {
    const std::vector<uint8_t> bytes = mixed_packets::stream();
    store();  // its first start logs the tables it loads
    auto dispatch = [&] {
        buf_s* in = buf_calloc(static_cast<uint32_t>(bytes.size()));
        buf_append(in, bytes.data(), static_cast<uint32_t>(bytes.size()));
        EXPECT_EQ(conn()->handlerServerInfo(in), 0);
        buf_free(in);
    };
    // The decoders log the wall clock's milliseconds; the two passes differ only there.
    auto withoutTimes = [](std::string text) {
        for (size_t at = 0; (at = text.find("time: ", at)) != std::string::npos;) {
            at += 6;
            size_t end = text.find_first_not_of("0123456789", at);
            text.replace(at, end - at, "#");
        }
        return text;
    };
    std::string written;
    {
        testing_support::StderrCapture err;
        dispatch();
        written = err.text();
    }
    testing_support::LogCapture capture;
    dispatch();
    std::string taken;
    for (const std::string& line : capture.lines()) taken += line.empty() || line.back() != '\n' ? line + "\n" : line;

    EXPECT_GT(capture.lines().size(), 2u * mixed_packets::kPackets);
    EXPECT_TRUE(capture.contains("head->cmdid == f007"));
    written = withoutTimes(written);
    taken = withoutTimes(taken);
    ASSERT_EQ(written.size(), taken.size());
    EXPECT_TRUE(written == taken) << "first difference at byte "
                                  << std::mismatch(written.begin(), written.end(), taken.begin()).first - written.begin();
}

TEST(CommandTable, EveryIdIsRoutedToItsNamedHandler) {
    auto routes = command_table::routes();
    EXPECT_EQ(routes.size(), 167u);
    struct Case {
        uint16_t id;
        const char* handler;
    } cases[] = {
        {0x0000, "downLineHandler"}, {0xF001, "longinHandler"},        {0xF012, "handlerChooseRole"},
        {0xF014, "handlerChooseRole"}, {0xF416, "handlerUpgrade"},      {0xF417, "handlerUpgrade"},
        {0xF421, "handlerMailList"},   {0xF424, "handlerMailList"},     {0xF500, "handerReplace"},
        {0xF507, "handerReplace"},     {0xF230, "handlerPotentialAllot"}, {0xF706, "handlerPkTypeRes"},
        {0x9999, "handlerErr"},        {0xF007, "getTimeSync"},
    };
    for (const Case& c : cases) {
        const CommandRoute* r = command_table::find(c.id);
        ASSERT_NE(r, nullptr) << std::hex << c.id;
        EXPECT_STREQ(r->handler, c.handler) << std::hex << c.id;
    }
    for (uint16_t unread : {0xF002, 0xF003, 0xF004, 0xF006, 0xF008, 0xF102, 0xF504})
        EXPECT_EQ(command_table::find(unread)->kind, CommandRoute::Kind::RemoveUnread) << std::hex << unread;
    for (uint16_t none : {0xF553, 0x0001, 0xF005, 0xFFFF}) EXPECT_EQ(command_table::find(none), nullptr);
}

// The flat index against the plain form, a walk of the table, for every id.
TEST(CommandTable, IndexFindsWhatAWalkOfTheTableFinds) {
    auto routes = command_table::routes();
    for (uint32_t id = 0; id <= 0xFFFF; ++id) {
        auto it = std::find_if(routes.begin(), routes.end(), [id](const CommandRoute& r) { return r.cmdid == id; });
        const CommandRoute* walked = it == routes.end() ? nullptr : &*it;
        ASSERT_EQ(command_table::find(static_cast<uint16_t>(id)), walked) << std::hex << id;
    }
}

}  // namespace
}  // namespace conn_test
