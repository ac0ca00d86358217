#pragma once
// A picture known by its key and size. Headless there are no pixels.

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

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
    // A reload after a context loss may find the picture changed; non-positive sizes are ignored.
    void setPixelSize(int w, int h) {
        if (w <= 0 || h <= 0) return;
        width_ = w;
        height_ = h;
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
};

}  // namespace eng
