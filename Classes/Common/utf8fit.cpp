#include "Common/utf8fit.h"

#include <cstring>

size_t utf8_fit(const char* text, size_t len, size_t max) {
    if (!text || len <= max) return text ? len : 0;
    size_t n = max;
    // Step back over continuation bytes so the cut lands before a lead byte.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

char* utf8_copy(char* out, size_t cap, const char* text, size_t len) {
    if (!out || cap == 0) return out;
    size_t n = utf8_fit(text, len, cap - 1);
    if (n) memcpy(out, text, n);
    out[n] = '\0';
    return out;
}
