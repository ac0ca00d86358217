/*
 * Pins the bit set's layout and its answers to bad arguments, then the two checksums from the same
 * header. Each test creates and frees its own sets, so the order of the tests does not matter, but
 * the steps within one build on each other.
 */
#include "Common/bitset.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "support/LogCapture.h"

namespace {

TEST(BitsetTest, MostSignificantBitFirst) {
    bitset_s* s = bitset_create(9);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(bitset_set(s, 0), 0);
    EXPECT_EQ(s->bits[0], 0x80);
    // Index 8 is the first bit of the second byte, hence 0x80 in bits[1]; index 7 is the lowest of
    // the first, making 0x80 into 0x81.
    EXPECT_EQ(bitset_set(s, 8), 0);
    EXPECT_EQ(s->bits[1], 0x80);
    EXPECT_EQ(bitset_set(s, 7), 0);
    EXPECT_EQ(s->bits[0], 0x81);
    EXPECT_EQ(bitset_isset(s, 7), 1);
    EXPECT_EQ(bitset_isset(s, 6), 0);
    EXPECT_EQ(bitset_count(s), 3);
    EXPECT_EQ(bitset_unset(s, 0), 0);
    EXPECT_EQ(bitset_bit_reverse(s, 1), 0);
    // Clearing bit 0 takes 0x81 to 0x01, and flipping bit 1 adds 0x40.
    EXPECT_EQ(s->bits[0], 0x41);
    EXPECT_EQ(bitset_reverse(s), 0);
    EXPECT_EQ(s->bits[0], 0xBE);
    EXPECT_EQ(s->bits[1], 0x00);  // bit 8 flipped off; bits past the size stay clear
    EXPECT_EQ(bitset_size(s), 9);
    EXPECT_EQ(bitset_reset(s), 0);
    EXPECT_EQ(bitset_count(s), 0);
    bitset_free(s);
}

TEST(BitsetTest, IndexPastTheEndChangesNothing) {
    bitset_s* s = bitset_create(9);
    using Op = int (*)(bitset_s*, uint32_t);
    Op ops[] = {bitset_set, bitset_unset, bitset_bit_reverse,
                [](bitset_s* b, uint32_t i) { return bitset_isset(b, i); }};
    for (Op op : ops) {
        // Cleared before each call, so a value left by the last one cannot pass: a bad index sets
        // ESPIPE, a null set leaves errno alone.
        errno = 0;
        EXPECT_EQ(op(s, 9), -1);
        EXPECT_EQ(errno, ESPIPE);
        errno = 0;
        EXPECT_EQ(op(nullptr, 0), -1);
        EXPECT_EQ(errno, 0);
    }
    EXPECT_EQ(s->bits[0] | s->bits[1], 0);
    bitset_free(s);
    EXPECT_EQ(bitset_size(nullptr), -1);
    EXPECT_EQ(bitset_count(nullptr), -1);
    EXPECT_EQ(bitset_reset(nullptr), -1);
    EXPECT_EQ(bitset_setall(nullptr), -1);
    EXPECT_EQ(bitset_reverse(nullptr), -1);
    bitset_free(nullptr);
}

TEST(BitsetTest, EmptySetSetallAndPrint) {
    bitset_s* empty = bitset_create(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(bitset_count(empty), 0);
    bitset_free(empty);

    bitset_s* s = bitset_create(16);
    bitset_setall(s);
    // The expected state after bitset_setall is 0x01 in each byte, so 16 bits count 2, at indexes
    // 7 and 15, and print as two runs of 00000001.
    EXPECT_EQ(bitset_count(s), 2);
    EXPECT_EQ(bitset_isset(s, 7), 1);
    EXPECT_EQ(bitset_isset(s, 15), 1);
    testing_support::LogCapture log;
    bitset_print(s);
    bitset_print(nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "0000000100000001\n");
    bitset_free(s);
}

TEST(ChecksumTest, Crc16AndInternetChecksum) {
    const char* digits = "123456789";
    EXPECT_EQ(crc16(digits, 9), 0x906E);
    EXPECT_EQ(crc16(digits, 0), 0);
    // The check follows the data low byte first: 0x906E is appended as 0x6E, 0x90.
    const uint8_t framed[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', 0x6E, 0x90};
    EXPECT_EQ(crc16_check(framed, sizeof framed), 1);
    EXPECT_EQ(crc16_check(framed, sizeof framed - 1), 0);
    EXPECT_EQ(crc16_check(framed, 0), 0);
    // The table is the RFC 1662 one.
    EXPECT_EQ(crctab16[1], 0x1189);
    EXPECT_EQ(crctab16[255], 0x0f78);
    const uint8_t three[] = {0x01, 0x02, 0x03};
    // Bytes pair up low byte first and an odd last one stands alone: 0x0201 + 0x0003 = 0x0204,
    // inverted 0xFDFB.
    EXPECT_EQ(checksum(three, 3), 0xFDFB);
    const uint8_t carry[] = {0xFF, 0xFF, 0x01, 0x00};
    // The carry is added back in: 0xFFFF + 0x0001 = 0x10000, folded to 0x0001, inverted 0xFFFE.
    EXPECT_EQ(checksum(carry, 4), 0xFFFE);
}

}  // namespace
