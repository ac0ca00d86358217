/*
 * Renders a text into a texture whenever the text or one of its settings changes, and shows it as
 * the sprite's own image. The create and initWithString overloads lead to the longest form, which
 * stores the settings and hands the text to setString. From there, or from a changed setting,
 * updateTexture swaps in a plain texture and has the underline and outline made again if they are
 * on. The underline is a child label stretched to the text's width; the outline is drawn into a
 * render texture that takes the plain one's place.
 */
#include "UIComponent/KxLabelTTF.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/text/TextLabel.h"

namespace {

constexpr const char* kTintedTextureShader = "ShaderPositionTextureColor";
constexpr float kCopyScale = 0.99f;

}  // namespace

KxLabelTTF* KxLabelTTF::create() { return eng::initAndAutorelease(new KxLabelTTF); }

KxLabelTTF* KxLabelTTF::create(std::string_view text, std::string_view fontName, float fontSize) {
    return create(text, fontName, fontSize, {}, eng::TextAlignment::Left, eng::VerticalTextAlignment::Top);
}

KxLabelTTF* KxLabelTTF::create(std::string_view text, std::string_view fontName, float fontSize,
                               eng::Size dimensions, eng::TextAlignment hAlignment) {
    return create(text, fontName, fontSize, dimensions, hAlignment, eng::VerticalTextAlignment::Top);
}

KxLabelTTF* KxLabelTTF::create(std::string_view text, std::string_view fontName, float fontSize,
                               eng::Size dimensions, eng::TextAlignment hAlignment,
                               eng::VerticalTextAlignment vAlignment) {
    auto* label = new KxLabelTTF;
    if (!label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        label->release();
        return nullptr;
    }
    return eng::autoreleased(label);
}

// On a new label setString sees no change from the initial empty text, so no texture is rendered
// until some text arrives.
bool KxLabelTTF::init() { return initWithString("", "Helvetica", 12); }

bool KxLabelTTF::initWithString(std::string_view text, std::string_view fontName, float fontSize) {
    return initWithString(text, fontName, fontSize, {}, eng::TextAlignment::Left, eng::VerticalTextAlignment::Top);
}

bool KxLabelTTF::initWithString(std::string_view text, std::string_view fontName, float fontSize,
                                eng::Size dimensions, eng::TextAlignment hAlignment) {
    return initWithString(text, fontName, fontSize, dimensions, hAlignment, eng::VerticalTextAlignment::Top);
}

bool KxLabelTTF::initWithString(std::string_view text, std::string_view fontName, float fontSize,
                                eng::Size dimensions, eng::TextAlignment hAlignment,
                                eng::VerticalTextAlignment vAlignment) {
    if (!Sprite::init()) return false;
    setShaderName(kTintedTextureShader);
    m_dimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    m_fontName = fontName;
    m_fontSize = fontSize;
    // The text goes last, because setString renders with the settings stored above.
    setString(text);
    return true;
}

// String literals pick this overload. The null check must come before the view is built, since a
// view may not be made from a null pointer.
void KxLabelTTF::setString(const char* text) {
    if (!text) {
        eng::logAssert(false, "Invalid string");
        return;
    }
    setString(std::string_view(text));
}

void KxLabelTTF::setString(std::string_view text) {
    if (text == m_string) return;
    m_string = text;
    updateTexture();
}

// Two type parameters let the font name, held as a std::string, be compared with and assigned from
// a view. Without text the new value is only stored, and takes effect when setString renders.
template <class T, class V>
void KxLabelTTF::change(T& field, const V& value) {
    if (field == value) return;
    field = value;
    if (!m_string.empty()) updateTexture();
}

void KxLabelTTF::setFontName(std::string_view name) { change(m_fontName, name); }
void KxLabelTTF::setFontSize(float size) { change(m_fontSize, size); }
void KxLabelTTF::setDimensions(eng::Size dimensions) { change(m_dimensions, dimensions); }
void KxLabelTTF::setHorizontalAlignment(eng::TextAlignment a) { change(m_hAlignment, a); }
void KxLabelTTF::setVerticalAlignment(eng::VerticalTextAlignment a) { change(m_vAlignment, a); }

void KxLabelTTF::updateTexture() {
    float scale = eng::Director::instance().contentScaleFactor();
    // The text is rendered in pixels: at scale 2, font size 20 is drawn at 40.
    eng::Size box(m_dimensions.width * scale, m_dimensions.height * scale);
    eng::Texture* texture =
        eng::createTextTexture(m_string, m_fontName, m_fontSize * scale, box, m_hAlignment, m_vAlignment);
    setTexture(texture);
    // Despite the name this size is in pixels until divided: a 200 by 50 texture at scale 2 gives
    // a rectangle of 100 by 25 points.
    eng::Size points = texture->contentSize();
    setTextureRect(eng::Rect(0, 0, points.width / scale, points.height / scale));
    // A plain text texture is upright; only a baked outline comes out flipped.
    setFlipY(false);
    updateStrokeAndUnderline();
}

void KxLabelTTF::updateStrokeAndUnderline() {
    // The underline measures the plain text, before the outline widens the texture.
    if (m_underlined) setUnderline(m_underlineColor);
    if (m_stroked) setStroke(m_strokeWidth, m_strokeColor);
}

void KxLabelTTF::setUnderline(eng::Color3B colour) {
    // Removing by tag keeps the label to one underline. The flag and colour are stored before the
    // width check, so the next render tries again even if no line could be made now.
    removeChildByTag(kUnderlineTag);
    m_underlined = true;
    m_underlineColor = colour;
    float width = texture() ? texture()->contentSize().width / eng::Director::instance().contentScaleFactor() : 0;
    KxLabelTTF* line = create("_", "Verdana-Bold", 8);
    if (!line || line->contentSize().width <= 0) {
        eng::log("underline: no width to scale");
        return;
    }
    // A text 120 wide and an underscore 8 wide give a scale of 15; without a texture the width,
    // and so the scale, is 0.
    line->setScaleX(width / line->contentSize().width);
    line->setColor(colour);
    if (line->texture()) line->texture()->setFilter(eng::Texture::Filter::Smooth);
    line->setPosition(width * 0.5f, 0);
    addChild(line, -1, kUnderlineTag);
}

void KxLabelTTF::removeUnderline() {
    removeChildByTag(kUnderlineTag);
    m_underlined = false;
}

void KxLabelTTF::setStroke(float width, eng::Color3B colour) {
    eng::TextLabel* copy = eng::TextLabel::create(m_string, m_fontName, m_fontSize, m_dimensions, m_hAlignment,
                                                  m_vAlignment);
    copy->setScale(kCopyScale);
    m_strokeWidth = width;
    m_strokeColor = colour;
    // The content size stays that of the plain text, so stroking again does not widen the target
    // further: 100 by 30 with width 2 gives 104 by 34 each time.
    float w = contentSize().width + 2 * width;
    float h = contentSize().height + 2 * width;
    eng::Renderer& renderer = eng::Director::instance().renderer();
    renderer.takeError();
    eng::RenderTexture* target = eng::RenderTexture::create(w, h);
    // Without a target the label keeps showing its plain texture.
    if (!target) return;

    copy->setColor(colour);
    eng::BlendFunc kept = copy->blendFunc();
    copy->setBlendFunc(eng::BlendFunc::additive());
    copy->setAnchorPoint({0.5f, 0.5f});
    target->begin();
    for (int i = 0; i < 4; ++i) {
        // The remainder picks left or right, the quotient bottom or top: in a 104 by 34 target
        // with width 2 the copies sit at (50, 15), (54, 15), (50, 19) and (54, 19).
        copy->setPosition(w / 2 - width + 2 * width * static_cast<float>(i % 2),
                          h / 2 - width + 2 * width * static_cast<float>(i / 2));
        copy->visit(renderer);
    }
    copy->setColor(color());
    copy->setBlendFunc(kept);
    copy->setPosition(w / 2, h / 2);
    copy->visit(renderer);
    target->end();
    target->texture()->setFilter(eng::Texture::Filter::Nearest);

    // The rectangle (and so the content size) stays that of the plain text.
    eng::Rect rect = textureRect();
    setTexture(target->texture());
    setTextureRect(rect);
    setFlipY(true);
    m_strokeTexture = target;
    // Set only after a finished bake, so a first outline that got no target is not tried again at
    // the next render.
    m_stroked = true;
}
