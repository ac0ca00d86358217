/*
 * Turns requests and answers into one-line texts for the log. describeRequest picks a wire record
 * by command, decodes the packet into it and prints its fields as name=value pairs; commands it
 * has no case for go to the describers of the other worlds, and what none of them can word ends as
 * a byte count. The remaining functions take records that are already filled, so they decode
 * nothing. They share the helpers text and num and keep no state between calls.
 */
#include "Describe.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "Common/buf.h"
#include "Common/packet.h"
#include "Common/utf8fit.h"
#include "GangWorld.h"
#include "GrowthWorld.h"
#include "SocialWorld.h"
#include "WorldModel.h"

namespace standin_game {

namespace {

// The login request as the client frames it.
struct login_wire_s {
    uint32_t user_id;
    char token[64];
    uint8_t relogin;
    uint32_t server_id;
    char channel[32];
};
// The table tells decode which members to fill, here in the order in which the struct declares
// them. A member added to the struct needs its entry here too, or describeRequest would print a
// value that was never decoded.
constexpr field_desc_s kLoginWireDesc[] = {FD(login_wire_s, user_id), FD(login_wire_s, token),
                                           FD(login_wire_s, relogin), FD(login_wire_s, server_id),
                                           FD(login_wire_s, channel)};
struct server_list_wire_s {
    uint32_t user_id;
    char channel[32];
};
constexpr field_desc_s kServerListWireDesc[] = {FD(server_list_wire_s, user_id), FD(server_list_wire_s, channel)};
struct choose_role_wire_s {
    uint32_t server_id;
    uint32_t user_id;
};
constexpr field_desc_s kChooseRoleWireDesc[] = {FD(choose_role_wire_s, server_id), FD(choose_role_wire_s, user_id)};

// 0x0607: an object gathered (u32, then three u16).
struct collect_wire_s {
    uint32_t role_id;
    uint16_t task_id;
    uint16_t kind;
    uint16_t object_id;
};
constexpr field_desc_s kCollectWireDesc[] = {FD(collect_wire_s, role_id), FD(collect_wire_s, task_id),
                                             FD(collect_wire_s, kind), FD(collect_wire_s, object_id)};

// Texts in the log are cut short, on a character boundary.
constexpr size_t kTextShown = 40;


// Takes the array by reference so that N is the field's real size, which stops the scan at the end
// of a field that has no NUL. A 32-byte channel is below the limit of 40 and is shown whole; a
// longer field may be cut.
template <size_t N>
std::string text(const char (&field)[N]) {
    size_t len = strnlen(field, N);
    return std::string(field, utf8_fit(field, len, kTextShown));
}

// The wide parameter makes one-byte members such as relogin print as numbers; appended to a string
// directly, they would go in as characters.
std::string num(uint64_t v) { return std::to_string(v); }

// The bytes as two hex digits each, spaced.
std::string hex(const uint8_t* bytes, size_t n) {
    std::string out;
    // Two digits and the NUL take three of these four bytes. The format keeps leading zeros, so
    // the bytes 10 and 255 come out as "0A FF".
    char two[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02X", bytes[i]);
        out += (i ? " " : "") + std::string(two);
    }
    return out;
}


}  // namespace

std::string describeRequest(uint16_t cmd, const uint8_t* packet, size_t length) {
    // The sizes are unsigned, so a packet shorter than its head would wrap to a huge number
    // without this check; it counts as an empty body instead.
    const size_t body = length > kPacketHeadSize ? length - kPacketHeadSize : 0;
    switch (cmd) {
        case 0x0001: {
            login_wire_s r;
            // The record starts uninitialised, so its fields may be read only after decode
            // succeeds. On failure the break leaves the switch for the byte count at the end, and
            // the other cases follow the same pattern.
            if (!decode(packet, length, kLoginWireDesc, &r)) break;
            // The token is a login secret and stays out of the log: three stars show that one was
            // sent, and nothing after the equals sign shows that it was empty.
            return "user_id=" + num(r.user_id) + " token=" + (r.token[0] ? "***" : "") +
                   " relogin=" + num(r.relogin) + " server_id=" + num(r.server_id) + " channel=" + text(r.channel);
        }
        case 0x0007: {
            time_sync_s r;
            if (!decode(packet, length, kTimeSyncDesc, &r)) break;
            return "t1=" + num(r.t1);
        }
        case 0x0010: {
            server_list_wire_s r;
            if (!decode(packet, length, kServerListWireDesc, &r)) break;
            return "user_id=" + num(r.user_id) + " channel=" + text(r.channel);
        }
        case 0x0011:
        case 0x0014: {
            role_base_wire_s r;
            if (!decode(packet, length, kRoleBaseWireDesc, &r)) break;
            return "job=" + num(r.job) + " server_id=" + num(r.server_id) + " sex=" + num(r.sex) +
                   " name=" + text(r.name) + " user_id=" + num(r.user_id);
        }
        case 0x0012: {
            choose_role_wire_s r;
            if (!decode(packet, length, kChooseRoleWireDesc, &r)) break;
            return "server_id=" + num(r.server_id) + " user_id=" + num(r.user_id);
        }
        case 0x0203: {
            bag_sort_wire_s r;
            if (!decode(packet, length, kBagSortWireDesc, &r)) break;
            return "player_id=" + num(r.player_id);
        }
        case 0x0402: {
            use_prop_wire_s r;
            if (!decode(packet, length, kUsePropWireDesc, &r)) break;
            return "goods=" + num(r.goods_id) + " player_id=" + num(r.player_id) + " cell=" + num(r.cell) +
                   " count=" + num(r.count);
        }
        case 0x0403: {
            sale_prop_wire_s r;
            if (!decode(packet, length, kSalePropWireDesc, &r)) break;
            return "count=" + num(r.count) + " goods=" + num(r.goods_id) + " player_id=" + num(r.player_id);
        }
        case 0x0263: {
            talent_learn_wire_s r;
            if (!decode(packet, length, kTalentLearnWireDesc, &r)) break;
            return "role_id=" + num(r.role_id) + " talent=" + num(r.talent_id);
        }
        case 0x0264: {
            talent_reset_wire_s r;
            if (!decode(packet, length, kTalentResetWireDesc, &r)) break;
            return "role_id=" + num(r.role_id);
        }
        case 0x0250: {
            acupoint_wire_s r;
            if (!decode(packet, length, kAcupointWireDesc, &r)) break;
            return "operation=" + num(r.operation) + " role_id=" + num(r.role_id);
        }
        case 0x0500: {
            replace_map_wire_s r;
            if (!decode(packet, length, kReplaceMapWireDesc, &r)) break;
            return "x=" + num(r.x) + " y=" + num(r.y) + " role_id=" + num(r.role_id) + " map_id=" + num(r.map_id);
        }
        case 0x0507: {
            arena_enter_wire_s r;
            if (!decode(packet, length, kArenaEnterWireDesc, &r)) break;
            return "role_id=" + num(r.role_id) + " opponent=" + num(r.opponent_id) + " map_id=" + num(r.map_id);
        }
        case 0x0509: {
            game_copy_enter_wire_s r;
            if (!decode(packet, length, kGameCopyEnterWireDesc, &r)) break;
            return "role_id=" + num(r.role_id) + " map_id=" + num(r.map_id) + " x=" + num(r.x) + " y=" + num(r.y);
        }
        // Uses the same wire record as 0x0513, 0x0515 and 0x0516, but describeBeastRequest does
        // not know this command, so it needs its case here.
        case 0x0511: {
            beast_ground_wire_s r;
            if (!decode(packet, length, kBeastGroundWireDesc, &r)) break;
            return "map_id=" + num(r.map_id) + " gang_id=" + num(r.gang_id);
        }
        case 0x0602:
        case 0x0608: {
            task_op_req_s r;
            if (!decode(packet, length, kTaskOpReqDesc, &r)) break;
            // The raw body follows the decoded fields, so the log also shows bytes that the three
            // named fields do not cover. It starts after the packet head, and body already leaves
            // the head out.
            return "role_id=" + num(r.role_id) + " task_id=" + num(r.task_id) + " kind=" + num(r.kind) + " body " +
                   hex(packet + kPacketHeadSize, body);
        }
        case 0x0612: {
            rtask_flush_wire_s r;
            if (!decode(packet, length, kRTaskFlushWireDesc, &r)) break;
            return "role_id=" + num(r.role_id) + " task_id=" + num(r.task_id);
        }
        case 0x0672: {
            online_time_wire_s r;
            if (!decode(packet, length, kOnlineTimeWireDesc, &r)) break;
            return "role_id=" + num(r.role_id);
        }
        case 0x0607: {
            collect_wire_s r;
            if (!decode(packet, length, kCollectWireDesc, &r)) break;
            return "role_id=" + num(r.role_id) + " task_id=" + num(r.task_id) + " kind=" + num(r.kind) +
                   " object_id=" + num(r.object_id);
        }
        default:
            // Each describer is asked in turn and the first non-empty text wins, so a command that
            // two of them know is worded by the earlier one. An empty text moves on to the next;
            // describeBeastRequest, for one, returns it both for a command outside its list and
            // for a packet that does not decode. A new describer must keep to this, or it hides
            // the ones after it.
            if (std::string social = describeSocialRequest(cmd, packet, length); !social.empty()) return social;
            if (std::string growth = describeGrowthRequest(cmd, packet, length); !growth.empty()) return growth;
            if (std::string team = describeTeamRequest(cmd, packet, length); !team.empty()) return team;
            if (std::string gang = describeGangRequest(cmd, packet, length); !gang.empty()) return gang;
            if (std::string shop = describeShopRequest(cmd, packet, length); !shop.empty()) return shop;
            if (std::string event = describeEventRequest(cmd, packet, length); !event.empty()) return event;
            if (std::string beast = describeBeastRequest(cmd, packet, length); !beast.empty()) return beast;
            break;
    }
    // Reached by unknown commands and by failed decodes alike, so a request is logged with at
    // least its size.
    return "body " + num(body) + " bytes";
}

std::string describeLogin(const login_verify_res_s& res) { return "code=" + text(res.code); }

std::string describeTimeSync(const time_sync_s& res) {
    return "t1=" + num(res.t1) + " t2=" + num(res.t2) + " t3=" + num(res.t3);
}

// Puts a colon before the first entry and semicolons between the rest, as in "2 servers: id=1 ...;
// id=2 ...". With a count of 0 the text is just "0 servers" and the pointer is not read, so it may
// then be null.
std::string describeServers(const serverres_s* servers, size_t count) {
    std::string out = num(count) + (count == 1 ? " server" : " servers");
    for (size_t i = 0; i < count; ++i) {
        const serverres_s& s = servers[i];
        out += (i ? "; " : ": ") + std::string("id=") + num(s.server_id) + " name=" + text(s.name) +
               " state=" + num(s.state) + " shown=" + num(s.shown) + " has_role=" + num(s.has_role);
    }
    return out;
}

// Shows the name from the answer, not the one requested, cut by text like the other names.
std::string describeCreateRole(const create_role_res_s& res) {
    return "result=" + num(res.result) + " name=" + text(res.role_name);
}

// Current and maximum values are joined by a slash, so 80 of 100 hit points read "hp=80/100".
std::string describePlayer(const player_subset& p) {
    return "role_id=" + num(p.role_id) + " name=" + text(p.role_name) + " sex=" + num(p.sex) + " job=" + num(p.job) +
           " level=" + num(p.level) + " map_id=" + num(p.map_id) + " x=" + num(p.x) + " y=" + num(p.y) +
           " hp=" + num(p.hp) + "/" + num(p.hp_max) + " mp=" + num(p.mp) + "/" + num(p.mp_max);
}

std::string describeDownLine(const down_line_res_s& res) {
    return "user_id=" + num(res.user_id) + " reason=" + num(res.reson);
}

}  // namespace standin_game
