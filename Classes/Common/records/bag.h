#pragma once
// Bag and purse records: cells, contents, goods and money operations, item use, the item
// tips' scratch record.

#include <cstdint>

#include "Common/records/layout.h"

// One bag or purse entry (list element of 0xF205).
struct bag_goods_s {
    uint16_t cell;      // cell index
    uint16_t location;  // 0 bag, 1 purse
    uint16_t type;      // 0 equipment, else an item
    uint16_t unknown6;
    uint16_t count;
    uint32_t goods_id;
};
RECORD_SIZE(bag_goods_s, 16);
RECORD_AT(bag_goods_s, location, 2);
RECORD_AT(bag_goods_s, type, 4);
RECORD_AT(bag_goods_s, unknown6, 6);
RECORD_AT(bag_goods_s, count, 8);
RECORD_AT(bag_goods_s, goods_id, 12);
inline constexpr field_desc_s kBagGoodsDesc[] = {
    FD(bag_goods_s, cell),  FD(bag_goods_s, location), FD(bag_goods_s, type),
    FD(bag_goods_s, unknown6), FD(bag_goods_s, count), FD(bag_goods_s, goods_id),
};

// 0xF204: bag cell information.
struct bag_sys_s {
    uint16_t values[5];
};
RECORD_SIZE(bag_sys_s, 10);
inline constexpr field_desc_s kBagSysDesc[] = {
    FDA(bag_sys_s, values, 0), FDA(bag_sys_s, values, 1), FDA(bag_sys_s, values, 2),
    FDA(bag_sys_s, values, 3), FDA(bag_sys_s, values, 4),
};

// 0xF211: purse cell information.
struct moneyshop_res_s {
    uint16_t values[6];
};
RECORD_SIZE(moneyshop_res_s, 12);
inline constexpr field_desc_s kMoneyshopResDesc[] = {
    FDA(moneyshop_res_s, values, 0), FDA(moneyshop_res_s, values, 1),
    FDA(moneyshop_res_s, values, 2), FDA(moneyshop_res_s, values, 3),
    FDA(moneyshop_res_s, values, 4), FDA(moneyshop_res_s, values, 5),
};

// 0xF207: the change of one bag entry.
struct operate_goods_res_s {
    uint16_t del_err;
    uint16_t operation;  // 0, 1 set the count; 2 move between bag and purse
    uint16_t count;
    uint16_t cell;
    uint16_t src_location;  // 0 bag, 1 purse
    uint16_t dst_location;
    uint16_t type;  // 0 equipment
    uint32_t goods_id;
};
RECORD_SIZE(operate_goods_res_s, 20);
RECORD_AT(operate_goods_res_s, cell, 6);
RECORD_AT(operate_goods_res_s, dst_location, 10);
RECORD_AT(operate_goods_res_s, type, 12);
RECORD_AT(operate_goods_res_s, goods_id, 16);
inline constexpr field_desc_s kOperateGoodsResDesc[] = {
    FD(operate_goods_res_s, del_err),      FD(operate_goods_res_s, operation),
    FD(operate_goods_res_s, count),        FD(operate_goods_res_s, cell),
    FD(operate_goods_res_s, src_location), FD(operate_goods_res_s, dst_location),
    FD(operate_goods_res_s, type),         FD(operate_goods_res_s, goods_id),
};

// 0xF209: money moved between the bag and the purse.
struct operate_money_res_s {
    uint16_t unknown0;
    uint16_t unknown2;
    uint16_t money_type;  // 0 yuanbao, 1 silver
    uint16_t direction;   // 0 out of the purse, 1 into the purse
    uint16_t money_num;
};
RECORD_SIZE(operate_money_res_s, 10);
RECORD_AT(operate_money_res_s, money_type, 4);
RECORD_AT(operate_money_res_s, money_num, 8);
inline constexpr field_desc_s kOperateMoneyResDesc[] = {
    FD(operate_money_res_s, unknown0),  FD(operate_money_res_s, unknown2),
    FD(operate_money_res_s, money_type), FD(operate_money_res_s, direction),
    FD(operate_money_res_s, money_num),
};

// 0xF206: bag cells opened; result 0 success.
struct open_cell_res_s {
    uint16_t result;
    uint16_t store_kind;  // 0 the bag, else the purse
    uint16_t cell;
    uint16_t currency;    // 0 silver, 1 yuanbao
    uint32_t balance;     // of that currency, after paying
};
RECORD_SIZE(open_cell_res_s, 12);
inline constexpr field_desc_s kOpenCellResDesc[] = {
    FD(open_cell_res_s, result), FD(open_cell_res_s, store_kind), FD(open_cell_res_s, cell),
    FD(open_cell_res_s, currency), FD(open_cell_res_s, balance),
};

// 0xF402: the drug stores after using an item.
struct use_prop_res_s {
    uint32_t hp_store;
    uint32_t mp_store;
};
RECORD_SIZE(use_prop_res_s, 8);
inline constexpr field_desc_s kUsePropResDesc[] = {
    FD(use_prop_res_s, hp_store),
    FD(use_prop_res_s, mp_store),
};

// Request 0x0402: use items of one bag stack.
struct use_prop_req_s {
    uint32_t goods_id;
    uint32_t player_id;
    uint32_t cell;  // the stack's bag cell
    uint16_t count;
};
RECORD_SIZE(use_prop_req_s, 16);
RECORD_AT(use_prop_req_s, cell, 8);
RECORD_AT(use_prop_req_s, count, 12);
inline constexpr field_desc_s kUsePropReqDesc[] = {
    FD(use_prop_req_s, goods_id),
    FD(use_prop_req_s, player_id),
    FD(use_prop_req_s, cell),
    FD(use_prop_req_s, count),
};

// 0xF401: buy answer.
struct buy_goods_res_s {
    uint8_t result;  // 0 success, 1 balance short, other failure
    uint32_t value;  // honour balance after an honour purchase
    uint32_t shop_type;
};
RECORD_SIZE(buy_goods_res_s, 12);
inline constexpr field_desc_s kBuyGoodsResDesc[] = {
    FD(buy_goods_res_s, result),
    FD(buy_goods_res_s, value),
    FD(buy_goods_res_s, shop_type),
};

// 0xF403: sale answer.
struct sale_prop_res_s {
    uint8_t result;
};
inline constexpr field_desc_s kSalePropResDesc[] = {
    FD(sale_prop_res_s, result),
};

// The item tips popup's scratch item record (filled from the goods table, never sent).
struct prop_temp_s {
    int32_t unknown0;
    int32_t kind;
    char name[32];
    char icon[32];
    char describe[128];
};
RECORD_SIZE(prop_temp_s, 200);
RECORD_AT(prop_temp_s, kind, 4);
RECORD_AT(prop_temp_s, name, 8);
RECORD_AT(prop_temp_s, icon, 40);
RECORD_AT(prop_temp_s, describe, 72);

// 0xF208: a money change pushed by the server.
struct update_money_res_s {
    uint32_t silver;
    uint32_t yuanbao;
    uint32_t type;  // 1 a recharge was credited, 2 a change to announce, other silent
    char order_num[32];
    uint8_t unknown44;
};
RECORD_SIZE(update_money_res_s, 48);
RECORD_AT(update_money_res_s, order_num, 12);
RECORD_AT(update_money_res_s, unknown44, 44);
inline constexpr field_desc_s kUpdateMoneyResDesc[] = {
    FD(update_money_res_s, silver),    FD(update_money_res_s, yuanbao),
    FD(update_money_res_s, type),      FD(update_money_res_s, order_num),
    FD(update_money_res_s, unknown44),
};

// 0xF259: treasure-map notice.
struct treasure_res_s {
    uint32_t unknown0;
    uint8_t announce;  // 0: announce
};
RECORD_SIZE(treasure_res_s, 8);
inline constexpr field_desc_s kTreasureResDesc[] = {
    FD(treasure_res_s, unknown0),
    FD(treasure_res_s, announce),
};

// 0xF408: gift-code answer.
struct gift_res_s {
    uint8_t result;
};
inline constexpr field_desc_s kGiftResDesc[] = {
    FD(gift_res_s, result),
};
