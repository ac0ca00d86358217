#pragma once
// Glyphs of the labels' TrueType fonts, rasterised with FreeType. A font name ending in ".ttf" is a
// file found through the search paths ("DFYuanW7-GB2312.ttf", "font/font.ttf"); every other name is a
// family ("Arial", "宋体", ...) and draws with the CJK font of the system's packages, which also covers
// Latin. A file found nowhere draws with that font too, logged once per name; a character a file's face
// lacks comes from it. Where the CJK font itself is missing, texts draw as hollow boxes, logged once.
// Only the drawing follows the font: label sizes stay the deterministic metrics (TextMetrics.h).

#include <cstdint>
#include <map>
#include <memory>
#include <set>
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
    // The face of the CJK font.
    static constexpr int kCjkFace = 0;

    static Glyphs& shared();
    Glyphs();
    ~Glyphs();
    Glyphs(const Glyphs&) = delete;
    Glyphs& operator=(const Glyphs&) = delete;

    // Uses this CJK font file instead of the packaged ones (empty: the packaged ones again).
    void setFontFile(std::string path);
    // The CJK font file in use, or empty when none could be opened.
    const std::string& fontFile();
    bool available() { return !fontFile().empty(); }
    // True when the CJK font has a glyph of its own for every character of the UTF-8 text.
    bool covers(std::string_view text);

    // The face a label's font name draws with: one face per file, opened on first use.
    int faceFor(std::string_view font);
    // The file a face was opened from.
    const std::string& faceFile(int face);

    // A glyph's coverage (one byte a pixel, rows down), placed from the pen on the baseline.
    struct Glyph {
        int left = 0;    // pixels right of the pen
        int top = 0;     // pixels above the baseline
        int width = 0;
        int height = 0;
        double advance = 0;  // pixels
        std::vector<uint8_t> coverage;
    };
    // At `pixelSize` (fractions kept to 1/64) in the face (the CJK font's for a character it lacks); with
    // a positive `outline`, the ring of that many pixels around the glyph instead. Nothing without a font.
    const Glyph* glyph(char32_t c, double pixelSize, double outline = 0, int face = kCjkFace);
    // Ascender and descender (both positive) at a size; a nominal split without a font.
    struct Extent {
        double ascender = 0;
        double descender = 0;
    };
    Extent extent(double pixelSize, int face = kCjkFace);
    // The sum of the glyphs' advances of a UTF-8 text.
    double advance(std::string_view text, double pixelSize, int face = kCjkFace);

private:
    struct Library;
    struct Face;
    bool open();
    Face* faceAt(int face);
    // The face at a size, or nothing.
    Face* sized(int face, long size26);

    std::string wanted_;
    bool tried_ = false;
    std::unique_ptr<Library> library_;
    std::vector<std::unique_ptr<Face>> faces_;  // the CJK font's first, once open; go before the library
    std::map<std::string, int, std::less<>> byFile_;
    std::set<std::string, std::less<>> loggedMissing_;
    std::map<std::tuple<int, char32_t, long, long>, Glyph> cache_;
};

}  // namespace eng
