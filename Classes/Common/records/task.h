#pragma once
// Task records: list entries, accept and finish answers, the task display record, the guide's
// goods, game-copy progress and offline practice.

#include <cstdint>
#include <string>

#include "Common/records/layout.h"

// One main or event task (list element of 0xF601 and 0xF621).
struct tasklistres_s {
    uint16_t task_id;  // 0: the entry is dropped
    uint8_t state;     // 0 accepted, 1 conditions met, 2 can be accepted
    uint8_t flag;
    uint16_t progress;
    uint16_t kind;  // 1 main, 3 daily, 4 dice-board event
};
RECORD_SIZE(tasklistres_s, 8);
RECORD_AT(tasklistres_s, state, 2);
RECORD_AT(tasklistres_s, progress, 4);
RECORD_AT(tasklistres_s, kind, 6);
inline constexpr field_desc_s kTaskListResDesc[] = {
    FD(tasklistres_s, task_id), FD(tasklistres_s, state), FD(tasklistres_s, flag),
    FD(tasklistres_s, progress), FD(tasklistres_s, kind),
};

// One repeatable task (list element of 0xF611 and 0xF612).
struct rtasklistres_s {
    uint16_t task_id;
    uint8_t state;
    uint8_t flag;
    uint16_t progress;
    uint16_t kind;
    uint8_t quality;  // 1-5
    uint8_t counter1;
    uint8_t counter2;
    uint8_t free_flush;
};
RECORD_SIZE(rtasklistres_s, 12);
RECORD_AT(rtasklistres_s, quality, 8);
RECORD_AT(rtasklistres_s, free_flush, 11);
inline constexpr field_desc_s kRTaskListResDesc[] = {
    FD(rtasklistres_s, task_id),  FD(rtasklistres_s, state),    FD(rtasklistres_s, flag),
    FD(rtasklistres_s, progress), FD(rtasklistres_s, kind),     FD(rtasklistres_s, quality),
    FD(rtasklistres_s, counter1), FD(rtasklistres_s, counter2), FD(rtasklistres_s, free_flush),
};

// 0xF602 (accept) and 0xF608 (finish).
struct finish_task_res_s {
    uint16_t task_id;
    uint8_t result;  // 0 success
};
RECORD_SIZE(finish_task_res_s, 4);
inline constexpr field_desc_s kFinishTaskResDesc[] = {
    FD(finish_task_res_s, task_id),
    FD(finish_task_res_s, result),
};

// The task display record the tracker builds from a list entry and the task tables. Never sent;
// readers go by member, not by byte offset.
struct tagTASKITEMDATA {
    int nTaskID = 0;
    std::string strName;
    std::string strCondition;
    std::string strDesc;
    std::string strReward;
    int nLowLevel = 0;
    int nYuanbao = 0;
    int nSilver = 0;
    int nExp = 0;
    int nExperience = 0;
    int nActualCombat = 0;
    int nSubType = 0;
    std::string strKindText;
    int nKind = 0;
    std::string strSpare1;
    int nTargetMap = 0;
    std::string strSceneName;
    int nReplyNpc = 0;
    std::string strSpare2;
    int nAcceptNpc = 0;
    int nTargetID = 0;
    std::string strSpare3;
    int nState = 0;
    int nFlag = 0;
    int nRequired = 0;
    int nProgress = 0;
    int nQuality = 0;
    int nCounter1 = 0;
    int nCounter2 = 0;
    int nFreeFlush = 0;
    int nSpare = 0;
};

// Request 0x0607: an object of a collect task was gathered. No reply of its own.
struct collect_req_s {
    uint32_t role_id;    // the own role, written when the progress bar starts
    uint16_t task_id;
    uint16_t kind;       // the task's kind
    uint16_t object_id;  // the gathered object's monster id (the task's target)
};
RECORD_SIZE(collect_req_s, 12);
RECORD_AT(collect_req_s, task_id, 4);
RECORD_AT(collect_req_s, kind, 6);
RECORD_AT(collect_req_s, object_id, 8);
inline constexpr field_desc_s kCollectReqDesc[] = {
    FD(collect_req_s, role_id),
    FD(collect_req_s, task_id),
    FD(collect_req_s, kind),
    FD(collect_req_s, object_id),
};

// The goods a finished task granted, for the use-item and equipment guides.
struct guide_goods_info_s {
    uint32_t task_id;
    uint32_t unknown4;
    uint32_t goods_id;  // goods or equipment id
    uint32_t kind;      // guide kind
};
RECORD_SIZE(guide_goods_info_s, 16);

// 0xF224: game-copy progress and remaining counts (counters packed as decimal digits).
struct game_copy_res_s {
    uint32_t values[15];
};
RECORD_SIZE(game_copy_res_s, 60);
inline constexpr field_desc_s kGameCopyResDesc[] = {
    FDA(game_copy_res_s, values, 0),  FDA(game_copy_res_s, values, 1),
    FDA(game_copy_res_s, values, 2),  FDA(game_copy_res_s, values, 3),
    FDA(game_copy_res_s, values, 4),  FDA(game_copy_res_s, values, 5),
    FDA(game_copy_res_s, values, 6),  FDA(game_copy_res_s, values, 7),
    FDA(game_copy_res_s, values, 8),  FDA(game_copy_res_s, values, 9),
    FDA(game_copy_res_s, values, 10), FDA(game_copy_res_s, values, 11),
    FDA(game_copy_res_s, values, 12), FDA(game_copy_res_s, values, 13),
    FDA(game_copy_res_s, values, 14),
};

// 0xF670.
struct offline_practice_res_s {
    uint32_t offline_seconds;
    uint32_t exp_waiting;
    uint32_t remaining_seconds;
};
RECORD_SIZE(offline_practice_res_s, 12);
inline constexpr field_desc_s kOfflinePracticeResDesc[] = {
    FD(offline_practice_res_s, offline_seconds),
    FD(offline_practice_res_s, exp_waiting),
    FD(offline_practice_res_s, remaining_seconds),
};

// Request 0x0601: the three task lists.
struct task_list_req_s {
    uint32_t role_id;
    uint16_t level;
};
RECORD_SIZE(task_list_req_s, 8);
RECORD_AT(task_list_req_s, level, 4);
inline constexpr field_desc_s kTaskListReqDesc[] = {
    FD(task_list_req_s, role_id),
    FD(task_list_req_s, level),
};

// Requests 0x0602 (accept) and 0x0608 (hand in).
struct task_op_req_s {
    uint32_t role_id;
    uint16_t task_id;
    uint16_t kind;
};
RECORD_SIZE(task_op_req_s, 8);
RECORD_AT(task_op_req_s, task_id, 4);
RECORD_AT(task_op_req_s, kind, 6);
inline constexpr field_desc_s kTaskOpReqDesc[] = {
    FD(task_op_req_s, role_id),
    FD(task_op_req_s, task_id),
    FD(task_op_req_s, kind),
};

// Request 0x0612: draw the quality of the shown daily task anew; answered by 0xF612, the daily list.
struct rtask_flush_req_s {
    uint32_t role_id;
    uint16_t task_id;
};
RECORD_SIZE(rtask_flush_req_s, 8);
RECORD_AT(rtask_flush_req_s, task_id, 4);
inline constexpr field_desc_s kRTaskFlushReqDesc[] = {
    FD(rtask_flush_req_s, role_id),
    FD(rtask_flush_req_s, task_id),
};

// The payload of "update_task_tip_wnd": the tracker reloads the kind's list on operation 3.
struct task_tip_req_s {
    uint32_t task_id;
    uint32_t kind;
    uint32_t operation;
    uint32_t state;
};
RECORD_SIZE(task_tip_req_s, 16);

// 0x0270: a guide step reached, reported to the server (no answer is read).
struct guide_step_req_s {
    uint32_t step;
    uint32_t role_id;
};
RECORD_SIZE(guide_step_req_s, 8);
inline constexpr field_desc_s kGuideStepReqDesc[] = {
    FD(guide_step_req_s, step),
    FD(guide_step_req_s, role_id),
};
