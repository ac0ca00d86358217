/*
 * Measures text and breaks it into lines through one replaceable provider. layoutText cuts the
 * text at line breaks and hands each paragraph to wrap, which appends finished lines whose widths
 * are still 0. Only then are the widths measured and the block's size taken from them.
 */
#include "engine/text/TextMetrics.h"

#include <algorithm>

#include "engine/base/SharedInstance.h"
#include "engine/text/Utf8.h"

namespace eng {

float DefaultMetrics::textWidth(std::string_view text, std::string_view, float size) const {
    if (auto it = widths_.find(std::string(text)); it != widths_.end()) return it->second;
    float w = 0;
    for (std::size_t i = 0; i < text.size();) {
        Utf8Char c = decodeUtf8(text, i);
        w += (c.codePoint < 0x80 ? 0.5f : 1.0f) * size;
        i += c.length;
    }
    return w;
}

namespace {
std::unique_ptr<MetricsProvider>& slot() { return sharedInstanceSlot<MetricsProvider, DefaultMetrics>(); }

// Greedy wrap of one paragraph by the advance of each character.
void wrap(std::string_view para, std::string_view font, float size, float box, std::vector<TextLine>& out) {
    const MetricsProvider& m = textMetrics();
    // The paragraph is measured whole first, so a width fixed with setWidth can keep it on one
    // line whatever its characters add up to.
    if (box <= 0 || m.textWidth(para, font, size) <= box) {
        out.push_back({std::string(para), 0});
        return;
    }
    std::size_t start = 0;
    float width = 0;
    for (std::size_t i = 0; i < para.size();) {
        std::size_t len = decodeUtf8(para, i).length;
        float w = m.textWidth(para.substr(i, len), font, size);
        // With size 20 and box 25, "abcd" advances 10 per character: c would reach 30, so "ab" is
        // pushed and "cd" follows. Requiring i > start keeps an over-wide character from pushing
        // an empty line before it.
        if (i > start && width + w > box) {
            out.push_back({std::string(para.substr(start, i - start)), 0});
            start = i;
            width = 0;
        }
        width += w;
        i += len;
    }
    out.push_back({std::string(para.substr(start)), 0});
}
}  // namespace

MetricsProvider& textMetrics() { return *slot(); }

void setTextMetrics(std::unique_ptr<MetricsProvider> provider) {
    // Null is ignored because textMetrics() dereferences the slot unchecked. Replacing destroys
    // the earlier provider, so references to it end here.
    if (provider) slot() = std::move(provider);
}

DefaultMetrics* defaultTextMetrics() { return dynamic_cast<DefaultMetrics*>(slot().get()); }

TextLayout layoutText(std::string_view text, std::string_view font, float size, float boxWidth) {
    TextLayout layout;
    layout.lineHeight = textMetrics().lineHeight(font, size);
    if (text.empty()) return layout;
    for (std::size_t start = 0;;) {
        std::size_t nl = text.find('\n', start);
        wrap(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start), font, size,
             boxWidth, layout.lines);
        if (nl == std::string_view::npos) break;
        // After a final line break start equals the text's size, which substr accepts, so "a\n"
        // gives two lines.
        start = nl + 1;
    }
    for (TextLine& line : layout.lines) {
        line.width = textMetrics().textWidth(line.text, font, size);
        layout.size.width = std::max(layout.size.width, line.width);
    }
    layout.size.height = layout.lineHeight * static_cast<float>(layout.lines.size());
    return layout;
}

}  // namespace eng
