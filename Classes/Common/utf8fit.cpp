#include "Common/utf8fit.h"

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
