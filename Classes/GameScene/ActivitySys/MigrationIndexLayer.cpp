/*
 * Builds one window whose content depends on the mode: the weekly rewards, the player's records,
 * the first event task, or the task whose id is the mode. The lists ask the server for their data
 * and are filled when the matching notification arrives, while a task page is drawn at once from
 * the task table and the player's level. Its buttons claim a reward, open a tip, hand the task in
 * or close the whole board. CloseSys drops the children and clears the pointers to them, and the
 * list fillers do nothing without a grid.
 */
#include "GameScene/ActivitySys/MigrationIndexLayer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "Common/records/activity.h"
#include "Common/records/player.h"
#include "Common/records/task.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "GameScene/ActivitySys/QianKunKit.h"
#include "GameScene/UI/SystemWindows.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/ScrollView.h"
#include "UIComponent/challengeLayer.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace activity_kit;

namespace {

// One code serves two uses: index 0 from addRewardList asks for the list, and a row number from 1
// in GetRewardReq claims that row.
constexpr uint16_t kGiftRequest = 0x0644;
constexpr uint16_t kRecordRequest = 0x0645;
constexpr uint16_t kHandInRequest = 0x0608;
constexpr eng::Color3B kGold{255, 216, 0};
// Indexed by the code character minus '1', so the entries must stay in the order of the codes:
// code 2 gives index 1, green.
constexpr eng::Color3B kCodeColours[5] = {{255, 255, 255}, {0, 255, 0}, {0, 0, 255}, {166, 0, 255}, {255, 127, 0}};
constexpr eng::Size kGiftTips{474, 240};
constexpr int kGiftTipsZ = 15;
constexpr int kFrameZ = 200;
constexpr int kRecordListZ = 100;
constexpr float kClaimScale = 0.7f;
constexpr float kClaimInset = 45;
// Paired by index with kTaskColumns: caption i belongs to the value read from column i, so the two
// arrays must change together.
constexpr const char* kTaskKeys[3] = {"内容:", "地点:", "条件:"};
constexpr const char* kTaskColumns[3] = {"task_desc", "task_scene_name", "task_condition_munber"};

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// The pointer is borrowed from the store's list, so callers look it up when they need it and do
// not keep it in a member. It is null for an empty list and also when the first entry holds
// nothing.
const tasklistres_s* firstEventTask() {
    const auto& tasks = store()->m_YZQKTaskItemListVec;
    return tasks.empty() ? nullptr : tasks.front().get();
}

eng::TextLabel* boldLabel(std::string_view shown, float size, eng::Color3B colour) {
    eng::TextLabel* l = eng::TextLabel::create(shown, qiankun_kit::kBoldFont, size);
    if (l) l->setColor(colour);
    return l;
}

// Converting a double outside the int range is undefined in C++, so the limits are tested first.
// The first test is negated so that NaN, which fails every > comparison, lands there too and
// becomes 0.
int saturate(double v) {
    if (!(v > INT_MIN)) return v != v ? 0 : INT_MIN;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(v);
}

// Callers treat null and an empty cell alike, as a value that is not there.
const char* taskCell(int taskId, const char* column) {
    return csv_data_fid(store()->getYZQKTaskTable(), std::to_string(taskId).c_str(), column);
}

}  // namespace

MigrationIndexLayer* MigrationIndexLayer::create(eng::Size size, int priority, int mode) {
    return eng::initAndAutorelease(new MigrationIndexLayer, &MigrationIndexLayer::init, size, priority, mode);
}

// A window dropped together with its parent does not pass through CloseSys, so the observers are
// removed here as well and no notification reaches a destroyed object.
MigrationIndexLayer::~MigrationIndexLayer() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool MigrationIndexLayer::init(eng::Size size, int priority, int mode) {
    if (!eng::Layer::init()) return false;
    m_size = size;
    m_nPriority = priority;
    setTouchPriority(priority);
    m_nMode = mode;
    setContentSize(size);
    setTouchEnabled(true);
    auto& centre = eng::NotificationCenter::shared();
    // The named modes are matched before the default, so a task with id 1, 2 or 3 cannot be opened
    // by its id. With mode 3 and no first task no page is built, yet init still succeeds.
    switch (mode) {
        case kRewardMode:
            addFrame();
            addRewardList();
            centre.addObserver(this, &MigrationIndexLayer::InitRewardInfo, "mig_qiankun_reward_res");
            break;
        case kRecordMode:
            addFrame();
            addRecordList();
            centre.addObserver(this, &MigrationIndexLayer::InitRecordInfo, "mig_qiankun_record_res");
            break;
        case kFirstTaskMode:
            if (const tasklistres_s* first = firstEventTask()) addTaskPage(first->task_id);
            break;
        default: addTaskPage(mode); break;
    }
    centre.addObserver(this, &MigrationIndexLayer::onTaskTalk, "show_task_talk_wnd");
    return true;
}

void MigrationIndexLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

// Needs m_pBackground, which both callers have tested. The button is placed on the top right
// corner and the anchor decides how much of it sticks out: {1, 1} keeps it inside, {0.6, 1} lets
// 40 percent of its width pass the right edge.
void MigrationIndexLayer::addCloseButton(eng::Vec2 anchor) {
    eng::MenuItemSprite* close = button("ui/public/ui_btn_close.png", 0.9f, this, eng::sel(&MigrationIndexLayer::CloseSys));
    if (!close) return;
    const eng::Size bg = m_pBackground->contentSize();
    close->setAnchorPoint(anchor);
    close->setPosition(bg.width, bg.height);
    if (GxMenuEx* menu = GxMenuEx::create(m_nPriority - 10, close, nullptr)) {
        menu->setPosition(0, 0);
        m_pBackground->addChild(menu, kFrameZ);
    }
}

// Shared by the two list modes. m_pPanel stays null when the background or the panel picture is
// missing, so addRecordList tests it before attaching its scroll view.
void MigrationIndexLayer::addFrame() {
    m_pBackground = eng::Sprite::create("ui/MigrationQianKunSys/bg_mig_indexLayer.png");
    if (!m_pBackground) return;
    m_pBackground->setPosition(m_size.width / 2, m_size.height / 2);
    addChild(m_pBackground);
    addCloseButton({1, 1});
    const eng::Size bg = m_pBackground->contentSize();
    const bool rewards = m_nMode == kRewardMode;
    if (eng::Sprite* title = eng::Sprite::create(rewards ? "ui/MigrationQianKunSys/title_dice_reward.png"
                                                         : "ui/MigrationQianKunSys/title_dice_records.png")) {
        title->setPosition(bg.width / 2, bg.height - 15);
        m_pBackground->addChild(title);
    }
    m_pPanel = eng::Sprite::create(rewards ? "ui/MigrationQianKunSys/bg_dice_reward.png"
                                           : "ui/MigrationQianKunSys/bg_dice_record.png");
    if (!m_pPanel) return;
    m_pPanel->setPosition(bg.width / 2 + 6, bg.height / 2 - 2);
    m_pBackground->addChild(m_pPanel, kFrameZ);
}

// --- rewards ---

void MigrationIndexLayer::addRewardList() {
    // The rows come from the table before the server has answered and carry no claim state yet;
    // InitRewardInfo adds the button or badge to them later.
    m_pGrid = GridView::create();
    if (m_pGrid) {
        m_pGrid->setColumnNum(1);
        m_pGrid->setGridCellSize({358, 55});
        m_pGrid->setMargin({0, 0, -5, 0, 0, 25});
        const csv_s* table = store()->getMigQianKunRewardTable();
        // The rows before kCsvFirstDataRow are not counted, and a missing table gives 0. The loop
        // uses the numbers 1 to rows as ids, so the ids in the table must run from 1 without gaps.
        const int rows = table && table->rows > kCsvFirstDataRow ? static_cast<int>(table->rows - kCsvFirstDataRow) : 0;
        for (int i = 1; i <= rows; ++i) {
            eng::Sprite* row = eng::Sprite::create("ui/MigrationQianKunSys/bg_reward_list.png");
            if (!row) continue;
            const float y = row->contentSize().height / 2 + 10;
            if (eng::MenuItemSprite* gift = button("ui/MigrationQianKunSys/btn_mig_gift.png", 0.9f, this,
                                                   eng::sel(&MigrationIndexLayer::ShowGiftInfo))) {
                gift->setPosition(50, y);
                // ShowGiftInfo reads this tag back to choose the gift to describe.
                gift->setTag(i);
                if (GxMenuEx* menu = GxMenuEx::create(m_nPriority, gift, nullptr)) {
                    menu->setPosition(0, 0);
                    row->addChild(menu);
                }
            }
            const char* cell = csv_data_fid(table, std::to_string(i).c_str(), "qk_ackage_condition");
            // A missing or empty cell falls back to 50, while text that does not start with a
            // number becomes 0 through atoi.
            const int condition = cell && *cell ? std::atoi(cell) : kDefaultCondition;
            row->addChild(label("本周累计摇骰" + std::to_string(condition) + "次", 19, {0, 0.5f}, {95, y}, kGold));
            m_pGrid->addGridCell(row);
        }
        if (ScrollView* scroll = ScrollView::create({360, 385}, m_nPriority - 2)) {
            scroll->setLockedVertical(true);
            scroll->setPosition(60, 45);
            scroll->setGridView(m_pGrid);
            if (m_pBackground) m_pBackground->addChild(scroll);
        }
    }
    // Sent even when the grid could not be made; InitRewardInfo then ignores the answer.
    monopoly_gift_req_s req{player()->role_id, 0};
    send(kGiftRequest, &req, kMonopolyGiftReqDesc);
}

// Rows count from 1 like the table ids, grid cells from 0: row 3 is cell 2.
eng::Node* MigrationIndexLayer::rewardRow(int k) const { return m_pGrid ? m_pGrid->getGridCellAtIndex(k - 1) : nullptr; }

// Entry k - 1 of the answer belongs to row k, so the server's order must match the table ids. The
// shorter list sets the count: 10 entries for 8 rows fill 8 rows, and 5 entries for 8 rows leave
// rows 6 to 8 as they are.
void MigrationIndexLayer::InitRewardInfo(const eng::NotificationPayload& payload) {
    const auto* gifts = static_cast<const OwnedList<monopoly_gift>*>(payload.pointer());
    if (!gifts || !m_pGrid) return;
    const int n = std::min(static_cast<int>(gifts->size()), m_pGrid->getGridCellAmout());
    for (int k = 1; k <= n; ++k) {
        eng::Node* row = rewardRow(k);
        const monopoly_gift* gift = (*gifts)[static_cast<size_t>(k - 1)].get();
        if (!row || !gift) continue;
        // The button and the grey badge share this tag, so a repeated answer, such as the one
        // after a claim, replaces the old one instead of stacking a second on top.
        row->removeChildByTag(kClaimTag, true);
        const eng::Size s = row->contentSize();
        const eng::Vec2 at{s.width - kClaimInset, s.height / 2 + 10};
        // State 0 can be claimed, 1 has been claimed, and other values are shown as a condition
        // not yet met.
        if (gift->state == 0) {
            eng::TextLabel* title = boldLabel("领  取", 18, kYellow);
            eng::ControlButton* claim = qiankun_kit::controlButton("ui/public/ui_btn_red2.png", title, m_nPriority, this,
                                                                   &MigrationIndexLayer::GetRewardReq, kClaimScale,
                                                                   {10, 10});
            if (!claim) continue;
            claim->setTitleColorForState(kYellow, eng::ControlState::Normal);
            claim->setPosition(at);
            // The pointer holds the row number itself, not an address. GetRewardReq casts it back
            // through intptr_t; it must not be dereferenced or freed.
            claim->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(k)));
            row->addChild(claim, 0, kClaimTag);
            continue;
        }
        eng::Sprite* grey = eng::Sprite::create("ui/public/ui_btn_gray2.png");
        if (!grey) continue;
        grey->setScale(kClaimScale);
        grey->setPosition(at);
        const eng::Size g = grey->contentSize();
        if (eng::TextLabel* state = boldLabel(gift->state == 1 ? "已领取" : "条件不足", 25,
                                              gift->state == 1 ? kWhite : kRed)) {
            state->setPosition(g.width / 2, g.height / 2);
            grey->addChild(state);
        }
        row->addChild(grey, 0, kClaimTag);
    }
}

void MigrationIndexLayer::GetRewardReq(eng::Ref* sender, eng::ControlEvent) {
    auto* claim = dynamic_cast<eng::Node*>(sender);
    // The answer redraws every row, so one claim is out at a time.
    if (!claim || !m_claim.begin(kGiftRequest)) return;
    monopoly_gift_req_s req{player()->role_id, static_cast<uint32_t>(reinterpret_cast<intptr_t>(claim->userData()))};
    send(kGiftRequest, &req, kMonopolyGiftReqDesc);
}

// The tip becomes a child of this window, so CloseSys removes it along with the rest.
void MigrationIndexLayer::ShowGiftInfo(eng::Ref* sender) {
    auto* gift = dynamic_cast<eng::Node*>(sender);
    if (!gift) return;
    challengeLayer* tips = challengeLayer::create(kGiftTips, m_nPriority - 5, challengeLayer::giftData(gift->tag()),
                                                  challengeLayer::kGiftTips);
    if (!tips) return;
    tips->setIgnoreAnchorForPosition(false);
    tips->setAnchorPoint({0.5f, 0.5f});
    tips->setPosition(screenCentreIn(this));
    addChild(tips, kGiftTipsZ);
}

// --- records ---

void MigrationIndexLayer::addRecordList() {
    // The grid starts empty, because the number and text of the records are known only from the
    // answer. The scroll view hangs on the panel and not on the background, so its position is
    // measured from the panel's corner.
    m_pGrid = GridView::create();
    if (m_pGrid) {
        m_pGrid->setColumnNum(1);
        m_pGrid->setGridCellSize({365, 25});
        m_pGrid->setMargin({0, 0, -20, 0, 0, 0});
        if (ScrollView* scroll = ScrollView::create({365, 400}, m_nPriority - 2)) {
            scroll->setLockedVertical(true);
            scroll->setPosition(5, 10);
            scroll->setGridView(m_pGrid);
            if (m_pPanel) m_pPanel->addChild(scroll, kRecordListZ);
        }
    }
    sendRoleId(kRecordRequest);
}

// The text before the first "#" is treated like the later pieces. "2Gate##won#57" gives "Gate" in
// green, "won" in white and "7" in orange, and the empty piece between the two "#" is dropped. A
// leading digit from 1 to 5 is always taken as a code, so a text that must begin with such a digit
// needs a code in front of it.
std::vector<MigrationIndexLayer::Segment> MigrationIndexLayer::segments(std::string_view record) {
    std::vector<Segment> out;
    size_t start = 0;
    // start may equal the size, as after a trailing "#" or for an empty record; the piece is then
    // empty and skipped, and start passes the size, which ends the loop.
    while (start <= record.size()) {
        size_t end = record.find('#', start);
        if (end == std::string_view::npos) end = record.size();
        std::string_view piece = record.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;
        if (piece[0] >= '1' && piece[0] <= '5')
            out.push_back({std::string(piece.substr(1)), kCodeColours[piece[0] - '1']});
        else
            out.push_back({std::string(piece), kWhite});
    }
    return out;
}

void MigrationIndexLayer::InitRecordInfo(const eng::NotificationPayload& payload) {
    const auto* records = static_cast<const OwnedList<monopoly_record>*>(payload.pointer());
    if (!records || !m_pGrid) return;
    for (const auto& record : *records) {
        if (!record) continue;
        eng::ColorLayer* row = eng::ColorLayer::create({0, 0, 0, 0}, 355, 25);
        if (!row) continue;
        row->setIgnoreAnchorForPosition(false);
        row->setAnchorPoint({0.5f, 0.5f});
        const float y = row->contentSize().height / 2;
        float x = 0;
        // The text is a fixed array that may be full to its last byte without a terminator, so
        // strnlen bounds the read.
        for (const Segment& seg : segments({record->text, strnlen(record->text, sizeof record->text)})) {
            eng::TextLabel* l = label(seg.text, 18, {0, 0.5f}, {x, y}, seg.colour);
            row->addChild(l);
            // Labels are anchored at their left edge, so x is where the next piece begins: a first
            // label 40 wide puts the second at 41.
            x += l->contentSize().width + 1;
        }
        m_pGrid->addGridCell(row);
    }
}

// --- the event task ---

int MigrationIndexLayer::experienceOf(int base, int level) {
    // The exponent, the factor and the product are held in single precision; doing it all in
    // double could show a different whole number. Base 100 at level 10: the factor is about
    // 11.015, the product about 1101.5, and 1101 is shown. A negative level makes pow return NaN,
    // which saturate turns into 0.
    const float factor = static_cast<float>(std::pow(static_cast<double>(level), static_cast<double>(1.042f)));
    return saturate(std::trunc(static_cast<double>(static_cast<float>(base) * factor)));
}

int MigrationIndexLayer::silverOf(int base, int level) {
    // Added in 64 bits so that the sum cannot overflow before it is clamped. Base 500 at level 40
    // gives 500 + 1200 = 1700.
    const long long v = static_cast<long long>(base) + static_cast<long long>(level) * 30;
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// A missing background picture ends the page here; addTaskRewards and addTaskButton rely on this
// test and use m_pBackground without one of their own.
void MigrationIndexLayer::addTaskPage(int taskId) {
    m_pBackground = eng::Sprite::create("ui/MigrationQianKunSys/bg_mig_task.png");
    if (!m_pBackground) return;
    m_pBackground->setPosition(m_size.width / 2, m_size.height / 2);
    addChild(m_pBackground);
    addCloseButton({0.6f, 1});
    const eng::Size bg = m_pBackground->contentSize();
    if (const char* name = taskCell(taskId, "task_name"); name && *name) {
        if (eng::TextLabel* l = boldLabel(name, 25, kGold)) {
            l->setPosition(bg.width / 2, bg.height - 30);
            m_pBackground->addChild(l);
        }
    }
    auto title = [this](const char* picture, float y) {
        if (eng::Sprite* s = eng::Sprite::create(picture)) {
            s->setAnchorPoint({0, 0.5f});
            s->setPosition(15, y);
            m_pBackground->addChild(s);
        }
    };
    title("ui/MigrationQianKunSys/title_task_dec.png", 265);
    for (int i = 0; i < 3; ++i) {
        // The rows stand at y 232, 207 and 182. A value starts 5 after the measured end of its
        // caption, and a missing value leaves the caption alone on its row.
        const float y = 232 - 25 * static_cast<float>(i);
        eng::TextLabel* key = label(kTaskKeys[i], 16, {0, 0.5f}, {14, y}, kYellow);
        m_pBackground->addChild(key);
        const char* value = taskCell(taskId, kTaskColumns[i]);
        m_pBackground->addChild(label(value ? value : "", 16, {0, 0.5f}, {14 + key->contentSize().width + 5, y}));
    }
    title("ui/MigrationQianKunSys/title_task_reward.png", 158);
    addTaskRewards(taskId);
    addTaskButton(taskId);
}

void MigrationIndexLayer::addTaskRewards(int taskId) {
    const int level = player()->level;
    struct Shown {
        const char* column;
        const char* icon;
        int (*amount)(int, int);
    };
    constexpr Shown kRewards[] = {{"task_actual_combat", "scene/tasksys/experience.png", &experienceOf},
                                  {"task_sliver", "scene/tasksys/silver.png", &silverOf}};
    // Counts the rewards shown, not the table entries: two icons stand at x 46 and 121, but when
    // the experience is left out the silver moves to 46. An empty cell, an amount of 0 or less, or
    // a missing icon leaves a reward out.
    int k = 0;
    for (const Shown& r : kRewards) {
        const char* cell = taskCell(taskId, r.column);
        if (!cell || !*cell) continue;
        const int amount = r.amount(std::atoi(cell), level);
        if (amount <= 0) continue;
        eng::Sprite* icon = eng::Sprite::create(r.icon);
        if (!icon) continue;
        icon->setPosition(46 + 75 * static_cast<float>(k++), 105);
        const eng::Size s = icon->contentSize();
        icon->addChild(label(std::to_string(amount), 15, {0.5f, 0}, {s.width / 2, 2}, kGreen));
        m_pBackground->addChild(icon);
    }
}

void MigrationIndexLayer::addTaskButton(int) {
    const tasklistres_s* first = firstEventTask();
    // Handing in is limited to mode 3, because FinishTask sends the first task of the list and not
    // the one on the page. A page opened by task id gets the go button whatever that task's state
    // is.
    const bool handIn = m_nMode == kFirstTaskMode && first && first->state != 0;
    eng::TextLabel* title = boldLabel(handIn ? "完成任务" : "前往任务", 20, kWhite);
    m_pTaskButton = handIn ? qiankun_kit::controlButton("ui/public/ui_btn_shortRed2.png", title, m_nPriority - 3, this,
                                                        &MigrationIndexLayer::FinishTask)
                           : qiankun_kit::controlButton("ui/public/ui_btn_shortBlue2.png", title, m_nPriority - 3,
                                                        this, &MigrationIndexLayer::DoTask);
    if (!m_pTaskButton) return;
    m_pTaskButton->setPosition(m_pBackground->contentSize().width / 2, 40);
    m_pBackground->addChild(m_pTaskButton);
}

void MigrationIndexLayer::DoTask(eng::Ref*, eng::ControlEvent) {
    // The board closes on this post and takes this window with it.
    eng::RefPtr<MigrationIndexLayer> keep(this);
    post("mig_close_yzqk_sys", 0);
    // The tracker exists only while the HUD shows it.
    if (window_hooks::TaskTracker* tracker = SystemWindows::qzCTaskTipView.getInstance()) tracker->autoDoYZQKTask();
}

void MigrationIndexLayer::FinishTask(eng::Ref*, eng::ControlEvent) {
    // The first task is looked up again, as the list may have changed since the page was drawn.
    // With no task left nothing is sent, but the window still closes.
    if (const tasklistres_s* first = firstEventTask()) {
        task_op_req_s req{player()->role_id, first->task_id, first->kind};
        send(kHandInRequest, &req, kTaskOpReqDesc);
    }
    CloseSys(nullptr);
}

void MigrationIndexLayer::createTips(const char* text, int mode) { showTip(this, text, mode, m_nPriority); }

void MigrationIndexLayer::CloseSys(eng::Ref*) {
    // The steps below run once, however often the close button, FinishTask or the talk
    // notification calls.
    if (m_bClosed) return;
    m_bClosed = true;
    // Leaving the parent may drop the last reference, so this one keeps the object alive until the
    // method returns.
    eng::RefPtr<MigrationIndexLayer> keep(this);
    eng::NotificationCenter::shared().removeAllObservers(this);
    removeAllChildren(true);
    m_pBackground = m_pPanel = nullptr;
    m_pGrid = nullptr;
    m_pTaskButton = nullptr;
    removeFromParent(true);
}
