/*
 * Redirects drawing into an off-screen target and shows the result through a sprite. init() has
 * the director's renderer make the target, ties a texture to it and builds the sprite on that
 * texture. begin() and end() then bind and unbind the target, with drawing_ turning away unpaired
 * calls.
 */
#include "engine/render/RenderTexture.h"

#include "engine/base/Log.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/Texture.h"

namespace eng {

namespace {
constexpr const char* kForeground = "event_come_to_foreground";
}

RenderTexture* RenderTexture::create(float width, float height) {
    return initAndAutorelease(new RenderTexture, &RenderTexture::init, static_cast<int>(width),
                              static_cast<int>(height));
}

bool RenderTexture::init(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    target_ = Director::instance().renderer().createTarget(width, height);
    if (!target_) return false;
    texture_ = Texture::create("<render texture>", width, height);
    if (!texture_) return false;
    target_->shownBy(*texture_);
    sprite_ = Sprite::createWithTexture(texture_.get());
    if (!sprite_) return false;
    sprite_->setFlipY(true);
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    NotificationCenter::shared().addObserver(this, &RenderTexture::onForeground, kForeground);
    return true;
}

RenderTexture::~RenderTexture() {
    // The renderer holds a plain pointer to the target, so it must be unbound before target_ is
    // destroyed.
    if (drawing_) end();
    NotificationCenter::shared().removeAllObservers(this);
}

void RenderTexture::begin() {
    if (drawing_) {
        log("render texture: begin while drawing");
        return;
    }
    boundTo_ = &Director::instance().renderer();
    boundTo_->bindTarget(*target_);
    drawing_ = true;
}

void RenderTexture::end() {
    if (!drawing_) {
        log("render texture: end without begin");
        return;
    }
    // A renderer replaced since begin() is compared by address only and never called. Unbinding
    // removes the innermost binding, so nested render textures must end in reverse order.
    if (boundTo_ == &Director::instance().renderer()) boundTo_->unbindTarget();
    boundTo_ = nullptr;
    drawing_ = false;
}

const std::vector<DrawCommand>* RenderTexture::recordedCommands() const {
    auto* recorded = dynamic_cast<const RecordedTarget*>(target_.get());
    return recorded ? &recorded->commands : nullptr;
}

}  // namespace eng
