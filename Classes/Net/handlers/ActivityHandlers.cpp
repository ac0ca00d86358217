/*
 * Decodes the talent, pet, award, VIP, dice-board and offline-practice replies and passes the
 * results on. A reply either fills a record or list kept in the shared GlobalDataMgr, goes to
 * observers as a posted notification, or does both. Simple replies are one call to a
 * HandlerSupport helper; the longer handlers decode first, leave with -1 on a negative length,
 * then change the store and post last, so an observer that looks in the store finds the new state.
 * The server-opening awards share one map, which the list reply fills, the change reply merges
 * into and the single-award reply marks.
 */
#include "Net/handlers/ActivityHandlers.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Net/handlers/BagHandlers.h"
#include "Net/handlers/HandlerSupport.h"
#include "engine/base/Log.h"

using handlers::decodeList;
using handlers::decodeRecord;
using handlers::postInt;
using handlers::postOwnedList;
using handlers::postRecord;
using handlers::postStackRecord;
using handlers::refillList;

namespace {

// Both commands carry the same record layout, so only the id tells whether the map is replaced or
// merged into.
constexpr uint16_t kAwardListCmd = 0xF290;
constexpr uint16_t kAwardChangesCmd = 0xF292;
// Taken is the one state that handlerActivityAwardResponse copies into the map; not reached is
// what it falls back on when the reply names no award.
constexpr uint8_t kAwardTaken = 1;
constexpr uint8_t kAwardNotReached = 2;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// Keyed by award_id cast to int, so a lookup has to use the same cast as the inserts.
OwnedMap<int, activity_award_response_res>* awards() { return &store()->m_ActivityAwardResponseMap; }

// Ids missing from the new list disappear. The clear frees the old records, so a pointer taken
// from the map earlier must not be used afterwards.
void fillAwards(const std::vector<activity_award_response_res>& list) {
    awards()->clear();
    // A repeated id keeps its first record.
    for (const auto& award : list)
        awards()->emplace(static_cast<int>(award.award_id), std::make_unique<activity_award_response_res>(award));
}

// Merges where fillAwards replaces: with 1 and 2 kept, changes for 2 and 3 leave 1 as it was,
// renew 2 and add 3. A repeated id ends with its last record, the opposite of fillAwards.
void changeAwards(const std::vector<activity_award_response_res>& list) {
    // For a new id, operator[] first makes an empty slot, which the assignment fills at once; for
    // a known id the assignment frees the old record.
    for (const auto& award : list)
        (*awards())[static_cast<int>(award.award_id)] = std::make_unique<activity_award_response_res>(award);
}

}  // namespace

int handerGameCopyRes(buf_s* buf) { return decodeRecord(buf, kGameCopyResDesc, store()->getGameCopyInfo()); }

int handlerVesselRes(buf_s* buf) {
    return decodeRecord(buf, kAcupointResDesc, store()->getAcupointRes(), "vesselsys_data");
}

int initPlayerTalentPoint(buf_s* buf) {
    return decodeRecord(buf, kTalentPointResDesc, store()->getPlayerTalentPointStruct());
}

// Decoded into a local list first, so a failed decode appends nothing. Entries already in the
// talent list stay ahead of the new ones.
int initTalentBase(pkt_head_s*, buf_s* buf) {
    std::vector<talent_base_res> list;
    int len = decodeList(buf, kTalentBaseResDesc, &list);
    if (len < 0) return -1;
    for (const auto& talent : list) store()->getPlayerTalentList()->push_back(std::make_unique<talent_base_res>(talent));
    return len;
}

// Decodes straight into the store's record, and the posted pointer is that record, so it stays
// valid after the handler returns.
int handlerTalentLearnRes(buf_s* buf) {
    talent_learn_res_s* res = store()->getTalentLearnResStruct();
    int len = decodeRecord(buf, kTalentLearnResDesc, res);
    if (len < 0) return -1;
    // The free points are held in two records; they are brought into step before the post, so
    // observers don't read the old count.
    store()->getPlayerTalentPointStruct()->free_points = res->free_points;
    postRecord("talentLearnResPacketRcv", res);
    return len;
}

int handlerTalentResetRes(buf_s* buf) {
    int len = decodeRecord(buf, kTalentResetResDesc, store()->getTalentResetResStruct());
    if (len < 0) return -1;
    // The post carries a plain 0; the decoded result is in the store.
    postInt("talentResetResPacketRcv", 0);
    return len;
}

// Shares its layout with the perception reply; the separate target record keeps one from
// overwriting the other.
int handlerPetAttributeRes(buf_s* buf) {
    return decodeRecord(buf, kPlayerPetResDesc, store()->getPetAttrRes(), "pet_attr_data");
}

int handlerPetPerceptionRes(buf_s* buf) {
    return decodeRecord(buf, kPlayerPetResDesc, store()->getPetCompreRes(), "pet_perc_data");
}

int handlerPetSkillRes(buf_s* buf) {
    int len = refillList(buf, kPetSkillResDesc, store()->getPetSkillResVec());
    postInt("pet_skill", 0);
    return len;
}

int handlerPetFaceRes(buf_s* buf) {
    int len = refillList(buf, kPetFacadeDesc, store()->getPetFaceResVec());
    postInt("all_pet_face", 0);
    return len;
}

// Fed and raised pets answer with the same record, so the notification name is the only thing that
// tells an observer which it was.
int handlerFeedPetResultRes(buf_s* buf) {
    return postStackRecord<pet_result_res_s>(buf, kPetResultResDesc, "feed_pet_result");
}

int handlerRaisePetResultRes(buf_s* buf) {
    return postStackRecord<pet_result_res_s>(buf, kPetResultResDesc, "raise_pet_result");
}

int handlerWashSkillRes(buf_s* buf) {
    return postStackRecord<wash_skill_res_s>(buf, kWashSkillResDesc, "wash_pet_result");
}

int handlerReplacePetFaceRes(buf_s* buf) {
    return postStackRecord<replace_pet_face_res_s>(buf, kReplacePetFaceResDesc, "replace_pet_face");
}

int handlerOtherPlayerInfo(buf_s* buf) {
    return postStackRecord<show_role_res_s>(buf, kShowRoleResDesc, "view_other_player_info");
}

// Uses the sort that handlerEquipInfo applies to the own equipment, so both lists follow one
// order.
int handlerOtherPlayerEquipInfo(buf_s* buf) {
    return postOwnedList<player_equip_res_s>(buf, kPlayerEquipResDesc, "view_other_player_equip", sortByIntenLevel);
}

// Same layout as the own pet's reply, but no store record is passed in, so the own pet's
// attributes stay untouched.
int handlerOtherPetAttributeRes(buf_s* buf) {
    return postStackRecord<player_pet_res_s>(buf, kPlayerPetResDesc, "view_other_pet_attr");
}

int handlerOtherPetPerceptionRes(buf_s* buf) {
    return postStackRecord<player_pet_res_s>(buf, kPlayerPetResDesc, "view_other_pet_perc");
}

int handlerActivityAwardResponseList(pkt_head_s* head, buf_s* buf) {
    // An id that is neither command changes no award, but its packet is still taken out of the
    // buffer and the removed length returned.
    if (head->cmdid != kAwardListCmd && head->cmdid != kAwardChangesCmd) return handlers::removePacket(buf);
    std::vector<activity_award_response_res> list;
    int len = decodeList(buf, kActivityAwardResponseResDesc, &list);
    if (len < 0) return -1;
    if (head->cmdid == kAwardListCmd)
        fillAwards(list);
    else
        changeAwards(list);
    postInt("gmm_cs_update_server_response_data", head->cmdid);
    return len;
}

// The last record of the list counts. An empty list falls back to id 0 and not reached, which
// leaves the map alone but still replaces the kept response and is posted.
int handlerActivityAwardResponse(pkt_head_s* head, buf_s* buf) {
    std::vector<activity_award_response_res> list;
    int len = decodeList(buf, kActivityAwardResponseResDesc, &list);
    if (len < 0) return -1;
    activity_award_response_res res{0, kAwardNotReached};
    if (!list.empty()) res = list.back();
    auto it = awards()->find(static_cast<int>(res.award_id));
    // Only a taken award is written to the map. A last record of id 7 and state 1 sets entry 7 to
    // 1; with any other state, or with no entry 7, the map stays as it is.
    if (it != awards()->end() && res.state == kAwardTaken) it->second->state = kAwardTaken;
    store()->m_ActivityAwardResponse = res;
    postInt("gmm_cs_update_server_response_data", head->cmdid);
    return len;
}

int handerFirstPayAward(buf_s* buf) {
    first_pay_award_res_s res{};
    int len = decodeRecord(buf, kFirstPayAwardResDesc, &res);
    if (len < 0) return -1;
    // With a nonzero result nobody is notified, yet the length is returned because the packet has
    // been consumed.
    if (res.result == 0) postInt("first_pay_award", static_cast<int>(res.state));
    return len;
}

int vipOpenRes(pkt_head_s* head, buf_s* buf) {
    eng::log("the sturct of da: \n");
    std::vector<vip_open_res_s> list;
    int len = decodeList(buf, kVipOpenResDesc, &list);
    if (len < 0) return -1;
    for (const auto& res : list) store()->m_VipOpenRes = res;
    // Set before the post, so an observer reading the player sees the new level.
    store()->getPlayer()->vip_level = store()->m_VipOpenRes.vip_level;
    postInt("gmm_cs_update_server_response_data", head->cmdid);
    return len;
}

int vipShopDataRes(pkt_head_s* head, buf_s* buf) {
    eng::log("the sturct of da: \n");
    int len = refillList(buf, kVipShopResDesc, &store()->m_VipShopResVec);
    // Unlike the pet lists above, a failed decode ends here without a post.
    if (len < 0) return -1;
    postInt("gmm_cs_update_server_response_data", head->cmdid);
    return len;
}

int handerAwardRes(buf_s* buf) {
    award_res_s res{};
    int len = decodeRecord(buf, kAwardResDesc, &res);
    if (len < 0) return -1;
    postInt("STOPAUTOFIGHT", 0);
    // The record lives on this stack frame: an observer that needs it later has to copy it, not
    // keep the pointer.
    postRecord("award_notice", &res);
    return len;
}

int handlerAnswerQuestionActivityResponse(pkt_head_s* head, buf_s* buf) {
    std::vector<answer_question_res_s> list;
    int len = decodeList(buf, kAnswerQuestionResDesc, &list);
    if (len < 0) return -1;
    // An empty list resets the kept quiz record to its initial values instead of leaving the
    // previous answer in place.
    store()->m_AnswerQuestionRes = list.empty() ? answer_question_res_s{} : list.back();
    postInt("gmm_cs_update_server_response_data", head->cmdid);
    return len;
}

int handlerPlayerMoneyTreeInfo(buf_s* buf) {
    return decodeRecord(buf, kMoneyTreeInfoResDesc, store()->getMoneyTreeInfoStruct(), "money_tree_info");
}

int handlerPlayerMoneyTreeRes(buf_s* buf) {
    return postStackRecord<money_tree_res_s>(buf, kMoneyTreeResDesc, "money_tree_res");
}

int handlerMigQianKunInfoRes(buf_s* buf) {
    return postStackRecord<monopoly_info>(buf, kMonopolyInfoDesc, "mig_qiankun_info_res");
}

int handlerMigQianKunRewardRes(buf_s* buf) {
    return postOwnedList<monopoly_gift>(buf, kMonopolyGiftDesc, "mig_qiankun_reward_res");
}

int handlerMigQianKunRecordRes(buf_s* buf) {
    return postOwnedList<monopoly_record>(buf, kMonopolyRecordDesc, "mig_qiankun_record_res");
}

// Fills the whole award-state record; handlerLevelRewardRes later changes only its level field.
int handlerActiveRes(buf_s* buf) {
    return decodeRecord(buf, kActiveResDesc, store()->getActiveResStruct(), "init_active_sys");
}

int handlerLevelRewardRes(buf_s* buf) {
    level_reward_res_s res{};
    int len = decodeRecord(buf, kLevelRewardResDesc, &res);
    if (len < 0) return -1;
    // Assigned, not combined: a reply of 4 over a kept 3 leaves 4, not 7, so the reply has to
    // carry the full value. The other award states are not touched.
    store()->getActiveResStruct()->level = res.level;
    postRecord("active_level_reward", &res);
    return len;
}

int handlerSigninRes(buf_s* buf) {
    return postStackRecord<signin_res_s>(buf, kSigninResDesc, "active_signin_reward");
}

int handlerActiveOnlineRewardRes(buf_s* buf) {
    return postStackRecord<online_reward_res_s>(buf, kOnlineRewardResDesc, "active_online_reward");
}

int handlerOverlapRewardRes(buf_s* buf) {
    return postStackRecord<overlap_reward_res_s>(buf, kOverlapRewardResDesc, "active_load_reward");
}

int handlerActiveLivenessRes(buf_s* buf) {
    return decodeRecord(buf, kLivenessResDesc, store()->getActiveLivenessRes(), "active_init_liveness");
}

int handlerActiveLivenessPointRes(buf_s* buf) {
    return postStackRecord<liveness_point_res_s>(buf, kLivenessPointResDesc, "active_active_reward");
}

// Fills the record whose waiting time and experience handlerOfflinePracticeExpRes sets to zero
// after a successful claim.
int handlerOfflinePracticeRes(buf_s* buf) {
    return decodeRecord(buf, kOfflinePracticeResDesc, store()->getOfflinePractice());
}

int handlerOfflinePracticeExpRes(buf_s* buf) {
    get_offline_study_experience_res res{};
    int len = decodeRecord(buf, kGetOfflineStudyExperienceResDesc, &res);
    if (len < 0) return -1;
    // A refused claim keeps the waiting amounts, so they can still be claimed. The post below goes
    // out either way, and observers have to check the result themselves.
    if (res.result == 0) {
        offline_practice_res_s* practice = store()->getOfflinePractice();
        practice->offline_seconds = 0;
        practice->exp_waiting = 0;
    }
    postRecord("get_offline_exp", &res);
    return len;
}

int handlerPracticeTimeRes(buf_s* buf) {
    practice_time_res_s res{};
    int len = decodeRecord(buf, kPracticeTimeResDesc, &res);
    if (len < 0) return -1;
    // The seconds travel as the posted number itself; nothing is kept in the store.
    postInt("get_online_time", static_cast<int>(res.seconds));
    return len;
}

// Keeps its answer in a different record from handlerVesselRes, so the meridian state there is not
// overwritten.
int handlerPlayerAcupointRes(buf_s* buf) {
    return decodeRecord(buf, kAcupointUpResDesc, store()->getAcupointUpRes(), "vessel_cultivate_result");
}
