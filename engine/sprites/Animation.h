#pragma once
// Frame animations: the frame list and its timing, a store of named animations, and the action that
// plays an animation on a sprite.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"
#include "engine/sprites/SpriteFrame.h"

namespace eng {

class Animation : public Ref {
public:
    // What to do with a name the frame cache does not know.
    enum class Missing { StopAtFirst, Skip };

    static Animation* create(const std::vector<SpriteFrame*>& frames = {}, float delayPerFrame = 0,
                             unsigned loops = 1);
    // Frames looked up by name in the sprite-frame cache, in order.
    static Animation* createWithFrameNames(const std::vector<std::string>& names, float delayPerFrame,
                                           Missing missing, unsigned loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    const std::vector<RefPtr<SpriteFrame>>& frames() const { return frames_; }
    float delayPerFrame() const { return delay_; }
    void setDelayPerFrame(float seconds) { delay_ = seconds; }
    unsigned loops() const { return loops_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    bool restoresOriginalFrame() const { return restore_; }
    void setRestoreOriginalFrame(bool on) { restore_ = on; }
    // frames × delay × loops.
    float duration() const;

private:
    Animation() = default;
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restore_ = false;
};

class AnimationCache {
public:
    static AnimationCache& shared();
    void addAnimation(Animation* animation, std::string_view name);
    Animation* animationByName(std::string_view name) const;
    void removeAnimationByName(std::string_view name);

private:
    std::unordered_map<std::string, RefPtr<Animation>> animations_;
};

// Plays an animation on a sprite: frame i shows from i × delay to (i + 1) × delay, for each loop.
// At stop the original frame comes back when the animation says so. No frames: done at once.
class Animate : public IntervalAction {
public:
    static Animate* create(Animation* animation);
    Animate* clone() const override;
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* animation() const { return animation_.get(); }

private:
    explicit Animate(Animation* animation);
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> original_;
    long shown_ = -1;
};

}  // namespace eng
