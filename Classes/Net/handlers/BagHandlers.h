#pragma once
// Reply handlers of the bag, the purse, goods and money and the equipment list.
//
// Each takes the receive buffer whose front holds the whole packet (header included), removes the
// packet and returns the bytes removed, or -1 when the packet is not complete yet (then nothing is
// posted and no record changes).

#include <memory>
#include <vector>

struct buf_s;
struct player_equip_res_s;

// 0xF201: the equipment list, refilled and sorted by enhancement level.
int handlerEquipInfo(buf_s* buf);
// 0xF202: wearing or taking off equipment.
int handlerArmsEquip(buf_s* buf);
// 0xF204: bag cell information, appended.
int handlerBagInfo(buf_s* buf);
// 0xF205: the bag contents, refilled.
int headlerBagGoods(buf_s* buf);
// 0xF206: bag cells opened.
int handlerOpenCell(buf_s* buf);
// 0xF207: the change of one bag entry.
int headlerOperateGoods(buf_s* buf);
// 0xF208: a money change pushed by the server.
int handlerUseOrGetMoney(buf_s* buf);
// 0xF209: money moved between the bag and the purse.
int headlerOperateMoney(buf_s* buf);
// 0xF211: purse cell information, appended.
int handlerMoneyshopInfo(buf_s* buf);
// 0xF259: the treasure-map notice.
int handlerTreasurRes(buf_s* buf);
// 0xF402: the drug stores after using an item.
int handlerUseProp(buf_s* buf);
// 0xF403: the sale answer.
int handlerSalePropRes(buf_s* buf);

// No command is routed here: appends a bag-goods list to the bag, whatever each entry's place.
int handlerMoneyshopGoods(buf_s* buf);

// Deletes every entry of the bag list.
void clearBagGoods();
// Strict orders, highest level first; an empty entry sorts last.
bool descSortByIntenLevel(const player_equip_res_s* a, const player_equip_res_s* b);
bool descSortByRefineLevel(const player_equip_res_s* a, const player_equip_res_s* b);
// Sorts the list with descSortByIntenLevel.
void sortByIntenLevel(std::vector<std::unique_ptr<player_equip_res_s>>* equips);
