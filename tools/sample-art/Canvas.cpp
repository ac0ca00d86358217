/*
 * Draws simple shapes and a tiny built-in font into a straight-alpha RGBA pixel array, then
 * converts it to the engine's premultiplied image. Shapes and text end in blend(), which clips to
 * the canvas and composites, whereas copying operations go through set(), which replaces pixels
 * outright. Reading outside the canvas gives transparent black, so callers may pass coordinates
 * beyond the edges.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace sample_art {
namespace {

// The 3 x 5 face: five rows of three dots, top first; '#' paints.
struct Glyph {
    char c;
    const char* rows[5];
};
constexpr Glyph kFace[] = {
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'C', {".##", "#..", "#..", "#..", ".##"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
    {'G', {".##", "#..", "#.#", "#.#", ".##"}}, {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}}, {'J', {"..#", "..#", "..#", "#.#", ".#."}},
    {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}}, {'L', {"#..", "#..", "#..", "#..", "###"}},
    {'M', {"#.#", "###", "###", "#.#", "#.#"}}, {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
    {'O', {".#.", "#.#", "#.#", "#.#", ".#."}}, {'P', {"##.", "#.#", "##.", "#..", "#.."}},
    {'Q', {".#.", "#.#", "#.#", "##.", ".##"}}, {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'S', {".##", "#..", ".#.", "..#", "##."}}, {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'U', {"#.#", "#.#", "#.#", "#.#", "###"}}, {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'W', {"#.#", "#.#", "###", "###", "#.#"}}, {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
    {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}}, {'Z', {"###", "..#", ".#.", "#..", "###"}},
    {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"##.", "..#", ".#.", "#..", "###"}}, {'3', {"##.", "..#", ".#.", "..#", "##."}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "##.", "..#", "##."}},
    {'6', {".##", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", ".#.", ".#.", ".#."}},
    {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "##."}},
    {'_', {"...", "...", "...", "...", "###"}}, {'.', {"...", "...", "...", "...", ".#."}},
    {'-', {"...", "...", "###", "...", "..."}}, {'/', {"..#", "..#", ".#.", "#..", "#.."}},
    {'%', {"#.#", "..#", ".#.", "#..", "#.#"}}, {'+', {"...", ".#.", "###", ".#.", "..."}},
};

// Small letters share the capitals' shapes. A character outside the face gives nullptr, which
// text() turns into a blank cell.
const Glyph* glyphOf(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const Glyph& g : kFace)
        if (g.c == c) return &g;
    return nullptr;
}

uint8_t clampByte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

// Moves each colour towards white for a positive amount and towards black for a negative one, in a
// range of -255 to 255, keeping alpha. For a value of 100, 51 gives 100 + 155 * 51 / 255 = 131 and
// -51 gives 80.
Rgba shade(Rgba c, int amount) {
    auto move = [amount](uint8_t v) {
        return amount >= 0 ? clampByte(v + (255 - v) * amount / 255) : clampByte(v + v * amount / 255);
    };
    return {move(c.r), move(c.g), move(c.b), c.a};
}

Rgba withAlpha(Rgba c, uint8_t a) { return {c.r, c.g, c.b, a}; }

Rgba toneOf(std::string_view name, int lightness) {
    // FNV-1a of the name picks a hue; the tone keeps a middle saturation so text stays readable.
    uint32_t h = 2166136261u;
    // The cast keeps bytes above 127 from being sign-extended, and the unsigned product wraps by
    // definition, so a name has the same tone wherever it is computed.
    for (char ch : name) h = (h ^ static_cast<uint8_t>(ch)) * 16777619u;
    const int hue = static_cast<int>(h % 360);
    const int sector = hue / 60, within = hue % 60;
    const int hi = std::clamp(lightness + 50, 0, 255), lo = std::clamp(lightness - 50, 0, 255);
    // One channel sits at hi, one at lo and the third moves between them across the 60-degree
    // sector. With lightness 128, hi is 178 and lo 78; hue 90 is sector 1, halfway, giving (128,
    // 178, 78).
    const int rise = lo + (hi - lo) * within / 60, fall = hi - (hi - lo) * within / 60;
    int r = 0, g = 0, b = 0;
    switch (sector) {
        case 0: r = hi, g = rise, b = lo; break;
        case 1: r = fall, g = hi, b = lo; break;
        case 2: r = lo, g = hi, b = rise; break;
        case 3: r = lo, g = fall, b = hi; break;
        case 4: r = rise, g = lo, b = hi; break;
        default: r = hi, g = lo, b = fall; break;
    }
    return {clampByte(r), clampByte(g), clampByte(b), 255};
}

// Negative sizes become an empty canvas. The pixel count is taken from width_ and height_, so the
// class must declare those two before pixels_.
Canvas::Canvas(int width, int height, Rgba fill)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

Rgba Canvas::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

// Overwrites the pixel, alpha included, and ignores positions outside the canvas.
void Canvas::set(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
}

void Canvas::blend(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || c.a == 0) return;
    Rgba& d = pixels_[static_cast<std::size_t>(y) * width_ + x];
    // An opaque source or an empty destination needs no mixing. Past this point the source alpha
    // is above zero, so the division by oa below cannot be by zero.
    if (c.a == 255 || d.a == 0) {
        d = c;
        return;
    }
    // Straight-alpha source-over: out = src·a + dst·da·(1 − a), over the output alpha.
    const int sa = c.a, da = d.a * (255 - sa) / 255, oa = sa + da;
    // Adding oa / 2 rounds to nearest. White at alpha 128 over opaque black has da = 127 and oa =
    // 255, giving (255 * 128 + 127) / 255 = 128.
    auto mix = [&](uint8_t s, uint8_t t) { return clampByte((s * sa + t * da + oa / 2) / oa); };
    d = {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), clampByte(oa)};
}

void Canvas::fill(int x, int y, int w, int h, Rgba c) {
    // Clips before looping, so a large rectangle costs just its visible part; a zero or negative
    // size paints nothing. The colour is blended, so a transparent one does not erase.
    const int x0 = std::max(0, x), y0 = std::max(0, y), x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) blend(xx, yy, c);
}

void Canvas::outline(int x, int y, int w, int h, int thickness, Rgba c) {
    // Limits the border to half the shorter side so that opposite edges cannot overlap. A side of
    // one pixel gives t = 0 and draws nothing.
    const int t = std::min({thickness, w / 2, h / 2});
    if (t <= 0) return;
    fill(x, y, w, t, c);
    fill(x, y + h - t, w, t, c);
    // The sides leave out the rows already painted above and below; otherwise a translucent colour
    // would be blended twice in the corners.
    fill(x, y + t, t, h - 2 * t, c);
    fill(x + w - t, y + t, t, h - 2 * t, c);
}

void Canvas::roundRect(int x, int y, int w, int h, int r, Rgba c) {
    r = std::clamp(r, 0, std::min(w, h) / 2);
    for (int yy = 0; yy < h; ++yy) {
        // How far this row is inside the corners' circles.
        int inset = 0;
        const int fromEdge = std::min(yy, h - 1 - yy);
        if (fromEdge < r) {
            // Finds the widest whole dx still within the circle at this height. With r = 4 the
            // first four rows are inset by 4, 2, 1 and 1.
            const int dy = r - fromEdge;
            int dx = 0;
            while ((dx + 1) * (dx + 1) + dy * dy <= r * r) ++dx;
            inset = r - dx;
        }
        for (int xx = x + inset; xx < x + w - inset; ++xx) blend(xx, y + yy, c);
    }
}

void Canvas::gradient(int x, int y, int w, int h, Rgba top, Rgba bottom) {
    for (int yy = 0; yy < h; ++yy) {
        // Runs from 0 on the first row to 255 on the last, so both end colours are met exactly;
        // three rows get 0, 127 and 255. A single row takes the top colour and avoids dividing by
        // zero.
        const int t = h > 1 ? yy * 255 / (h - 1) : 0;
        auto mix = [t](uint8_t a, uint8_t b) { return clampByte(a + (b - a) * t / 255); };
        fill(x, y + yy, w, 1, {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), mix(top.a, bottom.a)});
    }
}

void Canvas::ellipse(int cx, int cy, int rx, int ry, Rgba c) {
    if (rx <= 0 || ry <= 0) return;
    // The ellipse equation multiplied out to stay in whole numbers, with 64 bits to hold the
    // products. Points on the edge count, so the shape spans 2 * rx + 1 pixels across.
    const int64_t rx2 = int64_t{rx} * rx, ry2 = int64_t{ry} * ry;
    for (int dy = -ry; dy <= ry; ++dy)
        for (int dx = -rx; dx <= rx; ++dx)
            if (dx * dx * ry2 + dy * dy * rx2 <= rx2 * ry2) blend(cx + dx, cy + dy, c);
}

void Canvas::ring(int cx, int cy, int rx, int ry, int thickness, Rgba c) {
    if (rx <= 0 || ry <= 0) return;
    const int ix = std::max(0, rx - thickness), iy = std::max(0, ry - thickness);
    const int64_t rx2 = int64_t{rx} * rx, ry2 = int64_t{ry} * ry, ix2 = int64_t{ix} * ix, iy2 = int64_t{iy} * iy;
    for (int dy = -ry; dy <= ry; ++dy)
        for (int dx = -rx; dx <= rx; ++dx) {
            const bool outside = dx * dx * ry2 + dy * dy * rx2 > rx2 * ry2;
            // The strict comparison leaves the inner ellipse's own edge in the ring. When the
            // thickness reaches either radius there is no hole and the whole ellipse is filled.
            const bool inside = ix > 0 && iy > 0 && dx * dx * iy2 + dy * dy * ix2 < ix2 * iy2;
            if (!outside && !inside) blend(cx + dx, cy + dy, c);
        }
}

void Canvas::line(int x0, int y0, int x1, int y1, int thickness, Rgba c) {
    const double half = std::max(0.5, thickness / 2.0);
    const int bx0 = static_cast<int>(std::floor(std::min(x0, x1) - half)),
              bx1 = static_cast<int>(std::ceil(std::max(x0, x1) + half));
    const int by0 = static_cast<int>(std::floor(std::min(y0, y1) - half)),
              by1 = static_cast<int>(std::ceil(std::max(y0, y1) + half));
    const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int y = by0; y <= by1; ++y)
        for (int x = bx0; x <= bx1; ++x) {
            // Distance from the pixel to the segment.
            double t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0;
            // Clamping to the segment's ends gives round caps. A line of zero length has t = 0 and
            // becomes a dot.
            t = std::clamp(t, 0.0, 1.0);
            const double px = x0 + t * dx - x, py = y0 + t * dy - y;
            if (px * px + py * py <= half * half) blend(x, y, c);
        }
}

void Canvas::polygon(const std::vector<std::pair<int, int>>& corners, Rgba c) {
    if (corners.size() < 3) return;
    int top = corners[0].second, bottom = corners[0].second;
    for (const auto& p : corners) top = std::min(top, p.second), bottom = std::max(bottom, p.second);
    for (int y = top; y <= bottom; ++y) {
        // Crossings of the row's centre line with the edges; a convex shape has two.
        const double cy = y + 0.5;
        // The starting bounds are reversed, so a row without crossings paints nothing.
        double lo = 1e9, hi = -1e9;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const auto [ax, ay] = corners[i];
            const auto [bx, by] = corners[(i + 1) % corners.size()];
            // Corners are whole numbers and cy ends in .5, so no corner lies on the row's centre
            // line. Horizontal edges are skipped here, which keeps by - ay from being zero below.
            if ((ay <= cy) == (by <= cy)) continue;
            const double x = ax + (cy - ay) * (bx - ax) / static_cast<double>(by - ay);
            lo = std::min(lo, x), hi = std::max(hi, x);
        }
        // Paints pixels whose centres lie between the outermost crossings: from 0 to 4 that is x =
        // 0 to 3. A concave outline would have its notches filled on such rows.
        for (int x = static_cast<int>(std::ceil(lo - 0.5)); x + 0.5 <= hi; ++x) blend(x, y, c);
    }
}

int Canvas::textWidth(std::string_view text, int scale) {
    // A character takes three dots plus one of spacing, and the spacing after the last is removed:
    // three characters at scale 2 give 3 * 8 - 2 = 22.
    return text.empty() ? 0 : static_cast<int>(text.size()) * 4 * scale - scale;
}

int Canvas::text(int x, int y, std::string_view text, int scale, Rgba c) {
    int at = x;
    for (char ch : text) {
        if (const Glyph* g = glyphOf(ch))
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (g->rows[row][col] == '#') fill(at + col * scale, y + row * scale, scale, scale, c);
        // Advances for unknown characters too, keeping the drawn text in step with textWidth().
        // Both count bytes, so a multi-byte character takes several cells.
        at += 4 * scale;
    }
    return textWidth(text, scale);
}

// The smallest box holding every pixel whose alpha is not zero, faint ones included. A fully
// transparent canvas returns a default Box.
Canvas::Box Canvas::opaqueBox() const {
    int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (pixels_[static_cast<std::size_t>(y) * width_ + x].a != 0) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Canvas Canvas::crop(const Box& box) const {
    Canvas out(box.w, box.h);
    // Parts of the box outside this canvas come out transparent, through at().
    for (int y = 0; y < box.h; ++y)
        for (int x = 0; x < box.w; ++x) out.set(x, y, at(box.x + x, box.y + y));
    return out;
}

// Copies transparent pixels as well, so the pasted rectangle replaces what was below it; parts off
// the canvas are dropped.
void Canvas::paste(const Canvas& other, int x, int y) {
    for (int yy = 0; yy < other.height(); ++yy)
        for (int xx = 0; xx < other.width(); ++xx) set(x + xx, y + yy, other.at(xx, yy));
}

Canvas Canvas::turnedClockwise() const {
    Canvas out(height_, width_);
    // The top row becomes the right-hand column: in a 4 x 2 canvas, (0, 0) moves to (1, 0) of the
    // 2 x 4 result.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.set(height_ - 1 - y, x, at(x, y));
    return out;
}

Canvas Canvas::mirrored() const {
    Canvas out(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.set(width_ - 1 - x, y, at(x, y));
    return out;
}

eng::Image Canvas::image() const {
    eng::Image out(width_, height_);
    out.opaque = true;
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        const Rgba p = pixels_[i];
        out.pixels[i] = eng::premultiplied(p.r, p.g, p.b, p.a);
        // A single pixel with alpha below 255 clears the flag for good; an empty canvas keeps it
        // set.
        out.opaque = out.opaque && p.a == 255;
    }
    return out;
}

}  // namespace sample_art
