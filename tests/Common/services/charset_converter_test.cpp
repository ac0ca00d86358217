#include "Common/CharsetConverter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CharsetConverterTest, GbToUtf8) {
    struct Case {
        std::string gb;
        std::string utf8;
    };
    const Case cases[] = {
        {"", ""},
        {"Level 42 ok", "Level 42 ok"},
        {"\xD6\xD0", "\xE4\xB8\xAD"},                                  // 中
        {"12\xD6\xD0\xCE\xC4!", "12\xE4\xB8\xAD\xE6\x96\x87!"},       // 12中文!
        {"ab\xD6", ""},                                                 // lone lead byte at the end
        {"ab\xD6\xD0\xAA\xA1", ""},  // row AA is not defined
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gb);
        EXPECT_EQ(CharsetConverter::a2u(c.gb.c_str()), c.utf8);
    }
    EXPECT_EQ(CharsetConverter::a2u(nullptr), "");
}

TEST(CharsetConverterTest, MixedTextGrowsByOneBytePerChineseCharacter) {
    const std::string gb = "\xB5\xC8\xBC\xB6 3: \xD6\xD0\xCE\xC4, ok";  // 等级 3: 中文, ok
    std::string utf8 = CharsetConverter::a2u(gb.c_str());
    EXPECT_EQ(utf8, "\xE7\xAD\x89\xE7\xBA\xA7 3: \xE4\xB8\xAD\xE6\x96\x87, ok");
    EXPECT_EQ(utf8.size(), gb.size() + 4);
}

TEST(CharsetConverterTest, Utf8ToGbAndBack) {
    EXPECT_EQ(CharsetConverter::u2a("\xE4\xB8\xAD" "1"), "\xD6\xD0" "1");
    EXPECT_EQ(CharsetConverter::u2a("\xF0\x9F\x98\x80"), "");  // not in GB2312
    EXPECT_EQ(CharsetConverter::u2a("\xE4\xB8"), "");          // cut character
}

TEST(CharsetConverterTest, CodeConvertZeroFillsAndReportsSmallBuffers) {
    char out[8];
    EXPECT_EQ(CharsetConverter::code_convert("gb2312", "utf-8", "\xD6\xD0", 2, out, sizeof out), 0);
    EXPECT_EQ(std::string(out), "\xE4\xB8\xAD");
    EXPECT_EQ(out[7], '\0');
    EXPECT_EQ(CharsetConverter::code_convert("gb2312", "utf-8", "\xD6\xD0", 2, out, 2), -1);
    EXPECT_EQ(CharsetConverter::code_convert("no-such-charset", "utf-8", "a", 1, out, sizeof out), -1);
}

TEST(CharsetConverterTest, Utf8PrefixNeverSplitsACharacter) {
    const std::string text = "a\xE4\xB8\xAD" "b";  // a中b
    EXPECT_EQ(CharsetConverter::utf8Prefix(text, 10), text);
    EXPECT_EQ(CharsetConverter::utf8Prefix(text, 4), "a\xE4\xB8\xAD");
    EXPECT_EQ(CharsetConverter::utf8Prefix(text, 3), "a");
    EXPECT_EQ(CharsetConverter::utf8Prefix(text, 1), "a");
    EXPECT_EQ(CharsetConverter::utf8Prefix(text, 0), "");
}

}  // namespace
