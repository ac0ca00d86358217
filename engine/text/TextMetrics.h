#pragma once
// Text measurement behind every label. The default is deterministic: an ASCII code point advances
// 0.5 × the font size, any other (an invalid byte included) 1.0 ×; a line is 1.25 × the size high.
// Font names are keys only: an unknown one never fails. Tests may set the width of whole strings, or
// replace the provider (a font-backed one can come later).

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

enum class TextAlignment { Left, Center, Right };
enum class VerticalTextAlignment { Top, Center, Bottom };

class MetricsProvider {
public:
    virtual ~MetricsProvider() = default;
    // The advance of one line of UTF-8 text (no line breaks in it).
    virtual float textWidth(std::string_view text, std::string_view font, float size) const = 0;
    virtual float lineHeight(std::string_view font, float size) const = 0;
};

class DefaultMetrics : public MetricsProvider {
public:
    float textWidth(std::string_view text, std::string_view font, float size) const override;
    float lineHeight(std::string_view font, float size) const override { return 1.25f * size; }
    // Fixes the width of exactly this line of text, whatever the font and size.
    void setWidth(std::string text, float width) { widths_[std::move(text)] = width; }

private:
    std::unordered_map<std::string, float> widths_;
};

struct TextLine {
    std::string text;
    float width = 0;
};

struct TextLayout {
    std::vector<TextLine> lines;
    float lineHeight = 0;
    // The widest line × lines × line height.
    Size size;
};

// The provider in use; an engine reset brings back a fresh default.
MetricsProvider& textMetrics();
void setTextMetrics(std::unique_ptr<MetricsProvider> provider);
// The default provider, for setting widths; nothing when another provider is in use.
DefaultMetrics* defaultTextMetrics();

// Breaks at "\n" and, with a positive box width, wraps on character boundaries; a character wider than
// the box gets a line of its own. An empty text has no lines.
TextLayout layoutText(std::string_view text, std::string_view font, float size, float boxWidth = 0);

}  // namespace eng
