/*
 * Performs one HTTP request per connection: checks the request, connects, sends the text, collects
 * the answer and parses it into a response the caller owns. http_get, http_post and http_head
 * differ in the text they build, and then share exchange, which passes that text to
 * http_recv_response and closes the socket. The receiver takes over the request text and reads
 * until the peer closes or stays silent for the timeout. Requests therefore ask for "Connection:
 * close", as Content-Length is not used to detect the end.
 */
#include "Common/http.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "Common/dstr.h"
#include "Common/helpers.h"
#include "Common/sock.h"

namespace {

// Microseconds, so 0.3 s; used when the request's timeout is 0.
constexpr int64_t kDefaultTimeoutUs = 300000;
constexpr size_t kChunk = 131072;
constexpr uint32_t kAnswerRoom = 524288;

// A request line or Host line must not be split or extended by what the caller passes in.
bool safe_token(const char* text) {
    if (!text || !*text) return false;
    for (const char* p = text; *p; ++p) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and be
        // refused as control characters.
        unsigned char c = static_cast<unsigned char>(*p);
        if (c <= 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool valid_request(const http_request_s* req) {
    if (req && safe_token(req->domain) && safe_token(req->url)) return true;
    errno = EINVAL;
    return false;
}

bool send_all(int sock, const char* text, size_t len) {
    while (len > 0) {
        // send may take just part of the text, so the loop advances by what went out. MSG_NOSIGNAL
        // turns a closed peer into an error return instead of a SIGPIPE that could end the
        // process.
        ssize_t n = send(sock, text, len, MSG_NOSIGNAL);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        text += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

// Waits up to the time left for data (or the end of the stream), as poll reports it.
int wait_data(int sock, int64_t left_us) {
    struct pollfd p = {sock, POLLIN, 0};
    // Rounds up to whole milliseconds: with 1 us left, rounding down would give 0 and poll would
    // return without waiting.
    int ms = static_cast<int>(std::min<int64_t>((left_us + 999) / 1000, INT_MAX));
    return poll(&p, 1, ms);
}

// Sends the request on the open connection, reads the answer and closes the descriptor.
http_response_s* exchange(http_request_s* req, char* request) {
    int64_t timeout = req->timeout ? req->timeout : kDefaultTimeoutUs;
    // request may be null if building it ran out of memory; the receiver then returns nothing and
    // the socket is still closed below. req->sock keeps the old number, which must not be used
    // afterwards.
    http_response_s* res = http_recv_response(request, req->sock, timeout);
    close(req->sock);
    return res;
}

bool open_connection(http_request_s* req) {
    req->sock = sk_connect(req->domain, req->port);
    return req->sock >= 0;
}

bool iequal_prefix(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        // Just text is lowercased, so prefix must be given in lower case.
        if (tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

int clamp_int(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// atoi's reading of a bounded range: blanks, a sign, digits.
int parse_int(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool neg = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    long long v = 0;
    // The cap at 2^40 keeps v * 10 from overflowing on long digit runs, and is still far above
    // INT_MAX, so clamp_int reduces such values to the int limit.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = std::min(v * 10 + (text[i] - '0'), 1LL << 40);
    return clamp_int(neg ? -v : v);
}

// The Content-Length value among the header lines, or -1 when there is none.
long long find_content_length(std::string_view headers, bool* found) {
    *found = false;
    constexpr std::string_view kName = "content-length:";
    size_t pos = 0;
    while (pos < headers.size()) {
        size_t eol = headers.find("\r\n", pos);
        std::string_view line = headers.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
        // The first matching line wins, whatever its letter case.
        if (iequal_prefix(line, kName)) {
            *found = true;
            return parse_int(line.substr(kName.size()));
        }
        if (eol == std::string_view::npos) break;
        pos = eol + 2;
    }
    // *found is what separates a missing header from a length of 0.
    return 0;
}

// An empty range still gives an allocated "", so a null result means out of memory. The bytes may
// contain NULs, so readers of a body need data_len.
char* copy_bytes(std::string_view bytes) {
    char* out = static_cast<char*>(malloc(bytes.size() + 1));
    if (!out) return nullptr;
    if (!bytes.empty()) memcpy(out, bytes.data(), bytes.size());
    out[bytes.size()] = '\0';
    return out;
}

void free_response(http_response_s* res) {
    if (!res) return;
    free(res->reason);
    free(res->data);
    free(res);
}

}  // namespace

http_response_s* http_parse_response(const char* answer, size_t len) {
    if (!answer || len == 0 || len > kHttpAnswerMax) return nullptr;
    std::string_view all(answer, len);
    size_t blank = all.find("\r\n\r\n");
    // Without an empty line the whole answer is header and there is no body.
    std::string_view headers = all.substr(0, blank);
    std::string_view body = blank == std::string_view::npos ? std::string_view() : all.substr(blank + 4);

    int status = 0;
    std::string_view reason;
    size_t http = headers.find("HTTP");
    if (http != std::string_view::npos) {
        std::string_view line = headers.substr(http);
        line = line.substr(0, line.find("\r\n"));
        // "HTTP/1.1 200 OK": the code 9 characters in, the reason from 13 on.
        if (line.size() >= 12) status = parse_int(line.substr(9, 3));
        if (line.size() > 13) reason = line.substr(13);
    }

    auto* res = static_cast<http_response_s*>(calloc(1, sizeof(http_response_s)));
    if (!res) return nullptr;
    res->status = status;
    res->data_len = static_cast<int>(body.size());
    bool has_length;
    long long length = find_content_length(headers, &has_length);
    // The announced length may differ from data_len, as with a HEAD answer, which has no body, or
    // an answer cut short by the timeout.
    res->content_length = has_length ? clamp_int(length) : res->data_len;
    res->reason = copy_bytes(reason);
    res->data = copy_bytes(body);
    if (!res->reason || !res->data) {
        // Works with one copy missing, since calloc left the other fields null and free accepts
        // null.
        free_response(res);
        return nullptr;
    }
    return res;
}

http_response_s* http_recv_response(char* request, int sock, int64_t timeout_us) {
    if (!request) return nullptr;
    bool sent = send_all(sock, request, strlen(request));
    // Freed before the result of sending is looked at, so both paths release it and callers must
    // not touch request again.
    dstrfree(request);
    if (!sent) {
        log_perror("send err");
        return nullptr;
    }
    char* chunk = static_cast<char*>(malloc(kChunk));
    char* answer = chunk ? dstrnalloc(nullptr, kAnswerRoom) : nullptr;
    if (!answer) {
        log_perror("recvbuf err.");
        free(chunk);
        return nullptr;
    }
    size_t have = 0;
    bool failed = false;
    int64_t last = tm64();
    for (;;) {
        // The time left is measured from the last data received, so the timeout limits silence,
        // not the whole transfer.
        int64_t left = timeout_us - (tm64() - last);
        int ready = left > 0 ? wait_data(sock, left) : 0;
        // A timeout is not a failure: what arrived so far is still parsed.
        if (ready == 0) break;
        // When poll fails, n becomes -1 with poll's errno intact, so an interrupted wait is
        // retried like an interrupted recv.
        ssize_t n = ready > 0 ? recv(sock, chunk, kChunk, 0) : -1;
        if (n == 0) break;
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            failed = true;
            break;
        }
        // The limit is checked before growing. On failure dstrncat leaves the old string valid, so
        // answer is replaced after the check and can still be freed below.
        char* grown = have + static_cast<size_t>(n) <= kHttpAnswerMax ? dstrncat(answer, chunk, static_cast<uint32_t>(n)) : nullptr;
        if (!grown) {
            errno = have + static_cast<size_t>(n) > kHttpAnswerMax ? EMSGSIZE : ENOMEM;
            failed = true;
            break;
        }
        answer = grown;
        have += static_cast<size_t>(n);
        last = tm64();
    }
    free(chunk);
    http_response_s* res = failed || have == 0 ? nullptr : http_parse_response(answer, have);
    dstrfree(answer);
    return res;
}

http_response_s* http_get(http_request_s* req) {
    if (!valid_request(req)) return nullptr;
    if (!open_connection(req)) {
        log_perror("connect err..");
        return nullptr;
    }
    // Either bound being nonzero adds the Range line; bounds are inclusive, so 0 and 99 ask for
    // the first 100 bytes.
    char* text = req->start_byte || req->end_byte
                     ? dstrallocf("GET %s HTTP/1.1\r\nHost: %s:%d\r\nRange: bytes=%d-%d\r\nConnection: close\r\n\r\n",
                                  req->url, req->domain, req->port, req->start_byte, req->end_byte)
                     : dstrallocf("GET %s HTTP/1.1\r\nHost: %s:%d\r\nConnection: close\r\n\r\n", req->url,
                                  req->domain, req->port);
    return exchange(req, text);
}

http_response_s* http_post(http_request_s* req) {
    if (!valid_request(req)) return nullptr;
    if (!open_connection(req)) {
        log_perror("connect err..");
        return nullptr;
    }
    const char* body = req->body ? req->body : "";
    // Content-Length counts the body without the line break that follows it: "a=1" gives 3. The
    // body is a C string, so it ends at its first NUL.
    char* text = dstrallocf("POST %s HTTP/1.1\r\nHost: %s:%d\r\nConnection: close\r\nContent-Length: %d\r\n\r\n%s\r\n",
                            req->url, req->domain, req->port, static_cast<int>(strlen(body)), body);
    return exchange(req, text);
}

http_response_s* http_head(http_request_s* req, bool* connected) {
    bool opened = valid_request(req) && open_connection(req);
    // Tells the caller whether a null result came before or after the connection was made.
    if (connected) *connected = opened;
    if (!opened) return nullptr;
    char* text = dstrallocf("HEAD %s HTTP/1.1\r\nHOST:%s:%d\r\nConnection: close\r\n\r\n", req->url, req->domain,
                            req->port);
    return exchange(req, text);
}

// Returns the announced length, -1 if the request was invalid or no connection was made, and -2 if
// no response came back after connecting.
int http_headsize(http_request_s* req) {
    bool connected = false;
    http_response_s* res = http_head(req, &connected);
    if (!connected) return -1;
    if (!res) return -2;
    int length = res->content_length;
    free_response(res);
    return length;
}
