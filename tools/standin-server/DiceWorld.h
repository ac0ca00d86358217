#pragma once
// The stand-in game server's dice-board event: the state, the cells that hold an event task, the
// weekly roll rewards and the event records. The world model keeps a copy per link and answers:
//
//   0x0643 {role, 0} -> 0xF643 of the state
//   0x0643 {role, v} -> the position moved by v (at most 32), the rolls left one fewer, and 0xF643; on a
//                       dice_task cell with landing type 4 and its task, which joins the event-task list
//                       (state 0) and locks the die, the list going out again (0xF621); while no rolls
//                       are left the state unchanged
//   0x0644 {role, 0} -> 0xF644 of the rewards; {role, k} -> reward k claimed (state 1) and the rewards
//                       (with "fail 0x0644" the rewards unchanged)
//   0x0645 {role}    -> 0xF645 of the records
// Handing in an event task (0x0608, kind 4) unlocks the die.
//
// Scenario lines:
//   dice <field> <value>          a field of the state: level, route, position, rolls, lock
//   dice_task <cell> <task id>    landing on the cell opens the event task
//   dice_gift <state>             one reward row of 0xF644, in order (0 can be claimed, 1 claimed)
//   dice_record <text>            one record of 0xF645, in order ("1…#2…" colour codes as they stand)

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Common/records/activity.h"

namespace standin_game {

struct Scenario;

struct DiceWorld {
    monopoly_info state{};
    std::map<uint32_t, uint16_t> tasks;  // cell -> event task id
    std::vector<monopoly_gift> gifts;
    std::vector<monopoly_record> records;
};

// Reads one of the lines above; false when the key is not one of them (*ok untouched), else *ok
// says whether it parsed.
bool parseDiceLine(const std::string& key, std::istringstream& in, Scenario* s, bool* ok);

// The request in short for the log; empty when the command is not one of the list.
std::string describeDiceRequest(uint16_t cmd, const uint8_t* packet, size_t length);

}  // namespace standin_game
