/*
 * Decodes fight and arena replies into the shared store or a short-lived local record, then tells
 * the observers by name. Hits, revives, refills and the end of an arena fight all write HP or MP
 * in the one player record that store() reaches. Where a handler changes that record, it decodes,
 * leaves on a negative length, updates and only then posts, so observers read the new values. The
 * opponent lists and the robot's skills differ: they post even after a failed decode.
 */
#include "Net/handlers/FightHandlers.h"

#include <algorithm>
#include <memory>

#include "Common/GlobalDataMgr.h"
#include "Common/packet.h"
#include "Net/handlers/HandlerSupport.h"

using handlers::decodeRecord;
using handlers::decodeList;
using handlers::postInt;
using handlers::postRecord;
using handlers::refillList;

namespace {

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// What is left of a store after taking amount from it; never below empty.
uint32_t drawFrom(uint32_t stored, uint32_t amount) { return stored < amount ? 0 : stored - amount; }

// Both arena lists replace the opponent list and post whether or not the packet could be read.
int heromeetList(buf_s* buf, const char* name) {
    // On a failed decode refillList returns -1 before it clears anything, so the post finds the
    // previous opponents still listed, and len carries the -1 to the caller.
    int len = refillList(buf, kHeromeetPlayerResDesc, store()->getHeromeetPlayerResVec());
    postInt(name, 0);
    return len;
}

}  // namespace

int handlerFightRes(buf_s* buf) {
    fight_res_s* hit = store()->getFightRes();
    int len = depacket(buf, kFightResDesc, field_count(kFightResDesc), hit);
    if (len < 0) return -1;
    player_subset* player = store()->getPlayer();
    // A hit on anyone else leaves the player record alone but is still posted below.
    if (hit->target_id == player->role_id) {
        // Comparing first keeps the subtraction from passing below 0: at 30 HP a hit of 50 leaves
        // 0, a hit of 12 leaves 18.
        player->hp = hit->damage > player->hp ? 0 : player->hp - hit->damage;
        player->hp = std::min(player->hp, player->hp_max);
    }
    postRecord("FightRes", hit);
    return len;
}

int handlerAutoFightStructRes(buf_s* buf) {
    return depacket(buf, kAutoFightResDesc, field_count(kAutoFightResDesc), store()->getAutoFight());
}

int handlerReviveRes(buf_s* buf) {
    revive_res_s res{};
    int len = depacket(buf, kReviveResDesc, field_count(kReviveResDesc), &res);
    if (len < 0) return -1;
    player_subset* player = store()->getPlayer();
    // The answer carries the new totals, so they replace HP and MP. They must be stored before the
    // post, which passes no values along.
    player->hp = res.hp;
    player->mp = res.mp;
    postInt("revivie_noty", 0);
    return len;
}

int handlerAddHPOrMPRes(buf_s* buf) {
    add_hp_mp_res_s res{};
    int len = depacket(buf, kAddHpMpResDesc, field_count(kAddHpMpResDesc), &res);
    if (len < 0) return -1;
    player_subset* player = store()->getPlayer();
    // A non-zero field is a new total, not an amount to add. With both set, the stores stay as
    // they are; with just one set, its own store gives up res.taken: hp 500, mp 0, taken 120 and
    // an HP store of 100 end as 500 HP and an empty store.
    if (res.hp != 0 && res.mp != 0) {
        player->hp = res.hp;
        player->mp = res.mp;
    } else if (res.hp != 0) {
        player->hp = res.hp;
        player->hp_store = drawFrom(player->hp_store, res.taken);
    } else if (res.mp != 0) {
        player->mp = res.mp;
        player->mp_store = drawFrom(player->mp_store, res.taken);
    } else {
        player->hp = 0;
        player->mp = 0;
    }
    postRecord("add_hp_mp", &res);
    return len;
}

int handlerHeromeetPlayerBaseRes(buf_s* buf) {
    return decodeRecord(buf, kHeromeetPlayerBaseResDesc, store()->getHeromeetPlayerBaseRes(),
                         "competitive_player_info");
}

int handlerHeromeetPlayerRes(buf_s* buf) { return heromeetList(buf, "competitive_sys_init"); }

int handlerTBHeromeetPlayerRes(buf_s* buf) { return heromeetList(buf, "competitive_TBplayer_init"); }

int handlerHeromeetChallengeRes(buf_s* buf) {
    return decodeRecord(buf, kHeromeetChallengeResDesc, store()->getHeromeetChallengeRes(), "heromeet_challenge_res");
}

int handlerWinStreakRes(buf_s* buf) {
    win_streak_res_s res{};
    return decodeRecord(buf, kWinStreakResDesc, &res, "win_streak_res");
}

int handlerCompitiveResult(buf_s* buf) {
    compitive_result_res_s res{};
    int len = depacket(buf, kCompitiveResultResDesc, field_count(kCompitiveResultResDesc), &res);
    if (len < 0) return -1;
    player_subset* player = store()->getPlayer();
    player->mp = player->mp_max;
    player->hp = player->hp_max;
    // Shown by the same award window as a game copy's, so laid out as its award record.
    award_res_s award{};
    // Slot 2 is not filled from this reply and keeps the zero of the initialiser.
    award.values[0] = res.result;
    award.values[1] = res.silver;
    award.values[3] = res.glory;
    award.values[4] = res.exp;
    postRecord("compitive_over", &award);
    return len;
}

int handlerClearCoolTimeRes(buf_s* buf) {
    clear_cool_time_res_s res{};
    return decodeRecord(buf, kClearCoolTimeResDesc, &res, "clear_cooltime");
}

int handlerRobotSkill(buf_s* buf) {
    std::vector<heromeet_skill_res_s> decoded;
    // A failure is not acted on here: decoded stays empty, so the empty list is posted and -1
    // returned.
    int len = decodeList(buf, kHeromeetSkillResDesc, &decoded);
    RobotSkillList skills;
    for (const auto& skill : decoded)
        if (skill.skill_id != 0) skills.push_back(skill);
    postRecord("robot_skill", &skills);
    return len;
}

int handlerEnterCompitive(buf_s* buf) {
    enter_compitive_res_s res{};
    int len = depacket(buf, kEnterCompitiveResDesc, field_count(kEnterCompitiveResDesc), &res);
    if (len < 0) return -1;
    // With any value but 1 the packet is consumed without a notification.
    if (res.value == 1) postInt("enter_compitive", 0);
    return len;
}
