#pragma once
// The stand-in game server's pet, job skills and other players: what a scenario names. The world
// model (WorldModel.h) keeps a copy that the requests change, pushes the pet's comprehension (0xF271),
// skill slots (0xF272) and appearances (0xF273) on entering the world beside its attributes (0xF270),
// and answers:
//
//   0x0274 feed, 0x0275 raise {item, player, fast} -> with the item in the bag: 0xF207 (one item less),
//            then 0xF274 / 0xF275 {0, experience + 10 x crit, crit}; reaching the need: {2, the rest,
//            crit} and 0xF270 / 0xF271 with the level + 1; without the item {1, experience, 1}
//   0x0276 {op, book, player} -> 0xF276 {0, op} and 0xF272 with one slot changed: 3 unlocks the first
//            locked slot, 1 empties the first slot holding a skill, 2 puts the book (0xF207, it leaves
//            the bag) into the first empty slot; nothing to change: {1, op} alone
//   0x0277 -> 0xF277 {0}
//   0x0280, 0x0282, 0x0286, 0x0287 {role id} -> 0xF280 role, 0xF282 equipment, 0xF286 pet, 0xF287 pet
//            comprehension of that player (an unknown one: zero records and an empty 0xF282)
//   0x0221 {id, player} -> 0xF220 with the skill learnt at level 1, then 0xF221 {0, id}; below its
//            base level 0xF221 {1, id} alone
//   0x0222 {player, id, price} -> with silver >= "skill_tmoney" x (level + 1): 0xF208 with the silver
//            left and 0xF222 with the level + 1; short: 0xF222 with skill id 0
//
// Scenario lines (see Scenario.h for the rest):
//   pet_record <field> <value>   a field of the pet record pushed with the pet line's appearance:
//                                level, attack, defence, inner_force, hp, crit_resist, crit, pierce, hit,
//                                block, dodge, exp, exp_next, goods_id
//   pet_perc <field> <value>     the same fields of the comprehension record (0xF271)
//   pet_skill <state> <attribute> <book>   one skill slot (0xF272), in order
//   pet_face <id> <need> <owned>           one appearance (0xF273), in order
//   pet_crit <multiple>                    the crit multiple of every feed and raise (default 1)
//   other <role id> <field> <value>        a field of another player's role (0xF280): sex, school,
//                                level, combat_power, attack, defence, mp_max, mp, hp_max, hp,
//                                crit_resist, crit, pierce, hit, block, dodge, title, gang_name, role_name
//   other_equip <role id> <equip id> <quality> <enhance>   a piece that player wears (0xF282)
//   other_pet <role id> <field> <value>    a field of that player's pet (0xF286): the pet_record fields
//                                and face_id; other_perc the same for its comprehension (0xF287)

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Common/records/equip.h"
#include "Common/records/pet.h"
#include "Common/records/player.h"

namespace standin_game {

struct Scenario;

struct OtherPiece {
    uint32_t equip_id = 0;
    uint16_t quality = 0;
    uint16_t enhance = 0;
};

struct OtherPlayer {
    show_role_res_s role{};
    std::vector<OtherPiece> equipment;  // its values come from the tables
    player_pet_res_s pet{};
    player_pet_res_s perc{};
};

struct GrowthWorld {
    bool hasPetRecord = false;
    player_pet_res_s pet{};   // the appearance comes from the scenario's pet line
    bool hasPerc = false;
    player_pet_res_s perc{};
    std::vector<pet_skill_res_s> slots;
    std::vector<pet_facade_s> faces;
    uint32_t crit = 1;
    std::map<uint32_t, OtherPlayer> others;
};

// Reads one of the lines above; false when the key is not one of them (*ok untouched), else *ok
// says whether it parsed.
bool parseGrowthLine(const std::string& key, std::istringstream& in, Scenario* s, bool* ok);

// The request in short for the log; empty when the command is not one of the list.
std::string describeGrowthRequest(uint16_t cmd, const uint8_t* packet, size_t length);

}  // namespace standin_game
