#pragma once
// How the stand-in game server reads the client's requests and what it says about the traffic in
// its log: the decoded fields of a request or answer in short ("key=value" words). The request
// records are the server's own, written from the wire form, so a client that encodes a field in
// the wrong place shows in the log and in the tests.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Common/field_desc.h"
#include "Common/records/login.h"
#include "Common/records/player.h"

namespace standin_game {

// The body of requests 0x0011 and 0x0014.
struct role_base_wire_s {
    uint16_t job;
    uint32_t server_id;
    uint16_t sex;
    char name[34];
    uint32_t user_id;
};
inline constexpr field_desc_s kRoleBaseWireDesc[] = {
    FD(role_base_wire_s, job),  FD(role_base_wire_s, server_id), FD(role_base_wire_s, sex),
    FD(role_base_wire_s, name), FD(role_base_wire_s, user_id),
};

// The request of a packet (header included) in short; the login's session token never shows.
std::string describeRequest(uint16_t cmd, const uint8_t* packet, size_t length);

// Answers in short.
std::string describeLogin(const login_verify_res_s& res);
std::string describeTimeSync(const time_sync_s& res);
std::string describeServers(const serverres_s* servers, size_t count);
std::string describeCreateRole(const create_role_res_s& res);
std::string describePlayer(const player_subset& player);
std::string describeDownLine(const down_line_res_s& res);

}  // namespace standin_game
