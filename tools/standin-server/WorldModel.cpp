/*
 * Holds one scenario's mutable state and turns client requests into packets to send back. The
 * constructor copies the scenario and loads the CSV tables, enterWorld() pushes the starting
 * state, and answer() decodes a request, changes world_ and the player record, and builds replies
 * with answerOf(). Bag, talent, meridian and award requests are worked out here; the other
 * families are handed on by command code. Handlers share world_, so a reply shows what earlier
 * requests left behind, and a command named by a fail line is refused without changing the state.
 */
#include "WorldModel.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <numeric>

#include "Common/buf.h"
#include "Common/csv.h"
#include "Common/helpers.h"
#include "Common/packet.h"
#include "Common/records/equip.h"
#include "Common/records/player.h"
#include "Common/records/task.h"
#include "Describe.h"

namespace standin_game {

namespace {

std::string num(uint64_t v) { return std::to_string(v); }

// The columns of the ten values of an equipment record, in its order (crit, crit resistance, hit,
// dodge, break, block, attack, defence, fate, morel).
constexpr const char* kEquipColumns[10] = {
    "equip_shenfa", "equip_revolt", "equip_hit",     "equip_dodge", "equip_break",
    "equip_parry",  "equip_attack", "equip_defence", "equip_fate",  "equip_morel",
};

// The last counted cycle and the value that marks the meridians as finished. meridian() moves from
// the first to the second after acupoint 8 and refuses every further advance from there.
constexpr uint16_t kTopCycle = 108;
constexpr uint16_t kComplete = 109;

}  // namespace

// Members named with Start keep an untouched copy beside the live one, so that linkOpened() can
// put the live one back. It restores the task book, gang, dice, quiz, events and first-pay state
// only; the bag, talents, meridians and awards carry their changes over to the next link.
WorldModel::WorldModel(const Scenario& scenario)
    : world_(scenario.world),
      tree_(scenario.moneyTree),
      tasks_(scenario.world.tasks),
      social_(scenario.social),
      growth_(scenario.growth),
      skills_(scenario.skills),
      team_(scenario.team),
      gangStart_(scenario.gang),
      gang_(scenario.gang),
      competition_(scenario.competition),
      arena_(scenario.arena),
      clock_(scenario.clock),
      beast_(scenario.beast),
      diceStart_(scenario.dice),
      dice_(scenario.dice),
      quizStart_(scenario.quiz),
      quiz_(scenario.quiz),
      eventsStart_(scenario.eventWorld),
      events_(scenario.eventWorld),
      firstPay_(scenario.eventWorld.firstPayState) {
    // These three values sit outside the social and growth parts of the scenario, so they are laid
    // over the copies made in the initialiser list.
    social_.mails = scenario.mails;
    growth_.pet.face_id = scenario.pet;
    social_.unread = scenario.unreadMail;
    // Without a data folder every table keeps its null csv and text pointers. The scenario state
    // above is already complete at this point.
    if (scenario.data.empty()) return;
    load(&goods_, scenario.data + "/csv/propbase.csv");
    load(&equipment_, scenario.data + "/csv/equipBase_new.csv");
    load(&talents_[0], scenario.data + "/csv/talent_huashan.csv");
    load(&talents_[1], scenario.data + "/csv/talent_riyue.csv");
    load(&tupu_, scenario.data + "/csv/tupuGoods.csv");
    load(&bagPrices_, scenario.data + "/csv/baginfo.csv");
    load(&moneyshop_, scenario.data + "/csv/moneyshop.csv");
    load(&skillPrices_, scenario.data + "/csv/skill_upgrade.csv");
    load(&donations_, scenario.data + "/csv/gang_donate_table.csv");
    load(&leagueSkills_, scenario.data + "/csv/league_skill.csv");
    load(&enhance_, scenario.data + "/csv/eqEnhance_new.csv");
    load(&upgrade_, scenario.data + "/csv/eqUpgrade.csv");
    load(&refine_, scenario.data + "/csv/eqRefine.csv");
    load(&forge_, scenario.data + "/csv/equip_forge.csv");
    load(&quizTable_, scenario.data + "/csv/answer_activity_table.csv");
    load(&vipInfo_, scenario.data + "/csv/vip_info.csv");
    load(&taskTables_[0], scenario.data + "/csv/task.csv");
    load(&taskTables_[1], scenario.data + "/csv/rtask.csv");
    load(&taskTables_[2], scenario.data + "/csv/yzqktask.csv");
    load(&levels_, scenario.data + "/csv/player_level_up.csv");
}

// Table has no destructor of its own, so each table loaded in the constructor has to be named in
// this list as well, or its memory is lost.
WorldModel::~WorldModel() {
    for (Table* t : {&goods_, &equipment_, &talents_[0], &talents_[1], &tupu_, &bagPrices_, &moneyshop_, &skillPrices_,
                     &donations_, &leagueSkills_, &enhance_, &upgrade_, &refine_, &forge_, &quizTable_,
                     &vipInfo_, &taskTables_[0], &taskTables_[1], &taskTables_[2], &levels_}) {
        if (t->csv) free_csv(t->csv);
        // The text came from filedata(), whose buffer must therefore be one that free() accepts;
        // free() on the null text of an unloaded table does nothing.
        std::free(t->text);
    }
}

// Keeps the raw text next to the parsed table, and both live until the destructor. A null text
// skips the parse, so csv then stays null too.
void WorldModel::load(Table* table, const std::string& file) {
    int32_t length = 0;
    table->text = filedata(file.c_str(), &length);
    if (table->text) table->csv = parse_csv(table->text, static_cast<uint32_t>(length));
}

// Rows are looked up by text key, so the id is turned into decimal first: 1203 looks for the row
// "1203".
int WorldModel::cellInt(const Table& table, uint32_t id, const char* column) const {
    return csv_int_fid(table.csv, std::to_string(id).c_str(), column, 0);
}

// Job 2 reads the second talent table and every other job the first, so the order of the two
// talent loads in the constructor matters.
int WorldModel::talentTop(const player_subset& player, uint32_t id) const {
    const Table& table = talents_[player.job == 2 ? 1 : 0];
    return cellInt(table, id, "tianf_maxlv");
}

// Has to stay in step with answer() and award(): the codes listed here are the ones their own
// switches handle, and the rest is asked of each family. A new case there needs its code here as
// well.
bool WorldModel::serves(uint16_t cmd) const {
    switch (cmd) {
        case 0x0203:
        case 0x0402:
        case 0x0403:
        case 0x0263:
        case 0x0264:
        case 0x0250:
        case 0x0601:
        case 0x0602:
        case 0x0608:
        case 0x0607:
        case 0x0612:
        case 0x0672:
        case 0x0663:
        case 0x0664:
        case 0x0665:
        case 0x0666:
        case 0x0667:
        case 0x0668:
        case 0x0640:
        case 0x0641:
        case 0x0291:
        case 0x0671: return true;
        default:
            return servesSocial(cmd) || servesShop(cmd) || servesGrowth(cmd) || servesGang(cmd) || servesTeam(cmd) ||
                   servesCompetition(cmd) ||
                   servesWorkshop(cmd) || servesBeast(cmd) || servesDice(cmd) || servesEvents(cmd);
    }
}

// Parts the scenario leaves empty send no packet at all, rather than an empty one. The equipment,
// cells, bag and talents go first, then the awards, growth, competition and event pushes in that
// order.
std::vector<Answer> WorldModel::enterWorld(const player_subset& player) const {
    std::vector<Answer> out;
    if (!world_.equipment.empty()) {
        std::vector<player_equip_res_s> pieces;
        for (const World::Piece& p : world_.equipment) pieces.push_back(pieceRecord(p));
        out.push_back(answerOf(0xF201, pieces, kPlayerEquipResDesc, num(pieces.size()) + " pieces"));
    }
    if (world_.bagCells > 0) {
        std::vector<bag_sys_s> cells(world_.bagCells);
        // Only the first value of a cell is set, to its own index, so three cells go out numbered
        // 0, 1 and 2.
        for (uint32_t i = 0; i < world_.bagCells; ++i) cells[i].values[0] = static_cast<uint16_t>(i);
        out.push_back(answerOf(0xF204, cells, kBagSysDesc, num(cells.size()) + " cells"));
    }
    if (!world_.bag.empty()) out.push_back(bagList());
    if (world_.hasTalentPoints)
        out.push_back(answerOf(0xF261, talent_point_res_s{world_.talentPoints}, kTalentPointResDesc,
                               "points=" + num(world_.talentPoints)));
    if (!world_.talents.empty())
        out.push_back(answerOf(0xF262, world_.talents, kTalentBaseResDesc, num(world_.talents.size()) + " talents"));
    (void)player;
    for (Answer& a : awardsOnEntry()) out.push_back(std::move(a));
    for (Answer& a : growthOnEntry()) out.push_back(std::move(a));
    for (Answer& a : competitionOnEntry()) out.push_back(std::move(a));
    for (Answer& a : eventsOnEntry()) out.push_back(std::move(a));
    return out;
}

// A piece with the valued flag carries its own ten numbers, all of which replace the table's;
// otherwise each comes from the equipment row of its equip_id. The position in kEquipColumns
// decides the slot, so reordering that list would swap attributes.
void WorldModel::pieceValues(const World::Piece& piece, uint32_t out[10]) const {
    for (int i = 0; i < 10; ++i)
        out[i] = piece.valued ? piece.values[i] : static_cast<uint32_t>(cellInt(equipment_, piece.equip_id, kEquipColumns[i]));
}

player_equip_res_s WorldModel::pieceRecord(const World::Piece& p) const {
    player_equip_res_s r{};
    r.quality = p.quality;
    r.key = p.key;
    r.inten_level = p.enhance;
    r.refine_level = p.refine;
    pieceValues(p, r.attributes);
    // Slots 0 to 9 hold the ten values just filled in, and the four holes follow in slots 10 to
    // 13.
    for (int i = 0; i < 4; ++i) r.attributes[10 + i] = p.holes[i];
    r.equip_id = p.equip_id;
    // Joins the two ids in decimal: equip_id 1203 with key 4 gives 120304. Two pieces stay
    // distinct as long as keys are below 100; key 100 of equip_id 12 would give 1300, the same as
    // key 0 of equip_id 13.
    r.e_unique_id = p.equip_id * 100 + p.key;
    return r;
}

Answer WorldModel::bagList() const {
    return answerOf(0xF205, world_.bag, kBagGoodsDesc, num(world_.bag.size()) + " stacks");
}

// The count sent is what the stack holds after the change, not the difference, so callers pass a
// stack that is already updated. A count of 0 tells of a stack that has left the bag.
Answer WorldModel::goodsChange(const bag_goods_s& stack, Goods change) const {
    operate_goods_res_s r{};
    r.operation = change == Goods::Added ? 0 : 1;
    r.count = stack.count;
    r.cell = stack.cell;
    r.type = stack.type;
    r.goods_id = stack.goods_id;
    return answerOf(0xF207, r, kOperateGoodsResDesc,
                    "goods=" + num(r.goods_id) + " cell=" + num(r.cell) + " count=" + num(r.count) +
                        (change == Goods::Added ? " added" : ""));
}

// The caller checks first that index is valid and the stack holds at least n, since the
// subtraction would wrap below zero. Erasing an emptied stack shifts the later ones down and
// invalidates references into the bag, so indexes and references must not be reused afterwards.
void WorldModel::take(size_t index, uint16_t n) {
    bag_goods_s& stack = world_.bag[index];
    stack.count = static_cast<uint16_t>(stack.count - n);
    if (stack.count == 0) world_.bag.erase(world_.bag.begin() + static_cast<std::ptrdiff_t>(index));
}

// The families are asked before the switch, so a code that one of them claims never reaches the
// cases below. Only the team branch replaces a null player with an empty record; using goods,
// learning talents and the award requests dereference the pointer, so the caller has to supply a
// record for them.
std::vector<Answer> WorldModel::answer(uint16_t cmd, const uint8_t* packet, size_t length, player_subset* player) {
    if (servesSocial(cmd)) return social(cmd, packet, length);
    if (servesShop(cmd)) return shop(cmd, packet, length, player);
    if (servesGrowth(cmd)) return growth(cmd, packet, length, player);
    if (servesTeam(cmd)) return team(cmd, packet, length, player ? *player : player_subset{});
    if (servesGang(cmd)) return gangAnswer(cmd, packet, length, player);
    if (servesCompetition(cmd)) return competitionAnswer(cmd, packet, length);
    if (servesWorkshop(cmd)) return workshop(cmd, packet, length, player);
    if (servesBeast(cmd)) return beastAnswer(beast_, cmd);
    if (servesDice(cmd)) return dice(cmd, packet, length);
    if (servesEvents(cmd)) return events(cmd, packet, length, player);
    switch (cmd) {
        case 0x0203: {
            bag_sort_wire_s req;
            // A packet that does not decode gets no answer at all, here and in the other cases,
            // which differs from the failure answer a fail line brings.
            if (!decode(packet, length, kBagSortWireDesc, &req)) return {};
            // A refused sort still answers, with the bag in its old order and its old cells.
            if (!failing(cmd)) {
                // The stable sort keeps several stacks of the same goods in their previous
                // relative order. The cells must be renumbered after it, because use() matches a
                // request against the cell stored in the stack.
                std::stable_sort(world_.bag.begin(), world_.bag.end(),
                                 [](const bag_goods_s& a, const bag_goods_s& b) { return a.goods_id < b.goods_id; });
                for (size_t i = 0; i < world_.bag.size(); ++i) world_.bag[i].cell = static_cast<uint16_t>(i);
            }
            return {bagList()};
        }
        case 0x0402: {
            use_prop_wire_s req;
            if (!decode(packet, length, kUsePropWireDesc, &req) || failing(cmd)) return {};
            return use(req, *player);
        }
        case 0x0403: {
            sale_prop_wire_s req;
            if (!decode(packet, length, kSalePropWireDesc, &req)) return {};
            return sell(req, player);
        }
        case 0x0263: {
            talent_learn_wire_s req;
            if (!decode(packet, length, kTalentLearnWireDesc, &req)) return {};
            return learn(req, *player);
        }
        case 0x0264: {
            talent_reset_wire_s req;
            if (!decode(packet, length, kTalentResetWireDesc, &req)) return {};
            return reset();
        }
        case 0x0250: {
            acupoint_wire_s req;
            if (!decode(packet, length, kAcupointWireDesc, &req)) return {};
            return meridian(req, player);
        }
        case 0x0601: return {taskList(1), taskList(3), taskList(4)};
        case 0x0602:
        case 0x0608: {
            task_op_req_s req;
            if (!decode(packet, length, kTaskOpReqDesc, &req)) return {};
            return taskOp(cmd, req, player);
        }
        case 0x0607: {
            collect_req_s req;
            if (!decode(packet, length, kCollectReqDesc, &req)) return {};
            return gathered(req);
        }
        case 0x0612: {
            rtask_flush_wire_s req;
            if (!decode(packet, length, kRTaskFlushWireDesc, &req)) return {};
            return {refreshDaily(req)};
        }
        case 0x0672: {
            online_time_wire_s req;
            if (!decode(packet, length, kOnlineTimeWireDesc, &req)) return {};
            const practice_time_res_s res{world_.practiceSeconds};
            return {answerOf(0xF672, res, kPracticeTimeResDesc, "seconds=" + num(res.seconds))};
        }
        // The remaining codes go on with the undecoded packet, since only some of the award
        // requests read their fields.
        default: return award(cmd, packet, length, *player);
    }
}

// The stack must match in goods, cell and count together; a smaller stack is passed over and
// nothing is drawn from a second one. The hp and mp stores are reported as the player record has
// them and are not raised here. Using 2 from a stack of 5 sends a count of 3.
std::vector<Answer> WorldModel::use(const use_prop_wire_s& req, const player_subset& player) {
    for (size_t i = 0; i < world_.bag.size(); ++i) {
        const bag_goods_s stack = world_.bag[i];
        if (stack.goods_id != req.goods_id || stack.cell != req.cell || stack.count < req.count) continue;
        take(i, req.count);
        // The reply is built from a copy because take() may already have erased the stack itself.
        bag_goods_s after = stack;
        after.count = static_cast<uint16_t>(stack.count - req.count);
        use_prop_res_s stores{player.hp_store, player.mp_store};
        return {answerOf(0xF402, stores, kUsePropResDesc, "hp_store=" + num(stores.hp_store)), goodsChange(after)};
    }
    return {};
}

// Unlike use(), the request names no cell, so the first stack that is large enough is sold from.
// Stacks are not added together: with two stacks of 5, a sale of 8 gets result 1.
std::vector<Answer> WorldModel::sell(const sale_prop_wire_s& req, player_subset* player) {
    // The fail check is part of the loop condition, so a refused sale skips the search and drops
    // to the same result 1 as a sale without a fitting stack.
    for (size_t i = 0; !failing(0x0403) && i < world_.bag.size(); ++i) {
        const bag_goods_s stack = world_.bag[i];
        if (stack.goods_id != req.goods_id || stack.count < req.count) continue;
        // The test above has limited req.count to what the stack holds, and it must come before
        // this narrowing to 16 bits.
        take(i, static_cast<uint16_t>(req.count));
        bag_goods_s after = stack;
        after.count = static_cast<uint16_t>(stack.count - req.count);
        // The product is taken in 64 bits, because a 32-bit count times a price can pass the
        // 32-bit range.
        const uint64_t earned = static_cast<uint64_t>(req.count) * static_cast<uint64_t>(cellInt(goods_, req.goods_id, "prop_jiage"));
        // Silver stops at the top of its 32-bit field instead of wrapping: 4294967290 plus 15
        // earned stays at 4294967295.
        player->bag_silver = static_cast<uint32_t>(std::min<uint64_t>(player->bag_silver + earned, UINT32_MAX));
        update_money_res_s money{};
        money.silver = player->bag_silver;
        money.yuanbao = player->bag_yuanbao;
        money.type = 2;
        return {answerOf(0xF403, sale_prop_res_s{0}, kSalePropResDesc, "result=0"), goodsChange(after),
                answerOf(0xF208, money, kUpdateMoneyResDesc, "silver=" + num(money.silver))};
    }
    return {answerOf(0xF403, sale_prop_res_s{1}, kSalePropResDesc, "result=1")};
}

// The reply is filled with the present values first and overwritten only on success, so a refusal
// looks like an answer in which nothing moved. A talent the scenario does not list is reported at
// level 0 and cannot be learned.
std::vector<Answer> WorldModel::learn(const talent_learn_wire_s& req, const player_subset& player) {
    talent_base_res* talent = nullptr;
    for (talent_base_res& t : world_.talents)
        if (t.talent_id == req.talent_id) talent = &t;
    talent_learn_res_s res{};
    res.talent_id = req.talent_id;
    res.level = talent ? talent->level : 0;
    res.free_points = world_.talentPoints;
    // With level 2, top 3 and one point left, this passes once and gives level 3 and no points; a
    // second request then fails on both the points and the top.
    if (!failing(0x0263) && talent && world_.talentPoints > 0 && talent->level < talentTop(player, req.talent_id)) {
        ++talent->level;
        --world_.talentPoints;
        res.level = talent->level;
        res.free_points = world_.talentPoints;
    }
    return {answerOf(0xF263, res, kTalentLearnResDesc,
                     "id=" + num(res.talent_id) + " level=" + num(res.level) + " points=" + num(res.free_points))};
}

std::vector<Answer> WorldModel::reset() {
    talent_reset_res_s res{};
    if (failing(0x0264)) {
        res.result = 1;
    } else {
        // Each level gives back one point, matching the single point learn() takes. Talents at
        // levels 3 and 2 with 1 point free end at level 0 with 6 points.
        for (talent_base_res& t : world_.talents) {
            world_.talentPoints += t.level;
            t.level = 0;
        }
    }
    res.free_points = world_.talentPoints;
    return {answerOf(0xF264, res, kTalentResetResDesc, "result=" + num(res.result) + " points=" + num(res.free_points))};
}

// The price of a step is read from slot 10 of the model's attributes, which this method leaves
// alone, so successive steps cost the same. Operation 0 only reports; any other value tries to
// advance.
std::vector<Answer> WorldModel::meridian(const acupoint_wire_s& req, player_subset* player) {
    acupoint_res_s& m = world_.meridian;
    const uint32_t cost = m.attributes[10];
    // Captures the model by reference, so the packet shows the state at the moment of the call. On
    // success it has to be called after the acupoint and cycle have moved.
    auto state = [&] {
        return answerOf(0xF250, m, kAcupointResDesc,
                        "realm=" + num(m.realm) + " acupoint=" + num(m.acupoint) + " cycle=" + num(m.level));
    };
    if (req.operation == 0) return {state()};
    if (failing(0x0250) || m.level >= kComplete || player->cultivation < cost) return {state()};
    player->cultivation -= cost;
    // Acupoints run up to 8, and the next step starts the following cycle at 1: cycle 107 at
    // acupoint 8 becomes cycle 108 at 1, and cycle 108 at 8 becomes 109 at 1, which ends the
    // advance.
    if (m.acupoint >= 8) {
        m.acupoint = 1;
        m.level = m.level >= kTopCycle ? kComplete : static_cast<uint16_t>(m.level + 1);
    } else {
        ++m.acupoint;
    }
    reward_cultivation_res_s left{player->cultivation};
    return {state(), answerOf(0xF242, left, kRewardCultivationResDesc, "cultivation=" + num(left.cultivation))};
}

// --- the award windows ---

namespace {

// Must stay in ascending order, because the claim in award() takes the first tier that is reached
// and not yet claimed.
constexpr uint16_t kGiftTiers[] = {20, 50, 70, 100};
constexpr int kLoginGifts = 7;

}  // namespace

// Reads the state without claiming anything; award() changes the same records later, so entering
// again shows the claims made since.
std::vector<Answer> WorldModel::awardsOnEntry() const {
    std::vector<Answer> out;
    const active_res_s& a = world_.awards;
    if (world_.hasAwards)
        out.push_back(answerOf(0xF662, a, kActiveResDesc,
                               "login " + num(a.login_awards) + "/" + num(a.login_days) + " signed " +
                                   num(a.signin_days) + " level bits " + num(a.level)));
    if (!world_.openingAwards.empty()) {
        std::vector<activity_award_response_res> list;
        for (const auto& [id, state] : world_.openingAwards) list.push_back({id, state});
        out.push_back(answerOf(0xF290, list, kActivityAwardResponseResDesc, num(list.size()) + " opening awards"));
    }
    if (world_.hasOffline)
        out.push_back(answerOf(0xF670, world_.offline, kOfflinePracticeResDesc,
                               "offline " + num(world_.offline.offline_seconds) + " s exp " +
                                   num(world_.offline.exp_waiting)));
    return out;
}

// The references a and l point into world_, so claims last beyond the request. The fail state is
// read once up front, and most cases turn it into a result code while the state stays as it was.
std::vector<Answer> WorldModel::award(uint16_t cmd, const uint8_t* packet, size_t length, const player_subset& player) {
    active_res_s& a = world_.awards;
    liveness_res_s& l = world_.liveness;
    const bool fails = failing(cmd);
    switch (cmd) {
        case 0x0666: {
            // Gifts can be claimed up to the number of login days and never past the seventh: with
            // 3 days and 2 claimed one more is due, while 9 days with 7 claimed gives none.
            const bool due = !fails && a.login_awards < a.login_days && a.login_awards < kLoginGifts;
            if (due) ++a.login_awards;
            overlap_reward_res_s r{static_cast<uint8_t>(due ? 0 : 1), a.login_awards};
            return {answerOf(0xF666, r, kOverlapRewardResDesc, "result=" + num(r.result) + " claimed=" + num(r.login_awards))};
        }
        case 0x0665: {
            // Collected: the answer names the next award (past 900 s the day's awards are over).
            online_reward_res_s r{static_cast<uint8_t>(fails ? 1 : 0), fails ? 300u : world_.onlineNext};
            return {answerOf(0xF665, r, kOnlineRewardResDesc, "stat=" + num(r.result) + " next=" + num(r.unknown4))};
        }
        case 0x0664: {
            // The flag lets days, gifts and the liveness counter move only once; later requests
            // get result 1 with the counts as they stand.
            const bool now = !fails && !world_.signedToday;
            if (now) {
                world_.signedToday = true;
                ++a.signin_days;
                ++a.signin_awards;
                l.signin_times() = 1;
            }
            signin_res_s r{static_cast<uint8_t>(now ? 0 : 1), a.signin_days, a.signin_awards};
            return {answerOf(0xF664, r, kSigninResDesc, "stat=" + num(r.result) + " days=" + num(r.signin_days))};
        }
        case 0x0663: {
            level_gift_wire_s req;
            if (!decode(packet, length, kLevelGiftWireDesc, &req)) return {};
            // Maps level 10 to bit 0 and level 100 to bit 9. Level 0 gives -1 and level 110 gives
            // 10, both turned away by the range check, and level 25 fails the test for whole tens.
            // The checks have to precede the shift, which is undefined for a negative count.
            const int pack = req.level / 10 - 1;
            const bool allowed = !fails && req.level % 10 == 0 && pack >= 0 && pack < 10 && player.level >= req.level;
            if (allowed) a.level = static_cast<uint16_t>(a.level | (1u << pack));
            level_reward_res_s r{static_cast<uint8_t>(allowed ? 0 : 1), a.level};
            return {answerOf(0xF663, r, kLevelRewardResDesc, "result=" + num(r.result) + " bits=" + num(r.level))};
        }
        case 0x0667:
            return {answerOf(0xF667, l, kLivenessResDesc, "points=" + num(l.points()) + " claimed=" + num(l.claimed()))};
        case 0x0668: {
            uint8_t result = 1;
            // Moves up one tier per request. With 75 points and 20 claimed, the first request
            // claims 50 and the second 70; the third finds nothing, as 100 is not reached, and
            // keeps result 1.
            for (uint16_t tier : kGiftTiers) {
                if (fails || l.points() < tier || l.claimed() >= tier) continue;
                l.claimed() = tier;
                result = 0;
                break;
            }
            liveness_point_res_s r{result, l.points(), l.claimed()};
            return {answerOf(0xF668, r, kLivenessPointResDesc, "result=" + num(result) + " claimed=" + num(r.claimed))};
        }
        case 0x0640: {
            return {answerOf(0xF640, tree_, kMoneyTreeInfoResDesc,
                             "free_left=" + num(tree_.free_left) + " yuanbao_left=" + num(tree_.yuanbao_left))};
        }
        case 0x0641: {
            money_tree_res_s r{};
            // Starts from the refusal, 4 for a fail line and 1 for no shakes left, and becomes 0
            // only when a shake is taken; the silver stays 0 otherwise.
            r.result = fails ? 4 : 1;
            if (!fails && (tree_.free_left > 0 || tree_.yuanbao_left > 0)) {
                // The conditional picks the counter itself, so the decrement changes the stored
                // one. Free shakes go first: with 1 free and 2 paid, three requests succeed and
                // the fourth is refused.
                --(tree_.free_left > 0 ? tree_.free_left : tree_.yuanbao_left);
                r.silver = world_.treeSilver;
                r.result = 0;
            }
            r.free_left = tree_.free_left;
            r.yuanbao_left = tree_.yuanbao_left;
            return {answerOf(0xF641, r, kMoneyTreeResDesc,
                             "result=" + num(r.result) + " free=" + num(r.free_left) + " paid=" + num(r.yuanbao_left))};
        }
        case 0x0291: {
            opening_award_wire_s req;
            if (!decode(packet, length, kOpeningAwardWireDesc, &req) || fails) return {};
            // An award the scenario does not list gets no answer, the same silence as a fail line.
            auto it = world_.openingAwards.find(req.award_id);
            if (it == world_.openingAwards.end()) return {};
            // Only state 0 moves on; any other state is sent back unchanged, so a repeated request
            // does no more.
            if (it->second == 0) it->second = 1;
            std::vector<activity_award_response_res> r{{req.award_id, it->second}};
            return {answerOf(0xF291, r, kActivityAwardResponseResDesc,
                             "award=" + num(req.award_id) + " state=" + num(it->second))};
        }
        case 0x0671: {
            get_offline_study_experience_res r{};
            if (fails) {
                r.result = 4;
            } else {
                // The amount must be copied before it is cleared. A second claim still answers
                // result 0, with 0 experience. The player record is not raised here, since this
                // method only reads it.
                r.exp = world_.offline.exp_waiting;
                world_.offline.exp_waiting = 0;
                world_.offline.offline_seconds = 0;
            }
            return {answerOf(0xF671, r, kGetOfflineStudyExperienceResDesc,
                             "result=" + num(r.result) + " exp=" + num(r.exp))};
        }
        default: return {};
    }
}

}  // namespace standin_game
