#include "Common/CharsetConverter.h"

#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The converter's own GB2312 table in place of iconv while it lives.
struct OwnTable {
    explicit OwnTable(bool on) { CharsetConverter::setOwnTableAlways(on); }
    ~OwnTable() { CharsetConverter::setOwnTableAlways(false); }
};

// Each case holds for iconv and for the own table alike.
constexpr bool kBothWays[] = {false, true};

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
        {"\xA2\xA1", ""},              // a cell its row leaves empty
        {"a\x80", ""},
        {"a\xFF\xA1", ""},
        {"\xB0\x41", ""},  // a lead byte before ASCII
        {"\xA1\xA1\xF7\xFE", "\xE3\x80\x80\xE9\xBD\x84"},  // the first and the last code
    };
    for (bool own : kBothWays) {
        OwnTable table(own);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (own ? "own table: " : "iconv: ") << c.gb);
            EXPECT_EQ(CharsetConverter::a2u(c.gb.c_str()), c.utf8);
        }
        EXPECT_EQ(CharsetConverter::a2u(nullptr), "");
    }
}

TEST(CharsetConverterTest, MixedTextGrowsByOneBytePerChineseCharacter) {
    const std::string gb = "\xB5\xC8\xBC\xB6 3: \xD6\xD0\xCE\xC4, ok";  // 等级 3: 中文, ok
    std::string utf8 = CharsetConverter::a2u(gb.c_str());
    EXPECT_EQ(utf8, "\xE7\xAD\x89\xE7\xBA\xA7 3: \xE4\xB8\xAD\xE6\x96\x87, ok");
    EXPECT_EQ(utf8.size(), gb.size() + 4);
}

TEST(CharsetConverterTest, Utf8ToGbAndBack) {
    for (bool own : kBothWays) {
        SCOPED_TRACE(own ? "own table" : "iconv");
        OwnTable table(own);
        EXPECT_EQ(CharsetConverter::u2a("\xE4\xB8\xAD" "1"), "\xD6\xD0" "1");
        EXPECT_EQ(CharsetConverter::u2a("\xF0\x9F\x98\x80"), "");  // not in GB2312
        EXPECT_EQ(CharsetConverter::u2a("\xE4\xB8"), "");          // cut character
        EXPECT_EQ(CharsetConverter::u2a("\xC1\x81"), "");          // overlong 'A'
        EXPECT_EQ(CharsetConverter::u2a("\xED\xA0\x80"), "");      // a surrogate
        EXPECT_EQ(CharsetConverter::u2a("\xEF\xBF\xBD"), "");      // U+FFFD itself
        EXPECT_EQ(CharsetConverter::u2a("\x80" "a"), "");           // a continuation byte first
    }
}

TEST(CharsetConverterTest, CodeConvertZeroFillsAndReportsSmallBuffers) {
    for (bool own : kBothWays) {
        SCOPED_TRACE(own ? "own table" : "iconv");
        OwnTable table(own);
        char out[8];
        std::memset(out, 'x', sizeof out);
        EXPECT_EQ(CharsetConverter::code_convert("gb2312", "utf-8", "\xD6\xD0", 2, out, sizeof out), 0);
        EXPECT_EQ(std::string(out), "\xE4\xB8\xAD");
        EXPECT_EQ(out[7], '\0');
        EXPECT_EQ(CharsetConverter::code_convert("gb2312", "utf-8", "\xD6\xD0", 2, out, 3), 0);  // exactly fits
        EXPECT_EQ(CharsetConverter::code_convert("gb2312", "utf-8", "\xD6\xD0", 2, out, 2), -1);
        EXPECT_EQ(CharsetConverter::code_convert("UTF-8", "GB2312", "\xE4\xB8\xAD", 3, out, 2), 0);
        EXPECT_EQ(std::string(out, 2), "\xD6\xD0");
        EXPECT_EQ(CharsetConverter::code_convert("no-such-charset", "utf-8", "a", 1, out, sizeof out), -1);
    }
}

// The own table against iconv over every two-byte code, each character that converts back, and every
// character of the Basic Multilingual Plane to GB2312.
TEST(CharsetConverterTest, TheOwnTableConvertsEveryCharacterAsIconvDoes) {
    int characters = 0;
    for (int lead = 0xA1; lead <= 0xFE; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const char gb[3] = {static_cast<char>(lead), static_cast<char>(trail), 0};
            const std::string byIconv = CharsetConverter::a2u(gb);
            std::string byTable, backByTable;
            {
                OwnTable table(true);
                byTable = CharsetConverter::a2u(gb);
                backByTable = byIconv.empty() ? "" : CharsetConverter::u2a(byIconv.c_str());
            }
            ASSERT_EQ(byTable, byIconv) << std::hex << lead << trail;
            if (byIconv.empty()) continue;
            ++characters;
            ASSERT_EQ(CharsetConverter::u2a(byIconv.c_str()), gb) << std::hex << lead << trail;
            ASSERT_EQ(backByTable, gb) << std::hex << lead << trail;
        }
    }
    EXPECT_EQ(characters, 7445);

    std::string utf8;
    for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        utf8.clear();
        eng::appendUtf8(utf8, c);
        const std::string byIconv = CharsetConverter::u2a(utf8.c_str());
        OwnTable table(true);
        ASSERT_EQ(CharsetConverter::u2a(utf8.c_str()), byIconv) << std::hex << static_cast<uint32_t>(c);
    }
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
