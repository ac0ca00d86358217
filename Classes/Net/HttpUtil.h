#pragma once
// Plain HTTP to the update-and-payment web service: one GET whose answer is kept as text, and file
// downloads in resumable 524,288-byte pieces. Every call blocks the thread that makes it.
//
// A download into a file F keeps "F.idx" beside it: the bytes of F already complete, as decimal
// digits followed by eight spaces. An interrupted download goes on from the last whole piece.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "Common/DownloadState.h"

struct http_request_s;

// The order handed to downloadFile (408 bytes, every text NUL-terminated).
struct download_args_s {
    char domain[20];
    uint32_t port;
    char url[128];   // path on the host; its last component names the local file
    char path[256];  // destination folder, ending with "/"; the file's name is appended
};
static_assert(sizeof(download_args_s) == 408);

class HttpUtil {
public:
    // Setting holding the web service's host, "host" or "host:port".
    static constexpr const char* kHostSetting = "web_host";
    static constexpr const char* kDefaultHost = "127.0.0.1";
    static constexpr uint16_t kDefaultPort = 80;
    static constexpr int32_t kPieceSize = 524288;
    // The longest local path of a download (the order's folder field less its terminator).
    static constexpr size_t kMaxLocalPath = sizeof(download_args_s::path) - 1;

    struct Address {
        std::string host;
        uint16_t port = kDefaultPort;
    };
    // "host" or "host:port" (port 1-65535); false for anything else.
    static bool parseHostPort(std::string_view text, Address& out);
    // The web service from the setting; the default host on port 80 when it is absent or unusable.
    static Address webService();

    // Every byte outside the unreserved set (letters, digits, "-._~") as "%XX".
    static std::string urlEncode(std::string_view value);
    // The text as it may be logged: the values of the secret query keys become "***".
    static std::string maskQuery(std::string_view url);
    // The answer to the path as it may be logged: session ids and payment orders become "***".
    static std::string maskAnswer(std::string_view path, std::string_view body);

    // An order with bounded copies of its parts; nothing when a part does not fit its field.
    static std::unique_ptr<download_args_s> makeDownloadOrder(std::string_view host, uint32_t port,
                                                              std::string_view url, std::string_view folder);

    // Body of the last answer postHttpReq received (game thread only).
    static std::string httpData;
    // Status of the last answer postHttpReq received, 0 when its last request got none.
    static int httpStatus;
    // Size and percentage of the download under way, as the last download left them.
    static std::atomic<int> down_filesize;
    static std::atomic<uint64_t> down_percent;

    // GET of the path: -1 when an answer came (any status; its body is then in httpData), 1 when
    // none came or the host or path was refused (httpData unchanged).
    static int postHttpReq(const char* path, const char* host, uint32_t port);

    // Downloads the file named by the request's path into the folder: 0 on success, -1 on failure.
    // The progress goes to the state as well as to down_percent.
    static int download(http_request_s* request, const char* folder, DownloadState& state);

    // The body of the download worker: downloads the order's file and, whatever came of it, sets
    // the state's done flag, with the ok flag before it. Returns 0.
    static int downloadFile(std::unique_ptr<download_args_s> order, std::shared_ptr<DownloadState> state);

    // Runs downloadFile on a thread of its own. The thread holds the order and its own reference to
    // the state and nothing else, so the caller may join it or detach it.
    static std::thread startDownloadWorker(std::unique_ptr<download_args_s> order,
                                           std::shared_ptr<DownloadState> state);
};
