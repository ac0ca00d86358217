/*
 * Shows a gift for each day of the current month, lets the player look into any of them and signs
 * in for today. init reads the clock before it builds the tab, because the month's length sets the
 * number of gifts. The counts come from the shared activity and liveness records: the builders
 * read them, and GetAwardResult writes the server's answer into them before it redraws the button
 * and the label. A tap on a gift only moves the frame and the rewards shown; it has no effect on
 * what GetAward requests. The calendar page works from the same date fields and keeps its own grid
 * of days.
 */
#include "GameScene/ActivitySys/loadAwardLayer.h"

#include <tinyxml.h>

#include <cstdlib>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "Common/SoundPlayer.h"
#include "Common/records/activity.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "GameScene/ActivitySys/ActivitySys.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/ScrollView.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/time/Clock.h"
#include "engine/ui/MenuItem.h"

using namespace activity_kit;

namespace {

constexpr uint16_t kSignInRequest = 0x0664;
constexpr const char* kGiftPicture = "ui/ActivitySys/icon_signIn_gift.png";
constexpr const char* kFramePicture = "ui/ActivitySys/frame_signIn.png";
constexpr const char* kReceivedPicture = "ui/ActivitySys/icon_getted.png";
constexpr const char* kSignMark = "ui/ActivitySys/load_signTag_bg.png";
constexpr int kReceivedZ = 10;
constexpr int kFirstDataRow = static_cast<int>(kCsvFirstDataRow);
// The width of 117 plus the column gap of 4 set in createDaysAwardList makes 121, which is
// kGiftPitch. Change the three together, or the starting scroll offset no longer falls on a cell
// boundary.
constexpr eng::Size kCellSize{117, 200};
constexpr eng::Size kScrollSize{595, 240};
constexpr eng::Vec2 kScrollAt{77, 160};
constexpr float kGridY = 220;
// Subtracted from an even pitch of 55 to fit the printed columns: the last one lands at 31 + 330 -
// 10 = 351.
constexpr std::array<float, loadAwardLayer::kWeekdays> kColumnCorrection = {0, 0, 1.2f, 3, 6, 8, 10};
// Added to an even pitch of 40 downwards: the last row lands at 220 - 200 + 6 = 26.
constexpr std::array<float, loadAwardLayer::kWeekRows> kRowCorrection = {0, 0.5f, 3, 5, 5, 6};

}  // namespace

loadAwardLayer* loadAwardLayer::create(eng::Size size, int priority, eng::Texture*) {
    return eng::initAndAutorelease(new loadAwardLayer, &loadAwardLayer::init, size, priority);
}

bool loadAwardLayer::init(eng::Size size, int priority) {
    if (!initAwardLayer(size, priority)) return false;
    eng::NotificationCenter::shared().addObserver(this, &loadAwardLayer::GetAwardResult, "active_signin_reward");
    // Must come before createBgAndBtn, which uses m_nMonthDays for the number of gifts and as the
    // limit for reward rows.
    getSystemDate();
    eng::log("mDays=%d", m_nMonthDays);
    createBgAndBtn();
    return true;
}

// --- the date ---

int loadAwardLayer::calculateMonthDays(int year, int month) {
    if (month < 1 || month > 12 || year < 1) {
        eng::log("请输入正确的年份（>0）或月份（1-12）！");
        return 0;
    }
    switch (month) {
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        case 2: {
            // Century years are leap years only when divisible by 400: 2000 gets 29 days, 1900
            // gets 28.
            const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
            return leap ? 29 : 28;
        }
        default:
            return 31;
    }
}

int loadAwardLayer::firstWeekday(int year, int month) {
    // The formula counts January and February as months 13 and 14 of the year before, so that the
    // leap day falls at the end of its year.
    if (month < 3) {
        month += 12;
        --year;
    }
    const int k = year % 100;
    const int j = year / 100;
    // For March 2024, k is 24 and j is 20: 1 + 10 + 24 + 6 + 5 + 100 = 146, and 146 % 7 = 6, a
    // Friday. Adding 5 * j where the formula is often written with - 2 * j gives the same
    // remainder and keeps the sum from going negative.
    const int h = (1 + 13 * (month + 1) / 5 + k + k / 4 + j / 4 + 5 * j) % 7;  // 0 = Saturday
    // Shifts the count from Saturday = 0 to Sunday = 0: Friday goes from 6 to 5 and Saturday from
    // 0 to 6.
    return (h + 6) % 7;
}

void loadAwardLayer::getSystemDate() {
    const eng::LocalTime now = eng::Clock::localNow();
    m_nYear = now.year;
    m_nMonth = now.month;
    m_nToday = now.day;
    eng::log("hour=%d,min=%d,second=%d", now.hour, now.minute, now.second);
    m_nMonthDays = calculateMonthDays(m_nYear, m_nMonth);
    m_nFirstWeekday = firstWeekday(m_nYear, m_nMonth);
}

// --- the tab ---

void loadAwardLayer::createBgAndBtn() {
    // The node has to exist before getAwardPropFromCSV runs below, since the rewards are drawn
    // into it.
    m_pRewards = eng::Sprite::create();
    m_pRewards->setAnchorPoint({0, 0.5f});
    m_pRewards->setPosition(3, 0);
    addChild(m_pRewards, 5);
    for (auto [picture, y] :
         {std::pair{"ui/ActivitySys/signIn_bg.png", 160.0f}, std::pair{"ui/ActivitySys/small_bg.png", 35.0f}}) {
        if (eng::Sprite* bg = eng::Sprite::create(picture)) {
            bg->setAnchorPoint({0, 0});
            bg->setPosition(56, y);
            addChild(bg);
        }
    }
    createDaysAwardList(m_nMonthDays);
    addChild(label("本月已签到:", 15, {0, 0.5f}, {75, 130}));
    const active_res_s* active = activeRecord();
    createSignInDaysLabel(active->signin_days);
    // With no day signed yet the tab opens on the gift of day 1, the same one createDaysAwardList
    // frames.
    getAwardPropFromCSV(active->signin_days == 0 ? 1 : active->signin_days);
    initGetAwardBtn();
}

// Builds one menu per day and lays them out in a single scrolling row. Cells are added in day
// order, so day n normally sits at index n - 1, which giftButton relies on.
void loadAwardLayer::createDaysAwardList(int days) {
    m_pGrid = GridView::create();
    if (!m_pGrid) return;
    const active_res_s* active = activeRecord();
    const int framed = active->signin_days == 0 ? 1 : active->signin_days;
    for (int i = 1; i <= days; ++i) {
        eng::Sprite* normal = eng::Sprite::create(kGiftPicture);
        eng::Sprite* pressed = eng::Sprite::create(kGiftPicture);
        if (!normal || !pressed) continue;
        eng::MenuItemSprite* item =
            eng::MenuItemSprite::create(normal, pressed, nullptr, this, eng::sel(&loadAwardLayer::ShowGift));
        if (!item) continue;
        // The tag is the day number; ShowGift reads it to find the rewards and giftButton to find
        // the button.
        item->setTag(i);
        eng::Size s = item->contentSize();
        item->addChild(label("签到" + std::to_string(i) + "天", 15, {0.5f, 0.5f}, {s.width / 2, 52}, kYellow));
        if (i == framed) putFrame(item);
        // The frame follows signin_days but the marks follow signin_awards: with a value of 3, the
        // gifts of days 1 to 3 are marked.
        if (i <= active->signin_awards) markReceived(item);
        GxMenuEx* menu = GxMenuEx::menuWithItems(m_nPriority - 1, true, item, nullptr);
        if (!menu) continue;
        menu->setPosition(0, 0);
        m_pGrid->addGridCell(menu);
        eng::log("gridView->getIndexOfObject(gift_btn)=%d", m_pGrid->getIndexOfObject(menu));
    }
    // As many columns as days keeps all gifts in one row; a month length of 0 still asks for one
    // column.
    m_pGrid->setColumnNum(days > 0 ? days : 1);
    m_pGrid->setGridCellSize(kCellSize);
    GridCellMargin margin;
    margin.left = -2;
    margin.columnGap = 4;
    margin.rowGap = 4;
    m_pGrid->setMargin(margin);
    m_pGrid->layout();
    ScrollView* scroll = ScrollView::create(kScrollSize, m_nPriority - 2);
    if (!scroll) return;
    scroll->setLockedHorizontal(true);
    scroll->setPosition(kScrollAt);
    scroll->setGridView(m_pGrid);
    // Shifts the row left by one pitch per signed day, so that it opens near the next gift: 5
    // signed days give an offset of -605.
    scroll->setGridViewPosition({-kGiftPitch * static_cast<float>(active->signin_days), kGridY});
    addChild(scroll, 5, kScrollTag);
}

eng::MenuItemSprite* loadAwardLayer::giftButton(int n) const {
    if (!m_pGrid || n < 1 || n > m_nMonthDays) return nullptr;
    eng::Node* cell = m_pGrid->getGridCellAtIndex(n - 1);
    // Looking up the tag inside the cell confirms the day; a cell that holds another day's button
    // gives null.
    return cell ? dynamic_cast<eng::MenuItemSprite*>(cell->getChildByTag(n)) : nullptr;
}

// Keeps a single frame on the whole row by removing the old one from whichever button holds it. If
// the picture cannot be created, m_pFrame is left null and so never points to the removed sprite.
void loadAwardLayer::putFrame(eng::Node* button) {
    if (m_pFrame) m_pFrame->removeFromParent(true);
    m_pFrame = eng::Sprite::create(kFramePicture);
    if (!m_pFrame) return;
    eng::Size s = button->contentSize();
    m_pFrame->setAnchorPoint({0.5f, 0.5f});
    m_pFrame->setPosition(s.width / 2, s.height / 2);
    button->addChild(m_pFrame);
}

void loadAwardLayer::markReceived(eng::Node* button) {
    eng::Sprite* mark = eng::Sprite::create(kReceivedPicture);
    if (!mark) return;
    mark->setAnchorPoint({0.5f, 0.5f});
    mark->setPosition(button->contentSize().width / 2, 0);
    button->addChild(mark, kReceivedZ);
}

// Replaces the label as a whole, so it serves both the first build and the update after a sign-in.
void loadAwardLayer::createSignInDaysLabel(int days) {
    if (m_pDaysLabel) m_pDaysLabel->removeFromParent(true);
    m_pDaysLabel = label(std::to_string(days) + "天", 18, {0, 0.5f}, {160, 130}, kGreen);
    addChild(m_pDaysLabel, 3);
}

void loadAwardLayer::getAwardPropFromCSV(int day) {
    const csv_s* table = GlobalDataMgr::sharedGlobalDataMgr()->getActivitySysLoadAwardTable();
    // Day 1 reads row 3 and day 31 reads row 33. A day below 0 or past the month's end reads the
    // first data row. The callers here pass 1 or more, as createBgAndBtn turns 0 into 1 and the
    // gift tags start at 1.
    const int row = day < 0 || day > m_nMonthDays ? kFirstDataRow : day + 2;
    const int count1 = cellInt(table, row, "register_number1");
    eng::log("register_term=%d", cellInt(table, row, "register_term"));
    const std::vector<Reward> rewards = {
        {cellInt(table, row, "register_prop1"), count1},
        {cellInt(table, row, "register_prop2"), cellInt(table, row, "register_number2")},
        {cellInt(table, row, "register_prop3"), cellInt(table, row, "register_number3")},
        {kSilverId, cellInt(table, row, "register_money")},
        {kYuanbaoId, cellInt(table, row, "register_yuanbao")},
    };
    drawGiftRewards(m_pRewards, rewards, kNoSlotLimit, m_nPriority - 3, this,
                    eng::sel(&loadAwardLayer::ShowPropDetailInfo));
}

// Picks the button from the liveness record alone, so that record must be up to date before the
// call.
void loadAwardLayer::initGetAwardBtn() {
    const uint16_t signedToday = livenessRecord()->signin_times();
    eng::log("liveness_res_struct->signin_times=%d", signedToday);
    if (signedToday != 0) {
        // The grey button keeps GetAward as its handler, so a tap on it can still send a request;
        // the tip about having signed today comes from the reply.
        claimButton(this, "ui/public/ui_btn_gray2.png", "已签到", m_nPriority - 3, this,
                    eng::sel(&loadAwardLayer::GetAward));
        return;
    }
    claimButton(this, "ui/public/ui_btn_blue2.png", "领取礼包", m_nPriority - 3, this,
                eng::sel(&loadAwardLayer::GetAward));
    addClaimGlow(this, kClaimAt, 1, 16);
}

void loadAwardLayer::GetAward(eng::Ref*) {
    playEffect(SoundPlayer::kClickSound);
    eng::log("Click Sign In Button ");
    // Nothing is sent unless begin() accepts the request.
    if (!m_signIn.begin(kSignInRequest)) return;
    eng::log("Send Req To Server ");
    signin_req_s req{0, player()->role_id};
    send(kSignInRequest, &req, kSigninReqDesc);
    eng::log("Send End ");
}

// A refused sign-in shows a tip and leaves both records untouched. On success only the gift
// numbered by the new signin_awards gets a mark, since the earlier ones were marked when the row
// was built.
void loadAwardLayer::GetAwardResult(const eng::NotificationPayload& payload) {
    eng::log("Sign In Res ");
    const auto* reply = static_cast<const signin_res_s*>(payload.pointer());
    if (!reply) return;
    if (reply->result != 0) {
        eng::log("signIn_struct->stat!=0 ");
        CreateTips("您今天已签到！");
        return;
    }
    playEffect(kAwardSound);
    eng::log("signIn_struct->stat==0 ");
    active_res_s* active = activeRecord();
    active->signin_days = reply->signin_days;
    active->signin_awards = reply->signin_awards;
    // Has to be set before initGetAwardBtn, which reads it; otherwise the button would be drawn
    // blue again.
    livenessRecord()->signin_times() = 1;
    initGetAwardBtn();
    createSignInDaysLabel(active->signin_days);
    // A count outside the month marks nothing.
    if (eng::MenuItemSprite* button = giftButton(active->signin_awards)) markReceived(button);
    post("update_newicon_state", 0);
}

void loadAwardLayer::ShowGift(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    playEffect(SoundPlayer::kClickSound);
    putFrame(item);
    // getAwardPropFromCSV only adds, so the rewards of the previous gift must go first.
    m_pRewards->removeAllChildren(true);
    getAwardPropFromCSV(item->tag());
}

// --- the calendar page and the record file ---

void loadAwardLayer::createLabelAndBtn() {
    // Kept in a member because createCalendar and setSignTagPosition put the day numbers and the
    // marks on this sprite.
    m_pCalendarBg = eng::Sprite::create("ui/ActivitySys/load_calendar_bg.png");
    if (m_pCalendarBg) {
        m_pCalendarBg->setAnchorPoint({0, 0});
        m_pCalendarBg->setPosition(55, 118);
        addChild(m_pCalendarBg);
    }
    if (eng::Sprite* title = eng::Sprite::create("ui/ActivitySys/active_title_bg.png")) {
        title->setPosition(568, 355);
        addChild(title);
    }
    addChild(label(std::to_string(m_nMonth) + "月登陆奖励", 22, {0.5f, 0.5f}, {568, 355}, kYellow));
    if (eng::Sprite* props = eng::Sprite::create("ui/ActivitySys/load_prop_bg.png")) {
        props->setAnchorPoint({0.5f, 0});
        props->setPosition(568, 118);
        addChild(props);
    }
    if (eng::Sprite* describe = eng::Sprite::create("ui/ActivitySys/signIn_describe_bg.png")) {
        describe->setAnchorPoint({0, 0});
        describe->setPosition(55, 23);
        addChild(describe);
    }
    addChild(label("连续登陆三天或以上，可领取所有奖励", 15, {0, 0}, {70, 28}));
    addChild(label("连续登陆两天，可领取奖励一和奖励二", 15, {0, 0}, {70, 53}));
    addChild(label("连续登陆一天，可领取奖励一", 15, {0, 0}, {70, 78}));
    if (eng::MenuItemSprite* item =
            button("ui/public/ui_btn_blue.png", 1.1f, this, eng::sel(&loadAwardLayer::GetAward))) {
        caption(item, "签 到", 20, 21);
        item->setPosition(600, 60);
        if (GxMenuEx* menu = GxMenuEx::menuWithItems(m_nPriority, true, item, nullptr)) {
            menu->setPosition(0, 0);
            addChild(menu, 2);
        }
    }
    // Comes after the background is created, as initCalendar draws nothing without it.
    createCalendar();
}

void loadAwardLayer::createCalendar() {
    // Both position tables must be filled before the loop below, because initCalendar reads them
    // for each day.
    for (int j = 0; j < kWeekdays; ++j) m_columnX[j] = 31 + 55 * static_cast<float>(j) - kColumnCorrection[j];
    for (int i = 0; i < kWeekRows; ++i) m_rowY[i] = 220 - 40 * static_cast<float>(i) + kRowCorrection[i];
    int count = 1;
    for (int i = 0; i < kWeekRows; ++i) {
        for (int j = 0; j < kWeekdays; ++j) {
            // Cells before the first weekday and after the last day stay empty. A 31-day month
            // starting on a Friday (5) has days 1 and 2 in the first row and day 31 alone in the
            // sixth, which is why six rows are needed.
            const bool empty = (i == 0 && j < m_nFirstWeekday) || count > m_nMonthDays;
            m_dates[i][j] = empty ? 0 : count;
            // The count moves on only for a filled cell, after m_dates has taken its value; the
            // log below therefore prints one more than the day just placed.
            if (!empty) initCalendar(count++, i, j);
            eng::log("count=%d,dateArray[%d][%d]=%d", count, i, j, m_dates[i][j]);
            eng::log("x_point[j]=%f,y_point[i]=%f", m_columnX[j], m_rowY[i]);
        }
    }
}

void loadAwardLayer::initCalendar(int day, int row, int column) {
    if (!m_pCalendarBg || row < 0 || row >= kWeekRows || column < 0 || column >= kWeekdays) return;
    m_pCalendarBg->addChild(label(std::to_string(day), 18, {0.5f, 0.5f}, {m_columnX[column], m_rowY[row]},
                                  day == m_nToday ? kYellow : kWhite));
}

// Searches the grid that createCalendar filled for the day and puts a mark on its cell, so the
// calendar has to be built first. A day that is not in the grid marks nothing.
void loadAwardLayer::setSignTagPosition(int day) {
    if (!m_pCalendarBg) return;
    for (int i = 0; i < kWeekRows; ++i)
        for (int j = 0; j < kWeekdays; ++j) {
            // Empty cells hold 0, so without the test for day 0 the mark would land on the first
            // blank cell.
            if (m_dates[i][j] != day || day == 0) continue;
            if (eng::Sprite* mark = eng::Sprite::create(kSignMark)) {
                mark->setAnchorPoint({0, 0.5f});
                mark->setPosition(m_columnX[j] - 1.5f, m_rowY[i] - 5.5f);
                m_pCalendarBg->addChild(mark);
            }
            return;
        }
}

void loadAwardLayer::getRecordFromXmlFile(int opTag) {
    // Runs on a date and mark attribute pair; a pair without a mark is skipped in both modes.
    ActivitySys::updateRecordFile([this, opTag](TiXmlAttribute* date, TiXmlAttribute* mark) {
        if (!mark) return;
        // atoi turns text that is not a number into 0, a day that setSignTagPosition ignores and
        // that no real date matches.
        const int day = std::atoi(date->Value());
        if (opTag == 0) {
            if (std::atoi(mark->Value()) == 1) setSignTagPosition(day);
        } else if (day == m_nToday) {
            mark->SetValue("1");
        }
    });
}
