/*
 * Opens, connects, inspects and closes TCP sockets through plain BSD calls. The connecting
 * functions take a descriptor from open_stream and pass it to connect_to, which closes it on
 * failure unless the connect is still under way, so the errno left behind also tells who owns the
 * descriptor. For that reason the cleanup paths take care not to disturb errno. The state shared
 * between threads is the resolver pointer, an atomic that sk_name reads and sk_set_resolver swaps.
 */
#include "Common/sock.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Common/helpers.h"
#include "Common/varint.h"

namespace {

int system_resolver(const char* host, struct in_addr* out) {
    struct addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo* found = nullptr;
    // getaddrinfo reports through its return value rather than a dependable errno; sk_name sets
    // EHOSTUNREACH for a failure here.
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return -1;
    *out = reinterpret_cast<const struct sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return 0;
}

// Never null, since sk_set_resolver turns null into system_resolver, so sk_name can call it
// without a check.
std::atomic<sk_resolver_fn> g_resolver{system_resolver};

// close may overwrite errno, and callers need the code of the step that failed before it.
void close_keep_errno(int sock) {
    int saved = errno;
    close(sock);
    errno = saved;
}

// The peer address for a host text: digits and dots are taken as a dotted address, anything else
// is resolved first.
int fill_peer(struct sockaddr_in* addr, const char* host, int port) {
    if (!host) {
        errno = EINVAL;
        return -1;
    }
    memset(addr, 0, sizeof *addr);
    addr->sin_family = AF_INET;
    // The mask makes a port wrap: 65616 becomes 80.
    addr->sin_port = hton16(static_cast<uint16_t>(port & 0xFFFF));
    // Must outlive the if block, because dotted may point into it until inet_pton has run.
    char resolved[40];
    const char* dotted = host;
    if (!detect_num(host)) {
        dotted = sk_name(resolved, sizeof resolved, host);
        if (!dotted) return -1;
    }
    if (inet_pton(AF_INET, dotted, &addr->sin_addr) != 1) {
        errno = EINVAL;
        return -1;
    }
    return 0;
}

int set_fionbio(int sock, int on) { return ioctl(sock, FIONBIO, &on); }

// The options set through here are plain on/off switches, so the value is fixed at 1.
int set_int_option(int sock, int level, int name) {
    int one = 1;
    return setsockopt(sock, level, name, &one, sizeof one);
}

// Waits for a non-blocking connect to finish; 0 when it connected.
int finish_connect(int sock, int timeout_ms) {
    struct pollfd p = {sock, POLLOUT, 0};
    int ready;
    do {
        ready = poll(&p, 1, timeout_ms);
    } while (ready < 0 && errno == EINTR);
    // poll returns 0 on a timeout and leaves errno alone, so the code is set by hand.
    if (ready == 0) errno = ETIMEDOUT;
    if (ready <= 0) return -1;
    // Writable only means that the connect has ended, well or badly; SO_ERROR holds the result,
    // with 0 for connected.
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(sock, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return -1;
    if (err != 0) {
        errno = err;
        return -1;
    }
    return 0;
}

// A null local_ip leaves the choice of local address to the system. With one given, the port stays
// 0, so bind picks a free port.
int open_stream(bool nonblock, const char* local_ip) {
    int sock = socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0) return -1;
    if (nonblock && sk_nonblock(sock) != 0) {
        close_keep_errno(sock);
        return -1;
    }
    if (!local_ip) return sock;
    struct sockaddr_in local = {};
    local.sin_family = AF_INET;
    if (inet_pton(AF_INET, local_ip, &local.sin_addr) != 1) {
        // Closed before errno is set, so that close cannot replace EINVAL.
        close(sock);
        errno = EINVAL;
        return -1;
    }
    if (bind(sock, reinterpret_cast<struct sockaddr*>(&local), sizeof local) != 0) {
        close_keep_errno(sock);
        return -1;
    }
    return sock;
}

// Connects sock to host:port. Returns 0, or -1; the socket is closed on failure unless the connect
// is still in progress on a non-blocking socket.
int connect_to(int sock, const char* host, int port) {
    struct sockaddr_in peer;
    if (fill_peer(&peer, host, port) != 0) {
        close_keep_errno(sock);
        return -1;
    }
    int rc;
    do {
        rc = connect(sock, reinterpret_cast<struct sockaddr*>(&peer), sizeof peer);
    } while (rc != 0 && errno == EINTR);
    // A connect in progress also returns -1 but leaves the socket open, so callers must look at
    // errno before they reuse or close the descriptor.
    if (rc == 0 || errno == EINPROGRESS) return rc;
    close_keep_errno(sock);
    return -1;
}

int address_of(int sock, sk_addr_s* out, bool peer) {
    if (!out) return -1;
    struct sockaddr_in addr = {};
    socklen_t len = sizeof addr;
    auto* sa = reinterpret_cast<struct sockaddr*>(&addr);
    if ((peer ? getpeername(sock, sa, &len) : getsockname(sock, sa, &len)) != 0) return -1;
    out->ip = addr.sin_addr.s_addr;
    out->port = addr.sin_port;
    return 0;
}

}  // namespace

// The swap is a single atomic step, so the pointer returned is exactly the one replaced, even when
// threads race.
sk_resolver_fn sk_set_resolver(sk_resolver_fn fn) { return g_resolver.exchange(fn ? fn : system_resolver); }

// A buffer of 16 bytes holds any dotted address with its terminator; a smaller one can make
// inet_ntop fail, which gives null.
char* sk_name(char* buf, size_t size, const char* host) {
    if (!buf || !host) return nullptr;
    struct in_addr addr;
    if (g_resolver.load()(host, &addr) != 0) {
        errno = EHOSTUNREACH;
        return nullptr;
    }
    return inet_ntop(AF_INET, &addr, buf, static_cast<socklen_t>(size)) ? buf : nullptr;
}

// With timeout_ms 3000 the socket starts non-blocking, connect gives EINPROGRESS, finish_connect
// polls for up to 3000 ms and sk_block restores blocking mode. With 0 the socket blocks from the
// start and connect itself does the waiting.
int sk_connect(const char* host, int port, int timeout_ms) {
    bool bounded = timeout_ms > 0;
    int sock = open_stream(bounded, nullptr);
    if (sock < 0) return -1;
    int rc = connect_to(sock, host, port);
    if (rc != 0 && errno != EINPROGRESS) return -1;  // connect_to closed it
    // A blocking socket does not report EINPROGRESS; a bounded one waits here.
    if ((rc != 0 && (!bounded || finish_connect(sock, timeout_ms) != 0)) || (bounded && sk_block(sock) != 0)) {
        close_keep_errno(sock);
        return -1;
    }
    return sock;
}

int sk_nonblock_connect(const char* host, int port, int* out) {
    if (!out) return -1;
    *out = open_stream(true, nullptr);
    if (*out < 0) return -1;
    int rc = connect_to(*out, host, port);
    // connect_to has closed the socket by now; -1 keeps the caller from closing a number that may
    // already belong to another descriptor.
    if (rc != 0 && errno != EINPROGRESS) *out = -1;
    return rc;
}

int sk_bind_connect(const char* host, int port, const char* local_ip) {
    if (!local_ip) {
        errno = EINVAL;
        return -1;
    }
    int sock = open_stream(false, local_ip);
    if (sock < 0) return -1;
    return connect_to(sock, host, port) == 0 ? sock : -1;
}

int sk_nonblock(int sock) { return set_fionbio(sock, 1); }

int sk_block(int sock) { return set_fionbio(sock, 0); }

int sk_close(int sock) {
    if (sock < 0) {
        errno = EBADF;
        return -1;
    }
    shutdown(sock, SHUT_RDWR);  // fails harmlessly on a socket that never connected
    return close(sock);
}

int sk_rst(int sock) {
    // Linger on with zero seconds: close drops unsent data instead of delivering it. If the option
    // cannot be set, the socket stays open and still belongs to the caller.
    struct linger lg = {1, 0};
    if (setsockopt(sock, SOL_SOCKET, SO_LINGER, &lg, sizeof lg) != 0) return -1;
    return close(sock);
}

int sk_listen(const struct sockaddr* addr, socklen_t len) {
    if (!addr) return -1;
    int sock = socket(addr->sa_family, SOCK_STREAM, 0);
    if (sock < 0) return -1;
    // SO_REUSEADDR has to be set before bind to have an effect on it; the || chain keeps that
    // order and stops at the first failure. The kernel caps the backlog at its own limit.
    if (sk_reuseaddr(sock) != 0 || bind(sock, addr, len) != 0 || listen(sock, 65536) != 0) {
        close_keep_errno(sock);
        return -1;
    }
    return sock;
}

int sk_reuseaddr(int sock) { return set_int_option(sock, SOL_SOCKET, SO_REUSEADDR); }

// Turns off Nagle's algorithm, so small writes go out without waiting for earlier data to be
// acknowledged.
int sk_nonagle(int sock) { return set_int_option(sock, IPPROTO_TCP, TCP_NODELAY); }

// Counts the bytes ready to read without consuming them; 0 means none are waiting, not an error.
int sk_peek_recvbuf(int sock) {
    int n = 0;
    return ioctl(sock, FIONREAD, &n) == 0 ? n : -1;
}

int sk_peeraddr(int sock, sk_addr_s* out) { return address_of(sock, out, true); }

int sk_localaddr(int sock, sk_addr_s* out) { return address_of(sock, out, false); }

const char* sk_ntoa(uint32_t ip) {
    // The next call on the same thread overwrites this text, so copy it before converting a second
    // address. Four three-digit groups, three dots and the terminator fill the 16 bytes exactly.
    thread_local char text[16];
    unsigned char b[4];
    memcpy(b, &ip, sizeof b);
    snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

// BSD sockets need no process-wide setup, so this and its counterpart just report success.
int sk_wsa_init() { return 0; }

int sk_wsa_release() { return 0; }
