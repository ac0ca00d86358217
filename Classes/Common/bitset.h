#pragma once
// Bit set addressed most significant bit first (bit 0 is 0x80 of the first byte): the field
// bitmap of an encoded record. Also the PPP FCS-16 and the Internet checksum.

#include <cstdint>

struct bitset_s {
    uint8_t* bits;  // (size + 7) / 8 bytes
    uint32_t size;  // bits
};

extern const uint16_t crctab16[256];

bitset_s* bitset_create(uint32_t size);
void bitset_free(bitset_s* set);
// Index operations: 0 (or the bit for isset), -1 for a null set, -1 with ESPIPE past the end.
int bitset_set(bitset_s* set, uint32_t i);
int bitset_unset(bitset_s* set, uint32_t i);
int bitset_isset(const bitset_s* set, uint32_t i);
int bitset_bit_reverse(bitset_s* set, uint32_t i);
int bitset_reset(bitset_s* set);
// Stores 0x01 in every byte (bits 7, 15, 23 ... set).
int bitset_setall(bitset_s* set);
int64_t bitset_size(const bitset_s* set);
int64_t bitset_count(const bitset_s* set);
int bitset_reverse(bitset_s* set);
void bitset_print(const bitset_s* set);

uint16_t crc16(const void* data, uint32_t len);
// 1 when the data ends in its own FCS stored low byte first.
int crc16_check(const void* data, uint32_t len);
uint16_t checksum(const void* data, uint32_t len);
