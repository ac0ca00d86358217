#include "StandinServer.h"
#include "Describe.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/darray.h"
#include "Common/packet.h"
#include "Common/records/bag_talent_requests.h"
#include "Common/records/fight.h"
#include "Common/sock.h"
#include "Net/handlers/LoginHandlers.h"
#include "engine/base/Reset.h"

// Handed to posix_spawn further down, so that the spawned server program inherits the environment
// of the test.
extern char** environ;

namespace {

constexpr int kWaitMs = 3000;  // bounds every wait; the answers come within milliseconds

// The login request as the client frames it.
struct login_wire_s {
    uint32_t user_id;
    char token[64];
    uint8_t relogin;
    uint32_t server_id;
    char channel[32];
};
// The order in this table is the order of the fields in the packet. The log test expects the same
// order back: user_id, token, relogin, server_id, channel.
const field_desc_s kLoginWireDesc[] = {FD(login_wire_s, user_id), FD(login_wire_s, token), FD(login_wire_s, relogin),
                                       FD(login_wire_s, server_id), FD(login_wire_s, channel)};
struct role_wire_s {
    uint16_t job;
    uint32_t server_id;
    uint16_t sex;
    char name[34];
    uint32_t user_id;
};
// The job comes first and the user id last, as the expected log line shows: job=1 server_id=7
// sex=2 name=新人 user_id=12345.
const field_desc_s kRoleWireDesc[] = {FD(role_wire_s, job), FD(role_wire_s, server_id), FD(role_wire_s, sex),
                                      FD(role_wire_s, name), FD(role_wire_s, user_id)};
// A filler body for requests whose contents do not matter to the test. One field is still framed,
// because the tables passed to send() are arrays and cannot have zero entries.
struct empty_s {
    uint32_t unused;
};
const field_desc_s kEmptyDesc[] = {FD(empty_s, unused)};
// A gathered object (0x0607).
struct collect_wire_s {
    uint32_t role_id;
    uint16_t task_id, kind, object_id;
};
constexpr field_desc_s kCollectWireDesc[] = {FD(collect_wire_s, role_id), FD(collect_wire_s, task_id),
                                             FD(collect_wire_s, kind), FD(collect_wire_s, object_id)};

// Lets a unique_ptr give a buffer from buf_calloc back through buf_free instead of delete, on
// early returns and failed assertions too.
struct BufFree {
    void operator()(buf_s* b) const { buf_free(b); }
};

// A blocking client over loopback whose every wait is bounded.
class Client {
public:
    // A failed connect leaves a negative descriptor, which connected() reports and the destructor
    // skips. The object owns both the socket and the input buffer and can be neither copied nor
    // moved, so helpers take it by reference.
    explicit Client(uint16_t port) : fd_(sk_connect("127.0.0.1", port, kWaitMs)), in_(buf_calloc(1 << 17)) {}
    ~Client() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool connected() const { return fd_ >= 0; }

    // N is deduced from the table, so the field count given to enpacket cannot drift from the
    // table itself. The sequence number and user id go into the head, and the server is expected
    // to echo them in its answer.
    template <class T, size_t N>
    bool send(uint16_t cmd, const T& record, const field_desc_s (&table)[N], uint32_t seq = 0, uint32_t uid = 0) {
        std::unique_ptr<buf_s, BufFree> out(buf_calloc(1 << 16));
        pkt_head_s head{};
        head.cmdid = cmd;
        head.seq = seq;
        head.uid = uid;
        if (enpacket(&head, &record, 1, sizeof record, table, static_cast<int>(N), out.get()) < 0) return false;
        // The packet must leave in one call; a short write counts as failure and is not resumed.
        // MSG_NOSIGNAL turns a write to a link the server has closed into an error return, where
        // SIGPIPE would end the whole test program.
        return ::send(fd_, out->pos, out->size, MSG_NOSIGNAL) == static_cast<ssize_t>(out->size);
    }
    // Waits for a whole packet at the front of the buffer; false on time-out or the peer closing.
    bool next(pkt_head_s* head) {
        // The deadline is fixed once, before the loop, so a packet that trickles in piece by piece
        // cannot stretch the wait beyond kWaitMs.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        // The buffer is tried before the socket, because one read may have brought several
        // packets. Only the head is read out here: the body stays at the front of the buffer until
        // a decoder takes it or buf_del drops it, and until then the packet behind it is out of
        // reach.
        while (dehead(in_.get(), head) < 0) {
            int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            deadline - std::chrono::steady_clock::now())
                                            .count());
            pollfd p{fd_, POLLIN, 0};
            // The remaining time is tested before the poll, since a negative timeout would make
            // poll wait without limit.
            if (left <= 0 || ::poll(&p, 1, left) <= 0) return false;
            uint8_t chunk[4096];
            ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
            // Zero means the server closed the link and a negative value an error. Either way the
            // rest of a half-received packet will not come.
            if (got <= 0) return false;
            buf_append(in_.get(), chunk, static_cast<uint32_t>(got));
        }
        return true;
    }
    // True when the server closed the link (bounded).
    bool closedByPeer() {
        // Looks at the socket alone, not at the input buffer. A byte still waiting makes the
        // result false and is lost from the stream, so read every expected answer first and call
        // this last.
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, kWaitMs) <= 0) return false;
        uint8_t byte;
        return ::recv(fd_, &byte, 1, 0) == 0;
    }
    // Lends the buffer to handlers and decoders, which take the packet off its front; the client
    // keeps ownership.
    buf_s* in() { return in_.get(); }

private:
    int fd_;
    std::unique_ptr<buf_s, BufFree> in_;
};

// The base scenario of most tests: two servers with ids 7 and 8, role 1001 at level 12, a pet and
// a fixed clock. The expected values in the tests repeat these numbers, so a change here has to be
// carried into them.
standin_game::Scenario loginRoad() {
    standin_game::Scenario s;
    serverres_s a{};
    a.state = 2;
    a.server_id = 7;
    a.has_role = 1;
    std::strcpy(a.name, "一区");
    // Copied from the first entry, so the two differ in id and name alone.
    serverres_s b = a;
    b.server_id = 8;
    std::strcpy(b.name, "二区");
    s.servers = {a, b};
    s.player.role_id = 1001;
    s.player.level = 12;
    s.player.hp = 800;
    std::strcpy(s.player.role_name, "林风");
    s.pet = 80001;
    // The counter lives inside the lambda, hence mutable. Calls alternate: n=0 gives 1000000, n=1
    // gives 1010000, n=2 gives 1000000 again. A clock sync that reads the clock twice therefore
    // gets t2=1000000 and t3=1010000, while one extra read anywhere would swap the two.
    s.clock = [n = 0]() mutable { return n++ % 2 ? 1'010'000u : 1'000'000u; };
    return s;
}

// The handlers under test leave their results in singletons that outlive a test. Both are cleared
// before a test, so that leftovers of other suites do not count, and again afterwards.
class StandinServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::resetEngine();
        GlobalDataMgr::purgeGlobalDataMgr();
    }
    void TearDown() override {
        GlobalDataMgr::purgeGlobalDataMgr();
        eng::resetEngine();
    }
    GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }
};

// Walks through login, server list, role creation, clock sync and both enter requests on a single
// link. Each answer is decoded before the next request, so every step starts with an empty front
// of the buffer.
TEST_F(StandinServerTest, AnswersTheLoginRoadThatTheHandlersDecode) {
    standin_game::Server server(loginRoad());
    // Port 0 lets the system choose a free port, which port() then reports; test runs side by side
    // do not fight over a fixed number.
    ASSERT_TRUE(server.start(0));
    ASSERT_NE(server.port(), 0);
    Client client(server.port());
    ASSERT_TRUE(client.connected());
    pkt_head_s head{};

    login_wire_s login{12345, "0", 0, 0, "ch01"};
    // Sequence 5 and user id 12345 are given here to see them come back in the head. The answer's
    // command is the request's with the top four bits set: 0x0001 becomes 0xF001.
    ASSERT_TRUE(client.send(0x0001, login, kLoginWireDesc, 5, 12345));
    ASSERT_TRUE(client.next(&head));
    EXPECT_EQ(head.cmdid, 0xF001);
    EXPECT_EQ(head.seq, 5u);
    EXPECT_EQ(head.uid, 12345u);
    // A positive result means the handler decoded the body. It also takes the packet off the
    // buffer, which the next call of next() depends on.
    EXPECT_GT(longinHandler(&head, client.in()), 0);
    EXPECT_STREQ(store()->getULoginVerify()->code, "E001");

    ASSERT_TRUE(client.send(0x0010, empty_s{}, kEmptyDesc));
    ASSERT_TRUE(client.next(&head));
    EXPECT_EQ(head.cmdid, 0xF010);
    EXPECT_GT(handlerServerList(&head, client.in()), 0);
    ASSERT_EQ(store()->getServerListVec()->size(), 2u);
    EXPECT_EQ((*store()->getServerListVec())[1]->server_id, 8u);
    EXPECT_STREQ((*store()->getServerListVec())[1]->name, "二区");

    ASSERT_TRUE(client.send(0x0014, role_wire_s{1, 7, 2, "新人", 12345}, kRoleWireDesc));
    ASSERT_TRUE(client.next(&head));
    EXPECT_EQ(head.cmdid, 0xF014);
    EXPECT_GT(handlerChooseRole(&head, client.in()), 0);
    EXPECT_EQ(store()->m_CreateRoleRes.result, 0u);
    EXPECT_STREQ(store()->m_CreateRoleRes.role_name, "新人");

    // The client's own time t1 must return unchanged, while t2 and t3 come from the scenario's
    // clock.
    time_sync_s sync{123456, 0, 0, 0, 0, 0};
    ASSERT_TRUE(client.send(0x0007, sync, kTimeSyncDesc));
    ASSERT_TRUE(client.next(&head));
    EXPECT_EQ(head.cmdid, 0xF007);
    time_sync_s answer{};
    EXPECT_GT(depacket(client.in(), kTimeSyncDesc, field_count(kTimeSyncDesc), &answer), 0);
    EXPECT_EQ(answer.t1, 123456u);
    EXPECT_EQ(answer.t2, 1'000'000u);
    EXPECT_EQ(answer.t3, 1'010'000u);

    // Both enter requests bring the same pair: the player record, then the pet. The pet packet
    // comes because the scenario names one; the scenarios that set it to 0 expect none.
    for (uint16_t enter : {uint16_t{0x0011}, uint16_t{0x0012}}) {
        ASSERT_TRUE(client.send(enter, empty_s{}, kEmptyDesc));
        ASSERT_TRUE(client.next(&head));
        EXPECT_EQ(head.cmdid, 0xF200);
        player_subset player{};
        EXPECT_GT(depacket(client.in(), kPlayerSubsetDesc, field_count(kPlayerSubsetDesc), &player), 0);
        EXPECT_EQ(player.role_id, 1001u);
        EXPECT_EQ(player.level, 12u);
        EXPECT_STREQ(player.role_name, "林风");
        ASSERT_TRUE(client.next(&head));
        EXPECT_EQ(head.cmdid, 0xF270);
        player_pet_res_s pet{};
        EXPECT_GT(depacket(client.in(), kPlayerPetResDesc, field_count(kPlayerPetResDesc), &pet), 0);
        EXPECT_EQ(pet.face_id, 80001u);
    }

    // One record for each request in order of arrival: login, server list, role, clock sync and
    // the two enters make six, so index 5 is 0x0012.
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[0].cmd, 0x0001);
    EXPECT_EQ(requests[0].uid, 12345u);
    EXPECT_EQ(requests[5].cmd, 0x0012);
}

// What the server says, collected from its serving thread.
class LogLines {
public:
    // The returned function keeps a pointer to this object. The tests declare the log before the
    // server, so the server is destroyed first and cannot call into a log that is gone.
    standin_game::Server::Log sink() {
        return [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
        };
    }
    // Returns a copy made under the lock, so a test can walk through it while the serving thread
    // goes on adding lines.
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

private:
    // Mutable because lines() is const and still has to lock.
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Compares the whole log, line by line and in order, for answered and unanswered requests. The
// sink is set before the server starts, so that even the opening of the link is caught.
TEST_F(StandinServerTest, LogsEachRequestAndAnswerInShortWithoutTheToken) {
    LogLines log;
    standin_game::Server server(loginRoad());
    server.setLog(log.sink());
    ASSERT_TRUE(server.start(0));
    Client client(server.port());
    pkt_head_s head{};
    // This command has no answer, so nothing is read for it; the first packet to arrive belongs to
    // the login that follows.
    ASSERT_TRUE(client.send(0x0099, empty_s{7}, kEmptyDesc));
    ASSERT_TRUE(client.send(0x0001, login_wire_s{12345, "s3cret", 0, 0, "ch01"}, kLoginWireDesc, 5, 12345));
    ASSERT_TRUE(client.next(&head));
    ASSERT_GT(longinHandler(&head, client.in()), 0);
    ASSERT_TRUE(client.send(0x0014, role_wire_s{1, 7, 2, "新人", 12345}, kRoleWireDesc, 6, 12345));
    ASSERT_TRUE(client.next(&head));
    ASSERT_GT(handlerChooseRole(&head, client.in()), 0);
    ASSERT_TRUE(client.send(0x0010, empty_s{}, kEmptyDesc));
    ASSERT_TRUE(client.next(&head));
    ASSERT_GT(handlerServerList(&head, client.in()), 0);
    ASSERT_TRUE(client.send(0x0012, empty_s{}, kEmptyDesc, 8, 12345));
    ASSERT_TRUE(client.next(&head));
    ASSERT_TRUE(client.next(&head));  // the pet after the player record

    // Answers repeat the sequence number and user id of their request, which is how lines can be
    // paired: the one enter request with seq 8 yields two send lines. The token is replaced by
    // asterisks, while the other login fields are written out.
    const std::vector<std::string> expected = {
        "link opened",
        "recv 0x0099 seq 0 uid 0: body 2 bytes",
        "no answer to 0x0099 seq 0",
        "recv 0x0001 seq 5 uid 12345: user_id=12345 token=*** relogin=0 server_id=0 channel=ch01",
        "send 0xF001 seq 5 uid 12345: code=E001",
        "recv 0x0014 seq 6 uid 12345: job=1 server_id=7 sex=2 name=新人 user_id=12345",
        "send 0xF014 seq 6 uid 12345: result=0 name=新人",
        "recv 0x0010 seq 0 uid 0: user_id=0 channel=",
        "send 0xF010 seq 0 uid 0: 2 servers: id=7 name=一区 state=2 shown=0 has_role=1; "
        "id=8 name=二区 state=2 shown=0 has_role=1",
        "recv 0x0012 seq 8 uid 12345: server_id=0 user_id=0",
        "send 0xF200 seq 8 uid 12345: role_id=1001 name=林风 sex=0 job=0 level=12 map_id=0 x=0 y=0 hp=800/0 mp=0/0",
        "send 0xF270 seq 8 uid 12345: pet 80001",
    };
    // The server logs a send after writing it: the last line may follow the client's read.
    for (int i = 0; i < 200 && log.lines().size() < expected.size(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The wait above ends after at most 200 sleeps of 5 ms, about one second. If lines are still
    // lacking then, this comparison fails and prints both lists.
    EXPECT_EQ(log.lines(), expected);
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

// With no answer to read, the test first waits for the server to count the request and then for
// its log. The log tells a command that takes no reply from an unknown one, which is logged as "no
// answer".
TEST_F(StandinServerTest, TheCollectRequestIsLoggedWithItsFieldsAndLeftWithoutAnswer) {
    LogLines log;
    standin_game::Server server(loginRoad());
    server.setLog(log.sink());
    ASSERT_TRUE(server.start(0));
    Client client(server.port());
    ASSERT_TRUE(client.send(0x0607, collect_wire_s{0x50000123, 17003, 1, 28001}, kCollectWireDesc, 3, 12345));
    ASSERT_TRUE(server.waitForRequests(1, 2000));
    std::vector<std::string> lines;
    // The assignment inside the condition keeps the last copy in lines, so the checks below use
    // the very list that ended the loop.
    for (int i = 0; i < 200 && (lines = log.lines()).size() < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(lines.size(), 3u);
    // Ids are logged in decimal: 0x50000123 is 1342177571.
    EXPECT_EQ(lines[1], "recv 0x0607 seq 3 uid 12345: role_id=1342177571 task_id=17003 kind=1 object_id=28001");
    EXPECT_EQ(lines[2], "0x0607 seq 3 takes no reply");
}

// The shop, cell and purse requests as the client frames them (role 1001), in the log's words.
TEST_F(StandinServerTest, TheShopRequestsAreLoggedWithTheirFields) {
    // A command, a whole framed packet including its head, and the words expected for its body.
    struct Case {
        uint16_t cmd;
        std::vector<uint8_t> packet;
        const char* line;
    };
    // Each byte takes three characters, two digits and a space. The bound i + 1 < size still
    // accepts the last pair, which has no space after it: for "FF FF 00" the length is 8 and i
    // runs over 0, 3 and 6.
    auto packet = [](const std::string& text) {
        std::vector<uint8_t> out;
        for (size_t i = 0; i + 1 < text.size(); i += 3) out.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
        return out;
    };
    // 0x0207 appears twice because its fields vary: one packet fills in count, cell, kind and
    // goods, and the other leaves them out, for which the description shows zeros.
    const Case cases[] = {
        {0x0434, packet("FF FF 00 17 04 34 CF F9 00 00 00 07 00 00 04 D2 00 00 10 01 00 87 69"), "role_id=1001"},
        {0x0401, packet("FF FF 00 1B 04 01 A3 79 00 00 00 07 00 00 04 D2 00 00 10 01 10 03 85 D6 53 87 69"),
         "count=3 goods=93011 role_id=1001 shop_type=0"},
        {0x0407, packet("FF FF 00 1B 04 07 92 83 00 00 00 07 00 00 04 D2 00 00 10 01 00 85 E6 1A 87 69 02"),
         "goods=95002 role_id=1001 count=2"},
        {0x0206, packet("FF FF 00 18 02 06 9E 33 00 00 00 07 00 00 04 D2 00 00 10 01 40 14 87 69"),
         "opened=20 store_kind=0 player_id=1001"},
        {0x0207, packet("FF FF 00 1E 02 07 02 63 00 00 00 07 00 00 04 D2 00 00 10 01 18 01 04 03 01 85 D6 53 87 69"),
         "operation=1 count=4 cell=3 source=0 target=0 kind=1 goods=93011 player_id=1001"},
        {0x0207, packet("FF FF 00 19 02 07 6E 4F 00 00 00 07 00 00 04 D2 00 00 10 01 6E 03 01 87 69"),
         "operation=3 count=0 cell=0 source=1 target=0 kind=0 goods=0 player_id=1001"},
        {0x0209, packet("FF FF 00 1C 02 09 69 7E 00 00 00 07 00 00 04 D2 00 00 10 01 00 01 01 01 89 30 87 69"),
         "direction=1 amount=1200 player_id=1001"},
    };
    for (const Case& c : cases) {
        // Names the failing case in the output, since all of them share the same two checks.
        SCOPED_TRACE(c.line);
        EXPECT_EQ(standin_game::describeRequest(c.cmd, c.packet.data(), c.packet.size()), c.line);
        // A body cut short says only its size.
        const std::string cut = standin_game::describeRequest(c.cmd, c.packet.data(), c.packet.size() - 1);
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the text begins with "body ".
        EXPECT_EQ(cut.rfind("body ", 0), 0u) << cut;
    }
}

// Sets up three events with different triggers: a push when a link opens, a down-line notice after
// 0x0001 and a close after 0x0010. The first link sets off all three; the second repeats the same
// requests to show that events are used up for the server as a whole, not per link.
TEST_F(StandinServerTest, ScriptedEventsFireOnceInTheirPlace) {
    standin_game::Scenario s = loginRoad();
    login_verify_res_s pushed{};
    std::strcpy(pushed.code, "P");
    // The record is framed with the client's own table of one field, so the handler can decode the
    // push like an ordinary login answer.
    s.events.push_back(standin_game::Event::push(standin_game::Event::kOnConnect, 0xF001, &pushed, kLoginVerifyResDesc, 1));
    // Reaches the client as command 0x0000, after the normal answer to the login, with the reason
    // 1 in its body.
    standin_game::Event down;
    down.kind = standin_game::Event::Kind::DownLine;
    down.after = 0x0001;
    down.reason = 1;
    s.events.push_back(down);
    standin_game::Event close;
    close.kind = standin_game::Event::Kind::Close;
    close.after = 0x0010;
    s.events.push_back(close);
    standin_game::Server server(std::move(s));
    ASSERT_TRUE(server.start(0));

    {
        // The inner scope ends the first client before the second link is opened.
        Client client(server.port());
        pkt_head_s head{};
        ASSERT_TRUE(client.next(&head));  // the push on connect
        EXPECT_GT(longinHandler(&head, client.in()), 0);
        EXPECT_STREQ(store()->getULoginVerify()->code, "P");

        ASSERT_TRUE(client.send(0x0001, login_wire_s{1, "", 0, 0, ""}, kLoginWireDesc));
        ASSERT_TRUE(client.next(&head));
        EXPECT_EQ(head.cmdid, 0xF001);
        EXPECT_GT(longinHandler(&head, client.in()), 0);
        ASSERT_TRUE(client.next(&head));
        EXPECT_EQ(head.cmdid, 0x0000);
        EXPECT_GT(downLineHandler(&head, client.in()), 0);
        EXPECT_EQ(store()->m_DownLineRes.reson, 1u);

        // The answer has to be read before closedByPeer() is asked, because that check needs a
        // socket with no bytes left in it.
        ASSERT_TRUE(client.send(0x0010, empty_s{}, kEmptyDesc));
        ASSERT_TRUE(client.next(&head));
        EXPECT_EQ(head.cmdid, 0xF010);  // answered, then closed
        EXPECT_GT(handlerServerList(&head, client.in()), 0);
        EXPECT_TRUE(client.closedByPeer());
    }

    // A new link: nothing fires again.
    Client again(server.port());
    // The first packet on the new link is this answer, so the push on connect was not repeated.
    // The login below is then answered too, so the link was not closed after 0x0010 either.
    ASSERT_TRUE(again.send(0x0010, empty_s{}, kEmptyDesc));
    pkt_head_s head{};
    ASSERT_TRUE(again.next(&head));
    EXPECT_EQ(head.cmdid, 0xF010);
    EXPECT_GT(handlerServerList(&head, again.in()), 0);
    ASSERT_TRUE(again.send(0x0001, login_wire_s{1, "", 0, 0, ""}, kLoginWireDesc));
    ASSERT_TRUE(again.next(&head));
    EXPECT_EQ(head.cmdid, 0xF001);
    EXPECT_EQ(server.accepted(), 2u);
}

// Checks sendNow(), which acts at once on the open links without waiting for a request. Two
// clients are used to see that one call serves both.
TEST_F(StandinServerTest, EventsSentOnDemandReachEveryOpenLink) {
    standin_game::Server server(loginRoad());
    ASSERT_TRUE(server.start(0));
    Client first(server.port());
    Client second(server.port());
    // Once answered, each link is known to the server.
    for (Client* c : {&first, &second}) {
        ASSERT_TRUE(c->send(0x0010, empty_s{}, kEmptyDesc));
        pkt_head_s head{};
        ASSERT_TRUE(c->next(&head));
        EXPECT_GT(handlerServerList(&head, c->in()), 0);
    }

    // Garbage, then two whole packets, in one write.
    std::unique_ptr<buf_s, BufFree> bytes(buf_calloc(256));
    // These stray bytes stand ahead of the first packet; the client's reader has to get past them
    // and still find both packets.
    const uint8_t garbage[] = {0x01, 0xFF, 0x02};
    buf_append(bytes.get(), garbage, sizeof garbage);
    for (const char* code : {"A", "B"}) {
        // Both packets are appended to the buffer that already holds the stray bytes, so a single
        // raw event carries all of it.
        login_verify_res_s res{};
        std::strcpy(res.code, code);
        pkt_head_s head{};
        head.cmdid = 0xF001;
        enpacket(&head, &res, 1, sizeof res, kLoginVerifyResDesc, 1, bytes.get());
    }
    standin_game::Event raw;
    raw.kind = standin_game::Event::Kind::Raw;
    // Copies the used part of the buffer, starting at its read position, so the event holds its
    // own bytes.
    raw.body.assign(bytes->pos, bytes->pos + bytes->size);
    server.sendNow(raw);
    for (Client* c : {&first, &second}) {
        // Each decode overwrites the same entry of the store, so the code has to be checked before
        // the next packet is handled.
        for (const char* code : {"A", "B"}) {
            pkt_head_s head{};
            ASSERT_TRUE(c->next(&head));
            EXPECT_GT(longinHandler(&head, c->in()), 0);
            EXPECT_STREQ(store()->getULoginVerify()->code, code);
        }
    }

    standin_game::Event close;
    close.kind = standin_game::Event::Kind::Close;
    server.sendNow(close);
    EXPECT_TRUE(first.closedByPeer());
    EXPECT_TRUE(second.closedByPeer());
}

// An ignored request is still received and counted, it merely gets no answer. The login sent after
// it serves as the probe: its answer must be the first packet to arrive.
TEST_F(StandinServerTest, IgnoredRequestsGoUnansweredAndDroppedLinksClose) {
    standin_game::Scenario s = loginRoad();
    s.ignored.insert(0x0007);
    standin_game::Server server(std::move(s));
    ASSERT_TRUE(server.start(0));
    Client client(server.port());
    ASSERT_TRUE(client.send(0x0007, time_sync_s{1, 0, 0, 0, 0, 0}, kTimeSyncDesc));
    ASSERT_TRUE(client.send(0x0001, login_wire_s{1, "", 0, 0, ""}, kLoginWireDesc));
    pkt_head_s head{};
    ASSERT_TRUE(client.next(&head));
    EXPECT_EQ(head.cmdid, 0xF001);  // the clock sync got no answer before it
    // Two, because the ignored clock sync counts along with the login.
    ASSERT_TRUE(server.waitForRequests(2, kWaitMs));
    EXPECT_EQ(server.openLinks(), 1u);

    // Closes the links from the server's side while the server itself keeps running; stop() comes
    // afterwards and must leave no link open.
    server.dropLinks();
    EXPECT_TRUE(client.closedByPeer());
    server.stop();
    EXPECT_EQ(server.openLinks(), 0u);
    server.stop();  // twice is harmless
}

// Runs the built program as a child process and talks to it as a launcher would: read the port
// from its output, connect, read its log, then end it with a signal.
TEST_F(StandinServerTest, TheProgramPrintsItsPortFirstAndServesIt) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets the pipe as its standard output and drops the reading end. The test closes
    // its own copy of the writing end after the spawn; otherwise the child's exit would never show
    // as end of file on the pipe.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::string path = STANDIN_SERVER_PATH, scenario = STANDIN_SAMPLE_SCENARIO;
    // The argument array needs writable strings, hence data() and the casts. Port 0 makes the
    // program choose a port, which the test can learn only from the printed line.
    char* argv[] = {path.data(), const_cast<char*>("--port"), const_cast<char*>("0"),
                    const_cast<char*>("--scenario"), scenario.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);

    std::string first;
    pollfd p{pipeFds[0], POLLIN, 0};
    char c = 0;
    // Reads byte by byte up to the newline, so that no part of the log behind the first line is
    // swallowed. The loop also ends after 16 characters, on a time-out or at end of file.
    while (first.size() < 16 && ::poll(&p, 1, kWaitMs) > 0 && ::read(pipeFds[0], &c, 1) == 1 && c != '\n')
        first += c;
    // Text that is not a number gives 0, so a program that failed to start shows up as a bad port.
    int port = std::atoi(first.c_str());
    EXPECT_GT(port, 0) << first;
    // A plain condition and not an assertion, so that with a bad port the test still goes on to
    // end the child and collect it.
    if (port > 0) {
        Client client(static_cast<uint16_t>(port));
        ASSERT_TRUE(client.connected());
        ASSERT_TRUE(client.send(0x0010, empty_s{}, kEmptyDesc));
        pkt_head_s head{};
        ASSERT_TRUE(client.next(&head));
        EXPECT_EQ(head.cmdid, 0xF010);
        EXPECT_GT(handlerServerList(&head, client.in()), 0);
        EXPECT_EQ(store()->getServerListVec()->size(), 2u);
        // Then its log: the request and the answer, each on a line.
        std::string rest;
        // Goes on until the send line is there and complete to its newline. back() is evaluated
        // only once the text was found, so it is not called on an empty string. The size limit and
        // the poll bound the loop if the line never comes.
        while ((rest.find("send 0xF010") == std::string::npos || rest.back() != '\n') && rest.size() < 4096 &&
               ::poll(&p, 1, kWaitMs) > 0 && ::read(pipeFds[0], &c, 1) == 1)
            rest += c;
        EXPECT_NE(rest.find("recv 0x0010 seq 0 uid 0: "), std::string::npos) << rest;
        // The leading newline demands that the send entry starts a line of its own after the one
        // before it.
        EXPECT_NE(rest.find("\nsend 0xF010 seq 0 uid 0: 2 servers: id=1 name=一区"), std::string::npos) << rest;
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // WIFEXITED is false for a process killed by a signal, so the program has to catch SIGTERM and
    // leave with status 0 by itself.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(pipeFds[0]);
}

}  // namespace

namespace {

// The next packet, which must be of the command, decoded with the client's table.
template <class T, size_t N>
T take(Client& c, uint16_t cmd, const field_desc_s (&table)[N]) {
    // Uses EXPECT checks because ASSERT cannot be used in a function that returns a value. After a
    // mismatch it still returns the record, zeroed or partly filled, so one wrong packet can cause
    // several failures further on.
    T rec{};
    pkt_head_s head{};
    EXPECT_TRUE(c.next(&head));
    EXPECT_EQ(head.cmdid, cmd);
    EXPECT_GT(depacket(c.in(), table, static_cast<int>(N), &rec), 0);
    return rec;
}

struct replace_wire_s {
    uint16_t x;
    uint16_t y;
    uint32_t role_id;
    uint32_t map_id;
};
// The point comes before the role and the map, so a request reads {1200, 800, role, 520001}.
const field_desc_s kReplaceWireDesc[] = {FD(replace_wire_s, x), FD(replace_wire_s, y), FD(replace_wire_s, role_id),
                                         FD(replace_wire_s, map_id)};
// Bare rows of 32-bit numbers, shared by commands that carry nothing else. What a position means
// depends on the command, so look at the call that uses it.
struct four_u32_s {
    uint32_t a, b, c, d;
};
const field_desc_s kFourDesc[] = {FD(four_u32_s, a), FD(four_u32_s, b), FD(four_u32_s, c), FD(four_u32_s, d)};
// Used in both directions: 0x0507 and 0x0701 are sent with it, and the 0xF503 move is read back
// through it.
struct three_u32_s {
    uint32_t a, b, c;
};
const field_desc_s kThreeDesc[] = {FD(three_u32_s, a), FD(three_u32_s, b), FD(three_u32_s, c)};
struct two_u32_s {
    uint32_t a, b;
};
const field_desc_s kTwoDesc[] = {FD(two_u32_s, a), FD(two_u32_s, b)};

standin_game::Scenario world() {
    // Spreads units over three maps, so the tests can tell that only those of the current map are
    // sent. The wander line gives unit 121008 a reach of 60, and the entry line sets the point
    // 1100, 420 where a change to map 500002 lands.
    standin_game::Scenario s = loginRoad();
    s.pet = 0;
    s.player.map_id = 520006;
    std::string error;
    EXPECT_TRUE(standin_game::parseScenario("unit monster 520006 121008 900 500 5 100\n"
                                            "unit player 520006 0x90000456 700 540 15 1 80011 白衣客\n"
                                            "unit monster 520001 221008 300 300 5 100\n"
                                            "unit monster 500002 129037 1100 500 60 100\n"
                                            "wander 121008 60\n"
                                            "entry 500002 1100 420\n",
                                            &s, &error))
        << error;
    return s;
}

// Enters map 520006, expects its two units in the order of the scenario lines, and then checks one
// move per heartbeat.
TEST_F(StandinServerTest, TheWorldComesAfterTheEnterAnswerAndStepsOnEachHeartbeat) {
    standin_game::Scenario s = world();
    // The starting map is set on the finished scenario, after its text was parsed, and decides
    // which units follow the enter answer.
    s.player.map_id = 520006;
    standin_game::Server server(std::move(s));
    ASSERT_TRUE(server.start(0));
    Client c(server.port());
    ASSERT_TRUE(c.send(0x0012, two_u32_s{1, 42}, kTwoDesc));
    take<player_subset>(c, 0xF200, kPlayerSubsetDesc);
    map_monster_r bandit = take<map_monster_r>(c, 0xF514, kMapMonsterRDesc);
    EXPECT_EQ(bandit.id, 121008u);
    EXPECT_EQ(bandit.x, 900u);
    EXPECT_EQ(bandit.y, 500u);
    EXPECT_EQ(bandit.level, 5);
    EXPECT_EQ(bandit.hp_percent, 100u);
    map_player_r_subset other = take<map_player_r_subset>(c, 0xF502, kMapPlayerRSubsetDesc);
    EXPECT_EQ(other.role_id, 0x90000456u);
    EXPECT_EQ(other.x, 700);
    EXPECT_EQ(other.pet_id, 80011u);
    EXPECT_STREQ(other.name, "白衣客");

    for (uint32_t step = 0; step < 2; ++step) {
        ASSERT_TRUE(c.send(0x0007, time_sync_s{5, 0, 0, 0, 0, 0}, kTimeSyncDesc));
        take<time_sync_s>(c, 0xF007, kTimeSyncDesc);
        three_u32_s move = take<three_u32_s>(c, 0xF503, kThreeDesc);
        // Each expected point is worked out from the unit's starting place 900, 500 and the step
        // number, not from the previous point. Steps count heartbeats from 0.
        const standin_game::MapPoint to = standin_game::wanderPoint({900, 500}, 60, step);
        EXPECT_EQ(move.a, 121008u);
        EXPECT_EQ(move.b, to.x);
        EXPECT_EQ(move.c, to.y);
    }
}

// Sends four kinds of map change over one link, each starting from where the last one ended. The
// usual order is result, move, units of the new map, then whatever the place adds, such as an
// award or a fight result.
TEST_F(StandinServerTest, MapChangeRequestsAreAnsweredWithTheMoveAndTheDestinationsUnits) {
    standin_game::Server server(world());
    ASSERT_TRUE(server.start(0));
    Client c(server.port());

    ASSERT_TRUE(c.send(0x0500, replace_wire_s{1200, 800, 0x50000123, 520001}, kReplaceWireDesc));
    // In the map change answers 1 means granted and 0 refused. The task answers further down use
    // the opposite sense, where 0 is success.
    EXPECT_EQ(take<replace_map_res_s>(c, 0xF500, kReplaceMapResDesc).result, 1u);
    force_scene_move_res move = take<force_scene_move_res>(c, 0xF508, kForceSceneMoveResDesc);
    EXPECT_EQ(move.map_id, 520001u);
    // The two fields hold the landing point: here the 1200, 800 that the request asked for.
    EXPECT_EQ(move.unknown4, 1200u);
    EXPECT_EQ(move.unknown8, 800u);
    EXPECT_EQ(move.error_code, 1u);
    EXPECT_EQ(take<map_monster_r>(c, 0xF514, kMapMonsterRDesc).x, 300u);
    // The bandit wanders on 520006 only: the heartbeat on 520001 moves nobody.
    ASSERT_TRUE(c.send(0x0007, time_sync_s{5, 0, 0, 0, 0, 0}, kTimeSyncDesc));
    // Only the clock answer is taken. A stray move would be met by the next take(), which expects
    // 0xF509, and fail there.
    take<time_sync_s>(c, 0xF007, kTimeSyncDesc);

    ASSERT_TRUE(c.send(0x0509, four_u32_s{0x50000123, 522101, 300, 310}, kFourDesc));
    EXPECT_EQ(take<replace_map_res_s>(c, 0xF509, kReplaceMapResDesc).result, 1u);
    move = take<force_scene_move_res>(c, 0xF508, kForceSceneMoveResDesc);
    EXPECT_EQ(move.map_id, 522101u);
    EXPECT_EQ(move.unknown4, 300u);
    EXPECT_EQ(move.unknown8, 310u);
    // The copy's award follows (the default one: experience and two enhance stones).
    award_res_s award = take<award_res_s>(c, 0xF510, kAwardResDesc);
    EXPECT_EQ(award.values[4], 500u);
    EXPECT_STREQ(award.text, "91101#91101");

    // This request has no result packet of its own and carries no point; the move comes at once
    // and lands on the scenario's entry point for the map.
    ASSERT_TRUE(c.send(0x0511, two_u32_s{500002, 7}, kTwoDesc));
    move = take<force_scene_move_res>(c, 0xF508, kForceSceneMoveResDesc);
    EXPECT_EQ(move.map_id, 500002u);
    EXPECT_EQ(move.unknown4, 1100u);
    EXPECT_EQ(move.unknown8, 420u);
    EXPECT_EQ(take<map_monster_r>(c, 0xF514, kMapMonsterRDesc).id, 129037u);

    ASSERT_TRUE(c.send(0x0507, three_u32_s{0x50000123, 0x50000200, 500000}, kThreeDesc));
    EXPECT_EQ(take<replace_map_res_s>(c, 0xF507, kReplaceMapResDesc).result, 1u);
    move = take<force_scene_move_res>(c, 0xF508, kForceSceneMoveResDesc);
    EXPECT_EQ(move.map_id, 500000u);
    EXPECT_EQ(move.unknown4, 260u);
    EXPECT_EQ(move.unknown8, 140u);
    EXPECT_EQ(move.error_code, 1u);
    map_monster_r robot = take<map_monster_r>(c, 0xF514, kMapMonsterRDesc);
    // The opponent gets an id of 0x40000000 or above, far from the ids the scenario gives its
    // monsters.
    EXPECT_GT(robot.id, 0x3fffffffu);
    EXPECT_EQ(robot.hp_percent, 100u);
    // The fight's result follows.
    EXPECT_EQ(take<compitive_result_res_s>(c, 0xF656, kCompitiveResultResDesc).exp, 300u);
    // Nothing more came.
    pkt_head_s head{};
    // A probe: anything the server had sent unasked would be read ahead of this answer and show a
    // different command.
    ASSERT_TRUE(c.send(0x0010, empty_s{}, kEmptyDesc));
    ASSERT_TRUE(c.next(&head));
    EXPECT_EQ(head.cmdid, 0xF010);
}

// A "fail" line refuses the change: the answer says so and nothing moves.
TEST_F(StandinServerTest, ARefusedMapChangeAnswersZeroAndMovesNobody) {
    standin_game::Scenario s = world();
    // Sets the refused commands straight in the scenario. After each zero result the next answer
    // follows directly, which shows that no move was sent in between.
    s.world.failing = {0x0500, 0x0509, 0x0507};
    standin_game::Server server(std::move(s));
    ASSERT_TRUE(server.start(0));
    Client c(server.port());
    ASSERT_TRUE(c.send(0x0500, replace_wire_s{1200, 800, 0x50000123, 520001}, kReplaceWireDesc));
    EXPECT_EQ(take<replace_map_res_s>(c, 0xF500, kReplaceMapResDesc).result, 0u);
    ASSERT_TRUE(c.send(0x0509, four_u32_s{0x50000123, 522101, 300, 310}, kFourDesc));
    EXPECT_EQ(take<replace_map_res_s>(c, 0xF509, kReplaceMapResDesc).result, 0u);
    ASSERT_TRUE(c.send(0x0507, three_u32_s{0x50000123, 0x50000200, 500000}, kThreeDesc));
    EXPECT_EQ(take<replace_map_res_s>(c, 0xF507, kReplaceMapResDesc).result, 0u);
    // No move and no units came.
    pkt_head_s head{};
    ASSERT_TRUE(c.send(0x0010, empty_s{}, kEmptyDesc));
    ASSERT_TRUE(c.next(&head));
    EXPECT_EQ(head.cmdid, 0xF010);
}

standin_game::Scenario fighting() {
    standin_game::Scenario s;
    std::string error;
    // A scenario text replaces the whole scenario: the world's lines and the fight's together.
    EXPECT_TRUE(standin_game::parseScenario("unit monster 520006 121008 900 500 5 100\n"
                                            "unit player 520006 0x90000456 700 540 15 1 80011 白衣客\n"
                                            "wander 121008 60\n"
                                            "skill 200001 1 1 10 1\n"
                                            "bag 99401 1\n"
                                            "fight 120 30\n"
                                            "counter 40\n"
                                            "respawn 2\n",
                                            &s, &error))
        << error;
    // Set after the parse, which would otherwise wipe these fields. With hp_max at 100 the
    // player's points and percentages are the same number, so a counter-hit of 40 reads as 40
    // percent.
    s.player.role_id = 0x50000123;
    s.player.map_id = 520006;
    s.player.hp_max = 100;
    s.player.hp = 100;
    s.player.mp_max = 300;
    return s;
}

// Takes the enter answer and the units of the map.
void enter(Client& c) {
    // A failed assertion here leaves only this helper, not the test that called it. The bag, skill
    // and shortcut packets that follow the units are left to the caller.
    ASSERT_TRUE(c.send(0x0012, two_u32_s{1, 42}, kTwoDesc));
    take<player_subset>(c, 0xF200, kPlayerSubsetDesc);
    take<map_monster_r>(c, 0xF514, kMapMonsterRDesc);
    take<map_player_r_subset>(c, 0xF502, kMapPlayerRSubsetDesc);
}

TEST_F(StandinServerTest, SkillsAndShortcutsFollowTheWorld) {
    standin_game::Server server(fighting());
    ASSERT_TRUE(server.start(0));
    Client c(server.port());
    enter(c);
    bag_goods_s goods = take<bag_goods_s>(c, 0xF205, kBagGoodsDesc);
    EXPECT_EQ(goods.goods_id, 99401u);
    EXPECT_EQ(goods.count, 1);
    skill_res_s skill = take<skill_res_s>(c, 0xF220, kSkillResDesc);
    EXPECT_EQ(skill.sk_id, 200001u);
    EXPECT_EQ(skill.mp_cost, 10u);
    EXPECT_EQ(skill.learnt, 1);
    pkt_head_s head{};
    ASSERT_TRUE(c.next(&head));
    EXPECT_EQ(head.cmdid, 0xF223);
    // The shortcut body is not decoded, so the whole packet is dropped by the length from its
    // head.
    buf_del(c.in(), head.len);
}

// Plays a full fight against the numbers of fighting(): a blow does 120 damage and takes 30
// percent, a counter-hit takes 40, and a dead monster returns after two heartbeats.
TEST_F(StandinServerTest, FightRequestsAreAnsweredUntilTheMonsterDiesAndComesBack) {
    standin_game::Server server(fighting());
    ASSERT_TRUE(server.start(0));
    Client c(server.port());
    enter(c);
    take<bag_goods_s>(c, 0xF205, kBagGoodsDesc);
    take<skill_res_s>(c, 0xF220, kSkillResDesc);
    pkt_head_s head{};
    ASSERT_TRUE(c.next(&head));
    buf_del(c.in(), head.len);

    // Three blows, each hit back; the third counter-hit kills the own player.
    const uint32_t hps[] = {70, 40, 10};
    // 100 less 40 is 60, then 20; the third hit would go below zero and stops at 0.
    const uint32_t ownHps[] = {60, 20, 0};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(c.send(0x0701, three_u32_s{0x50000123, 121008, 2200001}, kThreeDesc));
        fight_res_s hit = take<fight_res_s>(c, 0xF701, kFightResDesc);
        EXPECT_EQ(hit.attacker_id, 0x50000123u);
        EXPECT_EQ(hit.target_id, 121008u);
        EXPECT_EQ(hit.damage, 120u);
        EXPECT_EQ(hit.skill, 200001u);
        EXPECT_EQ(hit.hit_kind, 0u) << i;
        EXPECT_EQ(hit.hp_percent, hps[i]) << i;
        fight_res_s back = take<fight_res_s>(c, 0xF701, kFightResDesc);
        EXPECT_EQ(back.attacker_id, 121008u);
        EXPECT_EQ(back.target_id, 0x50000123u);
        EXPECT_EQ(back.damage, 40u);
        EXPECT_EQ(back.hp_percent, ownHps[i]);
        // The blow and its counter-hit are numbered one after the other.
        EXPECT_EQ(back.serial, hit.serial + 1);
    }
    // Dead, nothing is answered until the revive.
    ASSERT_TRUE(c.send(0x0701, three_u32_s{0x50000123, 121008, 1200001}, kThreeDesc));
    // Sent right behind an attack made while dead. The next packet being the revive answer shows
    // that the attack got none.
    ASSERT_TRUE(c.send(0x0704, revive_req_s{1, 0x50000123}, kReviveReqDesc));
    // The answer carries the full values set in fighting(), 100 and 300.
    two_u32_s revive = take<two_u32_s>(c, 0xF704, kTwoDesc);
    EXPECT_EQ(revive.a, 100u);
    EXPECT_EQ(revive.b, 300u);
    // The fourth blow is critical and kills: the monster is gone, and comes back after two heartbeats.
    ASSERT_TRUE(c.send(0x0701, three_u32_s{0x50000123, 121008, 1200001}, kThreeDesc));
    // The monster had 10 percent left and a blow takes 30, so this stops at 0. A killed monster
    // does not hit back, and the further blow sent below at the fallen monster is not answered.
    fight_res_s hit = take<fight_res_s>(c, 0xF701, kFightResDesc);
    EXPECT_EQ(hit.hit_kind, 2u);
    EXPECT_EQ(hit.hp_percent, 0u);
    ASSERT_TRUE(c.send(0x0701, three_u32_s{0x50000123, 121008, 1200001}, kThreeDesc));
    // If the monster came back one beat early, or a wander move were sent while it is dead, the
    // second clock answer would not be the next packet and take() would fail.
    for (int beat = 0; beat < 2; ++beat) {
        ASSERT_TRUE(c.send(0x0007, time_sync_s{5, 0, 0, 0, 0, 0}, kTimeSyncDesc));
        take<time_sync_s>(c, 0xF007, kTimeSyncDesc);
    }
    map_monster_r again = take<map_monster_r>(c, 0xF514, kMapMonsterRDesc);
    EXPECT_EQ(again.id, 121008u);
    EXPECT_EQ(again.hp_percent, 100u);
}

}  // namespace

namespace {

// The requests of the bag and the character window, as the client frames them.
struct goods_count_wire_s {
    uint32_t a;
    uint32_t b;
    uint32_t c;
};
constexpr field_desc_s kGoodsCountWireDesc[] = {FD(goods_count_wire_s, a), FD(goods_count_wire_s, b),
                                                FD(goods_count_wire_s, c)};
struct role_wire_only_s {
    uint32_t role_id;
};
constexpr field_desc_s kRoleOnlyWireDesc[] = {FD(role_wire_only_s, role_id)};

// Checks the exact packets pushed on entering for a player with equipment, bag and talents, then
// how refused and granted requests change or keep that state.
TEST_F(StandinServerTest, EnteringPushesTheWorldModelAndFailingRequestsGetTheirFailureAnswers) {
    standin_game::Scenario s = loginRoad();
    std::string error;
    ASSERT_TRUE(standin_game::parseScenario("equip 11001 1 2 3 2\nbag_cells 4\nbag 91101 12\ntalent_points 3\n"
                                            "talent 1 0\ntalent 2 0\nfail 0x0403\nfail 0x0203\n",
                                            &s, &error))
        << error;
    // The attributes of the equipped piece are looked up in the game's tables under this
    // directory; the scenario line gives only its id and a few numbers.
    s.data = GAME_SOURCE_DIR "/Resources";
    s.pet = 0;
    standin_game::Server server(s);
    ASSERT_TRUE(server.start(0));
    Client client(server.port());
    ASSERT_TRUE(client.send(0x0012, empty_s{}, kEmptyDesc));
    pkt_head_s head{};
    std::vector<uint16_t> pushed;
    for (int i = 0; i < 6 && client.next(&head); ++i) {
        pushed.push_back(head.cmdid);
        if (head.cmdid == 0xF201) {
            player_equip_res_s piece{};
            ASSERT_GT(depacket(client.in(), kPlayerEquipResDesc, field_count(kPlayerEquipResDesc), &piece), 0);
            EXPECT_EQ(piece.equip_id, 11001u);
            EXPECT_EQ(piece.attributes[6], 50u);  // attack, from equipBase_new
            EXPECT_EQ(piece.attributes[0], 5u);   // crit ("equip_shenfa")
            // Decoding has already taken this packet off the buffer. Falling through to buf_del
            // would cut into the one behind it.
            continue;
        }
        buf_del(client.in(), head.len);
    }
    // The order is part of the check. The loop stops after six, so an extra packet would turn up
    // below in place of the answer to 0x0403.
    EXPECT_EQ(pushed, (std::vector<uint16_t>{0xF200, 0xF201, 0xF204, 0xF205, 0xF261, 0xF262}));

    // A failing sale answers {1} alone; a failing sort sends the bag as it was.
    ASSERT_TRUE(client.send(0x0403, goods_count_wire_s{12, 91101, 1001}, kGoodsCountWireDesc));
    ASSERT_TRUE(client.next(&head));
    EXPECT_EQ(head.cmdid, 0xF403);
    sale_prop_res_s sale{};
    ASSERT_GT(depacket(client.in(), kSalePropResDesc, field_count(kSalePropResDesc), &sale), 0);
    EXPECT_EQ(sale.result, 1);
    ASSERT_TRUE(client.send(0x0203, role_wire_only_s{1001}, kRoleOnlyWireDesc));
    ASSERT_TRUE(client.next(&head));
    EXPECT_EQ(head.cmdid, 0xF205);
    buf_del(client.in(), head.len);
    // Learning a talent takes a point; reset gives every point back.
    talent_learn_req_s learn{1001, 2};
    ASSERT_TRUE(client.send(0x0263, learn, kTalentLearnReqDesc));
    ASSERT_TRUE(client.next(&head));
    talent_learn_res_s learnt{};
    ASSERT_GT(depacket(client.in(), kTalentLearnResDesc, field_count(kTalentLearnResDesc), &learnt), 0);
    EXPECT_EQ(learnt.talent_id, 2);
    EXPECT_EQ(learnt.level, 1);
    // The scenario starts with 3 points and talent 2 at level 0; learning it leaves 2 points and
    // level 1, and the reset below returns to 3.
    EXPECT_EQ(learnt.free_points, 2u);
    ASSERT_TRUE(client.send(0x0264, role_wire_only_s{1001}, kRoleOnlyWireDesc));
    ASSERT_TRUE(client.next(&head));
    talent_reset_res_s reset{};
    ASSERT_GT(depacket(client.in(), kTalentResetResDesc, field_count(kTalentResetResDesc), &reset), 0);
    EXPECT_EQ(reset.free_points, 3u);
}

// --- the task book ---

struct task_op_wire_s {
    uint32_t role_id;
    uint16_t task_id;
    uint16_t kind;
};
constexpr field_desc_s kTaskOpWireDesc[] = {FD(task_op_wire_s, role_id), FD(task_op_wire_s, task_id),
                                            FD(task_op_wire_s, kind)};

// A player of the sample tables' task chain on the field with one bandit (kind 21008) that falls in
// one blow and comes back on the next heartbeat.
standin_game::Scenario taskWorld(const char* lines) {
    // The caller's lines are appended to the shared ones, so a later "fight" or "counter" line
    // with a kind at its end can single out one monster. "fight 120 100" takes all 100 percent in
    // one blow, and "respawn 1" needs one heartbeat.
    standin_game::Scenario s;
    std::string error;
    EXPECT_TRUE(standin_game::parseScenario(std::string("unit monster 520006 121008 900 500 5 100\n"
                                                        "unit monster 520006 121017 1500 700 8 100\n"
                                                        "fight 120 100\nrespawn 1\n") +
                                                lines,
                                            &s, &error))
        << error;
    s.data = GAME_SOURCE_DIR "/Resources";
    s.player.role_id = 0x50000123;
    s.player.job = 1;
    s.player.map_id = 520006;
    s.player.hp_max = s.player.hp = 100;
    // The money answers carry the new total and not the gain, so this 1000 is part of the expected
    // values: a reward of 200 reads as 1200.
    s.player.bag_silver = 1000;
    return s;
}

// Takes the player record and the two monsters. The task list is not pushed on entering, so the
// next packet belongs to the first request that follows.
void enterField(Client& c) {
    ASSERT_TRUE(c.send(0x0012, two_u32_s{1, 42}, kTwoDesc));
    take<player_subset>(c, 0xF200, kPlayerSubsetDesc);
    take<map_monster_r>(c, 0xF514, kMapMonsterRDesc);
    take<map_monster_r>(c, 0xF514, kMapMonsterRDesc);
}

std::vector<tasklistres_s> mainList(Client& c) {
    pkt_head_s head{};
    EXPECT_TRUE(c.next(&head));
    EXPECT_EQ(head.cmdid, 0xF601);
    // The array gets its own release function as deleter, as it comes from darray_calloc.
    std::unique_ptr<darray_s, void (*)(darray_s*)> da(darray_calloc(4, sizeof(tasklistres_s)), darray_free);
    EXPECT_GE(depacket_da(c.in(), kTaskListResDesc, field_count(kTaskListResDesc), da.get()), 0);
    const auto* first = reinterpret_cast<const tasklistres_s*>(da->data);
    // Copies the records out before the array is freed on return. A list without entries gives an
    // empty vector, which one test relies on.
    return std::vector<tasklistres_s>(first, first + da->count);
}

// Follows a kill goal from offered to complete, with a gathering goal beside it. The tests show
// the states: 2 is offered, 0 accepted, 1 goal reached.
TEST_F(StandinServerTest, KillsAndGatheringAdvanceTheAcceptedGoalsUntilTheirCount) {
    LogLines log;
    standin_game::Server server(taskWorld("task main 17002 2 0 0\ntask main 17003 0 1 0\n"));
    server.setLog(log.sink());
    ASSERT_TRUE(server.start(0));
    Client c(server.port());
    enterField(c);

    // Not accepted yet: no hand-in, and a kill counts for nothing.
    ASSERT_TRUE(c.send(0x0608, task_op_wire_s{0x50000123, 17002, 1}, kTaskOpWireDesc));
    finish_task_res_s res = take<finish_task_res_s>(c, 0xF608, kFinishTaskResDesc);
    EXPECT_EQ(res.task_id, 17002);
    EXPECT_EQ(res.result, 1);
    // Accepting is answered with result 0 and then the whole list, in which the task has gone from
    // state 2 to 0.
    ASSERT_TRUE(c.send(0x0602, task_op_wire_s{0x50000123, 17002, 1}, kTaskOpWireDesc));
    EXPECT_EQ(take<finish_task_res_s>(c, 0xF602, kFinishTaskResDesc).result, 0);
    std::vector<tasklistres_s> list = mainList(c);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].task_id, 17002);
    EXPECT_EQ(list[0].state, 0);
    EXPECT_EQ(list[0].flag, 1);  // the tracker shows the count
    EXPECT_EQ(list[0].progress, 0);

    // Five bandits (kind 21008, task_condition_munber 5); the wolf of another kind counts for nothing.
    ASSERT_TRUE(c.send(0x0701, three_u32_s{0x50000123, 121017, 1200001}, kThreeDesc));
    // No task list follows this kill, as it counts toward neither goal; the next packet read is
    // the first bandit's.
    EXPECT_EQ(take<fight_res_s>(c, 0xF701, kFightResDesc).hp_percent, 0u);
    for (int kill = 1; kill <= 5; ++kill) {
        SCOPED_TRACE(kill);
        ASSERT_TRUE(c.send(0x0701, three_u32_s{0x50000123, 121008, 1200001}, kThreeDesc));
        EXPECT_EQ(take<fight_res_s>(c, 0xF701, kFightResDesc).hp_percent, 0u);
        list = mainList(c);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].progress, kill);
        // The fourth kill still leaves state 0, the fifth sets 1.
        EXPECT_EQ(list[0].state, kill < 5 ? 0 : 1);
        EXPECT_EQ(list[1].progress, 0);  // the gathering goal stays
        if (kill == 1) {
            ASSERT_TRUE(c.send(0x0608, task_op_wire_s{0x50000123, 17002, 1}, kTaskOpWireDesc));
            EXPECT_EQ(take<finish_task_res_s>(c, 0xF608, kFinishTaskResDesc).result, 1);  // one of five
        }
        // The bandit comes back on the heartbeat (the wolf too, the first time).
        ASSERT_TRUE(c.send(0x0007, time_sync_s{5, 0, 0, 0, 0, 0}, kTimeSyncDesc));
        take<time_sync_s>(c, 0xF007, kTimeSyncDesc);
        take<map_monster_r>(c, 0xF514, kMapMonsterRDesc);
        if (kill == 1) take<map_monster_r>(c, 0xF514, kMapMonsterRDesc);
    }

    // A herb of the gathering task counts; another object, or another task, does not.
    ASSERT_TRUE(c.send(0x0607, collect_wire_s{0x50000123, 17003, 1, 28002}, kCollectWireDesc));
    // This request and the one above it are not answered, so the single list read below belongs to
    // the third.
    ASSERT_TRUE(c.send(0x0607, collect_wire_s{0x50000123, 17002, 1, 28001}, kCollectWireDesc));
    ASSERT_TRUE(c.send(0x0607, collect_wire_s{0x50000123, 17003, 1, 28001}, kCollectWireDesc));
    list = mainList(c);
    EXPECT_EQ(list[1].task_id, 17003);
    EXPECT_EQ(list[1].progress, 1);
    EXPECT_EQ(list[1].state, 0);
    // Those two took no reply; nothing was left unanswered.
    size_t quiet = 0;
    for (const std::string& line : log.lines()) {
        quiet += line.find("0x0607 seq 0 takes no reply") != std::string::npos;
        EXPECT_EQ(line.find("no answer"), std::string::npos) << line;
    }
    // Exactly the two that did not count. The third was answered with a list and is not logged as
    // taking no reply.
    EXPECT_EQ(quiet, 2u);
}

// The task world with the player at a level, its experience and need.
standin_game::Scenario atLevel(const char* lines, uint16_t level, uint32_t exp, uint32_t need) {
    // Overrides the level fields after taskWorld() has parsed its text, for the same reason as the
    // player fields there.
    standin_game::Scenario s = taskWorld(lines);
    s.player.level = level;
    s.player.exp = exp;
    s.player.exp_next = need;
    return s;
}

// Checks the whole chain of packets after a hand-in: result, experience, level, remaining
// experience, money, goods, list. The task line starts with its goal already reached, so it can be
// handed in at once.
TEST_F(StandinServerTest, AHandInPaysItsRowRaisesTheLevelsItReachesAndListsTheNextTask) {
    standin_game::Scenario s =
        atLevel("task main 17002 1 1 5\ntask_next 17002 17003\nfight 120 10 21017\ncounter 40 21017\n", 5, 2400, 2500);
    // Low on purpose: without the refill on level-up, the later hit of 40 would leave 0 instead of
    // 60.
    s.player.hp = 30;
    standin_game::Server server(s);
    ASSERT_TRUE(server.start(0));
    Client c(server.port());
    enterField(c);
    ASSERT_TRUE(c.send(0x0608, task_op_wire_s{0x50000123, 17002, 1}, kTaskOpWireDesc));
    EXPECT_EQ(take<finish_task_res_s>(c, 0xF608, kFinishTaskResDesc).result, 0);
    // 500 experience (task_actual_combat): the gain shown, level 6 (player_level_up.csv: 2500 at 5,
    // 3600 at 6), the rest not shown.
    reward_exp_res_s gain = take<reward_exp_res_s>(c, 0xF240, kRewardExpResDesc);
    EXPECT_EQ(gain.level, 5);
    // 2400 + 500 = 2900, shown against the old need of 2500. The level then costs 2500, which
    // leaves the 400 checked below.
    EXPECT_EQ(gain.exp, 2900u);
    EXPECT_EQ(gain.exp_next, 2500u);
    EXPECT_EQ(gain.show, 1);
    level_up_res_s up = take<level_up_res_s>(c, 0xF231, kLevelUpResDesc);
    EXPECT_EQ(up.level, 6);
    EXPECT_EQ(up.hp_max, 100u);
    reward_exp_res_s left = take<reward_exp_res_s>(c, 0xF240, kRewardExpResDesc);
    EXPECT_EQ(left.level, 6);
    EXPECT_EQ(left.exp, 400u);
    EXPECT_EQ(left.exp_next, 3600u);
    EXPECT_EQ(left.show, 0);
    other_reward_res_s money = take<other_reward_res_s>(c, 0xF241, kOtherRewardResDesc);
    EXPECT_EQ(money.sliver, 1200u);  // task_sliver 200
    EXPECT_EQ(money.yuanbao, 0u);
    operate_goods_res_s goods = take<operate_goods_res_s>(c, 0xF207, kOperateGoodsResDesc);
    EXPECT_EQ(goods.goods_id, 91101u);  // task_reward 91101#2
    EXPECT_EQ(goods.count, 2);
    EXPECT_EQ(goods.operation, 0);  // goods that came in, which the client shows gained
    std::vector<tasklistres_s> list = mainList(c);
    ASSERT_EQ(list.size(), 1u);
    // The task handed in is gone, and the one named by task_next stands in its place, offered but
    // not accepted.
    EXPECT_EQ(list[0].task_id, 17003);
    EXPECT_EQ(list[0].state, 2);
    // The level-up filled the own player: the wolf's counter-hit takes 40 of 100, not the 30 left.
    ASSERT_TRUE(c.send(0x0701, three_u32_s{0x50000123, 121017, 1200001}, kThreeDesc));
    // The player's own blow comes first. It takes only 10 percent, so the wolf lives and the
    // second packet is its hit back.
    take<fight_res_s>(c, 0xF701, kFightResDesc);
    EXPECT_EQ(take<fight_res_s>(c, 0xF701, kFightResDesc).hp_percent, 60u);
    // Gone from the list, the task is handed in no more.
    ASSERT_TRUE(c.send(0x0608, task_op_wire_s{0x50000123, 17002, 1}, kTaskOpWireDesc));
    EXPECT_EQ(take<finish_task_res_s>(c, 0xF608, kFinishTaskResDesc).result, 1);
}

// Covers the top of the level table and a reward that depends on the job. Two tasks are handed in
// one after the other, and the second builds on the totals the first has left.
TEST_F(StandinServerTest, PastTheLastLevelRowTheNeedStaysAndTheJobsPieceIsPaid) {
    standin_game::Scenario s = atLevel("task main 17001 0 0 0\ntask main 17004 1 1 1\n", 10, 9500, 10000);
    s.player.job = 2;
    standin_game::Server server(s);
    ASSERT_TRUE(server.start(0));
    Client c(server.port());
    enterField(c);
    // 17004: 1500 experience, 500 silver, 10 yuanbao, 95001#1; level 11 has no row.
    ASSERT_TRUE(c.send(0x0608, task_op_wire_s{0x50000123, 17004, 1}, kTaskOpWireDesc));
    EXPECT_EQ(take<finish_task_res_s>(c, 0xF608, kFinishTaskResDesc).result, 0);
    take<reward_exp_res_s>(c, 0xF240, kRewardExpResDesc);
    EXPECT_EQ(take<level_up_res_s>(c, 0xF231, kLevelUpResDesc).level, 11);
    reward_exp_res_s left = take<reward_exp_res_s>(c, 0xF240, kRewardExpResDesc);
    // 9500 + 1500 = 11000, less the need of 10000, leaves 1000. With no row for level 11 the need
    // stays at 10000.
    EXPECT_EQ(left.exp, 1000u);
    EXPECT_EQ(left.exp_next, 10000u);
    other_reward_res_s money = take<other_reward_res_s>(c, 0xF241, kOtherRewardResDesc);
    EXPECT_EQ(money.sliver, 1500u);
    EXPECT_EQ(money.yuanbao, 10u);
    EXPECT_EQ(take<operate_goods_res_s>(c, 0xF207, kOperateGoodsResDesc).goods_id, 95001u);
    // The contents do not matter here, but the packet must be taken so the next answer comes to
    // the front.
    mainList(c);
    // 17001, a talk task accepted, is handed in at its NPC's word: 200 experience, the job-2 blade.
    ASSERT_TRUE(c.send(0x0608, task_op_wire_s{0x50000123, 17001, 1}, kTaskOpWireDesc));
    EXPECT_EQ(take<finish_task_res_s>(c, 0xF608, kFinishTaskResDesc).result, 0);
    // 1000 + 200 = 1200, below the need, so a single experience packet comes and no level-up.
    EXPECT_EQ(take<reward_exp_res_s>(c, 0xF240, kRewardExpResDesc).exp, 1200u);
    take<other_reward_res_s>(c, 0xF241, kOtherRewardResDesc);
    EXPECT_EQ(take<operate_goods_res_s>(c, 0xF207, kOperateGoodsResDesc).goods_id, 93011u);
    operate_goods_res_s blade = take<operate_goods_res_s>(c, 0xF207, kOperateGoodsResDesc);
    EXPECT_EQ(blade.goods_id, 12001u);
    EXPECT_EQ(blade.type, 0);  // equipment
    // Both tasks are handed in and the scenario names no successor, so an empty list is sent.
    EXPECT_TRUE(mainList(c).empty());
}

TEST_F(StandinServerTest, AMonsterKindOfItsOwnHitsBackHarder) {
    // The counter without a kind applies to every monster but the one named with 21017, the kind
    // of unit 121017. Blows of 10 percent keep both monsters alive to hit back, and 5 + 60 leaves
    // the player 35 of 100, so neither blow goes unanswered.
    standin_game::Scenario s = taskWorld("fight 120 10\ncounter 5\ncounter 60 21017\n");
    standin_game::Server server(s);
    ASSERT_TRUE(server.start(0));
    Client c(server.port());
    enterField(c);
    const uint32_t targets[] = {121008, 121017};
    const uint32_t damage[] = {5, 60};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(c.send(0x0701, three_u32_s{0x50000123, targets[i], 1200001}, kThreeDesc));
        take<fight_res_s>(c, 0xF701, kFightResDesc);
        fight_res_s back = take<fight_res_s>(c, 0xF701, kFightResDesc);
        EXPECT_EQ(back.attacker_id, targets[i]);
        EXPECT_EQ(back.damage, damage[i]);
    }
}

}  // namespace
