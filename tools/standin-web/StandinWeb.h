#pragma once
// A stand-in of the update-and-payment web service on 127.0.0.1: "/update?", "/token?" and
// "/paysend?" answer a scenario; every other path is a file of the served folder (HEAD, GET and
// ranged GET). With a log set it says one line per request ("GET /update?uid=1&imsi=*** ...") and
// one per answer ("answer 200, 1 bytes: 0"), secrets masked.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace standin_web {

struct Scenario {
    // Lines of the "/update?" answer, joined by line feeds; "{port}" becomes the serving port.
    std::vector<std::string> updateLines{"0"};
    std::string tokenUserId = "100001";
    std::string payOrder = "orderid=100001&amount=1";
    // The status of the "/paysend?" answer; 0 closes its connection without an answer.
    int payStatus = 200;
    std::string root;  // folder whose files are served; empty serves none
    // Faults, for testing clients.
    bool ignoreRange = false;  // ranged GETs get 200 and the whole file
    std::uint64_t shortBy = 0; // ranged answers carry this many bytes fewer than asked
    bool silent = false;       // every connection is closed without an answer
    bool notFound = false;     // every request is answered "404" with Content-Length 0
};

struct Options {
    std::uint16_t port = 0;  // 0 = any free port
    Scenario scenario;
    bool updateLinesGiven = false;  // the first update line replaces the default answer
};

// Sets one scenario key (the long option names without "--": update, token, order, pay-status, root,
// ignore-range, short-by, silent, not-found; "port" sets the options' port). False with a message otherwise.
bool applySetting(Options& options, const std::string& key, const std::string& value, std::string& error);
// "key=value" lines; "update" may repeat; blank lines and lines starting with '#' are skipped.
bool loadScenarioFile(const std::string& path, Options& options, std::string& error);
// --port N --root DIR --update LINE... --token ID --order TEXT --pay-status N --ignore-range --short-by N --silent
// --not-found --scenario FILE (applied where it stands, so later options override it).
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error);

struct RequestRecord {
    std::string method;
    std::string target;
    std::string range;  // the Range header's value, empty without one
};

class WebServer {
public:
    using Log = std::function<void(const std::string& line)>;

    explicit WebServer(Scenario scenario = {});
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Listens on 127.0.0.1 at the port (0 = any free one) and serves on a thread of its own.
    bool start(std::uint16_t port = 0);
    void stop();
    std::uint16_t port() const { return port_; }

    void setScenario(Scenario scenario);
    // Where the lines go, called on the serving thread; unset, nothing is said.
    void setLog(Log log);
    // The requests served so far, oldest first (the last kMaxRecords).
    std::vector<RequestRecord> requests() const;
    static constexpr size_t kMaxRecords = 1024;

private:
    void serve();
    void handle(int fd);
    bool waitReadable(int fd) const;

    mutable std::mutex mutex_;
    Scenario scenario_;
    Log log_;
    std::vector<RequestRecord> records_;
    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    std::uint16_t port_ = 0;
    std::thread thread_;
};

}  // namespace standin_web
