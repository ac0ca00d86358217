#pragma once
// What the stand-in game server answers: its server list, the player record and pet it pushes on
// entering the world, and scripted events (extra pushes, the off-line notice, closing the link) that fire
// once, after the first request of a given command or right after a client connects.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Common/field_desc.h"
#include "Common/records/login.h"
#include "Common/records/pet.h"
#include "Common/records/player.h"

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

struct Scenario {
    std::vector<serverres_s> servers;
    player_subset player{};
    std::string loginCode = "E001";
    uint16_t createRoleResult = 0;
    std::vector<Event> events;
    std::set<uint16_t> ignored;  // request ids left unanswered
    // The appearance id of the pet pushed (0xF270) right after the player record; 0 pushes none.
    uint32_t pet = 0;
    // Server clock for the clock-sync answer, microseconds; the wall clock when unset.
    std::function<uint64_t()> clock;
};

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
// <after> is a request command id (hex, as 0x0012) or "connect". False with a message naming the
// line when something does not parse.
bool parseScenario(std::string_view text, Scenario* out, std::string* error);
bool loadScenario(const char* path, Scenario* out, std::string* error);

}  // namespace standin_game
