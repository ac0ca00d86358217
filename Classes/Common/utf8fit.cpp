#include "Common/utf8fit.h"

#include <cstdio>
#include <cstring>

namespace {

size_t sequence_length(unsigned char lead) {
    if (lead < 0xC0) return 1;  // ASCII, or a stray continuation byte kept as it stands
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

}  // namespace

size_t utf8_fit(const char* text, size_t len, size_t max) {
    if (!text) return 0;
    if (len <= max) return len;
    // Only the first max bytes are read: drop a last character that does not end inside them.
    size_t lead = max;
    for (size_t back = 0; back < 3 && lead > 0; ++back) {
        if ((static_cast<unsigned char>(text[lead - 1]) & 0xC0) != 0x80) break;
        --lead;
    }
    if (lead == 0) return max;
    --lead;
    return lead + sequence_length(static_cast<unsigned char>(text[lead])) > max ? lead : max;
}

char* utf8_copy(char* out, size_t cap, const char* text, size_t len) {
    if (!out || cap == 0) return out;
    size_t n = utf8_fit(text, len, cap - 1);
    if (n) memcpy(out, text, n);
    out[n] = '\0';
    return out;
}

std::string log_text(std::string_view text, size_t max) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x20 || lead == 0x7F) {
            if (out.size() + 4 > max) break;
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", lead);
            out += escaped;
            ++at;
            continue;
        }
        // A broken sequence goes byte by byte, so no control byte hides inside one.
        size_t n = sequence_length(lead);
        if (n > text.size() - at) n = 1;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) n = 1;
        if (out.size() + n > max) break;
        out.append(text.data() + at, n);
        at += n;
    }
    if (at < text.size()) out += " (" + std::to_string(text.size()) + " bytes)";
    return out;
}
