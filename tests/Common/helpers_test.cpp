/*
 * Exercises file reading, line counting, string trimming and searching, hex dumps, time texts,
 * number rounding and byte transforms. File tests write their input into a TempDir and read it
 * back by path or descriptor. Results that come back as heap memory are freed by the test, for
 * strsub through take(). What hexdump and the search functions log is observed through a
 * LogCapture that must exist before the call, and the time tests run under a fixed time zone.
 */
#include "Common/helpers.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "support/ScopedTz.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// Copies the text before freeing it, so the caller gets an owned string. A null result becomes the
// text "<null>", which keeps it apart from a valid empty string in the strsub table.
std::string take(char* p) {
    std::string s = p ? p : "<null>";
    free(p);
    return s;
}

TEST(FiledataTest, ReadsExactlyTheFileAndLeavesLengthOnMissingFile) {
    testing_support::TempDir dir;
    // The explicit length of 10 (seven digits, a NUL, two digits) keeps the string from ending at
    // the NUL.
    std::string path = dir.write("ten.bin", std::string("0123456\0" "89", 10));
    int32_t len = 0;
    char* data = filedata(path.c_str(), &len);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(len, 10);
    EXPECT_EQ(std::string(data, 10), std::string("0123456\0" "89", 10));
    free(data);

    std::string empty = dir.write("empty.bin", "");
    data = filedata(empty.c_str(), &len);
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(len, 0);
    free(data);

    // 77 is a marker: a failed read must return null without overwriting the caller's length.
    len = 77;
    EXPECT_EQ(filedata((dir.str() + "missing").c_str(), &len), nullptr);
    EXPECT_EQ(len, 77);
    EXPECT_EQ(filedata(nullptr, &len), nullptr);
    EXPECT_EQ(filedata(path.c_str(), nullptr), nullptr);
}

TEST(FiledataTest, ReadsLargeFileWhole) {
    testing_support::TempDir dir;
    std::string content(3 * 1024 * 1024 + 17, 'x');
    // Newlines stand at offsets 0, 4099, 8198 and so on, so their number is the size divided by
    // 4099, rounded up: 3145745 bytes give 768. The line count below uses the same rounding.
    for (size_t i = 0; i < content.size(); i += 4099) content[i] = '\n';
    std::string path = dir.write("big.txt", content);
    int32_t len = 0;
    char* data = filedata(path.c_str(), &len);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(len, static_cast<int32_t>(content.size()));
    EXPECT_EQ(memcmp(data, content.data(), content.size()), 0);
    free(data);
    EXPECT_EQ(filesize(path.c_str()), static_cast<int32_t>(content.size()));
    EXPECT_EQ(linecount(path.c_str()), (content.size() + 4098) / 4099);
    EXPECT_EQ(filesize(nullptr), -1);
    EXPECT_EQ(filesize((dir.str() + "missing").c_str()), -1);
    EXPECT_EQ(linecount((dir.str() + "missing").c_str()), 0u);
    EXPECT_EQ(linecount_fd(-1), 0u);
}

TEST(FiledataTest, LinecountRewindsDescriptor) {
    testing_support::TempDir dir;
    std::string path = dir.write("l.txt", "a\nb\nc");
    int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The unterminated "c" is not counted, as only the two newlines are. Reading 'a' next proves
    // that the descriptor is back at offset 0.
    EXPECT_EQ(linecount_fd(fd), 2u);
    char c = 0;
    EXPECT_EQ(read(fd, &c, 1), 1);
    EXPECT_EQ(c, 'a');
    close(fd);
}

TEST(StringTest, Trim) {
    struct Case {
        const char* in;
        const char* l;
        const char* r;
        const char* both;
    } cases[] = {
        {" \t\r\n", "", "", ""},
        {"\tx\r\n", "x\r\n", "\tx", "x"},
        {"", "", "", ""},
        {" a b ", "a b ", " a b", "a b"},
    };
    for (const Case& c : cases) {
        // Separate copies keep a cut made by one function from changing the input of the next.
        std::string a = c.in, b = c.in, d = c.in;
        EXPECT_STREQ(ltrim(a.data()), c.l) << c.in;
        EXPECT_STREQ(rtrim(b.data()), c.r) << c.in;
        EXPECT_STREQ(trim(d.data()), c.both) << c.in;
    }
    EXPECT_EQ(trim(nullptr), nullptr);
}

TEST(StringTest, StrsubBoundsAndNegatives) {
    // The range must end inside the text: offset 4 with length 3 reaches 7 in a text of 6 and
    // gives null, while offset 6 with length 0 gives an empty string. The last case has a sum of
    // 4294967294, which does not fit in a signed 32-bit integer.
    struct Case {
        const char* text;
        int32_t off, len;
        const char* want;
    } cases[] = {
        {"abcdef", 2, 3, "cde"}, {"abcdef", 4, 3, "<null>"}, {"", 0, 0, "<null>"},
        {"abcdef", 0, 6, "abcdef"}, {"abcdef", 6, 0, ""},    {"abcdef", -1, 2, "<null>"},
        {"abcdef", 2, -1, "<null>"}, {"abcdef", 0x7FFFFFFF, 0x7FFFFFFF, "<null>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(take(strsub(c.text, c.off, c.len)), c.want) << c.text << " " << c.off << " " << c.len;
}

TEST(StringTest, SearchAndCase) {
    testing_support::LogCapture log;
    EXPECT_EQ(strpos("abcabc", "bc"), 1);
    EXPECT_EQ(strpos("abc", "x"), -1);
    EXPECT_EQ(strlastpos("abcabc", "bc"), 4);
    // The only slash stands at index 0, and the expected result is -1, the same value as for no
    // match.
    EXPECT_EQ(strlastpos("/x", "/"), -1);
    EXPECT_EQ(strlastpos("aaaa", "aa"), 2);  // overlapping occurrences count
    EXPECT_EQ(strlastpos("http://h/p/file.zip", "/"), 10);
    EXPECT_EQ(strlastpos("abc", ""), -1);
    EXPECT_TRUE(log.contains("pos:"));
    EXPECT_EQ(strcount("a,b,,c", ','), 3);
    std::string s = "aZ9-q";
    EXPECT_STREQ(strupper(s.data()), "AZ9-Q");
    EXPECT_STREQ(strlower(s.data()), "az9-q");
}

TEST(StringTest, HexdumpLayout) {
    testing_support::LogCapture log;
    unsigned char bytes[18];
    for (int i = 0; i < 18; ++i) bytes[i] = static_cast<unsigned char>(0x41 + i);
    // 0x20 replaces 'B' to show that a space is printed as a dot in the text column. The 18 bytes
    // fill one row of 16 and leave two bytes for a second, padded row.
    bytes[1] = 0x20;
    hexdump(bytes, 18);
    ASSERT_EQ(log.lines().size(), 1u);
    std::string out = log.lines()[0];
    EXPECT_NE(out.find("4120 4344 4546 4748 494A 4B4C 4D4E 4F50         A.CDEFGHIJKLMNOP\n"),
              std::string::npos);
    // 2 of 16 bytes: 14 missing, padded 3,2,3,... = 7*3 + 7*2 spaces, then 8 more.
    EXPECT_NE(out.find("5152 " + std::string(35 + 8, ' ') + "QR\n"), std::string::npos);
    hexdump(nullptr, 4);
    EXPECT_EQ(log.lines().size(), 1u);
}

// Calendar texts depend on the local time zone, so the fixture sets it for the length of a test.
class TimeTest : public ::testing::Test {
protected:
    testing_support::ScopedTz tz_{"Asia/Shanghai"};
};

TEST_F(TimeTest, DateAndTimeTexts) {
    // 2014-03-05 09:07:03 +08:00 and the same day's afternoon.
    time_t morning = 1393981623;
    time_t afternoon = morning + 6 * 3600;
    // Eight digits and the terminating NUL; the stamp below needs twelve digits and a NUL.
    char date[9];
    EXPECT_EQ(tm_char(&afternoon, date), 1393948800);  // 2014-03-05 00:00 +08:00
    EXPECT_STREQ(date, "20140305");
    char stamp[13];
    tm_timechar(&morning, stamp);
    EXPECT_STREQ(stamp, "140305090703");
    EXPECT_EQ(tm_char(nullptr, date), 0);
    EXPECT_EQ(tm_char(&morning, nullptr), 0);
    // With a null time the buffer must keep the earlier stamp.
    tm_timechar(nullptr, stamp);
    EXPECT_STREQ(stamp, "140305090703");
    EXPECT_GT(tm64(), int64_t{1393981623} * 1000000);
}

TEST(NumberTest, DetectNumAndSizes) {
    EXPECT_EQ(detect_num("192.168.0.1"), 1);
    EXPECT_EQ(detect_num("8080"), 1);
    EXPECT_EQ(detect_num(""), 1);
    EXPECT_EQ(detect_num("host1"), 0);
    EXPECT_EQ(detect_num(nullptr), 0);
    // Up to 4096 both functions give the next power of two. Above that fitsize goes to the next
    // multiple of 4096, so 8193 becomes 12288 and not 16384. A result of 2^32 or more does not fit
    // and comes back as 0, which for 0x80000001 happens to nextpowerof2 but not to fitsize.
    struct Case {
        uint32_t n, pow2, fit;
    } cases[] = {
        {0, 0, 0},          {1, 1, 1},          {33, 64, 64},        {1500, 2048, 2048},
        {4095, 4096, 4096}, {4096, 4096, 4096}, {4097, 8192, 8192},  {8193, 16384, 12288},
        {0x80000000u, 0x80000000u, 0x80000000u},  {0x80000001u, 0, 0x80001000u},
        {0xFFFFFFFFu, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nextpowerof2(c.n), c.pow2) << c.n;
        EXPECT_EQ(fitsize(c.n), c.fit) << c.n;
    }
}

TEST(NumberTest, RedisffAndXor32) {
    const uint8_t two[] = {0x01, 0x02};
    uint8_t* r = redisff(two, 2);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r[0], 0xFF);
    EXPECT_EQ(r[1], 0xFF);
    EXPECT_EQ(r[2], 0x01);
    EXPECT_EQ(r[3], 0x02);
    free(r);
    EXPECT_EQ(redisff(nullptr, 2), nullptr);

    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    uint32_t key = 0x11223344;
    uint8_t k[4];
    // Copying the key's memory gives its bytes in host order, so the expectation holds on either
    // byte order. The mask repeats after four bytes: byte 4 uses k[0] again.
    memcpy(k, &key, 4);
    uint8_t* x = xor32(bytes, 6, key);
    ASSERT_NE(x, nullptr);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(x[i], bytes[i] ^ k[i % 4]) << i;
    EXPECT_EQ(x[6], 0);
    free(x);
    EXPECT_EQ(xor32(nullptr, 1, key), nullptr);
}

}  // namespace
