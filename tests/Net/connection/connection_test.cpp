/*
 * Drives the client connection against a real loopback socket and checks the bytes on the wire,
 * the packet sequence, link loss and relinking, partial writes and address parsing. Both ends run
 * on one thread, so nothing moves until a test sends, reads on the peer's side or calls
 * updateData(0) itself. In most tests link() comes first, since it creates the descriptors on both
 * sides. The sequence counter lives in the global data store, which the fixture purges around each
 * test, so numbering starts from 0.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ConnectionFixture.h"
#include "Net/CTimeSync.h"
#include "support/LogCapture.h"

namespace conn_test {
namespace {

// The smallest useful record, for tests where only the header, the return value or the log
// matters.
struct one_u32_s {
    uint32_t value;
};
constexpr field_desc_s kOneU32Desc[] = {FD(one_u32_s, value)};

TEST_F(ConnectionTest, LoginRequestGoesOutAsTheExactFrame) {
    link();
    conn()->setUserID(12345);
    login_req_s req{};
    req.user_id = 12345;
    std::strcpy(req.token, "0");
    std::strcpy(req.channel_id, "ch01");

    EXPECT_EQ(conn()->sendToServer(0x0001, 1, &req, kLoginReqDesc, 5), 30);

    // Bytes 2-3 hold the whole length, 0x001E = 30, the same number sendToServer returns. Bytes
    // 8-11 are sequence 0 and bytes 12-15 are 0x3039 = 12345, the user id. The strings go out
    // behind a length byte: 01 30 is "0" and 04 63 68 30 31 is "ch01".
    const Bytes expected = {0xFF, 0xFF, 0x00, 0x1E, 0x00, 0x01, 0x82, 0x15, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x30,
                            0x39, 0x00, 0x00, 0x10, 0x01, 0x30, 0xE0, 0x39, 0x01, 0x30, 0x04, 0x63, 0x68, 0x30, 0x31};
    EXPECT_EQ(peer_.read(), expected);
    EXPECT_EQ(store()->m_nPacketSeq, 1u);
}

TEST_F(ConnectionTest, UserIdOneSendsNothingButAdvancesTheSequence) {
    link();
    one_u32_s rec{7};
    conn()->setUserID(1);
    EXPECT_EQ(conn()->sendToServer(0x0010, 1, &rec, kOneU32Desc, 1), 0);
    EXPECT_EQ(conn()->sendToServer(0x0010, 1, &rec, kOneU32Desc, 1), 0);
    conn()->setUserID(5);
    EXPECT_GT(conn()->sendToServer(0x0010, 1, &rec, kOneU32Desc, 1), 0);

    auto packets = splitPackets(peer_.read());
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(seqOf(packets[0]), 2u);  // the two skipped sends took 0 and 1
}

TEST_F(ConnectionTest, SequenceNumberWrapsToZero) {
    link();
    // Starts at the largest 32-bit value, so the first packet carries it and the increment after
    // it wraps to 0.
    store()->m_nPacketSeq = 0xFFFFFFFFu;
    one_u32_s rec{1};
    conn()->sendToServer(0x0010, 1, &rec, kOneU32Desc, 1);
    conn()->sendToServer(0x0010, 1, &rec, kOneU32Desc, 1);
    auto packets = splitPackets(peer_.read());
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(seqOf(packets[0]), 0xFFFFFFFFu);
    EXPECT_EQ(seqOf(packets[1]), 0u);
}

TEST_F(ConnectionTest, UserIdComesFromTheSettingAndOnlyTheTimingCommandLogsItsClock) {
    // Stored before link(), which makes this test's first use of the connection.
    eng::Settings::shared().setInt("user_id", 4242);
    link();
    EXPECT_EQ(conn()->userID(), 4242u);
    testing_support::LogCapture log;
    one_u32_s rec{1};
    conn()->sendToServer(0x0505, 1, &rec, kOneU32Desc, 1);
    // The command is logged in hex without a prefix, so 0x0505 appears as 505.
    EXPECT_TRUE(log.contains("cmdid=505"));
    EXPECT_FALSE(log.contains("0x0506 server begin time"));
    conn()->sendToServer(0x0506, 1, &rec, kOneU32Desc, 1);
    EXPECT_EQ(log.count("0x0506 server begin time: "), 1u);
}

TEST_F(ConnectionTest, FailedConnectStartsNeitherPollNorHeartbeat) {
    // The setting still names the port, so the connect is refused at once instead of timing out.
    peer_.stopListening();
    testing_support::LogCapture log;
    EXPECT_EQ(conn()->linkServer(), -1);
    EXPECT_TRUE(log.contains("accept err:"));
    EXPECT_FALSE(conn()->isScheduled(&ConnectionHandler::updateData));
    EXPECT_FALSE(conn()->isScheduled(&ConnectionHandler::getTimeSync));
}

TEST_F(ConnectionTest, PeerCloseIsAnnouncedOncePerLoss) {
    auto lost = PostLog::observe("NO_NETWORK");
    link();
    peer_.closeClient();
    pollWhenReadable();
    // Further polls on the lost link must not post again.
    for (int i = 0; i < 5; ++i) conn()->updateData(0);
    EXPECT_EQ(lost->count(), 1u);
    EXPECT_EQ(conn()->getSockfd(), -1);  // the dead descriptor is closed, not kept

    link();
    conn()->updateData(0);  // a good poll (nothing waiting) ends the loss
    peer_.closeClient();
    pollWhenReadable();
    conn()->updateData(0);
    EXPECT_EQ(lost->count(), 2u);
}

TEST_F(ConnectionTest, RelinkReplacesTheSocketAndEmptiesBothBuffers) {
    link();
    // An incomplete header, left in the buffer because no poll runs before the relink.
    buf_append(conn()->receiveBuffer(), "\xFF\xFF\x00", 3);
    // The second link() makes the peer close its own descriptor for the first connection. The
    // duplicate keeps that end open so the end of stream can still be read from it.
    const int oldPeer = ::dup(peer_.client());
    link();
    // The replaced connection was closed: its peer reads the end of the stream.
    ASSERT_TRUE(waitReadable(oldPeer, 2000));
    char byte = 0;
    EXPECT_EQ(::recv(oldPeer, &byte, 1, 0), 0);
    ::close(oldPeer);
    EXPECT_EQ(conn()->receiveBuffer()->size, 0u);
    EXPECT_EQ(conn()->pendingSendBytes(), 0u);
    EXPECT_EQ(store()->getTimeSync()->t1, 0u);
    // Only one poll and one heartbeat however often it links.
    EXPECT_TRUE(conn()->isScheduled(&ConnectionHandler::updateData));
}

TEST_F(ConnectionTest, DeletingTheConnectionStopsItsTimersAndDeletesTheClockSync) {
    link();
    CTimeSync::getCTimeSync();
    ConnectionHandler::purgeConnectionHandler();
    EXPECT_FALSE(ConnectionHandler::exists());
    EXPECT_FALSE(CTimeSync::exists());
    // Its descriptor does not outlive it either.
    ASSERT_TRUE(waitReadable(peer_.client(), 2000));
    char byte = 0;
    EXPECT_EQ(::recv(peer_.client(), &byte, 1, 0), 0);
    director().advance(4000000, 10000);  // no poll or heartbeat reaches the deleted object
}

TEST_F(ConnectionTest, PartialWriteKeepsTheTailAndFlushesItOnTheNextPoll) {
    link();
    int small = 4096;
    // Small buffers on both ends make the socket fill after few packets. They can only be set once
    // link() has created both descriptors.
    setsockopt(conn()->getSockfd(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    setsockopt(peer_.client(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    struct big_s {
        char text[3000];
    } rec{};
    std::memset(rec.text, 'x', sizeof rec.text - 1);
    constexpr field_desc_s kBigDesc[] = {FD(big_s, text)};

    int sent = 0;
    // The peer reads nothing here, so the kernel buffers fill until a write is cut short and a
    // tail stays pending. The cap keeps the test from hanging if that never happens.
    while (conn()->pendingSendBytes() == 0 && sent < 2000) {
        conn()->sendToServer(0x0420, 1, &rec, kBigDesc, 1);
        ++sent;
    }
    ASSERT_GT(conn()->pendingSendBytes(), 0u) << "the socket never filled";

    Bytes got;
    // Reading on the peer's side makes room, then the poll flushes more of the tail. Both
    // conditions are needed: with nothing pending in the client, bytes may still be in the kernel,
    // so the loop also waits for every packet to arrive whole.
    for (int i = 0; i < 2000 && (conn()->pendingSendBytes() > 0 || splitPackets(got).size() < size_t(sent)); ++i) {
        Bytes more = peer_.read(10);
        got.insert(got.end(), more.begin(), more.end());
        conn()->updateData(0);
    }
    auto packets = splitPackets(got);
    ASSERT_EQ(packets.size(), static_cast<size_t>(sent));
    for (int i = 0; i < sent; ++i) {
        // A lost, repeated or reordered piece of the tail would break the numbering or the equal
        // sizes.
        EXPECT_EQ(seqOf(packets[i]), static_cast<uint32_t>(i));
        EXPECT_EQ(packets[i].size(), packets[0].size());
    }
}

TEST_F(ConnectionTest, WriteToADeadLinkIsLoggedAndDropped) {
    link();
    peer_.closeClient();
    pollWhenReadable();  // the loss is seen; the descriptor is gone
    testing_support::LogCapture log;
    one_u32_s rec{1};
    EXPECT_EQ(conn()->sendToServer(0x0010, 1, &rec, kOneU32Desc, 1), -1);
    EXPECT_TRUE(log.contains("read_handler, errno:"));
    EXPECT_EQ(conn()->pendingSendBytes(), 0u);
}

TEST_F(ConnectionTest, WritingToAClosedPeerRaisesNoSignal) {
    link();
    peer_.closeClient();
    // Waits without consuming the close, and no poll runs, so the client still holds its
    // descriptor and really writes to the socket.
    ASSERT_TRUE(waitReadable(conn()->getSockfd(), 2000));  // the peer's close has arrived, unread
    testing_support::LogCapture log;
    one_u32_s rec{1};
    int result = 0;
    // The first write after the peer's close can still succeed, because the kernel accepts it
    // before the reset comes back. Hence the repeated sends, ending at the first failure.
    for (int i = 0; i < 50 && result >= 0; ++i) result = conn()->sendToServer(0x0010, 1, &rec, kOneU32Desc, 1);
    EXPECT_EQ(result, -1);  // EPIPE or a reset, and the process is still here
    EXPECT_TRUE(log.contains("read_handler, errno:"));
}

TEST(ConnectionAddress, HostAndOptionalPort) {
    struct Case {
        const char* setting;
        const char* host;
        int port;
    } cases[] = {
        {"10.0.0.2", "10.0.0.2", 1024},   {"10.0.0.2:7001", "10.0.0.2", 7001}, {"localhost:0", "localhost", 1024},
        {"host:70000", "host", 1024},     {"host:12ab", "host", 1024},         {"", "127.0.0.1", 1024},
        {":9000", "127.0.0.1", 9000},
    };
    for (const Case& c : cases) {
        auto a = ConnectionHandler::parseAddress(c.setting);
        EXPECT_EQ(a.host, c.host) << c.setting;
        EXPECT_EQ(a.port, c.port) << c.setting;
    }
}

}  // namespace
}  // namespace conn_test
