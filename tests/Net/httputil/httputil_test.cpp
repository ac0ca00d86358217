#include "Net/HttpUtil.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "Common/GlobalDataMgr.h"
#include "Common/http.h"
#include "StandinWeb.h"
#include "engine/base/Reset.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::LogCapture;
using testing_support::TempDir;

constexpr const char* kLoopback = "127.0.0.1";

// Bytes that differ from piece to piece, so a piece in the wrong place shows.
std::string pattern(size_t n) {
    std::string s(n, '\0');
    // i * 7 repeats after 256 bytes and 524288 is a multiple of 256, so that term alone would make
    // all pieces alike. The second term shifts each piece by 13: byte 0 is 0, byte 524288 is 13.
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 524288 * 13) & 0xFF);
    return s;
}

// A file that cannot be opened reads as an empty string, so an expected "" is met by a missing
// file as well as by an empty one.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Owns the server, the folder it serves from and the folder downloads go to. The server is already
// running when a test body starts, and serve() may change its behaviour at any point after that.
class HttpUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::resetEngine();
        eng::FileUtils::shared().setWritablePath(writable.str());
        // The answer is static and would otherwise carry over from the test before.
        HttpUtil::httpData.clear();
        // The root folder has to be set before the server starts to answer.
        serve({});
        ASSERT_TRUE(web.start());
    }
    void TearDown() override {
        web.stop();
        GlobalDataMgr::purgeGlobalDataMgr();
        eng::resetEngine();
    }

    void serve(standin_web::Scenario s) {
        // The whole scenario is replaced, so a field the caller leaves alone goes back to its
        // default; only the root is filled in here.
        s.root = served.path().string();
        web.setScenario(std::move(s));
    }
    // The request borrows the character data of url, which lives until download() returns. The
    // result is 0 for a finished download and -1 for a failed one; progress goes to the member
    // state.
    int fetch(const std::string& url, const std::string& folder) {
        http_request_s req{};
        req.domain = kLoopback;
        req.port = web.port();
        req.url = url.c_str();
        return HttpUtil::download(&req, folder.c_str(), state);
    }
    // Downloads into the fixture's own folder, which localFile() and localEmpty() look at.
    int fetch(const std::string& url) { return fetch(url, local.str()); }
    // The Range values of the GETs served so far.
    std::vector<std::string> ranges() const {
        std::vector<std::string> out;
        for (const auto& r : web.requests()) {
            // Size queries use HEAD and are left out, so the list shows just the pieces asked for,
            // in order. It grows over the whole test and is not cleared by serve().
            if (r.method == "GET") out.push_back(r.range);
        }
        return out;
    }
    std::string localFile(const std::string& name) const { return (local.path() / name).string(); }
    bool localEmpty() const { return fs::is_empty(local.path()); }

    // Members are destroyed in reverse order, so the server goes before the folder it serves from.
    TempDir writable, served, local;
    standin_web::WebServer web;
    DownloadState state;
};

// ---- Address and encoding ----

TEST(HttpUtilAddress, HostSettingTakesAnOptionalPort) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        uint16_t port;
    };
    // Without a port the default is 80. The accepted range is 1 to 65535, so 0 and 65536 are
    // refused, as are an empty port, trailing characters, an empty host, a space, a slash and more
    // than one colon.
    const Case cases[] = {
        {"updates.example.org", true, "updates.example.org", 80},
        {"127.0.0.1:8080", true, "127.0.0.1", 8080},
        {"localhost:65535", true, "localhost", 65535},
        {"h:0", false, "", 0},
        {"h:65536", false, "", 0},
        {"h:", false, "", 0},
        {"h:80x", false, "", 0},
        {":80", false, "", 0},
        {"", false, "", 0},
        {"a b:80", false, "", 0},
        {"a/b", false, "", 0},
        {"::1:80", false, "", 0},
    };
    for (const Case& c : cases) {
        HttpUtil::Address a;
        EXPECT_EQ(HttpUtil::parseHostPort(c.text, a), c.ok) << c.text;
        // A refused text has no address to compare; the host and port in its row are only fillers.
        if (!c.ok) continue;
        EXPECT_EQ(a.host, c.host) << c.text;
        EXPECT_EQ(a.port, c.port) << c.text;
    }
}

// Runs without the fixture, so it resets the engine itself at both ends; the setting stored here
// must not reach a later test.
TEST(HttpUtilAddress, WebServiceComesFromTheSettingOrTheDefault) {
    TempDir writable;
    eng::resetEngine();
    eng::FileUtils::shared().setWritablePath(writable.str());
    EXPECT_EQ(HttpUtil::webService().host, "127.0.0.1");
    EXPECT_EQ(HttpUtil::webService().port, 80);

    eng::Settings::shared().setString(HttpUtil::kHostSetting, "web.example.org:8081");
    EXPECT_EQ(HttpUtil::webService().host, "web.example.org");
    EXPECT_EQ(HttpUtil::webService().port, 8081);

    LogCapture log;
    // A space makes the address unusable. The default is then used as if nothing were set, and the
    // log says so.
    eng::Settings::shared().setString(HttpUtil::kHostSetting, "bad host");
    EXPECT_EQ(HttpUtil::webService().host, "127.0.0.1");
    EXPECT_EQ(HttpUtil::webService().port, 80);
    EXPECT_TRUE(log.contains("unusable"));
    eng::resetEngine();
}

TEST(HttpUtilEncoding, EveryByteOutsideTheUnreservedSetIsEscaped) {
    // Letters, digits and "-._~" pass unchanged. Escaping goes byte by byte, so one three-byte
    // UTF-8 character becomes three escapes. The control byte case gives its length of 4 because
    // the text contains a zero byte, where a plain literal would end.
    const std::pair<std::string, std::string> cases[] = {
        {"abcXYZ0129-._~", "abcXYZ0129-._~"},
        {"Model X", "Model%20X"},
        {"a&token=b", "a%26token%3Db"},
        {"100%+/?#", "100%25%2B%2F%3F%23"},
        {"\xE4\xB8\xAD", "%E4%B8%AD"},
        {std::string("\r\n\0\x7F", 4), "%0D%0A%00%7F"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(HttpUtil::urlEncode(in), out) << in;
}

// The key alone decides what is hidden, wherever it stands in the query; the key names and the
// other values stay readable.
TEST(HttpUtilEncoding, SecretQueryValuesAreMasked) {
    EXPECT_EQ(HttpUtil::maskQuery("/token?uid=7&chid=1&gameid=2&chuid=m&token=t0k&sid=s1"),
              "/token?uid=7&chid=1&gameid=2&chuid=m&token=***&sid=***");
    EXPECT_EQ(HttpUtil::maskQuery("/update?uid=1&imsi=4600&imei=8600&pix=8x4"),
              "/update?uid=1&imsi=***&imei=***&pix=8x4");
    // Keys are compared whole, so "mytoken" is not taken for "token", and a "token" without "="
    // has no value to mask.
    EXPECT_EQ(HttpUtil::maskQuery("/update?mytoken=x&token"), "/update?mytoken=x&token");
    EXPECT_EQ(HttpUtil::maskQuery("/files/a.zip"), "/files/a.zip");
}

TEST(HttpUtilOrder, PartsThatDoNotFitAreRefusedNotCut) {
    // 19 characters is the longest host that fits. Each refused order below has just one part too
    // long: a host of 20, a url of 128 ("/" and 127 letters) or a folder of 256. Refusal is a null
    // order, so callers must test the pointer before using it.
    auto order = HttpUtil::makeDownloadOrder(std::string(19, 'h'), 80, "/a.apk", "/sd/");
    ASSERT_TRUE(order);
    EXPECT_STREQ(order->domain, std::string(19, 'h').c_str());
    EXPECT_EQ(order->port, 80u);
    EXPECT_STREQ(order->url, "/a.apk");
    EXPECT_STREQ(order->path, "/sd/");
    EXPECT_FALSE(HttpUtil::makeDownloadOrder(std::string(20, 'h'), 80, "/a.apk", "/sd/"));
    EXPECT_FALSE(HttpUtil::makeDownloadOrder("h", 80, "/" + std::string(127, 'u'), "/sd/"));
    EXPECT_FALSE(HttpUtil::makeDownloadOrder("h", 80, "/a.apk", std::string(256, 'p')));
}

// ---- postHttpReq ----

TEST_F(HttpUtilTest, AnAnswerOfAnyStatusIsKeptInHttpData) {
    standin_web::Scenario s;
    // The server joins these lines with a newline, so the answer reads "3,abc", a line break and
    // "0".
    s.updateLines = {"3,abc", "0"};
    s.tokenUserId = "4242";
    serve(s);
    struct Case {
        const char* path;
        const char* body;
        int status;
    };
    const Case cases[] = {
        {"/update?uid=1", "3,abc\n0", 200},
        {"/token?uid=1", "4242", 200},
        {"/paysend?uid=1", "orderid=100001&amount=1", 200},
        {"/missing.txt", "not found", 404},
    };
    for (const auto& [path, body, status] : cases) {
        // -1 means that an answer arrived, whatever its status, and 1 means that none did. A
        // caller that cares about a 404 has to look at httpStatus.
        EXPECT_EQ(HttpUtil::postHttpReq(path, kLoopback, web.port()), -1) << path;
        EXPECT_EQ(HttpUtil::httpData, body) << path;
        EXPECT_EQ(HttpUtil::httpStatus, status) << path;
    }
}

TEST_F(HttpUtilTest, NoAnswerGivesOneAndKeepsTheLastAnswer) {
    // A marker that must survive each failed request below.
    HttpUtil::httpData = "previous";
    // Kept in a variable because it is still needed after the server has stopped.
    const std::uint16_t port = web.port();
    const std::string control = std::string("/token?a=\x01");

    // A space or a line break in the path would end the request line early and let the rest pass
    // as headers. Such a path is refused before anything is sent, and so are a control byte and a
    // host with a space.
    EXPECT_EQ(HttpUtil::postHttpReq("/token?uid=1 HTTP/1.0\r\nX: y", kLoopback, port), 1);
    EXPECT_EQ(HttpUtil::postHttpReq(control.c_str(), kLoopback, port), 1);
    EXPECT_EQ(HttpUtil::postHttpReq("/token?uid=1", "127.0.0.1 x", port), 1);
    // The low 16 bits are the real port: with 8081 the sum is 73617, which cut to 16 bits is 8081
    // again. A silent cut would therefore reach the server and show up in the check below.
    EXPECT_EQ(HttpUtil::postHttpReq("/token?uid=1", kLoopback, port + 65536u), 1);
    EXPECT_TRUE(web.requests().empty()) << "a refused request reached the service";
    EXPECT_EQ(HttpUtil::httpStatus, 0);

    standin_web::Scenario silent;
    silent.silent = true;
    serve(silent);
    EXPECT_EQ(HttpUtil::postHttpReq("/token?uid=1", kLoopback, port), 1);
    // With the server gone the connection itself fails, where before it stayed unanswered; both
    // give 1. TearDown stops the server again, so stop() has to allow a second call.
    web.stop();
    EXPECT_EQ(HttpUtil::postHttpReq("/token?uid=1", kLoopback, port), 1);
    EXPECT_EQ(HttpUtil::httpData, "previous");
}

TEST_F(HttpUtilTest, LogsKeepTheirLinesWithSecretsMasked) {
    standin_web::Scenario s;
    s.updateLines = {"0", "3,session-9"};
    s.payOrder = "order-secret";
    serve(s);
    LogCapture log;
    const std::string port = std::to_string(web.port());
    ASSERT_EQ(HttpUtil::postHttpReq("/token?uid=1&chuid=m&token=t0k&sid=s1", kLoopback, web.port()), -1);
    ASSERT_EQ(HttpUtil::postHttpReq("/update?uid=1&imsi=4601&imei=8602", kLoopback, web.port()), -1);
    ASSERT_EQ(HttpUtil::postHttpReq("/paysend?uid=1", kLoopback, web.port()), -1);
    // The exact lines and their order are fixed: three for the request, then two for the answer.
    // The line break in the update answer is logged as \x0A, so one answer stays on one log line.
    // The value after "3," is masked, and a payment answer is masked whole.
    const std::vector<std::string> expected = {
        "post domain: 127.0.0.1 ", "post port: " + port + " ", "post url: /token?uid=1&chuid=m&token=***&sid=*** ",
        "hres->data 100001 ", "httpData.data 100001 ",
        "post domain: 127.0.0.1 ", "post port: " + port + " ", "post url: /update?uid=1&imsi=***&imei=*** ",
        "hres->data 0\\x0A3,*** ", "httpData.data 0\\x0A3,*** ",
        "post domain: 127.0.0.1 ", "post port: " + port + " ", "post url: /paysend?uid=1 ",
        "hres->data *** ", "httpData.data *** ",
    };
    EXPECT_EQ(log.lines(), expected);
    // Masking touches the log only; callers still get the full answer.
    EXPECT_EQ(HttpUtil::httpData, "order-secret");
    for (const char* secret : {"t0k", "s1", "4601", "8602", "session-9", "order-secret"})
        EXPECT_EQ(log.count(secret), 0u) << secret;
}

// A long answer is logged cut, with its length, its control bytes escaped.
TEST_F(HttpUtilTest, ALongAnswerIsLoggedCutWithItsLength) {
    standin_web::Scenario s;
    s.updateLines = {"\x1b" + std::string(100000, 'z')};
    serve(s);
    LogCapture log;
    ASSERT_EQ(HttpUtil::postHttpReq("/update?uid=1", kLoopback, web.port()), -1);
    // The cut counts characters after escaping: the first byte takes four as \x1B, and 508 letters
    // fill up the 512. The length in brackets is that of the full answer, which httpData keeps
    // uncut.
    const std::string shown = "\\x1B" + std::string(508, 'z') + " (" + std::to_string(HttpUtil::httpData.size()) + " bytes) ";
    EXPECT_EQ(log.count("hres->data " + shown), 1u);
    EXPECT_EQ(log.count("httpData.data " + shown), 1u);
    for (const std::string& line : log.lines()) EXPECT_LT(line.size(), 600u);
}

// ---- download ----

TEST_F(HttpUtilTest, AMillionBytesComeAsTwoRangesAndTheSideFileEndsAtTheSize) {
    const std::string body = pattern(1000000);
    served.write("files/game.apk", body);
    EXPECT_EQ(fetch("/files/game.apk"), 0);
    // The last range ends at the size itself, one past the final byte 999999; the server simply
    // stops at the end of the file. The second piece thus holds 1000000 - 524288 = 475712 bytes.
    EXPECT_EQ(ranges(), (std::vector<std::string>{"bytes=0-524287", "bytes=524288-1000000"}));
    EXPECT_EQ(readFile(localFile("game.apk")), body);
    // The side file holds the count as decimal digits followed by eight spaces.
    EXPECT_EQ(readFile(localFile("game.apk.idx")), "1000000        ");
    EXPECT_EQ(HttpUtil::down_filesize, 1000000);
    EXPECT_EQ(HttpUtil::down_percent, 100u);
    EXPECT_EQ(state.m_nDownloadPercent, 100u);
}

TEST_F(HttpUtilTest, WhereADownloadStartsFollowsTheSideFile) {
    const size_t size = 1300000;
    const std::string body = pattern(size);
    served.write("res.zip", body);
    // 1300000 is two full pieces, 1048576 bytes, and a last one of 251424.
    const std::vector<std::string> all = {"bytes=0-524287", "bytes=524288-1048575", "bytes=1048576-1300000"};
    struct Case {
        const char* what;
        std::optional<std::string> idx;
        std::string localFile;
        std::vector<std::string> ranges;
    };
    // A download resumes only if the side file's count equals the local size, lies on a piece
    // boundary and is not beyond the remote size. 700000 matches its local file but falls inside
    // the second piece; 2097152 is four whole pieces but more than 1300000. Both start over from
    // byte 0. A count equal to the remote size asks for no piece at all.
    const Case cases[] = {
        {"no side file, no local file", std::nullopt, "", all},
        {"empty side file", "", "", all},
        {"two pieces done resume at the third", "1048576        ", body.substr(0, 1048576), {"bytes=1048576-1300000"}},
        {"side file disagrees with the local size", "1048576        ", std::string(1000, 'x'), all},
        {"local file without a side file", std::nullopt, body.substr(0, 524288), all},
        {"side file beyond the file's size", "2097152        ", std::string(2097152, 'x'), all},
        {"count inside a piece", "700000        ", body.substr(0, 700000), all},
        {"side file longer than a count", "written by something else entirely", body.substr(0, 524288), all},
        {"already complete", "1300000        ", body, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        if (!c.localFile.empty()) folder.write("res.zip", c.localFile);
        if (c.idx) folder.write("res.zip.idx", *c.idx);
        const size_t before = ranges().size();
        EXPECT_EQ(fetch("/res.zip", folder.str()), 0);
        std::vector<std::string> got = ranges();
        // Drops the ranges of the earlier cases, since the server's request list keeps growing.
        got.erase(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(before));
        EXPECT_EQ(got, c.ranges);
        // Compared with == inside EXPECT_TRUE, so a mismatch does not print two strings of 1.3
        // million bytes.
        EXPECT_TRUE(readFile(folder.str() + "res.zip") == body);
        EXPECT_EQ(readFile(folder.str() + "res.zip.idx"), "1300000        ");
    }
}

TEST_F(HttpUtilTest, AFailedSizeQueryCreatesNoLocalFile) {
    served.write("game.apk", pattern(1000));
    standin_web::Scenario silent;
    silent.silent = true;
    serve(silent);
    LogCapture log;
    EXPECT_EQ(fetch("/game.apk"), -1);
    // The log tells the two failures apart, -2 for a server that does not answer and -1 for one
    // that cannot be reached, while the caller gets -1 for both.
    EXPECT_TRUE(log.contains("filesize == -2 return -1"));
    web.stop();
    EXPECT_EQ(fetch("/game.apk"), -1);
    EXPECT_TRUE(log.contains("filesize == -1 return -1"));
    EXPECT_TRUE(localEmpty());
}

// An answer to HEAD that is not "200" with a size names nothing to fetch: an empty file is never
// taken for a finished download.
TEST_F(HttpUtilTest, ASizeQueryAnsweredWithoutAFileFailsTheDownload) {
    served.write("game.apk", pattern(1000));
    served.write("empty.apk", "");
    struct Case {
        const char* what;
        const char* url;
        bool notFound;
        const char* log;
    };
    // The size 9 is the length of the "not found" body. Status and size are both checked: the
    // first case fails on either, the second has a size but the wrong status, the third the right
    // status but no bytes.
    const Case cases[] = {
        {"404 with Content-Length 0", "/game.apk", true, "size query refused: status 404, size 0"},
        {"404 with an error page", "/missing.apk", false, "size query refused: status 404, size 9"},
        {"200 with size 0", "/empty.apk", false, "size query refused: status 200, size 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standin_web::Scenario s;
        s.notFound = c.notFound;
        serve(s);
        TempDir folder;
        LogCapture log;
        EXPECT_EQ(fetch(c.url, folder.str()), -1);
        EXPECT_TRUE(log.contains(c.log));
        // The list covers the whole test, so this also shows that the earlier cases sent no GET.
        EXPECT_TRUE(ranges().empty());
        EXPECT_TRUE(fs::is_empty(folder.path()));

        // The same refusal seen through downloadFile(): the done flag is set and the ok flag is
        // not, which is how a waiting caller learns of it.
        auto shared = std::make_shared<DownloadState>();
        HttpUtil::downloadFile(HttpUtil::makeDownloadOrder(kLoopback, web.port(), c.url, folder.str()), shared);
        EXPECT_EQ(shared->m_bDownloadComplete, 1);
        EXPECT_EQ(shared->m_bDownloadOk, 0);
        EXPECT_TRUE(fs::is_empty(folder.path()));
    }
}

TEST_F(HttpUtilTest, APieceOfTheWrongShapeStopsTheDownloadWithoutAdvancing) {
    const std::string body = pattern(1000000);
    served.write("game.apk", body);
    struct Case {
        const char* what;
        bool ignoreRange;
        std::uint64_t shortBy;
        size_t resumeAt;
    };
    // A piece must have exactly the length asked for. Short by one, the first brings 524287 bytes
    // instead of 524288 and the last 475711 instead of 475712. A server that ignores ranges sends
    // 1000000 bytes for either.
    const Case cases[] = {
        {"whole file answered to a part", true, 0, 0},
        {"first piece short by a byte", false, 1, 0},
        {"last piece short by a byte", false, 1, 524288},
        {"resumed piece answered with the whole file", true, 0, 524288},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        // With resumeAt 0 the side file is empty, which means a start from the beginning.
        std::string idx = c.resumeAt ? std::to_string(c.resumeAt) + "        " : "";
        if (c.resumeAt) folder.write("game.apk", body.substr(0, c.resumeAt));
        folder.write("game.apk.idx", idx);
        standin_web::Scenario s;
        s.ignoreRange = c.ignoreRange;
        s.shortBy = c.shortBy;
        serve(s);
        EXPECT_EQ(fetch("/game.apk", folder.str()), -1);
        EXPECT_EQ(readFile(folder.str() + "game.apk.idx"), idx);
        // The length is checked before anything is written, so the earlier bytes remain and a
        // later run can resume from them.
        EXPECT_EQ(readFile(folder.str() + "game.apk"), body.substr(0, c.resumeAt));
    }
}

TEST_F(HttpUtilTest, AServerIgnoringRangesServesAFileOfOnePiece) {
    // Exactly one piece, so the whole file and the range asked for are the same bytes, and an
    // answer that ignores the range still has the right length.
    const std::string body = pattern(524288);
    served.write("small.zip", body);
    standin_web::Scenario s;
    s.ignoreRange = true;
    serve(s);
    EXPECT_EQ(fetch("/small.zip"), 0);
    EXPECT_EQ(ranges(), std::vector<std::string>{"bytes=0-524287"});
    EXPECT_TRUE(readFile(localFile("small.zip")) == body);
    EXPECT_EQ(readFile(localFile("small.zip.idx")), "524288        ");
}

// The file-size limit makes the second piece's write fail part way.
TEST_F(HttpUtilTest, AFailedWriteStopsTheDownload) {
    served.write("game.apk", pattern(1000000));
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process; ignored, the write past the limit returns an error
    // instead.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Between the first piece's end and the file's end: 524288 bytes fit, and the second piece
    // gets at most 75712 further. Only the soft limit is lowered, because an ordinary process
    // could not raise the hard one again.
    small.rlim_cur = 600000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    LogCapture log;
    int result = fetch("/game.apk");
    // The limit holds for the whole process, so it is lifted before any check can write output or
    // leave the test.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(result, -1);
    EXPECT_TRUE(log.contains("write file failed"));
    // The count moves on only after a piece is fully written, so the partial second piece is not
    // counted.
    EXPECT_EQ(readFile(localFile("game.apk.idx")), "524288        ");
    EXPECT_EQ(ranges().size(), 2u);
}

TEST_F(HttpUtilTest, ALocalPathThatDoesNotFitOrNoPlainNameIsRefused) {
    const std::string name = "archive.zip";
    served.write(name, pattern(100));
    // A folder whose path and the name together are one character over the limit, and one that fits.
    auto folderOf = [&](size_t total) {
        // Pads with "d" so that folder and name together are total characters long, the 1 being
        // the closing slash. total must be larger than the other parts together, or the unsigned
        // subtraction wraps.
        std::string folder = local.str() + std::string(total - name.size() - local.str().size() - 1, 'd') + "/";
        // The folder really exists, so a refusal can only come from the length.
        fs::create_directories(folder);
        return folder;
    };
    const std::string over = folderOf(HttpUtil::kMaxLocalPath + 1);
    const std::string fits = folderOf(HttpUtil::kMaxLocalPath);

    LogCapture log;
    EXPECT_EQ(fetch("/" + name, over), -1);
    EXPECT_TRUE(fs::is_empty(over));
    EXPECT_TRUE(log.contains("local path refused"));
    EXPECT_EQ(fetch("/" + name, fits), 0);
    EXPECT_EQ(readFile(fits + name), pattern(100));

    TempDir plain;
    // The local name is the part after the last slash: empty, ".." or "." in these urls, none of
    // which can name a file in the folder.
    for (const char* url : {"/files/", "/files/..", "/files/."}) EXPECT_EQ(fetch(url, plain.str()), -1) << url;
    EXPECT_TRUE(fs::is_empty(plain.path()));
}

// ---- downloadFile and the worker ----

TEST_F(HttpUtilTest, DownloadFileSetsTheDoneFlagHoweverItEnds) {
    served.write("game.apk", pattern(1000));
    struct Case {
        const char* what;
        const char* url;  // null: no order at all
        const char* log;
        uint8_t ok;
    };
    // The url ending in ".." fails on its local name. The misspelt log text is matched as the code
    // writes it. "download complete" is logged after a failure too, so only the ok flag and the
    // failure line tell the outcomes apart.
    const Case cases[] = {
        {"downloaded", "/game.apk", "download complete", 1},
        {"failed", "/game.apk/..", "downlaod file failed ", 0},
        {"no order", nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto shared = std::make_shared<DownloadState>();
        std::unique_ptr<download_args_s> order;
        if (c.url) order = HttpUtil::makeDownloadOrder(kLoopback, web.port(), c.url, local.str());
        LogCapture log;
        // The return value is 0 in each case and says nothing about success.
        EXPECT_EQ(HttpUtil::downloadFile(std::move(order), shared), 0);
        EXPECT_EQ(shared->m_bDownloadComplete, 1);
        EXPECT_EQ(shared->m_bDownloadOk, c.ok);
        if (c.log) {
            EXPECT_TRUE(log.contains(c.log));
            EXPECT_TRUE(log.contains("download complete"));
        } else {
            EXPECT_TRUE(log.empty());
        }
    }
    // The two cases after the good download left its file alone.
    EXPECT_EQ(readFile(localFile("game.apk")), pattern(1000));
}

// The worker holds its own reference to the download state: the store may go while it runs.
TEST_F(HttpUtilTest, TheWorkerSharesOnlyTheDownloadState) {
    const std::string body = pattern(1000000);
    served.write("game.apk", body);
    std::shared_ptr<DownloadState> shared = GlobalDataMgr::sharedGlobalDataMgr()->getDownloadState();
    std::thread worker = HttpUtil::startDownloadWorker(
        HttpUtil::makeDownloadOrder(kLoopback, web.port(), "/game.apk", local.str()), shared);
    // Drops the store's reference while the worker may still be downloading; the worker's own
    // reference and the one held here keep the state alive.
    GlobalDataMgr::purgeGlobalDataMgr();
    // The flags and files are read only after the join, when the worker can no longer change them.
    worker.join();
    EXPECT_EQ(shared->m_bDownloadComplete, 1);
    EXPECT_EQ(shared->m_bDownloadOk, 1);
    EXPECT_EQ(shared->m_nDownloadPercent, 100u);
    EXPECT_TRUE(readFile(localFile("game.apk")) == body);
    EXPECT_EQ(readFile(localFile("game.apk.idx")), "1000000        ");
}

}  // namespace
