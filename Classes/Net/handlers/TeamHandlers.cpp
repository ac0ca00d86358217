/*
 * Keeps the store's team records in step with the server's answers and tells the team windows. The
 * team and the game-copy team are two separate maps keyed by player id: a member list refills one
 * of them, and a kick or exit empties those that match the answer's team value. The maps are
 * changed before the post, so an observer reading the store sees the new state. Answers that need
 * no such work are just decoded into a record and posted.
 */
#include "Net/handlers/TeamHandlers.h"

#include <map>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/packet.h"
#include "Net/handlers/HandlerSupport.h"

using handlers::decodeRecord;
using handlers::decodeList;
using handlers::postInt;
using handlers::postRecord;

namespace {

using MemberMap = std::map<uint32_t, group_list_member>;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// Decodes without posting, so the caller can act on the value first or choose what to post.
int decodeValue(buf_s* buf, group_value_res_s* res) {
    return depacket(buf, kGroupValueResDesc, field_count(kGroupValueResDesc), res);
}

// Empties members when its first member (the lowest player id) belongs to the team value.
bool emptyIfTeam(MemberMap* members, uint32_t team) {
    // One member stands for the whole map: with player ids 7 and 12, only the team id of 7 is
    // compared. An empty map matches no team, so nothing is posted for it.
    if (members->empty() || members->begin()->second.team_id != team) return false;
    members->clear();
    return true;
}

// The player was kicked out of, or left, the team with that value.
void leaveTeam(uint32_t team, bool kicked) {
    // The two maps are tested independently, so one answer can empty both. For the team, a kick
    // posts the integer 0 and an exit posts a null record under the same name.
    if (emptyIfTeam(store()->getGroupListMemberMap(), team)) {
        if (kicked)
            postInt("group_list_menber", 0);
        else
            postRecord("group_list_menber", nullptr);
    }
    if (emptyIfTeam(store()->getGameCopyGroupListMemberMap(), team)) postInt("close_copy_group_layer", 0);
}

// The first record of a player id stays.
void refillMembers(MemberMap* members, const std::vector<group_list_member>& decoded) {
    members->clear();
    // A std::map emplace does not overwrite, so a repeated player id is ignored rather than
    // replacing the earlier member.
    for (const auto& member : decoded) members->emplace(member.player_id, member);
}

}  // namespace

int handlerAroundGroupRes(buf_s* buf) {
    std::vector<group_list_q> decoded;
    int len = decodeList(buf, kGroupListQDesc, &decoded);
    // An incomplete packet skips only this replacement; the post below still runs and the negative
    // length still goes back to the caller.
    if (len >= 0) *store()->getGroupListVec() = std::move(decoded);
    postInt("around_group", 0);
    return len;
}

int handlerGroupInvitedRes(buf_s* buf) {
    return decodeRecord(buf, kGroupValueResDesc, store()->getGroupInvitedRes(), "group_invited");
}

int handlerGroupAcceptRes(buf_s* buf) {
    return decodeRecord(buf, kGroupValueResDesc, store()->getGroupAcceptRes(), "group_accept");
}

int handlerGroupDismissRes(buf_s* buf) {
    group_value_res_s* res = store()->getGroupDismissRes();
    int len = decodeValue(buf, res);
    if (len < 0) return -1;
    // Any other value leaves the members alone and posts nothing. The game-copy team is not
    // touched in either case.
    if (res->value == 0) {
        store()->getGroupListMemberMap()->clear();
        postInt("group_list_menber", 0);
    }
    return len;
}

int handlerGroupChangeRes(buf_s* buf) {
    int len = decodeRecord(buf, kGroupValueResDesc, store()->getGroupChangeRes(), "group_change");
    if (len < 0) return -1;
    // The second post asks for a refresh of the member list; the members themselves are not
    // changed here.
    postInt("group_list_menber", 0);
    return len;
}

int handlerGroupKickRes(buf_s* buf) {
    group_value_res_s* res = store()->getGroupKickRes();
    int len = decodeValue(buf, res);
    if (len < 0) return -1;
    leaveTeam(res->value, true);
    return len;
}

int handlerGroupExitRes(buf_s* buf) {
    // The exit answer stays on the stack because only its value is needed, whereas the kick answer
    // is kept in the store.
    group_value_res_s res{};
    int len = decodeValue(buf, &res);
    if (len < 0) return -1;
    leaveTeam(res.value, false);
    return len;
}

int handlerGroupCreateRes(buf_s* buf) {
    group_value_res_s* res = store()->getGroupCreateRes();
    int len = decodeValue(buf, res);
    if (len < 0) return -1;
    postInt("group_create", static_cast<int>(res->value));
    return len;
}

int handlerGroupListMemberRes(buf_s* buf) {
    std::vector<group_list_member> decoded;
    int len = decodeList(buf, kGroupListMemberDesc, &decoded);
    if (len < 0) return -1;
    // The first record decides for the whole reply. An empty reply counts as 0, so it clears the
    // normal team and not the game-copy team.
    const uint32_t gameCopy = decoded.empty() ? 0 : decoded.front().game_copy;
    if (gameCopy != 0) {
        refillMembers(store()->getGameCopyGroupListMemberMap(), decoded);
        postInt("game_copy_list", static_cast<int>(gameCopy));
    } else {
        refillMembers(store()->getGroupListMemberMap(), decoded);
        postRecord("group_list_menber", nullptr);
    }
    return len;
}

int handlerGroupInvitingRes(buf_s* buf) {
    return decodeRecord(buf, kGroupInvitingResDesc, store()->getGroupInvitingRes(), "group_inviting");
}

int handlerGroupApplyRes(buf_s* buf) {
    // The posted record lives on the stack, so its address is good only while the post runs.
    group_apply_res_s res{};
    return decodeRecord(buf, kGroupApplyResDesc, &res, "group_apply");
}

int handlerGroupDeclineRes(buf_s* buf) {
    return decodeRecord(buf, kGroupValueResDesc, store()->getGroupDeclineRes(), "group_decline");
}

int handlerGroupDismissStruct(buf_s* buf) {
    int len = decodeRecord(buf, kGroupDismissDesc, store()->getGroupDismissStruct(), "group_dismiss_1");
    if (len < 0) return -1;
    postInt("group_list_menber", 0);
    return len;
}
