#pragma once
// A picture known by its key and size. Headless there are no pixels.

#include <string>

#include "engine/base/Ref.h"

namespace eng {

class Texture : public Ref {
public:
    // Autoreleased; null for a non-positive size.
    static Texture* create(std::string key, int pixelWidth, int pixelHeight, bool placeholder = false);

    // The full path of its file, or the name it was registered under when there is no file.
    const std::string& key() const { return key_; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    // True for the stand-in made for a picture found nowhere.
    bool isPlaceholder() const { return placeholder_; }

private:
    Texture(std::string key, int w, int h, bool placeholder)
        : key_(std::move(key)), width_(w), height_(h), placeholder_(placeholder) {}

    std::string key_;
    int width_;
    int height_;
    bool placeholder_;
};

}  // namespace eng
