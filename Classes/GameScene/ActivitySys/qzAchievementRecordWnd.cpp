/*
 * Shows award categories in one list and the chosen category's awards in another, and sends a
 * claim when an award's button is pressed. initData reads the award table into m_categories and
 * m_awards, and applyStates then lays the server's states over them, at the start and again on
 * each of the three replies it listens for. Reloading makes the lists call back here for counts,
 * sizes and cells, and the award list follows m_nChosen, which a touch on a category sets. Both
 * lists must exist before initData, because applyStates reloads them unchecked. A press never
 * changes a state itself; states are copied only from GlobalDataMgr.
 */
#include "GameScene/ActivitySys/qzAchievementRecordWnd.h"

#include <cstdlib>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/csv.h"
#include "Common/records/activity.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace activity_kit;

namespace {

constexpr int kPriority = -132;
constexpr uint16_t kClaimRequest = 0x0291;
// The reply number is the request number with the top four bits set: 0x0291 becomes 0xF291.
constexpr uint16_t kClaimReply = 0xF291;
// All three replies refresh the lists, but only kClaimReply can also play the award sound.
constexpr uint16_t kAwardReplies[] = {0xF290, kClaimReply, 0xF292};
constexpr uint8_t kClaimed = 1;
constexpr eng::Size kCategoryCell{160, 80};
constexpr eng::Size kAwardCell{482, 82};
constexpr const char* kSelectedRow = "scene/open_server_activity/open_list_item_selected.png";
constexpr const char* kNormalRow = "scene/open_server_activity/open_list_item_bk.png";
// Indexed by item id minus 1: ids 1 to 4 are currencies with their own pictures, and anything
// above 4 is looked up as goods.
constexpr const char* kCurrencyPictures[] = {
    "scene/open_server_activity/i_silver.png", "scene/open_server_activity/i_yuanbao.png",
    "scene/open_server_activity/i_xiuwei.png", "scene/open_server_activity/i_rongyu.png"};
constexpr const char* kRewardColumns[] = {"back_one", "back_two", "back_three"};
constexpr float kPressSeconds = 0.2f;

csv_s* awardTable() { return GlobalDataMgr::sharedGlobalDataMgr()->m_pActivityAwardResponseTable; }

// m_awards is indexed by the category number itself, so a number from the table or the server's
// list must pass this check first.
bool validCategory(int category) { return category >= 1 && category <= qzAchievementRecordWnd::kCategories; }

// "item#count": the text before the "#" is the item id, the rest the count.
std::pair<int, int> parseReward(const char* cell) {
    // "3#500" gives {3, 500}. Text without "#" is all count, so "500" gives {0, 500}, and
    // fillAwardRow skips it because item 0 is no item. A null or empty cell gives {0, 0}. With
    // more than one "#" the last two parts win: "1#2#3" gives {2, 3}.
    std::string collected;
    int item = 0;
    for (const char* c = cell ? cell : ""; *c; ++c) {
        if (*c == '#') {
            item = std::atoi(collected.c_str());
            collected.clear();
        } else {
            collected += *c;
        }
    }
    return {item, std::atoi(collected.c_str())};
}

// State 0 can be claimed and 1 is already claimed; everything else, including the 2 that
// applyStates sets by default, reads as in progress.
const char* stateText(int state) { return state == 0 ? "可提交" : state == 1 ? "完成" : "进行中"; }

}  // namespace

qzAchievementRecordWnd* qzAchievementRecordWnd::create(int unused) {
    return eng::initAndAutorelease(new qzAchievementRecordWnd, &qzAchievementRecordWnd::init, unused);
}

qzAchievementRecordWnd::~qzAchievementRecordWnd() { eng::NotificationCenter::shared().removeAllObservers(this); }

const std::map<int, qzAchievementRecordWnd::tagAwardResponseData>& qzAchievementRecordWnd::awardsOf(int category) const {
    // Static because a reference is returned: a category out of range still gets a valid, empty
    // map.
    static const std::map<int, tagAwardResponseData> kNone;
    return validCategory(category) ? m_awards[category] : kNone;
}

bool qzAchievementRecordWnd::init(int) {
    // Starts fully transparent with no size; the size is taken from the background picture once
    // that has loaded.
    if (!initWithColor({0, 0, 0, 0}, 0, 0)) return false;
    setTouchEnabled(true);
    eng::Sprite* bg = eng::Sprite::create("ui/public/ui_public_window_bg3.png");
    if (!bg) return false;
    m_bgSize = bg->contentSize();
    setContentSize(m_bgSize);
    const float w = m_bgSize.width;
    const float h = m_bgSize.height;
    bg->setPosition(w / 2, h / 2);
    addChild(bg);
    if (eng::Sprite* title = eng::Sprite::create("scene/open_server_activity/open_activity_title.png")) {
        title->setPosition(w / 2, h - 26);
        bg->addChild(title);
    }
    for (auto [picture, at] : {std::pair{"scene/open_server_activity/open_right_bk.png", eng::Vec2{188, 28}},
                               std::pair{"scene/open_server_activity/open_activity_image.png", eng::Vec2{191, h - 192}}}) {
        if (eng::Sprite* s = eng::Sprite::create(picture)) {
            s->setAnchorPoint({0, 0});
            s->setPosition(at);
            bg->addChild(s);
        }
    }
    if (eng::MenuItemSprite* close =
            button("ui/public/ui_btn_close.png", 0.85f, this, eng::sel(&qzAchievementRecordWnd::closeCallBack))) {
        close->setPosition(w - 20, h - 27);
        if (GxMenuEx* menu = GxMenuEx::create(kPriority, close, nullptr)) {
            menu->setContentSize(m_bgSize);
            menu->setPosition(0, 0);
            bg->addChild(menu);
        }
    }
    for (auto [list, size, at] : {std::tuple{&m_pCategoryList, eng::Size{160, 382}, eng::Vec2{29, 23}},
                                  std::tuple{&m_pAwardList, eng::Size{482, 243}, eng::Vec2{188, 30}}}) {
        // The new table is stored in its member only at the end of the pass. Until then the
        // callbacks below do not recognise it and answer with no cells and an empty size. Failing
        // to create either list fails init, since later code uses both without a check.
        qzTableView* table = qzTableView::create(this, size);
        if (!table) return false;
        table->setTouchPriority(kPriority);
        table->setDirection(eng::ScrollView::Direction::Vertical);
        table->setVerticalFillOrder(qzTableViewFillTopDown);
        table->m_pTableDelegate = this;
        table->setAnchorPoint({0, 0});
        table->setPosition(at);
        bg->addChild(table);
        *list = table;
    }
    // Only category rows shrink and bounce under a touch; tableCellHighlight and
    // tableCellUnhighlight both test this flag.
    m_pCategoryList->m_bScaleOnTouch = true;
    initData();
    // Opens on the first category by going through the normal touch path, which sets the
    // highlight, chooses the category and fills the award list. It plays the click sound as well.
    if (qzTableViewCell* first = m_pCategoryList->cellAtIndex(0)) tableCellTouched(m_pCategoryList, first);
    return true;
}

void qzAchievementRecordWnd::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, kPriority, true);
}

void qzAchievementRecordWnd::onEnter() {
    ColorLayer::onEnter();
    // The notice is heard only between onEnter and onExit, which removes it again; the destructor
    // clears whatever observers are left.
    eng::NotificationCenter::shared().addObserver(this, &qzAchievementRecordWnd::responseFromServer,
                                                  "gmm_cs_update_server_response_data");
}

void qzAchievementRecordWnd::onExit() {
    eng::NotificationCenter::shared().removeObserver(this, "gmm_cs_update_server_response_data");
    ColorLayer::onExit();
}

// --- the table and the states ---

void qzAchievementRecordWnd::initData() {
    // Both containers are emptied first, because emplace below keeps existing entries and would
    // otherwise hold on to old rows.
    m_categories.clear();
    for (auto& awards : m_awards) awards.clear();
    const csv_s* table = awardTable();
    // Data begins at row 3. A missing table skips the loop and leaves both lists empty.
    for (uint32_t row = 3; table && row < table->rows; ++row) {
        const int r = static_cast<int>(row);
        const char* idCell = csv_data(table, r, 0);
        if (!idCell || !*idCell) continue;
        const int id = std::atoi(idCell);
        const char* categoryCell = csv_data_f(table, r, "back_reward_type");
        if (!categoryCell || !*categoryCell) continue;
        const int category = std::atoi(categoryCell);
        // Categories outside 1 to 9 have no award list and are left out.
        if (!validCategory(category)) continue;
        // The first row of a category creates it and gives it its name; back_name in its later
        // rows is not read.
        if (!m_categories.count(category)) {
            const char* name = csv_data_f(table, r, "back_name");
            m_categories[category] = {category, name ? name : "", 0};
        }
        tagAwardResponseData award;
        award.id = id;
        award.category = category;
        const char* desc = csv_data_f(table, r, "back_desc");
        award.description = desc ? desc : "";
        for (int k = 0; k < 3; ++k) {
            auto [item, count] = parseReward(csv_data_f(table, r, kRewardColumns[k]));
            award.itemIds[k] = item;
            award.counts[k] = count;
        }
        m_awards[category].emplace(id, award);  // a repeated id keeps its first row
    }
    // The awards' states are not set while reading the table, so this call must follow the loop.
    applyStates(0);
}

void qzAchievementRecordWnd::responseFromServer(const eng::NotificationPayload& payload) {
    // The notice carries the number of the command that changed the data, not the data itself; the
    // states are read from GlobalDataMgr.
    const auto command = static_cast<uint16_t>(payload.intValue());
    // A claim's answer: the award is heard only once the server has given it.
    if (command == kClaimReply && GlobalDataMgr::sharedGlobalDataMgr()->m_ActivityAwardResponse.state == kClaimed)
        playEffect(kAwardSound);
    // The numbers differ, so at most one matches and a notice refreshes the lists once at most.
    for (uint16_t handled : kAwardReplies)
        if (command == handled) applyStates(command);
}

void qzAchievementRecordWnd::applyStates(int) {
    // Counts and states are reset before the server's entries are applied. Without this, each
    // refresh would add to the old counts, and an award the server no longer lists would keep its
    // former state instead of 2.
    for (auto& [number, category] : m_categories) category.count = 0;
    for (auto& awards : m_awards)
        for (auto& [id, award] : awards) award.state = 2;
    for (const auto& [id, entry] : GlobalDataMgr::sharedGlobalDataMgr()->m_ActivityAwardResponseMap) {
        // A server entry has only an award id, so its category comes from the table; an id not
        // found there gets 0 and matches no category.
        const int category = csv_int_fid(awardTable(), std::to_string(id).c_str(), "back_reward_type", 0);
        auto found = m_categories.find(category);
        // The badge counts awards that can be claimed now: entries of one category with states 0,
        // 0 and 1 give 2.
        if (found != m_categories.end() && entry->state == 0) ++found->second.count;
        if (!validCategory(category)) continue;
        auto award = m_awards[category].find(id);
        if (award != m_awards[category].end()) award->second.state = entry->state;
    }
    // The award list is reloaded as well, since the buttons and state texts of the rows on show
    // may have changed.
    m_pCategoryList->reloadData();
    m_pAwardList->reloadData();
}

// --- the lists ---

eng::Size qzAchievementRecordWnd::cellSizeForTable(qzTableView* table) {
    if (table == m_pCategoryList) return kCategoryCell;
    if (table == m_pAwardList) return kAwardCell;
    return {};
}

unsigned qzAchievementRecordWnd::numberOfCellsInTableView(qzTableView* table) {
    if (table == m_pCategoryList) return static_cast<unsigned>(m_categories.size());
    if (table == m_pAwardList) return static_cast<unsigned>(awardsOf(m_nChosen).size());
    return 0;
}

const qzAchievementRecordWnd::tagCategoryData* qzAchievementRecordWnd::categoryAt(unsigned idx) const {
    // The index is a position among the categories present, not a category number: row 0 can hold
    // category 3 if 1 and 2 have no rows.
    if (idx >= m_categories.size()) return nullptr;
    return &std::next(m_categories.begin(), idx)->second;
}

const qzAchievementRecordWnd::tagAwardResponseData* qzAchievementRecordWnd::awardAt(unsigned idx) const {
    // Awards come in rising id order, the order of the map's keys, whatever their order in the
    // table.
    const auto& awards = awardsOf(m_nChosen);
    if (idx >= awards.size()) return nullptr;
    return &std::next(awards.begin(), idx)->second;
}

qzTableViewCell* qzAchievementRecordWnd::tableCellAtIndex(qzTableView* table, unsigned idx) {
    // A reused cell still has the children of its former row, so the fill functions build the
    // fixed parts only when the name label is absent and then overwrite what depends on the row.
    qzTableViewCell* cell = table->dequeueCell();
    if (!cell) cell = qzTableViewCell::create();
    if (!cell) return nullptr;
    if (table == m_pCategoryList) fillCategoryRow(cell, idx);
    if (table == m_pAwardList) fillAwardRow(cell, idx);
    return cell;
}

void qzAchievementRecordWnd::setRowBackground(qzTableViewCell* cell, bool selected) {
    if (!cell) return;
    eng::Node* content = cell->getContentNode();
    // The old background is removed by tag before the new one is added, so repeated selection does
    // not stack pictures. At -1 it lies behind the row's texts.
    content->removeChildByTag(kRowBackgroundTag);
    if (eng::Sprite* bg = eng::Sprite::create(selected ? kSelectedRow : kNormalRow)) {
        bg->setPosition(kCategoryCell.width / 2, kCategoryCell.height / 2);
        content->addChild(bg, -1, kRowBackgroundTag);
    }
}

void qzAchievementRecordWnd::fillCategoryRow(qzTableViewCell* cell, unsigned idx) {
    const tagCategoryData* category = categoryAt(idx);
    const std::string name = category ? category->name : "";
    const std::string count = std::to_string(category ? category->count : 0);
    // Taken from m_nHighlighted on every fill, so a selected row gets its picture back after a
    // reload or when its cell is reused.
    setRowBackground(cell, static_cast<int>(idx) == m_nHighlighted);
    // Finding the name label means the cell was built before: only the two texts change, and the
    // badge is not added twice.
    if (auto* l = dynamic_cast<eng::TextLabel*>(cell->getChildByTag(kNameTag))) {
        l->setString(name);
        if (auto* c = dynamic_cast<eng::TextLabel*>(cell->getChildByTag(kCountTag))) c->setString(count);
        return;
    }
    const float w = kCategoryCell.width;
    const float h = kCategoryCell.height;
    cell->setContentSize(kCategoryCell);
    if (eng::Sprite* badge = eng::Sprite::create("scene/open_server_activity/open_num_bk.png")) {
        badge->setPosition(w - 16, h - 15);
        cell->getContentNode()->addChild(badge);
    }
    eng::TextLabel* nameLabel =
        eng::TextLabel::create(name, kFont, 20, {100, 0}, eng::TextAlignment::Center);
    nameLabel->setPosition(w / 2, h / 2);
    cell->getContentNode()->addChild(nameLabel, 0, kNameTag);
    cell->getContentNode()->addChild(label(count, 15, {0.5f, 0.5f}, {w - 16, h - 15}), 0, kCountTag);
}

void qzAchievementRecordWnd::fillAwardRow(qzTableViewCell* cell, unsigned idx) {
    const tagAwardResponseData* award = awardAt(idx);
    if (!award) return;
    eng::Node* content = cell->getContentNode();
    const float w = kAwardCell.width;
    const float h = kAwardCell.height;
    // The parts that stay the same for every award are built once per cell; the description,
    // button state and reward icons are set below on each fill.
    if (!cell->getChildByTag(kNameTag)) {
        cell->setContentSize(kAwardCell);
        if (eng::Sprite* bg = eng::Sprite::create("scene/open_server_activity/open_list_bk.png")) {
            bg->setPosition(w / 2, h / 2);
            content->addChild(bg, -1);
        }
        eng::TextLabel* desc = eng::TextLabel::create("", kFont, 20, {90, 0}, eng::TextAlignment::Center);
        desc->setPosition(60, h / 2);
        content->addChild(desc, 0, kNameTag);
        eng::Sprite* normal = eng::Sprite::create("ui/public/ui_btn_red2.png");
        eng::Sprite* pressed = eng::Sprite::create("ui/public/ui_btn_red2.png");
        eng::Sprite* disabled = eng::Sprite::create("ui/public/ui_btn_gray2.png");
        if (normal && pressed && disabled) {
            auto* item = eng::MenuItemSprite::create(normal, pressed, disabled, this,
                                                     eng::sel(&qzAchievementRecordWnd::btnCallBack));
            eng::Size s = normal->contentSize();
            pressed->setScale(0.9f);
            // Centre anchor and centre position make the 0.9 scale shrink the button towards its
            // middle.
            pressed->setAnchorPoint({0.5f, 0.5f});
            pressed->setPosition(s.width / 2, s.height / 2);
            for (eng::Node* image : {static_cast<eng::Node*>(normal), static_cast<eng::Node*>(pressed),
                                     static_cast<eng::Node*>(disabled)}) {
                eng::Size is = image->contentSize();
                // The caption is added to all three images, 10 below the centre, because only one
                // image shows at a time. The state text belongs to the item itself, 10 above the
                // centre, so one label serves every image.
                image->addChild(label("领取", 15, {0.5f, 0.5f}, {is.width / 2, is.height / 2 - 10}));
            }
            item->setTag(kButtonTag);
            item->setPosition(w - 90, h / 2);
            item->addChild(label("", 15, {0.5f, 0.5f}, {s.width / 2, s.height / 2 + 10}), 5, kStateTag);
            if (GxMenuEx* menu = GxMenuEx::create(kPriority, item, nullptr)) {
                menu->setAnchorPoint({0, 0});
                menu->setContentSize(kAwardCell);
                menu->setPosition(0, 0);
                content->addChild(menu, 1, kMenuTag);
            }
        }
    }
    if (auto* desc = dynamic_cast<eng::TextLabel*>(cell->getChildByTag(kNameTag))) desc->setString(award->description);
    if (eng::Node* menu = cell->getChildByTag(kMenuTag)) {
        if (auto* item = dynamic_cast<eng::MenuItem*>(menu->getChildByTag(kButtonTag))) {
            // btnCallBack reads the award id from here. It must be rewritten on every fill, or a
            // reused cell would claim the award it showed before.
            item->setUserInt(award->id);
            item->setEnabled(award->state == 0);
            if (auto* state = dynamic_cast<eng::TextLabel*>(item->getChildByTag(kStateTag)))
                state->setString(stateText(award->state));
        }
    }
    // Icons use even offsets from kRewardTagBase and their counts the odd ones: slot 2 has +4 and
    // +5. Removing the icon takes its count label along, as that is its child.
    for (int k = 0; k < 3; ++k) content->removeChildByTag(kRewardTagBase + 2 * k);
    // Counts the icons really placed, so an empty slot or a missing picture leaves no gap: with
    // slots 0 and 2 filled, the icons stand at x 160 and 227.
    int shown = 0;
    for (int k = 0; k < 3; ++k) {
        const int item = award->itemIds[k];
        if (item < 1) continue;
        std::string picture = item <= 4 ? kCurrencyPictures[item - 1] : goodsIcon(item);
        eng::Sprite* icon = picture.empty() ? nullptr : eng::Sprite::create(picture);
        if (!icon) continue;
        // Only goods can glow, and only at quality 3 to 5; currencies are left plain.
        if (item > 4) {
            const int quality = goodsQuality(item);
            if (quality >= 3 && quality <= 5) addQualityGlow(icon, quality);
        }
        // A count of 0 or less shows the icon without a number.
        if (award->counts[k] > 0) {
            eng::TextLabel* count = eng::TextLabel::create(std::to_string(award->counts[k]), kFont, 15, {60, 20},
                                                           eng::TextAlignment::Right, eng::VerticalTextAlignment::Top);
            count->setPosition(25, 10);
            icon->addChild(count, 1, kRewardTagBase + 2 * k + 1);
        }
        icon->setPosition(160 + 67 * static_cast<float>(shown++), h / 2);
        content->addChild(icon, 2, kRewardTagBase + 2 * k);
    }
}

// --- choosing and pressing ---

void qzAchievementRecordWnd::tableCellTouched(qzTableView* table, qzTableViewCell* cell) {
    // Touching an award row selects nothing; awards react only through their button.
    if (table != m_pCategoryList || !cell) return;
    playEffect(SoundPlayer::kClickSound);
    // The old row is unpainted before the new one is painted. Touching the row that is already
    // selected thus sets it to normal and then back to selected; the other order would leave it
    // looking unselected.
    m_nPrevious = m_nHighlighted;
    m_nHighlighted = static_cast<int>(cell->getIdx());
    if (m_nPrevious >= 0) setRowBackground(m_pCategoryList->cellAtIndex(static_cast<unsigned>(m_nPrevious)), false);
    setRowBackground(cell, true);
    if (m_nHighlighted > 9) return;
    if (const tagCategoryData* category = categoryAt(static_cast<unsigned>(m_nHighlighted))) {
        // The category must be set before the reload, because the row count and the cells are both
        // worked out from it.
        m_nChosen = category->category;
        m_pAwardList->reloadData();
    }
}

void qzAchievementRecordWnd::tableCellHighlight(qzTableView* table, qzTableViewCell* cell) {
    cell->setHotState(true);
    if (!table->m_bScaleOnTouch) return;
    eng::Node* content = cell->getContentNode();
    // Running actions are stopped first, so a quick press and release do not leave two scalings
    // pulling on the same node.
    content->stopAllActions();
    content->runAction(eng::ScaleTo::create(kPressSeconds, 0.9f));
}

void qzAchievementRecordWnd::tableCellUnhighlight(qzTableView* table, qzTableViewCell* cell) {
    cell->setHotState(false);
    if (!table->m_bScaleOnTouch) return;
    eng::Node* content = cell->getContentNode();
    content->stopAllActions();
    // On release the row jumps to 1.2 and settles at 1.0 within 0.2 seconds, so it ends at normal
    // size even if the press was cut short.
    content->setScale(1.2f);
    content->runAction(eng::ScaleTo::create(kPressSeconds, 1.0f));
}

void qzAchievementRecordWnd::btnCallBack(eng::Ref* sender) {
    playEffect(SoundPlayer::kClickSound);
    auto* item = dynamic_cast<eng::Node*>(sender);
    // The id was put there by fillAwardRow; anything below 1 is not sent.
    if (!item || item->userInt() < 1) return;
    // A refused claim is not answered: the time-out frees its button.
    if (!m_claims[item->userInt()].begin(kClaimRequest)) return;
    activity_award_req_s req{player()->role_id, static_cast<uint32_t>(item->userInt())};
    // Nothing changes in the window here. The button and the badge follow when a reply notice runs
    // applyStates.
    send(kClaimRequest, &req, kActivityAwardReqDesc);
}

void qzAchievementRecordWnd::closeCallBack(eng::Ref*) {
    playEffect(SoundPlayer::kCloseSound);
    // Must stay last: leaving the parent can release the final reference to this window, after
    // which its members are gone.
    removeFromParent(true);
}
