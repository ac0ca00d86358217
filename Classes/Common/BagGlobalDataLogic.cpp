/*
 * Applies single server reports to the store's bag list, purse list and player money. Two
 * observers are registered in init; their handlers read the payload's pointer as a report, choose
 * a case from its fields and edit whichever store exists at that moment. Since no list or record
 * is kept here between reports, a replaced store needs no new registration. Goods reports set a
 * count in the bag or move a record between bag and purse, and money reports shift an amount
 * between two counters.
 */
#include "Common/BagGlobalDataLogic.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

#include "Common/GlobalDataMgr.h"

namespace {

constexpr const char* kOperateGoods = "OperateGoods";
constexpr const char* kOperateMoney = "OperiteMoney";

enum : uint16_t { kInBag = 0, kInPurse = 1 };
// Codes 0 and 1 lead to the same handling in OperateGoods; any code above 2 changes nothing.
enum : uint16_t { kSetCount = 0, kSetCountToo = 1, kMove = 2 };
enum : uint16_t { kGold = 0, kSilver = 1 };
enum : uint16_t { kPurseToBag = 0, kBagToPurse = 1 };

using GoodsList = OwnedList<bag_goods_s>;

// Lists are looked up in the current store on every report: a store created anew has new lists. A
// report while no store exists has nothing to change, and must not create and load one.
GlobalDataMgr* store() { return GlobalDataMgr::currentGlobalDataMgr(); }
GoodsList& bagList(GlobalDataMgr& s) { return *s.getBagGoodsVec(); }
GoodsList& purseList(GlobalDataMgr& s) { return *s.getMoneyshopGoodsVec(); }

// The server stays authoritative: a transfer larger than the source empties it instead of
// wrapping, and a full destination stays full.
void transfer(uint32_t& from, uint32_t& to, uint16_t amount) {
    // Each side is limited on its own: with 30 in the source and an amount of 50, the source ends
    // at 0 and the destination still gains 50.
    from -= std::min<uint32_t>(from, amount);
    // The room is worked out before adding, so the sum cannot wrap: at 4294967290 there is room
    // for 5, and an amount of 10 ends at 4294967295.
    to += std::min<uint32_t>(std::numeric_limits<uint32_t>::max() - to, amount);
}

// Moves the first record with the goods id from one list to the end of the other.
void moveFirst(GoodsList& from, GoodsList& to, const operate_goods_res_s& report, uint16_t location) {
    // Matches by goods id alone, because the report's cell is the place the record is going to,
    // not the one it leaves.
    auto it = std::find_if(from.begin(), from.end(), [&](const std::unique_ptr<bag_goods_s>& goods) {
        return goods && goods->goods_id == report.goods_id;
    });
    if (it == from.end()) return;
    // Ownership is taken before the erase, which would otherwise destroy the record. The record
    // keeps its address, so a pointer to it survives the move.
    std::unique_ptr<bag_goods_s> goods = std::move(*it);
    from.erase(it);
    goods->location = location;
    goods->cell = report.cell;
    to.push_back(std::move(goods));
}

}  // namespace

BagGlobalDataLogic* BagGlobalDataLogic::sInstance = nullptr;

BagGlobalDataLogic* BagGlobalDataLogic::sharedBagGlobalDataLogic() {
    if (!sInstance) {
        // The singleton holds the one reference; purgeBagGlobalDataLogic gives it up.
        sInstance = new BagGlobalDataLogic();
        sInstance->init();
    }
    return sInstance;
}

void BagGlobalDataLogic::purgeBagGlobalDataLogic() {
    if (BagGlobalDataLogic* instance = std::exchange(sInstance, nullptr)) instance->release();
}

void BagGlobalDataLogic::init() {
    eng::NotificationCenter& centre = eng::NotificationCenter::shared();
    centre.addObserver(this, &BagGlobalDataLogic::OperateGoods, kOperateGoods);
    centre.addObserver(this, &BagGlobalDataLogic::OperateMoney, kOperateMoney);
}

BagGlobalDataLogic::~BagGlobalDataLogic() {
    eng::NotificationCenter& centre = eng::NotificationCenter::shared();
    centre.removeObserver(this, kOperateGoods);
    centre.removeObserver(this, kOperateMoney);
    // After a purge the pointer is already null. This covers a last reference given up elsewhere,
    // which would leave the pointer dangling.
    if (sInstance == this) sInstance = nullptr;
}

void BagGlobalDataLogic::OperateGoods(const eng::NotificationPayload& payload) {
    const auto* report = static_cast<const operate_goods_res_s*>(payload.pointer());
    if (!report || !store()) return;
    switch (report->operation) {
    case kSetCount:
    case kSetCountToo:
        setCount(*report);
        break;
    case kMove:
        move(*report);
        break;
    default:
        break;
    }
}

// Null has two meanings here: no record matched, or the matching one was just erased because the
// count is 0.
bag_goods_s* BagGlobalDataLogic::GetTheSameGoodsId(const operate_goods_res_s* report) {
    GlobalDataMgr* s = store();
    if (!report || !s) return nullptr;
    GoodsList& bag = bagList(*s);
    auto it = std::find_if(bag.begin(), bag.end(), [&](const std::unique_ptr<bag_goods_s>& goods) {
        return goods && goods->goods_id == report->goods_id && goods->cell == report->cell;
    });
    if (it == bag.end()) return nullptr;
    if (report->count == 0) {
        bag.erase(it);
        return nullptr;
    }
    return it->get();
}

void BagGlobalDataLogic::setCount(const operate_goods_res_s& report) {
    if (bag_goods_s* goods = GetTheSameGoodsId(&report)) {
        goods->count = report.count;
        return;
    }
    // A count of 0 ends here whether a record was just erased or none existed; going on would
    // append an empty record.
    if (report.count == 0) return;
    auto goods = std::make_unique<bag_goods_s>();
    goods->cell = report.cell;
    goods->location = report.dst_location;
    goods->type = report.type;
    goods->unknown6 = 0;
    goods->count = report.count;
    goods->goods_id = report.goods_id;
    bagList(*store()).push_back(std::move(goods));
}

void BagGlobalDataLogic::move(const operate_goods_res_s& report) {
    // Needs an existing store; OperateGoods has checked that before calling.
    GlobalDataMgr& s = *store();
    if (report.src_location == kInBag && report.dst_location == kInPurse) {
        moveFirst(bagList(s), purseList(s), report, kInPurse);
    } else if (report.src_location == kInPurse && report.dst_location == kInBag) {
        moveFirst(purseList(s), bagList(s), report, kInBag);
    }
}

void BagGlobalDataLogic::OperateMoney(const eng::NotificationPayload& payload) {
    const auto* report = static_cast<const operate_money_res_s*>(payload.pointer());
    if (!report || !store()) return;
    player_subset* player = store()->getPlayer();
    uint32_t* bag = nullptr;
    uint32_t* purse = nullptr;
    if (report->money_type == kGold) {
        bag = &player->bag_yuanbao;
        purse = &player->purse_yuanbao;
    } else if (report->money_type == kSilver) {
        bag = &player->bag_silver;
        purse = &player->purse_silver;
    } else {
        return;
    }
    if (report->direction == kPurseToBag) {
        transfer(*purse, *bag, report->money_num);
    } else if (report->direction == kBagToPurse) {
        transfer(*bag, *purse, report->money_num);
    }
}
