#pragma once
// The looping frame animations of the guide popups and the HUD's guide marks: the frames of a name
// pattern over a range of numbers, those found in the sprite-frame cache, played without end on a
// sprite made from the last one. Nothing when the last frame is missing.

namespace eng {
class Sprite;
}

namespace guide_frames {

eng::Sprite* loop(const char* pattern, int first, int last, float secondsPerFrame);

}  // namespace guide_frames
