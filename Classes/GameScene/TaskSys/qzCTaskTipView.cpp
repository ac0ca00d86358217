/*
 * Runs the task tracker at the left edge of the screen: a sliding panel with a task tab, a team
 * tab and the list of tasks. Other windows ask it to act through "update_task_tip_wnd";
 * updataTaskTip turns that into a server request or an automatic walk through autoDoTask. Replies
 * come back as codes in "gmm_cs_update_task_list", and responseTaskList then reloads the list from
 * the task lists held in GlobalDataMgr. The list's tag carries the task kind to show, so it is set
 * before a reload that changes the kind. Notifications are heard between onEnter and onExit, while
 * getInstance finds the tracker created last until it is destroyed.
 */
#include "GameScene/TaskSys/qzCTaskTipView.h"

#include <cstring>
#include <optional>
#include <ctime>
#include <string>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/csv.h"
#include "Common/records/task.h"
#include "Net/ConnectionHandler.h"
#include "engine/actions/Action.h"
#include "engine/actions/Ease.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/base/Reset.h"
#include "engine/base/String.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/ui/Menu.h"

using namespace task_tables;

namespace {

constexpr float kButtonScale = 0.7f;
constexpr float kSlideSeconds = 0.5f;
constexpr float kSlideRate = 2.0f;
constexpr float kStripWidth = 40;
constexpr float kCentreRaise = 30;
constexpr int kGuideArrowFrames = 3;
constexpr float kGuideArrowDelay = 0.2f;
constexpr int kMarkFrames = 14;
constexpr float kMarkDelay = 0.1f;
constexpr int kFirstGuidedTaskLimit = 17017;
constexpr int kGuideUseGoods = 3;
constexpr uint32_t kUseGoodsGuideKind = 5;
constexpr int kTabTask = -1;
constexpr int kTabTeam = 2;
constexpr eng::Vec2 kTeamPanelPlace{2, -22};
constexpr eng::Vec2 kListPlace{2, 32};
constexpr float kListHeightCut = 72;

constexpr const char* kTaskTabHot = "scene/tasksys/task_btn_hot.png";
constexpr const char* kTaskTabNormal = "scene/tasksys/task_btn_normal.png";
constexpr const char* kTeamTabNormal = "scene/tasksys/task_btn_group_normal.png";
constexpr const char* kTeamTabHot = "scene/tasksys/task_btn_group_hot.png";
constexpr const char* kToggle = "scene/tasksys/task_tip_mgr_btn.png";
constexpr const char* kAcceptSound = "music/effect/jiequrenwu.mp3";
constexpr const char* kHandInSound = "music/effect/renwujiaofu.mp3";

// For these three requests the reply code is the request plus 0xF000: 0x0602 is answered by
// 0xF602.
constexpr uint16_t kTaskListCmd = 0x0601;
constexpr uint16_t kAcceptCmd = 0x0602;
constexpr uint16_t kFinishCmd = 0x0608;
constexpr int kMainListReply = 0xF601;
constexpr int kAcceptReply = 0xF602;
constexpr int kFinishReply = 0xF608;
constexpr int kDailyListReply = 0xF611;
constexpr int kDailyListAgainReply = 0xF612;
constexpr int kEventListReply = 0xF621;

// The tracker created last, not owned here; its destructor clears the pointer.
qzCTaskTipView* s_instance = nullptr;

// A local static is built on first use, so the maker can be set or reset whatever the order in
// which other files' statics are initialised.
qzCTaskTipView::TeamPanelMaker& teamPanelMaker() {
    static qzCTaskTipView::TeamPanelMaker maker;
    return maker;
}

// The comma expression registers the hook during static initialisation. The hook drops the maker,
// and whatever it captured, when the engine is reset.
[[maybe_unused]] const bool kResetHooked = (eng::registerResetHook([] { teamPanelMaker() = nullptr; }), true);

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

void post(const char* name, const eng::NotificationPayload& p = {}) { eng::NotificationCenter::shared().post(name, p); }

eng::Sprite* buttonPicture(const char* file, bool mirrored = false) {
    eng::Sprite* s = eng::Sprite::create(file);
    if (!s) return nullptr;
    s->setScale(kButtonScale);
    const eng::Size size = s->contentSize();
    // The content size is reduced along with the scale, so a 100 by 40 picture reports 70 by 28 to
    // code that measures it.
    s->setContentSize({size.width * kButtonScale, size.height * kButtonScale});
    s->setFlipX(mirrored);
    return s;
}

// A sprite looping the numbered frames, showing the frame named `shown` (else the last one found);
// nothing when no frame is there.
eng::Sprite* loopingSprite(const char* pattern, int count, float delay) {
    std::vector<std::string> names;
    eng::SpriteFrame* shown = nullptr;
    // Frames are numbered from 1 and looked up in the shared cache, so their sheet must be loaded
    // first. Names without a frame stay in the list and are left out by Missing::Skip.
    for (int i = 1; i <= count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, pattern, i);
        names.push_back(name);
        if (eng::SpriteFrame* f = eng::SpriteFrameCache::shared().spriteFrameByName(name)) shown = f;
    }
    if (!shown) return nullptr;
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(shown);
    if (!sprite) return nullptr;
    eng::Animation* frames = eng::Animation::createWithFrameNames(names, delay, eng::Animation::Missing::Skip);
    sprite->runAction(eng::RepeatForever::create(eng::Animate::create(frames)));
    return sprite;
}

}  // namespace

// --- creation ---

qzCTaskTipView* qzCTaskTipView::create(int priority) {
    auto* view = new qzCTaskTipView;
    view->setDefaultTouchPriority(priority);
    view->init();
    view->autorelease();
    // Set after init, so during init getInstance still returns the previous tracker or null.
    s_instance = view;
    return view;
}

qzCTaskTipView* qzCTaskTipView::getInstance() { return s_instance; }

// Gives the window slot both a way to create the tracker and a way to find the current one, so its
// users need not include this class.
void qzCTaskTipView::install() {
    SystemWindows::qzCTaskTipView.install([](int priority) -> eng::Node* { return create(priority); });
    SystemWindows::qzCTaskTipView.installInstance([]() -> window_hooks::TaskTracker* { return getInstance(); });
}

void qzCTaskTipView::setTeamPanelMaker(TeamPanelMaker maker) { teamPanelMaker() = std::move(maker); }

qzCTaskTipView::~qzCTaskTipView() {
    eng::NotificationCenter::shared().removeAllObservers(this);
    eng::SpriteFrameCache::shared().removeSpriteFramesFromFile(kItemSheet);
    eng::SpriteFrameCache::shared().removeSpriteFramesFromFile(kArrowSheet);
    // A newer tracker may have been created before this one goes; its pointer must then stay.
    if (s_instance == this) s_instance = nullptr;
}

bool qzCTaskTipView::init() {
    if (!initWithColor({0, 0, 0, 0}, 0, 0)) return false;
    setTouchEnabled(true);

    // A layer ignores its anchor when positioned by default; updateTaskTipPosition needs the
    // anchor to centre the panel vertically.
    setIgnoreAnchorForPosition(false);
    setContentSize(m_PanelSize);
    const float w = m_PanelSize.width;
    const float h = m_PanelSize.height;

    // The hot picture also serves as the normal one, because the panel opens on the task tab.
    eng::MenuItemSprite* taskTab = eng::MenuItemSprite::create(buttonPicture(kTaskTabHot), buttonPicture(kTaskTabHot),
                                                               nullptr, this, &qzCTaskTipView::taskCallBack);
    eng::MenuItemSprite* teamTab = eng::MenuItemSprite::create(
        buttonPicture(kTeamTabNormal), buttonPicture(kTeamTabHot), nullptr, this, &qzCTaskTipView::goupCallBack);
    std::vector<eng::MenuItem*> sides;
    // The plain side is index 0, shown while the panel is in view, and the mirrored one index 1,
    // shown while it is pushed out. The slide methods select them by these indexes.
    for (bool mirrored : {false, true})
        if (auto* side = eng::MenuItemSprite::create(buttonPicture(kToggle, mirrored), buttonPicture(kToggle, mirrored)))
            sides.push_back(side);
    eng::MenuItemToggle* toggle =
        sides.empty() ? nullptr : eng::MenuItemToggle::create(sides, this, &qzCTaskTipView::btnCallback);
    m_pTaskTabItem = taskTab;
    m_pTeamTabItem = teamTab;
    m_pPanelToggle = toggle;
    if (toggle) toggle->setPosition(w - 19, h - 19);
    if (taskTab) taskTab->setPosition(w - 153, h - 19);
    if (teamTab) teamTab->setPosition(w - 80, h - 19);
    eng::Menu* menu = eng::Menu::create();
    // Menu items that could not be made are skipped, so a missing picture costs one button and not
    // the menu.
    for (eng::MenuItem* item : std::vector<eng::MenuItem*>{teamTab, taskTab, toggle})
        if (item) menu->addChild(item);
    menu->setPosition(0, 0);
    menu->setContentSize(m_PanelSize);
    addChild(menu);

    if (CTaskListUI* list = CTaskListUI::create(this, {w, h - kListHeightCut})) {
        // Touch is off while the priority changes and is turned on again afterwards, so that the
        // list is registered with kListPriority.
        list->setTouchEnabled(false);
        list->setTouchPriority(kListPriority);
        list->setTouchEnabled(true);
        list->m_pListDelegate = this;
        list->setAnchorPoint({0, 0});
        list->setPosition(kListPlace);
        list->setDirection(eng::ScrollView::Direction::Vertical);
        addChild(list);
        m_pTaskList = list;
    }

    // Both sheets must be in the cache before loopingSprite looks for the frames of the arrow and
    // the current-task mark.
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile(kItemSheet);
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile(kArrowSheet);
    updateTaskTipPosition(0);
    // The answer arrives as a notification, and this object observes those from onEnter on.
    requestTaskList();

    if (const TeamPanelMaker& make = teamPanelMaker()) {
        if (eng::Node* panel = make(kListPriority)) {
            panel->setPosition(kTeamPanelPlace);
            addChild(panel);
            m_pTeamPanel = panel;
        }
    }
    // Runs after the team panel is added, because it also hides that panel.
    taskCallBack(m_pTaskTabItem.get());

    // The event list belongs to the store and outlives this panel, so the starting entry is added
    // only if no entry has its id; a second tracker must not duplicate it.
    OwnedList<tasklistres_s>& events = store()->m_YZQKTaskItemListVec;
    bool placed = false;
    for (const auto& e : events) placed = placed || (e && e->task_id == kEventStartTaskId);
    if (!placed) events.push_back(std::make_unique<tasklistres_s>(tasklistres_s{kEventStartTaskId, 0, 1, 0, 4}));
    return true;
}

void qzCTaskTipView::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, kTouchPriority, true);
}

// The names registered here must match those in onExit, or an observer would stay behind after the
// panel leaves the scene.
void qzCTaskTipView::onEnter() {
    ColorLayer::onEnter();
    eng::NotificationCenter& c = eng::NotificationCenter::shared();
    c.addObserver(this, &qzCTaskTipView::updataTaskTip, "update_task_tip_wnd");
    c.addObserver(this, &qzCTaskTipView::responseTaskList, "gmm_cs_update_task_list");
    c.addObserver(this, &qzCTaskTipView::responseRefused, "wm_task_confirm_refused");
    c.addObserver(this, &qzCTaskTipView::updateTaskList, "CHANGE_MAP_NAME");
    c.addObserver(this, &qzCTaskTipView::updateTaskEnableAccept, "player_level_up");
}

void qzCTaskTipView::onExit() {
    ColorLayer::onExit();
    eng::NotificationCenter& c = eng::NotificationCenter::shared();
    for (const char* name : {"update_task_tip_wnd", "gmm_cs_update_task_list", "wm_task_confirm_refused",
                             "CHANGE_MAP_NAME", "player_level_up"})
        c.removeObserver(this, name);
    eng::SpriteFrameCache::shared().removeSpriteFramesFromFile(kArrowSheet);
}

// --- the panel ---

void qzCTaskTipView::updateTaskTipPosition(int mode) {
    // The mode is stored before the switch, even for a value without a case, and btnCallback
    // decides from it which way to slide next.
    m_nPanelMode = mode;
    // With the anchor at half height this is the middle of the panel: a window 640 high gives 350.
    const float y = eng::Director::instance().winSize().height * 0.5f + kCentreRaise;
    switch (mode) {
        case 0:
        case 4:
            setIgnoreAnchorForPosition(false);
            setAnchorPoint({0, 0.5f});
            setPosition(0, y);
            break;
        // Both slides keep the current y, so a placing mode (0, 3 or 4) must have run before; init
        // does this with mode 0.
        case 1: popTaskTipAnimation(); break;
        case 2: pushTaskTipAnimaiton(); break;
        case 3:
            // Puts the whole panel off the left edge at once, while mode 2 leaves a strip of it in
            // view.
            setIgnoreAnchorForPosition(false);
            setAnchorPoint({0, 0.5f});
            setPosition(-m_PanelSize.width, y);
            break;
        default: break;
    }
}

void qzCTaskTipView::popTaskTipAnimation() {
    auto* slide = eng::EaseOut::create(eng::MoveTo::create(kSlideSeconds, {0, position().y}), kSlideRate);
    if (eng::MenuItemToggle* toggle = m_pPanelToggle.get()) toggle->setSelectedIndex(0);
    // A slide still running in the other direction would fight the new one over the position.
    // Actions of child nodes, such as the guide arrow, are not touched.
    stopAllActions();
    runAction(slide);
    // The list is added only when detached, since a node that already has a parent must not be
    // added again.
    if (CTaskListUI* list = m_pTaskList.get(); list && list->parent() != this) addChild(list);
    if (eng::Node* team = m_pTeamPanel.get(); team && m_nCurTab == kTabTeam) team->setVisible(true);
}

void qzCTaskTipView::pushTaskTipAnimaiton() {
    // Stops 40 pixels short of hiding everything, so the toggle at the right edge can still be
    // tapped. A panel 240 wide ends at x = -200.
    auto* slide = eng::EaseOut::create(
        eng::MoveTo::create(kSlideSeconds, {-(m_PanelSize.width - kStripWidth), position().y}), kSlideRate);
    if (eng::MenuItemToggle* toggle = m_pPanelToggle.get()) toggle->setSelectedIndex(1);
    stopAllActions();
    runAction(slide);
    // Detached without clean-up, so the list keeps its actions and callbacks for when
    // popTaskTipAnimation adds it back.
    if (CTaskListUI* list = m_pTaskList.get(); list && list->parent() == this) list->removeFromParent(false);
    // Hidden whichever tab is chosen; m_nCurTab is left alone, so popping the panel back can
    // restore the team tab.
    if (eng::Node* team = m_pTeamPanel.get()) team->setVisible(false);
    removeGuideArrowAction();
}

void qzCTaskTipView::btnCallback(eng::Ref* sender) {
    if (!sender || sender != m_pPanelToggle.get()) return;
    // Modes 0 and 1 slide the panel out, and any other mode slides it in.
    updateTaskTipPosition(m_nPanelMode == 0 || m_nPanelMode == 1 ? 2 : 1);
}

// The sender is not used, so init can call this directly to set the first tab. Each tab gets a
// fresh sprite as its normal image.
void qzCTaskTipView::taskCallBack(eng::Ref*) {
    m_nCurTab = kTabTask;
    if (eng::MenuItemSprite* tab = m_pTaskTabItem.get()) tab->setNormalImage(buttonPicture(kTaskTabHot));
    if (eng::MenuItemSprite* tab = m_pTeamTabItem.get()) tab->setNormalImage(buttonPicture(kTeamTabNormal));
    if (CTaskListUI* list = m_pTaskList.get()) list->setVisible(true);
    if (eng::Node* team = m_pTeamPanel.get()) team->setVisible(false);
}

void qzCTaskTipView::goupCallBack(eng::Ref*) {
    removeGuideArrowAction();
    m_nCurTab = kTabTeam;
    if (eng::MenuItemSprite* tab = m_pTeamTabItem.get()) tab->setNormalImage(buttonPicture(kTeamTabHot));
    if (eng::MenuItemSprite* tab = m_pTaskTabItem.get()) tab->setNormalImage(buttonPicture(kTaskTabNormal));
    if (CTaskListUI* list = m_pTaskList.get()) list->setVisible(false);
    if (eng::Node* team = m_pTeamPanel.get()) team->setVisible(true);
}

void qzCTaskTipView::showTaskList(eng::Ref*) {
    // The parent check makes repeated calls harmless; hidTaskList does the same the other way
    // round.
    if (CTaskListUI* list = m_pTaskList.get(); list && list->parent() != this) addChild(list);
}

void qzCTaskTipView::hidTaskList(eng::Ref*) {
    if (CTaskListUI* list = m_pTaskList.get(); list && list->parent() == this) list->removeFromParent(false);
}

void qzCTaskTipView::actionTaskGuideArrow(eng::Node* node) {
    // The tag keeps a node to one arrow, so repeated calls do not stack sprites.
    if (!node || node->getChildByTag(kTagGuideArrow)) return;
    eng::Sprite* arrow = loopingSprite("task_guide_arrow_%02d.png", kGuideArrowFrames, kGuideArrowDelay);
    if (!arrow) return;
    // The x comes from the panel's width whatever node is passed: 40 pixels past its right edge.
    // The y is 26 above the node's middle, so a height of 300 gives 176.
    arrow->setPosition(m_PanelSize.width + 40, node->contentSize().height * 0.5f + 26);
    node->addChild(arrow, 0, kTagGuideArrow);
}

void qzCTaskTipView::addGuideArrowAction() { actionTaskGuideArrow(this); }

void qzCTaskTipView::removeGuideArrowAction() {
    if (getChildByTag(kTagGuideArrow)) removeChildByTag(kTagGuideArrow, true);
}

void qzCTaskTipView::actionCurrentTask(CTaskListItemUI* item) {
    // The tag again limits a row to one mark, which lets callers repeat the call for the same row.
    if (!item || item->getChildByTag(kTagCurrentTaskMark)) return;
    eng::Sprite* mark = loopingSprite("a_rwts_%02d.png", kMarkFrames, kMarkDelay);
    if (!mark) return;
    const eng::Size size = item->contentSize();
    mark->setPosition(size.width / 2, size.height / 2);
    item->addChild(mark, 0, kTagCurrentTaskMark);
}

// The argument is ignored: stopping ends the arrival check whichever task is named.
void qzCTaskTipView::stopAutoDoTask(int) { stopArrivalCheck(); }

// --- the protocol ---

namespace {

void logSendTime() { eng::log("start time: %ld", static_cast<long>(std::time(nullptr))); }

void sendTaskOp(uint16_t cmd, int taskId, int kind) {
    // The task id and kind travel as 16-bit values, so an id must lie between 0 and 65535 to
    // arrive unchanged. The field table passed with the record has to match its layout.
    task_op_req_s req{store()->getPlayer()->role_id, static_cast<uint16_t>(taskId), static_cast<uint16_t>(kind)};
    logSendTime();
    ConnectionHandler::sharedConnectionHandler()->sendToServer(cmd, 1, &req, kTaskOpReqDesc, field_count(kTaskOpReqDesc));
}

}  // namespace

void qzCTaskTipView::requestTaskList() {
    const player_subset* me = store()->getPlayer();
    task_list_req_s req{me->role_id, me->level};
    logSendTime();
    ConnectionHandler::sharedConnectionHandler()->sendToServer(kTaskListCmd, 1, &req, kTaskListReqDesc,
                                                               field_count(kTaskListReqDesc));
}

void qzCTaskTipView::requestAcceptTask(int taskId, int kind) { sendTaskOp(kAcceptCmd, taskId, kind); }

void qzCTaskTipView::requestFinishTask(int taskId, int kind) {
    sendTaskOp(kFinishCmd, taskId, kind);
    // The guide starts as soon as the request is sent, without waiting for the reply, and for main
    // tasks alone.
    if (kind == kKindMain) handInGuide(taskId);
}

void qzCTaskTipView::handInGuide(int taskId) {
    const TaskRow row = TaskRow::main(taskId);
    const char* guideCell = row.cell("task_yindgn");
    // A missing cell becomes -1, which matches no guide, so the method ends on the next line.
    const int guide = guideCell ? toNumber(guideCell) : -1;
    if (guide != kGuideUseGoods) return;
    guide_goods_info_s& info = store()->m_GuideGoodsInfo;
    // The goods id is the part before the last hash: "500#2" gives 500.
    const int goods = toNumber(splitAtLastHash(row.text("task_reward")).beforeLast);
    if (goods > 0) {
        info.task_id = static_cast<uint32_t>(taskId);
        info.goods_id = static_cast<uint32_t>(goods);
        info.kind = kUseGoodsGuideKind;
        // The array lives on the stack. That works because posting is synchronous; an observer
        // must copy the values and not keep the pointer.
        uint32_t notice[2] = {static_cast<uint32_t>(goods), 1};
        post("wm_guide_use_good_notice", eng::NotificationPayload::ofPointer(notice));
    }
    const char* equip = row.cell("equip");
    // A cell of fewer than two characters, such as "0", means there is no equipment to guide to.
    if (!equip || std::strlen(equip) < 2) return;
    const HashSplit parts = splitAtLastHash(equip);
    const int school = store()->getPlayer()->job;
    if (school != 1 && school != 2) return;
    // Job 1 takes the part before the last hash and job 2 the part after it: "301#302" gives 301
    // or 302. Other jobs have already returned.
    const int equipId = toNumber(school == 1 ? parts.beforeLast : parts.afterLast);
    if (equipId <= 0) return;
    // Overwrites the ids written for the goods above, as both guides share one record; kind keeps
    // the value it had. The record is filled before the notice goes out, so observers can read it.
    info.task_id = static_cast<uint32_t>(taskId);
    info.goods_id = static_cast<uint32_t>(equipId);
    post("wm_guide_open_equip_notice", eng::NotificationPayload::ofInt(equipId));
}

void qzCTaskTipView::updataTaskTip(const Payload& p) {
    const auto* req = static_cast<const task_tip_req_s*>(p.pointer());
    if (!req) return;
    // The fields are copied out before anything is sent or posted, so the rest does not depend on
    // the caller's record.
    const int id = static_cast<int>(req->task_id);
    const int kind = static_cast<int>(req->kind);
    const int state = static_cast<int>(req->state);
    switch (req->operation) {
        // Operation 0 is handled as a finish request, just like kOpFinish.
        case 0:
        case kOpFinish: requestFinishTask(id, kind); break;
        case kOpAccept: requestAcceptTask(id, kind); break;
        case kOpSelect:
            if (CTaskListUI* list = m_pTaskList.get()) {
                // The tag tells the list which kind of task to show, so it must be set before the
                // reload.
                list->setTag(kind);
                list->reloadData();
            }
            autoDoTask(id, state, kind, kModeSelect);
            break;
        // Returns without the closing notification below, so a task dialog listening for it stays
        // open. The other operations, unknown ones included, do post it.
        case kOpGoto: autoDoTask(id, state, kind, kModeGoto); return;
        default: break;
    }
    // Posted last, because the task dialog closes itself on this notification, inside the call
    // chain that may have started here.
    post("update_task_tip_wnd_r");
}

void qzCTaskTipView::responseRefused(const Payload& p) {
    const int code = static_cast<int>(p.intValue());
    // Refusals of other requests are ignored; these two are the ones with a tip to show.
    if (code != kAcceptReply && code != kFinishReply) return;
    const char* tip = code == kAcceptReply ? "任务接取失败" : "任务交付失败";
    post("wm_task_show_uilayer_tips", eng::NotificationPayload::ofObject(eng::String::create(tip)));
}

void qzCTaskTipView::clearCurrentTask() {
    // The id is kept both here and in the store; the two are cleared together so that they cannot
    // disagree.
    m_nCurTaskID = 0;
    store()->setCurTaskID(0);
}

// The payload is just the reply code. The data is read from the store, which must have been
// updated before the notification is posted.
void qzCTaskTipView::responseTaskList(const Payload& p) {
    CTaskListUI* list = m_pTaskList.get();
    auto reload = [&](int kind) {
        if (!list) return;
        list->setTag(kind);
        list->reloadData();
    };
    switch (static_cast<int>(p.intValue())) {
        case kMainListReply: {
            reload(kKindMain);
            const auto& main = *store()->getTaskItemListVec();
            // An empty list leaves m_bFirstTaskList set, so the first list with entries is the one
            // that decides about the arrow.
            if (main.empty() || !m_bFirstTaskList) return;
            // The limit is inclusive: a first task 17017 shows the arrow, 17018 does not. The flag
            // drops either way, so later lists do not bring the arrow back.
            if (main.front()->task_id <= kFirstGuidedTaskLimit) actionTaskGuideArrow(this);
            m_bFirstTaskList = false;
            return;
        }
        case kAcceptReply:
            SoundPlayer::sharedSoundPlayer()->playEffect(kAcceptSound);
            post("wm_task_current_state_change", eng::NotificationPayload::ofInt(0));
            return;
        case kFinishReply: {
            SoundPlayer::sharedSoundPlayer()->playEffect(kHandInSound);
            post("wm_task_current_state_change", eng::NotificationPayload::ofInt(4));
            // The id from the confirmation is looked up as a daily task whatever its kind; without
            // a "task_replynpc" cell no NPC state is changed.
            const TaskRow daily(kKindDaily, store()->getTaskConfirmRes()->task_id);
            if (const char* reply = daily.cell("task_replynpc")) updateNpcTaskState(toNumber(reply), 2, 3);
            return;
        }
        case kDailyListReply: {
            const auto& daily = *store()->getRTaskItemListVec();
            // A first entry still waiting to be accepted ends the current task. This comes before
            // the reload so that the list is built with the id already cleared.
            if (!daily.empty() && daily.front()->state == kStateAcceptable) clearCurrentTask();
            reload(kKindDaily);
            return;
        }
        case kDailyListAgainReply: reload(kKindDaily); return;
        case kEventListReply: {
            const auto& events = store()->m_YZQKTaskItemListVec;
            if (!events.empty()) {
                const tasklistres_s& first = *events.front();
                // An accepted first event stays current only with flag 1 and some progress. Flag 1
                // with progress 2 keeps it; flag 1 with progress 0, or flag 0 with progress 2,
                // clears it.
                if (first.state == kStateAccepted && !(first.flag == 1 && first.progress != 0)) clearCurrentTask();
            }
            reload(kKindEvent);
            return;
        }
        default: return;
    }
}

// Runs on a map change: automatic walking is released, the NPC marks are refreshed, and the
// current task is either resumed or completed by the arrival.
void qzCTaskTipView::updateTaskList(const Payload&) {
    m_bAutoDoHeld = false;
    updateNpcTaskState(0, 0, 1);
    const uint32_t here = task_world::playerMap();
    for (auto& entry : *store()->getTaskItemListVec()) {
        if (!entry || entry->task_id <= kLastTrackedMainId) continue;
        const TaskRow row = TaskRow::main(entry->task_id);
        const char* subtypeCell = row.cell("task_subtype");
        if (!subtypeCell) continue;
        // Just the current task, accepted and not yet complete, is acted on; the other entries are
        // passed over.
        if (entry->task_id != m_nCurTaskID || entry->state != kStateAccepted) continue;
        const int subtype = toNumber(subtypeCell);
        if (subtype == kSubCollect) {
            post("wm_collect_task_begin", eng::NotificationPayload::ofInt(entry->task_id));
        } else if (subtype == kSubGameCopyNpc) {
            const int target = row.number("task_condition_target_id");
            const std::optional<task_tables::Destination> area = monsterArea(target);
            // Arriving on the target's map completes the task locally: a target on map 500
            // completes it when the player's map is 500. A target without a known area counts as
            // map 0.
            if (here == (area ? area->map : 0)) {
                entry->state = kStateComplete;
                if (CTaskListUI* list = m_pTaskList.get()) list->reloadData();
                // The current task has been dealt with, so the daily and event lists are not
                // searched.
                return;
            }
        }
    }
    // Daily and event tasks get the collecting restart alone; being on a certain map does not
    // complete them here.
    auto collectAgain = [&](int kind, int id, int state) {
        if (id != m_nCurTaskID || state != kStateAccepted) return;
        const char* subtype = TaskRow(kind, id).cell("task_subtype");
        if (subtype && toNumber(subtype) == kSubCollect)
            post("wm_collect_task_begin", eng::NotificationPayload::ofInt(id));
    };
    for (const auto& entry : *store()->getRTaskItemListVec())
        if (entry) collectAgain(kKindDaily, entry->task_id, entry->state);
    for (const auto& entry : store()->m_YZQKTaskItemListVec)
        if (entry) collectAgain(kKindEvent, entry->task_id, entry->state);
}

void qzCTaskTipView::updateTaskEnableAccept(const Payload&) {
    // Set to -1 at the end, so the label changes once and later level-ups stop here.
    if (m_nLevelLockState != 1) return;
    const auto& main = *store()->getTaskItemListVec();
    if (main.empty()) return;
    const char* low = csv_data_fid(store()->getTaskTable(), idText(main.front()->task_id).c_str(), "task_low_level");
    if (!low) return;
    // Reaching the required level is enough: with 30 required, level 29 waits and level 30
    // unlocks. Only the first main task is checked.
    if (store()->getPlayer()->level < toNumber(low)) return;
    if (eng::TextLabel* label = m_pLevelLockLabel.get()) label->setString("可接");
    m_nLevelLockState = -1;
}
