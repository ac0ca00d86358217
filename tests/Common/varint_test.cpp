/*
 * Pins the byte format of the variable-length integers, seven bits to a byte with the high bit set
 * on all but the last. Encoder, size function and decoder are run on the same values and must
 * agree, and signed values go through the zigzag mapping first. The fixed-width byte swaps are
 * checked separately.
 */
#include "Common/varint.h"

#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(VarintTest, EncodesMostSignificantGroupFirstAndRoundTrips) {
    struct Case {
        uint64_t v;
        Bytes bytes;
    } cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x81, 0x00}},
        {300, {0x82, 0x2C}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x81, 0x80, 0x00}},
        {(uint64_t{1} << 35) - 1, {0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {uint64_t{1} << 35, {0x81, 0x80, 0x80, 0x80, 0x80, 0x00}},
        {uint64_t{1} << 63, {0x81, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}},
        {~uint64_t{0}, {0x81, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case& c : cases) {
        uint8_t out[10] = {};
        // 300 is 2 * 128 + 44, so it becomes 0x82 (2 with the high bit) and then 0x2C.
        int n = utov(c.v, out);
        EXPECT_EQ(Bytes(out, out + n), c.bytes) << c.v;
        EXPECT_EQ(sizeofuv(c.v), n) << c.v;
        // Starts at a wrong value so that decoding 0 has to write its result.
        uint64_t back = 1;
        EXPECT_EQ(vtou(out, static_cast<uint32_t>(n), &back), n) << c.v;
        EXPECT_EQ(back, c.v);
        // Every prefix is incomplete.
        back = 1;
        // For one-byte values this prefix is empty, so empty input must also return 0 and clear
        // the output.
        EXPECT_EQ(vtou(out, static_cast<uint32_t>(n - 1), &back), 0) << c.v;
        EXPECT_EQ(back, 0u);
    }
    // Each pair is a bit count and the bytes its largest value takes: 127 fits in one, 128 needs
    // two.
    const int limits[][2] = {{7, 1}, {14, 2}, {21, 3}, {28, 4}, {35, 5}, {42, 6}, {49, 7}, {56, 8}, {63, 9}};
    for (const auto& l : limits) {
        EXPECT_EQ(sizeofuv((uint64_t{1} << l[0]) - 1), l[1]);
        EXPECT_EQ(sizeofuv(uint64_t{1} << l[0]), l[1] + 1);
    }
}

TEST(VarintTest, DecodeStopsAtFirstFinalByte) {
    const uint8_t a[] = {0x7F, 0x05};
    uint64_t v = 0;
    EXPECT_EQ(vtou(a, 2, &v), 1);
    EXPECT_EQ(v, 127u);
    const uint8_t b[] = {0x81, 0x80};
    EXPECT_EQ(vtou(b, 2, &v), 0);
    // v held 127 from the first decode, so the failed one must have overwritten it.
    EXPECT_EQ(v, 0u);
    EXPECT_EQ(vtou(b, 0, &v), 0);
    // Longer than ten bytes: the low 64 bits survive.
    const uint8_t c[] = {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01};
    // The first group is shifted left ten times by 7 bits, 70 in all, and drops out; only the
    // final 1 is left.
    EXPECT_EQ(vtou(c, sizeof c, &v), 11);
    EXPECT_EQ(v, 1u);
}

TEST(VarintTest, Zigzag) {
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    struct Case {
        int64_t v;
        uint64_t u;
    } cases[] = {{0, 0},     {-1, 1},     {1, 2},         {-2, 3},         {2, 4},
                 {-64, 127}, {64, 128},   {-1000, 1999},  {kMin, ~uint64_t{0}}, {kMax, ~uint64_t{0} - 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(zigzag(c.v), c.u) << c.v;
        EXPECT_EQ(unzigzag(c.u), c.v) << c.v;
    }
    EXPECT_EQ(sizeofiv(-1), 1);
    // -65 maps to 2 * 65 - 1 = 129, just past the one-byte range.
    EXPECT_EQ(sizeofiv(-65), 2);
}

TEST(VarintTest, ByteSwapsAreUnconditional) {
    EXPECT_EQ(hton16(0x1234), 0x3412u);
    // The argument is wider than 16 bits; its upper half must not reach the result.
    EXPECT_EQ(ntoh16(0xFFFF1234u), 0x3412u);
    EXPECT_EQ(hton32(0x12345678u), 0x78563412u);
    EXPECT_EQ(ntoh32(0x78563412u), 0x12345678u);
    EXPECT_EQ(hton64(0x0102030405060708ull), 0x0807060504030201ull);
    EXPECT_EQ(ntoh64(0x0807060504030201ull), 0x0102030405060708ull);
}

}  // namespace
