#pragma once
// Thin helpers over BSD sockets for IPv4 TCP. Failures give -1 (null for sk_name) with errno set.

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>

// Filled from getpeername / getsockname; both members as they stand in the socket address
// (network order).
struct sk_addr_s {
    uint32_t ip;
    uint16_t port;
};

// A connected blocking socket to a dotted address or a name; the port is taken modulo 65536.
// timeout_ms > 0 bounds the connect (ETIMEDOUT when it runs out); 0 waits as long as the system does.
int sk_connect(const char* host, int port, int timeout_ms = 0);
// The same on a socket made non-blocking first: 0 when connected at once; -1 otherwise, and with
// errno EINPROGRESS the socket in *out is open and still connecting (else *out is -1).
int sk_nonblock_connect(const char* host, int port, int* out);
int sk_bind_connect(const char* host, int port, const char* local_ip);

int sk_nonblock(int sock);
int sk_block(int sock);
// Shuts the connection down both ways and closes the descriptor.
int sk_close(int sock);
// Closes with SO_LINGER 0, so the connection ends with a reset.
int sk_rst(int sock);

// Writes the first IPv4 address of the name as dotted text into buf; null when it does not resolve.
char* sk_name(char* buf, size_t size, const char* host);

int sk_listen(const struct sockaddr* addr, socklen_t len);
int sk_reuseaddr(int sock);
int sk_nonagle(int sock);
int sk_peek_recvbuf(int sock);
int sk_peeraddr(int sock, sk_addr_s* out);
int sk_localaddr(int sock, sk_addr_s* out);
// "a.b.c.d" of the address's bytes in memory order, in a buffer of the calling thread.
const char* sk_ntoa(uint32_t ip);

int sk_wsa_init();
int sk_wsa_release();

// Name resolution as the helpers above use it: 0 and the address, or -1. Replaceable so tests can
// stand in for a resolver; returns the previous one (null restores the system's).
using sk_resolver_fn = int (*)(const char* host, struct in_addr* out);
sk_resolver_fn sk_set_resolver(sk_resolver_fn fn);
