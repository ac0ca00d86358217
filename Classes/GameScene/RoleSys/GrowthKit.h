#pragma once
// What the pet, skill and other-player windows build alike: frames of the pet sprite sheet, frame
// lists that stop at the first frame the cache lacks, animations played once, the pet's idle loop,
// the pet attribute order with its rows, the experience bar with its animation rule, the item count
// of the bag and the texts of the strings table.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Selector.h"
#include "engine/scene/Node.h"

struct player_pet_res_s;
struct GridCellMargin;
class GridView;
class ScrollView;
namespace eng {
class MenuItemSprite;
class ProgressTimer;
class Sprite;
class SpriteFrame;
class TextLabel;
}  // namespace eng

namespace growth_kit {

inline constexpr const char* kPetSheet = "ui/PetSys/petSys.plist";
inline constexpr const char* kPetTexture = "ui/PetSys/petSys.png";
inline constexpr int kPetAttributeCount = 10;

// Loads the pet sprite sheet into the frame cache unless it is there.
void ensurePetSheet();
// A sprite of a cached frame added to the parent; nothing when the frame is missing.
eng::Sprite* addFrame(eng::Node* parent, std::string_view frame, eng::Vec2 anchor, eng::Vec2 position, int z = 0,
                      int tag = eng::Node::kInvalidTag);

// The frames name(i) for i = first, first + 1, ... last, up to the first one the cache lacks.
std::vector<eng::SpriteFrame*> framesUntilMissing(const std::function<std::string(int)>& name, int first, int last);
// prefix + i with at least `digits` digits + ".png".
std::string frameName(std::string_view prefix, int i, int digits);
// The frames played once on a new sprite of the parent, removed at the end; nothing without frames.
eng::Sprite* playOnce(eng::Node* parent, const std::vector<eng::SpriteFrame*>& frames, float delay,
                      eng::Vec2 position, int z, eng::Vec2 anchor = {0.5f, 0.5f});
// The frames repeated forever on a new sprite; nothing without frames.
eng::Sprite* loopSprite(const std::vector<eng::SpriteFrame*>& frames, float delay);

// The idle loop of a pet appearance: "waiguan_picture" + "_w_r_" + 01 ... 20, 0.2 s a frame; nothing
// when the row, the cell or the first frame is missing.
eng::Sprite* petIdleSprite(uint32_t faceId);
// "waiguan_name" of an appearance; false when the row or the cell is missing.
bool petFaceName(uint32_t faceId, std::string* name);

// The crit animation of a feed or raise result at (313, 40): 2 a double, 10 a tenfold crit.
void playCrit(eng::Node* parent, uint32_t multiple);

// The ten attributes in pet order: names without and with ": ", and the record's field of each.
const char* attributeName(int index);
std::string attributeCaption(int index);
uint32_t petAttribute(const player_pet_res_s& record, int index);

// Row r (0 at the bottom) of the ten attribute rows shows the attribute of pet order 9 - r; its name
// and value rows sit at nameRowY(r), its bonus at bonusRowY(r).
float nameRowY(int row);
float bonusRowY(int row);

// The value in whole decimal, and with a "+" before it (the full u32 range, as the server sends it).
std::string whole(uint32_t value);
std::string plusWhole(uint32_t value);

// experience ÷ need × 100; 0 when the need is 0.
float percentOf(uint32_t experience, uint32_t need);
// The horizontal experience bar "ui/PetSys/attribute_progress1_bg.png" filling from the left.
eng::ProgressTimer* addExperienceBar(eng::Node* parent, eng::Vec2 position, float percent, int z = 0);
// The bar rule: a target above 100 becomes 50; the duration is (target - current) ÷ 100 s, target ÷ 100
// when they are equal, 0 for a target of 0 or a falling bar; current becomes the target. With a
// refill, `after` is called on the target once the bar has reached it.
void animateBar(eng::ProgressTimer* bar, float* current, float target, eng::Ref* target_ = nullptr,
                eng::CallSel after = nullptr);

// The summed count of every bag entry of the goods.
uint32_t bagCount(uint32_t goodsId);
// A menu item of the goods' icon ("icon/" + "prop_icon"); nothing when the icon is refused or missing.
eng::MenuItemSprite* goodsIcon(uint32_t goodsId, eng::Ref* target, eng::ObjectSel action);

// An empty grid of that layout.
GridView* grid(int columns, eng::Size cell, const GridCellMargin& margin);
// The grid inside a vertically dragged scroll view of that size and priority, added to the parent.
ScrollView* addVerticalScroll(eng::Node* parent, GridView* grid, eng::Size size, int priority, eng::Vec2 position,
                              int z, int tag = eng::Node::kInvalidTag);

// The text of a key of the strings table; "" for a missing key.
std::string text(const char* key);

}  // namespace growth_kit
