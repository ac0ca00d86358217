#pragma once
// The stand-in game server's gang: what a scenario names. The world model keeps a copy per link (one
// gang held, which the player may join, create, lead, leave or dissolve) and answers:
//
//   0x0319 -> 0xF319 the listed gangs with their applied flags
//   0x0312 -> 0xF312 {result, 0 unless a gang_result line says otherwise}; 0 sets the row's flag
//   0x0327 -> 0xF327 {0}, the flag cleared
//   0x0310 -> 0xF310 {0, new id}, the player leads the held gang under that id and name (its members
//             and applicants stay); {1} when a listed or the held gang has the name
//   0x0311 -> 0xF311 the held gang
//   0x0318 -> 0xF318 its members, the own row first while the player is in the gang
//   0x0313 -> 0xF313 the applicants
//   0x0314 -> 0xF314 {0}, the applicant leaves the list (and joins the members when approved)
//   0x0316 -> 0xF316 {0}, the member's position changes
//   0x0321 -> 0xF321 {0}, the member goes
//   0x0320 -> 0xF320 {0}, the notice kept
//   0x0315, 0x0317 -> 0xF315, 0xF317 {0}, the player has no gang
//   0x0322 -> 0xF322 {0, contribution + the gain of the amount (the donation table's, else 10),
//             experience + 10, needed, level, 0, 0}
//   0x0324 -> 0xF324 [{0, the row asked for, contribution - its cost}]; [{5, the row held, contribution}]
//             when the contribution is short
// A gang_result line gives a reply its result in place of 0; the answer then changes nothing.
//
// Scenario lines:
//   gang <id> <level> <exp> <needed> <wealth> <leader id> <name> <notice>   the held gang
//   gang_row <gang id> <n1> <n2> <applied> <name>          a gang of the list
//   gang_member <role id> <position> <level> <job> <online> <name>   a member (online 0: on line)
//   applicant <role id> <job> <n2> <n3> <name>             an applicant
//   gang_result <reply id> <result>                        the result of a reply

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Common/field_desc.h"
#include "Common/records/gang.h"

namespace standin_game {

struct Scenario;

struct GangListRow {
    uint32_t id = 0;
    uint32_t n1 = 0;
    uint32_t n2 = 0;
    uint8_t applied = 0;
    std::string name;
};

struct GangWorld {
    gang_info_res_s gang{};
    std::vector<GangListRow> rows;
    std::vector<gang_player_res_s> members;
    std::vector<join_gang_player_s> applicants;
    std::map<uint16_t, uint8_t> results;
    uint32_t skill = 300000;  // the player's gang-skill row
};

// The request records as the client frames them, written from the wire form.
struct gang_three_wire_s {
    uint32_t a;
    uint32_t b;
    uint32_t c;
};
inline constexpr field_desc_s kGangThreeWireDesc[] = {FD(gang_three_wire_s, a), FD(gang_three_wire_s, b),
                                                      FD(gang_three_wire_s, c)};
struct gang_create_wire_s {
    uint32_t server_id;
    uint32_t role_id;
    char name[64];
};
inline constexpr field_desc_s kGangCreateWireDesc[] = {FD(gang_create_wire_s, server_id),
                                                       FD(gang_create_wire_s, role_id), FD(gang_create_wire_s, name)};
struct gang_decide_wire_s {
    uint8_t decision;
    uint32_t gang_id;
    uint32_t applicant;
    uint32_t server_id;
};
inline constexpr field_desc_s kGangDecideWireDesc[] = {FD(gang_decide_wire_s, decision),
                                                       FD(gang_decide_wire_s, gang_id),
                                                       FD(gang_decide_wire_s, applicant),
                                                       FD(gang_decide_wire_s, server_id)};
struct gang_position_wire_s {
    uint32_t position;
    uint32_t gang_id;
    uint32_t member;
    uint32_t role_id;
    uint32_t server_id;
};
inline constexpr field_desc_s kGangPositionWireDesc[] = {
    FD(gang_position_wire_s, position), FD(gang_position_wire_s, gang_id), FD(gang_position_wire_s, member),
    FD(gang_position_wire_s, role_id), FD(gang_position_wire_s, server_id)};
struct gang_notice_wire_s {
    uint32_t server_id;
    uint32_t role_id;
    uint32_t gang_id;
    char notice[256];
};
inline constexpr field_desc_s kGangNoticeWireDesc[] = {FD(gang_notice_wire_s, server_id),
                                                       FD(gang_notice_wire_s, role_id),
                                                       FD(gang_notice_wire_s, gang_id),
                                                       FD(gang_notice_wire_s, notice)};
struct gang_donate_wire_s {
    uint8_t currency;
    uint32_t amount;
    uint32_t role_id;
};
inline constexpr field_desc_s kGangDonateWireDesc[] = {FD(gang_donate_wire_s, currency),
                                                       FD(gang_donate_wire_s, amount),
                                                       FD(gang_donate_wire_s, role_id)};
struct gang_pair_wire_s {
    uint32_t a;
    uint32_t b;
};
inline constexpr field_desc_s kGangPairWireDesc[] = {FD(gang_pair_wire_s, a), FD(gang_pair_wire_s, b)};

// Reads one of the lines above; false when the key is not one of them (*ok untouched), else *ok
// says whether it parsed.
bool parseGangLine(const std::string& key, std::istringstream& in, Scenario* s, bool* ok);

// The request in short for the log; empty when the command is not a gang one.
std::string describeGangRequest(uint16_t cmd, const uint8_t* packet, size_t length);

}  // namespace standin_game
