#pragma once
// An off-screen picture drawn into between begin() and end(): whatever is visited into the director's
// renderer meanwhile lands in the target, in the texture's own space (origin at its lower left).
// It is shown through its sprite; the node itself draws nothing.

#include <memory>
#include <vector>

#include "engine/events/NotificationCenter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {

struct DrawCommand;
class Sprite;
class Texture;

class RenderTexture : public Node {
public:
    // Whole points, fractions cut off. Nothing when the renderer cannot make the target.
    static RenderTexture* create(float width, float height);
    ~RenderTexture() override;

    void begin();
    void end();
    bool isDrawing() const { return drawing_; }

    // A texture of the target's size standing for its pixels.
    Texture* texture() const { return texture_.get(); }
    // A sprite of the whole texture, flipped in y as off-screen pictures come out upside down. Its
    // texture's filtering is settable like any other's.
    Sprite* getSprite() const { return sprite_.get(); }
    // What was drawn into it, when the director's renderer is the recorder; else nothing.
    const std::vector<DrawCommand>* recordedCommands() const;

private:
    RenderTexture() = default;
    bool init(int width, int height);
    // The graphics context was rebuilt; without pixels there is nothing to restore.
    void onForeground(const NotificationPayload&) {}

    std::unique_ptr<RenderTarget> target_;
    RefPtr<Texture> texture_;
    RefPtr<Sprite> sprite_;
    Renderer* boundTo_ = nullptr;
    bool drawing_ = false;
};

}  // namespace eng
