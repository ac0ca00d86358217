#pragma once
// A picture being painted: straight (not premultiplied) RGBA, rows from the top, with the few shapes
// the sample art is made of. Every operation clips to the picture and paints the same pixels on
// every machine (whole-pixel shapes, integer arithmetic where it counts).

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/Image.h"

namespace sample_art {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

// The colour moved towards white (amount > 0) or black (amount < 0), amount in -255..255.
Rgba shade(Rgba c, int amount);
Rgba withAlpha(Rgba c, uint8_t a);
// A steady colour for a name (a window's tone, a unit's body): the same name, the same colour.
Rgba toneOf(std::string_view name, int lightness = 150);

class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height, Rgba fill = {0, 0, 0, 0});

    int width() const { return width_; }
    int height() const { return height_; }
    Rgba at(int x, int y) const;
    const std::vector<Rgba>& pixels() const { return pixels_; }

    // Source-over of one pixel.
    void blend(int x, int y, Rgba c);
    void set(int x, int y, Rgba c);
    void fill(int x, int y, int w, int h, Rgba c);
    // A rectangle's outline, `thickness` pixels inwards.
    void outline(int x, int y, int w, int h, int thickness, Rgba c);
    // A rectangle with rounded corners of radius r.
    void roundRect(int x, int y, int w, int h, int r, Rgba c);
    // A vertical run of colour from top to bottom over the rectangle.
    void gradient(int x, int y, int w, int h, Rgba top, Rgba bottom);
    void ellipse(int cx, int cy, int rx, int ry, Rgba c);
    // The ring between two ellipses of the same centre.
    void ring(int cx, int cy, int rx, int ry, int thickness, Rgba c);
    // A line of the given thickness from (x0, y0) to (x1, y1).
    void line(int x0, int y0, int x1, int y1, int thickness, Rgba c);
    // A filled convex polygon (corners in order).
    void polygon(const std::vector<std::pair<int, int>>& corners, Rgba c);
    // Text in the small built-in 3 x 5 face (letters, digits, "_", ".", "-", "/"), `scale` pixels a dot,
    // from its top-left corner. Returns the width painted.
    int text(int x, int y, std::string_view text, int scale, Rgba c);
    static int textWidth(std::string_view text, int scale);

    // The smallest rectangle holding every pixel that is not fully transparent; w = 0 when none.
    struct Box {
        int x = 0, y = 0, w = 0, h = 0;
    };
    Box opaqueBox() const;
    Canvas crop(const Box& box) const;
    // Pasted with its top-left corner at (x, y), replacing what is there.
    void paste(const Canvas& other, int x, int y);
    // Turned a quarter clockwise.
    Canvas turnedClockwise() const;
    Canvas mirrored() const;

    // The engine's picture (premultiplied), for the PNG writer.
    eng::Image image() const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgba> pixels_;
};

}  // namespace sample_art
