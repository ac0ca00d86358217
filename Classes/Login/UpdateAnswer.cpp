/*
 * Turns the web service's update answer into lines and picks the code, download address, resource
 * version or session id out of each. A caller bounds the text with readable, splits it with lines,
 * branches on code and then calls the reader for that kind of line. The string views handed back
 * point into the answer, so its text must outlive them; address and sessionId return copies.
 */
#include "Login/UpdateAnswer.h"

#include "Common/ResourcePath.h"
#include "Common/utf8fit.h"
#include "Net/HttpUtil.h"
#include "engine/base/Log.h"

std::string_view UpdateAnswer::readable(std::string_view answer) {
    if (answer.size() <= kMaxAnswer) return answer;
    std::string_view work = answer.substr(0, kMaxAnswer);
    size_t lastFeed = work.rfind('\n');
    return lastFeed == std::string_view::npos ? std::string_view() : work.substr(0, lastFeed);
}

std::vector<std::string_view> UpdateAnswer::lines(std::string_view work) {
    std::vector<std::string_view> out;
    while (!work.empty()) {
        size_t feed = work.find('\n');
        // Without a feed the position is npos and substr takes the rest, so a last line needs no
        // line feed. A blank line stays in the list and later reads as code -1.
        std::string_view line = work.substr(0, feed);
        work = feed == std::string_view::npos ? std::string_view() : work.substr(feed + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.push_back(line);
    }
    return out;
}

int UpdateAnswer::code(std::string_view line) {
    int code = 0;
    size_t i = 0;
    // Six digits at most keep the value at or below 999999, so it cannot overflow an int;
    // "2,1.0.3" gives 2.
    for (; i < line.size() && i < 6 && line[i] >= '0' && line[i] <= '9'; ++i) code = code * 10 + (line[i] - '0');
    return i == 0 ? -1 : code;
}

std::string_view UpdateAnswer::fromThird(std::string_view line) {
    return line.size() > 2 ? line.substr(2) : std::string_view();
}

std::optional<UpdateAnswer::FileAddress> UpdateAnswer::address(std::string_view line, std::string_view folder) {
    size_t scheme = line.find("//");
    if (scheme == std::string_view::npos) return std::nullopt;
    size_t hostStart = scheme + 2;
    size_t firstSlash = line.find('/', hostStart);
    if (firstSlash == std::string_view::npos) return std::nullopt;
    HttpUtil::Address host;
    if (!HttpUtil::parseHostPort(line.substr(hostStart, firstSlash - hostStart), host)) return std::nullopt;
    FileAddress out{host.host, host.port, std::string(line.substr(firstSlash)),
                    std::string(line.substr(line.rfind('/') + 1))};
    eng::log("firstSlash %d, domainLength %d, fullUrlLength %d, apkFileNameLength,%d ", static_cast<int>(firstSlash),
             static_cast<int>(out.host.size()), static_cast<int>(line.size()), static_cast<int>(out.fileName.size()));
    // "." would name the folder itself.
    if (out.fileName.size() > kMaxFileName || out.fileName == "." || !ResourcePath::check(out.fileName))
        return std::nullopt;
    if (folder.empty() || !HttpUtil::makeDownloadOrder(out.host, out.port, out.path, folder)) return std::nullopt;
    if (folder.size() + out.fileName.size() > HttpUtil::kMaxLocalPath) return std::nullopt;
    return out;
}

std::optional<std::string_view> UpdateAnswer::resourceVersion(std::string_view text) {
    size_t comma = text.find(',');
    // "1.0.3,http:" has its comma at 5 and gives "1.0.3"; a comma at 31 still passes, one at 32
    // does not.
    if (comma == 0 || comma == std::string_view::npos || comma > kMaxVersion) return std::nullopt;
    return text.substr(0, comma);
}

std::string UpdateAnswer::sessionId(std::string_view line) {
    std::string_view id = fromThird(line);
    if (id.empty()) return {};
    return std::string(id.data(), utf8_fit(id.data(), id.size(), kMaxSessionId));
}
