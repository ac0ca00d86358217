#pragma once
// Texts the popups take from their callers. The caller says where a text comes from: built-in texts
// (UTF-8 in our sources) and our data tables are UTF-8 and shown as they stand; a text that really
// arrives as GB2312 (a record the server fills so) is passed as Gb2312Text and converted. Nothing is
// guessed from the bytes: GB2312 bytes often form valid UTF-8 too. Every text a popup keeps is bounded
// and cut on a character boundary.

#include <cstddef>
#include <string>
#include <string_view>

// Bytes in GB2312, to be converted for display.
struct Gb2312Text {
    std::string_view bytes;
};

class PopupText {
public:
    // Longest text a popup keeps or shows from a caller, in bytes.
    static constexpr std::size_t kMaxBytes = 512;

    // A UTF-8 text, bounded.
    static std::string shown(std::string_view utf8, std::size_t maxBytes = kMaxBytes);
    // A GB2312 text converted to UTF-8 (empty when it does not convert), bounded.
    static std::string shown(Gb2312Text text, std::size_t maxBytes = kMaxBytes);
    // The text of a fixed NUL-terminated area of a record (never read past its size).
    static std::string_view field(const char* area, std::size_t size);
};
