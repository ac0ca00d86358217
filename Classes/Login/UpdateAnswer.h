#pragma once
// Reading the web service's answer to the update check: lines separated by line feeds, each
// starting with a decimal code (0 nothing to update, 1 an app package, 2 a resource archive, 3 the
// session id). Every part the update screen keeps from a line is checked against the field that
// carries it: an address names a plain file of bounded length on a usable host, and a text is cut
// on a character boundary. The answer is outside input: nothing here trusts its shape.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class UpdateAnswer {
public:
    // The work buffer of the answer; a line cut by it is dropped, never half read.
    static constexpr size_t kMaxAnswer = 4095;
    // The longest file name a line may name (the screen's field less its terminator).
    static constexpr size_t kMaxFileName = 39;
    // The longest resource version kept ("resVer" goes back to the service in every check).
    static constexpr size_t kMaxVersion = 31;
    // The longest session id kept: the login request's token field less its terminator.
    static constexpr size_t kMaxSessionId = 63;

    // Where a code-1 or code-2 line says the file is.
    struct FileAddress {
        std::string host;
        uint16_t port = 80;
        std::string path;      // from the host's "/" on
        std::string fileName;  // after the line's last "/"
    };

    // The part of the answer the check reads: at most kMaxAnswer bytes, a line the limit cuts left
    // out.
    static std::string_view readable(std::string_view answer);
    // The lines of that part, each without its line feed and a carriage return before it.
    static std::vector<std::string_view> lines(std::string_view readable);
    // The leading decimal code of a line; -1 for a line without one.
    static int code(std::string_view line);
    // The line from its third character: what follows the code and its separator.
    static std::string_view fromThird(std::string_view line);
    // "scheme://host[:port]/path/name" in the line, for a download into the folder: nothing when a
    // part is missing or too long for its field, the host is unusable, the file name is no plain
    // name, or the folder and the name together pass the longest local path.
    static std::optional<FileAddress> address(std::string_view line, std::string_view folder);
    // Of a code-2 line's text (from its third character): the version before the first comma;
    // nothing when it is empty, missing or longer than kMaxVersion.
    static std::optional<std::string_view> resourceVersion(std::string_view text);
    // Of a code-3 line: the session id, cut to kMaxSessionId bytes on a character boundary; empty
    // when the line carries none.
    static std::string sessionId(std::string_view line);
};
