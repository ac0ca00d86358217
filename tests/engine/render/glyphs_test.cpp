// Fonts by name: ".ttf" names are files found through the search paths, other names families drawn
// with the CJK font, as are files found nowhere (logged once) and characters a file lacks.

#include "engine/render/Glyphs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/render/StandInPictures.h"
#include "engine/text/TextLabel.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using eng::Glyphs;

// Latin only, no CJK: Debian's fonts-dejavu-core.
constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// A second Latin font, so that two file faces can be told apart from each other and not only from
// the CJK font.
constexpr const char* kOtherLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

// Copies two system fonts into a package under the file names the tests ask for, so the lookup is
// the real one while the glyphs inside are known. Tests are skipped where the CJK font or either
// Latin font is not installed.
class GlyphsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (!glyphs().available() || !std::filesystem::exists(kLatinFont) || !std::filesystem::exists(kOtherLatinFont))
            GTEST_SKIP() << "fonts-wqy-microhei and fonts-dejavu-core are wanted";
        std::filesystem::create_directories(package.path() / "font");
        // This copy lies directly in the package root and the next one in a subfolder, which
        // covers plain names and names with a folder.
        std::filesystem::copy_file(kLatinFont, package.path() / "DFYuanW7-GB2312.ttf");
        std::filesystem::copy_file(kOtherLatinFont, package.path() / "font/font.ttf");
        eng::FileUtils::shared().setPackageRoot(package.str());
    }
    static Glyphs& glyphs() { return Glyphs::shared(); }
    // Returns the coverage bytes of one glyph at size 24, or an empty vector when there is no
    // glyph. Comparing these bytes shows whether two faces draw a character alike.
    static std::vector<uint8_t> coverage(char32_t c, int face) {
        const Glyphs::Glyph* g = glyphs().glyph(c, 24, 0, face);
        return g ? g->coverage : std::vector<uint8_t>{};
    }

    testing_support::TempDir package;
};

TEST_F(GlyphsTest, FileNamesOpenTheirFaceOnceAndFamiliesDrawWithTheCjkFont) {
    // Has to exist before the first lookup, since a missing font is logged only once.
    testing_support::LogCapture log;
    const int round = glyphs().faceFor("DFYuanW7-GB2312.ttf");
    const int serif = glyphs().faceFor("font/font.ttf");
    EXPECT_NE(round, Glyphs::kCjkFace);
    EXPECT_NE(serif, Glyphs::kCjkFace);
    EXPECT_NE(serif, round);
    // The face must remember the full path that the search found, not the short name that was
    // asked for.
    EXPECT_EQ(glyphs().faceFile(round), package.str() + "DFYuanW7-GB2312.ttf");
    EXPECT_EQ(glyphs().faceFor(package.str() + "DFYuanW7-GB2312.ttf"), round);  // one face per file
    // The ending is recognised in capitals as well, so this counts as a file name and is logged as
    // missing, while the file itself is looked up by exact case.
    EXPECT_EQ(glyphs().faceFor("DFYuanW7-GB2312.TTF"), Glyphs::kCjkFace);      // a file found nowhere
    // None of these end in ".ttf", not even "font/font.tttf", so they count as families and get
    // the CJK font without a message.
    for (const char* family : {"Arial", "宋体", "黑体", "Helvetica", "Thonburi", "Verdana-Bold", "Arail", "Airal",
                               "font/font.tttf", ""})
        EXPECT_EQ(glyphs().faceFor(family), Glyphs::kCjkFace) << family;
    // Asks three times for the same missing file. The count below must still be one.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(glyphs().faceFor("fzy4k.ttf"), Glyphs::kCjkFace);
    EXPECT_EQ(log.count("font: fzy4k.ttf not found; drawn with " + glyphs().fontFile()), 1u);
    EXPECT_EQ(log.count("font: DFYuanW7-GB2312.TTF not found"), 1u);
    // One line for each of the two missing files. A third would mean that a family name had been
    // reported too.
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(GlyphsTest, AFaceDrawsItsOwnGlyphsAndTheCjkFontTheOnesItLacks) {
    const int round = glyphs().faceFor("DFYuanW7-GB2312.ttf");
    EXPECT_NE(coverage('A', round), coverage('A', Glyphs::kCjkFace));
    EXPECT_NE(coverage('A', round), coverage('A', glyphs().faceFor("font/font.ttf")));
    // Makes sure the CJK glyph has content, as the next comparison would also hold for two empty
    // results.
    EXPECT_FALSE(coverage(U'江', Glyphs::kCjkFace).empty());
    // The Latin file has no such character, so asking its face must give the CJK font's glyph.
    EXPECT_EQ(coverage(U'江', round), coverage(U'江', Glyphs::kCjkFace));

    // A label's drawing follows its font; its size stays the metrics' size.
    eng::TextLabel* named = eng::TextLabel::create("Ag江湖", "DFYuanW7-GB2312.ttf", 20);
    eng::TextLabel* family = eng::TextLabel::create("Ag江湖", "Arial", 20);
    // Layout must not shift with the font that draws the text, so both labels have the same size
    // although their pictures differ.
    EXPECT_EQ(named->contentSize(), family->contentSize());
    // Draws the label's text at its texture's own pixel size and returns the pixels, so labels can
    // be compared by what would be seen.
    auto drawn = [](eng::TextLabel* l) {
        const eng::Texture* t = l->texture();
        return eng::drawTextPicture(*t->textDrawing(), {255, 255, 255}, 1, t->pixelWidth(), t->pixelHeight(), nullptr).pixels;
    };
    EXPECT_NE(drawn(named), drawn(family));
    // Two family names share the CJK font and must therefore give identical pixels.
    EXPECT_EQ(drawn(family), drawn(eng::TextLabel::create("Ag江湖", "宋体", 20)));
}

}  // namespace
