// The bitmap fonts: "font/font20.fnt" (the HUD's counters) as a text .fnt with its page picture, and
// the character map "font/tuffy_bold_italic-charmap.png" (cells of 48 × 64 from the space on), both
// drawn with the tool's small face, outlined so that they read on any ground.

#include "Parts.h"

#include <cstdio>
#include <string>

namespace sample_art {
namespace {

constexpr int kFirst = 32, kLast = 126;
constexpr Rgba kOutline{30, 24, 20, 255};

void glyph(Canvas& c, int x, int y, char ch, int scale, Rgba ink) {
    const std::string s(1, ch);
    for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {1, 1}}) c.text(x + dx, y + dy, s, scale, kOutline);
    c.text(x, y, s, scale, ink);
}

// An AngelCode text font: 16 glyphs a row, each cell `cw` × `ch`, the 3 × 5 face at `scale`.
void bitmapFont(Art& art, const std::string& fnt, const std::string& page, int size, int scale) {
    const int cw = 4 * scale + 2, ch = 5 * scale + 4, columns = 16;
    const int rows = (kLast - kFirst + 1 + columns - 1) / columns;
    Canvas picture(columns * cw, rows * ch);
    char line[256];
    std::snprintf(line, sizeof line, "info face=\"sample\" size=%d bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1 padding=0,0,0,0 spacing=1,1\n", size);
    std::string text = line;
    std::snprintf(line, sizeof line, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n", ch + 2, ch,
                  picture.width(), picture.height());
    text += line;
    text += "page id=0 file=\"" + page + "\"\n";
    std::snprintf(line, sizeof line, "chars count=%d\n", kLast - kFirst + 1);
    text += line;
    for (int c = kFirst; c <= kLast; ++c) {
        const int i = c - kFirst, x = (i % columns) * cw, y = (i / columns) * ch;
        glyph(picture, x + 1, y + 2, static_cast<char>(c), scale, {255, 255, 255, 255});
        std::snprintf(line, sizeof line,
                      "char id=%d x=%d y=%d width=%d height=%d xoffset=0 yoffset=0 xadvance=%d page=0 chnl=15\n", c, x, y,
                      cw, ch, cw - 1);
        text += line;
    }
    const std::string folder = fnt.substr(0, fnt.rfind('/') + 1);
    art.picture(folder + page, picture);
    art.text(fnt, text);
}

// A character map: cells of a fixed size in rows of 16 from the first character on.
void charMap(Art& art, const std::string& name, int cw, int ch) {
    const int columns = 16, rows = (kLast - kFirst + 1 + columns - 1) / columns;
    Canvas picture(columns * cw, rows * ch);
    const int scale = std::min((cw - 4) / 3, (ch - 4) / 5) * 3 / 4;
    for (int c = kFirst; c <= kLast; ++c) {
        const int i = c - kFirst;
        const int x = (i % columns) * cw + (cw - 3 * scale) / 2, y = (i / columns) * ch + (ch - 5 * scale) / 2;
        glyph(picture, x, y, static_cast<char>(c), scale, {255, 236, 150, 255});
    }
    art.picture(name, picture);
}

}  // namespace

void writeFonts(Art& art) {
    bitmapFont(art, "font/font20.fnt", "font20.png", 20, 3);
    charMap(art, "font/tuffy_bold_italic-charmap.png", 48, 64);
}

}  // namespace sample_art
