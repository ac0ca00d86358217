/*
 * Turns the reward cells of the task tables into goods, amounts, picture paths, colours and button
 * text. Reward texts are split and converted by task_tables, so a malformed number reads as 0 or
 * clamps instead of failing. Amounts are multiplied in 64 bits and narrowed through clampToInt.
 * Table and bag lookups ask the shared data manager on each call, so results follow its current
 * contents, and an absent value comes back as nullopt, an empty string or 0.
 */
#include "GameScene/TaskSys/TaskRewards.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "Common/GlobalDataMgr.h"
#include "Common/ResourcePath.h"
#include "Common/csv.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "GameScene/TaskSys/TaskTables.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/TextureCache.h"

namespace task_rewards {

namespace {

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

constexpr int kFirstOptionRow = 2;  // quality 1 is the first data row
constexpr int64_t kPartsPerWhole = 10000;
constexpr double kLevelPower = 1.042;

// NaN is tested first because it fails both range comparisons and would reach the cast, where
// converting a double that does not fit an int is undefined.
int clampToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

std::optional<Goods> goodsOf(std::string_view reward) {
    if (reward.size() < 2) return std::nullopt;
    // "98031#2" gives id 98031 and count 2. Without a '#', "98031" gives id 0 and count 98031,
    // because the whole text counts as the part after the last '#'.
    const task_tables::HashSplit parts = task_tables::splitAtLastHash(reward);
    return Goods{task_tables::toNumber(parts.beforeLast), task_tables::toNumber(parts.afterLast)};
}

int equipmentFor(std::string_view equip, int job) {
    if (equip.size() < 2 || (job != 1 && job != 2)) return 0;
    const task_tables::HashSplit parts = task_tables::splitAtLastHash(equip);
    return task_tables::toNumber(job == 1 ? parts.beforeLast : parts.afterLast);
}

std::string goodsPicture(int goodsId) { return activity_kit::goodsIcon(goodsId); }

std::string equipmentPicture(int equipId) {
    const char* cell =
        csv_data_fid(store()->getEquipBaseNewTable(), task_tables::idText(equipId).c_str(), "equip_icon");
    // An empty cell is caught here; otherwise it would build the path "icon/.png".
    if (!cell || !*cell) return {};
    return ResourcePath::checked(std::string("icon/") + cell + ".png");
}

std::optional<Multipliers> multipliersOf(int quality) {
    if (quality < 1 || quality > 5) return std::nullopt;
    const csv_s* table = store()->getRTaskAwardOptionTable();
    const int row = quality + kFirstOptionRow;
    return Multipliers{csv_int_f(table, row, "reward_expmultiple", 0), csv_int_f(table, row, "reward_moneymultiple", 0)};
}

int pageExp(int multiplier, int exp, int level) {
    // Multiplying before dividing keeps multipliers that are not whole: 15000 x 33 / 10000 gives
    // 49, while 15000 / 10000 first would give 1 x 33. The lost half is gone before the level
    // factor is applied.
    const int64_t quotient = static_cast<int64_t>(multiplier) * exp / kPartsPerWhole;
    const float factor = static_cast<float>(std::pow(static_cast<double>(level), kLevelPower));
    return clampToInt(std::trunc(static_cast<double>(static_cast<float>(quotient) * factor)));
}

int pageSilver(int multiplier, int silver, int level) {
    // The level is widened before the product so that level x 30 cannot overflow an int. Level 10
    // with silver 200 gives 500, and a multiplier of 15000 makes that 750.
    const int64_t base = static_cast<int64_t>(level) * 30 + silver;
    const float share = static_cast<float>(multiplier) / 10000.0f;
    return clampToInt(std::trunc(static_cast<double>(share * static_cast<float>(base))));
}

int scaled(int amount, int multiplier) {
    return clampToInt(static_cast<double>(static_cast<int64_t>(multiplier) * amount / kPartsPerWhole));
}

std::optional<eng::Color3B> qualityColour(int quality) {
    switch (quality) {
        case 1: return eng::Color3B{255, 255, 255};
        case 2: return eng::Color3B{0, 255, 0};
        case 3: return eng::Color3B{0, 0, 255};
        case 4: return eng::Color3B{128, 0, 255};
        case 5: return eng::Color3B{255, 127, 0};
        default: return std::nullopt;
    }
}

int refreshTokens() {
    int count = 0;
    // There is no early exit: a later entry replaces an earlier one and counts are not added, so
    // entries of 3 and then 5 tokens give 5.
    for (const auto& goods : *store()->getBagGoodsVec())
        if (goods && goods->goods_id == static_cast<uint32_t>(kRefreshTokenId)) count = goods->count;
    return count;
}

std::string refreshText(int freeLeft, int tokens) {
    if (freeLeft > 0) {
        char text[64];
        std::snprintf(text, sizeof text, "剩余免费刷新%d次", freeLeft);
        return text;
    }
    return tokens > 0 ? "1侠客令刷新" : "1元宝刷新";
}

eng::Texture* npcPicture(std::string_view stem) {
    eng::TextureCache& cache = eng::TextureCache::shared();
    const std::string name = ResourcePath::checked("icon/npc_icon/" + std::string(stem) + ".png");
    // An empty name means the path check refused the stem; the cache is then asked only for the
    // fallback picture.
    eng::Texture* picture = name.empty() ? nullptr : cache.addImage(name);
    return picture ? picture : cache.addImage(kNpcFallback);
}

void showWhole(eng::Sprite* sprite, eng::Texture* texture) {
    if (!sprite || !texture) return;
    sprite->setTexture(texture);
    const eng::Size size = texture->contentSize();
    sprite->setTextureRect(eng::Rect(0, 0, size.width, size.height));
}

}  // namespace task_rewards
