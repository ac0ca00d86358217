/*
 * Finds the places to cut by stepping through the text with decodeUtf8 from its first byte; the
 * views returned point into the caller's text and are no copies.
 */
#include "engine/text/TextCut.h"

#include "engine/text/Utf8.h"

namespace eng {

std::string_view utf8PrefixChars(std::string_view text, std::size_t maxChars) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < maxChars && pos < text.size(); ++n) pos += decodeUtf8(text, pos).length;
    return text.substr(0, pos);
}

std::string_view utf8PrefixBytes(std::string_view text, std::size_t maxBytes) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t next = pos + decodeUtf8(text, pos).length;
        // A character that would cross the limit is left out whole: two three-byte characters cut
        // to 4 bytes give 3.
        if (next > maxBytes) break;
        pos = next;
    }
    return text.substr(0, pos);
}

std::size_t utf8LastCharLength(std::string_view text) {
    // Walking from the start keeps invalid bytes counted the same way as everywhere else.
    std::size_t pos = 0, last = 0;
    while (pos < text.size()) {
        last = decodeUtf8(text, pos).length;
        pos += last;
    }
    return last;
}

}  // namespace eng
