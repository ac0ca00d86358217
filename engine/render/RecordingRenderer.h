#pragma once
// The headless renderer: keeps each frame's draw commands in order, with the clip in force.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

struct DrawCommand {
    enum class Kind { TexturedQuad, SolidRect };
    Kind kind = Kind::SolidRect;
    const Node* node = nullptr;  // identity only; the node may be gone after the frame
    int tag = -1;                // the node's tag when drawn
    const Texture* texture = nullptr;
    Rect textureRect;
    bool flipX = false;
    bool flipY = false;
    std::array<Vec2, 4> corners{};  // world: bottom left, bottom right, top right, top left
    Rect worldRect;                 // axis-aligned bounds of the corners
    Color3B color;
    uint8_t opacity = 255;
    BlendFunc blend;
    std::optional<Rect> clip;
};

class RecordingRenderer : public Renderer {
public:
    void beginFrame() override;
    void endFrame() override;
    void drawTexturedQuad(const Node* node, const TexturedQuad& quad) override;
    void drawSolidRect(const Node* node, const Rect& rect, Color3B color, uint8_t opacity) override;

    // The commands of the last finished frame.
    const std::vector<DrawCommand>& lastFrame() const { return last_; }
    // The commands so far of the frame being drawn.
    const std::vector<DrawCommand>& currentFrame() const { return current_; }
    uint64_t framesDrawn() const { return frames_; }

private:
    DrawCommand place(const Node* node, const Rect& rect) const;

    std::vector<DrawCommand> current_;
    std::vector<DrawCommand> last_;
    uint64_t frames_ = 0;
};

}  // namespace eng
