/*
 * Sorts shop kinds by currency and layout, copies a goods row's display text and counts goods in
 * the bag. Currency and layout are independent: kinds 41 and 4 both pay with tokens, yet only 41
 * is paged.
 */
#include "GameScene/ItemSys/ShopGoods.h"

#include <cstring>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "Common/utf8fit.h"

namespace shop_goods {

bool paysWithTokens(int kind) { return kind == kShopTokens || kind == kShopTupu; }

bool paysWithHonour(int kind) { return kind == kShopHonour || kind == kShopArenaHonour; }

bool isPaged(int kind) {
    return kind == kShopYuanbao || kind == kShopHonour || kind == kShopTokens || kind == kShopVip;
}

bool copyGoodsRow(shop_goods_s* goods) {
    goods->name[0] = '\0';
    goods->icon[0] = '\0';
    const std::string id = std::to_string(goods->goods_id);
    const csv_s* table = GlobalDataMgr::sharedGlobalDataMgr()->getGoodTable();
    const char* name = csv_data_fid(table, id.c_str(), "prop_name");
    const char* icon = csv_data_fid(table, id.c_str(), "prop_icon");
    // One missing column is not a failure: the other is copied and the missing one stays an empty
    // string.
    if (!name && !icon) return false;
    if (name) utf8_copy(goods->name, sizeof goods->name, name, std::strlen(name));
    if (icon) utf8_copy(goods->icon, sizeof goods->icon, icon, std::strlen(icon));
    return true;
}

int64_t bagCount(uint32_t goodsId) {
    // Null entries are skipped. Stacks of 20 and 5 give 25, and no matching stack gives 0.
    int64_t n = 0;
    for (const auto& stack : *GlobalDataMgr::sharedGlobalDataMgr()->getBagGoodsVec())
        if (stack && stack->goods_id == goodsId) n += stack->count;
    return n;
}

}  // namespace shop_goods
