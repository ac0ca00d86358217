/*
 * Decodes gang and divine-beast replies and hands them to the observers, mostly through the shared
 * helpers as a stack record or a list of fresh copies. A few replies also feed the store: gang id
 * and name go to the player record, position and beast level to the player's gang status. Those
 * writes come before the matching post, so an observer that reads the store sees values that agree
 * with the notification.
 */
#include "Net/handlers/GangHandlers.h"

#include <cstring>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/utf8fit.h"
#include "Net/handlers/HandlerSupport.h"

using handlers::decodeList;
using handlers::decodeRecord;
using handlers::postInt;
using handlers::postOwnedList;
using handlers::postRecord;
using handlers::postStackRecord;

namespace {

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// Serves the replies that carry nothing but a gang_result_res_s; the notification name alone tells
// them apart. The record is on the stack, so an observer must copy what it wants to keep.
int postResult(buf_s* buf, const char* name) {
    return postStackRecord<gang_result_res_s>(buf, kGangResultResDesc, name);
}

// Runs on the copies before they are posted. If no row has the player's id, as with the empty list
// of a failed decode, the stored position stays as it was.
void takeOwnPosition(OwnedList<gang_player_res_s>* members) {
    uint32_t self = store()->getPlayer()->role_id;
    for (const auto& member : *members)
        if (member->player_id == self) store()->getPlayerInfoInGang()->position = member->position;
}

}  // namespace

int handlerCreateGangRes(buf_s* buf) {
    return postStackRecord<create_gang_res_s>(buf, kCreateGangResDesc, "create_gang_res");
}

int handlerGetGangInfoRes(buf_s* buf) {
    gang_info_res_s* gang = store()->getGangInfoRes();
    // No name is passed, so decodeRecord does not post yet; the notification has to wait until the
    // player's gang id and name are set below.
    int len = decodeRecord(buf, kGangInfoResDesc, gang);
    if (len < 0) return -1;
    player_subset* player = store()->getPlayer();
    player->gang_id = gang->gang_id;
    // The player record has less room for the name than the gang record.
    utf8_copy(player->gang_name, sizeof player->gang_name, gang->name, strnlen(gang->name, sizeof gang->name));
    postRecord("get_gang_info_res", gang);
    return len;
}

int handlerJoinGangRes(buf_s* buf) { return postResult(buf, "join_gang_res"); }

int handlerGetGangApplyListRes(buf_s* buf) {
    return postOwnedList<join_gang_player_s>(buf, kJoinGangPlayerDesc, "get_gang_apply_list_res");
}

int handlerAgreeJoinGangRes(buf_s* buf) { return postResult(buf, "agree_join_gang_res"); }

int handlerDissolveGangRes(buf_s* buf) { return postResult(buf, "dissolve_gang_res"); }

int handlerSetMemberPositionRes(buf_s* buf) { return postResult(buf, "set_gang_member_position_res"); }

int handlerQuitGangRes(buf_s* buf) { return postResult(buf, "quit_gang_res"); }

int handlerGetGangMemberListRes(buf_s* buf) {
    // takeOwnPosition is the prepare step of postOwnedList, which calls it even when the decode
    // failed; the list is then empty and is still posted.
    return postOwnedList<gang_player_res_s>(buf, kGangPlayerResDesc, "get_gang_member_list_res", takeOwnPosition);
}

int handlerShowGangListRes(buf_s* buf) {
    return postOwnedList<show_gang_list_res_s>(buf, kShowGangListResDesc, "show_gang_list_res");
}

int handlerPublishGangNoticeRes(buf_s* buf) { return postResult(buf, "publish_gang_notice_res"); }

int handlerKickPlayerOutGangRes(buf_s* buf) { return postResult(buf, "kick_player_out_gang"); }

int handlerDonateToGangRes(buf_s* buf) {
    return postStackRecord<donate_to_gang_res_s>(buf, kDonateToGangResDesc, "donate_to_gang_res");
}

int handlerInvitePlayerToGangRes(buf_s* buf) {
    return postStackRecord<invite_to_gang_res_s>(buf, kInviteToGangResDesc, "invite_to_gang_info");
}

int handlerLeagueSkillRes(pkt_head_s* head, buf_s* buf) {
    std::vector<league_skill_res_s> list;
    int len = decodeList(buf, kLeagueSkillResDesc, &list);
    if (len < 0) return -1;
    // With several skills the last one wins; with none the stored one stays, and the post still
    // follows.
    for (const auto& skill : list) store()->m_LeagueSkillRes = skill;
    postInt("gmm_cs_update_server_response_data", head->cmdid);
    return len;
}

int handerShenShouLevel(buf_s* buf) {
    shen_shou_level_res_s res{};
    int len = decodeRecord(buf, kShenShouLevelResDesc, &res);
    if (len < 0) return -1;
    player_in_gang_s* status = store()->getPlayerInfoInGang();
    status->beast_level = res.level;
    status->beast_challenges = res.challenges;
    // Null is posted because the values are already in the gang status, where observers have to
    // read them.
    postRecord("shen_shou_level_info", nullptr);
    return len;
}

int handlerCancelApplyRes(buf_s* buf) { return postResult(buf, "cancel_apply_gang_res"); }

int handerShenShouActivate(buf_s* buf) { return postResult(buf, "activity_shen_shou"); }

int handerShenShouInfo(buf_s* buf) {
    return postStackRecord<shen_shou_info_res_s>(buf, kShenShouInfoResDesc, "shen_shou_wave_info");
}

int handerShenShouRank(buf_s* buf) {
    std::vector<damage_rank_res> rows;
    int len = decodeList(buf, kDamageRankResDesc, &rows);
    if (len < 0) return -1;
    for (const auto& row : rows) {
        // The post takes a non-const pointer, so each row is handed over as its own copy, valid
        // during that post alone. Three rows make three posts in packet order; an empty ranking
        // makes none.
        damage_rank_res copy = row;
        postRecord("init_server_rank", &copy);
    }
    return len;
}
