/*
 * Implements a heap-allocated bit set, a table-driven 16-bit CRC and a 16-bit ones' complement
 * checksum. The bit operations share two helpers: check refuses a null set or an index past the
 * end, and mask picks the bit inside byte i / 8. Whole-set operations test only for null and then
 * work on the bytes or bit by bit up to size. The CRC and checksum functions keep no state and do
 * not touch the bit set.
 */
#include "Common/bitset.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/Log.h"

// FCS-16 lookup table of PPP (polynomial 0x1021, reflected 0x8408).
const uint16_t crctab16[256] = {
    0x0000, 0x1189, 0x2312, 0x329b, 0x4624, 0x57ad, 0x6536, 0x74bf,
    0x8c48, 0x9dc1, 0xaf5a, 0xbed3, 0xca6c, 0xdbe5, 0xe97e, 0xf8f7,
    0x1081, 0x0108, 0x3393, 0x221a, 0x56a5, 0x472c, 0x75b7, 0x643e,
    0x9cc9, 0x8d40, 0xbfdb, 0xae52, 0xdaed, 0xcb64, 0xf9ff, 0xe876,
    0x2102, 0x308b, 0x0210, 0x1399, 0x6726, 0x76af, 0x4434, 0x55bd,
    0xad4a, 0xbcc3, 0x8e58, 0x9fd1, 0xeb6e, 0xfae7, 0xc87c, 0xd9f5,
    0x3183, 0x200a, 0x1291, 0x0318, 0x77a7, 0x662e, 0x54b5, 0x453c,
    0xbdcb, 0xac42, 0x9ed9, 0x8f50, 0xfbef, 0xea66, 0xd8fd, 0xc974,
    0x4204, 0x538d, 0x6116, 0x709f, 0x0420, 0x15a9, 0x2732, 0x36bb,
    0xce4c, 0xdfc5, 0xed5e, 0xfcd7, 0x8868, 0x99e1, 0xab7a, 0xbaf3,
    0x5285, 0x430c, 0x7197, 0x601e, 0x14a1, 0x0528, 0x37b3, 0x263a,
    0xdecd, 0xcf44, 0xfddf, 0xec56, 0x98e9, 0x8960, 0xbbfb, 0xaa72,
    0x6306, 0x728f, 0x4014, 0x519d, 0x2522, 0x34ab, 0x0630, 0x17b9,
    0xef4e, 0xfec7, 0xcc5c, 0xddd5, 0xa96a, 0xb8e3, 0x8a78, 0x9bf1,
    0x7387, 0x620e, 0x5095, 0x411c, 0x35a3, 0x242a, 0x16b1, 0x0738,
    0xffcf, 0xee46, 0xdcdd, 0xcd54, 0xb9eb, 0xa862, 0x9af9, 0x8b70,
    0x8408, 0x9581, 0xa71a, 0xb693, 0xc22c, 0xd3a5, 0xe13e, 0xf0b7,
    0x0840, 0x19c9, 0x2b52, 0x3adb, 0x4e64, 0x5fed, 0x6d76, 0x7cff,
    0x9489, 0x8500, 0xb79b, 0xa612, 0xd2ad, 0xc324, 0xf1bf, 0xe036,
    0x18c1, 0x0948, 0x3bd3, 0x2a5a, 0x5ee5, 0x4f6c, 0x7df7, 0x6c7e,
    0xa50a, 0xb483, 0x8618, 0x9791, 0xe32e, 0xf2a7, 0xc03c, 0xd1b5,
    0x2942, 0x38cb, 0x0a50, 0x1bd9, 0x6f66, 0x7eef, 0x4c74, 0x5dfd,
    0xb58b, 0xa402, 0x9699, 0x8710, 0xf3af, 0xe226, 0xd0bd, 0xc134,
    0x39c3, 0x284a, 0x1ad1, 0x0b58, 0x7fe7, 0x6e6e, 0x5cf5, 0x4d7c,
    0xc60c, 0xd785, 0xe51e, 0xf497, 0x8028, 0x91a1, 0xa33a, 0xb2b3,
    0x4a44, 0x5bcd, 0x6956, 0x78df, 0x0c60, 0x1de9, 0x2f72, 0x3efb,
    0xd68d, 0xc704, 0xf59f, 0xe416, 0x90a9, 0x8120, 0xb3bb, 0xa232,
    0x5ac5, 0x4b4c, 0x79d7, 0x685e, 0x1ce1, 0x0d68, 0x3ff3, 0x2e7a,
    0xe70e, 0xf687, 0xc41c, 0xd595, 0xa12a, 0xb0a3, 0x8238, 0x93b1,
    0x6b46, 0x7acf, 0x4854, 0x59dd, 0x2d62, 0x3ceb, 0x0e70, 0x1ff9,
    0xf78f, 0xe606, 0xd49d, 0xc514, 0xb1ab, 0xa022, 0x92b9, 0x8330,
    0x7bc7, 0x6a4e, 0x58d5, 0x495c, 0x3de3, 0x2c6a, 0x1ef1, 0x0f78,
};

namespace {

// Rounds up to whole bytes: 8 bits need 1 byte, 9 bits need 2, and 0 bits need none.
uint32_t byte_count(uint32_t bits) { return (bits + 7) / 8; }

// Index 10 lies in byte 1 and gives 0x80 >> 2 = 0x20.
uint8_t mask(uint32_t i) { return static_cast<uint8_t>(0x80u >> (i % 8)); }

// Null set: -1 with errno untouched; index past the end: -1 with ESPIPE.
bool check(const bitset_s* set, uint32_t i) {
    if (!set) return false;
    if (i >= set->size) {
        errno = ESPIPE;
        return false;
    }
    return true;
}

// Reflected form: the low byte of the register, combined with the data byte, selects the table
// entry while the register shifts right. From 0xFFFF a data byte 0x00 selects entry 0xFF, 0x0F78,
// and leaves 0x00FF ^ 0x0F78 = 0x0F87.
uint16_t crc_run(uint16_t reg, const uint8_t* data, uint32_t len) {
    for (uint32_t i = 0; i < len; ++i) reg = static_cast<uint16_t>((reg >> 8) ^ crctab16[(reg ^ data[i]) & 0xFF]);
    return reg;
}

}  // namespace

bitset_s* bitset_create(uint32_t size) {
    auto* set = static_cast<bitset_s*>(calloc(1, sizeof(bitset_s)));
    if (!set) return nullptr;
    // Asks for at least one byte, so that a null result means lack of memory even for size 0.
    // calloc leaves every bit clear.
    set->bits = static_cast<uint8_t*>(calloc(byte_count(size) ? byte_count(size) : 1, 1));
    if (!set->bits) {
        free(set);
        return nullptr;
    }
    set->size = size;
    return set;
}

void bitset_free(bitset_s* set) {
    if (!set) return;
    free(set->bits);
    free(set);
}

int bitset_set(bitset_s* set, uint32_t i) {
    if (!check(set, i)) return -1;
    set->bits[i / 8] |= mask(i);
    return 0;
}

int bitset_unset(bitset_s* set, uint32_t i) {
    if (!check(set, i)) return -1;
    // The complement is computed as an int, so the cast brings it back to eight bits: for mask
    // 0x20 it gives 0xDF, which clears that one bit.
    set->bits[i / 8] &= static_cast<uint8_t>(~mask(i));
    return 0;
}

int bitset_isset(const bitset_s* set, uint32_t i) {
    if (!check(set, i)) return -1;
    return (set->bits[i / 8] & mask(i)) ? 1 : 0;
}

int bitset_bit_reverse(bitset_s* set, uint32_t i) {
    if (!check(set, i)) return -1;
    set->bits[i / 8] ^= mask(i);
    return 0;
}

int bitset_reset(bitset_s* set) {
    if (!set) return -1;
    memset(set->bits, 0, byte_count(set->size));
    return 0;
}

int bitset_setall(bitset_s* set) {
    if (!set) return -1;
    memset(set->bits, 0x01, byte_count(set->size));
    return 0;
}

// The wider signed type holds every 32-bit size and still leaves -1 free to mean a null set.
int64_t bitset_size(const bitset_s* set) { return set ? static_cast<int64_t>(set->size) : -1; }

int64_t bitset_count(const bitset_s* set) {
    if (!set) return -1;
    int64_t n = 0;
    // Goes by index rather than by byte, so spare bits in the last byte do not count: a set of 10
    // bits after bitset_setall counts 1, because bit 7 is inside and bit 15 is not.
    for (uint32_t i = 0; i < set->size; ++i) n += (set->bits[i / 8] & mask(i)) != 0;
    return n;
}

int bitset_reverse(bitset_s* set) {
    if (!set) return -1;
    // Stops at size as well, leaving the spare bits of the last byte as they were.
    for (uint32_t i = 0; i < set->size; ++i) set->bits[i / 8] ^= mask(i);
    return 0;
}

void bitset_print(const bitset_s* set) {
    if (!set) return;
    std::string line;
    line.reserve(set->size + 1);
    for (uint32_t i = 0; i < set->size; ++i) line += (set->bits[i / 8] & mask(i)) ? '1' : '0';
    line += '\n';
    eng::logText(line);
}

// Starts from 0xFFFF and returns the complement of the register: the single byte 0x00 leaves
// 0x0F87 and yields 0xF078. Null or empty data gives 0 without running the CRC.
uint16_t crc16(const void* data, uint32_t len) {
    if (!data || len == 0) return 0;
    return static_cast<uint16_t>(~crc_run(0xFFFF, static_cast<const uint8_t*>(data), len));
}

int crc16_check(const void* data, uint32_t len) {
    if (!data || len == 0) return 0;
    // Running the CRC over data plus its own FCS ends in the fixed value 0xF0B8. The bytes 00 78
    // F0 take the register through 0x0F87 and 0x0F77 to 0xF0B8.
    return crc_run(0xFFFF, static_cast<const uint8_t*>(data), len) == 0xF0B8 ? 1 : 0;
}

// Adds the data as 16-bit words, low byte first, and returns the complement; an odd last byte
// counts as a word with a zero high byte. The bytes 01 02 03 give 0x0201 + 0x0003 = 0x0204 and so
// 0xFDFB. Null gives 0xFFFF, the same as a length of 0.
uint16_t checksum(const void* data, uint32_t len) {
    if (!data) return 0xFFFF;
    const auto* b = static_cast<const uint8_t*>(data);
    uint32_t sum = 0;
    uint32_t i = 0;
    for (; i + 1 < len; i += 2) sum += static_cast<uint32_t>(b[i]) | (static_cast<uint32_t>(b[i + 1]) << 8);
    if (len % 2) sum += b[len - 1];
    sum = (sum & 0xFFFF) + (sum >> 16);
    // The first fold can itself carry into bit 16: 0x1FFFF becomes 0x10000, and only the second
    // fold brings it down to 0x0001.
    sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}
