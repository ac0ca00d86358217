/*
 * Works out which part of a sprite a percentage reveals, and animates that percentage. The timer
 * borrows its sprite's texture, colour, opacity and blending at each draw, so changes to the
 * sprite show at once, but it copies the content size only in setSprite. The actions work through
 * setPercentage, which clamps, and do nothing on a target that is not a progress timer.
 */
#include "engine/sprites/ProgressTimer.h"

#include <algorithm>

#include "engine/render/Renderer.h"

namespace eng {
namespace {
float unit(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    ProgressTimer* timer = initAndAutorelease(new ProgressTimer);
    timer->setAnchorPoint({0.5f, 0.5f});
    timer->setSprite(sprite);
    return timer;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    // A null keeps the present sprite. With the check in create, this keeps sprite_ non-null,
    // which draw relies on.
    if (!sprite) return;
    sprite_ = sprite;
    setContentSize(sprite->contentSize());
}

void ProgressTimer::setMidpoint(Vec2 m) { midpoint_ = {unit(m.x), unit(m.y)}; }
void ProgressTimer::setBarChangeRate(Vec2 r) { rate_ = {unit(r.x), unit(r.y)}; }
void ProgressTimer::setPercentage(float p) { percentage_ = std::clamp(p, 0.0f, 100.0f); }

Rect ProgressTimer::visibleBarRect() const {
    float alpha = percentage_ / 100;
    // An axis the bar does not change along stays whole; the rest grows from the midpoint.
    float fx = 1 - rate_.x * (1 - alpha);
    // With width 200, midpoint x 0.5, rate x 1 and 25 %, fx is 0.25 and the bar spans x from 75 to
    // 125. A rate of 0 gives a factor of 1, the full extent.
    float fy = 1 - rate_.y * (1 - alpha);
    float mx = reverse_ ? 1 - midpoint_.x : midpoint_.x;
    float my = reverse_ ? 1 - midpoint_.y : midpoint_.y;
    Size s = contentSize();
    return Rect(mx * (1 - fx) * s.width, my * (1 - fy) * s.height, fx * s.width, fy * s.height);
}

float ProgressTimer::sweepDegrees() const {
    float sweep = 360 * percentage_ / 100;
    return reverse_ ? -sweep : sweep;
}

void ProgressTimer::draw(Renderer& renderer) {
    Sprite* s = sprite_.get();
    if (!s->texture()) return;
    ProgressQuad p;
    p.percentage = percentage_;
    p.radial = type_ == Type::Radial;
    p.sweepDegrees = sweepDegrees();
    TexturedQuad& q = p.quad;
    q.texture = s->texture();
    q.rotated = s->isTextureRectRotated();
    q.flipX = s->isFlipX();
    q.flipY = s->isFlipY();
    q.color = s->displayedColor();
    q.opacity = s->displayedOpacity();
    q.blend = s->blendFunc();
    Size c = contentSize();
    const Rect& tr = s->textureRect();
    // An empty content size takes this branch too, as the bar branch divides by it.
    if (p.radial || c.width <= 0 || c.height <= 0) {
        q.rect = Rect(0, 0, c.width, c.height);
        q.textureRect = tr;
    } else {
        // Texture rows run top down.
        Rect v = visibleBarRect();
        q.rect = v;
        // Texture units per node unit, since the content size may differ from the texture
        // rectangle.
        float sx = tr.size.width / c.width, sy = tr.size.height / c.height;
        // A turned part's texel columns follow the bar upwards and its texel rows the bar rightwards.
        q.textureRect = q.rotated ? Rect(tr.origin.x + v.minY() * sy, tr.origin.y + v.minX() * sx, v.size.width * sx,
                                         v.size.height * sy)
                                  : Rect(tr.origin.x + v.origin.x * sx, tr.origin.y + (c.height - v.maxY()) * sy,
                                         v.size.width * sx, v.size.height * sy);
    }
    renderer.drawProgress(this, p);
}

// --- actions ---

ProgressTo* ProgressTo::create(float seconds, float percent) {
    // The 0 is a placeholder: startWithTarget replaces it with the timer's percentage at that
    // moment.
    return autoreleased(new ProgressTo(seconds, 0, percent));
}

ProgressTo* ProgressTo::clone() const { return cloneBase(create(duration(), to_)); }

void ProgressTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) from_ = timer->percentage();
}

void ProgressTo::update(float t) {
    // The end is set exactly rather than interpolated, so rounding cannot miss it. From 20 to 80,
    // t = 0.5 gives 50.
    if (auto* timer = dynamic_cast<ProgressTimer*>(target())) timer->setPercentage(t >= 1 ? to_ : from_ + (to_ - from_) * t);
}

ProgressFromTo* ProgressFromTo::create(float seconds, float from, float to) {
    return autoreleased(new ProgressFromTo(seconds, from, to));
}

ProgressFromTo* ProgressFromTo::clone() const { return cloneBase(create(duration(), from_, to_)); }
ProgressFromTo* ProgressFromTo::reverse() const { return create(duration(), to_, from_); }

// The start is its own, not the timer's.
void ProgressFromTo::startWithTarget(Node* target) { IntervalAction::startWithTarget(target); }

}  // namespace eng
