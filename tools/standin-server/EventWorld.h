#pragma once
// The stand-in game server's quiz, membership, first recharge and announcements, kept by the world
// model (each link starts from the scenario), which answers:
//
//   0x0620 {role, question, answer, 1}  -> 0xF620 of the quiz record (the scenario's quiz lines)
//   0x0620 {role, question, answer, 2}  -> in states 1 and 2 (an answer starts a quiz not started):
//                                          right answers + 1 when the answer is "question_answer" of the
//                                          current question in the data folder's quiz table; then the
//                                          quiz_question after the current one (the first when it is not
//                                          listed) in state 2, question number + 1, or state 3 after the
//                                          last; 0xF620 of the record
//   0x0430 {role, 0}                    -> 0xF430 {4, the player's VIP level, the seconds left}
//   0x0430 {role, L}                    -> L of 1-3 whose "vip_pay" the yuanbao reach: 0xF208 with the
//                                          yuanbao left (type 2), then 0xF430 {0, L, its "vip_time"},
//                                          the player's VIP level then L; short: 0xF430 {2, level,
//                                          seconds}; another L: {3, level, seconds}
//   0x0433 {role}                       -> 0xF433 {0, 2}, the gift then claimed
//
// On entering the world it pushes 0xF433 {0, the first_pay state} when a line sets it, and one 0xF120
// of the notice lines when there are any. A "fail 0x0430" line answers every purchase {2, ...};
// "fail 0x0433" answers {1, state}.
//
// Scenario lines:
//   quiz_question <id>                   the quiz's questions, in order
//   vip seconds_left <n>                 the membership time left
//   first_pay state <n>                  the first-recharge state (0 none, 1 recharged, 2 claimed)
//   notice <title> <heading> <text>      one announcement, in order (title and heading one word each)

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "Common/records/notice.h"

namespace standin_game {

struct Scenario;

struct EventWorld {
    std::vector<uint32_t> questions;
    uint32_t vipSecondsLeft = 0;
    bool hasFirstPay = false;
    uint32_t firstPayState = 0;
    std::vector<notice_t> notices;
};

// Reads one of the lines above; false when the key is not one of them (*ok untouched), else *ok
// says whether it parsed.
bool parseEventLine(const std::string& key, std::istringstream& in, Scenario* s, bool* ok);

// The request in short for the log; empty when the command is not one of the list.
std::string describeEventRequest(uint16_t cmd, const uint8_t* packet, size_t length);

}  // namespace standin_game
