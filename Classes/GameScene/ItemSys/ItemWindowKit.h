#pragma once
// What the bag, the item tips and the character window build alike: labels in the windows' font,
// pictures placed by anchor, the floating tip, the function gate of the function-open table, the
// requests they send and the frame loops of their sprite sheets.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Common/field_desc.h"
#include "engine/base/Selector.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class GxMenuEx;
namespace eng {
class MenuItemSprite;
class Sprite;
class TextLabel;
}  // namespace eng

namespace item_window_kit {

inline constexpr const char* kFont = "DFYuanW7-GB2312.ttf";
inline constexpr eng::Color3B kWhite{255, 255, 255};
inline constexpr eng::Color3B kYellow{255, 255, 0};
inline constexpr eng::Color3B kGreen{0, 255, 0};
inline constexpr eng::Color3B kGold{233, 191, 49};
inline constexpr eng::Size kTipSize{324, 41};

// A label of the windows' font; the text is shown as it stands (never a format).
eng::TextLabel* label(std::string_view text, float size, eng::Color3B colour = kWhite, eng::Vec2 anchor = {0, 0},
                      eng::Size dimensions = {});
// The label added to the parent at the position; nothing without a parent.
eng::TextLabel* addLabel(eng::Node* parent, std::string_view text, float size, eng::Color3B colour, eng::Vec2 anchor,
                         eng::Vec2 position, int z = 0, int tag = eng::Node::kInvalidTag);
// The picture added to the parent at the position; nothing (and nothing added) when it is missing.
eng::Sprite* addSprite(eng::Node* parent, std::string_view file, eng::Vec2 anchor, eng::Vec2 position, int z = 0,
                       int tag = eng::Node::kInvalidTag);
// Removes the child with the tag, when there is one.
void removeTagged(eng::Node* parent, int tag);
// A picture whose name comes from a table cell: refused names and missing pictures give nothing.
eng::Sprite* tableSprite(const std::string& file);

// A caption centred on both faces of a button: size on the normal face, size - 1 on the pressed one,
// each label scaled.
void addCaption(eng::MenuItemSprite* item, std::string_view text, float size = 21, float scale = 1);
// One picture button of a window's menu (pressed face at 0.9), with an optional caption.
struct ButtonSpec {
    const char* picture;
    eng::Vec2 anchor;
    eng::Vec2 position;
    int tag;
    eng::ObjectSel action;
    const char* caption;
};
// A menu at the priority, at (0, 0) in the parent at z, with a button per spec (pictures that cannot
// be loaded are left out).
GxMenuEx* addButtonMenu(eng::Node* parent, int priority, eng::Ref* target, std::span<const ButtonSpec> specs,
                        int z);

// The floating tip (324 × 41) centred on the screen, in the parent's space, at z.
void showTip(eng::Node* parent, int priority, std::string_view text, int value, int z);

// The level at which a function tag opens, from the function-open table; false for a missing row or
// cell (the function is closed).
bool functionOpenLevel(int tag, int* level);
// Open when the cell is negative or the player's level reaches it.
bool isFunctionOpen(int tag);

// Logs the send time and sends one record to the game server.
void sendRequest(uint16_t cmd, const void* record, const field_desc_s* table, int fields);
template <std::size_t N>
void sendRequest(uint16_t cmd, const void* record, const field_desc_s (&table)[N]) {
    sendRequest(cmd, record, table, static_cast<int>(N));
}

// Plays the frames prefix + N + ".png" for N = first, first + 1, ... up to last, stopping at the first
// frame the cache lacks, delay seconds each, forever; nothing (false) when not even the first is there.
bool runFrameLoop(eng::Sprite* sprite, std::string_view prefix, int first, int last, float delay);
// A sprite showing that loop; nothing when its first frame is missing.
eng::Sprite* frameLoopSprite(std::string_view prefix, int first, int last, float delay);

// The point at the centre of the visible area, in the node's space.
eng::Vec2 screenCentreIn(const eng::Node* node);

// The name colour of an equipment quality 1-5; false for other values.
bool qualityColour(int quality, eng::Color3B* colour);

}  // namespace item_window_kit
