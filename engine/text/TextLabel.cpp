/*
 * Lays texts out and shows them as sprites in three ways. A plain label fits its text into a box,
 * makes a text texture of that size and attaches a drawing that says where each line lies. A
 * bitmap font label takes its font from a shared store and attaches a drawing made of cells
 * instead. A character map label makes no text texture: it keeps the grid picture as its texture
 * and draws a quad for each byte it can show. In the plain label, changes that can alter the size
 * rebuild the texture, while alignment, stroke and shadow only replace the drawing.
 */
#include "engine/text/TextLabel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/base/SharedInstance.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/Utf8.h"

namespace eng {
namespace {

// Lays the text out into its box; returns the content size and counts the lines the box drops.
Size fitText(std::string_view text, std::string_view font, float size, Size dims, TextLayout& layout,
             std::size_t& dropped) {
    layout = layoutText(text, font, size, dims.width);
    dropped = 0;
    if (dims.height > 0 && layout.lineHeight > 0) {
        // The small addition keeps a box meant for a whole number of lines from losing one to
        // rounding: a quotient of 2.99995 still counts as 3 lines.
        auto fits = static_cast<std::size_t>(std::floor(dims.height / layout.lineHeight + 1e-4f));
        if (layout.lines.size() > fits) {
            dropped = layout.lines.size() - fits;
            layout.lines.resize(fits);
            // The widest line may be among the dropped ones, so the width is taken anew from those
            // left. With no line left the size is 0 by 0.
            layout.size.width = 0;
            for (const TextLine& l : layout.lines) layout.size.width = std::max(layout.size.width, l.width);
            layout.size.height = layout.lineHeight * static_cast<float>(fits);
        }
    }
    // Without a positive width the box is as large as the text itself, and a height given alone
    // only limits the number of lines.
    if (dims.width <= 0) return layout.size;
    return {dims.width, dims.height > 0 ? dims.height : layout.size.height};
}

int pixels(float points) { return static_cast<int>(std::ceil(points - 1e-4f)); }

// Each line placed in the box by the alignments: the block of lines vertically, each line across.
TextDrawing describeLines(const TextLayout& layout, std::string_view font, float size, Size box, TextAlignment align,
                          VerticalTextAlignment valign) {
    TextDrawing d;
    d.font = font;
    d.size = size;
    d.lineHeight = layout.lineHeight;
    // Three lines of 20 make a block of 60. In a box 100 high it starts at 0, at 20 when centred
    // and at 40 when set to the bottom.
    float block = layout.lineHeight * static_cast<float>(layout.lines.size());
    float top = valign == VerticalTextAlignment::Top      ? 0
                : valign == VerticalTextAlignment::Center ? (box.height - block) / 2
                                                          : box.height - block;
    for (const TextLine& line : layout.lines) {
        float x = align == TextAlignment::Left ? 0 : align == TextAlignment::Center ? (box.width - line.width) / 2
                                                                                     : box.width - line.width;
        d.lines.push_back({line.text, Vec2(x, top)});
        top += layout.lineHeight;
    }
    return d;
}

}  // namespace

// Does for a bare texture what relayout and describe do for a label, without stroke or shadow. The
// texture is autoreleased, so a caller that keeps it must retain it.
Texture* createTextTexture(std::string_view text, std::string_view font, float size, Size dimensions,
                           TextAlignment align, VerticalTextAlignment valign) {
    TextLayout layout;
    std::size_t dropped = 0;
    Size box = fitText(text, font, size, dimensions, layout, dropped);
    Texture* texture = Texture::createForText(std::string(text), pixels(box.width), pixels(box.height));
    texture->setTextDrawing(describeLines(layout, font, size, box, align, valign));
    return texture;
}

// --- TextLabel ---

TextLabel* TextLabel::create(std::string_view text, std::string_view font, float size, Size dimensions,
                             TextAlignment align, VerticalTextAlignment valign) {
    TextLabel* label = initAndAutorelease(new TextLabel);
    label->text_ = text;
    label->font_ = std::move(font);
    label->size_ = size;
    label->dimensions_ = dimensions;
    label->align_ = align;
    label->valign_ = valign;
    // The fields above are set directly so that the text is laid out once; most setters would lay
    // it out again each time.
    label->relayout();
    return label;
}

void TextLabel::relayout() {
    Size box = fitText(text_, font_, size_, dimensions_, layout_, dropped_);
    setTexture(Texture::createForText(text_, pixels(box.width), pixels(box.height)));
    setTextureRect(Rect(0, 0, box.width, box.height));
    // Must come last: it writes to the texture just set and aligns the lines within contentSize(),
    // which has to be the new box by then.
    describe();
}

// Needs a layout from relayout. Setting the drawing also drops the texture's pixels, so that a
// renderer draws the text again with the new alignment, stroke or shadow.
void TextLabel::describe() {
    TextDrawing d = describeLines(layout_, font_, size_, contentSize(), align_, valign_);
    if (stroke_) d.outline = TextDrawing::Outline{stroke_->color, stroke_->size};
    if (shadow_) d.shadow = TextDrawing::Shadow{shadow_->offset, shadow_->opacity, shadow_->blur};
    texture()->setTextDrawing(std::move(d));
}

void TextLabel::setString(std::string_view text) {
    // An unchanged text keeps its layout and texture. TextField gains from this, as its refresh
    // passes the text again even when only a colour changed.
    if (text == text_) return;
    text_ = text;
    relayout();
}

void TextLabel::setFontName(std::string_view font) {
    font_ = font;
    relayout();
}

void TextLabel::setFontSize(float size) {
    size_ = size;
    relayout();
}

void TextLabel::setDimensions(Size dimensions) {
    dimensions_ = dimensions;
    relayout();
}

void TextLabel::setHorizontalAlignment(TextAlignment a) {
    align_ = a;
    // Alignment moves the lines within the box but leaves wrapping and size alone, so no new
    // texture is needed.
    describe();
}

void TextLabel::setVerticalAlignment(VerticalTextAlignment a) {
    valign_ = a;
    describe();
}

Rect TextLabel::textRect() const {
    Size c = contentSize();
    Size t = layout_.size;
    float x = align_ == TextAlignment::Left ? 0 : align_ == TextAlignment::Center ? (c.width - t.width) / 2
                                                                                   : c.width - t.width;
    // Here y runs up, while the drawing's rows run down: a text 40 high in a box 100 high has y =
    // 60 at the top, 30 in the centre and 0 at the bottom.
    float y = valign_ == VerticalTextAlignment::Top      ? c.height - t.height
              : valign_ == VerticalTextAlignment::Center ? (c.height - t.height) / 2
                                                         : 0;
    return Rect(x, y, t.width, t.height);
}

void TextLabel::enableStroke(Color3B color, float size) {
    stroke_ = Stroke{color, size};
    describe();
}

void TextLabel::disableStroke() {
    stroke_.reset();
    describe();
}

void TextLabel::enableShadow(Vec2 offset, float opacity, float blur) {
    shadow_ = Shadow{offset, opacity, blur};
    describe();
}

void TextLabel::disableShadow() {
    shadow_.reset();
    describe();
}

void TextLabel::draw(Renderer& renderer) {
    // The size can be 0 even with a text: a box without a width and lower than one line drops all
    // its lines.
    if (text_.empty() || contentSize().width <= 0 || contentSize().height <= 0) return;
    Sprite::draw(renderer);
}

// --- BitmapFontLabel ---

struct BitmapFontLabel::Font {
    std::string picture;  // the page picture, by the path the font file names it relative to itself
    float lineHeight = 0;
    float nominalAdvance = 0;  // for characters the font does not list, and fonts without a file
    std::unordered_map<char32_t, Glyph> glyphs;

    // Expects a single line. Steps by decoded characters, not bytes, and adds up their advances;
    // setString moves its pen by the same amounts, so measured width and placed cells agree.
    float width(std::string_view line) const {
        float w = 0;
        for (std::size_t i = 0; i < line.size();) {
            Utf8Char c = decodeUtf8(line, i);
            auto it = glyphs.find(c.codePoint);
            w += it != glyphs.end() ? it->second.advance : nominalAdvance;
            i += c.length;
        }
        return w;
    }
};

namespace {

// With these two, "abc" measures 30 by 20 when its font is not found and the texture cache is in
// placeholder mode.
constexpr float kNominalAdvance = 10;
constexpr float kNominalLineHeight = 20;

// The value of `key=` in a .fnt line, or nothing (also for "inf" or "nan", which strtof takes).
std::optional<float> fntField(std::string_view line, std::string_view key) {
    // A match counts only at the line's start or after a blank, and with "=" right behind it. So
    // "x" is not found in "xadvance=", nor "id" in "width="; the search then goes on one place
    // further.
    for (std::size_t at = line.find(key); at != std::string_view::npos; at = line.find(key, at + 1)) {
        bool starts = at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t';
        std::size_t eq = at + key.size();
        if (!starts || eq >= line.size() || line[eq] != '=') continue;
        // Copied because strtof needs a terminated string. When no blank follows, the count comes
        // out huge and substr stops at the line's end.
        std::string value(line.substr(eq + 1, line.find_first_of(" \t\r", eq + 1) - (eq + 1)));
        char* end = nullptr;
        float f = std::strtof(value.c_str(), &end);
        if (end == value.c_str() || !std::isfinite(f)) return std::nullopt;
        return f;
    }
    return std::nullopt;
}

// The quoted value of `key="..."` in a .fnt line, or nothing.
std::optional<std::string> fntQuoted(std::string_view line, std::string_view key) {
    // The value ends at the next quote and not at a blank, so file names may contain spaces.
    std::string pattern = std::string(key) + "=\"";
    std::size_t at = line.find(pattern);
    if (at == std::string_view::npos) return std::nullopt;
    std::size_t from = at + pattern.size(), to = line.find('"', from);
    if (to == std::string_view::npos) return std::nullopt;
    return std::string(line.substr(from, to - from));
}

std::optional<BitmapFontLabel::Font> parseFnt(std::string_view text, std::string_view folder) {
    BitmapFontLabel::Font font;
    bool common = false;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t nl = text.find('\n', start);
        std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        start = nl == std::string_view::npos ? text.size() : nl + 1;
        // The blank after each tag matters: it keeps a line that starts with "chars " from being
        // read as a "char " line. Of several pages, the first with a file name is used.
        if (line.starts_with("page ") && font.picture.empty()) {
            if (auto file = fntQuoted(line, "file"); file && !file->empty()) font.picture = std::string(folder) + *file;
        } else if (line.starts_with("common ")) {
            if (auto h = fntField(line, "lineHeight"); h && *h > 0) {
                font.lineHeight = *h;
                common = true;
            }
        } else if (line.starts_with("char ")) {
            auto id = fntField(line, "id");
            auto adv = fntField(line, "xadvance");
            // Checked while the id is still a float, since converting a negative or huge one to
            // char32_t is undefined. start has already moved on, so continue goes to the next
            // line.
            if (!id || !adv || *id < 0 || *id > 0x10FFFF) continue;  // not a character
            // Missing fields count as 0, so a character needs no more than its id and advance. A
            // repeated id replaces the earlier glyph.
            auto field = [&](std::string_view key) { return fntField(line, key).value_or(0); };
            font.glyphs[static_cast<char32_t>(*id)] =
                BitmapFontLabel::Glyph{Rect(field("x"), field("y"), field("width"), field("height")),
                                       Vec2(field("xoffset"), field("yoffset")), *adv};
        }
    }
    // Lines cannot be stacked without a positive line height, so the whole font is refused; find
    // then logs it and tries the registered ones.
    if (!common) return std::nullopt;
    return font;
}

using FontPtr = std::shared_ptr<const BitmapFontLabel::Font>;

struct FontStore {
    std::unordered_map<std::string, FontPtr> fonts;  // read from files
    std::unordered_map<std::string, FontPtr> registered;
    std::set<std::string> loggedMissing;

    // Tries fonts already read, then the file, then registered fonts, so a readable file wins over
    // a registration. Only fonts read from files are stored; nominal metrics are made anew on each
    // call, so a file that turns up later is still picked up.
    FontPtr find(const std::string& fnt) {
        if (auto it = fonts.find(fnt); it != fonts.end()) return it->second;
        if (auto data = FileUtils::shared().getFileData(fnt)) {
            std::string_view folder(fnt);
            // Keeps the slash, because parseFnt puts folder and picture name together as they are:
            // "fonts/a.fnt" gives "fonts/", and "a.fnt" gives an empty folder.
            folder = folder.substr(0, folder.rfind('/') == std::string_view::npos ? 0 : folder.rfind('/') + 1);
            if (auto parsed = parseFnt(std::string_view(data->data(), data->size()), folder))
                return fonts[fnt] = std::make_shared<const BitmapFontLabel::Font>(std::move(*parsed));
            log("bitmap font not readable: %s", fnt.c_str());
        }
        if (auto it = registered.find(fnt); it != registered.end()) return it->second;
        if (TextureCache::shared().mode() == TextureCache::Mode::Strict) return nullptr;
        if (loggedMissing.insert(fnt).second) log("bitmap font not found, using nominal metrics: %s", fnt.c_str());
        BitmapFontLabel::Font nominal;
        nominal.lineHeight = kNominalLineHeight;
        nominal.nominalAdvance = kNominalAdvance;
        return std::make_shared<const BitmapFontLabel::Font>(std::move(nominal));
    }
};

FontStore& fontStore() { return sharedInstance<FontStore>(); }

// The widest line × lines × line height, lines split at "\n".
Size measureLines(std::string_view text, float lineHeight, const auto& width) {
    if (text.empty()) return {};
    Size s;
    int lines = 0;
    // Ends after the part behind the last line feed, so a trailing one adds an empty line: "a\n"
    // is two lines high.
    for (std::size_t start = 0;;) {
        std::size_t nl = text.find('\n', start);
        s.width = std::max(s.width, width(text.substr(start, nl == std::string_view::npos ? nl : nl - start)));
        ++lines;
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    s.height = lineHeight * static_cast<float>(lines);
    return s;
}

}  // namespace

void BitmapFontLabel::registerFont(std::string_view fntFile, float advance, float lineHeight) {
    Font f;
    f.nominalAdvance = advance;
    f.lineHeight = lineHeight;
    // Replaces an earlier registration of the same name. Labels already made share ownership of
    // the old font and keep it.
    fontStore().registered[std::string(fntFile)] = std::make_shared<const Font>(std::move(f));
}

BitmapFontLabel* BitmapFontLabel::create(std::string_view text, std::string_view fntFile) {
    FontPtr font = fontStore().find(std::string(fntFile));
    // Happens only in strict mode, when the font is neither readable nor registered.
    if (!font) return nullptr;
    BitmapFontLabel* label = initAndAutorelease(new BitmapFontLabel);
    label->fnt_ = fntFile;
    label->font_ = std::move(font);
    if (!label->font_->picture.empty()) label->picture_ = TextureCache::shared().addImage(label->font_->picture);
    // Font and picture must be in place by now: setString measures with the one and puts the other
    // into the drawing.
    label->setString(text);
    return label;
}

void BitmapFontLabel::setString(std::string_view text) {
    text_ = text;
    Size s = measureLines(text_, font_->lineHeight, [this](std::string_view l) { return font_->width(l); });
    setTexture(Texture::createForText(text_, pixels(s.width), pixels(s.height)));
    setTextureRect(Rect(0, 0, s.width, s.height));
    TextDrawing d;
    d.font = fnt_;
    d.size = font_->lineHeight;
    d.lineHeight = font_->lineHeight;
    d.cellPicture = picture_;
    float pen = 0, top = 0;
    for (std::size_t i = 0; i < text_.size();) {
        Utf8Char c = decodeUtf8(text_, i);
        i += c.length;
        if (c.codePoint == '\n') {
            pen = 0;
            top += font_->lineHeight;
            continue;
        }
        if (auto it = font_->glyphs.find(c.codePoint); it != font_->glyphs.end()) {
            const Glyph& g = it->second;
            // The offset moves the glyph's picture but not the pen: with the pen at 30, an offset
            // of 2 and an advance of 12, the cell starts at 32 and the pen goes on to 42.
            d.cells.push_back({c.codePoint, g.rect, Rect(pen + g.offset.x, top + g.offset.y, g.rect.size.width,
                                                         g.rect.size.height)});
            pen += g.advance;
        } else {
            d.cells.push_back({c.codePoint, Rect(), Rect(pen, top, font_->nominalAdvance, font_->lineHeight)});
            pen += font_->nominalAdvance;
        }
    }
    texture()->setTextDrawing(std::move(d));
}

std::optional<BitmapFontLabel::Glyph> BitmapFontLabel::glyph(char32_t c) const {
    auto it = font_->glyphs.find(c);
    if (it == font_->glyphs.end()) return std::nullopt;
    return it->second;
}

void BitmapFontLabel::draw(Renderer& renderer) {
    if (!text_.empty()) Sprite::draw(renderer);
}

// --- CharMapLabel ---

CharMapLabel* CharMapLabel::create(std::string_view text, std::string_view charMapFile, int itemWidth, int itemHeight,
                                   unsigned char firstChar) {
    // Sizes must be positive because draw divides by the item width.
    if (itemWidth <= 0 || itemHeight <= 0) return nullptr;
    Texture* texture = TextureCache::shared().addImage(charMapFile);
    if (!texture) return nullptr;
    CharMapLabel* label = initAndAutorelease(new CharMapLabel);
    label->setTexture(texture);
    label->itemWidth_ = itemWidth;
    label->itemHeight_ = itemHeight;
    label->first_ = firstChar;
    label->setString(text);
    return label;
}

void CharMapLabel::setString(std::string_view text) {
    text_ = text;
    // Counts bytes, as draw does: a character of three bytes takes up three items. The size is set
    // directly, since the texture is the whole grid and not this text.
    setContentSize({static_cast<float>(itemWidth_) * static_cast<float>(text_.size()),
                    static_cast<float>(text_.empty() ? 0 : itemHeight_)});
}

void CharMapLabel::draw(Renderer& renderer) {
    Texture* t = texture();
    // At least one column, so that the divisions below have no zero divisor when the picture is
    // narrower than an item.
    int columns = std::max(1, t->pixelWidth() / itemWidth_);
    TexturedQuad q;
    q.texture = t;
    q.color = displayedColor();
    q.opacity = displayedOpacity();
    q.blend = blendFunc();
    auto w = static_cast<float>(itemWidth_), h = static_cast<float>(itemHeight_);
    for (std::size_t i = 0; i < text_.size(); ++i) {
        auto c = static_cast<unsigned char>(text_[i]);
        // A byte below the first character draws nothing but still leaves its gap, because the
        // place comes from i.
        if (c < first_) continue;
        int cell = c - first_;
        // Cells run row by row: with first_ at 32 and 16 columns, byte 65 is cell 33, in column 1
        // of row 2, both counted from 0.
        q.textureRect = Rect(static_cast<float>(cell % columns) * w, static_cast<float>(cell / columns) * h, w, h);
        q.character = c;
        q.rect = Rect(static_cast<float>(i) * w, 0, w, h);
        renderer.drawTexturedQuad(this, q);
    }
}

}  // namespace eng
