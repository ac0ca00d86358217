/*
 * Paints two sorts of picture on the CPU: text textures, and labelled boxes for pictures without
 * pixels. Glyphs are first gathered as coverage in a Mask, and paintMask then lays a mask over the
 * image in one colour, so shadow, outline and fill are separate layers blended back to front.
 * Picture-font cells with texels to copy skip the masks. Where the shared Glyphs object has no
 * font, text turns into frames or is left out. Pixels are premultiplied, which the blending in
 * over relies on.
 */
#include "engine/render/StandInPictures.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Glyphs.h"
#include "engine/text/TextMetrics.h"
#include "engine/text/Utf8.h"

namespace eng {
namespace {

// All three have full alpha, so their premultiplied and straight values are the same and the
// finished box can be marked opaque.
constexpr uint32_t kPlaceholderFill = packRgba(0x3a, 0x4a, 0x5c, 0xff);
constexpr uint32_t kPlaceholderBorder = packRgba(0xb0, 0xc4, 0xd8, 0xff);
constexpr uint32_t kPlaceholderName = packRgba(0xa8, 0xb4, 0xc4, 0xff);  // muted, so labels drawn over it stand out

// Coverage, one byte a pixel.
struct Mask {
    int width, height;
    std::vector<uint8_t> a;
    Mask(int w, int h) : width(w), height(h), a(static_cast<std::size_t>(w) * h, 0) {}
    // Pixels outside read as zero, which lets the blur and shifted masks reach past the edges
    // without checks of their own.
    uint8_t at(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : a[static_cast<std::size_t>(y) * width + x];
    }
    // Keeps the larger coverage instead of adding, so overlapping glyphs cannot overflow the byte:
    // 100 and then 180 leaves 180.
    void mark(int x, int y, uint8_t k) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t& m = a[static_cast<std::size_t>(y) * width + x];
        m = std::max(m, k);
    }
    void add(const Glyphs::Glyph& g, int x, int y) {
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col)
                mark(x + col, y + row, g.coverage[static_cast<std::size_t>(row) * g.width + col]);
    }
    // x1 and y1 are exclusive: the right and bottom edges are drawn at x1 - 1 and y1 - 1.
    void frame(int x0, int y0, int x1, int y1) {
        for (int x = x0; x < x1; ++x) mark(x, y0, 255), mark(x, y1 - 1, 255);
        for (int y = y0; y < y1; ++y) mark(x0, y, 255), mark(x1 - 1, y, 255);
    }
};

// Premultiplied colour c at coverage k, over d.
void over(uint32_t& d, uint32_t c, uint32_t k) {
    if (k == 0) return;
    // Colour and alpha are scaled alike, so s stays premultiplied and can simply be added to what
    // is kept of d.
    uint32_t s = packRgba(mul255(red(c), k), mul255(green(c), k), mul255(blue(c), k), mul255(alpha(c), k));
    uint32_t keep = 255 - alpha(s);
    d = packRgba(red(s) + mul255(red(d), keep), green(s) + mul255(green(d), keep), blue(s) + mul255(blue(d), keep),
                 alpha(s) + mul255(alpha(d), keep));
}

// (dx, dy) moves the mask right and down; what leaves the image is lost, and what comes in from
// outside the mask is empty.
void paintMask(Image& img, const Mask& m, uint32_t colour, int dx = 0, int dy = 0) {
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) over(img.at(x, y), colour, m.at(x - dx, y - dy));
}

// A box blur of the given radius, across then down.
Mask blurred(const Mask& m, int radius) {
    if (radius <= 0) return m;
    Mask across(m.width, m.height), out(m.width, m.height);
    // The sum is divided by the full window even at the edges, where pixels beyond count as zero,
    // so coverage fades there. With radius 1 a lone 255 becomes 85 in three pixels of its row,
    // then 28 in the nine pixels around it.
    const int n = 2 * radius + 1;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            int sum = 0;
            for (int k = -radius; k <= radius; ++k) sum += m.at(x + k, y);
            across.a[static_cast<std::size_t>(y) * m.width + x] = static_cast<uint8_t>(sum / n);
        }
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            int sum = 0;
            for (int k = -radius; k <= radius; ++k) sum += across.at(x, y + k);
            out.a[static_cast<std::size_t>(y) * m.width + x] = static_cast<uint8_t>(sum / n);
        }
    return out;
}

uint32_t opaqueColour(Color3B c) { return packRgba(c.r, c.g, c.b, 255); }

std::string utf8(char32_t c) {
    std::string s;
    appendUtf8(s, c);
    return s;
}

// A text in the font's own advances, centred in the box; nothing without a font.
void centredText(Mask& m, std::string_view text, double size, double x0, double y0, double w, double h) {
    Glyphs& glyphs = Glyphs::shared();
    if (!glyphs.available() || size <= 0) return;
    Glyphs::Extent e = glyphs.extent(size);
    // The pen stays fractional and is rounded only to place a glyph, so rounding errors do not add
    // up along the text.
    double pen = x0 + (w - glyphs.advance(text, size)) / 2;
    // Centres ascender plus descender in the box, then goes down by the ascender: with h 20,
    // ascender 9 and descender 3 the baseline lies 4 + 9 = 13 below y0.
    long baseline = std::lround(y0 + (h - e.ascender - e.descender) / 2 + e.ascender);
    for (std::size_t i = 0; i < text.size();) {
        Utf8Char c = decodeUtf8(text, i);
        i += c.length;
        // A character without a glyph takes no room here, unlike in drawLines.
        if (const Glyphs::Glyph* g = glyphs.glyph(c.codePoint, size)) {
            m.add(*g, static_cast<int>(std::lround(pen)) + g->left, static_cast<int>(baseline) - g->top);
            pen += g->advance;
        }
    }
}

// Lines of a TrueType label: each character centred in the cell its metrics give it.
void drawLines(const TextDrawing& d, double scale, Mask& fill, Mask* ring) {
    Glyphs& glyphs = Glyphs::shared();
    const double size = d.size * scale, lineHeight = d.lineHeight * scale;
    const int face = glyphs.faceFor(d.font);
    Glyphs::Extent e = glyphs.extent(size, face);
    for (const TextDrawing::Line& line : d.lines) {
        double pen = line.origin.x * scale, top = line.origin.y * scale;
        long baseline = std::lround(top + (lineHeight - e.ascender - e.descender) / 2 + e.ascender);
        for (std::size_t i = 0; i < line.text.size();) {
            Utf8Char c = decodeUtf8(line.text, i);
            // Measured at the unscaled size and then scaled, so characters stand where the text
            // metrics put them, whatever the drawing face's own advances are.
            double cell = textMetrics().textWidth(std::string_view(line.text).substr(i, c.length), d.font, d.size) * scale;
            i += c.length;
            // Without a font each character becomes a frame, a pixel in from either side of its
            // cell and from 20% to 85% of the line's height.
            if (!glyphs.available()) {
                fill.frame(static_cast<int>(std::lround(pen + 1)), static_cast<int>(std::lround(top + lineHeight * 0.2)),
                           static_cast<int>(std::lround(pen + cell - 1)),
                           static_cast<int>(std::lround(top + lineHeight * 0.85)));
            } else if (const Glyphs::Glyph* g = glyphs.glyph(c.codePoint, size, 0, face)) {
                int x = static_cast<int>(std::lround(pen + (cell - g->advance) / 2));
                fill.add(*g, x + g->left, static_cast<int>(baseline) - g->top);
                // The outline glyph uses the fill glyph's x and baseline with its own left and
                // top, so the two line up.
                if (ring && d.outline) {
                    if (const Glyphs::Glyph* r = glyphs.glyph(c.codePoint, size, d.outline->size * scale, face))
                        ring->add(*r, x + r->left, static_cast<int>(baseline) - r->top);
                }
            }
            // Moves on even when no glyph was found, so the characters after it keep their places.
            pen += cell;
        }
    }
}

// Cells of a picture font: from its picture, nearest texel, or boxes with their character.
void drawCells(Image& img, const TextDrawing& d, uint32_t colour, double scale, const Image* picture) {
    for (const TextDrawing::Cell& cell : d.cells) {
        // Edges are rounded, not sizes, so cells that share an edge also share it in pixels, with
        // no gap or overlap.
        int x0 = static_cast<int>(std::lround(cell.place.minX() * scale));
        int y0 = static_cast<int>(std::lround(cell.place.minY() * scale));
        int x1 = static_cast<int>(std::lround(cell.place.maxX() * scale));
        int y1 = static_cast<int>(std::lround(cell.place.maxY() * scale));
        if (x1 <= x0 || y1 <= y0) continue;
        const Rect& src = cell.source;
        if (picture && src.size.width > 0 && src.size.height > 0) {
            // Only the loop is clipped to the image; the texel is still reckoned from the
            // unclipped x0 and y0, so a cell partly outside is cut off, not squeezed.
            for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
                for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) {
                    // Samples at the pixel's centre: a source 8 texels wide from 16, drawn 4
                    // pixels wide, reads texels 17, 19, 21 and 23.
                    int tx = static_cast<int>(src.minX() + (x - x0 + 0.5) * src.size.width / (x1 - x0));
                    int ty = static_cast<int>(src.minY() + (y - y0 + 0.5) * src.size.height / (y1 - y0));
                    if (tx < 0 || ty < 0 || tx >= picture->width || ty >= picture->height) continue;
                    uint32_t t = picture->at(tx, ty);
                    uint32_t k = alpha(t);
                    if (k == 0) continue;
                    // The texel's own colour, tinted, at its own alpha.
                    uint32_t tinted = packRgba(mul255(red(t), red(colour)), mul255(green(t), green(colour)),
                                               mul255(blue(t), blue(colour)), k);
                    over(img.at(x, y), tinted, 255);
                }
            continue;
        }
        // The mask is as large as the image so that the cell's image coordinates serve for it
        // unchanged.
        Mask m(img.width, img.height);
        m.frame(x0, y0, x1, y1);
        centredText(m, utf8(cell.character), std::min(y1 - y0, x1 - x0) * 0.8, x0, y0, x1 - x0, y1 - y0);
        paintMask(img, m, colour);
    }
}

}  // namespace

Image drawTextPicture(const TextDrawing& d, Color3B colour, double scale, int width, int height,
                      const Image* cellPixels) {
    Image img(width, height, 0);
    if (img.empty()) return img;
    // Cells return early: a drawing that has them gets neither shadow nor outline, and its lines
    // are not drawn.
    if (!d.cells.empty()) {
        drawCells(img, d, opaqueColour(colour), scale, cellPixels);
        return img;
    }
    Mask fill(width, height), ring(width, height);
    drawLines(d, scale, fill, d.outline ? &ring : nullptr);
    if (d.shadow) {
        // Black premultiplied is zero in every channel but alpha, so only the opacity counts: 0.5
        // gives alpha 128.
        uint32_t shade = packRgba(0, 0, 0, static_cast<uint32_t>(std::lround(std::clamp(d.shadow->opacity, 0.0f, 1.0f) * 255)));
        shade = premultiplied(0, 0, 0, alpha(shade));
        // With an outline the shadow is cast by the ring, else by the fill. A positive y offset
        // moves it up, since image rows run downwards.
        paintMask(img, blurred(d.outline ? ring : fill, static_cast<int>(std::lround(d.shadow->blur * scale))), shade,
                  static_cast<int>(std::lround(d.shadow->offset.x * scale)),
                  static_cast<int>(std::lround(-d.shadow->offset.y * scale)));
    }
    // The fill must come after the ring, which would otherwise cover the letters wherever the two
    // overlap.
    if (d.outline) paintMask(img, ring, opaqueColour(d.outline->color));
    paintMask(img, fill, opaqueColour(colour));
    return img;
}

namespace {

// The largest size up to `most` (not below `least`) at which every line fits the width.
double fittingSize(const std::vector<std::string_view>& lines, double most, double least, int width) {
    Glyphs& glyphs = Glyphs::shared();
    // Goes down a pixel at a time while the widest line exceeds the width less 4 pixels. Without a
    // font nothing can be measured and the size stays at `most`.
    double size = most;
    auto widest = [&](double s) {
        double w = 0;
        for (std::string_view l : lines) w = std::max(w, glyphs.advance(l, s));
        return w;
    };
    while (size > least && glyphs.available() && widest(size) > width - 4) size -= 1;
    return size;
}

// A name split in two at the "_" nearest its middle (kept on the first line), else at the middle.
std::vector<std::string_view> halves(std::string_view label) {
    // Compares doubled distances to avoid halving the length: in "unit_red_big" (12 bytes) the
    // cuts are at 5 and 9, off by 2 and 6, so it splits into "unit_" and "red_big". On a tie the
    // earlier cut stays.
    std::size_t best = std::string_view::npos;
    for (std::size_t i = label.find('_'); i != std::string_view::npos; i = label.find('_', i + 1))
        if (best == std::string_view::npos || std::abs(2.0 * (i + 1) - label.size()) < std::abs(2.0 * best - label.size()))
            best = i + 1;
    // A "_" at the very end would leave the second line empty, so the middle is taken instead.
    if (best == std::string_view::npos || best >= label.size()) {
        best = label.size() / 2;
        while (best > 0 && (static_cast<unsigned char>(label[best]) & 0xC0) == 0x80) --best;  // whole characters
    }
    return {label.substr(0, best), label.substr(best)};
}

}  // namespace

Image drawPlaceholder(std::string_view label, int width, int height, double maxTextSize) {
    Image img(width, height, kPlaceholderFill);
    img.opaque = true;
    if (img.empty()) return img;
    Mask text(width, height);
    // One line when it fits at a readable size; else two, when the box is high enough for them.
    constexpr double kReadable = 9, kSmallest = 6;
    std::vector<std::string_view> lines{label};
    double size = fittingSize(lines, std::min(maxTextSize, height - 4.0), kSmallest, width);
    // Two lines need a height of at least 22 pixels, 9 for each and 4 to spare.
    if (size < kReadable && label.size() > 1 && height >= 2 * kReadable + 4) {
        lines = halves(label);
        size = fittingSize(lines, std::min(maxTextSize, (height - 4.0) / 2), kSmallest, width);
    }
    // A name that would be smaller than 6 is left out, and the box stays plain: a height of 9
    // allows only 5.
    if (size >= kSmallest) {
        // A single line gets the whole height and centredText centres it; two lines of size 10
        // take 11.5 each and start at 3.5 in a height of 30.
        const double lineHeight = lines.size() > 1 ? size * 1.15 : height;
        const double top = (height - lineHeight * static_cast<double>(lines.size())) / 2;
        for (std::size_t i = 0; i < lines.size(); ++i)
            centredText(text, lines[i], size, 0, top + lineHeight * static_cast<double>(i), width, lineHeight);
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t& p = img.at(x, y);
            // The border replaces the pixel outright, so text reaching the edge never breaks it.
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
                p = kPlaceholderBorder;
            else
                over(p, kPlaceholderName, text.at(x, y));
        }
    return img;
}

std::string placeholderLabel(std::string_view key) {
    std::size_t slash = key.rfind('/');
    std::string_view base = slash == std::string_view::npos ? key : key.substr(slash + 1);
    std::size_t dot = base.rfind('.');
    // A leading dot is not taken for an extension: "ui/star.png" gives "star", but ".star" stays
    // whole.
    if (dot != std::string_view::npos && dot > 0) base = base.substr(0, dot);
    return std::string(base);
}

}  // namespace eng
