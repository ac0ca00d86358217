// The tracker's list: one rebuild makes the task display records, chooses the current task, tells
// the HUD and the world what changed, and builds the items; and the task markers over the NPCs.

#include <cstdio>
#include <memory>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "GameScene/Map/NPCObject.h"
#include "GameScene/TaskSys/qzCTaskTipView.h"
#include "GameScene/UI/UILayer.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"

using namespace task_tables;

namespace {

constexpr const char* kFont = "DFYuanW7-GB2312.ttf";
constexpr float kFontSize = 15;
constexpr eng::Color3B kWhite{255, 255, 255};
constexpr eng::Color3B kYellow{255, 255, 0};
constexpr const char* kItemNormal = "scene/tasksys/list_item_normal.png";
constexpr const char* kItemSelected = "scene/tasksys/list_item_select.png";
constexpr const char* kItemHot = "scene/tasksys/list_item_hot.png";
constexpr const char* kMainKindWord = "主";
constexpr int kMarkerFromPrevious = 17001;  // a previous task counts above this id

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

void post(const char* name, const eng::NotificationPayload& p = {}) { eng::NotificationCenter::shared().post(name, p); }
void postId(const char* name, int id) { post(name, eng::NotificationPayload::ofInt(id)); }

// The four text columns that all three record builders copy; numbers are left to each builder,
// because the kinds of task read different columns.
void readTexts(const TaskRow& row, tagTASKITEMDATA* r) {
    r->strName = row.text("task_name");
    r->strSceneName = row.text("task_scene_name");
    r->strCondition = row.text("task_condition_description");
    r->strDesc = row.text("task_desc");
}

// Leaves *out as it was when the row lacks the column, so whatever the caller stored beforehand
// serves as the default.
void readWhenPresent(const TaskRow& row, const char* column, int* out) {
    if (row.has(column)) *out = row.number(column);
}

// Stores its own copy, so later changes to r do not reach the cache. emplace keeps an entry that
// already has this ID, which is why updateAllList clears the map before a rebuild.
void addToCache(const tagTASKITEMDATA& r) {
    store()->getTaskItemDataMap()->emplace(r.nTaskID, std::make_unique<tagTASKITEMDATA>(r));
}

// A game-copy task whose copy has no entries left counts as complete, in the record and the list.
void completeSpentGameCopy(tasklistres_s& entry, tagTASKITEMDATA* r) {
    // Needs nState, nSubType and nTargetID already filled in. A task in another state or of
    // another subtype is left alone.
    if (r->nState != kStateAccepted || (r->nSubType != kSubGameCopy && r->nSubType != kSubGameCopyNpc)) return;
    const csv_s* areas = store()->getMapMonsterTable();
    // Without the table the row count is 0 and the loop does not run, so the task stays accepted.
    const int rows = areas ? static_cast<int>(areas->rows) : 0;
    for (int row = static_cast<int>(kCsvFirstDataRow); row < rows; ++row) {
        const char* kind = csv_data_f(areas, row, "moster_id");
        const char* scene = csv_data_f(areas, row, "scene_id_monster");
        if (!kind || !scene || toNumber(kind) != r->nTargetID) continue;
        // One row that matches the target and has no entries left is enough. The loop then runs
        // on, but a further match only writes the same values again.
        if (UILayer::GetNumGameCopy(toNumber(scene), store()->getGameCopyInfo()) > 0) continue;
        // The list entry is changed along with the record because initListItem and
        // updateNpcTaskState read the entry's state, not the record's.
        entry.state = entry.flag = kStateComplete;
        r->nState = r->nFlag = kStateComplete;
    }
}

// Takes the entry by non-const reference, since the last step may switch it to complete.
tagTASKITEMDATA mainRecord(tasklistres_s& entry) {
    tagTASKITEMDATA r;
    r.nTaskID = entry.task_id;
    r.nKind = kKindMain;
    r.strKindText = kMainKindWord;
    const TaskRow row = TaskRow::main(entry.task_id);
    readTexts(row, &r);
    eng::log("data %s", r.strName.c_str());
    eng::log("data %s", r.strName.c_str());
    r.nState = entry.state;
    // Progress is the fallback for the required count: with a progress of 3 and no count column
    // the record reads 3 of 3. A column that is present overwrites it on the next line.
    r.nRequired = entry.progress;
    readWhenPresent(row, "task_condition_munber", &r.nRequired);
    r.nFlag = entry.flag;
    r.nProgress = entry.progress;
    readWhenPresent(row, "task_subtype", &r.nSubType);
    readWhenPresent(row, "task_condition_target_id", &r.nTargetID);
    readWhenPresent(row, "task_replynpc", &r.nReplyNpc);
    readWhenPresent(row, "task_acceptnpc", &r.nAcceptNpc);
    readWhenPresent(row, "task_low_level", &r.nLowLevel);
    // Has to come last, as it judges the state, subtype and target set above; the returned record
    // then already carries the final state.
    completeSpentGameCopy(entry, &r);
    return r;
}

// Reads its number columns without a presence check, unlike mainRecord, and leaves the entry
// unchanged. The quality kept here later picks the reward multipliers in the task window.
tagTASKITEMDATA dailyRecord(const rtasklistres_s& entry) {
    tagTASKITEMDATA r;
    r.nTaskID = entry.task_id;
    r.nKind = entry.kind;
    r.nQuality = entry.quality;
    r.nCounter1 = entry.counter1;
    r.nCounter2 = entry.counter2;
    r.nFreeFlush = entry.free_flush;
    r.strKindText = kMainKindWord;
    const TaskRow row(kKindDaily, entry.task_id);
    readTexts(row, &r);
    r.nState = entry.state;
    r.nRequired = row.number("task_condition_munber");
    r.nFlag = entry.flag;
    r.nProgress = entry.progress;
    r.nSubType = row.number("task_subtype");
    r.nTargetID = row.number("task_condition_target_id");
    r.nReplyNpc = row.number("task_replynpc");
    r.nAcceptNpc = row.number("task_acceptnpc");
    return r;
}

// Fills neither the subtype nor the NPC fields, which keep their defaults; addItem does not read
// them.
tagTASKITEMDATA eventRecord(const tasklistres_s& entry) {
    tagTASKITEMDATA r;
    r.nTaskID = entry.task_id;
    r.nKind = entry.kind;
    const TaskRow row(kKindEvent, entry.task_id);
    readTexts(row, &r);
    r.nState = entry.state;
    r.nFlag = entry.flag;
    r.nProgress = entry.progress;
    r.nTargetID = row.number("task_condition_target_id");
    r.nRequired = row.number("task_condition_munber");
    return r;
}

const char* stateWord(int state) {
    switch (state) {
        case kStateAccepted: return "已接";
        case kStateComplete: return "完成";
        case kStateAcceptable: return "可接";
        default: return "";
    }
}

// Returns null when the label cannot be made, so callers test it before adding it. An anchor of
// {0, 0} puts the lower left corner at the given point, {0, 1} the upper left one.
eng::TextLabel* label(const std::string& text, eng::Size box, eng::TextAlignment align, eng::Color3B colour,
                      eng::Vec2 anchor, eng::Vec2 at) {
    eng::TextLabel* l = eng::TextLabel::create(text, kFont, kFontSize, box, align, eng::VerticalTextAlignment::Top);
    if (!l) return nullptr;
    l->setColor(colour);
    l->setAnchorPoint(anchor);
    l->setPosition(at);
    return l;
}

// Centres the picture by the item's content size, so that size must be set before the call. The
// item becomes the parent; the returned pointer is null when the picture cannot be made.
eng::Sprite* itemPicture(CTaskListItemUI* item, const char* file) {
    eng::Sprite* s = eng::Sprite::create(file);
    if (!s) return nullptr;
    const eng::Size size = item->contentSize();
    s->setPosition(size.width / 2, size.height / 2);
    item->addChild(s);
    return s;
}

}  // namespace

CTaskListItemUI* qzCTaskTipView::listItemAtIndex(CTaskListUI* list, unsigned) {
    return list ? list->dequeueItem() : nullptr;
}

unsigned qzCTaskTipView::numberOfListItem(CTaskListUI* list) { return list ? list->getListItemCount() : 0; }

// The payload is only a pointer, so the pair is kept in a member instead of on the stack. The next
// call overwrites it, and a receiver that needs the values later has to copy them.
void qzCTaskTipView::noticeNpc(int npcId, int state) {
    m_NpcStatusNotice = {npcId, state};
    post("wm_update_scene_npc_status", eng::NotificationPayload::ofPointer(&m_NpcStatusNotice));
}

// Order matters: the cache is emptied, main and daily records are built, and only then are the
// items made, because building a record may change the state an item shows.
void qzCTaskTipView::updateAllList(CTaskListUI* list) {
    // Building records posts notifications and calls autoDoTask; a call that comes back here
    // meanwhile returns at once instead of clearing the cache under the running loop.
    if (m_bListBuilding || !list) return;
    m_bListBuilding = true;
    const int shownKind = list->tag();
    updateNpcTaskState(0, 0, 1);
    store()->getTaskItemDataMap()->clear();
    list->removeAllTaskTipNode();
    // The follow-up task is looked up before the entries are walked, since buildMainEntry compares
    // each one with it. Without a tracked current task it is 0.
    if (m_nCurTaskID > kLastTrackedMainId) {
        eng::log("data m_nCurTaskID %d", m_nCurTaskID);
        m_nNextTaskID = TaskRow::main(m_nCurTaskID).number("task_nextid");
    } else {
        m_nNextTaskID = 0;
    }
    auto& main = *store()->getTaskItemListVec();
    // The flag belongs to slot 0, not to the first entry built: when slot 0 is null or has an
    // untracked ID, no entry counts as first.
    for (size_t i = 0; i < main.size(); ++i)
        if (main[i] && main[i]->task_id > kLastTrackedMainId) buildMainEntry(*main[i], i == 0);
    initRTaskList(list);
    m_bListBuilding = false;
    initListItem(list);
    if (shownKind == kKindEvent) initYZQKTaskLogic();
}

// Caches one main task, settles whether it is the current one, then sends the notices for its
// state. The task choice comes first so that a task promoted here is also carried on in the same
// pass.
void qzCTaskTipView::buildMainEntry(tasklistres_s& entry, bool first) {
    const tagTASKITEMDATA r = mainRecord(entry);
    addToCache(r);
    const int id = r.nTaskID;
    const int state = r.nState;
    GlobalDataMgr* data = store();
    // Read again for each entry, because an earlier entry or a handler may have changed the shared
    // value.
    m_nCurTaskID = data->getCurTaskID();
    // Moves on along the chain: if the current task's row names B in task_nextid and B is now
    // acceptable, B becomes current, both here and in the shared data.
    if (id == m_nNextTaskID && state == kStateAcceptable) {
        m_nCurTaskID = id;
        data->setCurTaskID(id);
    }
    if (m_nCurTaskID == id && !m_bAutoDoHeld) {
        autoDoTask(id, state, kKindMain, kModeSelect);
        // Announces a finished task once. The remembered ID stops the next rebuild, which meets
        // the same complete task, from posting again; talk tasks are not announced.
        if (state == kStateComplete && r.nSubType != kSubTalk && m_nDoneNoticeMainID != m_nCurTaskID) {
            post("wm_task_current_state_change", eng::NotificationPayload::ofInt(1));
            m_nDoneNoticeMainID = m_nDoneNoticeID = m_nCurTaskID;
        }
    } else if (m_nCurTaskID == 0 && first) {
        // With no current task, the entry in slot 0 takes the place. The autoDoTask branch has
        // been passed by then, so this call does not start it.
        m_nCurTaskID = id;
        data->setCurTaskID(id);
    }
    // Runs for each tracked main task, current or not, whereas initRTaskList sends these notices
    // for the current task only.
    switch (state) {
        case kStateAcceptable:
            noticeNpc(r.nAcceptNpc, kStateAcceptable);
            if (r.nLowLevel > data->getPlayer()->level) m_nLevelLockState = 1;
            break;
        case kStateAccepted:
            if (r.nSubType == kSubCollect) postId("wm_collect_task_begin", id);
            break;
        case kStateComplete:
            noticeNpc(r.nReplyNpc, kStateComplete);
            if (r.nSubType == kSubCollect)
                postId("wm_collect_task_end", id);
            else if (isKill(r.nSubType))
                post("wm_task_auto_kill_monster_end");
            break;
        default: break;
    }
}

void qzCTaskTipView::initRTaskList(CTaskListUI*) {
    // The main entries may have turned complete since the first marker pass, so the marks are set
    // again from their present states.
    updateNpcTaskState(0, 0, 1);
    for (const auto& entry : *store()->getRTaskItemListVec()) {
        if (!entry) continue;
        const tagTASKITEMDATA r = dailyRecord(*entry);
        addToCache(r);
        // Every daily task is cached, but only the current one goes on to the notices and
        // autoDoTask.
        if (r.nTaskID != m_nCurTaskID) continue;
        switch (r.nState) {
            case kStateAcceptable: noticeNpc(r.nAcceptNpc, kStateAcceptable); break;
            case kStateAccepted:
                if (r.nSubType == kSubCollect) postId("wm_collect_task_begin", r.nTaskID);
                // Forgets the last announcement while the task is under way, so that the same ID
                // can be announced again when it is completed once more.
                m_nDoneNoticeID = 0;
                break;
            case kStateComplete:
                noticeNpc(r.nReplyNpc, kStateComplete);
                if (r.nSubType == kSubCollect)
                    postId("wm_collect_task_end", r.nTaskID);
                else if (isKill(r.nSubType))
                    post("wm_task_auto_kill_monster_end");
                break;
            default: break;
        }
        // A daily task that is still acceptable is not carried on automatically; buildMainEntry
        // makes no such exception for main tasks.
        if (m_bAutoDoHeld || r.nState == kStateAcceptable) continue;
        if (r.nState == kStateComplete && r.nSubType != kSubTalk && m_nDoneNoticeID != m_nCurTaskID) {
            post("wm_task_current_state_change", eng::NotificationPayload::ofInt(1));
            m_nDoneNoticeID = m_nCurTaskID;
        }
        autoDoTask(r.nTaskID, r.nState, kKindDaily, kModeSelect);
    }
}

void qzCTaskTipView::initListItem(CTaskListUI* list) {
    // Emptying the list here as well means a repeated call replaces the items instead of doubling
    // them.
    list->removeAllTaskTipNode();
    GlobalDataMgr* data = store();
    // Does not compare IDs with kLastTrackedMainId as the record pass does, so an entry at or
    // below it gets an item without having been cached.
    for (const auto& entry : *data->getTaskItemListVec()) {
        if (!entry) continue;
        const TaskRow row = TaskRow::main(entry->task_id);
        tagTASKITEMDATA shown;
        shown.strName = row.text("task_name");
        shown.strCondition = row.text("task_condition_description");
        shown.nRequired = row.number("task_condition_munber");
        shown.nLowLevel = row.number("task_low_level");
        shown.nFlag = entry->flag;
        shown.nProgress = entry->progress;
        // The state comes from the entry, which completeSpentGameCopy may have set to complete;
        // that is why the records are built first.
        addItem(list, entry->task_id, kKindMain, entry->kind, entry->state, shown);
    }
    for (const auto& entry : *data->getRTaskItemListVec()) {
        if (!entry) continue;
        const TaskRow row(kKindDaily, entry->task_id);
        tagTASKITEMDATA shown;
        shown.strName = row.text("task_name");
        shown.strCondition = row.text("task_condition_description");
        // No low level is read for daily tasks, since addItem looks at it only for main ones.
        shown.nRequired = row.number("task_condition_munber");
        shown.nFlag = entry->flag;
        shown.nProgress = entry->progress;
        addItem(list, entry->task_id, kKindDaily, entry->kind, entry->state, shown);
    }
    for (const auto& entry : data->m_YZQKTaskItemListVec) {
        if (!entry) continue;
        const tagTASKITEMDATA r = eventRecord(*entry);
        addItem(list, entry->task_id, kKindEvent, entry->kind, entry->state, r);
        // Event records enter the cache only here, so they cannot be found there until the items
        // have been built.
        addToCache(r);
    }
}

// shownList picks the title prefix and the layout, while kind goes unchanged into the node for
// later lookups. The two are separate because kind comes from the entry itself.
void qzCTaskTipView::addItem(CTaskListUI* list, int id, int shownList, int kind, int state, const tagTASKITEMDATA& shown) {
    CTaskListItemUI* item = CTaskListItemUI::create();
    if (!item) return;
    const eng::Size size = listItemSize(list);
    // Set before the pictures are made, because itemPicture centres them by this size.
    item->setContentSize(size);
    item->m_pNormalSprite = itemPicture(item, kItemNormal);
    if (item->m_pNormalSprite) item->m_pNormalSprite->setPosition(size.width / 2, 24);
    item->m_pSelectedSprite = itemPicture(item, kItemSelected);
    item->m_pHotSprite = itemPicture(item, kItemHot);
    item->updateItemState(eItemNormal);

    const bool main = shownList == kKindMain;
    const char* title = main ? "[主]" : shownList == kKindDaily ? "[日常]" : "[游走乾坤]";
    const int level = store()->getPlayer()->level;
    std::string word = stateWord(state);
    // A main task above the player's level reads as not acceptable: with a low level of 30 and a
    // player at 25 the word changes, at 30 it does not.
    if (main && state == kStateAcceptable && shown.nLowLevel > level) word = "不可接";
    if (eng::TextLabel* l = label(title + shown.strName, {140, 20}, eng::TextAlignment::Left, kWhite, {0, 0}, {6, 23})) item->addChild(l);
    eng::TextLabel* stateLabel =
        main ? label(word, {50, 20}, eng::TextAlignment::Right, kYellow, {0, 0}, {size.width - 58, 23})
             : label(word, {40, 20}, eng::TextAlignment::Left, kYellow, {0, 0}, {size.width - 36, 23});
    if (stateLabel) item->addChild(stateLabel);
    std::string goal = shown.strCondition;
    // The counter appears only with flag 1 and a positive required count: progress 2 of 5 adds
    // "[2/5]".
    if (shown.nFlag == 1 && shown.nRequired > 0)
        goal += "[" + std::to_string(shown.nProgress) + "/" + std::to_string(shown.nRequired) + "]";
    if (eng::TextLabel* l = label(goal, {174, 44}, eng::TextAlignment::Left, kYellow, {0, 1}, {4, 22}))
        item->addChild(l);
    if (main) {
        m_pLevelLockLabel = stateLabel;
        if (level <= kMarkerLevelCap) actionCurrentTask(item);
    }

    auto node = std::make_unique<::Node>();
    // The node keeps the ID as an unsigned short, so IDs must not exceed 65535; 65537 would come
    // back as 1.
    node->m_uId = static_cast<unsigned short>(id);
    node->m_nKind = kind;
    node->m_nValue = state;
    node->m_pItem = item;
    // Hands the node over to the list; the local pointer is empty afterwards.
    list->addTaskTipNode(std::move(node), nullptr);
}

// --- markers ---

void qzCTaskTipView::updateNpcTaskState(int npcId, int a, int b) {
    const std::map<int32_t, Unit*> units = task_world::units();
    if (units.empty()) return;
    // Skips ID 0 and NPCs that are not among the units, so the callers below can pass an absent
    // NPC without a check.
    auto set = [&](int npc, int mark) {
        if (npc == 0) return;
        if (NPCObject* unit = task_world::npcIn(units, npc)) unit->SetStatusFrame(mark);
    };
    if (b == 3 && a == 2 && npcId != 0 && task_world::npcIn(units, npcId)) {
        set(npcId, kMarkNone);
        return;
    }
    GlobalDataMgr* data = store();
    for (const auto& entry : *data->getTaskItemListVec()) {
        if (!entry || entry->task_id <= kLastTrackedMainId) continue;
        const TaskRow row = TaskRow::main(entry->task_id);
        const char* previous = row.cell("task_previd");
        if (!previous) return;
        const int previousId = toNumber(previous);
        // Strictly above the limit: a previous ID of 17001 gives NPC 0, which set ignores, while
        // 17002 has its reply NPC looked up.
        const int previousNpc =
            previousId > kMarkerFromPrevious ? TaskRow::main(previousId).number("task_replynpc") : 0;
        const int reply = row.number("task_replynpc");
        const int accept = row.number("task_acceptnpc");
        switch (entry->state) {
            // Clearing comes before marking. When one NPC both gives the task and takes the reply,
            // the reverse order would wipe the new mark.
            case kStateAccepted: set(accept, kMarkNone), set(reply, kMarkProgress); break;
            case kStateComplete: set(reply, kMarkNone), set(reply, kMarkHandIn); break;
            case kStateAcceptable: set(previousNpc, kMarkNone), set(accept, kMarkOffer); break;
            default: break;
        }
    }
    for (const auto& entry : *data->getRTaskItemListVec()) {
        if (!entry || entry->task_id == 0) continue;
        const TaskRow row(kKindDaily, entry->task_id);
        const char* acceptCell = row.cell("task_acceptnpc");
        const char* replyCell = row.cell("task_replynpc");
        // Starts from the acceptable case, the offer mark on the accepting NPC. The other two
        // states move the mark to the reply NPC if the row has one, and otherwise leave it on the
        // accepting NPC.
        const char* marked = acceptCell;
        int mark = kMarkOffer;
        int cleared = 0;
        switch (entry->state) {
            case kStateComplete:
                if (replyCell) marked = replyCell;
                mark = kMarkHandIn;
                break;
            case kStateAccepted:
                if (replyCell) marked = replyCell;
                mark = kMarkProgress;
                // Only an accepted task has an old mark to take away; in the other states this
                // stays 0 and the clearing does nothing.
                cleared = acceptCell ? toNumber(acceptCell) : 0;
                break;
            case kStateAcceptable: break;
            // Goes on to the next task, not just out of the switch, so an unknown state changes no
            // mark.
            default: continue;
        }
        if (!marked) return;
        set(cleared, kMarkNone);
        set(toNumber(marked), mark);
    }
}
