// Random answers to the update check through the reading the update screen does: nothing is read
// past the answer, and no address, file name, version or session id leaves the checks.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "Common/ResourcePath.h"
#include "Common/utf8fit.h"
#include "Login/UpdateAnswer.h"
#include "Net/HttpUtil.h"
#include "engine/base/Log.h"

namespace {

// Traps instead of using assert, so the checks also hold in builds with NDEBUG.
void require(bool condition) {
    if (!condition) __builtin_trap();
}

// Compares pointers, not text: an equal string stored elsewhere fails. An empty part passes
// wherever it points, since an empty view may carry a null pointer.
bool inside(std::string_view part, std::string_view whole) {
    return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

// A refused line passes at once; only an accepted address has to meet the limits below.
void checkAddress(std::string_view line, const std::string& folder) {
    auto address = UpdateAnswer::address(line, folder);
    if (!address) return;
    require(!address->host.empty() && address->port != 0);
    // Read as unsigned, bytes from 0x80 up pass the first test; as signed chars they would be
    // negative and fail it.
    for (unsigned char c : address->host) require(c > 0x20 && c != 0x7F && c != '/' && c != ':');
    require(address->path.size() < sizeof(download_args_s::url) && address->path.front() == '/');
    const std::string& name = address->fileName;
    require(!name.empty() && name.size() <= UpdateAnswer::kMaxFileName);
    require(name != "." && name != ".." && name.find('/') == std::string::npos && ResourcePath::isSafe(name));
    require(address->path.ends_with(name));
    require(folder.size() + name.size() <= HttpUtil::kMaxLocalPath);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::setLogSink([](std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A buffer of exactly the answer's size, so a read past its end shows.
    std::unique_ptr<char[]> bytes(new char[size ? size : 1]);
    // An empty input skips the copy, as its data pointer may be null; the one-byte allocation is
    // then never read.
    if (size) std::memcpy(bytes.get(), data, size);
    const std::string_view answer(bytes.get(), size);
    const std::string_view work = UpdateAnswer::readable(answer);
    require(work.size() <= UpdateAnswer::kMaxAnswer && inside(work, answer));

    // Folders of 8 and 207 characters, so the limit on folder plus file name is tried with little
    // and with much of it already used.
    const std::string folders[] = {"/sdcard/", "/data/" + std::string(200, 'd') + "/"};
    for (std::string_view line : UpdateAnswer::lines(work)) {
        require(inside(line, work) && line.find('\n') == std::string_view::npos);
        const int code = UpdateAnswer::code(line);
        require(code >= -1 && code <= 999999);
        for (const std::string& folder : folders) checkAddress(line, folder);
        // The version must still point into the line it came from, so it is valid only while the
        // answer's buffer lives.
        if (auto version = UpdateAnswer::resourceVersion(UpdateAnswer::fromThird(line))) {
            require(!version->empty() && version->size() <= UpdateAnswer::kMaxVersion);
            require(version->find(',') == std::string_view::npos && inside(*version, line));
        }
        const std::string id = UpdateAnswer::sessionId(line);
        require(id.size() <= UpdateAnswer::kMaxSessionId);
        // The id's size is already within the limit, so a shorter result here would mean the text
        // itself does not fit whole, as with a character cut at its end.
        require(utf8_fit(id.data(), id.size(), UpdateAnswer::kMaxSessionId) == id.size());
    }
    return 0;
}
