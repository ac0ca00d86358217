/*
 * Checks heap strings that are used as plain char pointers while their length and capacity are
 * kept in 8 bytes in front of the text. Calls that may grow a string return its new address, so
 * the tests store the result each time and drop the old pointer. The expected capacities are
 * exact, which ties the tests to the allocation rule as well as to the text.
 */
#include "Common/dstr.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(DstrTest, AllocSizes) {
    char* s = dstralloc("hello");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "hello");
    EXPECT_EQ(dstrlen(s), 5u);
    // dstralloc leaves some room, 8 for a text of 5, while dstrnalloc below takes exactly the
    // capacity it is given.
    EXPECT_EQ(dstrcap(s), 8u);
    dstrfree(s);

    // A null source is allowed here and reserves room for an empty text, whereas dstralloc answers
    // null with null.
    s = dstrnalloc(nullptr, 524288);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "");
    EXPECT_EQ(dstrcap(s), 524288u);
    EXPECT_EQ(dstrlen(s), 0u);
    dstrfree(s);

    s = dstrnalloc("abc", 3);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "abc");
    EXPECT_EQ(dstrcap(s), 3u);
    EXPECT_EQ(dstrlen(s), 3u);
    dstrfree(s);

    EXPECT_EQ(dstralloc(nullptr), nullptr);
    dstrfree(nullptr);
}

TEST(DstrTest, CopyAndAppend) {
    char* s = dstralloc("");
    s = dstrcat(s, "a");
    s = dstrcat(s, "b");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "ab");
    EXPECT_EQ(dstrlen(s), 2u);

    s = dstrcpy(s, "a much longer text than before");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "a much longer text than before");
    s = dstrncpy(s, "xyz", 2);
    EXPECT_STREQ(s, "xy");
    EXPECT_EQ(dstrlen(s), 2u);
    dstrfree(s);

    // capacity 5, length 3, append 5: grows first and stays terminated.
    s = dstrcpy(dstrnalloc(nullptr, 5), "abc");
    // Copying three characters into room for five leaves the capacity as it was.
    EXPECT_EQ(dstrcap(s), 5u);
    EXPECT_EQ(dstrlen(s), 3u);
    s = dstrncat(s, "12345", 5);
    ASSERT_NE(s, nullptr);
    EXPECT_GE(dstrcap(s), 10u);
    EXPECT_STREQ(s, "abc12345");
    EXPECT_EQ(dstrlen(s), 8u);
    dstrfree(s);
}

// A string that must grow by e bytes of text takes a block of fitsize(capacity + 8 + e), doubled while
// that is at most 0xFFFFF; its capacity is the block less the 8 bytes in front. An append grows by the
// bytes appended, a copy by the bytes it adds to the text.
TEST(DstrTest, GrowthFollowsTheBlockRule) {
    struct Case {
        uint32_t capacity;
        uint32_t length;
        bool append;
        uint32_t n;
        uint32_t grown;
    };
    // In these cases small blocks round up to a power of two and large ones to a multiple of 4096:
    // 1040009 becomes 254 * 4096 = 1040384. Subtracting the 8 bytes in front gives grown, as in 2
    // * 1024 - 8 = 2040.
    for (const Case& c : {Case{248, 0, true, 300, 2040},       // 556 -> 1024, doubled
                          Case{248, 100, false, 300, 1016},    // grows by 200: 456 -> 512, doubled
                          Case{5, 3, true, 5, 56},             // 18 -> 32, doubled
                          Case{1040000, 1040000, true, 1, 2080760},    // 1040009 -> 1040384, doubled
                          Case{1048576, 1048576, true, 1, 1052664}}) {  // 1048585 -> 1052672, not doubled
        SCOPED_TRACE(testing::Message() << c.capacity << (c.append ? " + " : " = ") << c.n);
        std::string text(c.length, 't');
        char* s = dstrncpy(dstrnalloc(nullptr, c.capacity), text.data(), c.length);
        // The starting text fits its capacity, so the setup itself must not grow the string, or
        // the numbers above would not apply.
        ASSERT_EQ(dstrcap(s), c.capacity);
        std::string more(c.n, 'm');
        s = c.append ? dstrncat(s, more.data(), c.n) : dstrncpy(s, more.data(), c.n);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(dstrcap(s), c.grown);
        EXPECT_EQ(std::string(s), c.append ? text + more : more);
        dstrfree(s);
    }
}

TEST(DstrTest, AppendToFullCapacityAndSelfAppend) {
    char* s = dstrnalloc("abcd", 4);  // text fills the capacity
    s = dstrncat(s, "e", 1);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "abcde");
    // Six doublings turn 5 characters into 5 * 64 = 320, so the last copy of "abcde" starts at
    // 315.
    for (int i = 0; i < 6; ++i) s = dstrcat(s, s);  // source moves with the string
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(dstrlen(s), 5u * 64);
    EXPECT_EQ(std::string(s).substr(315), "abcde");
    EXPECT_EQ(dstrcat(nullptr, "x"), nullptr);
    // The null result is not stored in s, because the string is still owned here and is freed
    // below.
    EXPECT_EQ(dstrncat(s, nullptr, 3), nullptr);
    dstrfree(s);
}

TEST(DstrTest, FormattingHasNoLengthLimit) {
    char* s = dstrallocf("%05d-%s", 42, "abcd");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "00042-abcd");
    EXPECT_EQ(dstrlen(s), 10u);

    std::string big(10000, 'q');
    s = dstrcatf(s, "[%s]", big.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(dstrlen(s), 10u + 10002u);
    EXPECT_EQ(std::string(s), "00042-abcd[" + big + "]");
    s = dstrcpyf(s, "%s|%d", "x", 7);
    EXPECT_STREQ(s, "x|7");
    EXPECT_EQ(dstrlen(s), 3u);
    // The new text has to be formatted before the old is overwritten or its block released.
    s = dstrcatf(s, "%s", s);  // argument inside the string itself
    EXPECT_STREQ(s, "x|7x|7");
    dstrfree(s);
    EXPECT_EQ(dstrcatf(nullptr, "%d", 1), nullptr);
}

TEST(DstrTest, ClearAndEmpty) {
    char* s = dstralloc("some text");
    dstrclear(s);
    EXPECT_STREQ(s, "");
    EXPECT_EQ(dstrlen(s), 0u);
    // Clearing also sets the capacity to 0, so the next append has to grow the string again.
    // dstrclear works in place, while dstrempty returns a pointer that must be stored.
    EXPECT_EQ(dstrcap(s), 0u);
    s = dstrcat(s, "again");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "again");
    s = dstrempty(s);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "");
    EXPECT_EQ(dstrcap(s), 0u);
    s = dstrcat(s, "z");
    EXPECT_STREQ(s, "z");
    dstrfree(s);
}

}  // namespace
