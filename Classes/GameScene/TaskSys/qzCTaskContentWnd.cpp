/*
 * Runs the dialog that opens at an NPC, which has two modes on one background: talk mode with the
 * NPC's words and a list of tasks, and a page for a single task. updateNpcTaskList stores the NPC
 * and enters talk mode; updateAllList then gathers rows from the main, daily and event lists and
 * may pick one itself. Picking a row stores the current task, closes the dialog and posts for the
 * next window. On the page, confirmCallback reports the task to the tracker. Because many of these
 * steps can take the dialog off the stage midway, such methods hold a reference to it first.
 */
#include "GameScene/TaskSys/qzCTaskContentWnd.h"

#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/csv.h"
#include "Common/records/activity.h"
#include "Common/records/task.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "GameScene/TaskSys/TaskRewards.h"
#include "GameScene/TaskSys/TaskTables.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/String.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace task_tables;

namespace {

constexpr const char* kFont = task_rewards::kFont;
constexpr const char* kRowFont = "宋体";
constexpr float kRowFontSize = 12;
constexpr eng::Color3B kRowColour{85, 39, 15};
constexpr eng::Color3B kYellow{255, 255, 0};
constexpr float kRowTextX = 25;
constexpr float kRowMiddle = 19;
constexpr eng::Vec2 kStateIconPlace{15, 19};
constexpr int kMenuZ = 3;
constexpr int kFirstNpcId = 16000;   // the head is read from this id on
constexpr int kFirstNamedNpc = 16001;  // name and words only above 16000
constexpr int kNameColumn = 1;
constexpr int kWordsColumn = 13;
constexpr int kHeadColumn = 14;
constexpr uint16_t kPracticeTimeCmd = 0x0672;
// These codes go out with "show_task_talk_wnd" and tell its observer which dialogue is meant.
// Event tasks borrow kTalkDailyComplete.
constexpr int kTalkDailyAccept = 0x0A;
constexpr int kTalkDailyComplete = 0x0B;
constexpr int kTalkMainAccept = 0x10;
constexpr int kTalkMainComplete = 0x11;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

void post(const char* name, const eng::NotificationPayload& p = {}) { eng::NotificationCenter::shared().post(name, p); }

void playEffect(const char* path) { SoundPlayer::sharedSoundPlayer()->playEffect(path); }

// A picture button whose pressed image is the picture at the scale, centred; an empty button when
// the picture is missing, so the dialog's layout never lacks one.
eng::MenuItemSprite* button(const char* picture, float pressedScale, eng::Ref* target, eng::ObjectSel action) {
    if (eng::MenuItemSprite* item = activity_kit::button(picture, pressedScale, target, action)) return item;
    return eng::MenuItemSprite::create(eng::Sprite::create(), eng::Sprite::create(), nullptr, target, action);
}

eng::TextLabel* textLabel(std::string_view text, std::string_view font, float size, eng::Size box = {}) {
    return eng::TextLabel::create(text, font, size, box, eng::TextAlignment::Left, eng::VerticalTextAlignment::Top);
}

// The NPC's row of the NPC table (id - 15998 when it holds the id, else the row of the id).
int npcRow(int npcId) { return rowOfId(store()->getNpcTable(), npcId - kNpcRowOffset, npcId); }

std::string npcCell(int row, int column) {
    // A missing row and a missing cell both end as an empty string, so callers need no null test.
    const char* cell = row < 0 ? nullptr : csv_data(store()->getNpcTable(), row, column);
    return cell ? cell : "";
}

// Level 30 gives "不够30" followed by the rest, which therefore has to begin with "级".
std::string levelTip(int level, const char* rest) { return "不够" + std::to_string(level) + rest; }

const char* stateWord(int state) {
    switch (state) {
        case kStateAcceptable: return "[可接]";
        case kStateComplete: return "[完成]";
        // Every state other than the two above reads this way, including the accepted tasks that
        // the event list shows.
        default: return "[已结]";
    }
}

}  // namespace

// --- creation ---

qzCTaskContentWnd* qzCTaskContentWnd::create(int priority) {
    // The new object starts with one reference. A failed init gives it back at once; otherwise the
    // autorelease pool takes it, so the caller must add the dialog to a parent or retain it.
    auto* dialog = new qzCTaskContentWnd;
    dialog->setDefaultTouchPriority(priority);
    if (!dialog->init()) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

void qzCTaskContentWnd::install() {
    // Hands over create as a factory, so whoever opens the window needs only a priority and gets a
    // plain node, without knowing this class.
    SystemWindows::qzCTaskContentWnd.install([](int priority) -> eng::Node* { return create(priority); });
}

// Needed for "get_online_time", which is observed from init on and which onExit does not remove.
qzCTaskContentWnd::~qzCTaskContentWnd() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool qzCTaskContentWnd::init() {
    if (!initWithColor({0, 255, 0, 0}, 0, 0)) return false;
    setTouchEnabled(true);

    m_pBackground = eng::Sprite::create(kBackground);
    // All the other parts hang on the background, so a missing picture is replaced by an empty
    // sprite and not left null.
    if (!m_pBackground) m_pBackground = eng::Sprite::create();
    m_backgroundSize = m_pBackground->contentSize();
    const eng::Size win = contentSize();
    const eng::Size bg = m_backgroundSize;
    // The area that takes touches has to match where the background is drawn: at the left edge,
    // centred in height. With a window 640 high and a background 400 high it starts at y 320 - 200
    // = 120. Change this together with the background's anchor and position below.
    m_touchRect = eng::Rect(0, win.height / 2 - bg.height / 2, bg.width, bg.height);
    m_pBackground->setAnchorPoint({0, 0.5f});
    m_pBackground->setPosition(0, win.height / 2);
    setIgnoreAnchorForPosition(true);
    addChild(m_pBackground);

    m_pHeadSprite = eng::Sprite::create();
    m_pHeadSprite->setAnchorPoint({0, 0});
    m_pHeadSprite->setPosition(22, bg.height - 81);
    m_pHeadSprite->setScale(0.75f);
    m_pBackground->addChild(m_pHeadSprite);

    m_pNameLabel = textLabel("", kFont, 20, {180, 30});
    m_pNameLabel->setAnchorPoint({0, 0});
    m_pNameLabel->setPosition(174, 285);
    m_pNameLabel->setColor(kYellow);
    m_pBackground->addChild(m_pNameLabel);

    m_pTalkLabel = textLabel("", kFont, 15, {296, 60});
    // This replaces the width given at creation, so the words wrap at 290.
    m_pTalkLabel->setDimensions({290, 60});
    m_pTalkLabel->setAnchorPoint({0, 0});
    m_pTalkLabel->setPosition(47, 200);
    m_pBackground->addChild(m_pTalkLabel);

    buildButtons();
    buildPage();
    buildList();
    // Observed for the object's whole life, unlike the three notifications of onEnter, which count
    // only while the dialog is on the stage.
    eng::NotificationCenter::shared().addObserver(this, &qzCTaskContentWnd::OnlinePracticeTimeRes, "get_online_time");
    return true;
}

void qzCTaskContentWnd::buildButtons() {
    const eng::Size bg = m_backgroundSize;
    m_pAcceptItem = button(kAcceptPicture, 0.8f, this, eng::sel(&qzCTaskContentWnd::confirmCallback));
    m_pAcceptItem->setPosition(75, 90);
    m_pFinishItem = button(kFinishPicture, 0.8f, this, eng::sel(&qzCTaskContentWnd::confirmCallback));
    // Finish and accept share one place and one callback. updateContent hides one of them when the
    // state is clear, and confirmCallback goes by the stored state, not by the button pressed.
    m_pFinishItem->setPosition(75, 90);
    m_pCloseItem = button(kClosePicture, 0.85f, this, eng::sel(&qzCTaskContentWnd::cancelCallback));
    if (eng::Node* pressed = m_pCloseItem->selectedImage()) {
        pressed->setAnchorPoint({0, 0});
        pressed->setPosition(0, 0);
    }
    m_pCloseItem->setPosition(bg.width - 6, bg.height - 7);
    m_pFlushLabel = textLabel("", kFont, 15);
    m_pFlushItem = button(kRefreshPicture, 0.85f, this, eng::sel(&qzCTaskContentWnd::flushCallBack));
    m_pFlushItem->setPosition(245, 47);
    const eng::Size flush = m_pFlushItem->contentSize();
    m_pFlushLabel->setPosition(flush.width / 2, flush.height / 2);
    // As a child of the button, the label is shown and hidden with it.
    m_pFlushItem->addChild(m_pFlushLabel);

    GxMenuEx* menu = GxMenuEx::create(kTouchPriority, m_pFinishItem, m_pAcceptItem, m_pCloseItem, m_pFlushItem, nullptr);
    menu->setPosition(0, 0);
    // With the menu at the origin and as large as the background, button positions are simply
    // background coordinates.
    menu->setContentSize(bg);
    // The page layer is added to the same parent afterwards; the higher z keeps the buttons above
    // it.
    m_pBackground->addChild(menu, kMenuZ);
}

// Everything that belongs only to the task page hangs on one layer, so setNpcTalkMode can hide it
// with a single call.
void qzCTaskContentWnd::buildPage() {
    const eng::Size bg = m_backgroundSize;
    eng::ColorLayer* page = eng::ColorLayer::create({255, 0, 0, 0}, bg.width, bg.height);
    m_pContentLayer = page ? static_cast<eng::Node*>(page) : eng::Node::create();
    m_pContentLayer->setContentSize(bg);
    m_pContentLayer->setPosition(0, 0);

    m_pGoalLabel = textLabel("hello", kRowFont, 20, {296, 30});
    m_pGoalLabel->setAnchorPoint({0, 0});
    m_pGoalLabel->setPosition(47, 242);
    m_pGoalLabel->setColor(kYellow);
    m_pContentLayer->addChild(m_pGoalLabel);

    m_pDescLabel = textLabel("hello", kRowFont, 20, {296, 60});
    m_pDescLabel->setDimensions({290, 60});
    m_pDescLabel->setAnchorPoint({0, 0});
    m_pDescLabel->setPosition(47, 178);
    m_pContentLayer->addChild(m_pDescLabel);

    m_pAwardCaption = eng::Sprite::create(kAwardCaption);
    if (m_pAwardCaption) {
        m_pAwardCaption->setPosition(196, 165);
        m_pContentLayer->addChild(m_pAwardCaption);
    }
    m_pBackground->addChild(m_pContentLayer);

    // The reward icons get a node of their own because fillRewards clears all its children; the
    // caption and the labels must survive that.
    m_pAwardNode = eng::Node::create();
    m_pAwardNode->setAnchorPoint({0, 0});
    m_pAwardNode->setPosition(0, 0);
    m_pAwardNode->setContentSize(bg);
    m_pContentLayer->addChild(m_pAwardNode);
}

// Builds the list without adding it to the dialog. setNpcTalkMode puts it in and takes it out as
// the mode changes.
void qzCTaskContentWnd::buildList() {
    CTaskListUI* list = CTaskListUI::create(this, kListSize);
    if (!list) return;
    // Touches are switched off and on again around the change, so that the list registers with the
    // new priority.
    list->setTouchEnabled(false);
    list->setTouchPriority(kTouchPriority);
    list->setTouchEnabled(true);
    // Through this delegate the list comes back to updateAllList for its rows and to
    // listItemTouched for a choice.
    list->m_pListDelegate = this;
    list->setAnchorPoint({0, 0});
    list->setPosition(kListPlace);
    list->setDirection(eng::ScrollView::Direction::Vertical);
    m_pTaskList = list;
}

void qzCTaskContentWnd::onEnter() {
    ColorLayer::onEnter();
    eng::NotificationCenter& c = eng::NotificationCenter::shared();
    // Both of these close the dialog: the first is an answer from the task tracker, the second
    // announces that another dialog begins.
    c.addObserver(this, &qzCTaskContentWnd::closeOn, "update_task_tip_wnd_r");
    c.addObserver(this, &qzCTaskContentWnd::closeOn, "wm_dialog_begin");
    c.addObserver(this, &qzCTaskContentWnd::resposeFlushTask, "gmm_cs_update_task_list");
}

void qzCTaskContentWnd::onExit() {
    eng::NotificationCenter& c = eng::NotificationCenter::shared();
    for (const char* name : {"update_task_tip_wnd_r", "wm_dialog_begin", "gmm_cs_update_task_list"})
        c.removeObserver(this, name);
    // A confirmation left open would call back a page that is gone.
    if (eng::Node* confirm = m_pConfirm.get()) confirm->removeFromParent(true);
    // Emptied as well, so a dialog that enters the stage again starts without an old confirmation.
    m_pConfirm.reset();
    ColorLayer::onExit();
}

void qzCTaskContentWnd::close() {
    // The parent may hold the last reference, and removal also runs onExit. A caller that still
    // uses members after close needs its own reference, since this one ends with the method.
    eng::RefPtr<qzCTaskContentWnd> self(this);
    removeFromParent(true);
}

// --- touches ---

void qzCTaskContentWnd::registerWithTouchDispatcher() {
    // The true makes a touch that touchBegan accepts stop here, so nothing behind the background
    // reacts to it.
    eng::TouchDispatcher::shared().addTargetedDelegate(this, kTouchPriority, true);
}

bool qzCTaskContentWnd::touchBegan(eng::Touch* touch) {
    // m_touchRect is in the dialog's own coordinates, so the screen point has to be converted
    // first.
    return m_touchRect.containsPoint(convertTouchToNodeSpace(touch->location()));
}

void qzCTaskContentWnd::touchCancelled(eng::Touch*) {
    // The finish button swells to 1.2 and returns to its size, 0.4 seconds in all.
    m_pFinishItem->runAction(
        eng::Sequence::create({eng::ScaleTo::create(0.2f, 1.2f), eng::ScaleTo::create(0.2f, 1.0f)}));
}

// --- the modes ---

void qzCTaskContentWnd::updateNpcTaskList(int npcId) {
    eng::RefPtr<qzCTaskContentWnd> self(this);
    // Must be set before talk mode starts, because the list is built for this NPC.
    m_nNpcID = npcId;
    // Remembers whose words are on view; OnlinePracticeTimeRes compares it before showing a late
    // reply.
    m_shownNpc = npcId;
    // Building the list can close this dialog and open the next window; the labels are still set.
    setNpcTalkMode(true);
    const int row = npcRow(npcId);
    std::string words;
    if (npcId >= kFirstNamedNpc) {
        std::string name = npcCell(row, kNameColumn);
        // The name ends at the first '#': "Zhao#2" shows as "Zhao". Without a '#', find returns
        // npos and the whole name stays.
        m_pNameLabel->setString(name.substr(0, name.find('#')));
        words = npcCell(row, kWordsColumn);
        if (npcId == kPracticeNpcId && store()->getPlayer()->level >= kPracticeLevel) {
            online_time_req_s req{store()->getPlayer()->role_id};
            activity_kit::send(kPracticeTimeCmd, &req, kOnlineTimeReqDesc);
            // Marks this dialog as the one that asked, because the reply reaches every open
            // dialog.
            m_bAskedPracticeTime = true;
        }
    }
    // Set for every NPC, so one without words clears those of the NPC before.
    m_pTalkLabel->setString(words);
    if (m_nNpcID >= kFirstNpcId) task_rewards::showWhole(m_pHeadSprite, task_rewards::npcPicture(npcCell(row, kHeadColumn)));
}

void qzCTaskContentWnd::setNpcTalkMode(bool talk) {
    eng::RefPtr<qzCTaskContentWnd> self(this);
    m_bTalkMode = talk;
    CTaskListUI* list = m_pTaskList.get();
    if (talk) {
        // The list is a child only in talk mode. The parent test keeps a repeated call from adding
        // it twice.
        if (list && list->parent() != this) addChild(list);
    } else if (list && list->parent() == this) {
        list->removeFromParent(true);
    }
    m_pFinishItem->setVisible(!talk);
    m_pAcceptItem->setVisible(!talk);
    m_pContentLayer->setVisible(!talk);
    m_pFlushItem->setVisible(!talk);
    m_pTalkLabel->setVisible(talk);
    if (!talk) return;
    // Building the rows may pick one and close the dialog, so everything after this line relies on
    // the reference taken at the top.
    if (list) list->reloadData();
    // The daily NPC has nothing to list when there are no daily tasks, so the dialog gives way to
    // getRTask. That runs after close, on an object kept alive only by the reference above.
    if (m_nNpcID == kDailyNpcId && store()->getRTaskItemListVec()->empty()) {
        close();
        getRTask();
    }
}

void qzCTaskContentWnd::setTaskTypeMode(int kind) {
    // Only ever hides the button; for a daily task fillDaily decides whether it shows.
    if (kind == kKindMain) m_pFlushItem->setVisible(false);
}

// --- the list ---

CTaskListItemUI* qzCTaskContentWnd::listItemAtIndex(CTaskListUI* list, unsigned) {
    return list ? list->dequeueItem() : nullptr;
}

unsigned qzCTaskContentWnd::numberOfListItem(CTaskListUI* list) { return list ? list->getListItemCount() : 0; }

// Builds one row: pictures for the three looks, an icon for the state, and three labels set end to
// end. The task's id, kind and state go into a list node, from which listItemTouched later reads
// them.
void qzCTaskContentWnd::addRow(CTaskListUI* list, int id, int kind, int state, const std::string& name) {
    CTaskListItemUI* item = CTaskListItemUI::create();
    if (!item) return;
    item->setContentSize(kRowSize);
    auto picture = [&](const char* file) -> eng::Node* {
        eng::Sprite* s = eng::Sprite::create(file);
        if (!s) return nullptr;
        s->setPosition(kRowSize.width / 2, kRowSize.height / 2);
        item->addChild(s);
        return s;
    };
    item->m_pNormalSprite = picture(kRowNormal);
    item->m_pSelectedSprite = picture(kRowHot);
    // The same picture as for the selected look, but as a second sprite, because each look has its
    // own node to show or hide.
    item->m_pHotSprite = picture(kRowHot);
    // Comes after the three pictures, so that the normal look is applied to them.
    item->updateItemState(eItemNormal);
    // A state that is neither complete nor acceptable gets no icon.
    const char* icon = state == kStateComplete ? kCompleteIcon : state == kStateAcceptable ? kAcceptableIcon : nullptr;
    if (eng::Sprite* s = icon ? eng::Sprite::create(icon) : nullptr) {
        s->setPosition(kStateIconPlace);
        item->addChild(s);
    }
    auto rowLabel = [&](std::string_view text, float x) {
        eng::TextLabel* l = eng::TextLabel::create(text, kRowFont, kRowFontSize);
        if (!l) return l;
        l->setColor(kRowColour);
        l->setAnchorPoint({0, 0.5f});
        l->setPosition(x, kRowMiddle);
        item->addChild(l);
        return l;
    };
    eng::TextLabel* prefix = rowLabel(kind == kKindMain ? "[主]" : "[日常]", kRowTextX);
    const int prefixWidth = prefix ? static_cast<int>(prefix->contentSize().width) : 0;
    eng::TextLabel* title = rowLabel(name, static_cast<float>(prefixWidth) + kRowTextX);
    const float nameWidth = title ? title->contentSize().width : 0;
    // Each label starts where the one before ends. With a prefix 30 wide and a name 60 wide, the
    // name is at 30 + 25 = 55 and the state at 90 + 25 = 115.
    rowLabel(stateWord(state), static_cast<float>(static_cast<int>(prefixWidth + nameWidth)) + kRowTextX);

    // The leading colons matter: inside this class plain Node would name the engine's base class,
    // not the list's node.
    auto node = std::make_unique<::Node>();
    // The row keeps the id in 16 bits, so task ids must not go above 65535.
    node->m_uId = static_cast<unsigned short>(id);
    node->m_nKind = kind;
    node->m_nValue = state;
    node->m_pItem = item;
    // The list takes over the node. lastRow in updateAllList counts on finding it as the last
    // child of the list's root.
    list->addTaskTipNode(std::move(node), nullptr);
}

namespace {

// What an entry of one list shows at the NPC: the NPC cell it is compared by (by its state: the
// reply NPC when complete, the talk target's reply NPC or the target when accepted, else the accept
// NPC), whether a cell it needs is missing, and whether it is an accepted talk task aimed at the NPC.
struct Seen {
    const char* npcCell = nullptr;
    bool missing = false;
    bool talkToNpc = false;
};

Seen seen(const TaskRow& row, int state, int npc) {
    Seen out;
    if (state == kStateComplete) {
        out.npcCell = row.cell("task_replynpc");
    } else if (state == kStateAccepted) {
        const char* subtype = row.cell("task_subtype");
        const char* target = row.cell("task_condition_target_id");
        // Without these cells it cannot be told which NPC the task is for, so listPass skips the
        // entry.
        if (!subtype || !target) {
            out.missing = true;
        } else if (toNumber(subtype) == kSubTalk) {
            out.npcCell = row.cell("task_replynpc");
            out.talkToNpc = toNumber(target) == npc;
        } else {
            out.npcCell = target;
        }
    } else {
        out.npcCell = row.cell("task_acceptnpc");
    }
    out.missing = out.missing || !row.cell("task_name");
    return out;
}

// One pass of the list build over a server list: rows for the states the pass shows; false when a
// matching entry in another state ends the build. A talk task done at the NPC becomes complete and
// the tracker is told (operation 3) when the pass says so.
template <class Entry, class AddRow>
bool listPass(OwnedList<Entry>& entries, int kind, int npc, bool completesTalk, int shownA, int shownB,
              const AddRow& addRow) {
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry* entry = entries[i].get();
        if (!entry) continue;
        // An early main task ends the whole build, so updateAllList picks no row and goes on to no
        // other list.
        if (kind == kKindMain && entry->task_id <= kLastTrackedMainId) return false;
        const TaskRow row(kind, entry->task_id);
        const Seen s = seen(row, entry->state, npc);
        if (s.missing) continue;
        // Say a talk task is aimed at NPC 16005 and its reply NPC is 16010. Talking to 16005
        // completes it but adds no row there, since 16010 is compared below; at 16010 it is then
        // listed as complete. If both are 16005, the row appears at once.
        if (s.talkToNpc && completesTalk) {
            // Changed before the post, so the tracker's observers already find the task complete.
            entry->state = kStateComplete;
            task_tip_req_s req{entry->task_id, entry->kind, 3, 1};
            post("update_task_tip_wnd", eng::NotificationPayload::ofPointer(&req));
        }
        if (!s.npcCell || toNumber(s.npcCell) != npc) continue;
        // For example, an accepted main task whose target is this NPC stops the build here, and no
        // row is picked for the player.
        if (entry->state != shownA && entry->state != shownB) return false;
        addRow(entry->task_id, entry->state, row.text("task_name"));
    }
    return true;
}

}  // namespace

void qzCTaskContentWnd::updateAllList(CTaskListUI* list) {
    if (!list) return;
    eng::RefPtr<qzCTaskContentWnd> self(this);
    // Picking a row at the end closes the dialog, and the list must outlast that call too.
    eng::RefPtr<CTaskListUI> keep(list);
    // A reload starts from nothing; otherwise each task would be listed again.
    list->removeAllTaskTipNode();
    eng::WeakHandle<CTaskListItemUI> chosen;
    auto lastRow = [&]() -> CTaskListItemUI* {
        const auto& rows = list->root()->m_vChildren;
        return rows.empty() ? nullptr : rows.back()->m_pItem.get();
    };
    const int npc = m_nNpcID;
    auto mainRow = [&](int id, int state, const std::string& name) {
        addRow(list, id, kKindMain, state, name);
        // Overwritten by each main row, so the last one wins. An event row takes its place only if
        // it is the tracker's current task, and a daily row never does.
        chosen = lastRow();
    };
    auto dailyRow = [&](int id, int state, const std::string& name) { addRow(list, id, kKindDaily, state, name); };
    auto eventRow = [&](int id, int state, const std::string& name) {
        addRow(list, id, kKindEvent, state, name);
        if (id == SystemWindows::qzCTaskTipView.m_nCurTaskID) chosen = lastRow();
    };
    GlobalDataMgr* data = store();
    // The order sets both the order of the rows and what a stop cuts off: when one pass returns
    // false, the later lists are not read and nothing is picked.
    if (!listPass(*data->getTaskItemListVec(), kKindMain, npc, true, kStateComplete, kStateAcceptable, mainRow)) return;
    if (!listPass(*data->getRTaskItemListVec(), kKindDaily, npc, true, kStateComplete, kStateAcceptable, dailyRow))
        return;
    // Event tasks are not completed by talking, and they are listed while accepted, where the
    // other two kinds are listed when complete.
    if (!listPass(data->m_YZQKTaskItemListVec, kKindEvent, npc, false, kStateAccepted, kStateAcceptable, eventRow))
        return;
    // With main rows A and B and daily row C, B is picked; with only daily rows C and D, it is D.
    // With no rows at all the dialog stays open on the NPC's words.
    CTaskListItemUI* pick = chosen ? chosen.get() : lastRow();
    if (pick) listItemTouched(nullptr, list, pick);
}

// Reached both by a touch and straight from updateAllList, which passes no touch.
void qzCTaskContentWnd::listItemTouched(eng::Touch*, CTaskListUI* list, CTaskListItemUI* item) {
    if (!list || !item || !item->getNode()) return;
    eng::RefPtr<qzCTaskContentWnd> self(this);
    const ::Node* node = item->getNode();
    // The node's values are copied now, because closing the dialog may take the list and its nodes
    // away.
    const int id = node->m_uId;
    const int kind = node->m_nKind;
    const int state = node->m_nValue;
    m_nTaskID = id;
    m_nTaskType = kind;
    // Stored before anything is posted, so that the window opened next finds the current task
    // there.
    store()->setCurTaskID(id);
    // A task with dialogue text goes through the talk window first; one without goes straight to
    // its content page.
    auto talkOr = [](const std::string& dialogue, int code) {
        if (!dialogue.empty())
            post("show_task_talk_wnd", eng::NotificationPayload::ofInt(code));
        else
            post("show_task_content_wnd");
    };
    if (kind == kKindDaily) {
        store()->setCurTaskType(kKindDaily);
        close();
        const bool complete = state == kStateComplete;
        const TaskRow row(kKindDaily, id);
        talkOr(row.text(complete ? "task_cmplete_dialogue" : "task_accept_dialogue"),
               complete ? kTalkDailyComplete : kTalkDailyAccept);
        return;
    }
    if (kind == kKindEvent) {
        store()->setCurTaskType(kKindEvent);
        close();
        // Event tasks use the talk window whatever their state, and no dialogue text is looked up
        // for them here.
        post("show_task_talk_wnd", eng::NotificationPayload::ofInt(kTalkDailyComplete));
        return;
    }
    store()->setCurTaskType(kKindMain);
    close();
    const TaskRow row = TaskRow::main(id);
    const char* low = row.cell("task_low_level");
    // The dialog is already closed by now, so a row without a level cell ends with no window and
    // no tip.
    if (!low) return;
    const int level = toNumber(low);
    // A task for level 30 turns a player of 29 away and lets one of 30 through. Complete tasks are
    // checked as well.
    if (level > store()->getPlayer()->level) {
        postTip(levelTip(level, "级，未达到任务接取等级。"));
        return;
    }
    const bool complete = state == kStateComplete;
    talkOr(row.text(complete ? "task_cmplete_dialogue" : "task_accept_dialogue"),
           complete ? kTalkMainComplete : kTalkMainAccept);
}

// --- buttons ---

void qzCTaskContentWnd::confirmCallback(eng::Ref*) {
    eng::RefPtr<qzCTaskContentWnd> self(this);
    playEffect(SoundPlayer::kClickSound);
    // The page's state fills the operation and the field after it, so one request serves for both
    // accepting and finishing.
    task_tip_req_s req{static_cast<uint32_t>(m_nTaskID), static_cast<uint32_t>(m_nTaskType),
                       static_cast<uint32_t>(m_nTaskState), static_cast<uint32_t>(m_nTaskState)};
    // Only taking a main task depends on the level; finishing one, or taking another kind, goes
    // straight to the tracker.
    if (m_nTaskState == kStateAcceptable && m_nTaskType == kKindMain) {
        const char* low = TaskRow::main(m_nTaskID).cell("task_low_level");
        if (!low) return;
        const int level = toNumber(low);
        if (level > store()->getPlayer()->level) {
            postTip(levelTip(level, "级，接取任务失败！试试日常任务来提升等级。"));
            close();
            return;
        }
    }
    // The tracker's answer closes this dialog before the post returns.
    post("update_task_tip_wnd", eng::NotificationPayload::ofPointer(&req));
    // These two run on a dialog that may already be off the stage, kept alive by the reference
    // taken at the top.
    catchTask();
    finishTask();
}

void qzCTaskContentWnd::cancelCallback(eng::Ref*) {
    playEffect(SoundPlayer::kCloseSound);
    close();
}

void qzCTaskContentWnd::postTip(const std::string& text) {
    // A text that is missing from the tables shows no tip at all, not an empty one.
    if (text.empty()) return;
    // The payload carries only the object, so the string is held here until the post returns.
    eng::RefPtr<eng::String> tip(eng::String::create(text));
    post("wm_task_show_uilayer_tips", eng::NotificationPayload::ofObject(tip.get()));
}
