/*
 * Encodes and decodes variable-length integers and swaps byte order. sizeofuv fixes the length
 * first, which lets utov fill its output from the back.
 */
#include "Common/varint.h"

int sizeofuv(uint64_t v) {
    int n = 1;
    while (v >>= 7) ++n;
    return n;
}

int sizeofiv(int64_t v) { return sizeofuv(zigzag(v)); }

int utov(uint64_t v, uint8_t* out) {
    int n = sizeofuv(v);
    // The lowest group goes last and is the one byte without the 0x80 flag: 300 splits into 2 and
    // 0x2C and is written as 0x82 0x2C.
    for (int i = n - 1; i >= 0; --i) {
        uint8_t group = static_cast<uint8_t>(v & 0x7F);
        out[i] = i == n - 1 ? group : static_cast<uint8_t>(group | 0x80);
        v >>= 7;
    }
    return n;
}

int vtou(const uint8_t* in, uint32_t avail, uint64_t* out) {
    uint64_t value = 0;
    uint32_t limit = avail > 0x7FFFFFFF ? 0x7FFFFFFF : avail;  // the count must fit the result
    for (uint32_t i = 0; i < limit; ++i) {
        value = (value << 7) | (in[i] & 0x7F);
        if (!(in[i] & 0x80)) {
            *out = value;
            return static_cast<int>(i + 1);
        }
    }
    *out = 0;
    return 0;
}

uint64_t zigzag(int64_t v) {
    // The right shift gives all ones for a negative v and zero otherwise, so -1 becomes 1 and 1
    // becomes 2.
    return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}

int64_t unzigzag(uint64_t u) {
    // An odd u yields an all-ones mask: 3 gives 1 with its bits flipped, which is -2.
    return static_cast<int64_t>((u >> 1) ^ (~(u & 1) + 1));
}

uint32_t hton16(uint32_t v) { return ((v & 0xFF) << 8) | ((v >> 8) & 0xFF); }
uint32_t ntoh16(uint32_t v) { return hton16(v); }

uint32_t hton32(uint32_t v) {
    return (v << 24) | ((v & 0xFF00) << 8) | ((v >> 8) & 0xFF00) | (v >> 24);
}
uint32_t ntoh32(uint32_t v) { return hton32(v); }

uint64_t hton64(uint64_t v) {
    return (static_cast<uint64_t>(hton32(static_cast<uint32_t>(v))) << 32) | hton32(static_cast<uint32_t>(v >> 32));
}
uint64_t ntoh64(uint64_t v) { return hton64(v); }
