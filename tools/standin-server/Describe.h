#pragma once
// How the stand-in game server reads the client's requests and what it says about the traffic in
// its log: the decoded fields of a request or answer in short ("key=value" words). The request
// records are the server's own, written from the wire form, so a client that encodes a field in
// the wrong place shows in the log and in the tests.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/buf.h"
#include "Common/packet.h"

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

// The map-change requests: 0x0500 (a town or field), 0x0507 (the arena), 0x0509 (a game copy) and
// 0x0511 (the divine-beast ground).
struct replace_map_wire_s {
    uint16_t x;
    uint16_t y;
    uint32_t role_id;
    uint32_t map_id;
};
inline constexpr field_desc_s kReplaceMapWireDesc[] = {
    FD(replace_map_wire_s, x), FD(replace_map_wire_s, y), FD(replace_map_wire_s, role_id),
    FD(replace_map_wire_s, map_id)};
struct arena_enter_wire_s {
    uint32_t role_id;
    uint32_t opponent_id;
    uint32_t map_id;
};
inline constexpr field_desc_s kArenaEnterWireDesc[] = {
    FD(arena_enter_wire_s, role_id), FD(arena_enter_wire_s, opponent_id), FD(arena_enter_wire_s, map_id)};
struct game_copy_enter_wire_s {
    uint32_t role_id;
    uint32_t map_id;
    uint32_t x;
    uint32_t y;
};
inline constexpr field_desc_s kGameCopyEnterWireDesc[] = {
    FD(game_copy_enter_wire_s, role_id), FD(game_copy_enter_wire_s, map_id), FD(game_copy_enter_wire_s, x),
    FD(game_copy_enter_wire_s, y)};
struct beast_ground_wire_s {
    uint32_t map_id;
    uint32_t gang_id;
};
inline constexpr field_desc_s kBeastGroundWireDesc[] = {FD(beast_ground_wire_s, map_id),
                                                        FD(beast_ground_wire_s, gang_id)};

struct BufFree {
    void operator()(buf_s* b) const { buf_free(b); }
};

// Decodes the body of a packet (header included) into the record; false when it is not a whole packet.
template <class T, size_t N>
bool decode(const uint8_t* packet, size_t length, const field_desc_s (&table)[N], T* out) {
    std::unique_ptr<buf_s, BufFree> in(buf_calloc(static_cast<uint32_t>(length) + 1));
    if (!in || buf_append(in.get(), packet, static_cast<uint32_t>(length)) < 0) return false;
    *out = T{};
    return depacket(in.get(), table, static_cast<int>(N), out) > 0;
}

// Records encoded back to back, as the codec writes a list; empty when they do not fit.
template <class T, size_t N>
std::vector<uint8_t> encode(const std::vector<T>& records, const field_desc_s (&table)[N]) {
    std::unique_ptr<buf_s, BufFree> out(buf_calloc(kPacketBodyMax));
    pkt_head_s head{};
    if (!out || enpacket(&head, records.data(), static_cast<int>(records.size()), sizeof(T), table,
                         static_cast<int>(N), out.get()) < 0)
        return {};
    return std::vector<uint8_t>(out->pos + kPacketHeadSize, out->pos + out->size);
}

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
