/*
 * Answers HTTP requests on the loopback address from a scenario: fixed texts for /update, /token
 * and /paysend, and files under a root folder for other paths, whole or by byte range. Command
 * line and scenario file both fill the options through applySetting. After start, one thread runs
 * serve, which takes one connection at a time; handle reads the request head, records it and has
 * respond send the answer, after which the connection is closed. The scenario, the log callback
 * and the records are shared with callers under one mutex. stop wakes the thread through a pipe
 * and joins it.
 */
#include "StandinWeb.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

namespace standin_web {
namespace {

namespace fs = std::filesystem;

// Checked before each read, so a head can pass this limit by up to one receive buffer before it is
// given up.
constexpr size_t kMaxHead = 16 * 1024;
// Limits each single wait for more bytes, not the reading of the head as a whole.
constexpr int kReadTimeoutMs = 5000;

// Takes decimal digits only: no sign, blank or empty text. The limit of 19 digits rules out
// overflow, since 9999999999999999999 still fits in 64 bits. On failure out keeps its old value,
// which callers rely on to leave a setting untouched.
bool parseNumber(const std::string& text, std::uint64_t& out) {
    if (text.empty() || text.size() > 19) return false;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    out = v;
    return true;
}

// Empty text counts as true, so a scenario line "silent=" switches the setting on. Other words are
// refused and leave out as it was.
bool parseFlag(const std::string& text, bool& out) {
    if (text == "1" || text == "true" || text.empty()) return out = true, true;
    if (text == "0" || text == "false") return out = false, true;
    return false;
}

// The cast to unsigned char is needed because tolower is undefined for negative char values.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// send may take only part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a client that has gone into a false result instead of a SIGPIPE that would end the
// process.
bool sendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 206: return "Partial Content";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 416: return "Range Not Satisfiable";
        case 500: return "Internal Server Error";
    }
    // Reached by codes such as 503, which the pay-status setting allows; the status line still
    // needs some text.
    return "Error";
}

// Sends the head of an answer; the answer in short, for the log.
std::string sendHead(int fd, int status, std::uint64_t length, const char* type, const std::string& extra = {}) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\n";
    head += "Content-Type: " + std::string(type) + "\r\n";
    head += "Content-Length: " + std::to_string(length) + "\r\n";
    head += "Accept-Ranges: bytes\r\n";
    // extra must be complete header lines, each with its own "\r\n", because the next header
    // follows it directly.
    head += extra;
    head += "Connection: close\r\n\r\n";
    sendAll(fd, head.data(), head.size());
    return std::to_string(status) + ", " + std::to_string(length) + " bytes";
}

// Without withBody, as for HEAD, the head still gives the length the body would have had.
std::string sendText(int fd, int status, const std::string& body, bool withBody) {
    std::string said = sendHead(fd, status, body.size(), "text/plain; charset=utf-8");
    if (withBody) sendAll(fd, body.data(), body.size());
    return said;
}

// "%xx" decoding of a path; nullopt for a malformed escape or a NUL.
std::optional<std::string> percentDecode(const std::string& in) {
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        // Both digits must be inside the string: for "%4" at the end, i + 2 equals the size and
        // the path is refused. Testing the digits here also keeps stoi from throwing.
        if (i + 2 >= in.size() || !std::isxdigit(static_cast<unsigned char>(in[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(in[i + 2])))
            return std::nullopt;
        out += static_cast<char>(std::stoi(in.substr(i + 1, 2), nullptr, 16));
        i += 2;
    }
    if (out.find('\0') != std::string::npos) return std::nullopt;
    return out;
}

// The served file a path names, only inside the root (after symbolic links are followed).
std::optional<fs::path> servedFile(const std::string& root, const std::string& path) {
    // An empty root means no files are served at all.
    if (root.empty() || path.empty() || path[0] != '/') return std::nullopt;
    auto decoded = percentDecode(path);
    if (!decoded) return std::nullopt;
    std::error_code ec;
    fs::path base = fs::canonical(root, ec);
    if (ec) return std::nullopt;
    // Decoding comes before this, so "%2e%2e" is resolved just like "..". The leading slash is cut
    // because joining an absolute path would replace the base instead of extending it.
    fs::path file = fs::weakly_canonical(base / fs::path(decoded->substr(1)), ec);
    if (ec) return std::nullopt;
    auto rel = file.lexically_relative(base);
    // Compares the whole first component, so a file called "..notes" in the root is still found,
    // while "../x" is refused.
    if (rel.empty() || *rel.begin() == "..") return std::nullopt;
    // Folders, the root itself included, end here: there is no listing and no index page.
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    return file;
}

struct ByteRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0;  // included
};

// None leads to the whole file with 200, Ok to a part with 206, Unsatisfiable to 416.
enum class RangeResult { None, Ok, Unsatisfiable };

// "bytes=first-last", "bytes=first-" or "bytes=-suffix"; a form it does not know is ignored, as
// servers do.
RangeResult parseRange(const std::string& header, std::uint64_t size, ByteRange& range) {
    std::string v = trim(header);
    if (v.rfind("bytes=", 0) != 0) return RangeResult::None;
    v = v.substr(6);
    size_t dash = v.find('-');
    // A list of several ranges is treated as an unknown form, so the client gets the whole file.
    if (dash == std::string::npos || v.find(',') != std::string::npos) return RangeResult::None;
    std::string a = trim(v.substr(0, dash));
    std::string b = trim(v.substr(dash + 1));
    std::uint64_t first = 0, last = 0;
    // Suffix form, counted from the end: "bytes=-500" gives 500-999 of a 1000-byte file, and 0-199
    // of a 200-byte one, where the suffix is longer than the file.
    if (a.empty()) {
        if (!parseNumber(b, last) || last == 0) return RangeResult::None;
        if (size == 0) return RangeResult::Unsatisfiable;
        range.first = last >= size ? 0 : size - last;
        range.last = size - 1;
        return RangeResult::Ok;
    }
    if (!parseNumber(a, first)) return RangeResult::None;
    if (b.empty()) {
        // An empty file has no last byte; the 0 only avoids wrapping below zero, and the test of
        // first against size then rejects the range.
        last = size ? size - 1 : 0;
    } else if (!parseNumber(b, last) || last < first) {
        return RangeResult::None;
    }
    // Must come before size - 1 is used below, as it also rules out size 0.
    if (first >= size) return RangeResult::Unsatisfiable;
    range.first = first;
    // An end past the file is cut back: "bytes=100-5000" of 1000 bytes becomes 100-999.
    range.last = std::min(last, size - 1);
    return RangeResult::Ok;
}

void sendFileBytes(int fd, const fs::path& file, std::uint64_t offset, std::uint64_t count) {
    std::ifstream in(file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    char buf[64 * 1024];
    while (count > 0 && in) {
        auto want = static_cast<std::streamsize>(std::min<std::uint64_t>(count, sizeof buf));
        in.read(buf, want);
        std::streamsize got = in.gcount();
        // A short read at the end of the file still delivers its bytes through gcount; the stream
        // state then ends the loop. A failed send ends it too, as the client is gone.
        if (got <= 0 || !sendAll(fd, buf, static_cast<size_t>(got))) return;
        count -= static_cast<std::uint64_t>(got);
    }
}

std::string serveFile(int fd, const Scenario& s, const std::string& path, const std::string& rangeHeader,
                      bool withBody) {
    auto file = servedFile(s.root, path);
    if (!file) return sendText(fd, 404, "not found", withBody);
    std::error_code ec;
    std::uint64_t size = fs::file_size(*file, ec);
    if (ec) return sendText(fd, 404, "not found", withBody);
    ByteRange range;
    // HEAD requests never get a range: they are answered with 200 and the full size.
    RangeResult r = (withBody && !s.ignoreRange && !rangeHeader.empty()) ? parseRange(rangeHeader, size, range)
                                                                       : RangeResult::None;
    if (r == RangeResult::Unsatisfiable)
        return sendHead(fd, 416, 0, "text/plain", "Content-Range: bytes */" + std::to_string(size) + "\r\n");
    if (r == RangeResult::None) {
        std::string said = sendHead(fd, 200, size, "application/octet-stream");
        if (withBody) sendFileBytes(fd, *file, 0, size);
        return said;
    }
    std::uint64_t count = range.last - range.first + 1;
    // Shortens the body but not the Content-Range. With short-by 10, "bytes=0-99" announces 0-99
    // yet has a Content-Length of 90 and sends 90 bytes. The min keeps count from wrapping when
    // short-by exceeds the range. Whole-file answers are not shortened.
    count -= std::min(count, s.shortBy);
    std::string said = sendHead(fd, 206, count, "application/octet-stream",
                                "Content-Range: bytes " + std::to_string(range.first) + "-" +
                                    std::to_string(range.last) + "/" + std::to_string(size) + "\r\n");
    sendFileBytes(fd, *file, range.first, count);
    return said;
}

std::string updateAnswer(const Scenario& s, std::uint16_t port) {
    std::string body;
    for (size_t i = 0; i < s.updateLines.size(); ++i) {
        std::string line = s.updateLines[i];
        // Searching from the start each time ends because the inserted digits can't form a new
        // "{port}". The port is the one really bound, so lines can point back to this server even
        // when it was started with port 0.
        for (size_t at; (at = line.find("{port}")) != std::string::npos;) line.replace(at, 6, std::to_string(port));
        if (i) body += '\n';
        body += line;
    }
    return body;
}

// Matches the path alone or with a query: "/update" and "/update?v=1" match, "/updates" doesn't
// and is looked up as a file.
bool isWebPath(const std::string& target, const char* path) {
    size_t n = std::strlen(path);
    return target.compare(0, n, path) == 0 && (target.size() == n || target[n] == '?');
}

}  // namespace

// Handles one setting from either source. A refused value leaves the setting unchanged and fills
// error. "update" may be repeated: the first use drops the default lines and later ones append,
// and since the marker for this is kept in the options, lines from a scenario file and from the
// command line add up.
bool applySetting(Options& o, const std::string& key, const std::string& value, std::string& error) {
    Scenario& s = o.scenario;
    std::uint64_t n = 0;
    bool ok = true;
    if (key == "port") {
        ok = parseNumber(value, n) && n <= 65535;
        if (ok) o.port = static_cast<std::uint16_t>(n);
    } else if (key == "update") {
        // The first line given replaces the default answer.
        if (!o.updateLinesGiven) s.updateLines.clear();
        o.updateLinesGiven = true;
        s.updateLines.push_back(value);
    } else if (key == "token") {
        s.tokenUserId = value;
    } else if (key == "order") {
        s.payOrder = value;
    } else if (key == "pay-status") {
        // 0 is let through beside the real status range because respond takes it as "close without
        // an answer".
        ok = parseNumber(value, n) && (n == 0 || (n >= 100 && n <= 599));
        if (ok) s.payStatus = static_cast<int>(n);
    } else if (key == "root") {
        s.root = value;
    } else if (key == "ignore-range") {
        ok = parseFlag(value, s.ignoreRange);
    } else if (key == "short-by") {
        ok = parseNumber(value, s.shortBy);
    } else if (key == "silent") {
        ok = parseFlag(value, s.silent);
    } else if (key == "not-found") {
        ok = parseFlag(value, s.notFound);
    } else {
        error = "unknown setting: " + key;
        return false;
    }
    if (!ok) error = "bad value for " + key + ": " + value;
    return ok;
}

// Settings are applied line by line, so those before a faulty line stay in options when this
// returns false.
bool loadScenarioFile(const std::string& path, Options& options, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read scenario " + path;
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines and lines whose first visible character is '#' are skipped but still
        // counted, so error messages give the true line number.
        if (trim(line).empty() || trim(line)[0] == '#') continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            error = path + ":" + std::to_string(number) + ": no '='";
            return false;
        }
        // Only the key is trimmed. The value is everything after the first '=', with its blanks
        // and further '=' signs, so "update=a=b" keeps "a=b", while "port = 80" is refused because
        // of the blank before 80.
        if (!applySetting(options, trim(line.substr(0, eq)), line.substr(eq + 1), error)) {
            error = path + ":" + std::to_string(number) + ": " + error;
            return false;
        }
    }
    return true;
}

// Works from left to right, with a scenario file applied at its place among the arguments: a
// single-valued setting after it overrides the file, one before it can be overridden by it.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) {
            error = "unexpected argument: " + arg;
            return false;
        }
        std::string key = arg.substr(2);
        // These flags take no argument here and can only be switched on; a scenario file can also
        // set them to 0.
        if (key == "ignore-range" || key == "silent" || key == "not-found") {
            if (!applySetting(options, key, "1", error)) return false;
            continue;
        }
        if (i + 1 >= argc) {
            error = arg + " needs a value";
            return false;
        }
        std::string value = argv[++i];
        bool ok = key == "scenario" ? loadScenarioFile(value, options, error) : applySetting(options, key, value, error);
        if (!ok) return false;
    }
    return true;
}

WebServer::WebServer(Scenario scenario) : scenario_(std::move(scenario)) {}

// The thread must be joined before the members go, since it uses them and destroying a joinable
// std::thread ends the program.
WebServer::~WebServer() { stop(); }

bool WebServer::start(std::uint16_t port) {
    // A running server must be stopped before it can be started again.
    if (listenFd_ >= 0) return false;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // getsockname replaces the requested port with the bound one, which matters for port 0, where
    // the system picks. The pipe comes last, so on failure of any step only fd has to be closed.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || ::pipe2(wakeFds_, O_CLOEXEC) != 0) {
        ::close(fd);
        return false;
    }
    listenFd_ = fd;
    // Set before the thread starts, because handle reads it without the lock.
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
    return true;
}

void WebServer::stop() {
    if (listenFd_ < 0) return;
    char wake = 1;
    // The byte is never read, so the pipe stays readable and wakes both the poll in serve and the
    // one in waitReadable, whichever comes next.
    while (::write(wakeFds_[1], &wake, 1) < 0 && errno == EINTR) {
    }
    // The descriptors may be closed only after the join, as the thread still polls them until
    // then.
    if (thread_.joinable()) thread_.join();
    ::close(listenFd_);
    ::close(wakeFds_[0]);
    ::close(wakeFds_[1]);
    // Makes a second stop do nothing and lets start run again.
    listenFd_ = wakeFds_[0] = wakeFds_[1] = -1;
}

// Applies to requests recorded after the change; one already being answered works on its own copy.
void WebServer::setScenario(Scenario scenario) {
    std::lock_guard<std::mutex> lock(mutex_);
    scenario_ = std::move(scenario);
}

void WebServer::setLog(Log log) {
    std::lock_guard<std::mutex> lock(mutex_);
    log_ = std::move(log);
}

// Returns a copy, so the caller can go through it while new requests come in.
std::vector<RequestRecord> WebServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_;
}

// Waits for the socket, giving up on the stop signal or after the read time-out.
bool WebServer::waitReadable(int fd) const {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
    for (;;) {
        int n = ::poll(fds, 2, kReadTimeoutMs);
        if (n < 0 && errno == EINTR) continue;
        // A stop wins over data that is already waiting. Hang-up and error count as readable so
        // that the following recv reports them.
        return n > 0 && !(fds[1].revents & POLLIN) && (fds[0].revents & (POLLIN | POLLHUP | POLLERR));
    }
}

void WebServer::serve() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        int n = ::poll(fds, 2, -1);
        if (n < 0 && errno == EINTR) continue;
        // The stop pipe is tested before accepting, so no further client is taken once stop has
        // been called.
        if (n < 0 || (fds[1].revents & POLLIN)) return;
        int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        handle(client);
        ::close(client);
    }
}

namespace {

// The end of a request head: a blank line, with or without carriage returns.
size_t headEnd(const std::string& data) {
    size_t crlf = data.find("\r\n\r\n");
    size_t lf = data.find("\n\n");
    // npos is the largest size_t, so min picks the ending that was found, or the earlier of two,
    // and gives npos only when both are missing.
    return std::min(crlf, lf);
}

RequestRecord parseHead(const std::string& head) {
    RequestRecord rec;
    std::vector<std::string> lines;
    // The loop runs at least once even for an empty head, so lines.front() below is valid.
    for (size_t at = 0; at <= head.size();) {
        size_t next = head.find('\n', at);
        if (next == std::string::npos) next = head.size();
        std::string line = head.substr(at, next - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = next + 1;
    }
    const std::string& requestLine = lines.front();
    size_t sp1 = requestLine.find(' ');
    size_t sp2 = sp1 == std::string::npos ? sp1 : requestLine.find(' ', sp1 + 1);
    // Without two spaces the method stays empty, which respond answers with 400: "GET /a HTTP/1.1"
    // is split, "GET /a" is not.
    if (sp2 != std::string::npos) {
        rec.method = requestLine.substr(0, sp1);
        rec.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    }
    for (size_t i = 1; i < lines.size(); ++i) {
        size_t colon = lines[i].find(':');
        // Header names are compared without regard to case; if Range comes more than once, the
        // last one counts.
        if (colon != std::string::npos && lower(trim(lines[i].substr(0, colon))) == "range")
            rec.range = trim(lines[i].substr(colon + 1));
    }
    return rec;
}

// Query values that are secrets of the player or the device.
bool secretKey(std::string_view key) { return key == "token" || key == "sid" || key == "imsi" || key == "imei"; }

// Keeps the order and the other pairs as they are: "/update?token=abc&v=2" becomes
// "/update?token=***&v=2".
std::string maskedTarget(const std::string& target) {
    size_t query = target.find('?');
    if (query == std::string::npos) return target;
    std::string out = target.substr(0, query + 1);
    std::string_view rest(target);
    rest.remove_prefix(query + 1);
    for (bool first = true; ; first = false) {
        size_t amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        size_t eq = pair.find('=');
        if (!first) out += '&';
        out += eq != std::string_view::npos && secretKey(pair.substr(0, eq)) ? std::string(pair.substr(0, eq)) + "=***"
                                                                             : std::string(pair);
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return out;
}

// The update answer as it may be logged: session ids (lines of code 3) masked.
std::string maskedUpdate(const std::string& body) {
    std::string out;
    size_t at = 0;
    for (;;) {
        size_t eol = body.find('\n', at);
        std::string line = body.substr(at, eol == std::string::npos ? std::string::npos : eol - at);
        // The second character must not be a digit, so "3 abc" becomes "3 ***" while "31 abc" is
        // left as it is.
        out += line.size() > 2 && line[0] == '3' && !std::isdigit(static_cast<unsigned char>(line[1]))
                   ? line.substr(0, 2) + "***"
                   : line;
        if (eol == std::string::npos) break;
        // Writes a backslash and an "n" instead of a line break, so the whole answer stays on one
        // log line.
        out += "\\n";
        at = eol + 1;
    }
    return out;
}

std::string describeRequest(const RequestRecord& rec) {
    if (rec.method.empty()) return "unreadable request";
    std::string out = rec.method + " " + maskedTarget(rec.target);
    if (!rec.range.empty()) out += " range " + rec.range;
    return out;
}

// Answers the request; the answer in short.
std::string respond(int fd, const Scenario& s, const RequestRecord& rec, std::uint16_t port) {
    // Comes first, so that even an unreadable request gets no bytes at all; the caller closes the
    // connection.
    if (s.silent) return "none: closed at once";
    if (rec.method.empty()) return sendText(fd, 400, "bad request", true);
    bool withBody = rec.method == "GET";
    if (!withBody && rec.method != "HEAD") return sendText(fd, 405, "method not allowed", true);
    // Overrides the fixed answers as well as the files.
    if (s.notFound) return sendHead(fd, 404, 0, "text/plain");
    if (isWebPath(rec.target, "/update")) {
        std::string body = updateAnswer(s, port);
        return sendText(fd, 200, body, withBody) + ": " + maskedUpdate(body);
    }
    if (isWebPath(rec.target, "/token")) return sendText(fd, 200, s.tokenUserId, withBody) + ": " + s.tokenUserId;
    if (isWebPath(rec.target, "/paysend")) {
        if (s.payStatus == 0) return "none: closed at once";
        return sendText(fd, s.payStatus, s.payOrder, withBody) + ": ***";
    }
    // The fixed paths were tried first, so a file called "update" directly in the root can't be
    // reached. The query is cut off, as it is not part of the file name.
    std::string path = rec.target.substr(0, rec.target.find('?'));
    return serveFile(fd, s, path, rec.range, withBody);
}

}  // namespace

void WebServer::handle(int fd) {
    std::string head;
    char buf[4096];
    while (headEnd(head) == std::string::npos) {
        // A client that sends too much, stalls or leaves before the blank line is dropped without
        // a record, a log line or an answer.
        if (head.size() > kMaxHead || !waitReadable(fd)) return;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        head.append(buf, static_cast<size_t>(n));
    }
    // Cuts off the blank line and whatever came after it; a request body is not looked at.
    head.resize(headEnd(head));
    RequestRecord rec = parseHead(head);

    Scenario s;
    Log log;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Drops the oldest record, so the list holds the latest kMaxRecords requests.
        if (records_.size() >= kMaxRecords) records_.erase(records_.begin());
        // Recorded before the answer goes out, so a client that has its answer will find its
        // request in requests().
        records_.push_back(rec);
        // Copied so that the lock is not held while sending or logging: a slow client doesn't
        // block setScenario, and the log callback may itself call requests() without a deadlock.
        s = scenario_;
        log = log_;
    }
    if (log) log(describeRequest(rec));
    std::string said = respond(fd, s, rec, port_);
    if (log) log("answer " + said);
}


}  // namespace standin_web
