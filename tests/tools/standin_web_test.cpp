/*
 * Checks a small HTTP server both in-process and as a spawned program. The in-process tests share
 * a fixture that fills a temporary folder, applies a scenario and starts the server on a free
 * port, then send raw requests over loopback sockets. Replies are split into status, head and
 * body, where status 0 stands for no usable answer. The remaining tests cover option parsing, and
 * a child process whose port, log and exit code are read back.
 */
#include "StandinWeb.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <poll.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <vector>
#include <filesystem>

#include "support/TempDir.h"

namespace {

using testing_support::TempDir;

struct Reply {
    int status = 0;  // 0: no answer
    std::string head;
    std::string body;
    // Finds a header by its exact, case-sensitive name and returns its value, or an empty string
    // when absent. The leading line break keeps the name from matching inside another header; the
    // 4 added to its length skips that break plus the colon and space.
    std::string header(const std::string& name) const {
        size_t at = head.find("\r\n" + name + ": ");
        if (at == std::string::npos) return {};
        at += name.size() + 4;
        return head.substr(at, head.find("\r\n", at) - at);
    }
};

// Returns a connected descriptor that the caller must close, or -1. The stop test reads errno
// straight after a failed call, so nothing that changes errno may be added on the failure path.
int connectLoopback(std::uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    // Without a receive timeout, a server that neither answers nor closes would hang the whole
    // run; after ten seconds recv fails and the read loop ends.
    timeval tv{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
}

// One request as raw text, read until the server closes.
Reply roundTrip(std::uint16_t port, const std::string& request) {
    // The status stays 0 on each early return, which is how tests recognise a refused connection,
    // a silent server or a malformed reply.
    Reply r;
    int fd = connectLoopback(port);
    if (fd < 0) return r;
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string all;
    char buf[65536];
    // The loop ends on close, error or timeout. The requests built here do not ask for the
    // connection to be closed, so the server has to close it after answering or each call takes
    // the full timeout.
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) all.append(buf, static_cast<size_t>(n));
    ::close(fd);
    size_t end = all.find("\r\n\r\n");
    // Searching backwards from position 0 can match just at the start, so this is a prefix test.
    // The prefix is nine characters long, which puts the three status digits at offset 9.
    if (all.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) return r;
    r.status = std::stoi(all.substr(9, 3));
    // Keeps the line break after the last header, so header() finds an end for that value too.
    r.head = all.substr(0, end + 2);
    r.body = all.substr(end + 4);
    return r;
}

// The range is given without its unit, for example "0-9"; an empty one sends no Range header at
// all.
Reply get(std::uint16_t port, const std::string& target, const std::string& range = {}, const char* method = "GET") {
    std::string req = std::string(method) + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!range.empty()) req += "Range: bytes=" + range + "\r\n";
    return roundTrip(port, req + "\r\n");
}

std::string pattern(size_t size) {
    std::string s(size, '\0');
    // Multiplying by 7 alone would repeat every 256 bytes; the i / 251 term shifts later
    // stretches. Byte 0 is 0, while byte 256 is (1792 + 1) & 0xFF = 1, so a piece served from a
    // wrong offset is likely to differ.
    for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

class StandinWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        content = pattern(1000000);
        dir.write("pkg/game.apk", content);
        outside.write("secret.txt", "secret");
        // A link inside the served folder that leads to a real file outside it, used by the
        // containment test.
        std::filesystem::create_symlink(outside.path() / "secret.txt", dir.path() / "link.txt");
        scenario.root = dir.path().string();
    }
    // A failed ASSERT here returns from this helper alone, not from the test that called it. The
    // test must ask for server.port() after this call, since port 0 lets the system choose.
    void startWith(const standin_web::Scenario& s) {
        server.setScenario(s);
        ASSERT_TRUE(server.start(0));
        ASSERT_NE(server.port(), 0);
    }

    TempDir dir, outside;
    std::string content;
    standin_web::Scenario scenario;
    // Declared last and therefore destroyed first, while the folders it serves still exist.
    standin_web::WebServer server;
};

TEST_F(StandinWebTest, WebPathsAnswerTheDefaultScenario) {
    startWith(scenario);
    Reply update = get(server.port(), "/update?uid=0&chid=1&svrid=1");
    EXPECT_EQ(update.status, 200);
    EXPECT_EQ(update.body, "0");
    EXPECT_EQ(get(server.port(), "/token?uid=0&token=t&sid=0").body, "100001");
    EXPECT_EQ(get(server.port(), "/paysend?uid=0&amount=1").body, "orderid=100001&amount=1");
    EXPECT_EQ(get(server.port(), "/updates?x").status, 404) << "only the path itself";
}

TEST_F(StandinWebTest, TheOrderAnswersWithItsScenarioStatusOrNotAtAll) {
    standin_web::Options o;
    std::string error;
    ASSERT_TRUE(standin_web::applySetting(o, "pay-status", "500", error)) << error;
    startWith(o.scenario);
    Reply refused = get(server.port(), "/paysend?uid=0");
    EXPECT_EQ(refused.status, 500);
    // The configured status replaces 200 but the order text is still sent as the body.
    EXPECT_EQ(refused.body, "orderid=100001&amount=1");
    EXPECT_EQ(get(server.port(), "/token?uid=0").status, 200) << "only the order path";
    ASSERT_TRUE(standin_web::applySetting(o, "pay-status", "0", error)) << error;
    server.setScenario(o.scenario);
    // A pay-status of 0 makes the server give no answer, which the client reports as status 0. The
    // change reaches a server that is already running.
    EXPECT_EQ(get(server.port(), "/paysend?uid=0").status, 0);
    // 99 and 600 lie just outside the HTTP status range of 100 to 599.
    for (const char* bad : {"99", "600", "x"}) EXPECT_FALSE(standin_web::applySetting(o, "pay-status", bad, error)) << bad;
}

TEST_F(StandinWebTest, ScenarioLinesNameTheServingPort) {
    scenario.updateLines = {"3,abc", "1,http://127.0.0.1:{port}/pkg/game.apk"};
    scenario.tokenUserId = "4242";
    startWith(scenario);
    std::string port = std::to_string(server.port());
    // The {port} mark becomes the port actually bound, known only after the start. Lines are
    // joined by a newline with none after the last.
    EXPECT_EQ(get(server.port(), "/update?uid=1").body, "3,abc\n1,http://127.0.0.1:" + port + "/pkg/game.apk");
    EXPECT_EQ(get(server.port(), "/token?uid=1").body, "4242");
}

TEST_F(StandinWebTest, FilesAnswerHeadAndExactRanges) {
    startWith(scenario);
    Reply head = get(server.port(), "/pkg/game.apk", {}, "HEAD");
    EXPECT_EQ(head.status, 200);
    // HEAD reports the length a GET would have, while sending no body.
    EXPECT_EQ(head.header("Content-Length"), "1000000");
    EXPECT_EQ(head.body, "");

    struct Case {
        const char* range;
        int status;
        size_t first, count;
        const char* contentRange;
    };
    // Ends are inclusive, so 0-524287 is 524288 bytes. The second case is cut at the last byte:
    // 1000000 - 524288 = 475712. "-10" asks for the last ten bytes, and a start equal to the size
    // gives 416 with no body. The empty contentRange entries expect the header to be missing.
    const Case cases[] = {
        {"0-524287", 206, 0, 524288, "bytes 0-524287/1000000"},
        {"524288-1000000", 206, 524288, 475712, "bytes 524288-999999/1000000"},  // end clamped to the size
        {"999999-999999", 206, 999999, 1, "bytes 999999-999999/1000000"},
        {"-10", 206, 999990, 10, "bytes 999990-999999/1000000"},
        {"1000000-1048575", 416, 0, 0, "bytes */1000000"},
        {"", 200, 0, 1000000, ""},
        {"x-y", 200, 0, 1000000, ""},  // a form it does not know is ignored
    };
    for (const Case& c : cases) {
        Reply r = get(server.port(), "/pkg/game.apk", c.range);
        EXPECT_EQ(r.status, c.status) << c.range;
        EXPECT_EQ(r.header("Content-Range"), c.contentRange) << c.range;
        EXPECT_EQ(r.header("Content-Length"), std::to_string(c.count)) << c.range;
        // Compared as a boolean because EXPECT_EQ would print both bodies, up to a megabyte, on a
        // mismatch.
        EXPECT_TRUE(r.body == content.substr(c.first, c.count)) << c.range;
    }
}

TEST_F(StandinWebTest, ServesOnlyInsideItsFolderAndReadsPlainRequests) {
    startWith(scenario);
    // Covers parent steps, plain and percent-encoded, the symlink out of the folder, a directory,
    // a missing file, an encoded NUL and an incomplete escape. They all get the same 404.
    for (const char* target : {"/../secret.txt", "/pkg/../../secret.txt", "/%2e%2e/secret.txt", "/link.txt", "/pkg",
                               "/pkg/missing.apk", "/pkg/game.apk%00", "/pkg/game.apk%"})
        EXPECT_EQ(get(server.port(), target).status, 404) << target;
    // The escape decodes to a dot and the query is dropped before the file is looked up.
    EXPECT_EQ(get(server.port(), "/pkg/game%2eapk?v=1", "0-0").status, 206);
    EXPECT_EQ(roundTrip(server.port(), "garbage\r\n\r\n").status, 400);
    // Bare newlines, a lower-case header name and extra spaces before the value are accepted. The
    // reply must still begin with HTTP/1.1, as roundTrip() takes nothing else.
    Reply bareLf = roundTrip(server.port(), "GET /pkg/game.apk HTTP/1.0\nrange:  bytes=10-19\n\n");
    EXPECT_EQ(bareLf.status, 206);
    EXPECT_TRUE(bareLf.body == content.substr(10, 10));
    EXPECT_EQ(get(server.port(), "/pkg/game.apk", {}, "POST").status, 405);
}

TEST_F(StandinWebTest, FaultsForClientTests) {
    standin_web::Scenario s = scenario;
    s.ignoreRange = true;
    startWith(s);
    Reply whole = get(server.port(), "/pkg/game.apk", "0-524287");
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body.size(), 1000000u);

    s.ignoreRange = false;
    // Takes one byte off the end of the piece, 524288 - 1 = 524287, while the status stays 206.
    s.shortBy = 1;
    server.setScenario(s);
    Reply shortPiece = get(server.port(), "/pkg/game.apk", "0-524287");
    EXPECT_EQ(shortPiece.status, 206);
    EXPECT_TRUE(shortPiece.body == content.substr(0, 524287));

    s.silent = true;
    server.setScenario(s);
    EXPECT_EQ(get(server.port(), "/update?uid=1").status, 0);

    s.silent = false;
    // shortBy is still 1 here, yet the fault gives an empty 404 for files and web paths alike.
    s.notFound = true;
    server.setScenario(s);
    for (const char* method : {"HEAD", "GET"}) {
        for (const char* target : {"/pkg/game.apk", "/update?uid=1"}) {
            Reply r = get(server.port(), target, {}, method);
            EXPECT_EQ(r.status, 404) << method << " " << target;
            EXPECT_EQ(r.header("Content-Length"), "0") << method << " " << target;
            EXPECT_TRUE(r.body.empty()) << method << " " << target;
        }
    }
}

TEST_F(StandinWebTest, LogsEachRequestAndAnswerWithSecretsMasked) {
    // The server answers while the test thread waits in recv, so the callback can run on another
    // thread; the mutex guards the list it fills.
    std::mutex mutex;
    std::vector<std::string> lines;
    server.setLog([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
    });
    standin_web::Scenario s = scenario;
    s.updateLines = {"3,sess1", "0"};
    startWith(s);
    get(server.port(), "/token?uid=1&token=t0k&sid=s1");
    get(server.port(), "/update?uid=1&imsi=4601&imei=8602");
    get(server.port(), "/paysend?uid=1");
    get(server.port(), "/pkg/game.apk", "0-9");
    get(server.port(), "/missing.zip", {}, "HEAD");
    // Byte counts are those of the real body, not the masked text: "3,sess1", a newline and "0"
    // make 9. The newline is logged as a backslash and an n to keep one answer on one line, and
    // file contents are left out.
    const std::vector<std::string> expected = {
        "GET /token?uid=1&token=***&sid=***", "answer 200, 6 bytes: 100001",
        "GET /update?uid=1&imsi=***&imei=***", "answer 200, 9 bytes: 3,***\\n0",
        "GET /paysend?uid=1", "answer 200, 23 bytes: ***",
        "GET /pkg/game.apk range bytes=0-9", "answer 206, 10 bytes",
        "HEAD /missing.zip", "answer 404, 9 bytes",
    };
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(lines, expected);
}

TEST_F(StandinWebTest, RecordsTheRequestsItServed) {
    startWith(scenario);
    get(server.port(), "/pkg/game.apk", {}, "HEAD");
    get(server.port(), "/pkg/game.apk", "0-524287");
    get(server.port(), "/pkg/game.apk", "524288-1000000");
    // Ranges are recorded as the client sent them, with the unit and before any clamping, so the
    // third keeps its end of 1000000.
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].method, "HEAD");
    EXPECT_EQ(seen[1].range, "bytes=0-524287");
    EXPECT_EQ(seen[2].range, "bytes=524288-1000000");
    EXPECT_EQ(seen[2].target, "/pkg/game.apk");
}

TEST_F(StandinWebTest, StopsListeningAndRefusesABusyPort) {
    startWith(scenario);
    std::uint16_t port = server.port();
    standin_web::WebServer second;
    EXPECT_FALSE(second.start(port));
    int idle = connectLoopback(port);  // a client that never sends does not hold up the stop
    // Must return although the idle connection is still open; that descriptor is closed only
    // afterwards.
    server.stop();
    if (idle >= 0) ::close(idle);
    EXPECT_EQ(connectLoopback(port), -1);
    EXPECT_EQ(errno, ECONNREFUSED);
}

TEST(StandinWebOptions, CommandLineAndScenarioFile) {
    TempDir dir;
    // Comment and blank lines are skipped, repeated update lines add up in order, and the carriage
    // return must not end up in the short-by number.
    std::string file = dir.write("s.txt", "# scenario\nupdate=3,sid9\n\nupdate=0\ntoken=77\nshort-by=5\r\n");
    const char* argv[] = {"standin-web", "--port", "8080", "--order", "o=1", "--scenario", file.c_str(),
                          "--token", "88", "--ignore-range"};
    standin_web::Options o;
    std::string error;
    ASSERT_TRUE(standin_web::parseOptions(std::size(argv), argv, o, error)) << error;
    EXPECT_EQ(o.port, 8080);
    EXPECT_EQ(o.scenario.updateLines, (std::vector<std::string>{"3,sid9", "0"}));
    // Settings apply in command-line order, so 88, given after the scenario file, replaces the
    // file's 77.
    EXPECT_EQ(o.scenario.tokenUserId, "88");
    EXPECT_EQ(o.scenario.payOrder, "o=1");
    EXPECT_EQ(o.scenario.shortBy, 5u);
    EXPECT_TRUE(o.scenario.ignoreRange);

    struct Bad {
        std::vector<const char*> argv;
        const char* error;
    };
    std::string badFile = dir.write("bad.txt", "token=1\nnonsense\n");
    const Bad bads[] = {
        {{"x", "--port", "70000"}, "bad value for port"},
        {{"x", "--colour", "red"}, "unknown setting: colour"},
        {{"x", "--token"}, "--token needs a value"},
        {{"x", "stray"}, "unexpected argument"},
        {{"x", "--scenario", badFile.c_str()}, "bad.txt:2: no '='"},
        {{"x", "--scenario", "/nonexistent/s.txt"}, "cannot read scenario"},
    };
    for (const Bad& b : bads) {
        standin_web::Options bad;
        error.clear();
        EXPECT_FALSE(standin_web::parseOptions(static_cast<int>(b.argv.size()), b.argv.data(), bad, error));
        // The expected text is looked for anywhere in the message, which may therefore carry more,
        // such as the folder before "bad.txt:2".
        EXPECT_NE(error.find(b.error), std::string::npos) << error;
    }
}

TEST(StandinWebProgram, PrintsItsPortFirstAndServesUntilTerminated) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes into the pipe. The parent closes its own copy of the write
    // end after the spawn; otherwise a child that died early would never show as end of file and
    // the read would block.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const char* argv[] = {STANDIN_WEB_EXE, "--port", "0", "--token", "5150", nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, STANDIN_WEB_EXE, &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // Read byte by byte so that nothing after the first newline is taken away from the log check.
    std::string first;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') first += c;
    ASSERT_FALSE(first.empty());
    int port = std::stoi(first);
    EXPECT_GT(port, 0);
    EXPECT_EQ(get(static_cast<std::uint16_t>(port), "/token?uid=1").body, "5150");
    // Then its log, a line for the request and one for the answer.
    std::string log;
    pollfd p{out[0], POLLIN, 0};
    // back() is safe to call because it is reached only once "answer" was found, so the log is not
    // empty. Each byte may take up to three seconds, and the size limit stops a child that keeps
    // writing.
    while (log.find("answer") == std::string::npos || log.back() != '\n') {
        if (log.size() > 4096 || ::poll(&p, 1, 3000) <= 0 || ::read(out[0], &c, 1) != 1) break;
        log += c;
    }
    ::close(out[0]);
    EXPECT_EQ(log, "GET /token?uid=1\nanswer 200, 4 bytes: 5150\n");
    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Requires a normal exit with code 0; a process killed by SIGTERM's default action would fail
    // WIFEXITED.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
