#pragma once
// UTF-8 walking for measuring and counting. An invalid byte counts as one character of its own.

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// The code point at `pos` (0xFFFD for an invalid byte) and the byte length it takes (at least 1).
struct Utf8Char {
    char32_t codePoint;
    std::size_t length;
};
Utf8Char decodeUtf8(std::string_view text, std::size_t pos);
std::size_t utf8CharCount(std::string_view text);
// Appends a code point's UTF-8 bytes.
void appendUtf8(std::string& out, char32_t c);

}  // namespace eng
