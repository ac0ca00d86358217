/*
 * Handles the replies from login to entering a map: it decodes each packet, stores what later
 * steps need and posts a notification. Replies that may hold several records go through a local
 * list, so a failed decode leaves the store alone. The handlers for map changes and for entering a
 * game copy share mapChangeAnswer, and the one for choosing a server or creating a role branches
 * on the header's command id. Most posts pass that id along.
 */
#include "Net/handlers/LoginHandlers.h"

#include <cstring>
#include <memory>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/packet.h"
#include "Common/utf8fit.h"
#include "Net/handlers/HandlerSupport.h"
#include "engine/base/Log.h"

using handlers::decodeAndNotify;
using handlers::decodeList;
using handlers::postInt;
using handlers::postRecord;
using handlers::refillList;

namespace {

constexpr uint16_t kChooseServerCmd = 0xF012;
constexpr uint16_t kCreateRoleCmd = 0xF014;

// The store keeps the leading five u16 and the first 28 bytes of the name; the trailing words are
// not kept.
constexpr size_t kCreateRoleKept = 40;
constexpr size_t kCreateRoleNameKept = kCreateRoleKept - offsetof(create_role_res_s, role_name);

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// Clears the kept record first, so nothing of an earlier role remains behind a shorter name or in
// the fields that are not copied.
void keepCreateRole(const create_role_res_s& decoded, create_role_res_s* kept) {
    *kept = create_role_res_s{};
    // Copies just the fields in front of role_name; the name needs the cut below.
    std::memcpy(static_cast<void*>(kept), &decoded, offsetof(create_role_res_s, role_name));
    // The kept part of the name is itself terminated and never ends inside a character.
    utf8_copy(kept->role_name, kCreateRoleNameKept, decoded.role_name,
              strnlen(decoded.role_name, sizeof decoded.role_name));
}

int chooseServer(pkt_head_s* head, buf_s* buf) {
    std::vector<choose_server_res_s> list;
    int len = decodeList(buf, kChooseServerResDesc, &list);
    if (len < 0) return -1;
    // The last record wins. An empty list leaves the stored answer as it was, yet the notification
    // is still posted.
    for (const auto& res : list) *store()->getChooseServerResStruct() = res;
    postInt("gmm_cs_update_role_mgr", head->cmdid);
    return len;
}

int createRole(pkt_head_s* head, buf_s* buf) {
    // Full-size records first: the store's copy is shorter than the wire record.
    std::vector<create_role_res_s> list;
    // Decoding straight into the store would write a whole wire record, so each one lands in the
    // local list and is cut down by keepCreateRole.
    int len = decodeList(buf, kCreateRoleResDesc, &list);
    if (len < 0) return -1;
    for (const auto& res : list) keepCreateRole(res, &store()->m_CreateRoleRes);
    postInt("gmm_cs_update_role_mgr", head->cmdid);
    return len;
}

// A refusal is logged and posted: no move follows it, so the map-change layer lets go of the units
// it keeps aside for the destination. An accepted change posts nothing (its move comes as 0xF508).
int mapChangeAnswer(pkt_head_s* head, buf_s* buf) {
    replace_map_res_s res{};
    int len = depacket(buf, kReplaceMapResDesc, field_count(kReplaceMapResDesc), &res);
    if (len < 0) return -1;
    // Any result but 0 counts as accepted. The packet has already left the buffer, so its length
    // is returned and the caller can go on to the next one.
    if (res.result != 0) return len;
    eng::log("map change refused, cmdid == %x\n", head->cmdid);
    postInt("map_change_refused", head->cmdid);
    return len;
}

// Records of the older decoders; nothing reads them.
struct err_res_s {
    uint16_t cmdid;
    uint16_t unknown2;
    char text[256];
};
inline constexpr field_desc_s kErrResDesc[] = {
    FD(err_res_s, cmdid),
    FD(err_res_s, unknown2),
    FD(err_res_s, text),
};

struct legacy_move_s {
    uint32_t unknown0;
    uint32_t unknown4;
    uint32_t unknown8;
};
inline constexpr field_desc_s kLegacyMoveDesc[] = {
    FD(legacy_move_s, unknown0),
    FD(legacy_move_s, unknown4),
    FD(legacy_move_s, unknown8),
};

}  // namespace

int downLineHandler(pkt_head_s* head, buf_s* buf) {
    std::vector<down_line_res_s> list;
    int len = decodeList(buf, kDownLineResDesc, &list);
    if (len < 0) return -1;
    // Like the other single-record answers, this keeps the last record of the list.
    for (const auto& res : list) store()->m_DownLineRes = res;
    postInt("gmm_cs_update_down_line_data", head->cmdid);
    return len;
}

int longinHandler(pkt_head_s* head, buf_s* buf) {
    // Decodes straight into the store's login record, and observers read it there, since the post
    // carries just the command id.
    return decodeAndNotify(buf, kLoginVerifyResDesc, store()->getULoginVerify(), "NotifyLogin", head->cmdid);
}

int handlerServerList(pkt_head_s* head, buf_s* buf) {
    // The old servers are replaced only after a successful decode, so an incomplete packet leaves
    // the list usable and posts nothing.
    int len = refillList(buf, kServerResDesc, store()->getServerListVec());
    if (len < 0) return -1;
    postInt("gmm_cs_update_list", head->cmdid);
    return len;
}

int handlerChooseRole(pkt_head_s* head, buf_s* buf) {
    // Both known commands post the same notification name, so observers need the command id to
    // tell a chosen server from a created role.
    if (head->cmdid == kChooseServerCmd) return chooseServer(head, buf);
    if (head->cmdid == kCreateRoleCmd) return createRole(head, buf);
    // Not ours to read, but the packet still has to leave the buffer.
    return handlers::removePacket(buf);
}

int handlerVersionUpdatePacket(buf_s* buf) {
    return decodeAndNotify(buf, kVersionUpdateResDesc, store()->getVersionUpdateResStruct(),
                           "notifyGameUpdateVersionRcv");
}

// Relies on the length in the packet's header alone; the body is never decoded.
int handlerPotentialAllot(buf_s* buf) { return handlers::removePacket(buf); }

int handerReplace(pkt_head_s* head, buf_s* buf) { return mapChangeAnswer(head, buf); }

int handerEnterGameCopy(pkt_head_s* head, buf_s* buf) { return mapChangeAnswer(head, buf); }

int handerSeversReplaceMap(buf_s* buf) {
    force_scene_move_res res{};
    int len = depacket(buf, kForceSceneMoveResDesc, field_count(kForceSceneMoveResDesc), &res);
    if (len < 0) return -1;
    eng::log("force_scene_move_res.map_id == %d\n", static_cast<int>(res.map_id));
    // The record is on the stack and ends with this call, so an observer that starts a later map
    // change from it has to copy it.
    postRecord("severs_replace_map", &res);
    return len;
}

int handlerErr(buf_s* buf) {
    err_res_s res{};
    // Decoding also takes the packet out of the buffer; of the record, just the command id is
    // used, for the log.
    int len = depacket(buf, kErrResDesc, field_count(kErrResDesc), &res);
    if (len < 0) return -1;
    eng::log("errRes->cmdid = %x\n", res.cmdid);
    return len;
}

int handlerPropsInfo(buf_s* buf) { return 0; }

int headlerInitMonster(pkt_head_s* head, buf_s* buf) {
    map_monster_r res{};
    int len = depacket(buf, kMapMonsterRDesc, field_count(kMapMonsterRDesc), &res);
    if (len < 0) return -1;
    [[maybe_unused]] map_monster_r copy = res;
    return len;
}

int handlerplayer_information(pkt_head_s* head, buf_s* buf) {
    map_player_r_subset res{};
    int len = depacket(buf, kMapPlayerRSubsetDesc, field_count(kMapPlayerRSubsetDesc), &res);
    if (len < 0) return -1;
    // Null is posted, so observers learn that the packet came but get none of its fields.
    postRecord("player_show", nullptr);
    return len;
}

int handerplayer_move_infomation_(pkt_head_s* head, buf_s* buf) {
    legacy_move_s res{};
    int len = depacket(buf, kLegacyMoveDesc, field_count(kLegacyMoveDesc), &res);
    if (len < 0) return -1;
    // The three decoded words are dropped; the post is a bare signal.
    postInt("player_move", 0);
    return len;
}
