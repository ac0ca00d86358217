#pragma once
// Sprite frames by name, loaded from sheets or added one by one. A missing frame is nothing, in either
// picture mode.
//
// A sheet is a property list: "frames" maps each frame name to a dictionary of its keys in one of the
// sheet formats 0 to 3 (told by the keys present):
// - 0: numbers "x", "y", "width", "height", "offsetX", "offsetY", "originalWidth", "originalHeight";
// - 1 and 2: "frame" ("{{x,y},{w,h}}"), "offset" ("{x,y}"), "sourceSize" ("{w,h}") and, in 2, "rotated";
// - 3: "textureRect", "spriteOffset", "spriteSourceSize", "textureRotated" (and "spriteSize", the
//   rectangle's size where given).
// The rectangle's size is the frame's upright size: a rotated frame lies turned a quarter clockwise in
// the picture, taking its height across and its width down. Offsets are in points, y up, from the
// source's centre. "metadata" → "textureFileName" names the sheet's picture, beside the property list;
// without it, the picture is the property list's name with ".png" for ".plist". Frames that do not lie
// inside their picture (a stand-in picture excepted) are dropped, with one log line for the sheet.

#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/sprites/SpriteFrame.h"

namespace eng {

class SpriteFrameCache {
public:
    static SpriteFrameCache& shared();

    // False (logged) when the sheet or its picture cannot be read. A sheet already loaded is not
    // read again while all its frames are still there; one whose frames were dropped (unused or by
    // name) is read again.
    bool addSpriteFramesWithFile(std::string_view plist);
    bool addSpriteFramesWithFile(std::string_view plist, std::string_view textureFile);
    bool addSpriteFramesWithFile(std::string_view plist, Texture* texture);
    // A frame of the same name is replaced.
    void addSpriteFrame(SpriteFrame* frame, std::string_view name);
    SpriteFrame* spriteFrameByName(std::string_view name) const;

    void removeSpriteFrameByName(std::string_view name);
    // The frames a sheet added.
    void removeSpriteFramesFromFile(std::string_view plist);
    // Drops frames only the cache still holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    std::size_t frameCount() const { return frames_.size(); }
    bool isSheetLoaded(std::string_view plist) const;

    // For tests: a sheet of named frames laid side by side on a picture registered as `texture`,
    // without files.
    void addTestSheet(std::string_view sheet, std::string_view texture,
                      const std::vector<std::pair<std::string, Size>>& frames);

private:
    bool hasAllFramesOf(std::string_view plist) const;
    bool load(std::string_view plist, std::string_view textureFile, Texture* texture);

    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::unordered_map<std::string, std::vector<std::string>> sheets_;  // sheet → names it added
};

}  // namespace eng
