#pragma once
// The stand-in game server's team: one per link, kept by the world model, which answers:
//
//   0x0558 {role, copy}          -> 0xF558 {2} when the player is in a team already, else 0xF558 {9} (a
//                                   code no window shows) and 0xF559 with the player as captain (team id
//                                   = the player's role id, the request's game copy)
//   0x0550 {role}                -> 0xF550 the scenario's nearby teams
//   0x0551 {role, role, target}  -> 0xF551 {the scenario's invite result}; on 0 for a candidate of the
//                                   scenario, 0xF559 with the team grown by it (at most three)
//   0x0557 {role, team}          -> 0xF557 {team id}, the team gone
//   0x0556 {role, team, member}  -> 0xF559 without the kicked member
//   0x0555 {role, role, member}  -> 0xF555 {0} and 0xF559 with the captain moved
//   0x0562 {role, team}          -> 0xF562 {0, team id}
//
// Scenario lines:
//   team_candidate <role id> <level> <power> <name>           a player an invitation brings in
//   nearby_team <count> <team id> <level> <power> <name>      a row of 0xF550
//   invite_result <code>                                      the answer to every invitation
//   game_copy_team <after> <game copy id> <captain role id> <member role ids...>
//                                                             pushes 0xF559 of that game-copy team
//                                                             after the request <after>; members are
//                                                             candidates (or the player) by role id

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "Common/records/team.h"

namespace standin_game {

struct Scenario;

struct TeamWorld {
    std::vector<group_list_member> candidates;  // team id, captain and game copy unset
    std::vector<group_list_q> nearby;
    uint32_t inviteResult = 0;
    std::vector<group_list_member> members;  // the link's team, ascending role id
};

// Reads one of the lines above; false when the key is not one of them (*ok untouched), else *ok
// says whether it parsed.
bool parseTeamLine(const std::string& key, std::istringstream& in, Scenario* s, bool* ok);

// The request in short for the log; empty when the command is not one of the list.
std::string describeTeamRequest(uint16_t cmd, const uint8_t* packet, size_t length);

// A member list as 0xF559 carries it: the records back to back.
std::vector<uint8_t> encodeMembers(const std::vector<group_list_member>& members);

}  // namespace standin_game
