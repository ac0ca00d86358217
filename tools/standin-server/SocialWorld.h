#pragma once
// The stand-in game server's friends, chat, mail and gift codes: what a scenario names. The world
// model (WorldModel.h) keeps a copy whose friends, black list and mailbox the requests change, and
// answers:
//
//   0x0110 -> 0xF110 echoing the message, for every channel but 4 (a whisper goes to its target only)
//   0x0302 -> 0xF302 the friends; 0x0303 -> 0xF303 the black list
//   0x0305 -> 0xF305 one row {1, id, name, level, 0, sex, job} for a player of that name, else {0}
//   0x0300 -> 0xF300 {300003, name}, the player becomes a friend (300001 already one, 300004 black-listed)
//   0x0301 -> 0xF301 {301003, name}, the friend goes
//   0x0304 -> 0xF304 {304003, name}, the player moves to the black list (304001 already there)
//   0x0306 -> 0xF306 {306003, name}, the player leaves the black list
//   0x0421 -> 0xF421 the mailbox, then 0xF424 {unread count: the scenario's, then the unopened mails}
//   0x0422 {id} -> 0xF422 {id, 0}, the mail (every mail for 0) opened
//   0x0423 -> 0xF423 {0, 0}, the mailbox emptied
//   0x0408 {code} -> 0xF408 {the code's result, 2 for an unknown code}
//
// Scenario lines (see Scenario.h for the rest):
//   friend <id> <level> <state> <name>          a friend
//   black <id> <level> <state> <name>           a black-listed player
//   someone <id> <level> <sex> <job> <name>     a player the name search finds
//   gift <code> <result>                        the answer to a gift code
//   chat <after> <channel> <sender id> <text>   pushes a chat message (0xF110)
//   rolling <after> <text>[|<text>...]          pushes the rolling notices (0xF121)
//   friend_added <after> <name>                 pushes that someone added the player (0xF308)

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Common/field_desc.h"
#include "Common/records/social.h"

namespace standin_game {

struct Scenario;

struct SocialPlayer {
    uint32_t id = 0;
    uint32_t level = 0;
    uint8_t state = 0;
    uint16_t sex = 0;
    uint16_t job = 0;
    std::string name;
};

struct SocialWorld {
    std::vector<SocialPlayer> friends;
    std::vector<SocialPlayer> blacks;
    std::vector<SocialPlayer> people;  // found by the name search
    // The mailbox: the scenario's mail lines and unread count, copied in by the world model.
    std::vector<mail_t> mails;
    uint32_t unread = 0;
    std::map<std::string, uint8_t> gifts;
};

// The request records as the client frames them.
struct role_wire_s {
    uint32_t role_id;
};
inline constexpr field_desc_s kRoleWireDesc[] = {FD(role_wire_s, role_id)};
struct pair_wire_s {
    uint32_t role_id;
    uint32_t other;
};
inline constexpr field_desc_s kPairWireDesc[] = {FD(pair_wire_s, role_id), FD(pair_wire_s, other)};
struct name_wire_s {
    uint32_t role_id;
    char text[32];
};
inline constexpr field_desc_s kNameWireDesc[] = {FD(name_wire_s, role_id), FD(name_wire_s, text)};
struct chat_wire_s {
    uint32_t sender_id;
    uint32_t target_id;
    uint32_t channel;
    char text[256];
};
inline constexpr field_desc_s kChatWireDesc[] = {FD(chat_wire_s, sender_id), FD(chat_wire_s, target_id),
                                                 FD(chat_wire_s, channel), FD(chat_wire_s, text)};

// The rest of a mail line after "mail": <id> <title> [<content> <yuanbao> <silver> <goods1> <count1>
// <goods2> <count2>], "-" for an empty content, amounts left out from the right being 0.
bool parseMail(std::istringstream& in, std::vector<mail_t>* mails);

// Reads one of the lines above; false when the key is not one of them (*ok untouched), else *ok
// says whether it parsed.
bool parseSocialLine(const std::string& key, std::istringstream& in, Scenario* s, bool* ok);

// The request in short for the log; empty when the command is not one of the list.
std::string describeSocialRequest(uint16_t cmd, const uint8_t* packet, size_t length);

}  // namespace standin_game
