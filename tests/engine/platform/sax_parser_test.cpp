/*
 * Checks the callbacks that SaxParser sends to its delegate for text held in memory and for files.
 * A Recorder turns each callback into one line of text, and the tests compare the whole list, so a
 * split, missing or extra callback shows up at once. The rules checked are that line ends are
 * normalised, references are expanded, each run of text arrives in one call, and failures are told
 * by the return value.
 */
#include "engine/platform/SaxParser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempDir.h"

namespace eng {
namespace {

using ::testing::ElementsAre;

// Writes every callback as one line, so two parses can be compared as a whole.
class Recorder : public SaxDelegate {
public:
    void startElement(const char* name, const char** attributes) override {
        std::string line = std::string("start ") + name;
        // The attributes form one flat array of name, value, name, value, closed by a null
        // pointer, hence the step of two. The array pointer itself is also tested for null.
        for (const char** a = attributes; a && *a; a += 2) line += std::string(" ") + a[0] + "=" + a[1];
        events.push_back(line);
    }
    void endElement(const char* name) override { events.push_back(std::string("end ") + name); }
    void textHandler(const char* text, int length) override {
        // Copies exactly the given number of bytes, so the text is not assumed to end with a NUL.
        events.push_back("text [" + std::string(text, static_cast<size_t>(length)) + "]");
    }
    std::vector<std::string> events;
};

// The events are returned even when parsing fails, because callbacks may have run before the error
// was met. Pass ok to learn the outcome.
std::vector<std::string> parse(const std::string& xml, bool* ok = nullptr) {
    Recorder r;
    SaxParser parser(&r);
    bool result = parser.parseWithString(xml.data(), xml.size());
    if (ok) *ok = result;
    return r.events;
}

// Puts a CR before each LF. The input must have bare LF line ends, or their CRs would be doubled.
std::string withCrLf(const std::string& lf) {
    std::string out;
    for (char c : lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

const std::string kStrings =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<resources>\n"
    "  <string name=\"affirm\">OK</string>\n"
    "  <string name=\"multi\">first line\n  second line</string>\n"
    "  <string name=\"blank\">  \n  </string>\n"
    "</resources>\n";

TEST(SaxParserTest, CrLfFileGivesTheSameCallbacksAsLf) {
    testing_support::TempDir dir;
    std::string lfPath = dir.write("lf.xml", kStrings);
    std::string crlfPath = dir.write("crlf.xml", withCrLf(kStrings));
    Recorder lf, crlf;
    ASSERT_TRUE(SaxParser(&lf).parseWithFile(lfPath));
    ASSERT_TRUE(SaxParser(&crlf).parseWithFile(crlfPath));
    EXPECT_EQ(crlf.events, lf.events);
    // White space between elements is text as well, so a delegate gets "text [\n  ]" there and
    // must ignore it itself.
    EXPECT_THAT(lf.events, ElementsAre("start resources", "text [\n  ]", "start string name=affirm", "text [OK]",
                                       "end string", "text [\n  ]", "start string name=multi",
                                       "text [first line\n  second line]", "end string", "text [\n  ]",
                                       "start string name=blank", "text [  \n  ]", "end string", "text [\n]",
                                       "end resources"));
}

// Both CR LF and a lone CR must arrive as one LF, and a CDATA section joins the text around it
// instead of starting a new call.
TEST(SaxParserTest, ReferencesExpandedAndEachRunInOneCall) {
    // Expat would split this run at every line end and reference.
    EXPECT_THAT(parse("<a>x &amp; y &lt;&gt;&quot;&apos;\r\n&#20013;&#x6587;\rz<![CDATA[<raw>]]>end</a>"),
                ElementsAre("start a", "text [x & y <>\"'\n中文\nz<raw>end]", "end a"));
    EXPECT_THAT(parse("<a k=\"&lt;1&amp;2&gt;\" j='&#65;'/>"), ElementsAre("start a k=<1&2> j=A", "end a"));

    std::string longRun;
    // Each piece is 16 bytes, which makes 320000 bytes of text, to show that one call per run
    // holds for long input too.
    for (int i = 0; i < 20000; ++i) longRun += "line &amp; more\n";
    std::vector<std::string> events = parse("<a>" + longRun + "</a>");
    // Start, one text and end. A text split anywhere would give more than three events.
    ASSERT_EQ(events.size(), 3u);
    std::string expanded;
    for (int i = 0; i < 20000; ++i) expanded += "line & more\n";
    EXPECT_EQ(events[1], "text [" + expanded + "]");
}

TEST(SaxParserTest, FailuresReportFalse) {
    const std::vector<std::string> bad = {
        "", "<a>", "<a></b>", "<a>&unknown;</a>", "<a>&#0;</a>", "text only", "<a/><b/>",
    };
    for (const std::string& xml : bad) {
        bool ok = true;
        parse(xml, &ok);
        EXPECT_FALSE(ok) << xml;
    }
    Recorder r;
    EXPECT_FALSE(SaxParser(&r).parseWithFile("/nonexistent/strings.xml"));
    // The length 4 covers all of "<a/>", so the input is valid and only the lack of a delegate can
    // make this fail.
    EXPECT_FALSE(SaxParser().parseWithString("<a/>", 4));  // no delegate
}

TEST(SaxParserTest, ExternalEntitiesAreNeverLoaded) {
    testing_support::TempDir dir;
    std::string secret = dir.write("secret.txt", "secret");
    // The entity points at a file that does exist, yet its content must not appear: the reference
    // yields no text event.
    EXPECT_THAT(parse("<!DOCTYPE a [<!ENTITY e SYSTEM \"file://" + secret + "\">]><a>&e;</a>"),
                ElementsAre("start a", "end a"));
}

TEST(SaxParserTest, LengthBoundsTheInput) {
    const char text[] = "<a>1</a>garbage";
    Recorder r;
    // The first 8 characters are exactly "<a>1</a>". Reading on to the NUL would meet the trailing
    // text after the root element, which is an error.
    EXPECT_TRUE(SaxParser(&r).parseWithString(text, 8));
    EXPECT_THAT(r.events, ElementsAre("start a", "text [1]", "end a"));
}

}  // namespace
}  // namespace eng
