#pragma once
// A picture known by its key and size. The recorder needs no pixels; a renderer that draws them keeps
// what it made of a texture with the texture (see pixels()).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"

namespace eng {

class Texture;

// What a text texture shows, for a renderer that draws glyphs. Places are in points from the texture's
// top left, rows running down as in every picture.
struct TextDrawing {
    struct Line {
        std::string text;
        Vec2 origin;  // the top left of the line's box
    };
    // A picture font's character: its part of the font's picture and where it lands.
    struct Cell {
        char32_t character = 0;
        Rect source;  // pixels of `cellPicture`; empty when the font has no entry for it
        Rect place;
    };
    struct Outline {
        Color3B color;
        float size = 0;
    };
    struct Shadow {
        Vec2 offset;  // points, y up
        float opacity = 0;
        float blur = 0;
    };

    std::string font;
    float size = 0;  // the font size in points
    float lineHeight = 0;
    std::vector<Line> lines;
    std::optional<Outline> outline;
    std::optional<Shadow> shadow;
    // Picture-font labels draw cells instead of lines.
    RefPtr<Texture> cellPicture;
    std::vector<Cell> cells;
};

class Texture : public Ref {
public:
    enum class Filter { Smooth, Nearest };

    // Autoreleased; null for a non-positive size.
    static Texture* create(std::string key, int pixelWidth, int pixelHeight, bool placeholder = false);
    // A texture rendered from a text; an empty text may give a 0 × 0 one. Never cached.
    static Texture* createForText(std::string text, int pixelWidth, int pixelHeight);

    // The full path of its file, or the name it was registered under when there is no file.
    const std::string& key() const { return key_; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    // True for the stand-in made for a picture found nowhere.
    bool isPlaceholder() const { return placeholder_; }
    // Points at content scale 1.
    Size contentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    Filter filter() const { return filter_; }
    void setFilter(Filter f) { filter_ = f; }
    // The text a texture was rendered from, empty for pictures.
    const std::string& text() const { return text_; }
    // How a text texture's text lies in it; nothing for pictures.
    const TextDrawing* textDrawing() const { return drawing_.get(); }
    // Replaces the description; what a renderer made of the old one is dropped.
    void setTextDrawing(TextDrawing drawing);

    // What a pixel renderer made of this texture, kept so that it is made once: the decoded picture,
    // the drawn text or a render target's surface. `made` is the maker's note of what for (0: nothing
    // tried yet); an image left empty after a try means the texture has no pixels of its own.
    struct Pixels {
        std::shared_ptr<Image> image;
        uint64_t made = 0;
        // The stand-in boxes drawn for a texture without pixels of its own, each with the maker's note
        // of what for (a size, a character), the last used first.
        std::vector<std::pair<uint64_t, std::shared_ptr<Image>>> standIns;
    };
    Pixels& pixels() const { return pixels_; }
    // A reload after a context loss may find the picture changed; non-positive sizes are ignored.
    void setPixelSize(int w, int h) {
        if (w <= 0 || h <= 0) return;
        width_ = w;
        height_ = h;
        pixels_ = {};
    }

private:
    Texture(std::string key, int w, int h, bool placeholder)
        : key_(std::move(key)), width_(w), height_(h), placeholder_(placeholder) {}

    std::string key_;
    int width_;
    int height_;
    bool placeholder_;
    Filter filter_ = Filter::Smooth;
    std::string text_;
    std::unique_ptr<const TextDrawing> drawing_;
    mutable Pixels pixels_;
};

}  // namespace eng
