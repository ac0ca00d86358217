// The stand-in's answers to the equipment workshop and the compound window, from the world model's
// equipment, bag and silver and the costs of the data folder's tables. Every change of the bag goes
// out as 0xF207 and of silver as 0xF208 before the answer itself:
//
//   0x0015 version  -> 0xF015 {1, the scenario's version}
//   0x0415 enhance  -> with the enhance row's materials and silver held: level + 1 (mode 1: again
//                      while affordable and below the upgrade level), the ten values raised by the
//                      row's increments, 0xF415 {0, level, values, id}; else {1, ...}
//   0x0417 upgrade  -> with the upgrade row's cost held the piece becomes "equip_id2" (its quality
//                      and base values; key, levels and holes kept): 0xF417 {quality, key, 0, level,
//                      refine, fourteen values, new id}; else the same with the old id
//   0x0412 mount    -> a socket holding 1 and the gem in the bag: the gem goes in, 0xF412 {1, socket,
//                      gem, id, 0, combat power}; else result 0
//   0x0413 remove   -> a socket holding a gem: 1 again, the gem back into the bag, 0xF413 {0, socket,
//                      id, 0, combat power}; else socket 0 (a socket that names none)
//   0x0418 refine   -> the row of refine + 1 affordable: 0xF418 {0, refine + 1, values, id}; else the
//                      unchanged level
//   0x0419 forge    -> the forge row affordable: the piece becomes "hero_equip_id2", 0xF419 as the
//                      upgrade's; else the old id
//   0x0411 compound -> amount 0 counts as 1; 4 x amount pieces leave the bag, amount pieces of the next
//                      grade (a compound line's result, else the first goods of the same "prop_type"
//                      one "prop_level" higher) come in: 0xF411 {0, result, silver}; too few or no
//                      next grade: {1, 0, silver}
// A "fail" line forces the failure answer.

#include <algorithm>
#include <string>

#include "Common/csv.h"
#include "Common/records/equip.h"
#include "Common/records/login.h"
#include "Describe.h"
#include "WorldModel.h"

namespace standin_game {

namespace {

// The requests as the client frames them, written from the wire form.
struct version_wire_s {
    uint32_t kind;
    char version[16];
};
constexpr field_desc_s kVersionWireDesc[] = {FD(version_wire_s, kind), FD(version_wire_s, version)};
struct enhance_wire_s {
    uint8_t mode;
    uint32_t role_id;
    uint32_t equip_id;
};
constexpr field_desc_s kEnhanceWireDesc[] = {FD(enhance_wire_s, mode), FD(enhance_wire_s, role_id),
                                             FD(enhance_wire_s, equip_id)};
struct piece_wire_s {
    uint32_t role_id;
    uint32_t equip_id;
};
constexpr field_desc_s kPieceWireDesc[] = {FD(piece_wire_s, role_id), FD(piece_wire_s, equip_id)};
struct mount_wire_s {
    uint16_t hole;
    uint32_t gem_id;
    uint32_t equip_id;
    uint32_t role_id;
};
constexpr field_desc_s kMountWireDesc[] = {FD(mount_wire_s, hole), FD(mount_wire_s, gem_id),
                                           FD(mount_wire_s, equip_id), FD(mount_wire_s, role_id)};
struct remove_wire_s {
    uint16_t hole;
    uint32_t equip_id;
    uint32_t role_id;
};
constexpr field_desc_s kRemoveWireDesc[] = {FD(remove_wire_s, hole), FD(remove_wire_s, equip_id),
                                            FD(remove_wire_s, role_id)};
struct compound_wire_s {
    uint16_t amount;
    uint32_t goods_id;
    uint32_t player_id;
};
constexpr field_desc_s kCompoundWireDesc[] = {FD(compound_wire_s, amount), FD(compound_wire_s, goods_id),
                                              FD(compound_wire_s, player_id)};

std::string num(uint64_t v) { return std::to_string(v); }

// The increments of the enhance row, in the record's order (crit first).
constexpr const char* kIncrementColumns[10] = {
    "remove_shenfa", "remove_revolt", "remove_hit",     "remove_dodge", "remove_break",
    "remove_parry",  "remove_attack", "remove_defence", "remove_fate",  "remove_morel",
};
constexpr const char* kGemColumns[10] = {"prop_attack", "prop_defence", "prop_fate",   "prop_morel", "prop_hit",
                                         "prop_dodge",  "prop_shenfa",  "prop_revolt", "prop_break", "prop_parry"};
constexpr uint16_t kTopRefine = 13;
constexpr int kMostRepeats = 100;

}  // namespace

bool WorldModel::servesWorkshop(uint16_t cmd) {
    switch (cmd) {
        case 0x0015:
        case 0x0411:
        case 0x0412:
        case 0x0413:
        case 0x0415:
        case 0x0417:
        case 0x0418:
        case 0x0419: return true;
        default: return false;
    }
}

namespace {

// One step's cost: materials with counts and silver.
struct Cost {
    std::vector<std::pair<uint32_t, uint32_t>> materials;
    uint64_t silver = 0;
};

uint64_t held(const World& w, uint32_t goods) {
    uint64_t n = 0;
    for (const bag_goods_s& g : w.bag)
        if (g.goods_id == goods) n += g.count;
    return n;
}

bool affordable(const World& w, const Cost& c, const player_subset& player) {
    for (const auto& [goods, count] : c.materials)
        if (goods != 0 && held(w, goods) < count) return false;
    return player.bag_silver >= c.silver;
}

World::Piece* pieceOf(World& w, uint32_t equipId) {
    for (World::Piece& p : w.equipment)
        if (p.equip_id == equipId) return &p;
    return nullptr;
}

}  // namespace

std::vector<Answer> WorldModel::workshop(uint16_t cmd, const uint8_t* packet, size_t length, player_subset* player) {
    const bool fails = failing(cmd);
    std::vector<Answer> out;
    const auto cellOf = [this](const Table& t, uint32_t id, const char* column) {
        return static_cast<uint32_t>(std::max(0, cellInt(t, id, column)));
    };
    // Takes n pieces of a goods from its stacks in order, each change as 0xF207.
    const auto takeGoods = [&](uint32_t goods, uint64_t n) {
        for (size_t i = 0; n > 0 && i < world_.bag.size();) {
            if (world_.bag[i].goods_id != goods) {
                ++i;
                continue;
            }
            bag_goods_s after = world_.bag[i];
            const uint16_t part = static_cast<uint16_t>(std::min<uint64_t>(n, after.count));
            after.count = static_cast<uint16_t>(after.count - part);
            n -= part;
            out.push_back(goodsChange(after));
            if (after.count == 0) {
                world_.bag.erase(world_.bag.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                world_.bag[i] = after;
                ++i;
            }
        }
    };
    // Adds n pieces to the first stack of the goods, or a new stack in the lowest free cell.
    const auto giveGoods = [&](uint32_t goods, uint16_t n) {
        for (bag_goods_s& g : world_.bag)
            if (g.goods_id == goods) {
                g.count = static_cast<uint16_t>(std::min<uint32_t>(g.count + n, 0xFFFF));
                out.push_back(goodsChange(g, Goods::Added));
                return;
            }
        uint16_t cell = 0;
        while (std::any_of(world_.bag.begin(), world_.bag.end(), [&](const bag_goods_s& g) { return g.cell == cell; }))
            ++cell;
        bag_goods_s g{};
        g.cell = cell;
        g.type = 1;
        g.count = n;
        g.goods_id = goods;
        world_.bag.push_back(g);
        out.push_back(goodsChange(g, Goods::Added));
    };
    const auto pay = [&](const Cost& c) {
        for (const auto& [goods, count] : c.materials)
            if (goods != 0) takeGoods(goods, count);
        if (c.silver == 0) return;
        player->bag_silver = static_cast<uint32_t>(player->bag_silver - c.silver);
        update_money_res_s money{};
        money.silver = player->bag_silver;
        money.yuanbao = player->bag_yuanbao;
        out.push_back(answerOf(0xF208, money, kUpdateMoneyResDesc, "silver=" + num(money.silver)));
    };
    const auto rowCost = [&](const Table& t, uint32_t id, const char* m1, const char* q1, const char* m2,
                             const char* q2, const char* money) {
        Cost c;
        c.materials = {{cellOf(t, id, m1), cellOf(t, id, q1)}, {cellOf(t, id, m2), cellOf(t, id, q2)}};
        c.silver = cellOf(t, id, money);
        return c;
    };
    // The piece becomes another: its quality and base values, key, levels and holes kept.
    const auto becomes = [&](World::Piece& p, uint32_t newId) {
        p.equip_id = newId;
        p.quality = static_cast<uint16_t>(cellOf(equipment_, newId, "equip_quality"));
        p.valued = false;
    };
    const auto stateAnswer = [&](uint16_t answerCmd, const World::Piece& p, uint32_t id) {
        eq_up_res_s r{};
        r.quality = p.quality;
        r.key = p.key;
        r.inten_level = p.enhance;
        r.refine_level = p.refine;
        pieceValues(p, r.attributes);
        for (int i = 0; i < 4; ++i) r.attributes[10 + i] = p.holes[i];
        r.equip_id = id;
        return answerOf(answerCmd, r, kEqUpResDesc, "key=" + num(r.key) + " id=" + num(id));
    };

    switch (cmd) {
        case 0x0015: {
            version_wire_s req{};
            if (!decode(packet, length, kVersionWireDesc, &req)) return {};
            version_update_res_s r{};
            r.unknown0 = 1;
            std::snprintf(r.version, sizeof r.version, "%s", world_.version.c_str());
            return {answerOf(0xF015, r, kVersionUpdateResDesc, "version=" + world_.version)};
        }
        case 0x0415: {
            enhance_wire_s req{};
            if (!decode(packet, length, kEnhanceWireDesc, &req)) return {};
            World::Piece* p = pieceOf(world_, req.equip_id);
            eq_intensify_res_s r{};
            r.result = 1;
            r.equip_uid = req.equip_id;
            if (p) {
                const Cost c = rowCost(enhance_, p->equip_id, "remove_materials1", "remove_quantity1",
                                       "remove_materials2", "remove_quantity2", "remove_money");
                const uint32_t top = cellOf(upgrade_, p->equip_id, "equip_time");
                for (int n = 0; !fails && n < (req.mode == 1 ? kMostRepeats : 1) && affordable(world_, c, *player); ++n) {
                    if (req.mode == 1 && top != 0 && p->enhance >= top) break;
                    pay(c);
                    pieceValues(*p, p->values);
                    for (int i = 0; i < 10; ++i) p->values[i] += cellOf(enhance_, p->equip_id, kIncrementColumns[i]);
                    p->valued = true;
                    ++p->enhance;
                    r.result = 0;
                }
                r.e_inten_level = p->enhance;
                pieceValues(*p, r.attributes);
            }
            out.push_back(answerOf(0xF415, r, kEqIntensifyResDesc,
                                   "result=" + num(r.result) + " level=" + num(r.e_inten_level) + " id=" + num(r.equip_uid)));
            return out;
        }
        case 0x0417:
        case 0x0419: {
            piece_wire_s req{};
            if (!decode(packet, length, kPieceWireDesc, &req)) return {};
            World::Piece* p = pieceOf(world_, req.equip_id);
            if (!p) return {};
            const bool upgrade = cmd == 0x0417;
            const Cost c = upgrade ? rowCost(upgrade_, p->equip_id, "remove_materials1", "remove_quantity1",
                                             "remove_materials2", "remove_quantity2", "remove_money")
                                   : rowCost(forge_, p->equip_id, "hero_remove_materials1", "hero_remove_quantity1",
                                             "hero_remove_materials2", "hero_remove_quantity2", "hero_remove_money");
            const uint32_t next = cellOf(upgrade ? upgrade_ : forge_, p->equip_id, upgrade ? "equip_id2" : "hero_equip_id2");
            if (!fails && next != 0 && affordable(world_, c, *player)) {
                pay(c);
                becomes(*p, next);
            }
            out.push_back(stateAnswer(upgrade ? 0xF417 : 0xF419, *p, p->equip_id));
            return out;
        }
        case 0x0412: {
            mount_wire_s req{};
            if (!decode(packet, length, kMountWireDesc, &req)) return {};
            World::Piece* p = pieceOf(world_, req.equip_id);
            gemmounting_res_s r{};
            r.hole = req.hole;
            r.gem_id = req.gem_id;
            r.equip_id = req.equip_id;
            if (!fails && p && req.hole >= 1 && req.hole <= 4 && p->holes[req.hole - 1] == 1 && held(world_, req.gem_id) > 0) {
                takeGoods(req.gem_id, 1);
                p->holes[req.hole - 1] = req.gem_id;
                for (const char* column : kGemColumns) player->combat_power += cellOf(goods_, req.gem_id, column);
                r.result = 1;
            }
            r.combat_power = player->combat_power;
            out.push_back(answerOf(0xF412, r, kGemMountingResDesc,
                                   "result=" + num(r.result) + " hole=" + num(r.hole) + " gem=" + num(r.gem_id)));
            return out;
        }
        case 0x0413: {
            remove_wire_s req{};
            if (!decode(packet, length, kRemoveWireDesc, &req)) return {};
            World::Piece* p = pieceOf(world_, req.equip_id);
            gem_remove_res_s r{};
            r.equip_id = req.equip_id;
            if (!fails && p && req.hole >= 1 && req.hole <= 4 && p->holes[req.hole - 1] > 89999) {
                const uint32_t gem = p->holes[req.hole - 1];
                p->holes[req.hole - 1] = 1;
                giveGoods(gem, 1);
                for (const char* column : kGemColumns) {
                    const uint32_t bonus = cellOf(goods_, gem, column);
                    player->combat_power -= std::min(player->combat_power, bonus);
                }
                r.hole = req.hole;
            }
            r.combat_power = player->combat_power;
            out.push_back(answerOf(0xF413, r, kGemRemoveResDesc, "hole=" + num(r.hole) + " id=" + num(r.equip_id)));
            return out;
        }
        case 0x0418: {
            piece_wire_s req{};
            if (!decode(packet, length, kPieceWireDesc, &req)) return {};
            World::Piece* p = pieceOf(world_, req.equip_id);
            if (!p) return {};
            if (!fails && p->refine < kTopRefine) {
                const uint32_t level = p->refine + 1u;
                Cost c;
                for (int m = 0; m < 4; ++m)
                    c.materials.push_back({static_cast<uint32_t>(std::max(0, csv_int_fid(refine_.csv, num(level).c_str(),
                                                                                         ("refine_material" + num(m + 1)).c_str(), 0))),
                                           static_cast<uint32_t>(std::max(0, csv_int_fid(refine_.csv, num(level).c_str(),
                                                                                         ("refine_number" + num(m + 1)).c_str(), 0)))});
                c.silver = cellOf(refine_, level, "refine_money");
                if (affordable(world_, c, *player)) {
                    pay(c);
                    p->refine = static_cast<uint16_t>(level);
                }
            }
            equip_refine_res_s r{};
            r.refine_level = p->refine;
            pieceValues(*p, r.attributes);
            r.equip_id = p->equip_id;
            out.push_back(answerOf(0xF418, r, kEquipRefineResDesc, "level=" + num(r.refine_level) + " id=" + num(r.equip_id)));
            return out;
        }
        case 0x0411: {
            compound_wire_s req{};
            if (!decode(packet, length, kCompoundWireDesc, &req)) return {};
            const uint16_t amount = req.amount == 0 ? 1 : req.amount;
            uint32_t result = 0;
            if (auto it = world_.compounds.find(req.goods_id); it != world_.compounds.end()) {
                result = it->second;
            } else if (goods_.csv && csv_data_id(goods_.csv, num(req.goods_id).c_str(), 0)) {
                const int type = cellInt(goods_, req.goods_id, "prop_type");
                const int level = cellInt(goods_, req.goods_id, "prop_level");
                for (uint32_t row = kCsvFirstDataRow; result == 0 && row < goods_.csv->rows; ++row) {
                    const char* id = csv_data(goods_.csv, static_cast<int>(row), 0);
                    if (id && csv_int_f(goods_.csv, static_cast<int>(row), "prop_type", -1) == type &&
                        csv_int_f(goods_.csv, static_cast<int>(row), "prop_level", -1) == level + 1)
                        result = static_cast<uint32_t>(std::strtoul(id, nullptr, 10));
                }
            }
            prop_compound_res_s r{};
            r.result = 1;
            if (!fails && result != 0 && held(world_, req.goods_id) >= 4ull * amount) {
                takeGoods(req.goods_id, 4ull * amount);
                giveGoods(result, amount);
                r.result = 0;
                r.goods_id = result;
            }
            r.silver = player->bag_silver;
            out.push_back(answerOf(0xF411, r, kPropCompoundResDesc, "result=" + num(r.result) + " goods=" + num(r.goods_id)));
            return out;
        }
        default: return {};
    }
}

}  // namespace standin_game
