/*
 * Feeds property lists, as text or as files, to the reader and walks the PlistValue tree it
 * returns. Good input must keep its nesting, key order and value kinds, and bad input must give no
 * value at all rather than a partial tree. Reading by file name goes through the shared FileUtils,
 * so that test sets up a package and resets the engine. The last test covers asking a value for
 * another kind than the one it was written as.
 */
#include "engine/platform/PropertyList.h"

#include <gtest/gtest.h>

#include "engine/base/Reset.h"
#include "engine/platform/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace eng {
namespace {

// The frames are listed with "b.png" before "a.png" on purpose, so that a reader which sorts its
// keys would fail the order check.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>b.png</key>
        <dict><key>frame</key><string>{{0,0},{10,20}}</string><key>rotated</key><false/></dict>
        <key>a.png</key>
        <dict><key>frame</key><string>{{10,0},{5,5}}</string><key>rotated</key><true/></dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>2</integer>
        <key>scale</key><real>0.5</real>
        <key>textureFileName</key><string>sheet &amp; co.png</string>
        <key>sizes</key><array><integer>-3</integer><string>x</string><array/></array>
    </dict>
</dict>
</plist>
)";

TEST(PropertyListTest, ReadsNestedDictionariesInFileOrder) {
    std::optional<PlistValue> root = PropertyList::readString(kSheet);
    ASSERT_TRUE(root);
    ASSERT_TRUE(root->isDictionary());
    const PlistValue* frames = root->find("frames");
    // Tests the pointer first, because find() gives null for a key that is not there.
    ASSERT_TRUE(frames && frames->isDictionary());
    EXPECT_EQ(frames->keys(), (std::vector<std::string>{"b.png", "a.png"}));
    EXPECT_EQ(frames->find("b.png")->find("frame")->asString(), "{{0,0},{10,20}}");
    EXPECT_FALSE(frames->find("b.png")->find("rotated")->asBool());
    EXPECT_TRUE(frames->find("a.png")->find("rotated")->asBool());

    const PlistValue* meta = root->find("metadata");
    EXPECT_EQ(meta->find("format")->asInt(), 2);
    // 0.5 has an exact binary form, so plain equality is sound here.
    EXPECT_EQ(meta->find("scale")->asDouble(), 0.5);
    // The reference in the file must arrive as a plain ampersand.
    EXPECT_EQ(meta->find("textureFileName")->asString(), "sheet & co.png");
    const PlistValue* sizes = meta->find("sizes");
    ASSERT_TRUE(sizes->isArray());
    ASSERT_EQ(sizes->size(), 3u);
    EXPECT_EQ(sizes->items()[0].asInt(), -3);
    EXPECT_EQ(sizes->items()[1].asString(), "x");
    // An empty element such as <array/> still counts as an item and keeps its kind.
    EXPECT_TRUE(sizes->items()[2].isArray());
    EXPECT_EQ(meta->find("missing"), nullptr);
    EXPECT_EQ(sizes->find("format"), nullptr);  // no dictionary
}

TEST(PropertyListTest, ReadsAFileThroughTheSearchPaths) {
    resetEngine();
    testing_support::TempDir package;
    FileUtils::shared().setPackageRoot(package.str());
    package.write("xml/SchoolPartyRaceRule.xml",
                  "<plist><dict><key>RaceRuleText</key><string>规则\n第二行 &lt;b&gt;</string>"
                  "<key>RaceRuleText</key><string>later wins</string></dict></plist>");
    std::optional<PlistValue> rules = PropertyList::readFile("xml/SchoolPartyRaceRule.xml");
    ASSERT_TRUE(rules);
    // The key occurs twice in the file. The later value replaces the earlier one and the key is
    // listed once.
    EXPECT_EQ(rules->find("RaceRuleText")->asString(), "later wins");
    EXPECT_EQ(rules->keys().size(), 1u);

    // Starts capturing only after the good read, so the message found below comes from the missing
    // file.
    testing_support::LogCapture log;
    EXPECT_FALSE(PropertyList::readFile("xml/missing.plist"));
    EXPECT_TRUE(log.contains("xml/missing.plist"));
    // There is no fixture here to clean up, and the package root would otherwise point at a
    // temporary folder that is about to go.
    resetEngine();
}

TEST(PropertyListTest, MalformedListsGiveNothing) {
    // Builds 300 nested arrays that are all properly closed. The XML is well formed, so this case
    // is refused for its depth alone.
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "<array>";
    for (int i = 0; i < 300; ++i) deep += "</array>";
    const std::vector<std::string> bad = {
        "<plist><dict><key>a</key></dict></plist>",                    // key without value
        "<plist><dict><string>v</string></dict></plist>",              // value without key
        "<plist><dict><key>a</key><key>b</key></dict></plist>",        // two keys in a row
        "<plist><key>a</key></plist>",                                 // key outside a dictionary
        "<plist><integer>12x</integer></plist>",
        "<plist><real>abc</real></plist>",
        "<plist><widget/></plist>",
        "<plist><string>a<b/></string></plist>",
        "<plist><string>a</string><string>b</string></plist>",         // two top-level values
        "<plist></plist>",
        "<plist><dict>",                                               // malformed XML
        deep,
    };
    testing_support::LogCapture log;
    // Prints the offending text on failure, since a bare false would not tell which case slipped
    // through.
    for (const std::string& text : bad) EXPECT_FALSE(PropertyList::readString(text)) << text;
    // Shows that at least one refusal was logged, not that each of them was.
    EXPECT_TRUE(log.contains("property list"));
}

TEST(PropertyListTest, ConversionsBetweenKinds) {
    auto root = PropertyList::readString(
        "<array><string>42</string><string>1.5</string><real>1e300</real><true/><integer>+7</integer></array>");
    ASSERT_TRUE(root);
    const auto& v = root->items();
    // Text that holds a number can be read as one.
    EXPECT_EQ(v[0].asInt(), 42);
    EXPECT_EQ(v[1].asDouble(), 1.5);
    // Reading "1.5" as an integer drops the fraction and gives 1, rather than failing because of
    // the point.
    EXPECT_EQ(v[1].asInt(), 1);
    EXPECT_EQ(v[2].asInt(), INT64_MAX);  // clamped, never undefined
    // A true value counts as 1 when read as an integer.
    EXPECT_EQ(v[3].asInt(), 1);
    // A leading plus sign is accepted in an integer element.
    EXPECT_EQ(v[4].asInt(), 7);
}

}  // namespace
}  // namespace eng
