/*
 * Bakes the caller's label and a round outline into one texture and shows that texture through a
 * sprite child. Creation, setString and setColor all end in redraw, which stamps the label around
 * a circle in the stroke colour, then once in the centre in the text colour. The label joins the
 * node as a child only when no render texture can be made; otherwise it serves as the stamp.
 */
#include "UIComponent/GxStrokeLabel.h"

#include <cmath>

#include "engine/scene/Director.h"

namespace {
constexpr float kDegreesToRadians = 0.017453292f;
constexpr int kStepDegrees = 360 / GxStrokeLabel::kCopies;
}  // namespace

GxStrokeLabel* GxStrokeLabel::create(eng::TextLabel* label, eng::Color3B strokeColor, eng::Color3B textColor,
                                     float strokeSize) {
    if (!label) return nullptr;
    auto* node = eng::autoreleased(new GxStrokeLabel);
    // The fields are filled before init, which draws from them at once.
    node->m_label = label;
    node->m_strokeColor = strokeColor;
    node->m_textColor = textColor;
    node->m_strokeSize = strokeSize;
    node->init();
    return node;
}

bool GxStrokeLabel::init() { return redraw(); }

void GxStrokeLabel::setString(std::string_view text) {
    removeAllChildren(true);
    // This pointer does not own the sprite, so it must not outlive the child just removed.
    m_sprite = nullptr;
    m_label->setString(text);
    redraw();
}

void GxStrokeLabel::setColor(eng::Color3B colour) {
    m_textColor = colour;
    removeAllChildren(true);
    m_sprite = nullptr;
    redraw();
}

bool GxStrokeLabel::redraw() {
    if (!m_label) return false;
    eng::TextLabel* label = m_label.get();
    float s = m_strokeSize;
    float w = label->contentSize().width + 2 * s;
    float h = label->contentSize().height + 2 * s;
    eng::Renderer& renderer = eng::Director::instance().renderer();
    renderer.takeError();
    eng::RenderTexture* target = eng::RenderTexture::create(w, h);
    if (!target) {
        if (!label->parent()) addChild(label);
        return false;
    }

    label->setColor(m_strokeColor);
    eng::BlendFunc kept = label->blendFunc();
    label->setBlendFunc(eng::BlendFunc::additive());
    label->setAnchorPoint({0.5f, 0.5f});
    target->begin();
    // The copies start straight above the centre and go round in steps of 15 degrees: a 100 by 20
    // label with stroke 2 has a 104 by 24 target and its first copy at (52, 14).
    for (int degrees = 0; degrees < 360; degrees += kStepDegrees) {
        float a = static_cast<float>(degrees) * kDegreesToRadians;
        label->setPosition(static_cast<float>(w / 2.0 + std::sin(static_cast<double>(a)) * s),
                           static_cast<float>(h / 2.0 + std::cos(static_cast<double>(a)) * s));
        label->visit(renderer);
    }
    // Colour and blending change back before the last pass, so the text is drawn normally over the
    // additive copies.
    label->setColor(m_textColor);
    label->setBlendFunc(kept);
    label->setPosition(w / 2, h / 2);
    label->visit(renderer);
    target->end();

    target->texture()->setFilter(eng::Texture::Filter::Nearest);
    eng::Sprite* sprite = eng::Sprite::createWithTexture(target->texture());
    if (!sprite) return false;
    setContentSize(sprite->contentSize());
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(0, 0);
    sprite->setFlipY(true);
    addChild(sprite);
    m_sprite = sprite;
    m_texture = target;
    return true;
}
