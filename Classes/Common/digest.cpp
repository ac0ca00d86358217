/*
 * Computes MD5 and SHA-1 digests and converts between bytes and base64. Each digest runs on a
 * caller's context: initialise it, feed data in pieces of any size, then finish. Feeding collects
 * bytes into a 64-byte block and mixes each full block into the running state; finishing adds
 * padding and the message length, then writes the state out as bytes. The one-call text forms run
 * that same sequence through a shared template. The base64 functions keep no state, and their size
 * functions also serve as the bounds checks before any output is written.
 */
#include "Common/digest.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// n must lie between 1 and 31, since n = 0 would shift a 32-bit value by 32, which is undefined.
// The callers here use 1 to 30.
uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

uint32_t load_le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t load_be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Needs 2n + 1 bytes in out. Each snprintf writes two digits and a NUL, which the next byte's
// digits overwrite.
void hex(const unsigned char* bytes, size_t n, char* out) {
    for (size_t i = 0; i < n; ++i) snprintf(out + 2 * i, 3, "%2.2x", bytes[i]);
    out[2 * n] = '\0';
}

// The one-call forms: digest a whole text, write it as lower-case hex.
template <class Ctx, size_t N, class Init, class Feed, class Done>
char* hex_digest(const char* text, char* out, Init init, Feed feed, Done done) {
    // The length comes from strlen, so the digest covers the text up to its first NUL and leaves
    // the NUL out. N is the digest's size in bytes, giving 2N hex digits.
    if (!text || !out) return nullptr;
    Ctx ctx;
    init(&ctx);
    feed(&ctx, text, strlen(text));
    unsigned char digest[N];
    done(&ctx, digest);
    hex(digest, N, out);
    return out;
}

// ---- MD5 ----

constexpr uint32_t kMd5K[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Left-rotation amount of each step: four values repeat within each round of 16 steps.
constexpr int kMd5S[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                           5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                           4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                           6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// Mixes one 64-byte block into the state in 64 steps. Bytes are assembled explicitly as
// little-endian words, so the result doesn't depend on the machine's byte order or on p's
// alignment.
void md5_block(md5_ctx_s* ctx, const unsigned char* p) {
    uint32_t m[16];
    for (int i = 0; i < 16; ++i) m[i] = load_le32(p + 4 * i);
    uint32_t a = ctx->a, b = ctx->b, c = ctx->c, d = ctx->d;
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            // Each later round reads all 16 words once in a different order; here i = 16, 17, 18
            // picks words 1, 6, 11.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // The old d is held back because it becomes the next a, while the current a is still
        // needed in the sum for b.
        uint32_t t = d;
        d = c;
        c = b;
        b = b + rotl(a + f + kMd5K[i] + m[g], kMd5S[i]);
        a = t;
    }
    // The block's result is added to the state it started from, so every block depends on those
    // before it.
    ctx->a += a;
    ctx->b += b;
    ctx->c += c;
    ctx->d += d;
}

// ---- SHA-1 ----

void sha1_block(sha1_ctx_s* ctx, const unsigned char* p) {
    uint32_t w[80];
    for (int i = 0; i < 16; ++i) w[i] = load_be32(p + 4 * i);
    // The 16 message words are stretched to 80, each new one built from four earlier words, so
    // this loop must run upwards after the first 16 are loaded.
    for (int i = 16; i < 80; ++i) w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = ctx->h[0], b = ctx->h[1], c = ctx->h[2], d = ctx->h[3], e = ctx->h[4];
    for (int i = 0; i < 80; ++i) {
        uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5a827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ed9eba1;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8f1bbcdc;
        } else {
            f = b ^ c ^ d;
            k = 0xca62c1d6;
        }
        // The new a is computed before the shift below, which overwrites e first and then moves
        // each value down one place.
        uint32_t t = rotl(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = rotl(b, 30);
        b = a;
        a = t;
    }
    ctx->h[0] += a;
    ctx->h[1] += b;
    ctx->h[2] += c;
    ctx->h[3] += d;
    ctx->h[4] += e;
}

}  // namespace

void md5_init(md5_ctx_s* ctx) {
    if (!ctx) return;
    ctx->count = 0;
    ctx->a = 0x67452301;
    ctx->b = 0xefcdab89;
    ctx->c = 0x98badcfe;
    ctx->d = 0x10325476;
}

// Takes data in pieces of any size: splitting a message differently gives the same digest. A null
// data pointer is accepted only with len 0.
void md5_update(md5_ctx_s* ctx, const void* data, size_t len) {
    if (!ctx || (!data && len)) return;
    auto* p = static_cast<const unsigned char*>(data);
    // The fill level isn't stored but derived from count, so it must be read before count is
    // advanced.
    size_t fill = ctx->count % 64;
    ctx->count += len;
    while (len > 0) {
        // Takes what the block still has room for, or what is left if that is less. With 60 bytes
        // waiting and 10 to feed, 4 complete the block and 6 start the next.
        size_t take = 64 - fill < len ? 64 - fill : len;
        memcpy(ctx->block + fill, p, take);
        fill += take;
        p += take;
        len -= take;
        if (fill == 64) {
            md5_block(ctx, ctx->block);
            fill = 0;
        }
    }
}

void md5_final(unsigned char out[16], md5_ctx_s* ctx) {
    if (!ctx || !out) return;
    // The message length is saved first, because feeding the padding below also advances count.
    uint64_t bits = ctx->count * 8;
    static const unsigned char kPad[64] = {0x80};
    size_t fill = ctx->count % 64;
    // Pads until 8 bytes remain in a block for the length, always adding at least the 0x80 byte. A
    // fill of 10 takes 46 bytes; a fill of 60 takes 60 and runs into a further block. The longest
    // padding is 64 bytes, at a fill of 56, which is exactly kPad's size.
    md5_update(ctx, kPad, fill < 56 ? 56 - fill : 120 - fill);
    unsigned char len_le[8];
    for (int i = 0; i < 8; ++i) len_le[i] = static_cast<unsigned char>(bits >> (8 * i));
    // These 8 bytes complete the last block, so the update processes it and the state is final
    // afterwards.
    md5_update(ctx, len_le, 8);
    const uint32_t words[4] = {ctx->a, ctx->b, ctx->c, ctx->d};
    for (int i = 0; i < 16; ++i) out[i] = static_cast<unsigned char>(words[i / 4] >> (8 * (i % 4)));
    // After the wipe the context needs md5_init before it can be fed again.
    memset(ctx, 0, sizeof *ctx);
}

char* md5(const char* text, char* out) {
    // The lambda swaps the arguments, since md5_final takes the output before the context.
    return hex_digest<md5_ctx_s, 16>(text, out, md5_init, md5_update,
                                     [](md5_ctx_s* c, unsigned char* d) { md5_final(d, c); });
}

void sha1_init_(sha1_ctx_s* ctx) {
    if (!ctx) return;
    memset(ctx, 0, sizeof *ctx);
    ctx->h[0] = 0x67452301;
    ctx->h[1] = 0xefcdab89;
    ctx->h[2] = 0x98badcfe;
    ctx->h[3] = 0x10325476;
    ctx->h[4] = 0xc3d2e1f0;
}

void sha1_loop_(sha1_ctx_s* ctx, const void* data, size_t len) {
    if (!ctx || (!data && len)) return;
    auto* p = static_cast<const unsigned char*>(data);
    ctx->bits += uint64_t(len) * 8;
    while (len > 0) {
        size_t take = 64u - ctx->fill < len ? 64u - ctx->fill : len;
        memcpy(ctx->block + ctx->fill, p, take);
        // At most 64 is stored here, so the cast to one byte loses nothing.
        ctx->fill = static_cast<uint8_t>(ctx->fill + take);
        p += take;
        len -= take;
        if (ctx->fill == 64) {
            sha1_block(ctx, ctx->block);
            ctx->fill = 0;
        }
    }
}

// Closes the message with 0x80, zeros and the bit length in big-endian order. sha1_result_ calls
// this itself, so a caller goes straight from feeding to the result.
void sha1_pad_(sha1_ctx_s* ctx) {
    if (!ctx) return;
    uint64_t bits = ctx->bits;
    // There is always room for this byte, because feeding empties the block as soon as it is full
    // and leaves fill at 63 or less.
    ctx->block[ctx->fill++] = 0x80;
    // Past 56 the 8 length bytes no longer fit, so this block is zeroed to its end and processed,
    // and the length goes into another one. At exactly 56 they still fit.
    if (ctx->fill > 56) {
        memset(ctx->block + ctx->fill, 0, 64u - ctx->fill);
        sha1_block(ctx, ctx->block);
        ctx->fill = 0;
    }
    memset(ctx->block + ctx->fill, 0, 56u - ctx->fill);
    for (int i = 0; i < 8; ++i) ctx->block[56 + i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    sha1_block(ctx, ctx->block);
    ctx->fill = 0;
}

void sha1_result_(sha1_ctx_s* ctx, unsigned char out[20]) {
    if (!ctx || !out) return;
    sha1_pad_(ctx);
    // Writes each state word with its highest byte first, unlike MD5, which writes the lowest
    // first.
    for (int i = 0; i < 20; ++i) out[i] = static_cast<unsigned char>(ctx->h[i / 4] >> (24 - 8 * (i % 4)));
}

char* sha1_(const char* text, char* out) {
    return hex_digest<sha1_ctx_s, 20>(text, out, sha1_init_, sha1_loop_, sha1_result_);
}

// ---- base64 ----

const char encodeCharacterTable[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 0xFF for every byte outside the alphabet.
const unsigned char decodeCharacterTable[256] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3E, 0xFF, 0xFF, 0xFF, 0x3F,
    0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E,
    0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28,
    0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
};

namespace {

// Characters that carry data: up to len, stopping at the first "=".
size_t base64_data_chars(const char* text, size_t len) {
    size_t n = 0;
    while (n < len && text[n] != '=') ++n;
    return n;
}

}  // namespace

// Every started group of 3 bytes becomes 4 characters, plus the NUL: 4 bytes need 9.
size_t base64_encode_size(size_t len) { return (len + 2) / 3 * 4 + 1; }

size_t base64_decode_size(const char* text, size_t len) {
    if (!text) return 1;
    size_t n = base64_data_chars(text, len);
    // Bytes gained from an incomplete last group, by its number of characters. A single character
    // carries 6 bits, too few for a byte, so it adds nothing.
    static constexpr size_t kTail[4] = {0, 0, 1, 2};
    return n / 4 * 3 + kTail[n % 4] + 1;
}

int base64_encode(const void* data, size_t len, char* out, size_t out_size) {
    if (!out || (!data && len)) return -1;
    size_t need = base64_encode_size(len);
    // The second test keeps the returned length within an int.
    if (out_size < need || need - 1 > size_t(INT32_MAX)) {
        errno = ENOBUFS;
        return -1;
    }
    auto* p = static_cast<const unsigned char*>(data);
    char* o = out;
    for (size_t i = 0; i < len; i += 3) {
        size_t left = len - i;
        // Packs up to three bytes into 24 bits, with zeros for absent ones, then cuts them into
        // four 6-bit indexes. The bytes "Ma" give 0x4D6100, hence indexes 19, 22 and 4, and the
        // text "TWE=".
        uint32_t g = uint32_t(p[i]) << 16 | (left > 1 ? uint32_t(p[i + 1]) << 8 : 0) | (left > 2 ? p[i + 2] : 0);
        *o++ = encodeCharacterTable[g >> 18 & 63];
        *o++ = encodeCharacterTable[g >> 12 & 63];
        *o++ = left > 1 ? encodeCharacterTable[g >> 6 & 63] : '=';
        *o++ = left > 2 ? encodeCharacterTable[g & 63] : '=';
    }
    *o = '\0';
    return static_cast<int>(o - out);
}

int base64_decode(const char* text, size_t len, unsigned char* out, size_t out_size) {
    if (!out || (!text && len)) return -1;
    size_t need = base64_decode_size(text, len);
    // The size is computed from the same data characters the loop below reads, so this check
    // covers every byte written, including the trailing zero.
    if (out_size < need || need - 1 > size_t(INT32_MAX)) {
        errno = ENOBUFS;
        return -1;
    }
    // Decoding ends at the first "=", and whatever follows it is ignored.
    size_t n = text ? base64_data_chars(text, len) : 0;
    unsigned char* o = out;
    for (size_t i = 0; i < n; i += 4) {
        size_t left = n - i;
        // Must agree with the size computed above, which reserves no byte for a lone last
        // character.
        if (left < 2) break;
        unsigned char v[4] = {};
        for (size_t k = 0; k < 4 && k < left; ++k) v[k] = decodeCharacterTable[static_cast<unsigned char>(text[i + k])];
        *o++ = static_cast<unsigned char>(v[0] << 2 | v[1] >> 4);
        // Two characters yield one byte, three yield two and four yield three. For "TWE=" the
        // values 19, 22 and 4 give 77 and 97, the bytes "Ma"; the casts drop the bits already used
        // in the byte before.
        if (left > 2) *o++ = static_cast<unsigned char>(v[1] << 4 | v[2] >> 2);
        if (left > 3) *o++ = static_cast<unsigned char>(v[2] << 6 | v[3]);
    }
    *o = 0;
    return static_cast<int>(o - out);
}
