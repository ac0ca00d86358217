#pragma once
// Shop records: buying, token exchange, the VIP shop list request, and the purse and cell
// requests of the confirmation popup and the purse window.

#include <cstdint>

#include "Common/records/layout.h"

// 0xF407: exchange answer.
struct exchange_prop_res_s {
    uint8_t result;  // 0 success
};
inline constexpr field_desc_s kExchangePropResDesc[] = {
    FD(exchange_prop_res_s, result),
};

// Request 0x0401: buy goods with yuanbao (shop type 0), honour (1) or in the VIP shop (2).
struct buy_goods_req_s {
    uint32_t count;
    uint32_t goods_id;
    uint32_t role_id;
    uint32_t shop_type;
};
RECORD_SIZE(buy_goods_req_s, 16);
inline constexpr field_desc_s kBuyGoodsReqDesc[] = {
    FD(buy_goods_req_s, count),
    FD(buy_goods_req_s, goods_id),
    FD(buy_goods_req_s, role_id),
    FD(buy_goods_req_s, shop_type),
};

// Request 0x0407: exchange tokens for goods.
struct exchange_prop_req_s {
    uint32_t goods_id;
    uint32_t role_id;
    uint16_t count;
};
RECORD_SIZE(exchange_prop_req_s, 12);
inline constexpr field_desc_s kExchangePropReqDesc[] = {
    FD(exchange_prop_req_s, goods_id),
    FD(exchange_prop_req_s, role_id),
    FD(exchange_prop_req_s, count),
};

// Request 0x0434: the VIP shop list (answered by 0xF434).
struct vip_shop_req_s {
    uint32_t role_id;
};
inline constexpr field_desc_s kVipShopReqDesc[] = {
    FD(vip_shop_req_s, role_id),
};

// Request 0x0206: open the next cells of the bag (store kind 0) or the purse (1).
struct open_cell_req_s {
    uint16_t opened;  // cells open so far
    uint16_t store_kind;
    uint32_t player_id;
};
RECORD_SIZE(open_cell_req_s, 8);
inline constexpr field_desc_s kOpenCellReqDesc[] = {
    FD(open_cell_req_s, opened),
    FD(open_cell_req_s, store_kind),
    FD(open_cell_req_s, player_id),
};

// Request 0x0207: a goods operation (1 discard, 3 sort the purse).
struct operate_goods_req_s {
    uint16_t operation;
    uint16_t count;
    uint16_t cell;
    uint16_t source;  // 0 bag, 1 purse
    uint16_t target;
    uint16_t kind;
    uint32_t goods_id;
    uint32_t player_id;
};
RECORD_SIZE(operate_goods_req_s, 20);
RECORD_AT(operate_goods_req_s, goods_id, 12);
inline constexpr field_desc_s kOperateGoodsReqDesc[] = {
    FD(operate_goods_req_s, operation), FD(operate_goods_req_s, count),
    FD(operate_goods_req_s, cell),      FD(operate_goods_req_s, source),
    FD(operate_goods_req_s, target),    FD(operate_goods_req_s, kind),
    FD(operate_goods_req_s, goods_id),  FD(operate_goods_req_s, player_id),
};

// Request 0x0209: silver between the purse and the bag.
struct operate_money_req_s {
    uint16_t first;   // 1
    uint16_t second;  // 1
    uint16_t direction;  // 0 out of the purse, 1 into it
    uint16_t amount;
    uint32_t player_id;
};
RECORD_SIZE(operate_money_req_s, 12);
inline constexpr field_desc_s kOperateMoneyReqDesc[] = {
    FD(operate_money_req_s, first),  FD(operate_money_req_s, second),
    FD(operate_money_req_s, direction), FD(operate_money_req_s, amount),
    FD(operate_money_req_s, player_id),
};
