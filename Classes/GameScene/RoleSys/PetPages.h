#pragma once
// What the pet pages share: the sprite batch of the pet sheet, the ten attribute rows, the idle loop
// under its tag, the floating tip and the item tips in the pet window, and their constants.

#include <array>
#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"

struct player_pet_res_s;
namespace eng {
class Node;
class TextLabel;
}  // namespace eng

namespace pet_pages {

// A level above this: the player has no pet.
inline constexpr uint16_t kMaxPetLevel = 100;
inline constexpr const char* kDivider = "ui/public/ui_bg_divider.png";
inline constexpr const char* kSuccessSound = "music/effect/xuexi.mp3";
inline constexpr eng::Size kPropTipsSize{266, 387};

// The batch of the texture (capacity 29) added to the page; the page itself when the texture is
// missing, so that frames still show.
eng::Node* addBatch(eng::Node* page, const std::string& texture);

// The ten rows of name, value and bonus labels, by pet attribute order (row r from the bottom shows
// attribute 9 - r): names at x 500, values "0" at 550, bonuses "+0" in yellow at 615.
struct Rows {
    std::array<eng::TextLabel*, 10> values{};
    std::array<eng::TextLabel*, 10> bonuses{};
};
Rows addAttributeRows(eng::Node* page, int z);

// Removes the child with the tag and starts the idle loop of the appearance there (none when the
// appearance has no frames).
void replaceIdle(eng::Node* page, uint32_t faceId, eng::Vec2 position, int z, int tag);

// The floating tip (324 × 41) centred on the screen in the window, at z 100.
void showTip(eng::Node* window, int priority, const char* text, int kind);
// The item tips of a goods without buttons, centred 25 px below the screen centre in the window.
void showPropTips(eng::Node* window, int priority, int goodsId);

// The local checks of a feed or raise, in order: VIP for a fast one, a pet, an item in the bag;
// false, after the refusal's tip in the window, when nothing is to be sent.
struct Refusals {
    const char* noPet;
    const char* noItem;
};
bool mayCultivate(eng::Node* window, int priority, const player_pet_res_s& record, bool fast, const Refusals& texts);
// 0x0274 or 0x0275 with the record's item, the player and the fast flag.
void sendCultivate(uint16_t cmd, const player_pet_res_s& record, bool fast);

}  // namespace pet_pages
