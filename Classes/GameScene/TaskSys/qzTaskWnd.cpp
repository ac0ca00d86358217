/*
 * Builds the task window and connects its two lists with the detail pane. Both lists are filled
 * from the shared record cache and split by state, and only the list of the current tab hangs in
 * the left panel. Touching a task row remembers its ID, reads its texts and rewards from the task
 * tables and shows them in the pane; the path button later uses that ID to post a request. The
 * lists and the pane have to exist before init shows the first tab.
 */
#include "GameScene/TaskSys/qzTaskWnd.h"

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "GameScene/TaskSys/TaskRewards.h"
#include "GameScene/TaskSys/TaskTables.h"
#include "GameScene/TaskSys/qzCTaskDetialView.h"
#include "GameScene/TaskSys/qzOptionButton.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace task_tables;

namespace {

constexpr const char* kFont = task_rewards::kFont;
constexpr eng::Color3B kYellow{255, 255, 0};
constexpr eng::Color3B kRed{255, 0, 0};
constexpr eng::Color3B kBlack{0, 0, 0};
constexpr int kMenuZ = 3;
constexpr uint8_t kTabOpacity = 200;
constexpr int kGotoOp = 4;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// Falls back to an empty sprite when the picture cannot be loaded, so that init and makeRow can
// place it and read its size without a check.
eng::Sprite* sprite(const char* file) {
    eng::Sprite* s = eng::Sprite::create(file);
    return s ? s : eng::Sprite::create();
}

// A picture button whose pressed image is the picture shrunk to 0.85; an empty one without it.
eng::MenuItemSprite* button(const char* picture, eng::Ref* target, eng::ObjectSel action) {
    if (eng::MenuItemSprite* item = activity_kit::button(picture, 0.85f, target, action)) return item;
    return eng::MenuItemSprite::create(eng::Sprite::create(), eng::Sprite::create(), nullptr, target, action);
}

// Centres the caption by the item's present content size; resizing the item later does not move
// it. Without a label the item simply stays bare.
void captionOn(eng::Node* item, const char* text, float size, int z = 0) {
    eng::TextLabel* l = eng::TextLabel::create(text, kFont, size);
    if (!l) return;
    l->setColor(kYellow);
    const eng::Size s = item->contentSize();
    l->setPosition(s.width / 2, s.height / 2);
    item->addChild(l, z);
}

// Returns null for an ID without a record. The record belongs to the cache, and a rebuild of the
// tracker's list clears that cache, so use the pointer at once and do not keep it.
const tagTASKITEMDATA* cached(int id) {
    auto* cache = store()->getTaskItemDataMap();
    auto it = cache->find(id);
    return it == cache->end() ? nullptr : it->second.get();
}

}  // namespace

qzTaskWnd* qzTaskWnd::create() { return eng::initAndAutorelease(new qzTaskWnd); }

void qzTaskWnd::install() {
    // Only registers how to make the window; an instance is created when the registered function
    // is called.
    SystemWindows::qzTaskWnd.install([]() -> eng::Node* { return create(); });
}

// Creates the parts from the background inwards, since the panels are placed by its size and the
// lists and pane are added to the panels.
bool qzTaskWnd::init() {
    if (!Layer::init()) return false;
    const GlobalDataMgr::VisibleRect& visible = GlobalDataMgr::sVisibleRect;
    setContentSize({visible.width, visible.height});
    setTouchEnabled(true);

    m_pBackground = sprite(kBackground);
    m_pBackground->setPosition(visible.width / 2, visible.height / 2);
    addChild(m_pBackground, 0);
    m_backgroundSize = m_pBackground->contentSize();
    const eng::Size bg = m_backgroundSize;

    eng::Sprite* divider = sprite(kDivider);
    divider->setAnchorPoint({0.5f, 0});
    divider->setPosition(300, 22);
    m_pBackground->addChild(divider, 0);
    m_pLeftPanel = sprite(kLeftPanel);
    m_pLeftPanel->setAnchorPoint({0, 0});
    m_pLeftPanel->setPosition(55, 38);
    m_pBackground->addChild(m_pLeftPanel);
    eng::Sprite* rightPanel = sprite(kRightPanel);
    rightPanel->setAnchorPoint({1, 0});
    rightPanel->setPosition(bg.width - 43, 38);
    m_pBackground->addChild(rightPanel);

    eng::MenuItemSprite* close = button(kCloseButton, this, eng::sel(&qzTaskWnd::closeCallback));
    if (eng::Node* pressed = close->selectedImage()) {
        pressed->setAnchorPoint({0, 0});
        pressed->setPosition(0, 0);
    }
    const eng::Size closeSize = close->contentSize();
    close->setPosition(bg.width - closeSize.width / 2, bg.height - closeSize.height / 2 - 6);
    m_pFindPathItem = button(kFindPathButton, this, eng::sel(&qzTaskWnd::findPathCallback));
    m_pFindPathItem->setPosition(bg.width - 130, 66);
    captionOn(m_pFindPathItem, "寻路前往", 16, 3);
    GxMenuEx* menu = GxMenuEx::create(kTouchPriority, close, m_pFindPathItem, nullptr);
    menu->setPosition(0, 0);
    m_pBackground->addChild(menu, kMenuZ);

    auto tab = [this](const char* caption, float x) {
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(sprite(kTabNormal), sprite(kTabSelected), nullptr, this,
                                                                eng::sel(&qzTaskWnd::optionCallback));
        item->setPosition(x, 433);
        captionOn(item, caption, 18);
        return item;
    };
    m_pAcceptedTab = tab("已接任务", 133);
    m_pAcceptableTab = tab("可接任务", 236);
    if (qzOptionButton* tabs = qzOptionButton::create(m_pAcceptedTab, m_pAcceptableTab, nullptr)) {
        tabs->setTouchPriority(kTouchPriority);
        tabs->setOpacity(kTabOpacity);
        tabs->setAnchorPoint({0, 0});
        tabs->setPosition(0, 0);
        // Only marks the tab as selected and does not run its callback; the page itself is shown
        // by the optionCallback call at the end.
        tabs->selectItem(m_pAcceptedTab);
        addChild(tabs);
    }

    m_pAcceptedList = makeList();
    m_pDetail = qzCTaskDetialView::create(kPaneSize);
    m_pDetail->setTouchPriority(kTouchPriority);
    m_pDetail->initLayout();
    m_pDetail->updateContents(nullptr);
    m_pDetail->setPosition(5, 2);
    rightPanel->addChild(m_pDetail);
    // The finish mark is optional: if its picture is missing the pointer stays null, and the
    // places that show or hide it test for that.
    if ((m_pFinishMark = eng::Sprite::create(kFinishMark))) {
        const eng::Size panel = rightPanel->contentSize();
        const eng::Size mark = m_pFinishMark->contentSize();
        m_pFinishMark->setVisible(false);
        m_pFinishMark->setPosition(panel.width - mark.width / 2, panel.height - mark.height / 2);
        rightPanel->addChild(m_pFinishMark);
    }
    m_pAcceptableList = makeList();
    // Opens the first page the way a tap would, click sound included. It also detaches the second
    // list, which makeList has just added to the same panel.
    optionCallback(m_pAcceptedTab);
    return true;
}

// Sets the delegate, priority and direction before the first reloadData, so the first fill already
// works with them. May return null, which showTab allows for.
CTaskListUI* qzTaskWnd::makeList() {
    CTaskListUI* list = CTaskListUI::create(this, kListSize);
    if (!list) return nullptr;
    list->m_pListDelegate = this;
    list->setTouchPriority(kTouchPriority);
    list->setAnchorPoint({0, 0});
    list->setPosition(0, 2);
    list->setDirection(eng::ScrollView::Direction::Vertical);
    list->reloadData();
    m_pLeftPanel->addChild(list);
    return list;
}

// --- touches ---

void qzTaskWnd::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, kTouchPriority, true);
}

bool qzTaskWnd::touchBegan(eng::Touch* touch) {
    // A touch on the background is claimed, so that it does not count as one outside the window.
    if (m_pBackground->boundingBox().containsPoint(convertTouchToNodeSpace(touch->location()))) return true;
    // Removal from the parent may drop the last reference, so the window is held until this method
    // has returned.
    eng::RefPtr<qzTaskWnd> self(this);
    removeFromParent(true);
    return false;
}

// --- tabs and buttons ---

void qzTaskWnd::optionCallback(eng::Ref* sender) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    if (sender == m_pAcceptableTab) showTab(kTabAcceptable);
    if (sender == m_pAcceptedTab) showTab(kTabAccepted);
}

// Clears the pane and the finish mark before switching, as they describe a task of the page being
// left.
void qzTaskWnd::showTab(int tab) {
    m_nCurTab = tab;
    if (m_pDetail) m_pDetail->clearContents();
    if (m_pFinishMark) m_pFinishMark->setVisible(false);
    CTaskListUI* shown = (tab == kTabAcceptable ? m_pAcceptableList : m_pAcceptedList).get();
    CTaskListUI* hidden = (tab == kTabAcceptable ? m_pAcceptedList : m_pAcceptableList).get();
    // The parent checks make a repeated tap on the same tab harmless: the list is neither added a
    // second time nor removed while absent. The detached list stays held by its member, so it can
    // be attached again.
    if (shown && shown->parent() != m_pLeftPanel) m_pLeftPanel->addChild(shown);
    if (hidden && hidden->parent() == m_pLeftPanel) hidden->removeFromParent(true);
    // Reloads on each switch, because the records may have changed while this list was hidden.
    if (shown) shown->reloadData();
}

void qzTaskWnd::closeCallback(eng::Ref*) {
    // The running callback belongs to a button that the next steps remove together with the
    // window, so a reference keeps the window alive to the end.
    eng::RefPtr<qzTaskWnd> self(this);
    SoundPlayer::sharedSoundPlayer()->playEffect(kCloseSound);
    removeAllChildren(true);
    // Both nodes went with the children. The pointers are reset because showTab and
    // listItemTouched take null to mean that there is nothing to update.
    m_pDetail = nullptr;
    m_pFinishMark = nullptr;
    removeFromParent(true);
}

void qzTaskWnd::findPathCallback(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    // Uses the task touched last; if it has no cached record, no request is sent.
    const tagTASKITEMDATA* record = cached(m_nSelectedTaskID);
    if (!record) return;
    // Kept in a member because the notification carries only its address; a local would be gone
    // once this method returns.
    m_findPathReq = {static_cast<uint32_t>(m_nSelectedTaskID), static_cast<uint32_t>(record->nKind), kGotoOp,
                     static_cast<uint32_t>(record->nState)};
    eng::NotificationCenter::shared().post("update_task_tip_wnd", eng::NotificationPayload::ofPointer(&m_findPathReq));
}

// --- the lists ---

CTaskListItemUI* qzTaskWnd::listItemAtIndex(CTaskListUI* list, unsigned) {
    // Reuses a row the list has given up and makes a new one only when there is none.
    if (CTaskListItemUI* recycled = list ? list->dequeueItem() : nullptr) return recycled;
    CTaskListItemUI* row = CTaskListItemUI::create();
    if (row) row->setContentSize(kRowSize);
    return row;
}

unsigned qzTaskWnd::numberOfListItem(CTaskListUI* list) { return list ? list->getListItemCount() : 0; }

// Builds the row and the node that describes it, but adds neither to a list. Returns null when the
// row cannot be made, which both callers check.
std::unique_ptr<::Node> qzTaskWnd::makeRow(const tagTASKITEMDATA& record) {
    CTaskListItemUI* row = CTaskListItemUI::create();
    if (!row) return nullptr;
    row->setContentSize(kRowSize);
    const eng::Vec2 centre{kRowSize.width / 2, kRowSize.height / 2};
    eng::Sprite* highlight = sprite(kRowSelected);
    highlight->setPosition(centre);
    // Starts hidden; the row keeps a pointer to it as its selected picture, so it can be shown
    // later.
    highlight->setVisible(false);
    row->addChild(highlight);
    row->m_pSelectedSprite = highlight;
    for (auto [picture, tag] : {std::pair{kExpandArrow, CTaskListUI::kTagArrowOpen},
                                std::pair{kContractArrow, CTaskListUI::kTagArrowClosed}}) {
        eng::Sprite* arrow = sprite(picture);
        arrow->setPosition(centre);
        // Both arrows sit at the same place and are told apart only by their tags, as are the
        // labels below.
        row->addChild(arrow, 0, tag);
    }
    auto label = [&](const std::string& text, const char* font, float size, eng::Color3B colour, int tag) {
        eng::TextLabel* l = eng::TextLabel::create(text, font, size);
        l->setColor(colour);
        l->setPosition(centre);
        row->addChild(l, 0, tag);
        return l;
    };
    eng::TextLabel* left = label("", kFont, 16, kRed, CTaskListUI::kTagHeaderPart);
    left->setAnchorPoint({0, 0.5f});
    left->setPosition(30, 23);
    label(record.strName, kFont, 24, kYellow, CTaskListUI::kTagLabel);
    eng::TextLabel* right = label("", "黑体", 15, kBlack, CTaskListUI::kTagChildPart);
    right->setAnchorPoint({0, 0.5f});
    right->setPosition(kRowSize.width - 70, 23);

    auto node = std::make_unique<::Node>();
    node->m_pTitle = record.strSceneName;
    node->m_pText = record.strName;
    // listItemTouched reads the ID back from this 16-bit field to find the record, so it works
    // only for IDs up to 65535.
    node->m_uId = static_cast<unsigned short>(record.nTaskID);
    node->m_nKind = record.nKind;
    node->m_pItem = row;
    return node;
}

void qzTaskWnd::updateAllList(CTaskListUI* list) {
    if (!list) return;
    list->removeAllTaskTipNode();
    const bool acceptable = list == m_pAcceptableList.get();
    const int current = store()->getCurTaskID();
    ::Node* currentGroup = nullptr;
    ::Node* currentRow = nullptr;
    for (const auto& [id, record] : *store()->getTaskItemDataMap()) {
        // The acceptable list takes exactly the acceptable tasks, the other list those in any
        // other state, so complete tasks stand among the accepted ones.
        if (!record || (record->nState == kStateAcceptable) != acceptable) continue;
        std::unique_ptr<::Node> node = makeRow(*record);
        if (!node) continue;
        ::Node* first = node.get();
        ::Node* under = first;
        // The move empties node, which is why its address was saved in first beforehand. A true
        // result means that this task opened a new group.
        const bool opened = list->addTaskNode(std::move(node));
        if (opened) {
            // The group's row stands for its first task; the task gets its own row under it.
            std::unique_ptr<::Node> child = makeRow(*record);
            // If the second row could not be made this becomes null, and the check after the loop
            // then skips the preselection.
            under = child.get();
            if (child) list->addTaskNode(std::move(child));
        }
        if (record->nTaskID != current) continue;
        currentGroup = opened ? first : nullptr;
        currentRow = under;
    }
    // A row is preselected only when the current task opened its group in this fill and has its
    // own row there.
    if (!currentGroup || !currentRow) return;
    // Opens the group before its row is selected; the call below then goes the same way as a real
    // touch, which is why listItemTouched takes a null touch.
    list->setChildrenVisible(currentGroup, true);
    listItemTouched(nullptr, list, currentRow->m_pItem.get());
}

// Fills out from the task tables and takes the state from the cache. False means that the caller
// should leave the pane alone, even though out may already hold texts.
bool qzTaskWnd::detailsOf(int id, int kind, tagTASKITEMDATA* out) const {
    const tagTASKITEMDATA* record = cached(id);
    if (kind == kKindMain) {
        if (id <= kLastTrackedMainId) return false;
        const TaskRow row = TaskRow::main(id);
        out->strDesc = row.text("task_desc");
        out->strCondition = row.text("task_condition_description");
        out->strName = row.text("task_name");
        out->strReward = row.text("task_reward");
        out->nYuanbao = row.number("task_yuanbao");
        out->nSilver = row.number("task_sliver");
        out->nExperience = row.number("task_experience");
        out->nActualCombat = row.number("task_actual_combat");
        // The experience shown comes from the task_actual_combat column, for main and daily tasks
        // alike; task_experience is kept in its own field.
        out->nExp = out->nActualCombat;
        // Without a cached record the state is unknown, so the task is not shown although its row
        // was read.
        if (!record) return false;
        out->nState = record->nState;
        return true;
    }
    if (kind == kKindDaily) {
        const TaskRow row(kKindDaily, id);
        out->strDesc = row.text("task_desc");
        out->strCondition = row.text("task_condition_description");
        out->strName = row.text("task_name");
        out->strReward = row.text("task_reward");
        out->nSilver = row.number("task_sliver");
        out->nExp = row.number("task_actual_combat");
        if (!record) return false;
        // Scales silver and experience by the quality of the daily task; when that quality has no
        // multipliers the table values stand.
        if (auto m = task_rewards::multipliersOf(record->nQuality)) {
            out->nSilver = task_rewards::scaled(out->nSilver, m->money);
            out->nExp = task_rewards::scaled(out->nExp, m->exp);
        }
        out->nState = record->nState;
        return true;
    }
    // For the remaining kinds only the state is set; texts and rewards stay as the caller passed
    // them, and the lookup counts as successful.
    out->nState = kStateAccepted;
    return true;
}

// Serves group rows and task rows alike: a group only folds or unfolds, while a row without
// children becomes the selection and fills the pane.
void qzTaskWnd::listItemTouched(eng::Touch*, CTaskListUI* list, CTaskListItemUI* item) {
    if (!list || !item || !item->getNode()) return;
    ::Node* node = item->getNode();
    list->setChildrenVisible(node, !node->m_bExpanded);
    if (!node->m_vChildren.empty()) return;
    list->selectedItem(item->getIdx());
    // Stored before the details are read, so findPathCallback follows the touched row even when
    // the pane is not updated.
    m_nSelectedTaskID = node->m_uId;
    tagTASKITEMDATA shown;
    if (!detailsOf(node->m_uId, node->m_nKind, &shown)) return;
    // The first fill of the accepted list comes before the pane is made.
    if (m_pDetail) m_pDetail->updateContents(&shown);
    // Set on each successful selection, so the mark of a complete task goes away when an
    // unfinished one is touched.
    if (m_pFinishMark) m_pFinishMark->setVisible(shown.nState == kStateComplete);
}
