#pragma once
// The stand-in game server's arena and game copies: what a scenario names. The world model keeps the
// arena state per server (its cool-down end fixed at the first state answer) and answers:
//
//   0x0651 {role}           -> 0xF651 the arena state (the cool-down end `cooldown_in` seconds after the
//                              first answer, 0 once cleared), then 0xF652 the opponents
//   0x0653 {role}           -> 0xF653 the ranking rows (the opponents when the scenario has none)
//   0x0654 {role, opponent} -> 0xF654 {result, v1, v2, v3} of the challenge line (default 0, 0, 0, the
//                              opponent's role id)
//   0x0655 {role}           -> 0xF655 {0} while a reached win-streak tier is unclaimed (the claimed
//                              threshold then moves to that tier's), else {1}
//   0x0657 {role, 0}        -> 0xF657 {0}, the cool-down cleared
// A "fail" line for 0x0654, 0x0655 or 0x0657 answers with result 1 and changes nothing.
// On entering the world it pushes the game-copy state 0xF224 (where copy_state lines set it); after
// each game-copy entry (0x0509) the copy's award 0xF510, after each arena entry (0x0507) the fight's
// result 0xF656.
//
// Scenario lines:
//   arena cooldown_in <s>                               the cool-down left at the first state answer
//   opponent <role id> <sex> <school> <level> <rank> <name>   a row of 0xF652, in order
//   ranking <role id> <sex> <school> <level> <rank> <name>    a row of 0xF653, in order
//   challenge <result> <v1> <v2> <v3>                   the answer to every challenge
//   copy_state <field 1-15> <value>                     a field of the game-copy state
//   copy_award <result> <exp> <silver> <glory> <items>  the award after a copy entry ("#" between goods)
//   arena_result <result> <exp> <silver> <glory>        the result after an arena entry

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Common/field_desc.h"
#include "Common/records/activity.h"
#include "Common/records/fight.h"
#include "Common/records/task.h"

namespace standin_game {

struct Scenario;

struct CompetitionWorld {
    uint64_t cooldownIn = 0;
    std::vector<heromeet_player_res_s> opponents;
    std::vector<heromeet_player_res_s> ranking;
    bool hasChallenge = false;
    heromeet_challenge_res_s challenge{};
    bool hasCopyState = false;
    game_copy_res_s copyState{};
    award_res_s copyAward{{1, 0, 0, 20, 500, 0}, "91101#91101"};
    compitive_result_res_s arenaResult{1, 300, 100, 20};
};

// The requests as the client frames them.
struct arena_role_wire_s {
    uint32_t role_id;
};
inline constexpr field_desc_s kArenaRoleWireDesc[] = {FD(arena_role_wire_s, role_id)};
struct arena_pair_wire_s {
    uint32_t role_id;
    uint32_t other;
};
inline constexpr field_desc_s kArenaPairWireDesc[] = {FD(arena_pair_wire_s, role_id), FD(arena_pair_wire_s, other)};

// Reads one of the lines above; false when the key is not one of them (*ok untouched), else *ok
// says whether it parsed.
bool parseCompetitionLine(const std::string& key, std::istringstream& in, Scenario* s, bool* ok);

// The request in short for the log; empty when the command is not one of the list.
std::string describeCompetitionRequest(uint16_t cmd, const uint8_t* packet, size_t length);

}  // namespace standin_game
