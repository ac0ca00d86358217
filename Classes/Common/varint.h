#pragma once
// Wire numbers: base-128 varints with the most significant group first (not LEB128), zigzag for
// signed values, and explicit byte swaps for the big-endian header (the host is little-endian).

#include <cstdint>

// Writes v into out (room for 10 bytes); returns the bytes written, 1 to 10.
int utov(uint64_t v, uint8_t* out);
// Bytes consumed, or 0 (and *out = 0) when no complete varint is available.
int vtou(const uint8_t* in, uint32_t avail, uint64_t* out);
int sizeofuv(uint64_t v);
int sizeofiv(int64_t v);
uint64_t zigzag(int64_t v);
int64_t unzigzag(uint64_t u);

// Unconditional swaps: hton and ntoh of a width are the same operation.
uint32_t hton16(uint32_t v);
uint32_t ntoh16(uint32_t v);
uint32_t hton32(uint32_t v);
uint32_t ntoh32(uint32_t v);
uint64_t hton64(uint64_t v);
uint64_t ntoh64(uint64_t v);
