// Automatic task doing: choosing the destination (autoDoTask), the per-frame arrival check and its
// hand-over (tick), taps on tracked tasks, and the event tasks of the dice-board event.

#include "Common/GlobalDataMgr.h"
#include "GameScene/Map/NPCObject.h"
#include "GameScene/TaskSys/qzCTaskTipView.h"
#include "engine/base/String.h"

using namespace task_tables;

namespace {

// Both values are half sides, so the square round an NPC is 120 across and the one round a monster
// or gathering point is 50.
constexpr float kStandingHalf = 60;  // the player stands at an NPC or the default point
constexpr float kAreaHalf = 25;      // at a monster or gathering point
constexpr int kSkipWalkIds[] = {17010, 17028, 17034, 17041, 17062};  // compared with id - 1

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

void post(const char* name, const eng::NotificationPayload& p = {}) { eng::NotificationCenter::shared().post(name, p); }
void postInt(const char* name, int v) { post(name, eng::NotificationPayload::ofInt(v)); }

// The edges count as inside: with a centre x of 100 and a half of 60, an x from 40 to 160 passes.
bool inSquare(eng::Vec2 p, eng::Vec2 centre, float half) {
    return p.x >= centre.x - half && p.x <= centre.x + half && p.y >= centre.y - half && p.y <= centre.y + half;
}

// The half side of the square the arrival check tests for a task in a state.
float arrivalHalf(int kind, int state, int subtype) {
    // In the other states the goal is an NPC or the default point, so the narrow square is limited
    // to accepted tasks. An accepted daily game copy gets 25, an accepted main one 60.
    if (state != kStateAccepted) return kStandingHalf;
    const bool area = subtype == kSubKillA || subtype == kSubKillB || subtype == kSubCollect ||
                      (kind != kKindMain && subtype == kSubGameCopy);
    return area ? kAreaHalf : kStandingHalf;
}

// The id, state and subtype of what the arrival check follows.
struct Followed {
    int id;
    int kind;
    int state;
    int subtype;
    TaskRow row;
};
// The kind is worked out from the id by kindOfId, not taken from the kind that was passed to
// autoDoTask. The row is kept so that tick can read further columns from it.
Followed followed(int id, int state) {
    const int kind = kindOfId(id);
    TaskRow row(kind, id);
    return {id, kind, state, row.number("task_subtype"), row};
}

// The table holds ids one below the task meant: task 17011 is skipped because 17011 - 1 is 17010,
// while task 17010 itself is not.
bool skipsAcceptWalk(int taskId) {
    for (int skip : kSkipWalkIds)
        if (taskId - 1 == skip) return true;
    return false;
}

}  // namespace

// --- the arrival check's schedule and the move requests ---

void qzCTaskTipView::startArrivalCheck() { schedule(&qzCTaskTipView::tick, 0); }

void qzCTaskTipView::stopArrivalCheck() { unschedule(&qzCTaskTipView::tick); }

// The near point is used when the destination is on the player's present map, the far point
// otherwise. Map and point are stored in the member because tick tests the player against them and
// the move request carries a pointer to them.
void qzCTaskTipView::aimAt(const Destination& d) {
    m_AutoMovePoint.map_id = d.map;
    const eng::Vec2 at = d.map == task_world::playerMap() ? d.near : d.far;
    m_AutoMovePoint.x = at.x;
    m_AutoMovePoint.y = at.y;
}

// With check set, m_nCurTaskID and m_nAutoTaskState must already describe the new task, since the
// square is derived from them. For an accepted kill task a player 40 units off still walks (40 >
// 25); for a hand-in at an NPC the same distance counts as being there (40 < 60).
void qzCTaskTipView::walkUnlessThere(const Destination& d, bool check) {
    // This comes before the early return below, so a player who already stands at the goal still
    // gets the hand-over from tick.
    if (check) startArrivalCheck();
    aimAt(d);
    // Standing inside the square the arrival check tests, the check hands over on its next frame;
    // a walk that starts no check keeps the plain square.
    float half = kStandingHalf;
    if (check) {
        const Followed f = followed(m_nCurTaskID, m_nAutoTaskState);
        half = arrivalHalf(f.kind, f.state, f.subtype);
    }
    if (d.map == task_world::playerMap() &&
        inSquare(task_world::playerPosition(), {m_AutoMovePoint.x, m_AutoMovePoint.y}, half))
        return;
    // The payload is the address of the member, not a copy, so the next aimAt changes what a kept
    // pointer would show.
    post("wm_auto_move_s", eng::NotificationPayload::ofPointer(&m_AutoMovePoint));
}

// Unlike walkUnlessThere this posts the move request even when the player is already inside the
// square, and the arrival check is started in all cases.
void qzCTaskTipView::walkTo(const Destination& d) {
    aimAt(d);
    startArrivalCheck();
    post("wm_auto_move_s", eng::NotificationPayload::ofPointer(&m_AutoMovePoint));
}

void qzCTaskTipView::postLevelTip(int lowLevel) {
    std::string tip = "不够" + std::to_string(lowLevel) + "级，未达到任务接取等级。";
    post("wm_task_show_uilayer_tips", eng::NotificationPayload::ofObject(eng::String::create(std::move(tip))));
}

// The payload points at a local, so the pointer is valid only until this function returns; an
// observer that needs the values later has to copy them.
void qzCTaskTipView::postGameCopyWindow(int npcId, uint32_t copyMap) {
    game_copy_npc_s copy{static_cast<uint32_t>(npcId), copyMap};
    post("SHOW_GAMECOPY_WINDOW", eng::NotificationPayload::ofPointer(&copy));
}

// --- choosing the destination ---

void qzCTaskTipView::autoDoTask(int taskId, int state, int kind, int mode) {
    // Both members are written first because walkUnlessThere and tick read the task from them
    // rather than from arguments. An id of zero or below is recorded too, but starts no walk.
    m_nAutoTaskState = state;
    m_nCurTaskID = taskId;
    if (taskId <= 0) return;
    // The check of the previous task ends here. Branches that open a guide, a window or a tip
    // return without starting a new one, so tick does not run on for them against the old point.
    stopArrivalCheck();
    switch (kind) {
        case kKindMain: autoDoMain(taskId, state, mode); return;
        case kKindDaily:
        case kKindEvent: autoDoOther(taskId, state, kind); return;
        // An unknown kind walks to the default point without an arrival check, so nothing is
        // handed over there.
        default: walkUnlessThere(defaultDestination(), false); return;
    }
}

void qzCTaskTipView::autoDoMain(int taskId, int state, int mode) {
    const TaskRow row = TaskRow::main(taskId);
    const int subtype = row.number("task_subtype");
    switch (state) {
        case kStateAccepted: {
            const int target = row.number("task_condition_target_id");
            // This test stands before the subtype tests, so it also holds for operation and game
            // copy tasks: a target at or below the limit ends the call with nothing posted.
            if (target <= kLastNonNpcId) return;
            if (subtype == kSubTalk) return walkUnlessThere(npcDestination(target), true);
            if (isOperation(subtype)) return postInt("wm_guide_show_operate_wnd", subtype);
            if (subtype == kSubKillA || subtype == kSubKillB || subtype == kSubCollect)
                return walkUnlessThere(monsterDestination(target), true);
            if (subtype == kSubGameCopy || subtype == kSubGameCopyNpc) {
                // The map of the target monster tells which copy the task needs. If the player is
                // already on it there is nothing to open; otherwise the copy window is posted
                // instead of a walk.
                const uint32_t copyMap = monsterDestination(target).map;
                if (copyMap == task_world::playerMap()) return;
                const int npc = subtype == kSubGameCopy ? kGameCopyNpcId : row.number("task_acceptnpc");
                return postGameCopyWindow(npc, copyMap);
            }
            return walkUnlessThere(defaultDestination(), true);
        }
        case kStateComplete:
            // Finished copy and operation tasks are not walked to the reply NPC automatically. A
            // tap does walk there, as tapMain has no such exception.
            if ((subtype >= kSubGameCopy && subtype <= kSubLastOperation) || subtype == kSubGameCopyNpc) return;
            return walkUnlessThere(npcDestination(row.number("task_replynpc")), true);
        case kStateAcceptable: {
            // Select mode does not lead the player to the NPC that offers a main task; that takes
            // another mode, such as kModeGoto.
            if (mode == kModeSelect || skipsAcceptWalk(taskId)) return;
            guide_goods_info_s& guide = store()->m_GuideGoodsInfo;
            // The goods guide stores the task id less one: a stored 17020 holds back task 17021.
            // Clearing the record makes this work once, so the next call for the same task goes on
            // to the level test and the walk.
            if (static_cast<uint32_t>(taskId - 1) == guide.task_id) {
                guide.task_id = 0;
                guide.goods_id = 0;
                return;
            }
            // A row without the column has no level limit. With a limit of 30, a level 29 player
            // gets the tip and no walk, while a level 30 player walks.
            if (row.has("task_low_level")) {
                const int low = row.number("task_low_level");
                if (low > store()->getPlayer()->level) return postLevelTip(low);
            }
            return walkUnlessThere(npcDestination(row.number("task_acceptnpc")), true);
        }
        default: return walkUnlessThere(defaultDestination(), true);
    }
}

// Daily and event tasks differ from main ones here: a game copy is walked to like a monster point
// instead of opening the window, and neither the level nor the lower limit of the target id is
// tested.
void qzCTaskTipView::autoDoOther(int taskId, int state, int kind) {
    const TaskRow row(kind, taskId);
    const int subtype = row.number("task_subtype");
    switch (state) {
        case kStateAccepted: {
            const int target = row.number("task_condition_target_id");
            if (subtype == kSubTalk) return walkUnlessThere(npcDestination(target), true);
            if (subtype == kSubKillA || subtype == kSubKillB || subtype == kSubCollect || subtype == kSubGameCopy)
                return walkUnlessThere(monsterDestination(target), true);
            return walkUnlessThere(defaultDestination(), true);
        }
        case kStateComplete:
            // A finished event task is not walked to an NPC; a tap on it posts a finish notice
            // instead, see tapOther.
            if (kind == kKindEvent) return;
            return walkUnlessThere(npcDestination(row.number("task_replynpc")), true);
        case kStateAcceptable: return walkUnlessThere(npcDestination(row.number("task_acceptnpc")), true);
        default: return walkUnlessThere(defaultDestination(), true);
    }
}

// --- arrival and hand-over ---

void qzCTaskTipView::tick(float) {
    // The task is read afresh on each call, so a change of the current id or state takes effect
    // without restarting the check.
    const Followed f = followed(m_nCurTaskID, m_nAutoTaskState);
    const char* targetColumn = f.state == kStateAccepted     ? "task_condition_target_id"
                               : f.state == kStateComplete   ? "task_replynpc"
                               : f.state == kStateAcceptable ? "task_acceptnpc"
                                                             : nullptr;
    const int target = targetColumn ? f.row.number(targetColumn) : 0;
    // The map is compared first because the stored coordinates mean something only on the
    // destination's map.
    if (m_AutoMovePoint.map_id != task_world::playerMap()) return;
    if (!inSquare(task_world::playerPosition(), {m_AutoMovePoint.x, m_AutoMovePoint.y},
                  arrivalHalf(f.kind, f.state, f.subtype)))
        return;
    const std::map<int32_t, Unit*> units = task_world::units();
    // Returning before stopArrivalCheck leaves the check scheduled, so the hand-over is tried
    // again on the next frame until the map has units.
    if (units.empty()) return;
    // Only an NPC takes the task over; a monster of the target's id is left to the fight.
    NPCObject* npc = task_world::npcIn(units, target);
    // Observers of the posts below may release the NPC or this tracker; the two references keep
    // them alive until the function ends. The NPC may be null here.
    eng::RefPtr<NPCObject> keep(npc);
    eng::RefPtr<qzCTaskTipView> self(this);
    // Stopped before anything is posted, so the hand-over happens once, and a check that an
    // observer starts for a following task is not cancelled afterwards.
    stopArrivalCheck();
    if (f.kind == kKindMain && f.state == kStateAccepted &&
        (f.subtype == kSubGameCopy || f.subtype == kSubGameCopyNpc)) {
        // Arriving at the NPC of a copy task ends here: the copy lies on another map, so its
        // window opens and no fight begins. When the point reached is on the copy map itself, the
        // code goes on below.
        const uint32_t copyMap = lastCopyMapOf(target);
        if (copyMap != m_AutoMovePoint.map_id) {
            const int copyNpc = f.subtype == kSubGameCopy ? kGameCopyNpcId : f.row.number("task_acceptnpc");
            return postGameCopyWindow(copyNpc, copyMap);
        }
    }
    postInt("wm_task_current_state_change", 5);
    // The dialog opens in any state as long as the target is an NPC on this map. An accepted task
    // still goes on to the subtype tests afterwards.
    if (npc) {
        post("wm_task_auto_stop");
        post("show_task_content_wnd", eng::NotificationPayload::ofObject(npc));
    }
    if (f.state != kStateAccepted) return;
    if (f.subtype == kSubCollect) {
        post("wm_task_auto_stop");
        // Gathering is told the task id, whereas the fight below is told the id of the target.
        postInt("wm_task_auto_collect", f.id);
    } else if (isKill(f.subtype) || f.subtype == kSubGameCopyNpc) {
        postInt("wm_task_auto_kill_monster_begin", target);
    }
}

// --- taps ---

void qzCTaskTipView::recordTask(int taskId, int state) {
    // A tap also writes the id to the store, which autoDoTask does not do.
    m_nAutoTaskState = state;
    m_nCurTaskID = taskId;
    store()->setCurTaskID(taskId);
    stopArrivalCheck();
}

void qzCTaskTipView::listItemTouched(eng::Touch*, CTaskListUI* list, CTaskListItemUI* item) {
    removeGuideArrowAction();
    if (!item || !list) return;
    const ::Node* node = item->getNode();
    if (!node) return;
    // Id, kind and state are copied out before the first post, as an observer may rebuild the list
    // and destroy the item with its node.
    const int id = node->m_uId;
    const int kind = node->m_nKind;
    const int state = node->m_nValue;
    // Lifts the hold that keeps initYZQKTaskLogic from carrying on with an event task by itself.
    m_bAutoDoHeld = false;
    eng::RefPtr<qzCTaskTipView> self(this);
    post("wm_task_auto_kill_monster_end");
    stopArrivalCheck();
    switch (kind) {
        case kKindMain: tapMain(id, state); return;
        case kKindDaily:
        case kKindEvent: tapOther(id, state, kind); return;
        default: walkTo(defaultDestination()); return;
    }
}

void qzCTaskTipView::tapMain(int taskId, int state) {
    if (taskId <= kLastTrackedMainId) return;
    const auto& main = *store()->getTaskItemListVec();
    if (!main.empty()) {
        // The front entry of the store's main list decides: an item with a different id is
        // ignored, and the state comes from the entry because the item may show an older one. With
        // an empty list the item's own state is used.
        if (main.front()->task_id != taskId) return;
        state = main.front()->state;
    }
    recordTask(taskId, state);
    const TaskRow row = TaskRow::main(taskId);
    const int subtype = row.number("task_subtype");
    switch (state) {
        case kStateAccepted: {
            const int target = row.number("task_condition_target_id");
            if (target <= kLastNonNpcId) return;
            if (subtype == kSubTalk) return walkTo(npcDestination(target));
            if (isOperation(subtype)) return postInt("wm_guide_show_operate_wnd", subtype);
            if (subtype == kSubKillA || subtype == kSubKillB || subtype == kSubCollect)
                return walkTo(monsterDestination(target));
            if (subtype == kSubGameCopy || subtype == kSubGameCopyNpc) {
                // Inside the copy a tap starts the fight for kSubGameCopy. Elsewhere it walks to
                // the accepting NPC, and tick opens the copy window on arrival if the copy is on
                // another map.
                if (monsterDestination(target).map == task_world::playerMap()) {
                    if (subtype == kSubGameCopy) post("start_game_copy_fight");
                    return;
                }
                return walkTo(npcDestination(row.number("task_acceptnpc")));
            }
            return walkTo(defaultDestination());
        }
        case kStateComplete: return walkTo(npcDestination(row.number("task_replynpc")));
        case kStateAcceptable: {
            const Destination accept = npcDestination(row.number("task_acceptnpc"));
            if (row.has("task_low_level")) {
                const int low = row.number("task_low_level");
                if (low > store()->getPlayer()->level) return postLevelTip(low);
            }
            return walkTo(accept);
        }
        default: return walkTo(defaultDestination());
    }
}

void qzCTaskTipView::tapOther(int taskId, int state, int kind) {
    if (taskId == 0) return;
    recordTask(taskId, state);
    if (kind == kKindDaily) startArrivalCheck();
    const TaskRow row(kind, taskId);
    const int subtype = row.number("task_subtype");
    switch (state) {
        case kStateAccepted: return walkToGoal(taskId, subtype, row.number("task_condition_target_id"));
        case kStateComplete:
            if (kind == kKindEvent) return post("msg_yzqk_finish_task_notice");
            return walkTo(npcDestination(row.number("task_replynpc")));
        case kStateAcceptable: return walkTo(npcDestination(row.number("task_acceptnpc")));
        default: return walkTo(defaultDestination());
    }
}

// --- event tasks ---

void qzCTaskTipView::initYZQKTaskLogic() {
    const auto& events = store()->m_YZQKTaskItemListVec;
    if (events.empty() || !events.front()) return;
    const int id = events.front()->task_id;
    const int state = events.front()->state;
    const int subtype = TaskRow(kKindEvent, id).number("task_subtype");
    // Only the front event task is looked at, and only while it is the task being followed.
    if (m_nCurTaskID != id) return;
    eng::RefPtr<qzCTaskTipView> self(this);
    if (state == kStateAccepted) {
        if (subtype == kSubCollect) postInt("wm_collect_task_begin", id);
        // Forgetting the last notice lets the same task id be announced again when it is completed
        // after a new accept.
        m_nDoneNoticeID = 0;
    } else if (state == kStateComplete) {
        if (subtype == kSubCollect)
            postInt("wm_collect_task_end", id);
        else if (isKill(subtype))
            post("wm_task_auto_kill_monster_end");
    }
    // The id is tested a second time because observers of the posts above can change the current
    // task.
    if (m_nCurTaskID != id || m_bAutoDoHeld || state == kStateAcceptable) return;
    // The id is remembered so that repeated list updates of a completed task post the notice once.
    if (state == kStateComplete && subtype != kSubTalk && m_nDoneNoticeID != id) {
        postInt("wm_task_current_state_change", 1);
        m_nDoneNoticeID = id;
    }
    autoDoTask(id, state, kKindEvent, kModeSelect);
}

void qzCTaskTipView::autoDoYZQKTask() {
    const auto& events = store()->m_YZQKTaskItemListVec;
    if (events.empty() || !events.front()) return;
    // A copy, not a reference: the posts below may rebuild the list and free the entry.
    const tasklistres_s first = *events.front();
    m_bAutoDoHeld = false;
    eng::RefPtr<qzCTaskTipView> self(this);
    post("wm_task_auto_kill_monster_end");
    stopArrivalCheck();
    if (first.kind != kKindEvent) return walkTo(defaultDestination());
    if (first.task_id == 0) return;
    m_nAutoTaskState = first.state;
    m_nCurTaskID = first.task_id;
    // In other states the task is recorded as current without a walk, and the store keeps its
    // previous id.
    if (first.state != kStateAccepted) return;
    store()->setCurTaskID(first.task_id);
    stopArrivalCheck();
    const TaskRow row(kKindEvent, first.task_id);
    walkToGoal(first.task_id, row.number("task_subtype"), row.number("task_condition_target_id"));
}

void qzCTaskTipView::walkToGoal(int taskId, int subtype, int target) {
    if (target <= kLastNonNpcId) return;
    if (subtype == kSubTalk) return walkTo(npcDestination(target));
    if (subtype == kSubCollect) {
        // Gathering is announced before the move request, so its observers have run by the time
        // the walk is asked for.
        postInt("wm_collect_task_begin", taskId);
        return walkTo(monsterDestination(target));
    }
    if (isKill(subtype)) return walkTo(monsterDestination(target));
    walkTo(defaultDestination());
}
