#pragma once
// The stand-in's world model of what the player owns and how far it has grown: the equipment worn,
// the bag, the talents and the meridians. It starts from the scenario, reads the values it needs
// (sale prices, equipment base values, talent top levels) from the data folder's tables, pushes it all
// on entering the world and answers the bag and character requests:
//
//   0x0203 sort     -> 0xF205, the bag repacked into cells 0, 1, 2, ... in ascending goods id
//   0x0402 use      -> on a stack holding at least n: 0xF402 {stores}, 0xF207 {new count}; else nothing
//   0x0403 sell     -> on the first stack of the goods holding at least n: 0xF403 {0}, 0xF207, 0xF208
//                      {silver + n x price}; else 0xF403 {1}
//   0x0263 learn    -> 0xF263 {id, level + 1, points - 1} while points are left and the talent is below
//                      its top, else the unchanged values
//   0x0264 reset    -> 0xF264 {0, every point back}, every level 0
//   0x0250 meridian -> {0}: 0xF250 of the model; {1} with enough cultivation: the next state as 0xF250,
//                      then 0xF242 with the cultivation left; too little: the unchanged 0xF250
//   0x0601 task list -> 0xF601, 0xF611 and 0xF621 with the task book's three lists (an empty list: an
//                      empty body)
//   0x0602 accept    -> 0xF602 {task, 0}; the task becomes state 0, progress 0 (flag 1 where its goal
//                      counts kills or gatherings) and its list goes out again (0xF601 / 0xF611 /
//                      0xF621 by its kind); a task not in its list: {task, 1}
//   0x0608 hand in   -> a task not in its list, not accepted, or whose counted goal is short: {task, 1};
//                      else 0xF608 {task, 0}, then the rewards of its table row: 0xF240 {level, exp +
//                      "task_actual_combat", need, shown} (the need reached: 0xF231 with the new level,
//                      the next need from player_level_up.csv "level_exp" where it has the row, and
//                      0xF240 again, not shown), 0xF241 {silver + "task_sliver", yuanbao +
//                      "task_yuanbao"}, 0xF207 for "task_reward" (goods#count) and for the job's piece
//                      of "equip"; the task leaves its list, its successor joins it in state 2 and the
//                      list goes out again
//   0x0607 gathered  -> no reply of its own; an accepted gathering goal (subtype 3) of the task whose
//                      target is the object: progress + 1 and the list again
//   a monster killed -> (StandinServer.h) every accepted kill goal (subtypes 1, 2, 6, 17) whose target
//                      is the monster's kind (id mod 100000): progress + 1 and its list again
//   A goal's progress reaching "task_condition_munber" (at least 1) makes the task state 1.
//   0x0612 daily refresh -> the daily entry's quality up by one (at most 5), its free refreshes down by
//                      one when above 0; 0xF612 with the daily list
//   0x0672 practice  -> 0xF672 {seconds} of the scenario's practice_seconds
//   0x0666 login gift   -> 0xF666 {0, claimed + 1} while a login gift is due, else {1, claimed}
//   0x0664 sign in      -> 0xF664 {0, days + 1, gifts + 1} once a day (the liveness sign-in counter
//                          set), then {1, days, gifts}
//   0x0663 level gift   -> 0xF663 {0, bits with the pack's bit} when the level allows, else {1, bits}
//   0x0667 liveness     -> 0xF667 of the model
//   0x0668 liveness     -> 0xF668 {0, points, tier} for the next reached tier, else {1, points, claimed}
//   0x0640 money tree   -> 0xF640 {free, paid} of the scenario's money_tree lines, as the shakes leave them
//   0x0641 shake        -> a free shake, else a paid one: 0xF641 {free, paid, silver, 0}; none: result 1
//   0x0291 opening      -> 0xF291 {id, 1} for an award in state 0 (then 1), else {id, its state}
//   0x0671 offline exp  -> 0xF671 {waiting exp, 0, 0}; the waiting exp and offline time then 0
//   0x0434 VIP shop     -> 0xF434 the scenario's vip_shop rows (none: an empty list)
//   0x0401 buy {n, goods, role, type} -> types 0 and 2 pay n x "prop_yuanbao" (type 2: the VIP row's
//                          price, within its count left): 0xF207 (the goods into the bag), 0xF208 with
//                          the yuanbao left, 0xF401 {0, 0, type}; type 1 pays n x "prop_rongy": 0xF207,
//                          0xF401 {0, honour left, 1}, then 0xF243 {honour left}; short: 0xF401 {1, 0, type}
//   0x0407 exchange {goods, role, n} -> n x "prop_lingpai_overlay" tokens of its tupu row out of the bag
//                          and the goods in (0xF207 each), 0xF407 {0}; else {1}
//   0x0206 open cells {opened, kind, role} -> the price row at position `opened` of baginfo.csv (kind 0)
//                          or moneyshop.csv (kind 1), silver unless its silver price is 0: 0xF206 {0, kind,
//                          opened, currency, balance left}, then 0xF204 / 0xF211 with the new cell; short:
//                          {1, ...}
//   0x0207 goods        -> operation 1: 0xF207 removing the bag entry; operation 3: 0xF207 {0, 3, ...}
//   0x0209 purse silver {1, 1, direction, amount, role} -> 0xF209 {1, 1, 1, direction, amount} when the
//                          source holds the amount (0 takes out of the purse, 1 puts in)
// On entering the world it pushes the award states (0xF662), the server-opening awards (0xF290) and
// the offline record (0xF670), each where a line sets them.
// A request named by a "fail" line gets its failure answer (nothing for 0x0402 and 0x0291; result 1
// for the task requests, which then change nothing; 0x0641 and 0x0671 say yuanbao are short). Each
// link that opens starts from the scenario's task book.
// The friend, chat, mail and gift answers are listed in SocialWorld.h, the gang's in GangWorld.h, the
// team's in TeamWorld.h, the workshop's and the compound window's in WorkshopWorld.cpp, the divine
// beast's in BeastWorld.h, the dice board's in DiceWorld.h, the quiz, VIP and first-recharge answers
// in EventWorld.h.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <memory>

#include "Common/buf.h"
#include "Common/field_desc.h"
#include "Common/packet.h"
#include "Common/records/equip.h"
#include "Common/records/shop.h"
#include "Common/records/skill.h"
#include "Describe.h"
#include "BeastWorld.h"
#include "GangWorld.h"
#include "GrowthWorld.h"
#include "Scenario.h"

struct csv_s;

namespace standin_game {

// The requests as the client frames them, written from the wire form.
struct bag_sort_wire_s {
    uint32_t player_id;
};
inline constexpr field_desc_s kBagSortWireDesc[] = {FD(bag_sort_wire_s, player_id)};
struct use_prop_wire_s {
    uint32_t goods_id;
    uint32_t player_id;
    uint32_t cell;
    uint16_t count;
};
inline constexpr field_desc_s kUsePropWireDesc[] = {FD(use_prop_wire_s, goods_id), FD(use_prop_wire_s, player_id),
                                                    FD(use_prop_wire_s, cell), FD(use_prop_wire_s, count)};
struct sale_prop_wire_s {
    uint32_t count;
    uint32_t goods_id;
    uint32_t player_id;
};
inline constexpr field_desc_s kSalePropWireDesc[] = {FD(sale_prop_wire_s, count), FD(sale_prop_wire_s, goods_id),
                                                     FD(sale_prop_wire_s, player_id)};
struct talent_learn_wire_s {
    uint32_t role_id;
    uint16_t talent_id;
};
inline constexpr field_desc_s kTalentLearnWireDesc[] = {FD(talent_learn_wire_s, role_id),
                                                        FD(talent_learn_wire_s, talent_id)};
struct talent_reset_wire_s {
    uint32_t role_id;
};
inline constexpr field_desc_s kTalentResetWireDesc[] = {FD(talent_reset_wire_s, role_id)};
struct acupoint_wire_s {
    uint16_t operation;
    uint32_t role_id;
};
inline constexpr field_desc_s kAcupointWireDesc[] = {FD(acupoint_wire_s, operation), FD(acupoint_wire_s, role_id)};
struct level_gift_wire_s {
    uint32_t role_id;
    uint16_t level;
};
inline constexpr field_desc_s kLevelGiftWireDesc[] = {FD(level_gift_wire_s, role_id), FD(level_gift_wire_s, level)};
struct opening_award_wire_s {
    uint32_t player_id;
    uint32_t award_id;
};
inline constexpr field_desc_s kOpeningAwardWireDesc[] = {FD(opening_award_wire_s, player_id),
                                                         FD(opening_award_wire_s, award_id)};

struct rtask_flush_wire_s {
    uint32_t role_id;
    uint16_t task_id;
};
inline constexpr field_desc_s kRTaskFlushWireDesc[] = {FD(rtask_flush_wire_s, role_id), FD(rtask_flush_wire_s, task_id)};
struct online_time_wire_s {
    uint32_t role_id;
};
inline constexpr field_desc_s kOnlineTimeWireDesc[] = {FD(online_time_wire_s, role_id)};

// The shop, cell and purse requests.
struct vip_shop_wire_s {
    uint32_t role_id;
};
inline constexpr field_desc_s kVipShopWireDesc[] = {FD(vip_shop_wire_s, role_id)};
struct buy_goods_wire_s {
    uint32_t count;
    uint32_t goods_id;
    uint32_t role_id;
    uint32_t shop_type;
};
inline constexpr field_desc_s kBuyGoodsWireDesc[] = {FD(buy_goods_wire_s, count), FD(buy_goods_wire_s, goods_id),
                                                     FD(buy_goods_wire_s, role_id), FD(buy_goods_wire_s, shop_type)};
struct exchange_prop_wire_s {
    uint32_t goods_id;
    uint32_t role_id;
    uint16_t count;
};
inline constexpr field_desc_s kExchangePropWireDesc[] = {FD(exchange_prop_wire_s, goods_id),
                                                         FD(exchange_prop_wire_s, role_id),
                                                         FD(exchange_prop_wire_s, count)};
struct open_cell_wire_s {
    uint16_t opened;
    uint16_t store_kind;  // 0 bag, 1 purse
    uint32_t player_id;
};
inline constexpr field_desc_s kOpenCellWireDesc[] = {FD(open_cell_wire_s, opened), FD(open_cell_wire_s, store_kind),
                                                     FD(open_cell_wire_s, player_id)};
struct operate_goods_wire_s {
    uint16_t operation;  // 1 discard, 3 sort
    uint16_t count;
    uint16_t cell;
    uint16_t source;  // 0 bag, 1 purse
    uint16_t target;
    uint16_t kind;
    uint32_t goods_id;
    uint32_t player_id;
};
inline constexpr field_desc_s kOperateGoodsWireDesc[] = {
    FD(operate_goods_wire_s, operation), FD(operate_goods_wire_s, count),    FD(operate_goods_wire_s, cell),
    FD(operate_goods_wire_s, source),    FD(operate_goods_wire_s, target),   FD(operate_goods_wire_s, kind),
    FD(operate_goods_wire_s, goods_id),  FD(operate_goods_wire_s, player_id)};
struct operate_money_wire_s {
    uint16_t first;
    uint16_t second;
    uint16_t direction;  // 0 out of the purse, 1 into it
    uint16_t amount;
    uint32_t player_id;
};
inline constexpr field_desc_s kOperateMoneyWireDesc[] = {
    FD(operate_money_wire_s, first), FD(operate_money_wire_s, second), FD(operate_money_wire_s, direction),
    FD(operate_money_wire_s, amount), FD(operate_money_wire_s, player_id)};

// The shop requests in short for the log; "" for any other command.
std::string describeShopRequest(uint16_t cmd, const uint8_t* packet, size_t length);

// One packet to send: its command, its encoded body and what the log says of it.
struct Answer {
    uint16_t cmd = 0;
    std::vector<uint8_t> body;
    std::string what;
};

// The records back to back as one body.
template <class T, size_t N>
inline Answer answerOf(uint16_t cmd, const std::vector<T>& records, const field_desc_s (&table)[N], std::string what) {
    Answer a;
    a.cmd = cmd;
    a.what = std::move(what);
    std::unique_ptr<buf_s, BufFree> body(buf_calloc(kPacketBodyMax));
    if (!body) return a;
    for (const T& r : records)
        if (enbody(&r, table, static_cast<int>(N), body.get(), body->size) < 0) return a;
    a.body.assign(body->pos, body->pos + body->size);
    return a;
}

template <class T, size_t N>
inline Answer answerOf(uint16_t cmd, const T& record, const field_desc_s (&table)[N], std::string what) {
    return answerOf(cmd, std::vector<T>{record}, table, std::move(what));
}

class WorldModel {
public:
    explicit WorldModel(const Scenario& scenario);
    ~WorldModel();
    WorldModel(const WorldModel&) = delete;
    WorldModel& operator=(const WorldModel&) = delete;

    bool serves(uint16_t cmd) const;
    // The answers to a request (the packet with its header), in order; the player record is the
    // server's, whose silver and cultivation the answers change.
    std::vector<Answer> answer(uint16_t cmd, const uint8_t* packet, size_t length, player_subset* player);
    // The pushes after the player record on entering the world: equipment, cells, bag, talent points
    // and talents, each only when the scenario has it.
    std::vector<Answer> enterWorld(const player_subset& player) const;

    const World& world() const { return world_; }
    // The pet record pushed after the player record (0xF270) and the skill list (0xF220), as the
    // requests leave them.
    const player_pet_res_s& pet() const { return growth_.pet; }
    const std::vector<skill_res_s>& skills() const { return skills_; }
    // A monster of the kind killed: the task lists whose goals it advanced.
    std::vector<Answer> monsterKilled(uint32_t kind);
    // What follows a game-copy entry (0xF510) and an arena entry (0xF656) (CompetitionWorld.h).
    std::vector<Answer> afterCopyEntry() const;
    std::vector<Answer> afterArenaEntry() const;
    // Whether a "fail" line names the request.
    bool failing(uint16_t cmd) const { return world_.failing.count(cmd) > 0; }
    // A new link: the task book as the scenario has it.
    void linkOpened() {
        world_.tasks = tasks_;
        gang_ = gangStart_;
        dice_ = diceStart_;
        quiz_ = quizStart_;
        events_ = eventsStart_;
        firstPay_ = eventsStart_.firstPayState;
    }

private:
    struct Table {
        char* text = nullptr;
        csv_s* csv = nullptr;
    };
    void load(Table* table, const std::string& file);
    int cellInt(const Table& table, uint32_t id, const char* column) const;
    int talentTop(const player_subset& player, uint32_t id) const;
    Answer bagList() const;
    // A stack's 0xF207 after a change: "added" when goods came in (the client shows them gained),
    // else its count fell or it went.
    enum class Goods { Added, Counted };
    Answer goodsChange(const bag_goods_s& stack, Goods change = Goods::Counted) const;
    std::vector<Answer> use(const use_prop_wire_s& req, const player_subset& player);
    std::vector<Answer> sell(const sale_prop_wire_s& req, player_subset* player);
    std::vector<Answer> learn(const talent_learn_wire_s& req, const player_subset& player);
    std::vector<Answer> reset();
    std::vector<Answer> meridian(const acupoint_wire_s& req, player_subset* player);
    // The award windows' requests (0x0663, 0x0664, 0x0666 to 0x0668, 0x0640, 0x0641, 0x0291, 0x0671).
    std::vector<Answer> award(uint16_t cmd, const uint8_t* packet, size_t length, const player_subset& player);
    std::vector<Answer> awardsOnEntry() const;
    // The friend, chat, mail and gift requests (SocialWorld.cpp).
    static bool servesSocial(uint16_t cmd);
    std::vector<Answer> social(uint16_t cmd, const uint8_t* packet, size_t length);
    // The shop, cell and purse requests (ShopWorld.cpp).
    static bool servesShop(uint16_t cmd);
    std::vector<Answer> shop(uint16_t cmd, const uint8_t* packet, size_t length, player_subset* player);
    // Adds n of a goods to its stack (a new one in the first free cell, of the kind: 1 goods, 0
    // equipment): the 0xF207 of the stack.
    Answer give(uint32_t goodsId, uint32_t n, uint8_t kind = 1);
    std::vector<Answer> buy(const buy_goods_wire_s& req, player_subset* player);
    std::vector<Answer> exchange(const exchange_prop_wire_s& req);
    std::vector<Answer> openCell(const open_cell_wire_s& req, player_subset* player);
    std::vector<Answer> operateGoods(const operate_goods_wire_s& req);
    std::vector<Answer> operateMoney(const operate_money_wire_s& req, player_subset* player);
    // The pet, skill and other-player requests (GrowthWorld.cpp).
    static bool servesGrowth(uint16_t cmd);
    std::vector<Answer> growth(uint16_t cmd, const uint8_t* packet, size_t length, player_subset* player);
    std::vector<Answer> growthOnEntry() const;
    Answer petSlots() const;
    Answer petRecord(bool comprehension) const;
    Answer skillList() const;
    bool takeOne(uint32_t goodsId, std::vector<Answer>* out);
    std::vector<Answer> cultivate(bool comprehension, uint32_t goodsId);
    std::vector<Answer> petSkillOp(uint32_t operation, uint32_t book);
    std::vector<Answer> otherPlayer(uint16_t cmd, uint32_t roleId) const;
    std::vector<Answer> learnSkill(uint32_t skillId, const player_subset& player);
    std::vector<Answer> upgradeSkill(uint32_t skillId, player_subset* player);
    player_equip_res_s pieceRecord(const World::Piece& piece) const;
    // The team requests (TeamWorld.cpp).
    static bool servesTeam(uint16_t cmd);
    std::vector<Answer> team(uint16_t cmd, const uint8_t* packet, size_t length, const player_subset& player);
    // The arena requests and the game-copy state on entry (CompetitionWorld.cpp).
    static bool servesCompetition(uint16_t cmd);
    std::vector<Answer> competitionAnswer(uint16_t cmd, const uint8_t* packet, size_t length);
    std::vector<Answer> competitionOnEntry() const;
    // The server's clock in seconds (the scenario's clock, else the wall clock).
    uint64_t serverSeconds() const;
    // The gang requests (GangWorld.cpp); the player record's gang id and contribution change with them.
    static bool servesGang(uint16_t cmd);
    std::vector<Answer> gangAnswer(uint16_t cmd, const uint8_t* packet, size_t length, player_subset* player);
    // The contribution a donation of the amount brings (the donation table's, else 10).
    int donationGain(uint32_t amount) const;
    // The workshop and compound requests (WorkshopWorld.cpp).
    static bool servesWorkshop(uint16_t cmd);
    std::vector<Answer> workshop(uint16_t cmd, const uint8_t* packet, size_t length, player_subset* player);
    // A piece's ten values: the ones a workshop answer gave it, else those of the base table.
    void pieceValues(const World::Piece& piece, uint32_t out[10]) const;
    // The dice-board requests (DiceWorld.cpp); landing on a task cell adds to the event-task list.
    static bool servesDice(uint16_t cmd);
    std::vector<Answer> dice(uint16_t cmd, const uint8_t* packet, size_t length);
    // Takes n from a stack; an emptied stack leaves the bag.
    void take(size_t index, uint16_t n);
    // The quiz, VIP and first-recharge requests (EventWorld.cpp).
    static bool servesEvents(uint16_t cmd);
    std::vector<Answer> events(uint16_t cmd, const uint8_t* packet, size_t length, player_subset* player);
    void answerQuiz(uint32_t answer);
    std::vector<Answer> buyVip(uint32_t level, player_subset* player);
    std::vector<Answer> eventsOnEntry() const;
    // The task book (TaskWorld.cpp).
    Answer taskList(int kind) const;
    std::vector<Answer> taskOp(uint16_t cmd, const task_op_req_s& req, player_subset* player);
    Answer refreshDaily(const rtask_flush_wire_s& req);
    std::vector<Answer> gathered(const collect_req_s& req);
    // The task table of a kind (1 main, 3 daily, 4 event) and a cell of a task's row.
    const Table& taskTable(int kind) const;
    int taskInt(int kind, uint32_t task, const char* column) const;
    // Raises the progress of the accepted goals that `counts` takes; the lists that changed.
    template <class Counts>
    std::vector<Answer> advanceGoals(Counts counts);
    std::vector<Answer> handInRewards(int kind, uint32_t task, player_subset* player);
    std::vector<Answer> gainExperience(uint32_t gain, player_subset* player) const;

    World world_;
    money_tree_info_res_s tree_{};  // the shakes left, from the scenario's money_tree lines
    TaskBook tasks_;
    SocialWorld social_;  // its friends, black list and mailbox change with the requests
    GrowthWorld growth_;  // the pet's experience, levels and skill slots change with the requests
    std::vector<skill_res_s> skills_;
    TeamWorld team_;      // the link's team
    GangWorld gangStart_;  // the scenario's gang, where each link starts
    GangWorld gang_;
    CompetitionWorld competition_;
    heromeet_player_base_res_s arena_{};  // the arena state as the answers leave it
    bool cooldownFixed_ = false;          // the cool-down end is set at the first state answer
    std::function<uint64_t()> clock_;
    BeastWorld beast_;
    DiceWorld diceStart_;  // the scenario's dice board, where each link starts
    DiceWorld dice_;
    answer_question_res_s quizStart_{};  // the scenario's quiz record, where each link starts
    answer_question_res_s quiz_{};
    EventWorld eventsStart_;
    EventWorld events_;  // its membership time changes with the purchases
    uint32_t firstPay_ = 0;
    Table goods_;
    Table equipment_;
    Table talents_[2];
    Table tupu_;
    Table bagPrices_;
    Table moneyshop_;
    Table skillPrices_;
    Table donations_;
    Table leagueSkills_;
    Table enhance_;
    Table upgrade_;
    Table refine_;
    Table forge_;
    Table quizTable_;
    Table vipInfo_;
    Table taskTables_[3];  // task.csv, rtask.csv, yzqktask.csv
    Table levels_;    // player_level_up.csv
};

}  // namespace standin_game
