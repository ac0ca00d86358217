#pragma once
// Cutting UTF-8 text on character boundaries (an invalid byte is a character of its own).

#include <cstddef>
#include <string_view>

namespace eng {

// The first `maxChars` characters.
std::string_view utf8PrefixChars(std::string_view text, std::size_t maxChars);
// The longest run of whole characters that fits in `maxBytes`.
std::string_view utf8PrefixBytes(std::string_view text, std::size_t maxBytes);
// The byte length of the last character; 0 for an empty text.
std::size_t utf8LastCharLength(std::string_view text);

}  // namespace eng
