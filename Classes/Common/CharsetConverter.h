#pragma once
// GB2312 <-> UTF-8 for the texts built into the program (labels draw UTF-8). The C library's iconv
// converts; where it has no GB2312 (the phones' C library), the converter's own table does, with the
// same results.

#include <cstddef>
#include <string>
#include <string_view>

class CharsetConverter {
public:
    CharsetConverter() = default;
    ~CharsetConverter() = default;

    // The text in UTF-8, or "" when any byte sequence does not convert exactly.
    static std::string a2u(const char* text);
    // The text in GB2312, or "" when any character does not convert exactly.
    static std::string u2a(const char* text);
    // 0 on success, -1 on failure. output is zero-filled first, so it ends in zero bytes when the
    // converted bytes leave room.
    static int code_convert(const char* from, const char* to, const char* input, size_t length,
                            char* output, size_t size);

    // Whether GB2312 <-> UTF-8 goes through the own table even where iconv has GB2312 (tests compare
    // the two).
    static void setOwnTableAlways(bool always);

    // The longest prefix of text of at most maxBytes that does not split a UTF-8 character.
    static std::string_view utf8Prefix(std::string_view text, size_t maxBytes);

private:
    static std::string convert(const char* from, const char* to, const char* text);
};
