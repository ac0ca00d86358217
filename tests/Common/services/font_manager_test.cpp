/*
 * Checks how KxFontManager reads names, sizes and colours from font.xml, and how its hex reader
 * handles odd input. The XML must be in the writable folder before the first request for the
 * shared instance, because that request reads it. A read that fails gives null instead of an empty
 * manager, so a later request can still succeed.
 */
#include "Common/KxFontManager.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/base/Reset.h"
#include "engine/platform/FileUtils.h"
#include "support/TempDir.h"

namespace {

class KxFontManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::resetEngine();
        eng::FileUtils::shared().setWritablePath(writable.str());
    }
    void TearDown() override { eng::resetEngine(); }
    void writeFontFile(const std::string& xml) { writable.write("Resources/xml/font.xml", xml); }

    testing_support::TempDir writable;
};

TEST_F(KxFontManagerTest, ReadsNamesSizesAndColoursByFirstAttribute) {
    // The key of an entry is the value of its first attribute, whether that is called name or id.
    // The sizes hold "title" twice to show which entry is kept.
    writeFontFile(
        "<fonts>"
        "<names><e name=\"title\">fzy4k.ttf</e><e id=\"body\">Hei &amp; Song</e></names>"
        "<sizes><e name=\"title\">22</e><e name=\"tip\"> 14px</e><e name=\"bad\">x</e>"
        "<e name=\"title\">24</e></sizes>"
        "<colors><e name=\"title\">FF8000</e><e name=\"tip\">00ff7f</e><e name=\"short\">ABCD</e>"
        "<e name=\"tiny\">F</e><e name=\"none\"></e></colors>"
        "<fonts><e name=\"ignored\">1</e></fonts>"
        "</fonts>");
    KxFontManager* fonts = KxFontManager::sharedKxFontManager();
    ASSERT_NE(fonts, nullptr);
    EXPECT_EQ(fonts, KxFontManager::sharedKxFontManager());

    EXPECT_EQ(fonts->getFontName("title"), "fzy4k.ttf");
    EXPECT_EQ(fonts->getFontName("body"), "Hei & Song");
    EXPECT_EQ(fonts->getFontSize("title"), 24);  // the later entry wins
    EXPECT_EQ(fonts->getFontSize("tip"), 14);
    EXPECT_EQ(fonts->getFontSize("bad"), 0);
    // Only the known sections count: the inner "fonts" section has this key with the number 1, yet
    // the lookup misses and gives 0.
    EXPECT_EQ(fonts->getFontSize("ignored"), 0);
    // Colours are read in pairs of digits: FF, 80 and 00 give 255, 128 and 0.
    EXPECT_EQ(fonts->getFontColor("title"), (KxFontColor{255, 128, 0}));
    EXPECT_EQ(fonts->getFontColor("tip"), (KxFontColor{0, 255, 127}));
    // Digits that run out leave the remaining channels 0, so ABCD has no blue and a lone F is red
    // 0x0F. Empty text instead gives white, the same as an unknown key.
    EXPECT_EQ(fonts->getFontColor("short"), (KxFontColor{0xAB, 0xCD, 0}));
    EXPECT_EQ(fonts->getFontColor("tiny"), (KxFontColor{0x0F, 0, 0}));
    EXPECT_EQ(fonts->getFontColor("none"), (KxFontColor{255, 255, 255}));
    EXPECT_EQ(fonts->getFontColor("absent"), (KxFontColor{255, 255, 255}));
    EXPECT_EQ(fonts->getFontName("absent"), "");
    EXPECT_STREQ(KxFontManager::getTitleFont(), "fzy4k.ttf");
}

TEST_F(KxFontManagerTest, MissingMalformedOrEmptyFileKeepsNoInstance) {
    EXPECT_EQ(KxFontManager::sharedKxFontManager(), nullptr);
    // None of the three texts has a complete root element: one is cut off, one is empty and one
    // holds only a comment.
    for (const char* xml : {"<fonts><sizes>", "", "<!-- nothing -->"}) {
        SCOPED_TRACE(xml);
        writeFontFile(xml);
        EXPECT_EQ(KxFontManager::sharedKxFontManager(), nullptr);
    }
    // The next call tries again.
    writeFontFile("<f/>");
    EXPECT_NE(KxFontManager::sharedKxFontManager(), nullptr);
    KxFontManager::purgeKxFontManager();
}

TEST(KxFontManagerHexTest, ConvertFromHex) {
    struct Case {
        const char* text;
        uint32_t value;
    };
    // Only the low 32 bits survive, so 100000000 gives 0 and 1FFFFFFFF gives FFFFFFFF. A character
    // that is not a hex digit adds nothing to the value: 0G1 and -1 both give 1.
    const Case cases[] = {
        {"", 0},          {"7f", 127},         {"7F", 127},     {"0G1", 1},
        {"ff", 255},      {"100000000", 0},    {"FFFFFFFF", 0xFFFFFFFFu},
        {"1FFFFFFFF", 0xFFFFFFFFu},            {"-1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KxFontManager::convertFromHex(c.text), c.value);
    }
}

}  // namespace
