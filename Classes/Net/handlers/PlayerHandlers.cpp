/*
 * Keeps the player record in step with the server: full data, level-ups, attribute sets and
 * rewards. Replies carry new totals rather than amounts gained, so the handlers that report a
 * change compare the new total with the stored one before overwriting it. Floating messages go out
 * before that write, the general notifications after it. The level is also saved to a small file
 * whenever full data or a level-up arrives.
 */
#include "Net/handlers/PlayerHandlers.h"

#include <algorithm>
#include <limits>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/packet.h"
#include "Net/handlers/HandlerSupport.h"
#include "engine/platform/FileUtils.h"

using handlers::postInt;
using handlers::postRecord;

namespace {

constexpr const char* kLevelFile = "playerLevelRecord";

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }
player_subset* player() { return store()->getPlayer(); }

// The guide points at the equipment to wear at these levels.
bool opensEquipGuide(uint16_t level) { return level == 10 || level == 20 || level == 30; }

// now - before; a change beyond the i32 range is held at its end rather than wrapped.
int32_t signedChange(uint32_t now, uint32_t before) {
    // Widened before subtracting because the inputs are unsigned: 100 after 250 must give -150,
    // not a huge positive number. A rise from 0 to 4000000000 is held at 2147483647.
    int64_t change = static_cast<int64_t>(now) - static_cast<int64_t>(before);
    change = std::clamp<int64_t>(change, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(change);
}

}  // namespace

// Fills the one message record in the store, which the next call overwrites, so an observer that
// shows it later has to copy it. Callers pass the stored value as before, so they must call this
// before they replace it.
void postAttributeFloatingMsg(uint32_t now, uint32_t before, FloatMsgKind kind) {
    float_msg_s* msg = store()->getFloatMsgStruct();
    msg->amount = signedChange(now, before);
    msg->kind = kind;
    postRecord("showAttrubuteFloatingMsg", msg);
}

// Saves the level as decimal text, such as "37", under the writable path, replacing the earlier
// content.
void recordPlayerLevel(int level) {
    eng::writeFileAtomically(eng::FileUtils::shared().writablePath() + kLevelFile, std::to_string(level));
}

int handlerPlayer(buf_s* buf) {
    // Decodes directly into the live player record, so no field copying is needed before the post.
    int len = depacket(buf, kPlayerSubsetDesc, field_count(kPlayerSubsetDesc), player());
    if (len < 0) return -1;
    postInt("PlayerInfo", 0);
    recordPlayerLevel(player()->level);
    return len;
}

int handlerPlayerLevelUp(buf_s* buf) {
    level_up_res_s* res = store()->getLevelUpRes();
    int len = depacket(buf, kLevelUpResDesc, field_count(kLevelUpResDesc), res);
    if (len < 0) return -1;
    player_subset* p = player();
    p->crit = res->crit;
    p->dodge = res->dodge;
    // A level-up also refills: current HP and MP are set to the new maxima.
    p->hp_max = p->hp = res->hp_max;
    p->mp_max = p->mp = res->mp_max;
    p->attack = res->attack;
    p->defence = res->defence;
    p->level = res->level;
    postInt("player_level_up", 0);
    // Posted after player_level_up, with the new level already in the player record. Reaching 20
    // sends it, reaching 21 does not.
    if (opensEquipGuide(res->level)) postRecord("wm_guide_open_equip_notice", nullptr);
    recordPlayerLevel(res->level);
    return len;
}

int updatePlayerAttribute(buf_s* buf) {
    player_attribute_res_s* res = store()->getPlayerAttributeResStruct();
    int len = depacket(buf, kPlayerAttributeResDesc, field_count(kPlayerAttributeResDesc), res);
    if (len < 0) return -1;
    player_subset* p = player();
    // Taken before the set is copied, because the post at the end reports the difference: 5000
    // after 5200 gives -200.
    uint32_t before = p->combat_power;
    // HP and MP themselves stay: only their maxima come with the set.
    p->combat_power = res->combat_power;
    p->attack = res->attack;
    p->defence = res->defence;
    p->mp_max = res->mp_max;
    p->hp_max = res->hp_max;
    p->crit_resist = res->crit_resist;
    p->crit = res->crit;
    p->pierce = res->pierce;
    p->hit = res->hit;
    p->block = res->block;
    p->dodge = res->dodge;
    p->attribute12 = res->attribute12;
    postInt("player_attr_change", signedChange(p->combat_power, before));
    return len;
}

int handlerRewardExpRes(buf_s* buf) {
    reward_exp_res_s* res = store()->getRewardExpRes();
    int len = depacket(buf, kRewardExpResDesc, field_count(kRewardExpResDesc), res);
    if (len < 0) return -1;
    player_subset* p = player();
    // Saved now because p->exp is overwritten before the practice amount is worked out.
    uint32_t before = p->exp;
    if (res->show == 1) postAttributeFloatingMsg(res->exp, before, kFloatExp);
    p->level = res->level;
    p->exp = res->exp;
    p->exp_next = res->exp_next;
    postRecord("reward_exp", res);
    // Experience that fell has passed a level: nothing was practised.
    postInt("practice_exp", res->exp > before ? signedChange(res->exp, before) : 0);
    return len;
}

int handlerOtherRewardRes(buf_s* buf) {
    other_reward_res_s* res = store()->getOtherRewardRes();
    int len = depacket(buf, kOtherRewardResDesc, field_count(kOtherRewardResDesc), res);
    if (len < 0) return -1;
    player_subset* p = player();
    // These are totals, so they replace the stored amounts and a repeated reply changes nothing.
    p->bag_silver = res->sliver;
    p->bag_yuanbao = res->yuanbao;
    p->reputation = res->reputation;
    p->cultivation = res->cultivation;
    postRecord("other_reward", res);
    return len;
}

int handlerRewardCultivationRes(buf_s* buf) {
    reward_cultivation_res_s* res = store()->getRewardCultivationRes();
    int len = depacket(buf, kRewardCultivationResDesc, field_count(kRewardCultivationResDesc), res);
    if (len < 0) return -1;
    player_subset* p = player();
    // Has to run before the assignment below, or both values would be equal and the message would
    // show 0.
    postAttributeFloatingMsg(res->cultivation, p->cultivation, kFloatCultivation);
    p->cultivation = res->cultivation;
    postRecord("reward_cultivation", res);
    return len;
}

int handlerRewardHonourRes(buf_s* buf) {
    reward_honour_res_s res{};
    int len = depacket(buf, kRewardHonourResDesc, field_count(kRewardHonourResDesc), &res);
    if (len < 0) return -1;
    player_subset* p = player();
    // The same order as for cultivation: message first, then the new total, then the notification.
    // The decoded record is local, so observers read the honour from the player record.
    postAttributeFloatingMsg(res.honour, p->honour, kFloatHonour);
    p->honour = res.honour;
    postInt("update_player_honour", 0);
    return len;
}
