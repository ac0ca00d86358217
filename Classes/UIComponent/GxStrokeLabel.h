#pragma once
// Shows a caller's TrueType label with a round outline: 24 copies on a circle in the stroke colour,
// then the label in its text colour, baked into one texture. Falls back to the plain label when no
// render texture can be made.

#include <string_view>

#include "engine/base/Geometry.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Node.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"

class GxStrokeLabel : public eng::Node {
public:
    static constexpr int kCopies = 24;

    // Returns the node whether or not the outline could be drawn.
    static GxStrokeLabel* create(eng::TextLabel* label, eng::Color3B strokeColor, eng::Color3B textColor,
                                 float strokeSize);
    ~GxStrokeLabel() override = default;
    // Draws the node: true with the outline, false on the plain fall-back.
    bool init() override;

    void setString(std::string_view text);
    void setColor(eng::Color3B colour) override;
    // Shows at the next setString or setColor.
    void setStrokeSize(float size) { m_strokeSize = size; }
    float getStrokeSize() const { return m_strokeSize; }

    eng::TextLabel* label() const { return m_label.get(); }
    // The child showing the baked outline; none on the fall-back.
    eng::Sprite* strokedSprite() const { return m_sprite; }
    // The render texture of the last drawing, for inspecting what it holds.
    eng::RenderTexture* strokeTexture() const { return m_texture.get(); }

protected:
    GxStrokeLabel() = default;

private:
    bool redraw();

    eng::Sprite* m_sprite = nullptr;  // a child while set
    eng::RefPtr<eng::TextLabel> m_label;
    eng::Color3B m_strokeColor;
    eng::Color3B m_textColor;
    float m_strokeSize = 0;
    eng::RefPtr<eng::RenderTexture> m_texture;
};
