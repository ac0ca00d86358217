#pragma once
// Texts the popups take from their callers: built-in texts arrive in UTF-8, older GB2312 ones are
// converted; every text a popup keeps is bounded and cut on a character boundary.

#include <cstddef>
#include <string>
#include <string_view>

class PopupText {
public:
    // Longest text a popup keeps or shows from a caller, in bytes.
    static constexpr std::size_t kMaxBytes = 512;

    // The text as UTF-8: kept when it is valid UTF-8, else converted from GB2312; then bounded.
    static std::string shown(std::string_view text, std::size_t maxBytes = kMaxBytes);
    // The text of a fixed NUL-terminated area of a record (never read past its size).
    static std::string_view field(const char* area, std::size_t size);
    static bool isUtf8(std::string_view text);
};
