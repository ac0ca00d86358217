/*
 * Runs the socket helpers against real TCP connections on loopback. A listener supplies the far
 * end, each test opens the near end through the helpers, and plain system calls check the result.
 * Where a test depends on name lookup, a scoped object swaps in a resolver with fixed answers and
 * restores the former one at its end. Leaks are found by comparing the lowest free descriptor
 * number before and after a call, so nothing else in the process may open or close descriptors in
 * between.
 */
#include "Common/sock.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Common/varint.h"

namespace {

// The lowest free descriptor number: unchanged across a call means the call left nothing open.
int lowest_free_fd() {
    // dup picks the lowest unused number, and closing it at once leaves the descriptor table as it
    // was. Descriptor 0 has to be open for this probe.
    int fd = dup(0);
    close(fd);
    return fd;
}

// F_GETFD only reads the descriptor's flags, so asking changes nothing; it fails for a number that
// is not open.
bool is_open(int fd) { return fcntl(fd, F_GETFD) != -1; }

// Gives up after five seconds. End of stream and a reset also end the wait with true, not only
// incoming data.
bool wait_readable(int fd) {
    struct pollfd p = {fd, POLLIN, 0};
    return poll(&p, 1, 5000) == 1;
}

// Owns the listening socket and closes it at the end of its scope. Sockets from accept_one belong
// to the caller.
struct Listener {
    int sock = -1;
    int port = 0;
    explicit Listener(int backlog = 16) {
        struct sockaddr_in addr = {};
        // The port stays 0, so the system picks a free one; it is read back below.
        addr.sin_family = AF_INET;
        inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
        sock = sk_listen(reinterpret_cast<struct sockaddr*>(&addr), sizeof addr);
        // Calling listen again on a listening socket only changes its queue length. 16 stands for
        // keeping what sk_listen set.
        if (backlog != 16) listen(sock, backlog);
        sk_addr_s local{};
        sk_localaddr(sock, &local);
        // sk_addr_s carries the port in network order, while sk_connect takes it in host order.
        port = ntoh16(local.port);
    }
    ~Listener() { close(sock); }
    int accept_one() const { return accept(sock, nullptr, nullptr); }
};

// Stands in for the system resolver: "game.test" is loopback, every other name fails.
std::vector<std::string> g_queries;
// Notes the name before answering, so failed lookups are recorded too. Returns 0 on success and -1
// on failure.
int fake_resolver(const char* host, struct in_addr* out) {
    g_queries.push_back(host);
    if (std::string(host) != "game.test") return -1;
    return inet_pton(AF_INET, "127.0.0.1", out) == 1 ? 0 : -1;
}

// Clears the recorded names on entry, so g_queries holds only lookups made during this object's
// life.
struct FakeResolver {
    sk_resolver_fn previous;
    FakeResolver() : previous(sk_set_resolver(fake_resolver)) { g_queries.clear(); }
    ~FakeResolver() { sk_set_resolver(previous); }
};

TEST(Sock, ConnectsByAddressAndByName) {
    Listener server;
    ASSERT_GE(server.sock, 0);
    struct Case {
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"127.0.0.1", server.port},
        {"localhost", server.port},
        {"127.0.0.1", server.port + 65536},  // only the low 16 bits count
    };
    for (const auto& c : cases) {
        // The kernel finishes the handshake while the connection waits in the listener's queue, so
        // one thread can connect first and accept afterwards.
        int s = sk_connect(c.host, c.port);
        ASSERT_GE(s, 0) << c.host << " " << strerror(errno);
        int peer = server.accept_one();
        sk_addr_s mine{}, theirs{};
        ASSERT_EQ(sk_localaddr(s, &mine), 0);
        ASSERT_EQ(sk_peeraddr(peer, &theirs), 0);
        // The client's own address must be what the accepted socket sees as its peer.
        EXPECT_EQ(mine.ip, theirs.ip);
        EXPECT_EQ(mine.port, theirs.port);
        EXPECT_STREQ(sk_ntoa(mine.ip), "127.0.0.1");
        close(peer);
        close(s);
    }
}

TEST(Sock, DottedAddressIsNotLookedUpAndNamesGoThroughTheResolver) {
    Listener server;
    FakeResolver fake;
    int s = sk_connect("127.0.0.1", server.port);
    ASSERT_GE(s, 0);
    close(s);
    EXPECT_TRUE(g_queries.empty());
    s = sk_connect("game.test", server.port);
    ASSERT_GE(s, 0);
    close(s);
    // Compared before the sk_name calls below, which ask the resolver again.
    EXPECT_EQ(g_queries, std::vector<std::string>{"game.test"});
    char buf[40];
    EXPECT_STREQ(sk_name(buf, sizeof buf, "game.test"), "127.0.0.1");
    EXPECT_EQ(sk_name(buf, sizeof buf, "nowhere.test"), nullptr);
}

TEST(Sock, FailedOpensLeaveNoDescriptor) {
    Listener server;
    FakeResolver fake;
    // A port nothing listens on: take one from a listener and close it.
    int closed_port;
    {
        Listener gone;
        closed_port = gone.port;
    }
    struct Case {
        const char* host;
        int port;
        int err;
    };
    const Case cases[] = {
        {"nowhere.test", server.port, EHOSTUNREACH},  // does not resolve
        {"999.0.0.1", server.port, EINVAL},           // digits and dots, but no address
        {"127.0.0", server.port, EINVAL},
        {"", server.port, EINVAL},
        {"255.255.255.255.1", server.port, EINVAL},
        {nullptr, server.port, EINVAL},
        {"127.0.0.1", closed_port, ECONNREFUSED},
    };
    for (const auto& c : cases) {
        int before = lowest_free_fd();
        // Zero and a positive timeout must fail with the same errno.
        for (int timeout_ms : {0, 2000}) {
            errno = 0;
            EXPECT_EQ(sk_connect(c.host, c.port, timeout_ms), -1) << (c.host ? c.host : "null");
            EXPECT_EQ(errno, c.err) << (c.host ? c.host : "null") << " " << timeout_ms;
            EXPECT_EQ(lowest_free_fd(), before);
        }
        if (c.err == ECONNREFUSED) continue;  // a non-blocking connect learns that only later
        // A preset value shows that a failed call writes -1 to the output itself.
        int out = 123;
        EXPECT_EQ(sk_nonblock_connect(c.host, c.port, &out), -1);
        EXPECT_EQ(out, -1);
        EXPECT_EQ(lowest_free_fd(), before);
    }
}

TEST(Sock, NonblockingConnectCompletesLater) {
    Listener server;
    int s = -1;
    int rc = sk_nonblock_connect("127.0.0.1", server.port, &s);
    ASSERT_GE(s, 0);
    // A loopback connect may finish at once or still be in progress; both are accepted, and s is
    // set either way.
    if (rc != 0) {
        EXPECT_EQ(errno, EINPROGRESS);
    }
    EXPECT_TRUE(fcntl(s, F_GETFL) & O_NONBLOCK);
    struct pollfd p = {s, POLLOUT, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1);
    int peer = server.accept_one();
    EXPECT_GE(peer, 0);
    close(peer);
    close(s);
}

TEST(Sock, BoundedConnectGivesBlockingSocketOrTimesOut) {
    Listener server;
    int s = sk_connect("127.0.0.1", server.port, 2000);
    ASSERT_GE(s, 0);
    // A connect with a time limit must still hand back a blocking socket.
    EXPECT_FALSE(fcntl(s, F_GETFL) & O_NONBLOCK);
    close(s);

    // A listener whose queue is full drops further handshakes, so the connect never completes.
    Listener full(0);
    std::vector<int> queued;
    // Nothing accepts from this listener, so eight pending connects overfill its queue. Their
    // descriptors stay open until the end to keep it full.
    for (int i = 0; i < 8; ++i) {
        int q = -1;
        sk_nonblock_connect("127.0.0.1", full.port, &q);
        queued.push_back(q);
    }
    // Taken after the queued sockets exist, so only a descriptor left by the timed-out call would
    // change it.
    int before = lowest_free_fd();
    errno = 0;
    EXPECT_EQ(sk_connect("127.0.0.1", full.port, 200), -1);
    EXPECT_EQ(errno, ETIMEDOUT);
    EXPECT_EQ(lowest_free_fd(), before);
    for (int q : queued) close(q);
}

TEST(Sock, CloseAndResetReleaseDescriptorAndEndTheStream) {
    struct Case {
        int (*closer)(int);
        ssize_t peer_recv;  // what the peer's next receive gives
        int peer_errno;
    };
    // A shutdown shows the peer the end of the stream; a zero linger sends a reset.
    const Case cases[] = {{sk_close, 0, 0}, {sk_rst, -1, ECONNRESET}};
    for (const auto& c : cases) {
        Listener server;
        int s = sk_connect("127.0.0.1", server.port);
        int peer = server.accept_one();
        ASSERT_EQ(c.closer(s), 0);
        EXPECT_FALSE(is_open(s));
        char byte;
        // The close or reset must have arrived before the receive is judged.
        ASSERT_TRUE(wait_readable(peer));
        // A receive that returns 0 leaves errno alone, so it is cleared for the comparison with 0.
        errno = 0;
        EXPECT_EQ(recv(peer, &byte, 1, 0), c.peer_recv);
        EXPECT_EQ(errno, c.peer_errno);
        close(peer);
    }
    EXPECT_EQ(sk_close(-1), -1);
}

TEST(Sock, ModesOptionsAndPendingBytes) {
    Listener server;
    int s = sk_bind_connect("127.0.0.1", server.port, "127.0.0.1");
    ASSERT_GE(s, 0);
    int peer = server.accept_one();
    EXPECT_EQ(sk_nonblock(s), 0);
    EXPECT_TRUE(fcntl(s, F_GETFL) & O_NONBLOCK);
    EXPECT_EQ(sk_block(s), 0);
    EXPECT_FALSE(fcntl(s, F_GETFL) & O_NONBLOCK);
    EXPECT_EQ(sk_nonagle(s), 0);
    EXPECT_EQ(sk_reuseaddr(s), 0);
    EXPECT_EQ(sk_peek_recvbuf(s), 0);
    ASSERT_EQ(send(peer, "hello", 5, 0), 5);
    // Delivery is asynchronous even on loopback; without the wait the count could still be 0.
    ASSERT_TRUE(wait_readable(s));
    EXPECT_EQ(sk_peek_recvbuf(s), 5);
    EXPECT_EQ(sk_peeraddr(s, nullptr), -1);
    EXPECT_EQ(sk_bind_connect("127.0.0.1", server.port, "not-an-address"), -1);
    EXPECT_EQ(sk_listen(nullptr, 0), -1);
    EXPECT_EQ(sk_wsa_init(), 0);
    EXPECT_EQ(sk_wsa_release(), 0);
    close(peer);
    close(s);
}

TEST(Sock, NtoaUsesMemoryOrderAndOneBufferPerThread) {
    const unsigned char bytes[4] = {10, 1, 2, 3};
    uint32_t ip;
    // Copying the bytes keeps their memory order, so the expected text is the same on
    // little-endian and big-endian machines.
    memcpy(&ip, bytes, 4);
    const char* first = sk_ntoa(ip);
    EXPECT_STREQ(first, "10.1.2.3");
    EXPECT_EQ(sk_ntoa(0), first);
    EXPECT_STREQ(first, "0.0.0.0");
    const char* other = nullptr;
    std::string other_text;
    std::thread([&] {
        other = sk_ntoa(0xFFFFFFFFu);
        // Copied inside the thread, because its buffer ends with it; after the join only the
        // address is compared.
        other_text = other;
    }).join();
    EXPECT_NE(other, first);
    EXPECT_EQ(other_text, "255.255.255.255");
    EXPECT_STREQ(first, "0.0.0.0");
}

}  // namespace
