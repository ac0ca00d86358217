/*
 * Drives the HTTP client against a small server on loopback and checks the bytes sent, the parsed
 * answer and the error results. The socket tests start a OneShotServer, point a request at its
 * port, run the client call and then ask the server what it saw. The server works on its own
 * thread, and its recorded state is read only after that thread has been joined. Answers are owned
 * by Response, which releases the C structure together with its buffers. The parser is also tested
 * directly on byte strings, without a socket.
 */
#include "Common/http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

// The reason and the data are separate allocations, so they are released before the structure that
// points to them.
struct ResponseFree {
    void operator()(http_response_s* r) const {
        if (!r) return;
        free(r->reason);
        free(r->data);
        free(r);
    }
};
using Response = std::unique_ptr<http_response_s, ResponseFree>;

// Answer sends the stored bytes and closes, and CloseWithoutAnswer closes right after the request.
// The two silent modes keep the connection open until the client hangs up, with or without sending
// the stored bytes first.
enum class Mode { Answer, Silent, CloseWithoutAnswer, AnswerThenSilent };

// Serves one connection on 127.0.0.1: records the request bytes, then behaves as its mode says.
class OneShotServer {
public:
    // The address leaves the port at 0, so the system picks a free one and getsockname reads it
    // back. Listening starts before the constructor returns, so a client may connect at once even
    // if the thread has not reached accept yet.
    explicit OneShotServer(Mode mode, std::string answer = {}) : mode_(mode), answer_(std::move(answer)) {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        struct sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
        bind(listen_, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr);
        listen(listen_, 4);
        socklen_t len = sizeof addr;
        getsockname(listen_, reinterpret_cast<struct sockaddr*>(&addr), &len);
        // The port is stored high byte first: the bytes 0x1F and 0x90 give 0x1F90, which is 8080.
        port_ = (reinterpret_cast<unsigned char*>(&addr.sin_port)[0] << 8) |
                reinterpret_cast<unsigned char*>(&addr.sin_port)[1];
        thread_ = std::thread([this] { serve(); });
    }
    // The join waits for serve(), which blocks in accept until a client connects. A server that
    // nobody contacts would therefore hang here, so a test must make one connection to it.
    ~OneShotServer() {
        if (thread_.joinable()) thread_.join();
        close(listen_);
    }
    uint16_t port() const { return static_cast<uint16_t>(port_); }
    // Valid once the client call returned.
    const std::string& request() {
        // The join makes the server thread's writes visible here. A second call finds the thread
        // no longer joinable and returns the same bytes.
        if (thread_.joinable()) thread_.join();
        return request_;
    }
    bool saw_client_close() {
        // Called for its join: client_closed_ is final only once the thread has ended.
        request();
        return client_closed_;
    }

private:
    static bool readable(int fd) {
        struct pollfd p = {fd, POLLIN, 0};
        return poll(&p, 1, 10000) == 1;  // a safety net only: the client side decides
    }

    // Collects bytes until the whole request is there, however the network splits it. The target
    // length starts at the largest value and is set once the empty line after the headers has been
    // found. Without this a test could compare half a request, or the server could close with
    // unread bytes.
    void read_request(int fd) {
        char buf[4096];
        size_t expected = std::string::npos;
        while (request_.size() < expected && readable(fd)) {
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;
            request_.append(buf, static_cast<size_t>(n));
            size_t end = request_.find("\r\n\r\n");
            if (end == std::string::npos) continue;
            size_t cl = request_.find("Content-Length: ");
            // A POST carries its counted body and a line end after it.
            expected = cl < end ? end + 4 + std::stoul(request_.substr(cl + 16)) + 2 : end + 4;
        }
    }

    void serve() {
        int fd = accept(listen_, nullptr, nullptr);
        if (fd < 0) return;
        read_request(fd);
        if (mode_ == Mode::Answer || mode_ == Mode::AnswerThenSilent) {
            size_t off = 0;
            while (off < answer_.size()) {
                // send may take only part of a large answer, so the loop goes on from the offset
                // reached. MSG_NOSIGNAL turns a write to a client that has hung up into an error
                // instead of a SIGPIPE that would end the test program.
                ssize_t n = send(fd, answer_.data() + off, answer_.size() - off, MSG_NOSIGNAL);
                if (n <= 0) break;
                off += static_cast<size_t>(n);
            }
        }
        if (mode_ == Mode::Silent || mode_ == Mode::AnswerThenSilent) {
            char c;
            // recv returns 0 when the peer has closed its side. If nothing happens within the poll
            // limit, the flag becomes false.
            client_closed_ = readable(fd) && recv(fd, &c, 1, 0) == 0;
        }
        // For an answer without a Content-Length this close is what marks the end of the body.
        close(fd);
    }

    Mode mode_;
    std::string answer_;
    int listen_ = -1;
    int port_ = 0;
    std::string request_;
    // Written by the server thread without a lock; joining the thread before reading is what keeps
    // this and request_ free of races.
    bool client_closed_ = false;
    std::thread thread_;
};

const char kHello[] = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";

// Fields that are not set stay zero, which means no range, no body and the default time-out.
http_request_s request_to(uint16_t port, const char* url) {
    http_request_s req = {};
    req.domain = "127.0.0.1";
    req.port = port;
    req.url = url;
    return req;
}

TEST(Http, GetSendsExactRequestAndParsesAnswer) {
    OneShotServer server(Mode::Answer, kHello);
    http_request_s req = request_to(server.port(), "/update?uid=7&chid=2");
    Response res(http_get(&req));
    ASSERT_TRUE(res);
    EXPECT_EQ(server.request(), "GET /update?uid=7&chid=2 HTTP/1.1\r\nHost: 127.0.0.1:" +
                                    std::to_string(server.port()) + "\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(res->status, 200);
    EXPECT_STREQ(res->reason, "OK");
    EXPECT_EQ(res->content_length, 5);
    EXPECT_EQ(res->data_len, 5);
    EXPECT_STREQ(res->data, "hello");
    EXPECT_GE(req.sock, 0);
}

TEST(Http, RangedGetPostAndHeadRequestBytes) {
    struct Case {
        const char* name;
        // With both bounds at 0 no Range line is sent. Otherwise both are written as they stand,
        // so a start of 524288 with an end of 0 gives "bytes=524288-0".
        int32_t start, end;
        const char* body;
        std::string expected;  // after the request line's target, with PORT for the port
    };
    const Case cases[] = {
        {"GET", 0, 524287, nullptr,
         "GET /f HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nRange: bytes=0-524287\r\nConnection: close\r\n\r\n"},
        {"GET", 524288, 0, nullptr,
         "GET /f HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nRange: bytes=524288-0\r\nConnection: close\r\n\r\n"},
        {"POST", 0, 0, "a=1&b=2",
         "POST /f HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nConnection: close\r\nContent-Length: 7\r\n\r\na=1&b=2\r\n"},
        {"HEAD", 0, 0, nullptr, "HEAD /f HTTP/1.1\r\nHOST:127.0.0.1:PORT\r\nConnection: close\r\n\r\n"},
    };
    for (const auto& c : cases) {
        // A new server for each case, since one accepts a single connection.
        OneShotServer server(Mode::Answer, kHello);
        http_request_s req = request_to(server.port(), "/f");
        req.start_byte = c.start;
        req.end_byte = c.end;
        req.body = c.body;
        std::string name = c.name;
        if (name == "HEAD") {
            // The size comes from the Content-Length header of the answer.
            EXPECT_EQ(http_headsize(&req), 5);
        } else {
            Response res(name == "GET" ? http_get(&req) : http_post(&req));
            EXPECT_TRUE(res);
        }
        std::string expected = c.expected;
        // The port is known only at run time, so it is put into the expected text here.
        expected.replace(expected.find("PORT"), 4, std::to_string(server.port()));
        EXPECT_EQ(server.request(), expected) << c.name;
    }
}

TEST(Http, ErrorStatusComesBackAsAnAnswer) {
    OneShotServer server(Mode::Answer, "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\n\r\nno such file");
    http_request_s req = request_to(server.port(), "/missing");
    Response res(http_get(&req));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    EXPECT_STREQ(res->reason, "Not Found");
    EXPECT_STREQ(res->data, "no such file");
    // The answer has no Content-Length, so the number of body bytes received stands in for it.
    EXPECT_EQ(res->content_length, res->data_len);
}

TEST(Http, SilentServerMakesTheIdleTimeoutGiveUp) {
    OneShotServer server(Mode::Silent);
    http_request_s req = request_to(server.port(), "/token?uid=1");  // time-out 0: the default 0.3 s
    Response res(http_get(&req));
    EXPECT_FALSE(res);
    EXPECT_TRUE(server.saw_client_close());
}

TEST(Http, StalledAnswerKeepsWhatArrived) {
    // Ten bytes are announced but only four sent. The client must return the part it has, and the
    // two lengths let a caller see that it is incomplete.
    OneShotServer server(Mode::AnswerThenSilent, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf");
    http_request_s req = request_to(server.port(), "/big");
    req.timeout = 100000;
    Response res(http_get(&req));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->content_length, 10);
    EXPECT_EQ(res->data_len, 4);
    EXPECT_TRUE(server.saw_client_close());
}

TEST(Http, ServerClosingWithoutAnswer) {
    OneShotServer head(Mode::CloseWithoutAnswer);
    http_request_s req = request_to(head.port(), "/pkg.zip");
    // -2 means that the connection was made but no answer came, while a failed connection gives
    // -1.
    EXPECT_EQ(http_headsize(&req), -2);
    OneShotServer get(Mode::CloseWithoutAnswer);
    req = request_to(get.port(), "/pkg.zip");
    EXPECT_FALSE(Response(http_get(&req)));
}

TEST(Http, ConnectionFailure) {
    uint16_t port;
    {
        OneShotServer gone(Mode::CloseWithoutAnswer);
        port = gone.port();
        // This request lets the server's accept return. Without it the destructor at the end of
        // the block would wait forever, and the port would not be released for the refused
        // connections below.
        http_request_s wake = request_to(port, "/");
        EXPECT_EQ(http_headsize(&wake), -2);
    }
    http_request_s req = request_to(port, "/x");
    EXPECT_EQ(http_headsize(&req), -1);
    EXPECT_FALSE(Response(http_get(&req)));
    EXPECT_FALSE(Response(http_post(&req)));
}

TEST(Http, UnsafeUrlOrDomainIsRefusedBeforeConnecting) {
    struct Case {
        const char* domain;
        const char* url;
    };
    // Covers a space, line breaks, a tab and the DEL character, which could split or extend the
    // request line or a header, as well as empty and null texts.
    const Case cases[] = {
        {"127.0.0.1", "/a b"},
        {"127.0.0.1", "/a\r\nX-Injected: 1"},
        {"127.0.0.1", "/a\tb"},
        {"127.0.0.1", "/a\x7f"},
        {"127.0.0.1\r\nX: y", "/"},
        {"127.0.0.1 ", "/"},
        {"127.0.0.1", ""},
        {nullptr, "/"},
        {"127.0.0.1", nullptr},
    };
    for (const auto& c : cases) {
        // Port 9 on loopback: a connect attempt would fail with ECONNREFUSED, not EINVAL.
        http_request_s req = {};
        req.domain = c.domain;
        req.url = c.url;
        req.port = 9;
        // errno is cleared before each call, because a value left by the previous one would
        // satisfy the check.
        errno = 0;
        EXPECT_FALSE(Response(http_get(&req)));
        EXPECT_EQ(errno, EINVAL);
        errno = 0;
        EXPECT_FALSE(Response(http_post(&req)));
        EXPECT_EQ(errno, EINVAL);
        errno = 0;
        EXPECT_EQ(http_headsize(&req), -1);
        EXPECT_EQ(errno, EINVAL);
    }
    EXPECT_EQ(http_headsize(nullptr), -1);
}

TEST(Http, LargeAnswersGrowAndOversizedOnesFail) {
    std::string head = "HTTP/1.1 200 OK\r\n\r\n";
    std::string body(3 * 1024 * 1024 + 17, '\0');
    // The pattern repeats only after 256 bytes, so a block copied to a slightly wrong offset while
    // the buffer grows would not compare equal.
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7);
    {
        OneShotServer server(Mode::Answer, head + body);
        http_request_s req = request_to(server.port(), "/pkg");
        Response res(http_get(&req));
        ASSERT_TRUE(res);
        ASSERT_EQ(res->data_len, static_cast<int>(body.size()));
        EXPECT_EQ(0, memcmp(res->data, body.data(), body.size()));
        EXPECT_EQ(res->data[res->data_len], '\0');
    }
    // The body alone is as long as kHttpAnswerMax, so together with the headers the answer goes
    // past it.
    OneShotServer server(Mode::Answer, head + std::string(kHttpAnswerMax, 'x'));
    http_request_s req = request_to(server.port(), "/huge");
    errno = 0;
    EXPECT_FALSE(Response(http_get(&req)));
    EXPECT_EQ(errno, EMSGSIZE);
}

TEST(Http, TwoThreadsRequestByNameAtOnce) {
    OneShotServer a(Mode::Answer, kHello), b(Mode::Answer, "HTTP/1.1 200 OK\r\n\r\nworld");
    std::string got_a, got_b;
    auto fetch = [](uint16_t port, std::string* out) {
        http_request_s req = {};
        req.domain = "localhost";
        req.port = port;
        req.url = "/";
        Response res(http_get(&req));
        // After a failed request the string stays empty, so the comparison fails without touching
        // a null answer. The threads write to different strings, which are read only after both
        // joins.
        if (res) *out = res->data;
    };
    std::thread ta(fetch, a.port(), &got_a), tb(fetch, b.port(), &got_b);
    ta.join();
    tb.join();
    EXPECT_EQ(got_a, "hello");
    EXPECT_EQ(got_b, "world");
}

TEST(HttpParse, AnswerCases) {
    struct Case {
        std::string answer;
        int status;
        const char* reason;
        int content_length;
        std::string data;
    };
    // A missing or unreadable status gives 0 and a missing reason an empty text. The header name
    // matches in either case but only as a whole, so X-Content-Length is ignored. Without a usable
    // header the length is that of the body, and a value too large for 32 bits is held at
    // INT32_MAX. The last answer has 19 header bytes and 3 body bytes, one of them a NUL.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 200, "OK", 5, "hello"},
        {"HTTP/1.1 200 OK\r\nServer: x\r\n\r\nabc", 200, "OK", 3, "abc"},
        {"HTTP/1.1 206 Partial Content\r\ncontent-length:  12 \r\n\r\nab", 206, "Partial Content", 12, "ab"},
        // Only the header block counts for the length.
        {"HTTP/1.1 200 OK\r\n\r\nContent-Length: 99\r\n", 200, "OK", 20, "Content-Length: 99\r\n"},
        {"HTTP/1.1 200 OK\r\nX-Content-Length: 9\r\n\r\nab", 200, "OK", 2, "ab"},
        // No empty line: no body.
        {"HTTP/1.1 200 OK\r\nContent-Length: 4", 200, "OK", 4, ""},
        {"HTTP/1.1 204\r\n\r\n", 204, "", 0, ""},
        {"HTTP/1.1 200 \r\n\r\n", 200, "", 0, ""},
        {"HTTP/1.1\r\n\r\nx", 0, "", 1, "x"},
        {"HTTP", 0, "", 0, ""},
        {"garbage", 0, "", 0, ""},
        {"HTTP/1.1 abc Odd\r\n\r\n", 0, "Odd", 0, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999\r\n\r\n", 200, "OK", INT32_MAX, ""},
        {std::string("HTTP/1.1 200 OK\r\n\r\na\0b", 22), 200, "OK", 3, std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        Response res(http_parse_response(c.answer.data(), c.answer.size()));
        ASSERT_TRUE(res) << c.answer;
        EXPECT_EQ(res->status, c.status) << c.answer;
        EXPECT_STREQ(res->reason, c.reason) << c.answer;
        EXPECT_EQ(res->content_length, c.content_length) << c.answer;
        // Built from data_len and not from the terminator, so a NUL inside the body is compared
        // too.
        EXPECT_EQ(std::string(res->data, res->data_len), c.data) << c.answer;
        EXPECT_EQ(res->data[res->data_len], '\0');
    }
    EXPECT_FALSE(Response(http_parse_response("", 0)));
    EXPECT_FALSE(Response(http_parse_response(nullptr, 5)));
}

}  // namespace
