/*
 * Turns skill and task replies into store records and then tells observers by name. Skill values
 * go through copySkillValues; the list reply also completes each entry from the skill table, while
 * an upgrade patches an entry that the list reply has already built. The task lists share one
 * path: decode, let the main list report its old head, refill, then post the command id. The list
 * handlers decode into local vectors first, so an incomplete packet leaves the store's lists as
 * they were.
 */
#include "Net/handlers/SkillTaskHandlers.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "Common/packet.h"
#include "Common/utf8fit.h"
#include "Net/handlers/HandlerSupport.h"
#include "engine/platform/Analytics.h"

using handlers::decodeAndNotify;
using handlers::decodeList;
using handlers::postInt;
using handlers::postRecord;

namespace {

constexpr uint16_t kMainTaskListCmd = 0xF601;
constexpr uint16_t kRTaskListCmd = 0xF611;
constexpr uint16_t kRTaskListAgainCmd = 0xF612;
constexpr uint16_t kEventTaskListCmd = 0xF621;
constexpr uint16_t kFinishTaskCmd = 0xF608;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// Wire fields 1-21; the learnt flag and the table's columns are the caller's.
void copySkillValues(const skill_res_s& wire, skill_sys_s* entry) {
    entry->level = static_cast<uint8_t>(wire.level);
    entry->base_level = static_cast<uint8_t>(wire.base_level);
    entry->sk_cd = wire.sk_cd;
    entry->mp_cost = wire.mp_cost;
    // The names shift between the two records: wire value12, value16 and value20 become entry
    // value18, value20 and value22, so value20 on one side is not value20 on the other.
    entry->value18 = static_cast<uint16_t>(wire.value12);
    entry->value20 = static_cast<uint16_t>(wire.value16);
    entry->value22 = static_cast<uint16_t>(wire.value20);
    // The length comes from the wire array, so the entry's array must be at least as long.
    std::copy(std::begin(wire.values), std::end(wire.values), std::begin(entry->values));
    entry->sk_id = wire.sk_id;
}

// N is deduced from the destination array, so each text field is copied with its own size as the
// limit.
template <size_t N>
void copyCell(char (&out)[N], const csv_s* table, const char* id, const char* column) {
    const char* text = csv_text_fid(table, id, column, "");
    utf8_copy(out, N, text, std::strlen(text));
}

// A skill the table does not list keeps its table fields zero and empty.
void fillFromSkillTable(skill_sys_s* entry) {
    const csv_s* table = store()->getSkillSysTable();
    // The table is looked up by the id as decimal text, so sk_id must be set before this runs. The
    // key points into this string, which has to live until the last lookup.
    const std::string id = std::to_string(entry->sk_id);
    const char* key = id.c_str();
    entry->type = static_cast<uint8_t>(csv_int_fid(table, key, "skill_type", 0));
    entry->job = static_cast<uint8_t>(csv_int_fid(table, key, "skill_job", 0));
    entry->tlevel = static_cast<uint8_t>(csv_int_fid(table, key, "skill_tlevel", 0));
    entry->distance = static_cast<uint16_t>(csv_int_fid(table, key, "skill_attact_distance", 0));
    entry->range = static_cast<uint16_t>(csv_int_fid(table, key, "skill_range", 0));
    entry->time_d = static_cast<uint32_t>(csv_int_fid(table, key, "skill_time_d", 0));
    copyCell(entry->name, table, key, "skill_name");
    copyCell(entry->describe, table, key, "skill_describe");
    copyCell(entry->music, table, key, "skill_music");
    copyCell(entry->icon, table, key, "skill_icon");
}


// The task type the analytics kit files a newly offered task under, 0 for none.
int analyticsTaskType(uint16_t kind) {
    // Kind 3 gives 4, for example, while kind 2 falls to the default 0, which the caller takes as
    // nothing to report.
    switch (kind) {
        case 1: return 2;
        case 3: return 4;
        case 4: return 6;
        default: return 0;
    }
}

// Progress of the task that headed the main list before the new one replaces it.
void reportTaskProgress(const OwnedList<tasklistres_s>& tasks) {
    if (tasks.empty()) return;
    const tasklistres_s& head = *tasks.front();
    const std::string id = std::to_string(head.task_id);
    // State 1 reports completion whatever the kind. State 2 reports a start only for a kind with a
    // type: kind 4 starts as type 6, kind 2 is left unreported. Other states report nothing.
    if (head.state == 1) {
        eng::Analytics::shared().onTaskComplete(id);
    } else if (head.state == 2) {
        if (int type = analyticsTaskType(head.kind)) eng::Analytics::shared().onTaskBegin(id, type);
    }
}

template <class T>
void refillTasks(OwnedList<T>* tasks, const std::vector<T>& decoded) {
    // Clearing frees the old records, so a pointer to a task taken before the refill is no longer
    // valid after it.
    tasks->clear();
    // Records with task id 0 are dropped, so a reply holding only such records leaves the list
    // empty.
    for (const T& task : decoded)
        if (task.task_id != 0) tasks->push_back(std::make_unique<T>(task));
}

// Only the main list reports: onReplace sees the list before the reply replaces it.
template <class T, size_t N>
int taskList(pkt_head_s* head, buf_s* buf, const field_desc_s (&table)[N], OwnedList<T>* tasks,
             void (*onReplace)(const OwnedList<T>&) = nullptr) {
    std::vector<T> decoded;
    int len = decodeList(buf, table, &decoded);
    if (len < 0) return -1;
    // This has to come before the refill, which destroys the records the callback reads.
    if (onReplace) onReplace(*tasks);
    refillTasks(tasks, decoded);
    // The command id travels with the post so that an observer can tell which list changed.
    postInt("gmm_cs_update_task_list", head->cmdid);
    return len;
}

}  // namespace

// Starts from a zeroed entry and fills it in two steps whose order matters: the wire values bring
// sk_id, which the table lookup then uses as its key. The learnt flag is set here and not in
// copySkillValues, so an upgrade leaves it alone.
skill_sys_s buildSkill(const skill_res_s& wire) {
    skill_sys_s entry{};
    copySkillValues(wire, &entry);
    entry.learnt = wire.learnt;
    fillFromSkillTable(&entry);
    return entry;
}

int handlerSkillListResPacket(buf_s* buf) {
    std::vector<skill_res_s> decoded;
    int len = decodeList(buf, kSkillResDesc, &decoded);
    if (len < 0) return -1;
    // Refilled in place: the storage moves only when the list grows.
    std::vector<skill_sys_s>* skills = store()->getPlayerSkillBaseVec();
    skills->clear();
    // Records with skill id 0 are skipped. A complete reply without usable records leaves the
    // player with an empty skill list.
    for (const skill_res_s& wire : decoded)
        if (wire.sk_id != 0) skills->push_back(buildSkill(wire));
    return len;
}

// The call is given only the answer record, so the skill list itself is not changed here.
int handlerSkillLearnResPacket(buf_s* buf) {
    return decodeAndNotify(buf, kLearnSkillResDesc, store()->getLearnSkillResStruct(), "learnSkillResRcv");
}

int handlerSkillUpgradePacket(buf_s* buf) {
    skill_res_s wire{};
    int len = depacket(buf, kSkillResDesc, field_count(kSkillResDesc), &wire);
    if (len < 0) return -1;
    std::vector<skill_sys_s>* skills = store()->getPlayerSkillBaseVec();
    auto it = std::find_if(skills->begin(), skills->end(),
                           [&](const skill_sys_s& entry) { return entry.sk_id == wire.sk_id; });
    // An upgrade for a skill that is not in the list is consumed without a post, and no entry is
    // created for it.
    if (it == skills->end()) return len;
    copySkillValues(wire, &*it);
    // The address points into the store's vector, so it holds only until the list is next refilled
    // or grows.
    postRecord("skill_upgrade", &*it);
    return len;
}

int handlerShortcutSkillResPacket(buf_s* buf) {
    std::vector<skill_shortcutkey_res_s> decoded;
    int len = decodeList(buf, kSkillShortcutKeyResDesc, &decoded);
    if (len < 0) return -1;
    OwnedList<skill_shortcutkey_res_s>* shortcuts = store()->getPlayerShortcutSkillList();
    // An empty stored list marks the first push. If that push has no records the list stays empty,
    // and the next one counts as the first again.
    if (shortcuts->empty()) {
        for (const auto& key : decoded) shortcuts->push_back(std::make_unique<skill_shortcutkey_res_s>(key));
        postInt("skillShortcurListInit", 0);
        return len;
    }
    // Later pushes match slots by position, not by key, and the shorter length limits the loop:
    // with 8 stored slots and 5 decoded ones, the first 5 change and the other 3 keep their skill.
    const size_t n = std::min(shortcuts->size(), decoded.size());
    for (size_t i = 0; i < n; ++i) (*shortcuts)[i]->skill_id = decoded[i].skill_id;
    postInt("skillShortcutSelected", 0);
    return len;
}

int handlerTaskList(pkt_head_s* head, buf_s* buf) {
    switch (head->cmdid) {
        case kMainTaskListCmd:
            return taskList(head, buf, kTaskListResDesc, store()->getTaskItemListVec(), &reportTaskProgress);
        case kRTaskListCmd:
        case kRTaskListAgainCmd: return taskList(head, buf, kRTaskListResDesc, store()->getRTaskItemListVec());
        // Event tasks share the main list's wire layout but have their own store list, and pass no
        // callback, so they report no progress.
        case kEventTaskListCmd: return taskList(head, buf, kTaskListResDesc, &store()->m_YZQKTaskItemListVec);
        // Not ours to read, but the packet still has to leave the buffer.
        default: return handlers::removePacket(buf);
    }
}

int handlerFinishTask(pkt_head_s* head, buf_s* buf) {
    std::vector<finish_task_res_s> decoded;
    int len = decodeList(buf, kFinishTaskResDesc, &decoded);
    if (len < 0) return -1;
    // An answer without a record carries no result to act on.
    if (decoded.empty()) return len;
    // Only the first record counts. It is stored before the posts, so observers of either outcome
    // can read it there.
    const finish_task_res_s answer = decoded.front();
    *store()->getTaskConfirmRes() = answer;
    if (answer.result != 0) {
        // Refused: nothing changes, the tracker only tells the player.
        postInt("wm_task_confirm_refused", head->cmdid);
        return len;
    }
    // Accepting and finishing both refresh the task list view; only the finish command adds the
    // award notice with the task id.
    postInt("gmm_cs_update_task_list", head->cmdid);
    if (head->cmdid == kFinishTaskCmd) postInt("wm_task_award_notice", answer.task_id);
    return len;
}
