/*
 * Collects the hints that hold at opening time into numbered rows and lets a table view show them.
 * The table pulls its cells through the data source methods and reports taps and highlights
 * through the delegate methods, both implemented by the popup itself. Rows are not refreshed
 * later, so a cell index means the same hint for the popup's whole life. The popup ends by
 * removing itself from its parent, either after a row tap or after a touch released outside the
 * background.
 */
#include "GameScene/UI/qzCanOperateMenuTip.h"

#include "GameScene/UI/qzCanOperateTipMgr.h"
#include "engine/actions/IntervalActions.h"
#include "engine/events/NotificationCenter.h"
#include "engine/text/TextLabel.h"

namespace {

constexpr const char* kBackground = "scene/friend_sys/menu_bg.png";
constexpr const char* kCellPicture = "scene/friend_sys/menu_item_hot.png";
constexpr const char* kFont = "DFYuanW7-GB2312.ttf";

// Entry 0 belongs to kind 1, so the order must follow the switch in qzCanOperateTipMgr::check.
// Raising kKindCount without adding a text still compiles but leaves a null pointer, from which
// the row's std::string cannot be built.
const char* const kTexts[qzCanOperateTipMgr::kKindCount] = {
    "装备可强化", "装备可升阶", "装备可精炼", "经脉可升级", "技能可升级",
    "新技能可领悟", "宠物可喂养", "悟性可提升", "有新的礼包", "药品可使用",
    "天赋可学习", "装备可镶嵌", "领取离线经验",
};

}  // namespace

const char* qzCanOperateMenuTip::textOf(int kind) {
    return kind >= 1 && kind <= qzCanOperateTipMgr::kKindCount ? kTexts[kind - 1] : "";
}

qzCanOperateMenuTip* qzCanOperateMenuTip::create(int) {
    return eng::initAndAutorelease(new qzCanOperateMenuTip, &qzCanOperateMenuTip::initMenu);
}

bool qzCanOperateMenuTip::initMenu() {
    if (!initWithColor({0, 0, 0, 0}, 0, 0)) return false;
    setTouchEnabled(true);
    setIgnoreAnchorForPosition(true);

    eng::NineSliceSprite* bg =
        eng::NineSliceSprite::create(kBackground, eng::Rect(0, 0, 181, 276), eng::Rect(30, 35, 151, 216));
    if (!bg) return false;
    bg->setAnchorPoint({0.5f, 0.5f});
    bg->setPosition(contentSize().width / 2, contentSize().height / 2);
    addChild(bg);
    m_background = bg;

    qzCanOperateTipMgr* hints = qzCanOperateTipMgr::getInstance();
    // The current size serves as the key, so rows are numbered 0, 1, 2 without gaps, as the table
    // expects. If only kinds 4 and 9 hold, row 0 gets kind 4 and row 1 gets kind 9.
    for (int kind = 1; kind <= qzCanOperateTipMgr::kKindCount; ++kind)
        if (hints->check(kind)) m_rows[static_cast<int>(m_rows.size())] = {kind, textOf(kind)};

    qzTableView* table = qzTableView::create(this, {kCellSize.width, kMaxTableHeight});
    if (!table) return false;
    table->setTouchPriority(kPriority);
    table->setDirection(eng::ScrollView::Direction::Vertical);
    table->setVerticalFillOrder(qzTableViewFillTopDown);
    table->setBounceable(true);
    table->m_bScaleOnTouch = true;
    table->m_pTableDelegate = this;
    table->setAnchorPoint({0.5f, 0.5f});
    bg->addChild(table);
    // The first load measures the rows, so m_rows must be filled and the data source set by now.
    table->reloadData();
    const float content = table->container()->contentSize().height;
    // Four rows of 60 make 240, which fits under 243: the view shrinks to 240 and stops bouncing.
    // Five rows make 300, so the view stays at 243 and scrolls. The second load lays the cells out
    // for the smaller view.
    if (content < kMaxTableHeight) {
        table->setViewSize({kCellSize.width, content});
        table->setBounceable(false);
        table->reloadData();
    }
    m_table = table;

    const float height = table->viewSize().height;
    // The extra 40 becomes a margin of 20 above and below the table: for a 240 high view the
    // background is 280, and (280 - 240) / 2 = 20.
    bg->setContentSize({kCellSize.width, height + 40});
    // A table view places its lower-left corner whatever its anchor: centred by its view size.
    const eng::Size view = table->viewSize();
    table->setPosition((bg->contentSize().width - view.width) / 2, (bg->contentSize().height - view.height) / 2);
    // Taken after the resize, since touchEnded compares against the final outline. The box is in
    // this layer's coordinates, the same space the touch is converted to.
    m_touchRect = bg->boundingBox();
    return true;
}

// Serves both new and recycled cells. The picture and label are built once per cell, and an index
// without a row yields no cell.
qzTableViewCell* qzCanOperateMenuTip::tableCellAtIndex(qzTableView* table, unsigned idx) {
    auto row = m_rows.find(static_cast<int>(idx));
    if (row == m_rows.end()) return nullptr;
    qzTableViewCell* cell = table->dequeueCell();
    if (!cell) {
        cell = qzTableViewCell::create();
        cell->setContentSize(kCellSize);
        cell->setAnchorPoint({0.5f, 0.5f});
        eng::Vec2 mid{kCellSize.width / 2, kCellSize.height / 2};
        if (eng::Sprite* picture = eng::Sprite::create(kCellPicture)) {
            picture->setPosition(mid);
            picture->setTag(kCellPictureTag);
            cell->addChild(picture);
        }
        if (eng::TextLabel* label = eng::TextLabel::create("", kFont, 20, {160, 0}, eng::TextAlignment::Center)) {
            label->setPosition(mid);
            label->setTag(kCellLabelTag);
            cell->addChild(label);
        }
    }
    // A recycled cell still shows its former row's text, so the label is found by tag and
    // rewritten on each request.
    if (auto* label = dynamic_cast<eng::TextLabel*>(cell->getChildByTag(kCellLabelTag)))
        label->setString(row->second.text);
    return cell;
}

// Translates the cell's index back to its hint; in the example of kinds 4 and 9, tapping row 1
// posts 9, not 1.
void qzCanOperateMenuTip::tableCellTouched(qzTableView*, qzTableViewCell* cell) {
    auto row = m_rows.find(static_cast<int>(cell->getIdx()));
    if (row == m_rows.end()) return;
    const int kind = row->second.kind;
    // The popup leaves its parent before posting; it stays alive until the callback returns.
    eng::RefPtr<qzCanOperateMenuTip> keep(this);
    removeFromParent();
    eng::NotificationCenter::shared().post("wm_can_operate_menu_notice", eng::NotificationPayload::ofInt(kind));
}

// Running actions are stopped first, so that a quick press and release do not leave two scale
// animations working on the same node.
void qzCanOperateMenuTip::tableCellHighlight(qzTableView* table, qzTableViewCell* cell) {
    eng::Node* content = cell->getContentNode();
    if (!table->m_bScaleOnTouch || !content) return;
    content->stopAllActions();
    content->runAction(eng::ScaleTo::create(0.2f, 0.9f));
}

// Jumps to 1.2 and settles at 1.0, so the cell ends at normal size wherever the press animation
// was cut off.
void qzCanOperateMenuTip::tableCellUnhighlight(qzTableView* table, qzTableViewCell* cell) {
    eng::Node* content = cell->getContentNode();
    if (!table->m_bScaleOnTouch || !content) return;
    content->stopAllActions();
    content->setScale(1.2f);
    content->runAction(eng::ScaleTo::create(0.2f, 1.0f));
}

// The table is given the same priority number, so changing one without the other would alter which
// of them is offered a touch first.
void qzCanOperateMenuTip::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, kPriority, true);
}

// Only the release point counts: a drag from inside to outside closes the popup, and a release on
// the margin around the rows keeps it open.
void qzCanOperateMenuTip::touchEnded(eng::Touch* touch) {
    eng::Vec2 p = convertTouchToNodeSpace(touch->location());
    if (m_touchRect.containsPoint(p)) return;
    eng::RefPtr<qzCanOperateMenuTip> keep(this);
    removeFromParent();
}
