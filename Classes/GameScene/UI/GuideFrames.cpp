/*
 * Turns numbered frames from the shared sprite-frame cache into an endlessly animated sprite. It
 * loads no sheet itself, so the frames must be cached before the call.
 */
#include "GameScene/UI/GuideFrames.h"

#include <cstdio>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"

namespace guide_frames {

eng::Sprite* loop(const char* pattern, int first, int last, float secondsPerFrame) {
    std::vector<eng::SpriteFrame*> frames;
    eng::SpriteFrame* lastFrame = nullptr;
    for (int i = first; i <= last; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, pattern, i);
        eng::SpriteFrame* frame = eng::SpriteFrameCache::shared().spriteFrameByName(name);
        // A gap only shortens the round: for 1 to 4 with 3 missing, frames 1, 2 and 4 play.
        if (!frame) continue;
        frames.push_back(frame);
        if (i == last) lastFrame = frame;
    }
    // Also the way out when first is above last, since the loop then never runs.
    if (!lastFrame) return nullptr;
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(lastFrame);
    if (!sprite) return nullptr;
    // If no animation can be made, the caller still gets the sprite as a still picture.
    if (eng::Animation* animation = eng::Animation::create(frames, secondsPerFrame))
        if (eng::Animate* animate = eng::Animate::create(animation)) sprite->runAction(eng::RepeatForever::create(animate));
    return sprite;
}

}  // namespace guide_frames
