#pragma once
// What the stand-in game server answers: its server list, the player record and pet it pushes on
// entering the world, and scripted events (extra pushes, the off-line notice, closing the link) that fire
// once, after the first request of a given command or right after a client connects.

#include <cstdint>
#include <functional>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Common/field_desc.h"
#include "Common/records/activity.h"
#include "Common/records/bag.h"
#include "Common/records/fight.h"
#include "Common/records/login.h"
#include "Common/records/map.h"
#include "Common/records/pet.h"
#include "Common/records/player.h"
#include "Common/records/skill.h"
#include "Common/records/social.h"
#include "Common/records/task.h"
#include "BeastWorld.h"
#include "CompetitionWorld.h"
#include "DiceWorld.h"
#include "EventWorld.h"
#include "GangWorld.h"
#include "GrowthWorld.h"
#include "SocialWorld.h"
#include "TeamWorld.h"

namespace standin_game {

struct Event {
    enum class Kind { Push, Raw, DownLine, Close };
    static constexpr int kOnConnect = -1;

    Kind kind = Kind::Push;
    int after = kOnConnect;  // request command id that fires it (after its answer), or kOnConnect
    uint16_t cmd = 0;        // Push: the pushed command id
    std::vector<uint8_t> body;  // Push: the encoded body (records as the codec writes them);
                                // Raw: bytes sent as they stand, in one write
    uint8_t reason = 0;         // DownLine: the reason sent with 0x0000

    // A push of one record, encoded with its field table.
    static Event push(int after, uint16_t cmd, const void* record, const field_desc_s* table, int n);
};

// The player's three task lists as the server keeps them, and the chains that lead on.
struct TaskBook {
    std::vector<tasklistres_s> main;
    std::vector<rtasklistres_s> daily;
    std::vector<tasklistres_s> event;
    std::map<uint16_t, uint16_t> next;  // a handed-in task -> its successor
};

// What the player owns and how far it has grown: the equipment worn, the bag, the talents and the
// meridians, as the scenario sets them; the server's world model starts from it.
struct World {
    struct Piece {
        uint32_t equip_id = 0;
        uint16_t key = 0;
        uint16_t quality = 0;
        uint16_t enhance = 0;
        uint16_t refine = 0;
        uint32_t holes[4] = {};
        // The ten values once a workshop answer changed them (crit first, as the record); until
        // then they come from the base table.
        bool valued = false;
        uint32_t values[10] = {};
    };
    std::vector<Piece> equipment;
    uint32_t bagCells = 0;
    // Cells resolved when the scenario is read: given out in order where a line names none.
    std::vector<bag_goods_s> bag;
    bool hasTalentPoints = false;
    uint32_t talentPoints = 0;
    std::vector<talent_base_res> talents;  // in id order
    bool hasMeridian = false;
    acupoint_res_s meridian{};
    // Requests answered with their failure answer.
    std::set<uint16_t> failing;
    // The award states: pushed on entering the world where a line sets them, changed by the claims.
    bool hasAwards = false;
    active_res_s awards{};
    liveness_res_s liveness{};
    bool signedToday = false;
    uint32_t onlineNext = 1200;  // the seconds to the next online award in the answer to 0x0665
    uint32_t treeSilver = 0;  // the silver of a shake (the shakes left are the scenario's money_tree)
    std::map<uint32_t, uint8_t> openingAwards;  // server-opening award id -> state
    bool hasOffline = false;
    offline_practice_res_s offline{};
    TaskBook tasks;
    // The VIP shop's rows (0xF434), in order; a purchase lowers a row's count left.
    std::vector<vip_shop_res_s> vipShop;
    uint32_t practiceSeconds = 5400;  // the online practice time left (0xF672)
    // The version the workshop's query gets back, and compounds whose result a line fixes.
    std::string version = "1.0";
    std::map<uint32_t, uint32_t> compounds;  // goods id -> result goods id
};

// A player or monster of the world, announced to a client on its map.
struct WorldUnit {
    enum class Kind { Player, Monster };
    Kind kind = Kind::Monster;
    uint32_t map = 0;
    map_player_r_subset player{};  // Kind::Player
    map_monster_r monster{};       // Kind::Monster
    uint32_t id() const { return kind == Kind::Player ? player.role_id : monster.id; }
    uint32_t x() const { return kind == Kind::Player ? player.x : monster.x; }
    uint32_t y() const { return kind == Kind::Player ? player.y : monster.y; }
};

// A unit that steps about its home on every heartbeat.
struct Wander {
    uint32_t id = 0;
    uint32_t radius = 0;
};

struct MapPoint {
    uint32_t x = 0;
    uint32_t y = 0;
};

// Where the n-th wandering step (n from 0) sends a unit of this home and radius: offsets from a
// fixed sequence within ±radius on each axis, never below 1.
MapPoint wanderPoint(MapPoint home, uint32_t radius, uint32_t step);

struct Scenario {
    std::vector<serverres_s> servers;
    player_subset player{};
    std::string loginCode = "E001";
    uint16_t createRoleResult = 0;
    std::vector<Event> events;
    std::set<uint16_t> ignored;  // request ids left unanswered
    // The appearance id of the pet pushed (0xF270) right after the player record; 0 pushes none.
    uint32_t pet = 0;
    World world;
    // The data folder whose tables the server reads (sale prices, equipment base values, talent top
    // levels); empty: none, and those values read as 0.
    std::string data;
    std::vector<WorldUnit> units;
    std::vector<Wander> wanders;
    // Where a move the server decides puts the player on a map; (0, 0) when not given.
    std::map<uint32_t, MapPoint> entries;
    // The skill list (0xF220, then an empty shortcut list 0xF223), pushed after the answer to the enter
    // request.
    std::vector<skill_res_s> skills;
    // Fights: each 0x0701 on a unit answered with 0xF701 when `fight` is given.
    bool fights = false;
    uint32_t fightDamage = 0;
    uint32_t hpStep = 0;
    // Monster kinds (id mod 100000) with blows of their own: {damage, HP step}.
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> kindFights;
    // A surviving monster hits the own player back with this damage (0 for none), or with its kind's
    // (monster id mod 100000) where a line gives one.
    uint32_t counterDamage = 0;
    std::map<uint32_t, uint32_t> kindCounters;
    // Heartbeats until a killed monster is announced again; 0 for never.
    uint32_t respawnBeats = 0;
    // What the player's first record asks for: the arena state (0xF651), the money tree (0xF640),
    // the quiz (0xF620), the mailbox (0xF421) and its unread count (0xF424).
    heromeet_player_base_res_s arena{};
    money_tree_info_res_s moneyTree{};
    answer_question_res_s quiz{};
    std::vector<mail_t> mails;
    uint32_t unreadMail = 0;
    // Server clock for the clock-sync answer, microseconds; the wall clock when unset.
    std::function<uint64_t()> clock;
    // Friends, black list, searchable players, mail and gift codes.
    SocialWorld social;
    // The pet's records, skill slots and appearances, and other players' roles, equipment and pets.
    GrowthWorld growth;
    // Team candidates, nearby teams, the invite result; the game-copy teams are events.
    TeamWorld team;
    // The gang held, the listed gangs, members, applicants and forced results.
    GangWorld gang;
    // The arena's opponents, ranking, challenge answer and awards, and the game-copy state and award.
    CompetitionWorld competition;
    // The divine beast's level, wave and ranking, and the world boss maps' entry answer.
    BeastWorld beast;
    // The dice-board event's state, task cells, rewards and records.
    DiceWorld dice;
    // The quiz's questions, the membership time, the first-recharge state and the announcements.
    EventWorld eventWorld;
};

// Words of a scenario line, for the readers of other files: a number (decimal or 0x hex), the
// trigger of an event (a request id or "connect"), and the rest of the line without blanks round it.
bool scenarioNumber(const std::string& word, uint64_t* out);
// A record field that a scenario line names, and setting it from the line's text (a number, or the
// text of a text field); false for an unknown name or a bad value.
struct ScenarioField {
    const char* name;
    field_desc_s fd;
};
bool scenarioSetField(void* record, const ScenarioField* fields, size_t count, const std::string& name,
                      const std::string& value);
bool scenarioAfter(const std::string& word, int* out);
std::string scenarioRest(std::istringstream& in);
// The next word as a number of the field's width; false when there is none or it does not fit.
template <class T>
bool scenarioWord(std::istringstream& in, T* out) {
    std::string w;
    uint64_t v = 0;
    if (!(in >> w) || !scenarioNumber(w, &v) || v > static_cast<uint64_t>(static_cast<T>(~T{}))) return false;
    *out = static_cast<T>(v);
    return true;
}

// Lines of "keyword arguments"; "#" starts a comment. Keywords:
//   server <id> <state> <has_role> <name>        one entry of the server list, in order
//   player <field> <value>                       a field of the player record by name
//   login <code>                                 the login verify code (default E001)
//   create_role <result>                         the create-role result (default 0)
//   push <after> <cmd> [hex body]                an extra push
//   raw <after> <hex bytes>                      bytes as they stand (split or damaged packets)
//   downline <after> <reason>                    the off-line notice 0x0000
//   close <after>                                closes the link
//   ignore <cmd>                                 leaves a request unanswered
//   stamps <t2> <t3>                             fixed server stamps for the clock sync
//   pet <appearance id>                          the pet record pushed after the player record
//   equip <id> <key> <quality> <enhance> <refine> [<hole1> <hole2> <hole3> <hole4>]
//                                                a piece worn (its ten values from the data tables)
//   bag_cells <n>                                opened bag cells 0 .. n-1
//   bag <goods id> <count> [<cell> [<kind>]]     a bag stack (next free cell; kind 1 goods, 0 equipment)
//   talent_points <n>                            free talent points
//   talent <id> <level>                          a talent's level
//   meridian <realm> <acupoint> <cycle> <next cost> [<ten gains>]
//                                                the meridian state
//   fail <cmd>                                   the request gets its failure answer (<cmd> as 0x0291 or
//                                                decimal; a refused server-opening claim gets none)
//   version <text>                               the version of the answer to 0x0015 (default 1.0)
//   compound <goods id> <result id>              what compounding the goods makes (else the first
//                                                goods of its type at the next level)
//   vip_shop <goods> <count left> <price> <seconds>
//                                                one row of the VIP shop list (0xF434), in order
//   awards <field> <value>                       a field of the award states (0xF662) by name;
//                                                online_next: the next award's seconds in 0xF665
//   liveness <sixteen values>                    the liveness record (0xF667)
//   money_tree_silver <n>                        the silver of a money-tree shake
//   opening_award <id> <state>                   a server-opening award's state (0xF290)
//   offline <offline s> <exp> <remaining s>      the offline practice record (0xF670)
//   unit player <map> <role id> <x> <y> <level> <pk mode> <pet id> <name>
//   unit monster <map> <instance id> <x> <y> <level> <hp %>
//                                                a unit pushed (0xF502, 0xF514) to a client entering
//                                                the map, at the world entry or by a move
//   wander <id> <radius>                         the unit steps (0xF503) near its home on each heartbeat
//   entry <map> <x> <y>                          where a move the server decides puts the player
//   skill <id> <level> <cd> <mp cost> <learnt> [<base level>]
//                                                one skill of the list (base level 1 when absent)
//   fight <damage> <hp step> [<kind>]            answers 0x0701 on a unit: the damage, its HP percent
//                                                lowered by the step, a critical hit every fourth
//                                                (with a kind: the blows on that kind's monsters)
//   counter <damage> [<kind>]                    a monster that survives hits the own player back
//                                                (with a kind: the monsters of that kind)
//   respawn <heartbeats>                         a killed monster comes back after so many heartbeats
//   arena <field> <value>                        a field of the arena state (challenges_left, win_streak,
//                                                rank, claimed_threshold; cooldown_in: CompetitionWorld.h)
//   money_tree <field> <value>                   a field of the money-tree state (free_left, yuanbao_left)
//   quiz <field> <value>                         a field of the quiz state (question_no, state, ...)
//   mail <id> <title> [<content> <yuanbao> <silver> <goods1> <count1> <goods2> <count2>]
//                                                one mail of the mailbox, in order ("-" for an
//                                                empty content; amounts left out are 0)
//   unread_mail <count>                          the unread mail count
//   task main <id> <state> <flag> <progress>     a task of the book (kind 1), in list order
//   task daily <id> <state> <flag> <progress> <quality> <counter1> <counter2> <free>   (kind 3)
//   task event <id> <state> <flag> <progress>    (kind 4)
//   task_next <id> <next id>                     the task that joins (state 2) when id is handed in
//   practice_seconds <n>                         the online practice time left (default 5400)
//   and the friend, chat, mail and gift lines of SocialWorld.h, the pet and other-player lines of
//   GrowthWorld.h, the gang lines of GangWorld.h, the arena and game-copy lines of CompetitionWorld.h,
//   the beast and boss lines of BeastWorld.h, the dice-board lines of DiceWorld.h and the quiz, VIP,
//   first-recharge and notice lines of EventWorld.h
// <after> is a request command id (hex, as 0x0012) or "connect". False with a message naming the
// line when something does not parse.
bool parseScenario(std::string_view text, Scenario* out, std::string* error);
bool loadScenario(const char* path, Scenario* out, std::string* error);

}  // namespace standin_game
