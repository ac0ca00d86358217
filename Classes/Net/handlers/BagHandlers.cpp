/*
 * Applies the replies about equipment, the bag, money and item use to the shared GlobalDataMgr and
 * tells observers about them. List replies are decoded into a local vector or through refillList
 * and then either replace or extend the kept list, depending on the command. Replies that carry
 * new totals for the player are compared with the old totals first, because the floating messages
 * need both values, and only then stored. The equipment order defined here is also used for
 * another player's equipment list.
 */
#include "Net/handlers/BagHandlers.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/packet.h"
#include "Net/handlers/HandlerSupport.h"
#include "Net/handlers/PlayerHandlers.h"
#include "UIComponent/UniformTipsLayer.h"
#include "engine/platform/Analytics.h"

using handlers::appendCopies;
using handlers::decodeList;
using handlers::decodeRecord;
using handlers::postInt;
using handlers::postRecord;
using handlers::refillList;

namespace {

// Values of a money change's type: a charge is reported to analytics, an announced change shows
// floating messages. Any other type only updates the balances.
enum : uint32_t { kMoneyCharged = 1, kMoneyAnnounced = 2 };
// headlerBagGoods keeps only entries with this location.
enum : uint16_t { kInBag = 0 };
enum : uint8_t { kTreasureAnnounce = 0 };
constexpr const char* kSaleRefused = "出售失败";

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// The level of an entry for sorting; an empty entry is below every piece.
int levelOf(const player_equip_res_s* piece, uint16_t player_equip_res_s::*level) {
    // The return type has to be int: levels are uint16_t, so -1 lies below even level 0, whereas
    // as uint16_t it would become 65535 and sort first.
    return piece ? piece->*level : -1;
}

}  // namespace

// The comparison must stay strict: equal levels, or two empty entries at -1 each, give false both
// ways, which the standard sorts require.
bool descSortByIntenLevel(const player_equip_res_s* a, const player_equip_res_s* b) {
    return levelOf(a, &player_equip_res_s::inten_level) > levelOf(b, &player_equip_res_s::inten_level);
}

bool descSortByRefineLevel(const player_equip_res_s* a, const player_equip_res_s* b) {
    return levelOf(a, &player_equip_res_s::refine_level) > levelOf(b, &player_equip_res_s::refine_level);
}

// Stable, so pieces of equal level keep the order they had: levels 3, 7, 3 become 7, then the
// first 3, then the second.
void sortByIntenLevel(std::vector<std::unique_ptr<player_equip_res_s>>* equips) {
    std::stable_sort(equips->begin(), equips->end(),
                     [](const auto& a, const auto& b) { return descSortByIntenLevel(a.get(), b.get()); });
}

void clearBagGoods() { store()->getBagGoodsVec()->clear(); }

int handlerEquipInfo(buf_s* buf) {
    OwnedList<player_equip_res_s>* equips = store()->getEquipVec();
    int len = refillList(buf, kPlayerEquipResDesc, equips);
    if (len < 0) return -1;
    if (!equips->empty()) sortByIntenLevel(equips);
    // Carries no record; observers read the sorted list from the store.
    postRecord("equip_info", nullptr);
    return len;
}

int handlerArmsEquip(buf_s* buf) {
    return decodeRecord(buf, kArmsEquipResDesc, store()->getArmsEquipRes(), "ArmsEquip");
}

int handlerBagInfo(buf_s* buf) {
    std::vector<bag_sys_s> decoded;
    int len = decodeList(buf, kBagSysDesc, &decoded);
    if (len < 0) return -1;
    appendCopies(decoded, store()->getBagInfoVec());
    return len;
}

int headlerBagGoods(buf_s* buf) {
    // Decoded before the bag is touched, so a packet that is not complete yet costs no entry.
    std::vector<bag_goods_s> decoded;
    int len = decodeList(buf, kBagGoodsDesc, &decoded);
    if (len < 0) return -1;
    // The old entries still exist during this post and are freed by the clear that follows, so an
    // observer must not hold on to pointers to them.
    postInt("remove_bag_goods", 0);
    clearBagGoods();
    OwnedList<bag_goods_s>* bag = store()->getBagGoodsVec();
    // Entries with another location are dropped, so the bag may end up shorter than the list the
    // server sent.
    for (const bag_goods_s& goods : decoded)
        if (goods.location == kInBag) bag->push_back(std::make_unique<bag_goods_s>(goods));
    // Must follow the fill, or observers would sort an empty bag.
    postInt("SORT_BAG_GOODS", 0);
    return len;
}

int handlerOpenCell(buf_s* buf) {
    return decodeRecord(buf, kOpenCellResDesc, store()->getOpenCellRes(), "OpenCell");
}

// Only the operation record is kept; the bag list is not changed in this handler. Both
// notifications carry the same store record, the floating message first.
int headlerOperateGoods(buf_s* buf) {
    operate_goods_res_s* res = store()->getOperateGoodsRes();
    int len = depacket(buf, kOperateGoodsResDesc, field_count(kOperateGoodsResDesc), res);
    if (len < 0) return -1;
    postRecord("showFloatingMsg", res);
    postRecord("OperateGoods", res);
    return len;
}

int handlerUseOrGetMoney(buf_s* buf) {
    update_money_res_s res{};
    int len = depacket(buf, kUpdateMoneyResDesc, field_count(kUpdateMoneyResDesc), &res);
    if (len < 0) return -1;
    player_subset* p = store()->getPlayer();
    // The reply holds new totals, so the old ones must still be in the player here. Going from 100
    // to 150 silver passes 150 and 100; were the balance stored first, the two would be equal and
    // no message would appear.
    if (res.type == kMoneyAnnounced) {
        if (res.silver != p->bag_silver) postAttributeFloatingMsg(res.silver, p->bag_silver, kFloatSilver);
        if (res.yuanbao != p->bag_yuanbao) postAttributeFloatingMsg(res.yuanbao, p->bag_yuanbao, kFloatYuanbao);
    }
    p->bag_silver = res.silver;
    p->bag_yuanbao = res.yuanbao;
    eng::Analytics& analytics = eng::Analytics::shared();
    analytics.onCoinBalance(res.silver, "yinliang");
    analytics.onCoinBalance(res.yuanbao, "yuanbao");
    if (res.type == kMoneyCharged)
        analytics.onChargeSuccess(std::string_view(res.order_num, strnlen(res.order_num, sizeof res.order_num)));
    postRecord("update_money", &res);
    return len;
}

int headlerOperateMoney(buf_s* buf) {
    return decodeRecord(buf, kOperateMoneyResDesc, store()->getOperateMoneyRes(), "OperiteMoney");
}

int handlerMoneyshopInfo(buf_s* buf) {
    std::vector<moneyshop_res_s> decoded;
    int len = decodeList(buf, kMoneyshopResDesc, &decoded);
    if (len < 0) return -1;
    appendCopies(decoded, store()->getMoneyshopInfoVec());
    return len;
}

int handlerTreasurRes(buf_s* buf) {
    treasure_res_s res{};
    int len = depacket(buf, kTreasureResDesc, field_count(kTreasureResDesc), &res);
    if (len < 0) return -1;
    // Other announce values are consumed without telling anyone.
    if (res.announce == kTreasureAnnounce) postRecord("treasure_map_notice", &res);
    return len;
}

int handlerUseProp(buf_s* buf) {
    use_prop_res_s* res = store()->getUsePropRes();
    int len = depacket(buf, kUsePropResDesc, field_count(kUsePropResDesc), res);
    if (len < 0) return -1;
    player_subset* p = store()->getPlayer();
    // As with money, the comparison with the player's old stores has to come before the
    // assignments below.
    if (res->mp_store != p->mp_store) postAttributeFloatingMsg(res->mp_store, p->mp_store, kFloatMp);
    if (res->hp_store != p->hp_store) postAttributeFloatingMsg(res->hp_store, p->hp_store, kFloatHp);
    p->mp_store = res->mp_store;
    p->hp_store = res->hp_store;
    postRecord("UseProp", res);
    return len;
}

int handlerSalePropRes(buf_s* buf) {
    sale_prop_res_s res{};
    int len = depacket(buf, kSalePropResDesc, field_count(kSalePropResDesc), &res);
    if (len < 0) return -1;
    // A refused sale leaves the bag as it was: the coins are heard only for a sale made.
    if (res.result == 0)
        SoundPlayer::sharedSoundPlayer()->playEffect("music/effect/coins.mp3");
    else
        UniformTipsLayer::postToHud(kSaleRefused);
    return len;
}

// Has the layout of headlerBagGoods but neither clears the bag nor posts anything.
int handlerMoneyshopGoods(buf_s* buf) {
    std::vector<bag_goods_s> decoded;
    int len = decodeList(buf, kBagGoodsDesc, &decoded);
    if (len < 0) return -1;
    appendCopies(decoded, store()->getBagGoodsVec());
    return len;
}
