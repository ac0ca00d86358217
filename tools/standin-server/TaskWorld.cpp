// The task book of the stand-in's world model: the lists, accepting and handing in, the goals that
// kills and gathering advance, and the rewards of a hand-in with the level they may raise
// (WorldModel.h lists what each request does).

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Common/csv.h"
#include "Common/records/player.h"
#include "Common/records/task.h"
#include "WorldModel.h"

namespace standin_game {

namespace {

std::string num(uint64_t v) { return std::to_string(v); }

constexpr int kMainKind = 1;
constexpr int kDailyKind = 3;
constexpr int kEventKind = 4;
constexpr int kLevelsAtOnce = 10;  // a hand-in raises at most so many levels

enum class Goal { None, Kill, Gather };

Goal goalOf(int subtype) {
    switch (subtype) {
        case 1:
        case 2:
        case 6:
        case 17: return Goal::Kill;
        case 3: return Goal::Gather;
        default: return Goal::None;
    }
}

int kindOf(uint16_t kind) { return kind == kDailyKind || kind == kEventKind ? kind : kMainKind; }

// "goods#count"; false without a goods id.
bool goodsAndCount(const char* cell, uint32_t* goods, uint32_t* count) {
    if (!cell) return false;
    const std::string text(cell);
    const size_t hash = text.find('#');
    *goods = static_cast<uint32_t>(std::strtoul(text.substr(0, hash).c_str(), nullptr, 10));
    *count = hash == std::string::npos ? 1 : static_cast<uint32_t>(std::strtoul(text.c_str() + hash + 1, nullptr, 10));
    return *goods > 0 && *count > 0;
}

// The piece of "first#second" that the job takes (job 2 the second); 0 for none.
uint32_t jobPiece(const char* cell, uint16_t job) {
    if (!cell) return 0;
    const std::string text(cell);
    const size_t hash = text.find('#');
    if (hash == std::string::npos) return 0;
    return static_cast<uint32_t>(std::strtoul((job == 2 ? text.substr(hash + 1) : text.substr(0, hash)).c_str(), nullptr, 10));
}

}  // namespace

const WorldModel::Table& WorldModel::taskTable(int kind) const {
    return taskTables_[kind == kDailyKind ? 1 : kind == kEventKind ? 2 : 0];
}

int WorldModel::taskInt(int kind, uint32_t task, const char* column) const {
    return cellInt(taskTable(kind), task, column);
}

// The list of a kind; the log names each entry: id, state and progress ("17002 state 0 at 3").
Answer WorldModel::taskList(int kind) const {
    const TaskBook& book = world_.tasks;
    auto what = [&](const auto& list) {
        std::string text = "tasks of kind " + num(kind) + ":";
        for (const auto& t : list)
            text += " " + num(t.task_id) + " state " + num(t.state) + " at " + num(t.progress);
        return text;
    };
    if (kind == kDailyKind) return answerOf(0xF611, book.daily, kRTaskListResDesc, what(book.daily));
    const auto& list = kind == kEventKind ? book.event : book.main;
    return answerOf(kind == kEventKind ? 0xF621 : 0xF601, list, kTaskListResDesc, what(list));
}

// A daily task's quality drawn anew: one better, at most 5, a free refresh used while any are left.
Answer WorldModel::refreshDaily(const rtask_flush_wire_s& req) {
    for (rtasklistres_s& t : world_.tasks.daily) {
        if (t.task_id != req.task_id) continue;
        if (t.quality < 5) ++t.quality;
        if (t.free_flush > 0) --t.free_flush;
    }
    return answerOf(0xF612, world_.tasks.daily, kRTaskListResDesc, "daily tasks again");
}

// Accepting (0x0602) or handing in (0x0608) a task of the book.
std::vector<Answer> WorldModel::taskOp(uint16_t cmd, const task_op_req_s& req, player_subset* player) {
    const bool accept = cmd == 0x0602;
    const int kind = kindOf(req.kind);
    TaskBook& book = world_.tasks;
    const Goal goal = goalOf(taskInt(kind, req.task_id, "task_subtype"));
    // Whether the entry of the task lets the request through, and what it does to the list.
    auto change = [&](auto& list, bool apply) {
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& t) { return t.task_id == req.task_id; });
        if (it == list.end()) return false;
        if (accept) {
            if (apply) {
                it->state = 0;
                it->progress = 0;
                it->flag = goal == Goal::None ? 0 : 1;
            }
            return true;
        }
        // A counted goal is handed in once complete; any other accepted task at its NPC's word.
        if (it->state == 2 || (goal != Goal::None && it->state != 1)) return false;
        if (!apply) return true;
        auto joined = *it;
        list.erase(it);
        if (auto next = book.next.find(req.task_id); next != book.next.end()) {
            joined.task_id = next->second;
            joined.state = 2;
            joined.flag = 0;
            joined.progress = 0;
            list.push_back(joined);
        }
        return true;
    };
    auto changeList = [&](bool apply) {
        return kind == kDailyKind ? change(book.daily, apply) : change(kind == kEventKind ? book.event : book.main, apply);
    };
    const bool allowed = !failing(cmd) && changeList(false);
    const finish_task_res_s res{req.task_id, static_cast<uint8_t>(allowed ? 0 : 1)};
    std::vector<Answer> out{answerOf(accept ? 0xF602 : 0xF608, res, kFinishTaskResDesc,
                                     "task=" + num(res.task_id) + " result=" + num(res.result))};
    if (!allowed) return out;
    changeList(true);
    if (!accept)
        for (Answer& a : handInRewards(kind, req.task_id, player)) out.push_back(std::move(a));
    out.push_back(taskList(kind));
    // A handed-in event task frees the die.
    if (!accept && kind == kEventKind) dice_.state.task_lock = 0;
    return out;
}

template <class Counts>
std::vector<Answer> WorldModel::advanceGoals(Counts counts) {
    bool changed[3] = {};
    auto advance = [&](auto& list, int kind, bool* listChanged) {
        for (auto& t : list) {
            if (t.state != 0 || !counts(kind, t.task_id)) continue;
            const int required = std::max(1, taskInt(kind, t.task_id, "task_condition_munber"));
            if (t.progress < required) ++t.progress;
            t.flag = 1;
            if (t.progress >= required) t.state = 1;
            *listChanged = true;
        }
    };
    advance(world_.tasks.main, kMainKind, &changed[0]);
    advance(world_.tasks.daily, kDailyKind, &changed[1]);
    advance(world_.tasks.event, kEventKind, &changed[2]);
    std::vector<Answer> out;
    const int kinds[3] = {kMainKind, kDailyKind, kEventKind};
    for (int i = 0; i < 3; ++i)
        if (changed[i]) out.push_back(taskList(kinds[i]));
    return out;
}

std::vector<Answer> WorldModel::monsterKilled(uint32_t kind) {
    return advanceGoals([&](int taskKind, uint32_t task) {
        return goalOf(taskInt(taskKind, task, "task_subtype")) == Goal::Kill &&
               static_cast<uint32_t>(taskInt(taskKind, task, "task_condition_target_id")) == kind;
    });
}

std::vector<Answer> WorldModel::gathered(const collect_req_s& req) {
    const int kind = kindOf(req.kind);
    return advanceGoals([&](int taskKind, uint32_t task) {
        return taskKind == kind && task == req.task_id &&
               goalOf(taskInt(taskKind, task, "task_subtype")) == Goal::Gather &&
               static_cast<uint32_t>(taskInt(taskKind, task, "task_condition_target_id")) == req.object_id;
    });
}

// The task row's rewards: experience (and the levels it reaches), money, goods and the job's piece.
std::vector<Answer> WorldModel::handInRewards(int kind, uint32_t task, player_subset* player) {
    std::vector<Answer> out = gainExperience(static_cast<uint32_t>(std::max(0, taskInt(kind, task, "task_actual_combat"))),
                                             player);
    const auto silver = static_cast<uint32_t>(std::max(0, taskInt(kind, task, "task_sliver")));
    const auto yuanbao = static_cast<uint32_t>(std::max(0, taskInt(kind, task, "task_yuanbao")));
    if (silver > 0 || yuanbao > 0) {
        player->bag_silver = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{player->bag_silver} + silver, UINT32_MAX));
        player->bag_yuanbao = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{player->bag_yuanbao} + yuanbao, UINT32_MAX));
        const other_reward_res_s money{0, player->bag_silver, player->bag_yuanbao, player->reputation, player->cultivation};
        out.push_back(answerOf(0xF241, money, kOtherRewardResDesc,
                               "silver=" + num(money.sliver) + " yuanbao=" + num(money.yuanbao)));
    }
    const std::string id = num(task);
    uint32_t goods = 0, count = 0;
    if (goodsAndCount(csv_data_fid(taskTable(kind).csv, id.c_str(), "task_reward"), &goods, &count))
        out.push_back(give(goods, count));
    if (kind == kMainKind)
        if (const uint32_t piece = jobPiece(csv_data_fid(taskTable(kind).csv, id.c_str(), "equip"), player->job))
            out.push_back(give(piece, 1, 0));
    return out;
}

// The gain shown first; a level reached follows as the level-up and the experience left over.
std::vector<Answer> WorldModel::gainExperience(uint32_t gain, player_subset* player) const {
    if (gain == 0) return {};
    uint64_t exp = uint64_t{player->exp} + gain;
    std::vector<Answer> out;
    auto expPush = [&](uint8_t shown) {
        const reward_exp_res_s r{player->level, player->exp, player->exp_next, shown};
        return answerOf(0xF240, r, kRewardExpResDesc,
                        "level=" + num(r.level) + " exp=" + num(r.exp) + "/" + num(r.exp_next));
    };
    player->exp = static_cast<uint32_t>(std::min<uint64_t>(exp, UINT32_MAX));
    out.push_back(expPush(1));
    int raised = 0;
    while (player->exp_next > 0 && player->exp >= player->exp_next && raised < kLevelsAtOnce) {
        player->exp -= player->exp_next;
        ++player->level;
        ++raised;
        const int need = cellInt(levels_, player->level, "level_exp");
        if (need > 0) player->exp_next = static_cast<uint32_t>(need);
        level_up_res_s up{};
        up.crit = static_cast<uint16_t>(std::min<uint32_t>(player->crit, UINT16_MAX));
        up.dodge = static_cast<uint16_t>(std::min<uint32_t>(player->dodge, UINT16_MAX));
        up.hp_max = player->hp_max;
        up.mp_max = player->mp_max;
        up.attack = player->attack;
        up.defence = player->defence;
        up.level = player->level;
        player->hp = player->hp_max;
        player->mp = player->mp_max;
        out.push_back(answerOf(0xF231, up, kLevelUpResDesc, "level=" + num(up.level)));
    }
    if (raised > 0) out.push_back(expPush(0));
    return out;
}

}  // namespace standin_game
