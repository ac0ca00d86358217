/*
 * Checks text measuring and the labels built on it, using metrics that depend only on the
 * characters and the font size, so that expected sizes can be worked out by hand. The layout
 * function splits text into lines and sizes them; text labels add a box, alignment and drawing,
 * while bitmap-font and character-map labels take their advances from a font file, a registry or a
 * fixed cell. Drawing is checked through the quads recorded for a frame, and menu items through
 * injected taps. The metrics provider, the texture cache's mode and its registered sizes are
 * shared engine state, so what one test changes has to be undone by a reset.
 */
#include "engine/text/TextLabel.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Menu.h"
#include "engine/RunningScene.h"
#include "support/LogCapture.h"

namespace {

using eng::Size;
using eng::TextLabel;

// Any name would give the same sizes under the default metrics.
const char kFont[] = "DFYuanW7-GB2312.ttf";

// Reduces a layout to its line strings, so that a wrapping result can be compared with a plain
// list.
std::vector<std::string> lineTexts(const eng::TextLayout& l) {
    std::vector<std::string> out;
    for (const auto& line : l.lines) out.push_back(line.text);
    return out;
}

using LabelTest = engine_test::RunningSceneTest;

TEST_F(LabelTest, DefaultMetricsAdvanceByCodePointAndIgnoreTheFontName) {
    struct Case {
        const char* text;
        float width;
    };
    // At size 20 an ASCII character is 10 wide and any other 20: "Lv.10 金币" is six times 10 plus
    // two times 20, which makes 100. The literal with the invalid byte is split in two because a
    // hex escape would otherwise swallow the "b" as another digit.
    const Case cases[] = {
        {"abc", 30},                  // ASCII: 0.5 × 20 each
        {"金币", 40},                  // others: 1.0 × 20
        {"Lv.10 金币", 100},
        {"a\xff" "b", 40},            // an invalid byte counts as one non-ASCII character
        {"\xe9\x87", 40},             // a cut-off character: two invalid bytes
        {"", 0},
    };
    for (const Case& c : cases) {
        eng::TextLayout l = eng::layoutText(c.text, kFont, 20);
        EXPECT_FLOAT_EQ(l.size.width, c.width) << c.text;
        // The line height is 1.25 times the font size, and holds for the empty text too.
        EXPECT_FLOAT_EQ(l.lineHeight, 25) << c.text;
    }
    // Unknown names, typos and a name in raw GB2312 bytes measure like any other.
    for (const char* font : {"Arail", "Airal", "font/font.tttf", "\xcb\xce\xcc\xe5", ""})
        EXPECT_FLOAT_EQ(eng::layoutText("金币ab", font, 20).size.width, 60) << font;
}

TEST_F(LabelTest, WrapsDeterministicallyAtTheBoxWidth) {
    struct Case {
        const char* text;
        float box;
        std::vector<std::string> lines;
    };
    // A line takes characters while its width stays within the box: at 35 three letters fit, at 40
    // the fourth fits exactly. A character wider than the box still gets a line, so wrapping
    // always moves on. A box of 0 means no wrapping, and a trailing line feed leaves an empty last
    // line.
    const std::vector<Case> cases = {
        {"abcdefghij", 35, {"abc", "def", "ghi", "j"}},
        {"abcdefghij", 40, {"abcd", "efgh", "ij"}},
        {"一二三四五", 50, {"一二", "三四", "五"}},
        {"ab一二", 30, {"ab", "一", "二"}},
        {"一二", 15, {"一", "二"}},  // wider than the box: a line each
        {"ab\ncd", 100, {"ab", "cd"}},
        {"ab\n", 0, {"ab", ""}},
        {"abc", 0, {"abc"}},
    };
    for (const Case& c : cases) {
        eng::TextLayout l = eng::layoutText(c.text, kFont, 20, c.box);
        EXPECT_EQ(lineTexts(l), c.lines) << c.text << " in " << c.box;
        // Empty lines count in full: "ab\n" is 50 high.
        EXPECT_FLOAT_EQ(l.size.height, 25.0f * static_cast<float>(c.lines.size())) << c.text;
    }
}

TEST_F(LabelTest, ContentSizeFollowsTheDimensions) {
    TextLabel* free = TextLabel::create("abcdefghij", kFont, 20);
    EXPECT_EQ(free->contentSize(), Size(100, 25));
    TextLabel* wrapped = TextLabel::create("abcdefghij", kFont, 20, {35, 0});
    // A width without a height fixes only the width: the label reports the box's 35, not the 30
    // its longest line needs, and grows to four lines of 25.
    EXPECT_EQ(wrapped->contentSize(), Size(35, 100));
    TextLabel* boxed = TextLabel::create("abcdefghij", kFont, 20, {35, 60}, eng::TextAlignment::Left,
                                         eng::VerticalTextAlignment::Center);
    EXPECT_EQ(boxed->contentSize(), Size(35, 60));
    EXPECT_EQ(boxed->layout().lines.size(), 2u);  // 60 holds two lines of 25
    EXPECT_EQ(boxed->droppedLineCount(), 2u);
    // The rectangle covers only the lines kept: 30 wide and 50 high, centred in a height of 60,
    // which leaves 5 below.
    EXPECT_EQ(boxed->textRect(), eng::Rect(0, 5, 30, 50));

    TextLabel* empty = TextLabel::create("", kFont, 20);
    EXPECT_EQ(empty->contentSize(), Size(0, 0));
    // A box keeps its size without any text, whereas the empty label without a box shrinks to
    // nothing.
    EXPECT_EQ(TextLabel::create("", kFont, 20, {160, 20})->contentSize(), Size(160, 20));

    free->setFontSize(13);
    // Ten letters of 6.5 are 65 wide, and 13 times 1.25 is 16.25.
    EXPECT_EQ(free->contentSize(), Size(65, 16.25f));
    boxed->setDimensions({296, 60});
    // Each change lays the text out anew from the whole string. All ten letters now fit on one
    // line, so the lines dropped earlier come back.
    boxed->setDimensions({290, 60});
    EXPECT_EQ(boxed->contentSize(), Size(290, 60));
    EXPECT_EQ(boxed->droppedLineCount(), 0u);
    free->setString("金币");
    EXPECT_EQ(free->getString(), "金币");
    EXPECT_EQ(free->contentSize(), Size(26, 16.25f));
}

TEST_F(LabelTest, AlignmentPlacesTheTextBlockInItsBox) {
    TextLabel* l = TextLabel::create("ab", kFont, 20, {60, 22}, eng::TextAlignment::Right,
                                     eng::VerticalTextAlignment::Bottom);
    EXPECT_EQ(l->droppedLineCount(), 1u);  // 22 is less than one line
    l->setDimensions({60, 50});
    // Right alignment puts the 20-wide text at 60 - 20 = 40. Bottom is y 0, since y grows upwards;
    // the top position below is 50 - 25 = 25.
    EXPECT_EQ(l->textRect(), eng::Rect(40, 0, 20, 25));
    l->setHorizontalAlignment(eng::TextAlignment::Center);
    l->setVerticalAlignment(eng::VerticalTextAlignment::Top);
    EXPECT_EQ(l->textRect(), eng::Rect(20, 25, 20, 25));
}

TEST_F(LabelTest, TestsCanFixWidthsOrReplaceTheProvider) {
    // The fixed width belongs to this exact string, which would otherwise measure 60; the shorter
    // "金币" below keeps its computed 40.
    eng::defaultTextMetrics()->setWidth("金币：", 100);
    EXPECT_EQ(TextLabel::create("金币：", kFont, 20)->contentSize(), Size(100, 25));
    EXPECT_EQ(TextLabel::create("金币", kFont, 20)->contentSize(), Size(40, 25));

    // Both measures differ from the defaults, 7 for each character and a line as high as the font
    // size, so a label still using the old provider would show in either dimension.
    struct Fixed : eng::MetricsProvider {
        float textWidth(std::string_view t, std::string_view, float) const override {
            return 7.0f * static_cast<float>(eng::utf8CharCount(t));
        }
        float lineHeight(std::string_view, float size) const override { return size; }
    };
    eng::setTextMetrics(std::make_unique<Fixed>());
    // The accessor gives null while another provider is installed, so a test must not fix widths
    // through it then.
    EXPECT_EQ(eng::defaultTextMetrics(), nullptr);
    EXPECT_EQ(TextLabel::create("金币ab", kFont, 20)->contentSize(), Size(28, 20));
    eng::resetEngine();
    EXPECT_NE(eng::defaultTextMetrics(), nullptr);
}

TEST_F(LabelTest, DrawsOneQuadRecordingItsTextAndKeepsStrokeAndShadowOutOfTheSize) {
    TextLabel* l = TextLabel::create("进入游戏", kFont, 20);
    l->setAnchorPoint({0, 0});
    l->setPosition(10, 10);
    l->setColor({0, 246, 255});
    l->enableStroke({255, 255, 255}, 1);
    l->enableShadow({2, -2}, 0.5f, 1);
    EXPECT_EQ(l->contentSize(), Size(80, 25));
    ASSERT_TRUE(l->stroke().has_value());
    EXPECT_FLOAT_EQ(l->stroke()->size, 1);
    ASSERT_TRUE(l->shadow().has_value());
    EXPECT_EQ(l->shadow()->offset, eng::Vec2(2, -2));
    scene()->addChild(l);
    // An empty label in the same scene must add no quad, which the count of one below confirms.
    scene()->addChild(TextLabel::create("", kFont, 20));
    const auto& f = drawn();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].texture->text(), "进入游戏");
    // Still the bare text size of four times 20 by 25, at the label's position, in spite of the
    // stroke and shadow.
    EXPECT_EQ(f[0].worldRect, eng::Rect(10, 10, 80, 25));
    EXPECT_EQ(f[0].color, (eng::Color3B{0, 246, 255}));

    // The width comes from the box and the height of 25 from the single line.
    eng::Texture* t = eng::createTextTexture("ab", kFont, 20, {100, 0});
    EXPECT_EQ(t->pixelWidth(), 100);
    EXPECT_EQ(t->pixelHeight(), 25);
    EXPECT_EQ(t->text(), "ab");
    EXPECT_EQ(eng::createTextTexture("", kFont, 20)->pixelWidth(), 0);
}

TEST_F(LabelTest, BitmapFontMetricsFromTheFntFileTheRegistryOrNothing) {
    package.write("font/font20.fnt",
                  "info face=\"x\" size=20\n"
                  "common lineHeight=24 base=20 scaleW=256 scaleH=256 pages=1\n"
                  "page id=0 file=\"font20.png\"\n"
                  "chars count=2\n"
                  "char id=49 x=0 y=0 width=10 height=20 xoffset=0 yoffset=2 xadvance=11\n"
                  "char id=50 x=10 y=0 width=12 height=20 xoffset=1 yoffset=2 xadvance=13\n");
    auto* l = eng::BitmapFontLabel::create("", "font/font20.fnt");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->contentSize(), Size(0, 0));
    l->setString("122");
    // The advances add up, 11 + 13 + 13 = 37, and the line height comes from the file's common
    // line.
    EXPECT_EQ(l->contentSize(), Size(37, 24));
    l->setString("1\n12");
    // The width is that of the widest line, 11 + 13 for "12", and two lines of 24 give the height.
    EXPECT_EQ(l->contentSize(), Size(24, 48));
    // Each character entry keeps its cell and offsets too.
    std::optional<eng::BitmapFontLabel::Glyph> two = l->glyph(U'2');
    ASSERT_TRUE(two.has_value());
    EXPECT_EQ(two->rect, eng::Rect(10, 0, 12, 20));
    EXPECT_EQ(two->offset, eng::Vec2(1, 2));
    EXPECT_FLOAT_EQ(two->advance, 13);
    EXPECT_FALSE(l->glyph(U'3').has_value());

    EXPECT_EQ(eng::BitmapFontLabel::create("1", "font/none.fnt"), nullptr);  // strict
    // Registered numbers stand in for a font without a file: every character advances 9 on a line
    // of 18, so "123" is 27 wide.
    eng::BitmapFontLabel::registerFont("font/none.fnt", 9, 18);
    auto* reg = eng::BitmapFontLabel::create("123", "font/none.fnt");
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg->contentSize(), Size(27, 18));

    // The texture cache's mode also decides what a missing font does: null in strict mode, a label
    // and a single log line here.
    eng::TextureCache::shared().setMode(eng::TextureCache::Mode::Placeholder);
    testing_support::LogCapture log;
    ASSERT_NE(eng::BitmapFontLabel::create("1", "font/other.fnt"), nullptr);
    ASSERT_NE(eng::BitmapFontLabel::create("1", "font/other.fnt"), nullptr);
    EXPECT_EQ(log.count("font/other.fnt"), 1u);
}

// A downloaded .fnt is outside input: an id that is no character drops its line, a number that is no
// number ("inf", "nan", which strtof reads) counts as absent, and the other characters stay.
TEST_F(LabelTest, BitmapFontLinesWithoutACharacterOrANumberAreSkipped) {
    package.write("font/bad.fnt",
                  "common lineHeight=nan\n"
                  "common lineHeight=22\n"
                  "char id=info x=0 y=0 width=10 height=20 xadvance=11\n"
                  "char id=nan x=0 y=0 width=10 height=20 xadvance=11\n"
                  "char id=1e30 x=0 y=0 width=10 height=20 xadvance=11\n"
                  "char id=1114112 x=0 y=0 width=10 height=20 xadvance=11\n"
                  "char id=49 x=0 y=0 width=10 height=20 xadvance=-inf\n"
                  "char id=50 x=inf y=nan width=12 height=20 xoffset=INF yoffset=2 xadvance=13\n");
    auto* l = eng::BitmapFontLabel::create("22", "font/bad.fnt");
    ASSERT_NE(l, nullptr);
    // Two advances of 13. The height of 22 shows that the "nan" line height was passed over and
    // the later line used.
    EXPECT_EQ(l->contentSize(), Size(26, 22));
    std::optional<eng::BitmapFontLabel::Glyph> two = l->glyph(U'2');
    ASSERT_TRUE(two.has_value());
    // The unusable x and y read as 0, while the good width and height on the same line are kept.
    EXPECT_EQ(two->rect, eng::Rect(0, 0, 12, 20));
    EXPECT_EQ(two->offset, eng::Vec2(0, 2));
    // Without a usable advance the character is left out altogether, unlike one that only lacks
    // its position.
    EXPECT_FALSE(l->glyph(U'1').has_value());
    // The ids that are words must not turn into character 0. The id 1114112 is 0x110000, one past
    // the last Unicode code point.
    EXPECT_FALSE(l->glyph(U'\0').has_value());
}

TEST_F(LabelTest, CharMapLabelHasAFixedAdvanceAndDrawsACellPerCharacter) {
    const char kMap[] = "font/tuffy_bold_italic-charmap.png";
    EXPECT_EQ(eng::CharMapLabel::create("0.00", kMap, 48, 64, ' '), nullptr);  // no picture
    // The row length follows from the picture's width, 768 / 48 = 16, so the label cannot be made
    // before the size is known.
    eng::TextureCache::shared().registerPictureSize(kMap, 768, 384);            // 16 cells a row
    auto* l = eng::CharMapLabel::create("0.00", kMap, 48, 64, ' ');
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->contentSize(), Size(192, 64));
    l->setString("12:05");
    EXPECT_EQ(l->contentSize(), Size(240, 64));
    l->setAnchorPoint({0, 0});
    // Scaling changes where the cells are drawn, not which part of the picture they show: a 48 by
    // 64 cell covers 12 by 16 in the world.
    l->setScale(0.25f);
    scene()->addChild(l);
    const auto& f = drawn();
    ASSERT_EQ(f.size(), 5u);
    // '1' is cell 17: row 1, column 1. ':' is cell 26.
    EXPECT_EQ(f[0].textureRect, eng::Rect(48, 64, 48, 64));
    // Cell 26 is row 1, column 10, so x is 10 times 48.
    EXPECT_EQ(f[2].textureRect, eng::Rect(480, 64, 48, 64));
    // The fifth character starts after four scaled cells of 12.
    EXPECT_EQ(f[4].worldRect, eng::Rect(48, 0, 12, 16));
}

TEST_F(LabelTest, LabelItemsAreHitWhereTheirTextIs) {
    struct Target : eng::Ref {
        int hits = 0;
        void hit(eng::Ref*) { ++hits; }
    };
    // Takes over the reference that the new object starts with, so the target lives until the test
    // ends.
    auto target = eng::RefPtr<Target>::adopt(new Target);
    auto* font = eng::MenuItemFont::create("加入", target.get(), &Target::hit);
    font->setFontSize(20);
    EXPECT_EQ(font->contentSize(), Size(40, 25));
    font->setAnchorPoint({0, 0});
    font->setPosition(100, 100);
    TextLabel* name = TextLabel::create("[ab]", kFont, 15);
    auto* link = eng::MenuItemLabel::create(name, target.get(), &Target::hit);
    link->setAnchorPoint({0, 0});
    link->setPosition(300, 100);
    eng::Menu* menu = eng::Menu::createWithItems({font, link});
    // With the menu at the origin, the items' positions are also the coordinates to tap.
    menu->setPosition(0, 0);
    scene()->addChild(menu);
    // The font item spans x 100 to 140 and y 100 to 125, so this tap is one unit inside both far
    // edges.
    td().injectTap(1, {139, 124});  // inside the font item
    td().injectTap(2, {141, 110});  // just past it
    td().injectTap(3, {329, 105});  // inside the 30-wide link
    // Eight characters of 7.5 make the link 60 wide, up to x 360; the tap at 350 would have missed
    // the old text, which ended at 330.
    link->setString("[abcdef]");  // longer text, longer hit area
    td().injectTap(4, {350, 105});
    // Taps 1, 3 and 4 count; the second lies outside both items.
    EXPECT_EQ(target->hits, 3);
}

}  // namespace
