#pragma once
// Glyphs of the one TrueType font every label draws with: a CJK font of the system's packages that
// also covers Latin, rasterised with FreeType (font names of labels are keys only, as in the metrics).
// Without the font file texts draw as hollow boxes, and that is logged once.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace eng {

class Glyphs {
public:
    // Debian's fonts-wqy-microhei, then fonts-noto-cjk.
    static constexpr const char* kFontFiles[] = {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                                 "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};

    static Glyphs& shared();
    Glyphs();
    ~Glyphs();
    Glyphs(const Glyphs&) = delete;
    Glyphs& operator=(const Glyphs&) = delete;

    // Uses this font file instead of the packaged ones (empty: the packaged ones again).
    void setFontFile(std::string path);
    // The font file in use, or empty when none could be opened.
    const std::string& fontFile();
    bool available() { return !fontFile().empty(); }
    // True when the font has a glyph of its own for every character of the UTF-8 text.
    bool covers(std::string_view text);

    // A glyph's coverage (one byte a pixel, rows down), placed from the pen on the baseline.
    struct Glyph {
        int left = 0;    // pixels right of the pen
        int top = 0;     // pixels above the baseline
        int width = 0;
        int height = 0;
        double advance = 0;  // pixels
        std::vector<uint8_t> coverage;
    };
    // At `pixelSize` (fractions kept to 1/64); with a positive `outline`, the ring of that many pixels
    // around the glyph instead. Nothing without a font.
    const Glyph* glyph(char32_t c, double pixelSize, double outline = 0);
    // Ascender and descender (both positive) at a size; a nominal split without a font.
    struct Extent {
        double ascender = 0;
        double descender = 0;
    };
    Extent extent(double pixelSize);
    // The sum of the glyphs' advances of a UTF-8 text.
    double advance(std::string_view text, double pixelSize);

private:
    struct Face;
    bool open();
    bool setSize(long size26);

    std::string wanted_;
    std::string file_;
    bool tried_ = false;
    std::unique_ptr<Face> face_;
    long size26_ = 0;
    std::map<std::tuple<char32_t, long, long>, Glyph> cache_;
};

}  // namespace eng
