/*
 * Builds a stretchable picture and hands the renderer what it needs to stretch it. The creators
 * funnel into createWithTexture, which rejects a null texture before init runs, since init reads
 * the picture's size. The source rectangle must be settled before the insets, because setCapInsets
 * measures against it. Drawing stretches nothing itself: it passes on the source rectangle, the
 * insets and the current content size.
 */
#include "engine/sprites/NineSliceSprite.h"

#include "engine/base/Log.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/Texture.h"
#include "engine/sprites/TextureCache.h"

namespace eng {

namespace {

bool isZero(const Rect& r) { return r == Rect(); }

// The origin is relative to the rectangle, so its own origin plays no part: a 90 x 30 part gives
// (30, 10, 30, 10) wherever it sits in the sheet.
Rect thirds(const Rect& rect) {
    float w = rect.size.width / 3, h = rect.size.height / 3;
    return Rect(w, h, w, h);
}

bool fitsIn(const Rect& insets, const Rect& rect) {
    return insets.minX() >= 0 && insets.minY() >= 0 && insets.size.width >= 0 && insets.size.height >= 0 &&
           insets.maxX() <= rect.size.width && insets.maxY() <= rect.size.height;
}

}  // namespace

NineSliceSprite* NineSliceSprite::create(std::string_view file, const Rect& rect, const Rect& capInsets) {
    Texture* texture = TextureCache::shared().addImage(file);
    if (!texture) return nullptr;
    return createWithTexture(texture, rect, capInsets);
}

NineSliceSprite* NineSliceSprite::createWithTexture(Texture* texture, const Rect& rect, const Rect& capInsets) {
    if (!texture) return nullptr;
    return initAndAutorelease(new NineSliceSprite, &NineSliceSprite::init, texture, rect, capInsets);
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return nullptr;
    return createWithTexture(frame->texture(), frame->rect(), capInsets);
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrameName(std::string_view name, const Rect& capInsets) {
    return createWithSpriteFrame(SpriteFrameCache::shared().spriteFrameByName(name), capInsets);
}

bool NineSliceSprite::init(Texture* texture, const Rect& rect, const Rect& capInsets) {
    texture_ = texture;
    rect_ = isZero(rect) ? Rect(0, 0, static_cast<float>(texture->pixelWidth()),
                                static_cast<float>(texture->pixelHeight()))
                         : rect;
    // Reached also when the whole picture was asked for and its size is zero.
    if (rect_.size.width <= 0 || rect_.size.height <= 0) return false;
    setCapInsets(capInsets);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(rect_.size);
    return true;
}

void NineSliceSprite::setCapInsets(const Rect& capInsets) {
    if (isZero(capInsets)) {
        insets_ = thirds(rect_);
        return;
    }
    if (!fitsIn(capInsets, rect_)) {
        // Insets reaching outside the picture would stretch pixels that are not there.
        log("nine-slice insets (%g, %g, %g, %g) outside %g x %g; using thirds", capInsets.minX(),
            capInsets.minY(), capInsets.size.width, capInsets.size.height, rect_.size.width, rect_.size.height);
        insets_ = thirds(rect_);
        return;
    }
    insets_ = capInsets;
}

void NineSliceSprite::draw(Renderer& renderer) {
    NineSliceQuad q;
    q.texture = texture_.get();
    q.sourceRect = rect_;
    q.insets = insets_;
    // Taken afresh at each draw, so a new preferred size shows without touching the insets or the
    // source rectangle.
    q.rect = Rect(0, 0, contentSize().width, contentSize().height);
    q.color = displayedColor();
    q.opacity = displayedOpacity();
    q.blend = blend_;
    renderer.drawNineSlice(this, q);
}

}  // namespace eng
