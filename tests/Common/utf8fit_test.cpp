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
    const Case cases[] = {
        {"abc", 5, 3},        {"abcdef", 4, 4},     {"ab" + wu, 5, 5},    {"ab" + wu, 4, 2},
        {"ab" + wu, 3, 2},    {"a" + e + "b", 2, 1}, {"a" + e + "b", 3, 3}, {g + "x", 3, 0},
        {g + "x", 4, 4},      {"\x80\x80\x80\x80x", 2, 2},  // stray continuation bytes are kept
        {wu + wu, 5, 3},      {"", 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8_fit(c.text.data(), c.text.size(), c.max), c.want) << c.max;
    char out[5];
    EXPECT_STREQ(utf8_copy(out, sizeof out, ("ab" + wu).c_str(), 5), "ab");
    EXPECT_STREQ(utf8_copy(out, sizeof out, "abcdefg", 7), "abcd");
}

}  // namespace
