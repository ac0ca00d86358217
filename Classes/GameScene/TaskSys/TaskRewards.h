#pragma once
// What the NPC dialog's task page, the task log and its detail pane share of a task's rewards: the
// goods of a reward text, the job's equipment, their pictures (through the resource-path check), the
// daily-task multipliers and quality colours, the refresh tokens in the bag, and the NPC pictures
// with their common fallback.
//
// Multipliers come in parts per 10000 from csv/rtask_award_option.csv (row quality + 2). Products
// are taken in 64 bits, so large awards do not wrap; results beyond the int range are clamped.

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Geometry.h"

namespace eng {
class Sprite;
class Texture;
}  // namespace eng

namespace task_rewards {

inline constexpr int kRefreshTokenId = 98031;
inline constexpr const char* kExpPicture = "scene/tasksys/experience.png";
inline constexpr const char* kSilverPicture = "scene/tasksys/silver.png";
inline constexpr const char* kNpcFallback = "icon/npc_icon/tx003.png";
inline constexpr const char* kFont = "DFYuanW7-GB2312.ttf";

// The goods of a reward text "goods#count" (with more than one '#', the number before the last one
// is the goods id); nothing for a text of fewer than two characters.
struct Goods {
    int id = 0;
    int count = 0;
};
std::optional<Goods> goodsOf(std::string_view reward);
// The equipment id of an "equip" text for a job: before the last '#' for job 1, after it for job 2;
// 0 for a text of fewer than two characters or another job.
int equipmentFor(std::string_view equip, int job);
// "icon/" + the goods' "prop_icon"; "" when missing or refused.
std::string goodsPicture(int goodsId);
// "icon/<equip_icon>.png"; "" when missing or refused.
std::string equipmentPicture(int equipId);

struct Multipliers {
    int exp = 0;
    int money = 0;
};
// Nothing outside qualities 1 to 5; a missing cell counts as 0.
std::optional<Multipliers> multipliersOf(int quality);
// The task page's amounts: (multiplier x exp / 10000) x level^1.042, and multiplier / 10000 x
// (level x 30 + silver), each truncated.
int pageExp(int multiplier, int exp, int level);
int pageSilver(int multiplier, int silver, int level);
// The task log's: amount x multiplier / 10000, truncated.
int scaled(int amount, int multiplier);
// The task page's colour of a daily quality; nothing outside 1 to 5.
std::optional<eng::Color3B> qualityColour(int quality);

// The count of the last bag entry of the refresh token; 0 when there is none.
int refreshTokens();
// The refresh button's text: the free refreshes left, else a token, else one yuanbao.
std::string refreshText(int freeLeft, int tokens);

// The picture "icon/npc_icon/<stem>.png", else the common NPC picture; nothing when neither loads.
eng::Texture* npcPicture(std::string_view stem);
// Shows the whole texture on the sprite (nothing for no texture).
void showWhole(eng::Sprite* sprite, eng::Texture* texture);

}  // namespace task_rewards
