#pragma once
// MD5 (RFC 1321), SHA-1 (FIPS 180-4) and base64 with the standard alphabet (RFC 4648).

#include <cstddef>
#include <cstdint>

struct md5_ctx_s {
    uint64_t count;  // bytes fed so far
    uint32_t a, b, c, d;
    unsigned char block[64];
};

struct sha1_ctx_s {
    uint32_t h[5];
    uint64_t bits;  // message length in bits
    unsigned char block[64];
    uint8_t fill;  // bytes waiting in block, 0-63
};

void md5_init(md5_ctx_s* ctx);
void md5_update(md5_ctx_s* ctx, const void* data, size_t len);
// Writes the digest and wipes the context.
void md5_final(unsigned char out[16], md5_ctx_s* ctx);
// Lower-case hex digest of a NUL-terminated text; out holds 33 bytes. Returns out.
char* md5(const char* text, char* out);

void sha1_init_(sha1_ctx_s* ctx);
void sha1_loop_(sha1_ctx_s* ctx, const void* data, size_t len);
void sha1_pad_(sha1_ctx_s* ctx);
// Pads and writes the digest; the context is left as padded.
void sha1_result_(sha1_ctx_s* ctx, unsigned char out[20]);
// Lower-case hex digest of a NUL-terminated text; out holds 41 bytes. Returns out.
char* sha1_(const char* text, char* out);

extern const char encodeCharacterTable[65];
extern const unsigned char decodeCharacterTable[256];

// Bytes base64_encode writes for len input bytes, the NUL included.
size_t base64_encode_size(size_t len);
// Bytes base64_decode writes for the first len characters of text, the trailing zero included.
size_t base64_decode_size(const char* text, size_t len);

// Both write their output and a terminating zero, and return the number of bytes written before
// it; when out_size is below the size above they write nothing and return -1 (errno ENOBUFS).
int base64_encode(const void* data, size_t len, char* out, size_t out_size);
int base64_decode(const char* text, size_t len, unsigned char* out, size_t out_size);
