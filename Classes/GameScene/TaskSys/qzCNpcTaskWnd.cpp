/*
 * Offers a task with a take and a cancel button, and on opening writes the first data row of the
 * task table into the store's shared task item. The window sizes itself from its background
 * picture, and that size then places the buttons and text and limits which touches it claims. Both
 * answers leave as notifications, so the window itself does not change the task's progress when a
 * button is pressed.
 */
#include "GameScene/TaskSys/qzCNpcTaskWnd.h"

#include <cstdlib>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "engine/events/NotificationCenter.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr eng::Color3B kBlack{0, 0, 0};

// The columns of the task table copied into the store's task item record.
constexpr int kFirstDataRow = static_cast<int>(kCsvFirstDataRow);
constexpr int kIdColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kSceneNameColumn = 3;
constexpr int kKindTextColumn = 5;
constexpr int kConditionColumn = 6;
constexpr int kDescColumn = 7;
constexpr int kStateComplete = 1;

void copyCell(const csv_s* table, int column, std::string& field) {
    // A missing cell leaves the field as it was, so text from an earlier task can remain in the
    // shared record.
    if (const char* cell = csv_data(table, kFirstDataRow, column)) field = cell;
}

}  // namespace

qzCNpcTaskWnd* qzCNpcTaskWnd::create(int priority) {
    return eng::initAndAutorelease(new qzCNpcTaskWnd(priority));
}

bool qzCNpcTaskWnd::init() {
    if (!initWithColor({0, 0, 0, 0}, 0, 0)) return false;
    setTouchPriority(m_nPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    eng::Sprite* bg = eng::Sprite::create(kBackground);
    // Without the picture the size is zero, which also shrinks the area tested in touchBegan.
    m_size = bg ? bg->contentSize() : eng::Size{};
    setIgnoreAnchorForPosition(true);
    // The layer was created with zero size, so it has to take on the picture's size here.
    setContentSize(m_size);
    if (bg) {
        bg->setAnchorPoint({0, 0});
        bg->setPosition(0, 0);
        addChild(bg, -1);
    }

    eng::Menu* menu = eng::Menu::create();
    addButton(menu, kTakeCaption, {0, 0}, kButtonInset, eng::sel(&qzCNpcTaskWnd::confirmCallback));
    // Anchored by its right edge, so both buttons keep the same inset from their own side whatever
    // the picture's width.
    addButton(menu, kCancelCaption, {1, 0}, m_size.width - kButtonInset, eng::sel(&qzCNpcTaskWnd::cancelCallback));
    menu->setContentSize(m_size);
    // With the menu at the window's origin, item positions can be given in window coordinates.
    menu->setPosition(0, 0);
    addChild(menu);

    m_pTextLabel = eng::TextLabel::create(kLine, kFont, kLineSize, {kLineBox.width, 0}, eng::TextAlignment::Left,
                                          eng::VerticalTextAlignment::Top);
    m_pTextLabel->setColor(kBlack);
    m_pTextLabel->setContentSize(kLineBox);
    m_pTextLabel->setPosition(m_size.width * 0.5f, m_size.height * 0.5f);
    m_pTextLabel->setOpacity(255);
    m_pTextLabel->setTag(kLineTag);
    addChild(m_pTextLabel);

    copyFirstTask();
    updateContent(0);
    return true;
}

void qzCNpcTaskWnd::addButton(eng::Node* menu, const char* caption, eng::Vec2 anchor, float x, eng::ObjectSel action) {
    eng::MenuItemImage* item = eng::MenuItemImage::create(kButton, kButtonPressed, {}, this, action);
    if (!item) return;
    item->setAnchorPoint(anchor);
    item->setPosition(x, kButtonY);
    eng::TextLabel* text = eng::TextLabel::create(caption, kFont, kCaptionSize);
    text->setColor(kBlack);
    eng::Size s = item->contentSize();
    text->setPosition(s.width / 2, s.height / 2);
    item->addChild(text);
    // The child count serves as the z order: in an empty menu the first button gets 0 and the next
    // gets 1.
    menu->addChild(item, static_cast<int>(menu->childrenCount()));
}

void qzCNpcTaskWnd::copyFirstTask() {
    GlobalDataMgr* store = GlobalDataMgr::sharedGlobalDataMgr();
    const csv_s* table = store->getTaskTable();
    // A reference into the store, so each assignment below is visible at once to other users of
    // the record.
    tagTASKITEMDATA& task = *store->getTaskItemData();
    // Parsing stops at the first character that is not a digit, so "12a" gives 12 and text without
    // digits gives 0.
    if (const char* id = csv_data(table, kFirstDataRow, kIdColumn))
        task.nTaskID = static_cast<int>(std::strtoul(id, nullptr, 10));
    copyCell(table, kKindTextColumn, task.strKindText);
    copyCell(table, kNameColumn, task.strName);
    copyCell(table, kSceneNameColumn, task.strSceneName);
    copyCell(table, kConditionColumn, task.strCondition);
    copyCell(table, kDescColumn, task.strDesc);
    // Set whatever the table holds, even when cells were missing.
    task.nState = kStateComplete;
    task.nSpare = 1;
}

void qzCNpcTaskWnd::confirmCallback(eng::Ref*) {
    // Posted before the removal, which may release the window; nothing touches its members
    // afterwards.
    eng::NotificationCenter::shared().post(kTakeNotification);
    removeFromParent(true);
}

// Unlike confirming, this does not detach the window itself.
void qzCNpcTaskWnd::cancelCallback(eng::Ref*) { eng::NotificationCenter::shared().post(kCancelNotification); }

// Touches outside the picture are not claimed, so they can still reach what lies around the
// window.
bool qzCNpcTaskWnd::touchBegan(eng::Touch* touch) { return eng::containsWorldPoint(*this, touch->location()); }
