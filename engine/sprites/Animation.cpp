/*
 * Holds frame sequences with their timing, a cache of them by name, and the action that plays one
 * on a sprite. The action takes its length from the animation when it is built; each update then
 * turns its progress from 0 to 1 into a frame index and changes the sprite when that index moves.
 * Start saves the sprite's current frame if the animation asks for it, and stop puts it back.
 */
#include "engine/sprites/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/SharedInstance.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"

namespace eng {

// --- Animation ---

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops) {
    auto* a = autoreleased(new Animation);
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->delay_ = delayPerFrame;
    a->loops_ = loops;
    return a;
}

Animation* Animation::createWithFrameNames(const std::vector<std::string>& names, float delayPerFrame,
                                           Missing missing, unsigned loops) {
    Animation* a = create({}, delayPerFrame, loops);
    for (const std::string& name : names) {
        SpriteFrame* frame = SpriteFrameCache::shared().spriteFrameByName(name);
        // The frames found before the gap are kept. In the other mode the null goes on to
        // addSpriteFrame, which ignores it.
        if (!frame && missing == Missing::StopAtFirst) break;
        a->addSpriteFrame(frame);
    }
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) frames_.emplace_back(frame);
}

// Four frames of 0.1 s played twice last 0.8 s; zero loops give a length of zero.
float Animation::duration() const { return static_cast<float>(frames_.size()) * delay_ * static_cast<float>(loops_); }

// --- AnimationCache ---

AnimationCache& AnimationCache::shared() { return sharedInstance<AnimationCache>(); }

void AnimationCache::addAnimation(Animation* animation, std::string_view name) {
    if (animation) animations_[std::string(name)] = animation;
}

Animation* AnimationCache::animationByName(std::string_view name) const {
    auto it = animations_.find(std::string(name));
    return it == animations_.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimationByName(std::string_view name) { animations_.erase(std::string(name)); }

// --- Animate ---

Animate::Animate(Animation* animation) : IntervalAction(animation->duration()), animation_(animation) {}

Animate* Animate::create(Animation* animation) {
    // The constructor reads the animation's duration at once, so null must be turned away here.
    if (!animation) return nullptr;
    return autoreleased(new Animate(animation));
}

Animate* Animate::clone() const { return cloneBase(create(animation_.get())); }

Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames;
    for (auto it = animation_->frames().rbegin(); it != animation_->frames().rend(); ++it) frames.push_back(it->get());
    // A new animation is built, so the source and any action sharing it keep their order.
    Animation* a = Animation::create(frames, animation_->delayPerFrame(), animation_->loops());
    a->setRestoreOriginalFrame(animation_->restoresOriginalFrame());
    return create(a);
}

void Animate::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // No unit has this number, so the first update sets a frame even at unit 0.
    shown_ = -1;
    original_.reset();
    if (auto* sprite = dynamic_cast<Sprite*>(target); sprite && animation_->restoresOriginalFrame())
        original_ = sprite->displayFrame();
}

void Animate::stop() {
    if (auto* sprite = dynamic_cast<Sprite*>(target()); sprite && original_) sprite->setDisplayFrame(original_.get());
    original_.reset();
    IntervalAction::stop();
}

void Animate::update(float t) {
    const auto& frames = animation_->frames();
    auto* sprite = dynamic_cast<Sprite*>(target());
    if (frames.empty() || !sprite) return;
    // A unit is one frame in one pass. Four frames in two loops make 8 units: t = 0.5 gives unit
    // 4, which is frame 0 of the second pass, and t = 1 gives 8, held to 7, the last frame.
    // Counting zero loops as one keeps the upper limit from going negative.
    const long units = static_cast<long>(frames.size()) * std::max(1u, animation_->loops());
    // The small bias keeps a frame boundary that t reaches exactly from rounding down.
    long unit = std::min(units - 1, static_cast<long>(std::floor(static_cast<double>(t) * units + 1e-4)));
    if (unit == shown_) return;
    shown_ = unit;
    sprite->setDisplayFrame(frames[static_cast<std::size_t>(unit % static_cast<long>(frames.size()))].get());
}

}  // namespace eng

