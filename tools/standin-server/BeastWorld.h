#pragma once
// The stand-in game server's gang divine beast and world bosses, as a scenario names them. The world
// model answers:
//
//   0x0326 {role, gang, server} -> 0xF326 {beast level, challenge times}
//   0x0513 {500002, gang}       -> 0xF513 {0}
//   0x0515 {500002, gang}       -> 0xF515 {wave, damage, milliseconds to the next wave}
//   0x0516 {500002, gang}       -> 0xF516 the damage ranking rows, in order (none: an empty list)
// and a game-copy entry (0x0509) to a world boss map (535101-535103) is answered with 0xF509 {0} and
// 0xF508 {map, x, y, boss state}: the player moves there only for states 1 and 2.
//
// Scenario lines:
//   beast <level> <times>                   the beast's level and today's challenge times (1 1)
//   beast_rank <role id> <damage> <name>    a row of the damage ranking
//   beast_wave <wave> <damage> <ms>         the wave information (0 0 60000)
//   boss_state <error code>                 the error code of a boss map entry (2)

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "Common/field_desc.h"
#include "Common/records/gang.h"

namespace standin_game {

struct Scenario;
struct Answer;

struct BeastWorld {
    shen_shou_level_res_s level{1, 1};
    shen_shou_info_res_s wave{0, 0, 60000};
    std::vector<damage_rank_res> ranking;
    uint32_t bossState = 2;
};

// The world boss maps.
inline constexpr uint32_t kFirstBossMap = 535101;
inline constexpr uint32_t kLastBossMap = 535103;
inline bool isBossMap(uint32_t map) { return map >= kFirstBossMap && map <= kLastBossMap; }

// Reads one of the lines above; false when the key is not one of them (*ok untouched), else *ok
// says whether it parsed.
bool parseBeastLine(const std::string& key, std::istringstream& in, Scenario* s, bool* ok);

bool servesBeast(uint16_t cmd);
std::vector<Answer> beastAnswer(const BeastWorld& beast, uint16_t cmd);

// The request in short for the log; empty when the command is not one of the list.
std::string describeBeastRequest(uint16_t cmd, const uint8_t* packet, size_t length);

}  // namespace standin_game
