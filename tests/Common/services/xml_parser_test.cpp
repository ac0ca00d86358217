/*
 * Checks the two XML readers. XMLParser fills a table of texts while it walks through the
 * elements: a "string" element with a name sets the current key, and visible text is stored under
 * that key until another one replaces it. Read_XML instead looks up the first element with a given
 * tag. The tests also pin down who owns a table, since parseWithFile hands its reference to the
 * caller while parseWithString leaves it to the autorelease pool.
 */
#include "Common/XMLParser.h"
#include "Common/Read_XML.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Reset.h"
#include "engine/platform/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

const std::string kFixtures = std::string(GAME_SOURCE_DIR) + "/tests/Common/services/";

class XMLParserTest : public ::testing::Test {
protected:
    void SetUp() override { eng::resetEngine(); }
    // The pool is drained first, so tables from parseWithString are gone before the engine is
    // reset.
    void TearDown() override {
        eng::AutoreleasePool::current().drain();
        eng::resetEngine();
    }
    // Wraps the C string so that comparisons look at content, not at addresses. A missing key
    // reads as empty here, so tests for absence use getString instead.
    static std::string text(const XMLParser* table, const char* key) {
        return XMLParser::textOf(table, key);
    }
};

TEST_F(XMLParserTest, LfAndCrlfFilesGiveTheSameEntries) {
    for (const char* name : {"strings.xml", "strings_crlf.xml"}) {
        SCOPED_TRACE(name);
        eng::RefPtr<XMLParser> table = XMLParser::parseWithFile((kFixtures + name).c_str());
        ASSERT_TRUE(table);
        // The caller holds the only reference, and no pool will release the table later.
        EXPECT_EQ(table->retainCount(), 1u);
        EXPECT_EQ(text(table.get(), "affirm"), "OK");
        EXPECT_EQ(text(table.get(), "cancel"), "Back");
        EXPECT_EQ(table->getString("Affirm"), nullptr);  // keys are exact, case included
        // The key occurs twice in the file and the later text replaces the earlier one.
        EXPECT_EQ(text(table.get(), "dup"), "second");
        EXPECT_EQ(table->getString("blank"), nullptr);
        EXPECT_EQ(text(table.get(), "spaced"), "  word  ");
        // An XML parser turns CR LF into a single line feed, so both files must give the same
        // text. The percent sign is kept as it stands.
        EXPECT_EQ(text(table.get(), "multi"), "line one\nline two at 100%");
        EXPECT_EQ(text(table.get(), "chinese"), "确定");
        EXPECT_EQ(text(table.get(), "openningAniDlg0"), "0#-1#你好n再见");
    }
}

TEST_F(XMLParserTest, FileFoundThroughTheSearchPaths) {
    testing_support::TempDir package;
    package.write("xml/strings.xml", "<r><string name=\"affirm\">OK</string></r>");
    eng::FileUtils::shared().setPackageRoot(package.str());
    eng::RefPtr<XMLParser> table = XMLParser::parseWithFile("xml/strings.xml");
    ASSERT_TRUE(table);
    EXPECT_EQ(text(table.get(), "affirm"), "OK");
}

TEST_F(XMLParserTest, UnreadableOrMalformedFileGivesNothing) {
    testing_support::TempDir dir;
    // The string element is never closed, so parsing fails after an entry has already begun.
    std::string broken = dir.write("broken.xml", "<r><string name=\"a\">x</r>");
    EXPECT_FALSE(XMLParser::parseWithFile((dir.str() + "missing.xml").c_str()));
    EXPECT_FALSE(XMLParser::parseWithFile(broken.c_str()));
    EXPECT_FALSE(XMLParser::parseWithFile(nullptr));
    // A failed parse must not leave a half-filled table waiting in the pool.
    EXPECT_EQ(eng::AutoreleasePool::current().size(), 0u);
}

TEST_F(XMLParserTest, CurrentKeyCarriesOverBetweenElements) {
    struct Case {
        const char* xml;
        const char* key;
        const char* expected;  // null: absent
    };
    // In the first row the name sets the key to a and x is stored; the nameless element leaves the
    // key alone, so y overwrites x. In the second row id does not count as a name, so b never
    // becomes a key.
    const Case cases[] = {
        // A "string" without a name writes to the previous entry's key.
        {"<r><string name=\"a\">x</string><string>y</string></r>", "a", "y"},
        {"<r><string name=\"a\">x</string><string id=\"b\">y</string></r>", "b", nullptr},
        // Visible text in the root after an entry replaces that entry's text.
        {"<r><string name=\"a\">x</string>tail</r>", "a", "tail"},
        // Before any keyed entry the key is empty.
        {"<r>lead<string name=\"a\">x</string></r>", "", "lead"},
        // Layout only between entries stores nothing; an earlier text survives a blank entry.
        {"<r><string name=\"a\">x</string><string name=\"a\"> \t\n </string></r>", "a", "x"},
        // Other elements never change the key; their text lands under it.
        {"<r><string name=\"a\">x</string><other name=\"b\">z</other></r>", "a", "z"},
        {"<r><string name=\"a\">&lt;b&gt; &amp; %d</string></r>", "a", "<b> & %d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        XMLParser* table = XMLParser::parseWithString(c.xml);
        ASSERT_NE(table, nullptr);
        const std::string* got = table->getString(c.key);
        // Absence is checked on the pointer, because textOf would give the same empty string for a
        // missing key and an empty text.
        if (!c.expected) {
            EXPECT_EQ(got, nullptr);
        } else {
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(*got, c.expected);
        }
    }
}

TEST_F(XMLParserTest, ParseWithStringIsAutoreleased) {
    XMLParser* table = XMLParser::parseWithString("<r/>");
    ASSERT_NE(table, nullptr);
    // The pool owns the table, so a caller that needs it after the next drain has to retain it.
    EXPECT_EQ(eng::AutoreleasePool::current().size(), 1u);
    EXPECT_EQ(XMLParser::parseWithString("<r>"), nullptr);
    EXPECT_EQ(XMLParser::parseWithString(nullptr), nullptr);
}

TEST_F(XMLParserTest, TextAccessorIsSafeWithoutTableOrKey) {
    XMLParser* table = XMLParser::parseWithString("<r><string name=\"a\">x</string></r>");
    EXPECT_STREQ(XMLParser::textOf(table, "a"), "x");
    EXPECT_STREQ(XMLParser::textOf(table, "missing"), "");
    EXPECT_STREQ(XMLParser::textOf(nullptr, "a"), "");
}

TEST_F(XMLParserTest, CarriageReturnCountsAsVisibleText) {
    XMLParser* table = XMLParser::parseWithString("<r><string name=\"a\">x</string></r>");
    ASSERT_NE(table, nullptr);
    // The handler is called directly, because a parser would turn a raw carriage return in the
    // document into a line feed before it got here.
    table->textHandler("\r", 1);
    EXPECT_STREQ(XMLParser::textOf(table, "a"), "\r");
    // Spaces, tabs and line feeds alone count as layout, so the stored text survives.
    table->textHandler(" \n\t", 3);
    EXPECT_STREQ(XMLParser::textOf(table, "a"), "\r");
}

TEST_F(XMLParserTest, OverlongTextIsCutOnACharacterBoundary) {
    std::string value;
    while (value.size() < XMLParser::kMaxTextBytes + 10) value += "中";
    // The one-byte x in front shifts the three-byte characters that follow, so the expected cut is
    // checked against that offset.
    std::string xml = "<r><string name=\"a\">x" + value + "</string></r>";
    testing_support::LogCapture log;
    XMLParser* table = XMLParser::parseWithString(xml.c_str());
    EXPECT_EQ(log.count("strings: the text of a is cut from "), 1u);
    ASSERT_NE(table, nullptr);
    const std::string* got = table->getString("a");
    ASSERT_NE(got, nullptr);
    EXPECT_LE(got->size(), XMLParser::kMaxTextBytes);
    // Dropping a split character costs at most two bytes, so the result ends less than three bytes
    // below the limit.
    EXPECT_GT(got->size(), XMLParser::kMaxTextBytes - 3);
    EXPECT_EQ((got->size() - 1) % 3, 0u);  // "x" then whole three-byte characters
}

TEST(ReadXmlTest, FirstMatchInDocumentOrderWithBackslashAsLineFeed) {
    eng::resetEngine();
    testing_support::TempDir dir;
    std::string path = dir.write("a.xml",
                                 "<root><outer><tip>first\\nline</tip></outer><tip>second</tip>"
                                 "<empty/></root><other><late>x</late></other>");
    Read_XML xml(path.c_str());
    const char* tip = xml.get_XML("tip");
    // The nested tip comes first in document order, so it wins over the one that lies directly
    // under the root.
    ASSERT_NE(tip, nullptr);
    // The file holds a backslash followed by n. Only the backslash becomes a line feed and the n
    // stays, so first\nline turns into "first", a line feed and "nline".
    EXPECT_STREQ(tip, "first\nnline");
    // An element without text gives null, just like a tag that does not occur.
    EXPECT_EQ(xml.get_XML("empty"), nullptr);
    EXPECT_EQ(xml.get_XML("missing"), nullptr);

    std::string second = dir.write("b.xml", "<doc><tip>from b</tip></doc>");
    // After the change, lookups answer from the new file only.
    EXPECT_TRUE(xml.change_file(second.c_str()));
    EXPECT_STREQ(xml.get_XML("tip"), "from b");

    // A reader made without a file answers null until change_file succeeds, and a missing file is
    // reported as false.
    Read_XML empty;
    EXPECT_EQ(empty.get_XML("tip"), nullptr);
    EXPECT_FALSE(empty.change_file((dir.str() + "missing.xml").c_str()));
}

}  // namespace
