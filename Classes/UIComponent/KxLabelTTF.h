#pragma once
// A TrueType text sprite whose outline and underline are baked once per change: the outline goes into
// a render texture (shifted copies in the stroke colour, then the text itself) shown as the sprite's
// texture, so a stroked label costs one quad a frame.

#include <string>
#include <string_view>

#include "engine/base/Geometry.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/LabelProtocol.h"
#include "engine/text/TextMetrics.h"

class KxLabelTTF : public eng::Sprite, public eng::LabelProtocol {
public:
    static constexpr int kUnderlineTag = 128;

    static KxLabelTTF* create();
    static KxLabelTTF* create(std::string_view text, std::string_view fontName, float fontSize);
    static KxLabelTTF* create(std::string_view text, std::string_view fontName, float fontSize,
                              eng::Size dimensions, eng::TextAlignment hAlignment);
    static KxLabelTTF* create(std::string_view text, std::string_view fontName, float fontSize,
                              eng::Size dimensions, eng::TextAlignment hAlignment,
                              eng::VerticalTextAlignment vAlignment);

    ~KxLabelTTF() override = default;
    // An empty text in "Helvetica" 12.
    bool init() override;
    bool initWithString(std::string_view text, std::string_view fontName, float fontSize);
    bool initWithString(std::string_view text, std::string_view fontName, float fontSize, eng::Size dimensions,
                        eng::TextAlignment hAlignment);
    bool initWithString(std::string_view text, std::string_view fontName, float fontSize, eng::Size dimensions,
                        eng::TextAlignment hAlignment, eng::VerticalTextAlignment vAlignment);

    void setString(std::string_view text) override;
    // A null text is refused (logged as an assertion); the label keeps its text.
    void setString(const char* text);
    const std::string& getString() const override { return m_string; }

    void setFontName(std::string_view name);
    const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    void setDimensions(eng::Size dimensions);
    eng::Size getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(eng::TextAlignment a);
    eng::TextAlignment getHorizontalAlignment() const { return m_hAlignment; }
    void setVerticalAlignment(eng::VerticalTextAlignment a);
    eng::VerticalTextAlignment getVerticalAlignment() const { return m_vAlignment; }

    void setStroke(float width, eng::Color3B colour);
    void setStroke(float width) { setStroke(width, eng::Color3B{0, 0, 0}); }
    void setStroke(eng::Color3B colour) { setStroke(1, colour); }
    void setStroke() { setStroke(1, eng::Color3B{0, 0, 0}); }
    void setUnderline(eng::Color3B colour);
    void removeUnderline();

    void updateTexture();
    void updateStrokeAndUnderline();

    bool isStroked() const { return m_stroked; }
    bool isUnderlined() const { return m_underlined; }
    float strokeWidth() const { return m_strokeWidth; }
    eng::Color3B strokeColor() const { return m_strokeColor; }
    // The render texture of the last outline (what it holds can be inspected); none before one.
    eng::RenderTexture* strokeTexture() const { return m_strokeTexture.get(); }

protected:
    KxLabelTTF() = default;

private:
    // Stores a setting that differs and renders again, unless there is no text to show.
    template <class T, class V>
    void change(T& field, const V& value);

    eng::Size m_dimensions;
    eng::TextAlignment m_hAlignment = eng::TextAlignment::Left;
    eng::VerticalTextAlignment m_vAlignment = eng::VerticalTextAlignment::Top;
    std::string m_fontName;
    float m_fontSize = 0;
    std::string m_string;
    bool m_stroked = false;
    bool m_underlined = false;
    float m_strokeWidth = 0;
    eng::Color3B m_strokeColor{0, 0, 0};
    eng::Color3B m_underlineColor;
    eng::RefPtr<eng::RenderTexture> m_strokeTexture;
};
