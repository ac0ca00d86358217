/*
 * Checks how popup texts become UTF-8 of bounded length. Parameterized cases pass bytes as GB2312
 * or as UTF-8 and compare the result with the expected text and the byte limit, while a separate
 * test reads text out of a fixed-size area.
 */
#include "UIComponent/PopupText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string times(std::string_view piece, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += piece;
    return out;
}

struct Case {
    const char* name;
    std::string bytes;
    bool gb2312;  // what the caller says the text is
    // A GB2312 text that cannot be converted gives an empty result, not a partial one: the valid
    // "a" before an undefined pair is lost too.
    std::string shown;
};

class PopupTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(PopupTextTest, TheCallerSaysWhereTheTextComesFrom) {
    const Case& c = GetParam();
    // The wrapper type picks the overload that converts from GB2312; plain bytes are taken as
    // UTF-8.
    std::string shown = c.gb2312 ? PopupText::shown(Gb2312Text{c.bytes}) : PopupText::shown(c.bytes);
    EXPECT_EQ(shown, c.shown);
    EXPECT_LE(shown.size(), PopupText::kMaxBytes);
}

// "陆路" is C2 BD C2 B7 in GB2312, and those bytes are also valid UTF-8 ("½·").
INSTANTIATE_TEST_SUITE_P(
    Texts, PopupTextTest,
    ::testing::Values(
        Case{"builtInText", "陆路", false, "陆路"},
        Case{"gb2312ThatLooksLikeUtf8", "\xC2\xBD\xC2\xB7", true, "陆路"},
        Case{"theSameBytesAsUtf8", "\xC2\xBD\xC2\xB7", false, "½·"},
        Case{"gb2312", "\xD6\xD0", true, "中"},
        Case{"asciiEitherWay", "OK 123", true, "OK 123"},
        Case{"undefinedGb2312Pair", "a\xAA\xA1", true, ""},
        Case{"gb2312CutLeadByte", "\xD6", true, ""},
        Case{"utf8BoundedOnACharacter", times("a", PopupText::kMaxBytes - 1) + "名", false,
             times("a", PopupText::kMaxBytes - 1)},
        // 600 characters: cut to 256 before converting, then to the 170 whole ones that fit.
        Case{"gb2312Bounded", times("\xD6\xD0", 600), true, times("中", PopupText::kMaxBytes / 3)},
        Case{"gb2312BoundedBetweenCharacters", "a" + times("\xD6\xD0", 300), true,
             "a" + times("中", (PopupText::kMaxBytes - 1) / 3)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PopupTextField, ReadsToTheNulAndNeverPastTheArea) {
    // The area holds no NUL, so its size alone ends the first read. In the next one the NUL at
    // index 2 ends it before the size of 5 does.
    const char area[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(PopupText::field(area, sizeof area), "abcd");
    EXPECT_EQ(PopupText::field("ab\0cd", 5), "ab");
    EXPECT_EQ(PopupText::field(nullptr, 8), "");
}

}  // namespace
