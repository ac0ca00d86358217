#pragma once
// Labels of a TrueType font name, a bitmap font (.fnt) and a character map picture, all measured
// without a display. Each draws one textured quad whose texture records the text.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/sprites/Sprite.h"
#include "engine/text/LabelProtocol.h"
#include "engine/text/TextMetrics.h"

namespace eng {

// A texture of a text, sized to its metrics box: the dimensions where given (a zero height means the
// wrapped text's height), else the text's own size. An empty text without dimensions gives 0 × 0.
Texture* createTextTexture(std::string_view text, std::string_view font, float size, Size dimensions = {},
                           TextAlignment align = TextAlignment::Left,
                           VerticalTextAlignment valign = VerticalTextAlignment::Top);

// Content size: without dimensions, the widest line × lines × line height; with (w, 0), w × the wrapped
// lines' height; with (w, h), w × h, the lines that do not fit dropped (and counted).
class TextLabel : public Sprite, public LabelProtocol {
public:
    static TextLabel* create(std::string_view text, std::string_view font, float size, Size dimensions = {},
                             TextAlignment align = TextAlignment::Left,
                             VerticalTextAlignment valign = VerticalTextAlignment::Top);

    void setString(std::string_view text) override;
    const std::string& getString() const override { return text_; }
    void setFontName(std::string_view font);
    const std::string& fontName() const { return font_; }
    void setFontSize(float size);
    float fontSize() const { return size_; }
    void setDimensions(Size dimensions);
    Size dimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextAlignment a);
    TextAlignment horizontalAlignment() const { return align_; }
    void setVerticalAlignment(VerticalTextAlignment a);
    VerticalTextAlignment verticalAlignment() const { return valign_; }

    // The lines shown (after wrapping and dropping) and how many did not fit the box.
    const TextLayout& layout() const { return layout_; }
    std::size_t droppedLineCount() const { return dropped_; }
    // The block of shown lines inside the content, placed by both alignments.
    Rect textRect() const;

    // Drawn around and under the glyphs; the content size stays.
    void enableStroke(Color3B color, float size);
    void disableStroke();
    struct Stroke {
        Color3B color;
        float size;
    };
    const std::optional<Stroke>& stroke() const { return stroke_; }
    void enableShadow(Vec2 offset, float opacity, float blur);
    void disableShadow();
    struct Shadow {
        Vec2 offset;
        float opacity;
        float blur;
    };
    const std::optional<Shadow>& shadow() const { return shadow_; }

    void draw(Renderer& renderer) override;

protected:
    TextLabel() = default;

private:
    void relayout();
    // Tells the texture how the lines lie in it, with the outline and shadow.
    void describe();

    std::string text_;
    std::string font_;
    float size_ = 0;
    Size dimensions_;
    TextAlignment align_ = TextAlignment::Left;
    VerticalTextAlignment valign_ = VerticalTextAlignment::Top;
    TextLayout layout_;
    std::size_t dropped_ = 0;
    std::optional<Stroke> stroke_;
    std::optional<Shadow> shadow_;
};

// A label of a bitmap font. Advances and the line height come from the .fnt file when it exists, else
// from the registry; a font found in neither gives no label in strict picture mode and nominal metrics
// (logged once) in placeholder mode.
class BitmapFontLabel : public Sprite, public LabelProtocol {
public:
    static BitmapFontLabel* create(std::string_view text, std::string_view fntFile);
    // Metrics for a font without a file: every character advances `advance`.
    static void registerFont(std::string_view fntFile, float advance, float lineHeight);

    void setString(std::string_view text) override;
    const std::string& getString() const override { return text_; }
    const std::string& fontFile() const { return fnt_; }
    void draw(Renderer& renderer) override;

    // A character's entry in the .fnt file: its cell on the font's picture, where the cell is drawn
    // relative to the pen, and how far the pen then moves.
    struct Glyph {
        Rect rect;
        Vec2 offset;
        float advance = 0;
    };
    // Nothing for a character the file does not list (and for fonts without a file).
    std::optional<Glyph> glyph(char32_t c) const;

    struct Font;

protected:
    BitmapFontLabel() = default;

private:
    std::string text_;
    std::string fnt_;
    std::shared_ptr<const Font> font_;
    RefPtr<Texture> picture_;  // the font's picture, when its file names one
};

// A label drawn from a character map picture: fixed cells of item width × height, the first cell
// holding `firstChar`. Each character is one quad of its cell.
class CharMapLabel : public Sprite, public LabelProtocol {
public:
    static CharMapLabel* create(std::string_view text, std::string_view charMapFile, int itemWidth, int itemHeight,
                                unsigned char firstChar);

    void setString(std::string_view text) override;
    const std::string& getString() const override { return text_; }
    void draw(Renderer& renderer) override;

protected:
    CharMapLabel() = default;

private:
    std::string text_;
    int itemWidth_ = 0;
    int itemHeight_ = 0;
    unsigned char first_ = 0;
};

}  // namespace eng
