#include "Net/HttpUtil.h"

#include "Common/ResourcePath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Common/http.h"
#include "Common/utf8fit.h"
#include "engine/base/Log.h"
#include "engine/platform/Settings.h"

std::string HttpUtil::httpData;
int HttpUtil::httpStatus = 0;
std::atomic<int> HttpUtil::down_filesize{0};
std::atomic<uint64_t> HttpUtil::down_percent{0};

namespace {

constexpr std::string_view kSecretKeys[] = {"token", "sid", "imsi", "imei"};
constexpr const char* kMask = "***";
constexpr size_t kIdxReadMax = 32;

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

bool isSecretKey(std::string_view key) {
    return std::find(std::begin(kSecretKeys), std::end(kSecretKeys), key) != std::end(kSecretKeys);
}

// The answer as it may be logged: the order text of "/paysend?" and the session ids that
// "/update?" hands out (lines of code 3) are secrets, and so are the session and token parts of the
// addresses it gives.
std::string maskedAnswer(std::string_view path, std::string_view body) {
    if (path.starts_with("/paysend?")) return body.empty() ? std::string() : kMask;
    if (!path.starts_with("/update?")) return std::string(body);
    std::string out;
    size_t pos = 0;
    while (pos <= body.size()) {
        size_t eol = body.find('\n', pos);
        std::string_view line = body.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
        bool session = line.size() > 2 && line[0] == '3' && (line[1] < '0' || line[1] > '9');
        out += session ? std::string(line.substr(0, 2)) + kMask : HttpUtil::maskQuery(line);
        if (eol == std::string_view::npos) break;
        out += '\n';
        pos = eol + 1;
    }
    return out;
}

// A descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

struct ResponseDeleter {
    void operator()(http_response_s* res) const {
        free(res->reason);
        free(res->data);
        free(res);
    }
};
using Response = std::unique_ptr<http_response_s, ResponseDeleter>;

bool writeAll(int fd, const char* bytes, size_t len) {
    while (len > 0) {
        ssize_t n = ::write(fd, bytes, len);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

// The name the file gets locally: the request path after its last "/". It becomes part of a path
// on this device, so only a plain name will do.
std::string_view localName(std::string_view url) {
    size_t slash = url.rfind('/');
    std::string_view name = slash == std::string_view::npos ? url : url.substr(slash + 1);
    if (name == "." || !ResourcePath::check(name)) return {};
    return name;
}

// The count the side file records: its leading digits, 0 when it is empty; -1 when it holds
// anything else, which no download of ours wrote.
int64_t parseIdx(std::string_view text) {
    if (text.empty() || text[0] == '\0') return 0;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || value < 0) return -1;
    for (const char* p = end; p < text.data() + text.size(); ++p) {
        if (*p != ' ') return -1;
    }
    return value;
}

// Rewrites the side file from its start with the count and eight spaces, and nothing after.
bool writeIdx(int fd, int64_t done) {
    char text[40];
    int len = std::snprintf(text, sizeof text, "%lld        ", static_cast<long long>(done));
    if (::lseek(fd, 0, SEEK_SET) != 0 || !writeAll(fd, text, static_cast<size_t>(len))) return false;
    return ::ftruncate(fd, len) == 0;
}

int64_t fileSize(int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

// A piece holds exactly the bytes its range covers within the file; a server that ignores the
// range may answer 200 only when the range is the whole file.
bool pieceAccepted(const http_response_s& res, int64_t offset, int64_t end, int64_t size) {
    int64_t expected = std::min(end, size - 1) - offset + 1;
    if (res.data_len != expected) return false;
    return res.status == 206 || (res.status == 200 && offset == 0 && expected == size);
}

// Where a download starts: the side file's count when the local file agrees with it and it is a
// whole number of pieces (or the whole file); otherwise 0, the local file emptied.
bool startingPoint(int localFd, int idxFd, int64_t size, int64_t& done) {
    char text[kIdxReadMax];
    ssize_t got = ::read(idxFd, text, sizeof text);
    if (got < 0) {
        eng::log("read idx file failed");
        return false;
    }
    done = parseIdx(std::string_view(text, static_cast<size_t>(got)));
    bool whole = done % HttpUtil::kPieceSize == 0 || done == size;
    if (done < 0 || done != fileSize(localFd) || done > size || !whole) {
        if (::ftruncate(localFd, 0) != 0) {
            eng::log("write file failed");
            return false;
        }
        done = 0;
    }
    return true;
}

// The pieces from offset on; false when one does not come, is refused, or cannot be stored.
bool fetchPieces(http_request_s* req, int localFd, int idxFd, int64_t offset, int64_t size, DownloadState& state) {
    for (; offset < size; offset += HttpUtil::kPieceSize) {
        // The last piece asks up to the file size; servers clamp the range to the last byte.
        int64_t end = std::min<int64_t>(offset + HttpUtil::kPieceSize - 1, size);
        req->start_byte = static_cast<int32_t>(offset);
        req->end_byte = static_cast<int32_t>(end);
        Response res(http_get(req));
        if (!res) {
            eng::log("hres == NULL");
            return false;
        }
        eng::log("http status:%d %s\ndata_len:%dcontent_length:%d\n", res->status,
                 log_text(res->reason ? res->reason : "").c_str(), res->data_len, res->content_length);
        if (!pieceAccepted(*res, offset, end, size)) {
            eng::log("piece %lld-%lld refused: status %d, %d bytes", static_cast<long long>(offset),
                     static_cast<long long>(end), res->status, res->data_len);
            return false;
        }
        if (!writeAll(localFd, res->data, static_cast<size_t>(res->data_len))) {
            eng::log("write file failed");
            return false;
        }
        auto percent = static_cast<uint64_t>(static_cast<double>(end) / static_cast<double>(size) * 100.0);
        eng::log("hreq->end_byte %d down_filesize %d ", req->end_byte, static_cast<int>(size));
        eng::log("percent:%d\n", static_cast<int>(percent));
        HttpUtil::down_percent = percent;
        state.m_nDownloadPercent = static_cast<uint32_t>(percent);
        if (!writeIdx(idxFd, std::min<int64_t>(offset + HttpUtil::kPieceSize, size))) {
            eng::log("write idx file failed");
            return false;
        }
    }
    return true;
}

// What HEAD says of the file: its size when the answer is "200" with a Content-Length above 0.
// -1 when the connection failed, -2 when no answer came, kNoFile for any other answer (an error
// page, or an empty or unsized file, is nothing to fetch: a size of 0 would pass as a whole file).
constexpr int kNoFile = -3;

int fileSizeOf(http_request_s* req) {
    bool connected = false;
    Response res(http_head(req, &connected));
    if (!connected) return -1;
    if (!res) return -2;
    if (res->status != 200 || res->content_length <= 0) {
        eng::log("size query refused: status %d, size %d", res->status, res->content_length);
        return kNoFile;
    }
    return res->content_length;
}

// Copies the text into a fixed field; false (field emptied) when it does not fit.
template <size_t N>
bool fill(char (&field)[N], std::string_view text) {
    field[0] = '\0';
    if (text.size() >= N || text.find('\0') != std::string_view::npos) return false;
    std::memcpy(field, text.data(), text.size());
    field[text.size()] = '\0';
    return true;
}

template <size_t N>
std::string fieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

}  // namespace

bool HttpUtil::parseHostPort(std::string_view text, Address& out) {
    size_t colon = text.rfind(':');
    std::string_view host = text.substr(0, colon);
    unsigned port = kDefaultPort;
    if (colon != std::string_view::npos) {
        std::string_view digits = text.substr(colon + 1);
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || port == 0 ||
            port > 65535)
            return false;
    }
    if (host.empty() || host.find(':') != std::string_view::npos) return false;
    for (unsigned char c : host) {
        if (c <= 0x20 || c == 0x7F || c == '/') return false;
    }
    out.host = std::string(host);
    out.port = static_cast<uint16_t>(port);
    return true;
}

HttpUtil::Address HttpUtil::webService() {
    std::string text = eng::Settings::shared().getString(kHostSetting, kDefaultHost);
    Address address;
    if (parseHostPort(text, address)) return address;
    eng::log("web service setting %s unusable, %s used", kHostSetting, kDefaultHost);
    return Address{kDefaultHost, kDefaultPort};
}

std::string HttpUtil::urlEncode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        if (isUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string HttpUtil::maskAnswer(std::string_view path, std::string_view body) { return maskedAnswer(path, body); }

std::string HttpUtil::maskQuery(std::string_view url) {
    size_t query = url.find('?');
    if (query == std::string_view::npos) return std::string(url);
    std::string out(url.substr(0, query + 1));
    size_t pos = query + 1;
    while (pos <= url.size()) {
        size_t amp = url.find('&', pos);
        std::string_view pair = url.substr(pos, amp == std::string_view::npos ? std::string_view::npos : amp - pos);
        size_t eq = pair.find('=');
        if (eq != std::string_view::npos && isSecretKey(pair.substr(0, eq))) {
            out += pair.substr(0, eq + 1);
            out += kMask;
        } else {
            out += pair;
        }
        if (amp == std::string_view::npos) break;
        out += '&';
        pos = amp + 1;
    }
    return out;
}

std::unique_ptr<download_args_s> HttpUtil::makeDownloadOrder(std::string_view host, uint32_t port,
                                                             std::string_view url, std::string_view folder) {
    auto order = std::make_unique<download_args_s>();
    order->port = port;
    if (!fill(order->domain, host) || !fill(order->url, url) || !fill(order->path, folder)) return nullptr;
    return order;
}

int HttpUtil::postHttpReq(const char* path, const char* host, uint32_t port) {
    httpStatus = 0;
    if (!path || !host || port > 65535) return 1;
    eng::log("post domain: %s ", host);
    eng::log("post port: %d ", static_cast<int>(port));
    eng::log("post url: %s ", maskQuery(path).c_str());
    http_request_s req{};
    req.domain = host;
    req.port = static_cast<uint16_t>(port);
    req.url = path;
    Response res(http_get(&req));
    if (!res) {
        eng::log("http err: %s", errno == EINVAL ? "host or path refused" : std::strerror(errno));
        return 1;
    }
    httpStatus = res->status;
    httpData.assign(res->data, static_cast<size_t>(res->data_len));
    const std::string shown = log_text(maskedAnswer(path, httpData));
    eng::log("hres->data %s ", shown.c_str());
    eng::log("httpData.data %s ", shown.c_str());
    return -1;
}

int HttpUtil::download(http_request_s* request, const char* folder, DownloadState& state) {
    if (!request || !request->url || !folder) return -1;
    int size = fileSizeOf(request);
    down_filesize = size;
    if (size < 0) {
        if (size != kNoFile) eng::log("filesize == %d return -1", size);
        return -1;
    }
    eng::log("url:%s filesize:%d\n", log_text(maskQuery(request->url)).c_str(), size);

    std::string_view name = localName(request->url);
    eng::log("filename:%s\n", log_text(maskQuery(name)).c_str());
    std::string local = std::string(folder) + std::string(name);
    if (name.empty() || local.size() > kMaxLocalPath) {
        eng::log("local path refused: %s", log_text(maskQuery(local)).c_str());
        return -1;
    }

    Fd localFd(::open(local.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
    if (!localFd) {
        eng::log("open file failed filename");
        return -1;
    }
    Fd idxFd(::open((local + ".idx").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (!idxFd) {
        eng::log("open idx file failed");
        return -1;
    }
    int64_t done = 0;
    if (!startingPoint(localFd.get(), idxFd.get(), size, done)) return -1;
    eng::log("index:%d filesize:%d\n", static_cast<int>(done), size);

    int64_t offset = (done + kPieceSize - 1) / kPieceSize * kPieceSize;
    eng::log("n:%d\n", static_cast<int>(offset / kPieceSize));
    return fetchPieces(request, localFd.get(), idxFd.get(), offset, size, state) ? 0 : -1;
}

int HttpUtil::downloadFile(std::unique_ptr<download_args_s> order, std::shared_ptr<DownloadState> state) {
    bool ok = false;
    if (order) {
        std::string domain = fieldText(order->domain);
        std::string url = fieldText(order->url);
        std::string folder = fieldText(order->path);
        http_request_s req{};
        req.domain = domain.c_str();
        req.port = static_cast<uint16_t>(order->port);
        req.url = url.c_str();
        DownloadState unshared;
        ok = order->port <= 65535 && download(&req, folder.c_str(), state ? *state : unshared) == 0;
        if (!ok) eng::log("downlaod file failed ");
        eng::log("download complete");
    }
    // The waiting screen polls this flag; it must be set however the download ended.
    if (state) {
        state->m_bDownloadOk = ok ? 1 : 0;
        state->m_bDownloadComplete = 1;
    }
    return 0;
}

std::thread HttpUtil::startDownloadWorker(std::unique_ptr<download_args_s> order,
                                          std::shared_ptr<DownloadState> state) {
    return std::thread(
        [order = std::move(order), state = std::move(state)]() mutable {
            downloadFile(std::move(order), std::move(state));
        });
}
