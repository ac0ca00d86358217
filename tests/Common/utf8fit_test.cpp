/*
 * Tests cutting text to a byte limit without splitting a UTF-8 character, first as a length and a
 * copied string, then for log output, where control bytes are also escaped and shortened text is
 * followed by its full size.
 */
#include "Common/utf8fit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8Fit, CutsBeforeACharacterThatDoesNotFit) {
    struct Case {
        std::string text;
        size_t max;
        size_t want;
    };
    const std::string wu = "\xE6\xAD\xA6";      // 3 bytes
    const std::string e = "\xC3\xA9";           // 2 bytes
    const std::string g = "\xF0\x9F\x80\x84";  // 4 bytes
    // "ab" + wu is five bytes long, so a limit of 4 falls inside wu and the answer goes back to 2.
    const Case cases[] = {
        {"abc", 5, 3},        {"abcdef", 4, 4},     {"ab" + wu, 5, 5},    {"ab" + wu, 4, 2},
        {"ab" + wu, 3, 2},    {"a" + e + "b", 2, 1}, {"a" + e + "b", 3, 3}, {g + "x", 3, 0},
        {g + "x", 4, 4},      {"\x80\x80\x80\x80x", 2, 2},  // stray continuation bytes are kept
        {wu + wu, 5, 3},      {"", 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8_fit(c.text.data(), c.text.size(), c.max), c.want) << c.max;
    // Room for four bytes and the terminator: wu would end at byte 5, so it is dropped whole.
    char out[5];
    EXPECT_STREQ(utf8_copy(out, sizeof out, ("ab" + wu).c_str(), 5), "ab");
    EXPECT_STREQ(utf8_copy(out, sizeof out, "abcdefg", 7), "abcd");
}

TEST(Utf8Fit, LogTextEscapesControlBytesAndCutsOnACharacterWithItsLength) {
    const std::string wu = "\xE6\xAD\xA6";
    struct Case {
        std::string text;
        // Counts bytes of escaped output: "ab" and a four-byte escape need 6, over a limit of 5.
        // The size in brackets counts the input instead, here 3.
        size_t max;
        std::string want;
    } cases[] = {
        {"plain", 512, "plain"},
        {"a\nb\r\x01\x7F", 512, "a\\x0Ab\\x0D\\x01\\x7F"},
        {"abcdef", 4, "abcd (6 bytes)"},
        {"ab" + wu + "c", 4, "ab (6 bytes)"},
        {"ab\n", 5, "ab (3 bytes)"},                  // an escape that does not fit whole
        {"\xE6\n\xA6", 512, "\xE6\\x0A\xA6"},         // a broken sequence hides no line feed
        {"", 512, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(log_text(c.text, c.max), c.want) << c.text;
    const std::string big(8 << 20, 'x');
    const std::string shown = log_text(big);
    EXPECT_EQ(shown, std::string(kLogTextMax, 'x') + " (8388608 bytes)");
}

}  // namespace
