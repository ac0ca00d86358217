/*
 * Runs the daily activity tab: a scrolling list of activities with their progress and a go button,
 * and beside it the points bar and the reward tiers. Everything is first built with zero points;
 * the server's liveness record then fills in the counts, the points and the state of each tier.
 * Pressing an open row either sends the hero walking to an NPC or posts notifications that switch
 * windows. A claim goes to the server, and its answer redraws the tiers. Progress is kept by
 * display row, and the labels and buttons of the list are drawn from it.
 */
#include "GameScene/ActivitySys/activeAwardLayer.h"

#include <algorithm>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/MessageHandler.h"
#include "Common/SoundPlayer.h"
#include "Common/csv.h"
#include "Common/records/activity.h"
#include "Common/records/map.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/ScrollView.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace activity_kit;

namespace {

constexpr uint16_t kClaimRequest = 0x0668;
constexpr eng::Size kCellSize{283, 58};
constexpr eng::Size kScrollSize{283, 330};
constexpr float kTierTopY = 248;
constexpr float kTierStep = 71;
constexpr float kTierStateX = 256;
// Room for three icons per tier; getPropIconFromCSV refuses a fourth.
constexpr int kMaxSlots = 3;
constexpr int kFirstDataRow = static_cast<int>(kCsvFirstDataRow);

// Walk rows reach their NPC through the daily-work table, while Post rows send the notices listed
// in noticesOf.
enum class GoTo { Walk, Post, None };

struct ActivityRow {
    const char* name;
    GoTo kind;
    int dailyWork;  // Walk: the daily-work entry
};

// The position in this table is the row number used by noticesOf, kRowOfField, allTaskNum and the
// button tags. Moving or inserting a row means changing all of them.
constexpr std::array<ActivityRow, activeAwardLayer::kRows> kActivityRows = {{
    {"日常任务", GoTo::Walk, 1},
    {"单人副本", GoTo::Walk, 8},
    {"组队副本", GoTo::Walk, 9},
    {"论  剑", GoTo::Post, 0},
    {"签到奖励", GoTo::Post, 0},
    {"登陆奖励", GoTo::Post, 0},
    {"经脉副本", GoTo::Walk, 5},
    {"宝石副本", GoTo::Walk, 6},
    {"世界BOSS", GoTo::Post, 0},
    {"宠物等级喂养", GoTo::Post, 0},
    {"宠物悟性喂养", GoTo::Post, 0},
    {"泡  点", GoTo::Walk, 4},
    {"答  题", GoTo::Post, 0},
    {"挖  宝", GoTo::Post, 0},
}};

// The row each counter of the liveness record (fields 3 to 16) belongs to.
constexpr std::array<int, activeAwardLayer::kRows> kRowOfField = {5, 4, 0, 1, 6, 7, 8, 9, 10, 3, 11, 13, 2, 12};

// One notification to post: its name and the number sent with it.
struct Notice {
    const char* name;
    int value;
};

// What the rows that ask for a window post, in order.
std::vector<Notice> noticesOf(int row) {
    // The case numbers are positions in kActivityRows: 3 is the fourth entry there. Both pet
    // feeding rows, 9 and 10, lead to the same window.
    switch (row) {
        case 3:
            return {{"close_activeSys_m", 0}, {"go_competiveSys_m", 0}};
        case 4:
            return {{"go_activeSys_m", 1}};
        case 5:
            return {{"go_activeSys_m", 0}};
        case 8:
            return {{"close_activeSys_m", 0}, {"go_worldboss_m", 0}};
        case 9:
        case 10:
            return {{"close_activeSys_m", 0}, {"go_petSys_m", 0}};
        case 12:
            return {{"close_activeSys_m", 0}, {"go_answer_activitysys_m", 0}};
        case 13:
            return {{"go_playerSys", 0}, {"go_playerSys_m", 1}, {"close_activeSys_m", 0}};
        default:
            // Walk rows and unknown numbers give an empty list, so the caller's loop posts
            // nothing.
            return {};
    }
}

// A total of 0 counts as 1. Otherwise an untouched row would read 0/0 and, as 0 < 0 is false,
// would be drawn as finished.
int totalOf(int row) { return allTaskNum[row] == 0 ? 1 : allTaskNum[row]; }

std::string fraction(int done, int total) { return std::to_string(done) + "/" + std::to_string(total); }

// Tiers go down the panel from the top: tier 0 at 248, tier 1 at 177, tier 2 at 106. Icons and
// claim states both use this, which keeps them on one line.
float tierY(int tier) { return kTierTopY - kTierStep * static_cast<float>(tier); }

}  // namespace

// The texture argument is accepted but plays no part in building the tab.
activeAwardLayer* activeAwardLayer::create(eng::Size size, int priority, eng::Texture*) {
    return eng::initAndAutorelease(new activeAwardLayer, &activeAwardLayer::init, size, priority);
}

bool activeAwardLayer::init(eng::Size size, int priority) {
    if (!initAwardLayer(size, priority)) return false;
    auto& centre = eng::NotificationCenter::shared();
    centre.addObserver(this, &activeAwardLayer::InitActivePointsLayer, "active_init_liveness");
    centre.addObserver(this, &activeAwardLayer::GetAwardResult, "active_active_reward");
    createLabelAndBg();
    return true;
}

// Returns false for a touch on the list and true for one anywhere else. The point is converted to
// the list's own coordinates, so the rectangle starts at 0, 0. Without a list every touch is
// taken.
bool activeAwardLayer::touchBegan(eng::Touch* touch) {
    if (!m_pScroll) return true;
    eng::Vec2 p = m_pScroll->convertTouchToNodeSpace(touch->location());
    eng::Size s = m_pScroll->contentSize();
    return !eng::Rect(0, 0, s.width, s.height).containsPoint(p);
}

void activeAwardLayer::createLabelAndBg() {
    if (eng::Sprite* divider = eng::Sprite::create("ui/public/ui_bg_divider.png")) {
        divider->setAnchorPoint({0, 0});
        divider->setPosition(330, 18);
        addChild(divider);
    }
    if (eng::Sprite* title = eng::Sprite::create("ui/ActivitySys/active_title_bg.png")) {
        title->setPosition(190, 375);
        addChild(title);
    }
    addChild(label("未完成事项", 22, {0.5f, 0.5f}, {190, 375}, kYellow));
    unfinishTaskList();
    // Zero is only the starting value. The labels and the bar made here are kept in members, and
    // InitActivePointsLayer updates them in place when the record arrives.
    createActiveProLabel(0, kFullPoints);
    createActiveNumLabel(0);
    activeAwardList();
}

void activeAwardLayer::unfinishTaskList() {
    m_pGrid = GridView::create();
    if (!m_pGrid) return;
    m_pGrid->setColumnNum(1);
    m_pGrid->setGridCellSize(kCellSize);
    GridCellMargin margin;
    margin.top = -15;
    margin.rowGap = 9;
    m_pGrid->setMargin(margin);
    for (int row = 0; row < kRows; ++row) {
        eng::Sprite* cell = eng::Sprite::create("ui/ActivitySys/active_unfinish_bg.png");
        // A row whose picture fails to load gets no cell; later code tests m_cells for null before
        // touching a row.
        if (!cell) continue;
        m_cells[row] = cell;
        eng::Size s = cell->contentSize();
        cell->addChild(label(kActivityRows[row].name, 19, {0, 0.5f}, {5, s.height / 2}));
        // The tag lets InitActivePointsLayer find this label again among the cell's children.
        cell->addChild(label(fraction(m_progress[row], totalOf(row)), 19, {0.5f, 0.5f}, {s.width / 2, s.height / 2},
                             kYellow),
                       0, kProgressTag);
        // Needs m_cells[row], so it has to come after that assignment.
        createDoTaskBtn(row);
        m_pGrid->addGridCell(cell);
    }
    // Set only once the rows exist. InitActivePointsLayer loops up to this count, so without a
    // grid it leaves the rows alone.
    m_nRowCount = kRows;
    m_pGrid->layout();
    ScrollView* scroll = ScrollView::create(kScrollSize, m_nPriority - 2);
    if (!scroll) return;
    scroll->setLockedVertical(true);
    scroll->setPosition(55, 30);
    scroll->setGridView(m_pGrid);
    addChild(scroll, 100, kScrollTag);
    m_pScroll = scroll;
}

void activeAwardLayer::createActiveProLabel(int points, int full) {
    if (eng::Sprite* frame = eng::Sprite::create("ui/ActivitySys/active_prog1_bg.png")) {
        frame->setPosition(525, 375);
        addChild(frame);
    }
    m_pBar = eng::Sprite::create("ui/ActivitySys/active_prog2_bg.png");
    if (m_pBar) {
        // The anchor sits on the left edge, so scaling makes the bar grow to the right from x 361
        // instead of from its middle.
        m_pBar->setAnchorPoint({0, 0.5f});
        m_pBar->setPosition(361, 375);
        // Both numbers are cast to float because an integer division would give 0 for every value
        // below full.
        m_pBar->setScaleX(static_cast<float>(points) / static_cast<float>(full));
        addChild(m_pBar);
    }
    m_pProgressLabel = label(fraction(points, full), 18, {0.5f, 0.5f}, {525, 375});
    addChild(m_pProgressLabel, 5);
}

void activeAwardLayer::createActiveNumLabel(int points) {
    if (eng::Sprite* bg = eng::Sprite::create("ui/ActivitySys/active_aNum_bg.png")) {
        bg->setPosition(525, 335);
        addChild(bg);
    }
    addChild(label("活跃值:", 20, {0, 0.5f}, {370, 335}, kYellow));
    addChild(label("(每日24时清零，别忘记领奖哦)", 15, {0, 0.5f}, {475, 335}));
    m_pPointsLabel = label(std::to_string(points), 20, {0, 0.5f}, {445, 335}, kYellow);
    addChild(m_pPointsLabel, 5);
}

// Without its panel there is no place for rewards, and the later tier code checks m_pPanel for the
// same reason.
void activeAwardLayer::activeAwardList() {
    m_pPanel = eng::Sprite::create("ui/ActivitySys/active_award_bg.png");
    if (!m_pPanel) return;
    m_pPanel->setAnchorPoint({0.5f, 0});
    m_pPanel->setPosition(525, 30);
    addChild(m_pPanel);
    const float half = m_pPanel->contentSize().width / 2;
    for (int tier = 0; tier < kTiers; ++tier) {
        getPropIDFromCSV(tier, tierY(tier));
        if (eng::Sprite* divider = eng::Sprite::create("ui/ActivitySys/active_divider_bg.png")) {
            divider->setAnchorPoint({0.5f, 0});
            // Dividers are counted from the bottom (70, 140, 210), while tiers are counted from
            // the top, so a divider does not belong to the tier of the same index.
            divider->setPosition(half, 70 * static_cast<float>(tier) + 70);
            m_pPanel->addChild(divider);
        }
    }
}

// Tier n is the n-th data row of the award table. Three goods columns come first and silver last,
// which decides the order of the icons.
void activeAwardLayer::getPropIDFromCSV(int tier, float y) {
    const csv_s* table = GlobalDataMgr::sharedGlobalDataMgr()->getActivitySysActiveAwardTable();
    const int row = tier + kFirstDataRow;
    const Reward rewards[] = {
        {cellInt(table, row, "brisk_prop1"), cellInt(table, row, "brisk_number1")},
        {cellInt(table, row, "brisk_prop2"), cellInt(table, row, "brisk_number2")},
        {cellInt(table, row, "brisk_prop3"), cellInt(table, row, "brisk_number3")},
        {kSilverId, cellInt(table, row, "brisk_money")},
    };
    // The slot moves on only when an icon was really placed. With counts 2, 0, 1 and silver 500,
    // the first goods take slot 1, the third slot 2 and the silver slot 3, without a gap.
    int slot = 1;
    for (const Reward& r : rewards)
        if (r.count != 0 && getPropIconFromCSV(r.id, r.count, slot, y)) ++slot;
}

// Places one reward and tells whether it did. A false result comes before anything is added to the
// panel, so the caller can give the same slot to the next reward.
bool activeAwardLayer::getPropIconFromCSV(int itemId, int count, int slot, float y) {
    if (!m_pPanel || slot < 1 || slot > kMaxSlots) return false;
    // Slots 1, 2 and 3 start at x 5, 75 and 145, left of the state column centred at 256.
    const eng::Vec2 at{70 * static_cast<float>(slot) - 65, y};
    eng::Node* icon = nullptr;
    // Goods become buttons that open their details. Silver has a fixed picture and is a plain
    // sprite that does not react to a press.
    if (itemId != kSilverId) {
        std::string picture = goodsIcon(itemId);
        eng::Sprite* normal = picture.empty() ? nullptr : eng::Sprite::create(picture);
        eng::MenuItemSprite* item =
            normal ? eng::MenuItemSprite::create(normal, nullptr, nullptr, this,
                                                 eng::sel(&activeAwardLayer::ShowPropDetailInfo))
                   : nullptr;
        GxMenuEx* menu = item ? GxMenuEx::menuWithItems(m_nPriority - 3, true, item, nullptr) : nullptr;
        if (!menu) return false;
        item->setTag(itemId);
        item->setAnchorPoint({0, 0.5f});
        item->setPosition(at);
        menu->setPosition(0, 0);
        m_pPanel->addChild(menu);
        icon = item;
    } else {
        eng::Sprite* silver = eng::Sprite::create("icon/i_yinliang.png");
        if (!silver) return false;
        silver->setAnchorPoint({0, 0.5f});
        silver->setPosition(at);
        m_pPanel->addChild(silver);
        icon = silver;
    }
    eng::Size s = icon->contentSize();
    // The count is a child of the icon, so it moves with it, centred near the icon's lower edge.
    icon->addChild(label(std::to_string(count), 14, {0.5f, 0}, {s.width / 2, 1}));
    return true;
}

// Draws the row's button anew from its current progress, blue while open and grey once the total
// is reached. The old one is removed first, so repeated calls leave a single button.
void activeAwardLayer::createDoTaskBtn(int row) {
    eng::Node* cell = m_cells[row];
    if (!cell) return;
    cell->removeChildByTag(kButtonTag);
    const bool open = m_progress[row] < totalOf(row);
    eng::MenuItemSprite* item =
        button(open ? "ui/public/ui_btn_shortBlue2.png" : "ui/public/ui_btn_shortGray2.png", 0.9f, this,
               eng::sel(&activeAwardLayer::DoUnfinishTask));
    if (!item) return;
    caption(item, open ? "前  往" : "已完成", 19, 18);
    // A finished row gets a shifted tag. kDoneTagBase must lift every row above 99, since
    // DoUnfinishTask takes tags above 99 as finished; the rest are used directly as row numbers.
    item->setTag(open ? row : row + kDoneTagBase);
    eng::Size s = cell->contentSize();
    item->setAnchorPoint({1, 0.5f});
    item->setPosition(s.width - 10, s.height / 2);
    if (GxMenuEx* menu = GxMenuEx::menuWithItems(m_nPriority - 1, true, item, nullptr)) {
        menu->setPosition(0, 0);
        // The tag belongs to the menu and not to the item, so removing the menu by tag takes the
        // button along.
        cell->addChild(menu, 0, kButtonTag);
    }
}

void activeAwardLayer::createFinishedNumLabel(int row) {
    if (row < 0 || row >= kRows || !m_cells[row]) return;
    float x = 0;
    if (row == 0 || (row >= 3 && row <= 7)) x = 105;
    if (row == 1 || row == 2) x = 67;
    if (row == 8 || row == 9) x = 140;
    eng::Size s = m_cells[row]->contentSize();
    m_cells[row]->addChild(label(fraction(m_progress[row], totalOf(row)), 19, {0, 0.5f}, {x, s.height / 2}, kYellow));
}

// --- going to an activity ---

void activeAwardLayer::DoUnfinishTask(eng::Ref* sender) {
    playEffect(SoundPlayer::kClickSound);
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    const int tag = item->tag();
    // Tested before the range check, because a finished row's tag is also beyond kRows and would
    // otherwise be dropped without the tip.
    if (tag > 99) {
        CreateTips("任务已完成！");
        return;
    }
    if (tag < 0 || tag >= kRows) return;
    if (kActivityRows[tag].kind == GoTo::Walk) {
        walkToDailyWork(kActivityRows[tag].dailyWork);
        return;
    }
    // The rewards window may close on the first post; the tab lives until the menu's call ends.
    for (const Notice& n : noticesOf(tag)) post(n.name, n.value);
}

// Follows the tables from the daily-work entry to its opening level and NPC, then from the NPC to
// a map and position. The window is closed only after the move has been handed over; every early
// return leaves it open.
void activeAwardLayer::walkToDailyWork(int entry) {
    GlobalDataMgr* store = GlobalDataMgr::sharedGlobalDataMgr();
    const std::string id = std::to_string(entry);
    const char* openLevel = csv_data_fid(store->getEveryDayWorkTable(), id.c_str(), "meiribz_openlv");
    if (!openLevel) return;
    const int level = std::atoi(openLevel);
    // The opening level itself is enough: for an entry opened at 30, level 30 passes and level 29
    // gets the tip.
    if (player()->level < level) {
        CreateTips(("等级不够：" + std::to_string(level) + "级开放！").c_str());
        return;
    }
    const char* npc = csv_data_fid(store->getEveryDayWorkTable(), id.c_str(), "meiribz_acceptnpc");
    if (!npc) return;
    const csv_s* npcs = store->getNpcTable();
    const uint32_t map = static_cast<uint32_t>(csv_int_fid(npcs, npc, "npc_map", 0));
    // Map 0 means there is no destination, so no move is started.
    if (map == 0) return;
    // A local variable whose address is handed over, so the pointer must not be kept after handle
    // returns.
    auto_move_point_s target{static_cast<float>(csv_int_fid(npcs, npc, "npc_xaxis", 0)),
                             static_cast<float>(csv_int_fid(npcs, npc, "npc_yaxis", 0)), map};
    MessageHandler::sharedMessageHandler()->handle("wm_auto_move_s", &target);
    post("close_activeSys_m", 0);
}

// --- the record and the tiers ---

void activeAwardLayer::initArray(const uint16_t* record) {
    // The first two values of the record are not row counters, hence the + 2. Field 0 reads
    // values[2] and goes to row 5, and field 2 reads values[4] and goes to row 0.
    for (int field = 0; field < kRows; ++field) m_progress[kRowOfField[field]] = record[field + 2];
}

// Brings the whole tab in line with a new record: first the counters, then the points display, the
// rows and last the tiers.
void activeAwardLayer::InitActivePointsLayer(const eng::NotificationPayload& payload) {
    const auto* record = static_cast<const liveness_res_s*>(payload.pointer());
    if (!record) return;
    initArray(record->values);
    const int points = record->points();
    if (m_pProgressLabel) m_pProgressLabel->setString(fraction(points, kFullPoints));
    if (m_pBar) m_pBar->setScaleX(static_cast<float>(points) / static_cast<float>(kFullPoints));
    if (m_pPointsLabel) m_pPointsLabel->setString(std::to_string(points));
    for (int row = 0; row < m_nRowCount; ++row) {
        const int total = totalOf(row);
        // A counter may exceed its total; 7 out of 5 is cut to 5 and shown as 5/5.
        m_progress[row] = std::min(m_progress[row], total);
        if (!m_cells[row]) continue;
        if (auto* l = dynamic_cast<eng::TextLabel*>(m_cells[row]->getChildByTag(kProgressTag)))
            l->setString(fraction(m_progress[row], total));
        // At its total the row gets the grey button, and a press on it then only shows a tip.
        if (m_progress[row] >= total) createDoTaskBtn(row);
    }
    for (int tier = 0; tier < kTiers; ++tier) createGetAwardBtn(points, record->claimed(), tier);
}

// Shows one of three states: not enough points, already claimed, or a claim button. Claimed is
// compared with the tier's threshold, so it is a point value and not a number of tiers. With 60
// points and 30 claimed, a threshold of 30 reads as claimed, 50 gets the button and 80 stays
// locked.
void activeAwardLayer::createGetAwardBtn(int points, int claimed, int tier) {
    if (!m_pPanel || tier < 0 || tier >= kTiers) return;
    // All three states use the same tag for a tier, so removing it first clears whichever was
    // shown before.
    m_pPanel->removeChildByTag(tier + kTierTagBase);
    const int threshold = getCondition[tier];
    const eng::Vec2 at{kTierStateX, tierY(tier)};
    if (points < threshold) {
        m_pPanel->addChild(label("活跃" + std::to_string(threshold) + "可领取", 16, {0.5f, 0.5f}, at, kGreen), 0,
                           tier + kTierTagBase);
        return;
    }
    if (claimed >= threshold) {
        m_pPanel->addChild(label("已领取", 20, {0.5f, 0.5f}, at, kRed), 0, tier + kTierTagBase);
        return;
    }
    eng::MenuItemSprite* item =
        button("ui/ActivitySys/ui_label_btn.png", 0.9f, this, eng::sel(&activeAwardLayer::GetAward));
    if (!item) return;
    caption(item, "领 取", 18, 17);
    item->setTag(tier);
    item->setAnchorPoint({0.5f, 0.5f});
    item->setPosition(at);
    if (GxMenuEx* menu = GxMenuEx::menuWithItems(m_nPriority - 3, true, item, nullptr)) {
        menu->setPosition(0, 0);
        m_pPanel->addChild(menu, 0, tier + kTierTagBase);
    }
}

void activeAwardLayer::GetAward(eng::Ref*) {
    playEffect(SoundPlayer::kClickSound);
    // The request names no tier: the server grants the one it chooses.
    if (m_claim.begin(kClaimRequest)) sendRoleId(kClaimRequest);
}

// Only the tiers are redrawn from this answer. The bar and the points label change when the next
// liveness record comes in.
void activeAwardLayer::GetAwardResult(const eng::NotificationPayload& payload) {
    const auto* reply = static_cast<const liveness_point_res_s*>(payload.pointer());
    if (!reply) return;
    // Any result other than 0 is a failure: the tip appears and the tiers stay as they were, so
    // the claim button is still there.
    if (reply->result != 0) {
        CreateTips("领取失败！");
        return;
    }
    playEffect(kAwardSound);
    // The server may grant another tier than the one pressed: every tier follows the answer.
    for (int tier = 0; tier < kTiers; ++tier) createGetAwardBtn(reply->points, reply->claimed, tier);
}
