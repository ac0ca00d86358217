// The shop, cell and purse answers of the world model (listed in WorldModel.h).

#include <algorithm>
#include <cstring>
#include <string>

#include "Common/csv.h"
#include "Common/records/bag.h"
#include "Common/records/player.h"
#include "Common/records/shop.h"
#include "Describe.h"
#include "WorldModel.h"

namespace standin_game {

namespace {

// Bought with player->honour. A shop type other than this one and kVipShop is paid in yuanbao at
// the goods table's own price.
constexpr uint32_t kHonourShop = 1;
constexpr uint32_t kVipShop = 2;
// The most that give leaves in one stack. It opens no second stack for goods that already have
// one.
constexpr uint16_t kMaxStack = 999;

std::string num(uint64_t v) { return std::to_string(v); }

// Copies both bag balances at the moment of the call, so buy must take its price off the player
// before calling this or the client is told the old amount.
update_money_res_s moneyOf(const player_subset& player) {
    update_money_res_s money{};
    money.silver = player.bag_silver;
    money.yuanbao = player.bag_yuanbao;
    money.type = 2;
    return money;
}

}  // namespace

// These are the same codes that shop and describeShopRequest switch on. A new code goes into all
// three: listed only here, it would reach the default case of shop and get an empty list.
bool WorldModel::servesShop(uint16_t cmd) {
    switch (cmd) {
        case 0x0434:
        case 0x0401:
        case 0x0407:
        case 0x0206:
        case 0x0207:
        case 0x0209: return true;
        default: return false;
    }
}

// Decodes the packet into the record of its command and hands it to the method for it. A packet
// that does not decode gives an empty list, which the server logs as no answer and otherwise
// ignores. The player is changed in place by buy, openCell and operateMoney.
std::vector<Answer> WorldModel::shop(uint16_t cmd, const uint8_t* packet, size_t length, player_subset* player) {
    switch (cmd) {
        // The request is not decoded because the answer does not depend on it. The rows are the
        // world's own, so count_left already shows what buy has sold.
        case 0x0434: return {answerOf(0xF434, world_.vipShop, kVipShopResDesc, num(world_.vipShop.size()) + " rows")};
        case 0x0401: {
            buy_goods_wire_s req;
            if (!decode(packet, length, kBuyGoodsWireDesc, &req)) return {};
            return buy(req, player);
        }
        case 0x0407: {
            exchange_prop_wire_s req;
            if (!decode(packet, length, kExchangePropWireDesc, &req)) return {};
            return exchange(req);
        }
        case 0x0206: {
            open_cell_wire_s req;
            if (!decode(packet, length, kOpenCellWireDesc, &req)) return {};
            return openCell(req, player);
        }
        case 0x0207: {
            operate_goods_wire_s req;
            if (!decode(packet, length, kOperateGoodsWireDesc, &req)) return {};
            return operateGoods(req);
        }
        case 0x0209: {
            operate_money_wire_s req;
            if (!decode(packet, length, kOperateMoneyWireDesc, &req)) return {};
            return operateMoney(req, player);
        }
        default: return {};
    }
}

// Adds n to the first stack holding these goods, or opens a new stack for them, and returns the
// answer that reports the change. The kind is used for a new stack only; an existing one keeps its
// type.
Answer WorldModel::give(uint32_t goodsId, uint32_t n, uint8_t kind) {
    auto it = std::find_if(world_.bag.begin(), world_.bag.end(), [&](const bag_goods_s& g) { return g.goods_id == goodsId; });
    if (it == world_.bag.end()) {
        bag_goods_s g{};
        g.type = kind;
        g.goods_id = goodsId;
        // Takes the lowest cell no stack occupies: with cells 0, 1 and 3 in use the new stack goes
        // to 2.
        uint16_t cell = 0;
        while (std::any_of(world_.bag.begin(), world_.bag.end(), [&](const bag_goods_s& b) { return b.cell == cell; })) ++cell;
        g.cell = cell;
        world_.bag.push_back(g);
        // push_back may move the whole bag in memory, so the iterator has to be taken again from
        // the end.
        it = world_.bag.end() - 1;
    }
    // The sum is made and capped in 32 bits before it is narrowed: 990 held and 20 given make
    // 1010, which is stored as 999.
    it->count = static_cast<uint16_t>(std::min<uint32_t>(it->count + n, kMaxStack));
    return goodsChange(*it, Goods::Added);
}

// Checks everything first and changes the player, the stock and the bag only once the purchase is
// certain, so a refusal leaves them as they were. On success the goods come first in the list, and
// the changed balance and the result follow.
std::vector<Answer> WorldModel::buy(const buy_goods_wire_s& req, player_subset* player) {
    const uint32_t type = req.shop_type;
    auto refuse = [&] {
        return std::vector<Answer>{answerOf(0xF401, buy_goods_res_s{1, 0, type}, kBuyGoodsResDesc, "result=1")};
    };
    // A count of 0 is turned away here, before a table is looked up.
    if (failing(0x0401) || req.count == 0) return refuse();
    if (type == kHonourShop) {
        // Widened to 64 bits so that a large count cannot wrap to a small cost. Three goods at 50
        // honour cost 150, which leaves 50 of 200.
        const uint64_t cost = uint64_t{req.count} * static_cast<uint64_t>(cellInt(goods_, req.goods_id, "prop_rongy"));
        // A cost of 0 means the goods have no honour price, and such goods are refused instead of
        // given away.
        if (cost == 0 || player->honour < cost) return refuse();
        player->honour = static_cast<uint32_t>(player->honour - cost);
        return {give(req.goods_id, req.count),
                answerOf(0xF401, buy_goods_res_s{0, player->honour, type}, kBuyGoodsResDesc,
                         "result=0 honour=" + num(player->honour)),
                answerOf(0xF243, reward_honour_res_s{player->honour}, kRewardHonourResDesc, "honour=" + num(player->honour))};
    }
    uint64_t price = static_cast<uint64_t>(cellInt(goods_, req.goods_id, "prop_yuanbao"));
    vip_shop_res_s* row = nullptr;
    if (type == kVipShop) {
        auto it = std::find_if(world_.vipShop.begin(), world_.vipShop.end(),
                               [&](const vip_shop_res_s& r) { return r.goods_id == req.goods_id; });
        // The whole count must be in stock; there is no partial sale. This also keeps the
        // subtraction from count_left below from going under 0.
        if (it == world_.vipShop.end() || it->count_left < req.count) return refuse();
        row = &*it;
        // The VIP shop's row overrides the price read from the goods table.
        price = it->price;
    }
    const uint64_t cost = uint64_t{req.count} * price;
    if (cost == 0 || player->bag_yuanbao < cost) return refuse();
    player->bag_yuanbao = static_cast<uint32_t>(player->bag_yuanbao - cost);
    // Done after the balance check, so a buyer who cannot pay does not use up stock. The row
    // pointer still holds because vipShop itself has not grown or shrunk since the search.
    if (row) row->count_left -= req.count;
    const update_money_res_s money = moneyOf(*player);
    return {give(req.goods_id, req.count), answerOf(0xF208, money, kUpdateMoneyResDesc, "yuanbao=" + num(money.yuanbao)),
            answerOf(0xF401, buy_goods_res_s{0, 0, type}, kBuyGoodsResDesc, "result=0")};
}

// Trades tokens for goods: the table row of the wanted goods names the token and how many of it
// one piece costs. The tokens may lie in several stacks, so they are counted over the whole bag
// first and then taken stack by stack.
std::vector<Answer> WorldModel::exchange(const exchange_prop_wire_s& req) {
    const csv_s* table = tupu_.csv;
    uint32_t price = 0, token = 0;
    // Without a table the loop does not run and token stays 0, which is refused below. The first
    // row for the goods decides.
    for (uint32_t row = kCsvFirstDataRow; table && row < table->rows; ++row) {
        if (static_cast<uint32_t>(csv_int_f(table, static_cast<int>(row), "prop_id", 0)) != req.goods_id) continue;
        price = static_cast<uint32_t>(csv_int_f(table, static_cast<int>(row), "prop_lingpai_overlay", 0));
        token = static_cast<uint32_t>(csv_int_f(table, static_cast<int>(row), "prop_lingpai_id", 0));
        break;
    }
    const uint64_t cost = uint64_t{req.count} * price;
    uint64_t held = 0;
    for (const bag_goods_s& g : world_.bag)
        if (g.goods_id == token) held += g.count;
    // The last point at which the exchange can be refused. Nothing has been taken yet, so the bag
    // is unchanged.
    if (failing(0x0407) || token == 0 || cost == 0 || held < cost)
        return {answerOf(0xF407, exchange_prop_res_s{1}, kExchangePropResDesc, "result=1")};
    std::vector<Answer> out;
    uint64_t left = cost;
    // Index i moves on only past a stack that stays in the bag. For a cost of 7 and stacks of 5
    // and 4, the first is used up and the second keeps 2.
    for (size_t i = 0; left > 0 && i < world_.bag.size();) {
        if (world_.bag[i].goods_id != token) {
            ++i;
            continue;
        }
        const auto n = static_cast<uint16_t>(std::min<uint64_t>(left, world_.bag[i].count));
        // Copied before take, which may remove the stack. The copy carries the count left, 0 for a
        // stack that is used up.
        bag_goods_s after = world_.bag[i];
        after.count = static_cast<uint16_t>(after.count - n);
        left -= n;
        const size_t before = world_.bag.size();
        take(i, n);
        out.push_back(goodsChange(after));
        // If the bag got shorter, the next stack has slid into position i and must not be skipped.
        if (world_.bag.size() == before) ++i;
    }
    out.push_back(give(req.goods_id, req.count));
    out.push_back(answerOf(0xF407, exchange_prop_res_s{0}, kExchangePropResDesc, "result=0"));
    return out;
}

// Sells one more cell of the purse (store_kind 1) or of the bag. The price row is picked by
// req.opened, 0 being the first data row, and a silver price is preferred to a yuanbao price.
std::vector<Answer> WorldModel::openCell(const open_cell_wire_s& req, player_subset* player) {
    const bool purse = req.store_kind == 1;
    const csv_s* table = purse ? moneyshop_.csv : bagPrices_.csv;
    const int row = static_cast<int>(kCsvFirstDataRow) + req.opened;
    // The yuanbao price sits in the column right after silver: columns 1 and 2 for the purse, 2
    // and 3 for the bag.
    const int silverColumn = purse ? 1 : 2;
    const char* s = csv_data(table, row, silverColumn);
    const char* y = csv_data(table, row, silverColumn + 1);
    const uint32_t silver = s ? static_cast<uint32_t>(std::atoi(s)) : 0;
    const uint32_t yuanbao = y ? static_cast<uint32_t>(std::atoi(y)) : 0;
    const bool paysSilver = silver != 0;
    // A reference into the player, so the subtraction below changes the real balance.
    uint32_t& balance = paysSilver ? player->bag_silver : player->bag_yuanbao;
    const uint32_t price = paysSilver ? silver : yuanbao;
    // Filled in as a refusal with the untouched balance; success overwrites the result and the
    // balance.
    open_cell_res_s res{1, req.store_kind, req.opened, static_cast<uint16_t>(paysSilver ? 0 : 1), balance};
    // Refused when neither price cell exists, which is how a row past the end of the table shows.
    if (failing(0x0206) || (!s && !y) || balance < price)
        return {answerOf(0xF206, res, kOpenCellResDesc, "result=1")};
    balance -= price;
    res.result = 0;
    res.balance = balance;
    std::vector<Answer> out{answerOf(0xF206, res, kOpenCellResDesc, "result=0 balance=" + num(balance))};
    if (purse) {
        moneyshop_res_s cell{};
        cell.values[0] = req.opened;
        out.push_back(answerOf(0xF211, cell, kMoneyshopResDesc, "purse cell " + num(req.opened)));
    } else {
        bag_sys_s cell{};
        cell.values[0] = req.opened;
        out.push_back(answerOf(0xF204, cell, kBagSysDesc, "bag cell " + num(req.opened)));
    }
    return out;
}

// Operation 3 is confirmed without changing the bag, and operation 1 removes a stack. Any other
// operation gets an empty list.
std::vector<Answer> WorldModel::operateGoods(const operate_goods_wire_s& req) {
    operate_goods_res_s r{};
    r.operation = req.operation;
    r.src_location = req.source;
    r.type = req.kind;
    if (req.operation == 3) return {answerOf(0xF207, r, kOperateGoodsResDesc, "sorted")};
    if (req.operation != 1 || failing(0x0207)) return {};
    // Only source 0 is searched; for another source the loop ends at once and the request goes
    // unanswered.
    for (size_t i = 0; req.source == 0 && i < world_.bag.size(); ++i) {
        // A copy, because the answer is filled in after the stack has been erased.
        const bag_goods_s stack = world_.bag[i];
        // Both the goods and the cell must match. The whole stack then goes, whatever count the
        // request carries.
        if (stack.goods_id != req.goods_id || stack.cell != req.cell) continue;
        world_.bag.erase(world_.bag.begin() + static_cast<std::ptrdiff_t>(i));
        r.cell = stack.cell;
        r.goods_id = stack.goods_id;
        r.type = stack.type;
        return {answerOf(0xF207, r, kOperateGoodsResDesc, "goods=" + num(r.goods_id) + " removed")};
    }
    return {};
}

// Moves silver from the bag to the purse for direction 1 and back for any other value. With 500 in
// the bag and 100 in the purse, moving 200 leaves 300 in each.
std::vector<Answer> WorldModel::operateMoney(const operate_money_wire_s& req, player_subset* player) {
    uint32_t& from = req.direction == 1 ? player->bag_silver : player->purse_silver;
    uint32_t& to = req.direction == 1 ? player->purse_silver : player->bag_silver;
    // Must come before the subtraction, since the balances are unsigned and would wrap. A refusal
    // sends nothing.
    if (failing(0x0209) || req.amount == 0 || from < req.amount) return {};
    from -= req.amount;
    to += req.amount;
    operate_money_res_s res{1, 1, 1, req.direction, req.amount};
    return {answerOf(0xF209, res, kOperateMoneyResDesc, "direction=" + num(req.direction) + " amount=" + num(req.amount))};
}

// Decodes the packet by itself and changes nothing, so the log line does not depend on how the
// request is answered. A packet that does not decode gives an empty text.
std::string describeShopRequest(uint16_t cmd, const uint8_t* packet, size_t length) {
    switch (cmd) {
        case 0x0434: {
            vip_shop_wire_s r;
            if (!decode(packet, length, kVipShopWireDesc, &r)) break;
            return "role_id=" + num(r.role_id);
        }
        case 0x0401: {
            buy_goods_wire_s r;
            if (!decode(packet, length, kBuyGoodsWireDesc, &r)) break;
            return "count=" + num(r.count) + " goods=" + num(r.goods_id) + " role_id=" + num(r.role_id) +
                   " shop_type=" + num(r.shop_type);
        }
        case 0x0407: {
            exchange_prop_wire_s r;
            if (!decode(packet, length, kExchangePropWireDesc, &r)) break;
            return "goods=" + num(r.goods_id) + " role_id=" + num(r.role_id) + " count=" + num(r.count);
        }
        case 0x0206: {
            open_cell_wire_s r;
            if (!decode(packet, length, kOpenCellWireDesc, &r)) break;
            return "opened=" + num(r.opened) + " store_kind=" + num(r.store_kind) + " player_id=" + num(r.player_id);
        }
        case 0x0207: {
            operate_goods_wire_s r;
            if (!decode(packet, length, kOperateGoodsWireDesc, &r)) break;
            return "operation=" + num(r.operation) + " count=" + num(r.count) + " cell=" + num(r.cell) +
                   " source=" + num(r.source) + " target=" + num(r.target) + " kind=" + num(r.kind) +
                   " goods=" + num(r.goods_id) + " player_id=" + num(r.player_id);
        }
        case 0x0209: {
            operate_money_wire_s r;
            if (!decode(packet, length, kOperateMoneyWireDesc, &r)) break;
            return "direction=" + num(r.direction) + " amount=" + num(r.amount) + " player_id=" + num(r.player_id);
        }
        default: break;
    }
    return {};
}

}  // namespace standin_game
