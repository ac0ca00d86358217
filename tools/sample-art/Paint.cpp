/*
 * Paints a stand-alone picture for a name, a size and a kind. paintPicture makes the canvas, picks
 * a tone from the owner or from the name, and passes both to one painter per kind, which derives
 * its measures from the canvas size so that small and large pictures share the same code. Painters
 * work from back to front, each shape covering part of the one before. Most kinds then get the
 * short name written in the corner; the others return before that step.
 */
#include "Paint.h"

#include <algorithm>

namespace sample_art {
namespace {

constexpr Rgba kRim{40, 30, 26, 255};
constexpr Rgba kInkLight{255, 250, 235, 230};

// The name in the top-left corner, small, on a faint band so that it reads on any ground.
void nameCorner(Canvas& c, const std::string& name, Rgba ink) {
    // Very small canvases get no name at all. Otherwise the text is cut to what fits at four
    // pixels a character times the scale: a width of 64 at scale 1 leaves room for (64 - 4) / 4 =
    // 15 characters.
    const std::string text = shortName(name);
    if (c.width() < 12 || c.height() < 9) return;
    const int scale = c.width() >= 300 && c.height() >= 120 ? 2 : 1;
    const int room = (c.width() - 4) / (4 * scale);
    const std::string shown = text.substr(0, std::max(0, room));
    const int w = Canvas::textWidth(shown, scale);
    c.fill(2, 2, w + 4, 5 * scale + 4, {0, 0, 0, 60});
    c.text(4, 4, shown, scale, ink);
}

void panel(Canvas& c, Rgba tone) {
    const int w = c.width(), h = c.height();
    // Corners shrink with the picture: 10 pixels at most, but 5 for a side of 30. The inner
    // rectangles use smaller radii to follow the outer curve, held at 0 or above.
    const int r = std::min({10, w / 6, h / 6});
    c.roundRect(0, 0, w, h, r, kRim);
    c.roundRect(2, 2, w - 4, h - 4, std::max(0, r - 2), shade(tone, 40));
    c.roundRect(5, 5, w - 10, h - 10, std::max(0, r - 4), shade(tone, -10));
    // A title band along the top, as window frames carry one.
    if (h >= 120 && w >= 120) c.fill(8, 8, w - 16, std::min(34, h / 10), withAlpha(shade(tone, -45), 150));
}

void backdrop(Canvas& c, Rgba tone) {
    const int w = c.width(), h = c.height();
    // The sky may stop at two thirds of the height because the far hills fill every column from at
    // most 55% down to the bottom edge.
    c.gradient(0, 0, w, h * 2 / 3, shade(tone, 70), shade(tone, 10));
    // Two ranges of hills, the nearer one darker.
    for (int layer = 0; layer < 2; ++layer) {
        const Rgba hill = shade(tone, layer == 0 ? -25 : -60);
        const int base = h * (layer == 0 ? 55 : 70) / 100, height = h * (layer == 0 ? 22 : 18) / 100;
        for (int x = 0; x < w; ++x) {
            // The phase runs through a triangle wave, rising to `height` at 180 and back to 0 at
            // 360, so far hills repeat every 120 columns and near ones every 72. With h = 300 the
            // far base is row 165 and its peaks reach row 165 - 66 = 99.
            const int phase = (x * (layer == 0 ? 3 : 5) + layer * 97) % 360;
            const int rise = height * (phase < 180 ? phase : 360 - phase) / 180;
            c.fill(x, base - rise, 1, h - base + rise, hill);
        }
    }
    c.ellipse(w * 3 / 4, h / 5, std::max(4, h / 14), std::max(4, h / 14), {255, 244, 210, 220});
}

void button(Canvas& c, Rgba tone) {
    const int w = c.width(), h = c.height();
    const int r = std::min(h / 3, 12);
    c.roundRect(0, 0, w, h, r, kRim);
    c.roundRect(1, 1, w - 2, h - 2, std::max(0, r - 1), shade(tone, -30));
    // One pixel shorter at the top but two at the bottom than the dark shape beneath, which leaves
    // a thicker lower edge and makes the button look raised.
    c.roundRect(2, 2, w - 4, h - 5, std::max(0, r - 2), shade(tone, 30));
    // The gloss starts and ends r pixels in, clear of the rounded corners.
    c.fill(r, 3, std::max(0, w - 2 * r), std::max(1, h / 4), withAlpha({255, 255, 255, 255}, 50));
}

void tab(Canvas& c, Rgba tone) {
    const int w = c.width(), h = c.height();
    const int r = std::min(h / 2, 10);
    // Drawn r pixels taller than the canvas, so the lower rounded corners fall outside it and the
    // tab ends in a straight foot.
    c.roundRect(0, 0, w, h + r, r, kRim);
    c.roundRect(2, 2, w - 4, h + r, std::max(0, r - 2), shade(tone, 20));
}

void frame(Canvas& c, Rgba tone) {
    // Border thickness is a sixteenth of the shorter side, kept within 2 to 6: a side of 64 gives
    // 4, one of 160 gives 6. The coloured band lies inside the rim's t + 1 pixels and leaves one
    // dark pixel on either side.
    const int t = std::clamp(std::min(c.width(), c.height()) / 16, 2, 6);
    c.outline(0, 0, c.width(), c.height(), t + 1, kRim);
    c.outline(1, 1, c.width() - 2, c.height() - 2, t - 1, shade(tone, 50));
    c.fill(t + 1, t + 1, c.width() - 2 * t - 2, c.height() - 2 * t - 2, withAlpha(shade(tone, -40), 40));
}

void cell(Canvas& c, Rgba tone) {
    const int w = c.width(), h = c.height();
    c.fill(0, 0, w, h, kRim);
    c.gradient(2, 2, w - 4, h - 4, shade(tone, -50), shade(tone, -20));
    c.outline(1, 1, w - 2, h - 2, 1, shade(tone, 40));
}

void bar(Canvas& c, Rgba tone) {
    c.gradient(0, 0, c.width(), c.height(), shade(tone, 60), shade(tone, -20));
    // At least one row of gloss, since a quarter of a bar under 4 pixels high rounds down to 0.
    c.fill(0, 0, c.width(), std::max(1, c.height() / 4), withAlpha({255, 255, 255, 255}, 70));
}

void barFrame(Canvas& c, Rgba tone) {
    const int r = std::min(c.height() / 2, 8);
    c.roundRect(0, 0, c.width(), c.height(), r, kRim);
    c.roundRect(2, 2, c.width() - 4, c.height() - 4, std::max(0, r - 2), shade(tone, -70));
}

void icon(Canvas& c, Rgba tone) {
    // r is half the shorter side and sizes the whole emblem: at 64 × 64 it is 32, giving a corner
    // of 8, a disc of radius 21 and a diamond reaching 16 up and down and 10 sideways.
    const int w = c.width(), h = c.height(), r = std::min(w, h) / 2;
    c.roundRect(0, 0, w, h, std::max(2, r / 4), kRim);
    c.roundRect(2, 2, w - 4, h - 4, std::max(1, r / 4 - 1), shade(tone, -35));
    c.ellipse(w / 2, h / 2, r * 2 / 3, r * 2 / 3, shade(tone, 45));
    // An emblem: a diamond on the disc.
    c.polygon({{w / 2, h / 2 - r / 2}, {w / 2 + r / 3, h / 2}, {w / 2, h / 2 + r / 2}, {w / 2 - r / 3, h / 2}},
              shade(tone, -20));
}

void mark(Canvas& c, Rgba tone) {
    const int w = c.width(), h = c.height();
    c.ellipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1, kRim);
    c.ellipse(w / 2, h / 2, std::max(1, w / 2 - 2), std::max(1, h / 2 - 2), shade(tone, 40));
}

void line(Canvas& c, Rgba tone) {
    // Runs along the longer side, horizontal for a square, centred and a third of the shorter side
    // thick: a height of 9 gives rows 3 to 5.
    const int t = std::max(1, std::min(c.width(), c.height()) / 3);
    if (c.width() >= c.height())
        c.fill(0, (c.height() - t) / 2, c.width(), t, shade(tone, 30));
    else
        c.fill((c.width() - t) / 2, 0, t, c.height(), shade(tone, 30));
}

void text(Canvas& c, Rgba tone, const std::string& name) {
    const std::string word = shortName(name);
    // Starts from the height and shrinks until the word fits with 4 pixels to spare. At scale 1 it
    // stops regardless, and a word still too wide begins at x = 0 and runs off the right edge.
    int scale = std::max(1, c.height() / 8);
    while (scale > 1 && Canvas::textWidth(word, scale) > c.width() - 4) --scale;
    const int w = Canvas::textWidth(word, scale);
    const int x = std::max(0, (c.width() - w) / 2), y = std::max(0, (c.height() - 5 * scale) / 2);
    // Four copies shifted by one pixel form the outline, so they must be drawn before the coloured
    // word.
    for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) c.text(x + dx, y + dy, word, scale, kRim);
    c.text(x, y, word, scale, shade(tone, 70));
}

void portrait(Canvas& c, Rgba tone) {
    const int w = c.width(), h = c.height();
    c.roundRect(0, 0, w, h, std::min(w, h) / 5, kRim);
    c.roundRect(2, 2, w - 4, h - 4, std::min(w, h) / 5 - 1, shade(tone, -30));
    c.ellipse(w / 2, h * 2 / 5, w / 5, h / 5, {236, 204, 170, 255});
    // Painted over the upper part of the face: at h = 100 the face spans rows 20 to 60 and this
    // cap 18 to 38.
    c.ellipse(w / 2, h * 2 / 5 - h / 8, w / 5, h / 10, shade(tone, -60));
    c.roundRect(w / 4, h * 3 / 5, w / 2, h / 3, w / 8, shade(tone, 30));
}

void arrow(Canvas& c, Rgba tone) {
    const int w = c.width(), h = c.height();
    // Points down, with the tip on the bottom row; the second polygon repeats the shape further
    // in, so the first shows as a rim.
    c.polygon({{w / 2, h - 1}, {w - 1, h / 2}, {w * 2 / 3, h / 2}, {w * 2 / 3, 0}, {w / 3, 0}, {w / 3, h / 2}, {0, h / 2}},
              kRim);
    c.polygon({{w / 2, h - 4}, {w - 5, h / 2 + 1}, {w * 2 / 3 - 2, h / 2 + 1}, {w * 2 / 3 - 2, 2}, {w / 3 + 2, 2},
               {w / 3 + 2, h / 2 + 1}, {4, h / 2 + 1}},
              shade(tone, 50));
}

}  // namespace

std::string shortName(const std::string& name) {
    std::string s = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
    // Each ending is tried once, in this order: "ui/foo.pvr.ccz" becomes "foo", while
    // "foo.png.jpg" keeps its ".png".
    for (const char* ext : {".pvr.ccz", ".png", ".jpg"})
        if (s.ends_with(ext)) s.resize(s.size() - std::string_view(ext).size());
    return s;
}

Canvas paintPicture(const std::string& name, int width, int height, Kind kind, const std::string& owner) {
    Canvas c(width, height);
    const Rgba tone = toneOf(owner, 120);
    Rgba ink = kInkLight;
    // A tone taken from the owner gives its panels, frames and cells one shared colour, while
    // icons, bars and portraits vary with their own name. A case that breaks goes on to the corner
    // name; one that returns stays unlabelled.
    switch (kind) {
        case Kind::Panel: panel(c, tone); break;
        case Kind::Backdrop: backdrop(c, tone); break;
        case Kind::Button: button(c, toneOf(owner + "/button", 130)); break;
        case Kind::Tab: tab(c, toneOf(owner + "/tab", 120)); break;
        case Kind::Frame: frame(c, tone); break;
        case Kind::Cell: cell(c, tone); break;
        case Kind::Bar: bar(c, toneOf(name, 130)); break;
        case Kind::BarFrame: barFrame(c, tone); break;
        case Kind::Icon: icon(c, toneOf(name, 130)); break;
        case Kind::Mark: mark(c, toneOf(name, 150)); return c;
        case Kind::Line: line(c, tone); return c;
        case Kind::Text: text(c, toneOf(name, 150), name); return c;
        case Kind::Portrait: portrait(c, toneOf(name, 120)); break;
        case Kind::Arrow: arrow(c, toneOf(name, 150)); return c;
        case Kind::Shade: c.fill(0, 0, width, height, {0, 0, 0, 150}); return c;
    }
    nameCorner(c, name, ink);
    return c;
}

}  // namespace sample_art
