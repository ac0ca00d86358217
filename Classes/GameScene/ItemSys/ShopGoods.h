#pragma once
// What the shop's grids, its buy dialog and the flash-sale panel share: the goods cell record (a copy
// of the goods row or of the VIP row, never a pointer into a list a push replaces), the goods-grid
// kinds with their currencies, and the token count of the bag.

#include <cstdint>

// Goods-grid kinds.
enum ShopKind {
    kShopYuanbao = 0,
    kShopFlashSale = 1,
    kShopArenaHonour = 3,
    kShopTupu = 4,
    kShopHonour = 31,
    kShopTokens = 41,
    kShopVip = 51,
};

// The tokens paid in the token shop and the tupu exchange.
inline constexpr uint32_t LINGPAI_GOODS_ID = 99501;

// One goods of a grid.
struct shop_goods_s {
    uint32_t token_goods_id;  // kinds 41 and 4: the goods that pays
    uint32_t count_left;      // kind 51: how many can still be bought
    uint32_t goods_id;
    uint32_t price;  // of one, in the kind's currency
    char name[32];
    char icon[160];  // the picture is "icon/" + icon
};

namespace shop_goods {

bool paysWithTokens(int kind);
bool paysWithHonour(int kind);
// Shown page by page (else in a scrolling grid).
bool isPaged(int kind);

// Fills name and icon from the goods table row of the goods id, cut to their fields on a character
// boundary; false (both left empty) when the goods has no row.
bool copyGoodsRow(shop_goods_s* goods);
// The sum of the counts of every bag stack of the goods.
int64_t bagCount(uint32_t goodsId);

}  // namespace shop_goods
