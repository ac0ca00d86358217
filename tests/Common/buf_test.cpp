/*
 * Checks a byte buffer of fixed capacity, first one from buf_calloc and then one backed by a file.
 * Held bytes form a single run of size bytes starting at pos, between base and end, and the tests
 * read those fields directly to see how appends, pulls and deletes move the run. Bytes outside the
 * run are expected to be zero, which the file test builds on: a reopened file shows its held bytes
 * by content alone.
 */
#include "Common/buf.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace {

std::string held(const buf_s* b) { return std::string(reinterpret_cast<const char*>(b->pos), b->size); }

// Every byte outside the held range is zero.
bool rest_is_zero(const buf_s* b) {
    for (const uint8_t* p = b->base; p < b->end; ++p)
        if ((p < b->pos || p >= b->pos + b->size) && *p) return false;
    return true;
}

struct BufTest : ::testing::Test {
    void SetUp() override { b = buf_calloc(8); ASSERT_NE(b, nullptr); }
    void TearDown() override { buf_free(b); }
    buf_s* b = nullptr;
};

TEST_F(BufTest, AppendUpToCapacityThenFull) {
    // The result is the total now held, not the number of bytes added: 5, still 5 after an empty
    // append, then 8.
    EXPECT_EQ(buf_append(b, "abcde", 5), 5);
    EXPECT_EQ(buf_append(b, "", 0), 5);
    EXPECT_EQ(buf_append(b, "fgh", 3), 8);
    errno = 0;
    EXPECT_EQ(buf_append(b, "i", 1), -1);
    EXPECT_EQ(errno, ENOMEM);
    EXPECT_EQ(held(b), "abcdefgh");
    EXPECT_EQ(buf_append(nullptr, "x", 1), -1);
    EXPECT_EQ(buf_append(b, nullptr, 1), -1);
}

TEST_F(BufTest, AppendMovesHeldBytesToBaseWhenTailIsShort) {
    buf_append(b, "abcdef", 6);
    EXPECT_EQ(buf_del(b, 4), 4);
    EXPECT_EQ(b->pos, b->base + 4);
    EXPECT_TRUE(rest_is_zero(b));
    // "ef" sits at offset 4, so only 8 - 6 = 2 bytes are free behind it. Five more fit once "ef"
    // has moved to base: 2 + 5 = 7.
    EXPECT_EQ(buf_append(b, "ghijk", 5), 7);
    EXPECT_EQ(b->pos, b->base);
    EXPECT_EQ(held(b), "efghijk");
    EXPECT_TRUE(rest_is_zero(b));
}

TEST_F(BufTest, PullAndDelete) {
    buf_append(b, "abcdef", 6);
    char out[8] = {};
    EXPECT_EQ(buf_pull(b, out, 2), 2);
    EXPECT_EQ(std::string(out, 2), "ab");
    EXPECT_EQ(held(b), "cdef");
    EXPECT_TRUE(rest_is_zero(b));
    // Asking for more than is held is no error: the 4 bytes left are copied and counted.
    EXPECT_EQ(buf_pull(b, out, 100), 4);
    EXPECT_EQ(std::string(out, 4), "cdef");
    EXPECT_EQ(b->size, 0u);
    EXPECT_EQ(b->pos, b->base);
    errno = 0;
    EXPECT_EQ(buf_pull(b, out, 1), -1);
    EXPECT_EQ(errno, ENODATA);
    errno = 0;
    EXPECT_EQ(buf_del(b, 1), -1);
    EXPECT_EQ(errno, ENODATA);

    buf_append(b, "xyz", 3);
    EXPECT_EQ(buf_del(b, 3), 3);
    EXPECT_EQ(b->pos, b->base);
    EXPECT_TRUE(rest_is_zero(b));
    EXPECT_EQ(buf_pull(b, nullptr, 1), -1);
    EXPECT_EQ(buf_del(nullptr, 1), -1);

    buf_append(b, "abc", 3);
    buf_reset(b);
    EXPECT_EQ(b->size, 0u);
    EXPECT_TRUE(rest_is_zero(b));
    buf_reset(nullptr);
    buf_free(nullptr);
}

TEST(BufMmapTest, CreatesFindsHeldBytesAndGrowsShortFile) {
    testing_support::TempDir dir;
    std::string path = dir.str() + "ring.buf";
    buf_s* b = buf_mmap(64, path.c_str());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::filesystem::file_size(path), 64u);
    EXPECT_EQ(b->size, 0u);
    buf_append(b, "hello", 5);
    buf_del(b, 1);
    buf_free(b);

    // The file is exactly 64 bytes, the capacity, so no length is stored beside the data. The
    // leading zero left by the delete is what puts pos at offset 1.
    b = buf_mmap(64, path.c_str());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(held(b), "ello");
    EXPECT_EQ(b->pos, b->base + 1);
    buf_free(b);

    std::string content(5, '\0');
    content += "abc";
    content += std::string(4, '\0');
    std::string shorter = dir.write("short.buf", content);
    b = buf_mmap(4096 * 3, shorter.c_str());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(held(b), "abc");
    EXPECT_EQ(b->pos, b->base + 5);
    EXPECT_EQ(std::filesystem::file_size(shorter), 4096u * 3);
    // The whole capacity is backed by the file: writing at its far end must not fault.
    std::string fill(4096 * 3 - 3, 'z');
    // The run ends at offset 8, leaving 12288 - 8 = 12280 bytes for 12285 new ones, so the held
    // bytes must move to base to fill the file exactly.
    EXPECT_EQ(buf_append(b, fill.data(), static_cast<uint32_t>(fill.size())), 4096 * 3);
    buf_free(b);

    EXPECT_EQ(buf_mmap(64, (dir.str() + "no/such/dir/x").c_str()), nullptr);
    EXPECT_EQ(buf_mmap(64, nullptr), nullptr);
}

}  // namespace
