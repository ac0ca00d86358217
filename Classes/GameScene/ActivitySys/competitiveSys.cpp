/*
 * Drives an arena window from server answers. init subscribes the handlers, builds the pages and
 * labels, and only then requests the state, so answers update widgets that already exist. The
 * state and opponent handlers read the shared GlobalDataMgr records, while the challenge, clear
 * and claim handlers read their payload. A challenge runs from a tapped figure's tag to a row in
 * m_cellRows, a copy in m_chosen, the confirmation dialog, the request, and finally handOver. The
 * shared heromeet_info_s record is filled in two steps, opponent first and server values later,
 * and handOver passes it on.
 */
#include "GameScene/ActivitySys/competitiveSys.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/MessageHandler.h"
#include "Common/SoundPlayer.h"
#include "Common/csv.h"
#include "Common/records/map.h"
#include "Common/utf8fit.h"
#include "GameScene/ActivitySys/TianBangLayer.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "Net/CTimeSync.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/ScrollView.h"
#include "UIComponent/challengeLayer.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace activity_kit;

namespace {

// State, ranking and claim requests carry just the role id and go through sendRoleId; challenge
// and clear have request records of their own. kClaimCmd also serves as the key given to m_claim.
constexpr uint16_t kStateCmd = 0x0651;
constexpr uint16_t kRankingCmd = 0x0653;
constexpr uint16_t kChallengeCmd = 0x0654;
constexpr uint16_t kClaimCmd = 0x0655;
constexpr uint16_t kClearCmd = 0x0657;
constexpr eng::Size kDialogSize{376, 274};
constexpr eng::Size kPopupSize{273, 485};
constexpr eng::Size kCellSize{153, 173};
constexpr eng::Size kGridViewSize{470, 200};
constexpr eng::Vec2 kGridAt{230, 215};
constexpr int kTipKind = 3;
constexpr int kDialogZ = 15;
constexpr int kPopupZ = 1000;
constexpr float kGlowDelay = 0.05f;
// Position on kArenaMap that handOver puts into the map change request, where both coordinates are
// cast to uint16_t.
constexpr eng::Vec2 kArenaEntry{260, 140};

// One win-streak award. Its place in the table is the tier index used throughout, and that index
// plus one is the key of its row in the award CSV.
struct Tier {
    const char* caption;
    int streak;
    int awardId;
};
// The streaks 2, 5, 10, 20 and 30 are also written out in reachedTiers and claimedTiers, so a
// changed threshold has to be changed there too.
constexpr Tier kTierTable[competitiveSys::kTiers] = {
    {"二连胜", 2, 91101}, {"五连胜", 5, 91102}, {"十连胜", 10, 99203}, {"二十连胜", 20, 99303}, {"三十连胜", 30, 91103},
};

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

eng::TextLabel* arail(std::string_view text, float size, eng::Vec2 anchor, eng::Vec2 at,
                        eng::Color3B colour = kWhite) {
    eng::TextLabel* l = eng::TextLabel::create(text, competitiveSys::kCaptionFont, size);
    l->setAnchorPoint(anchor);
    l->setPosition(at);
    l->setColor(colour);
    return l;
}

// Pads to at least two digits but does not cut longer numbers: 2 and 5 give "02:05", while 125 and
// 7 give "125:07".
std::string twoDigits(int32_t minutes, int32_t seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2d:%.2d", minutes, seconds);
    return text;
}

// strnlen keeps the read inside the array even when the name fills it without a terminator. The
// limit passed on is cap - 1 bytes, the same room a terminated copy would have.
size_t nameLength(const char* name, size_t cap) { return utf8_fit(name, strnlen(name, cap), cap - 1); }

// A missing map manager counts as not being on such a map, so handOver goes ahead in that case.
bool onGameCopyMap() {
    MapManagerLayer* map = MapManagerLayer::GetMapManager();
    return map && map->GetMapType() == MapManagerLayer::kGameCopyType;
}

// Labels on an image, centred or placed, one point smaller on the pressed image.
void onBothImages(eng::MenuItemSprite* item, std::string_view text, float size, eng::Vec2 anchor, eng::Vec2 at,
                  eng::Color3B colour, int z = 0) {
    // The image test matters because a menu item may have been made without a selected image; the
    // text then goes on the normal image alone. A size of 14 gives 14 and 13.
    for (auto [image, s] : {std::pair{item->normalImage(), size}, std::pair{item->selectedImage(), size - 1}})
        if (image) image->addChild(arail(text, s, anchor, at, colour), z);
}

}  // namespace

competitiveSys* competitiveSys::create(eng::Size size, int priority) {
    return eng::initAndAutorelease(new competitiveSys, &competitiveSys::init, size, priority);
}

competitiveSys::~competitiveSys() = default;

// The build order matters: buildFrame makes m_pArenaPage, to which the info and award panels are
// added, and the pages that buildTabs shows and hides.
bool competitiveSys::init(eng::Size size, int priority) {
    if (!initAwardLayer(size, priority)) return false;
    auto& c = eng::NotificationCenter::shared();
    c.addObserver(this, &competitiveSys::InitPlayerInfo, "competitive_player_info");
    c.addObserver(this, &competitiveSys::InitTopTenPlayerData, "competitive_sys_init");
    c.addObserver(this, &competitiveSys::ChallengeHeromeetEnable, "heromeet_challenge_res");
    c.addObserver(this, &competitiveSys::ClearCoolTimeResult, "clear_cooltime");
    c.addObserver(this, &competitiveSys::WinStreakResult, "win_streak_res");
    c.addObserver(this, &competitiveSys::UpDatePlayerHonour, "update_player_honour");
    c.addObserver(this, &competitiveSys::onTaskTalk, "show_task_talk_wnd");
    c.addObserver(this, &competitiveSys::EnterCompitive, "enter_compitive");
    buildFrame();
    buildTabs();
    buildInfoPanel();
    buildAwardPanel();
    // Comes last because InitPlayerInfo writes to the labels without null checks, so they must
    // exist before an answer is handled.
    sendRoleId(kStateCmd);
    return true;
}

// Claims each touch offered to it, wherever it begins, so a touch beside the buttons is taken by
// the window as well.
bool competitiveSys::touchBegan(eng::Touch*) {
    eng::log("window of CompetitiveSys");
    return true;
}

void competitiveSys::buildFrame() {
    eng::Sprite* bg = placed("ui/public/ui_public_window_bg.png", {0, 0}, {0, 0});
    if (bg) addChild(bg);
    // An empty sprite that groups everything belonging to the first tab, so chooseTab can show or
    // hide it with one call.
    eng::Sprite* page = eng::Sprite::create();
    page->setAnchorPoint({0, 0});
    page->setPosition(0, 0);
    addChild(page);
    m_pArenaPage = page;
    if (eng::Sprite* left = placed("ui/public/ui_public_arrow_left.png", {0, 0}, {224, 285})) page->addChild(left, 100);
    if (eng::Sprite* right = placed("ui/public/ui_public_arrow_right.png", {1, 0}, {704, 285})) page->addChild(right, 100);
    // The ranking and shop pages are created once, hidden, and stay children of the window.
    // Switching tabs changes only their visibility; either pointer may be null, which chooseTab
    // allows for.
    m_pRanking = TianBangLayer::create(m_size, m_nPriority);
    if (m_pRanking) {
        m_pRanking->setAnchorPoint({0, 0});
        m_pRanking->setPosition(0, 0);
        m_pRanking->setVisible(false);
        addChild(m_pRanking);
    }
    m_pShop = SystemWindows::goodsLayer.create(m_size, m_nPriority, 3);
    if (m_pShop) {
        m_pShop->setAnchorPoint({0, 0});
        m_pShop->setPosition(0, 0);
        m_pShop->setVisible(false);
        addChild(m_pShop, 10);
    }
    if (eng::Sprite* divider = placed("ui/public/ui_bg_divider.png", {0.5f, 0}, {224, 22})) page->addChild(divider);
    m_pClose = button("ui/public/ui_btn_close.png", 0.9f, this, eng::sel(&competitiveSys::CloseSys));
    // The button is placed by the size of the background picture and added to it, so without that
    // picture the window gets no close button.
    if (m_pClose && bg) {
        m_pClose->setAnchorPoint({1, 1});
        m_pClose->setPosition(bg->contentSize().width, bg->contentSize().height);
        if (GxMenuEx* menu = GxMenuEx::menuWithItems(m_nPriority - 10, true, m_pClose, nullptr)) {
            menu->setPosition(0, 0);
            bg->addChild(menu);
        }
    }
}

// Each tab gets its own menu. A tab whose picture fails to load leaves a null entry in m_tabs, and
// chooseTab then keeps the current page.
void competitiveSys::buildTabs() {
    static constexpr const char* kCaptions[] = {"竞技", "天榜", "荣誉商城"};
    static constexpr void (competitiveSys::*kHandlers[])(eng::Ref*) = {
        &competitiveSys::ArenaTab, &competitiveSys::RankingTab, &competitiveSys::ShopTab};
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        eng::MenuItemSprite* item = button("ui/public/ui_label_btn_n.png", 0.8f, this, eng::sel(kHandlers[i]));
        if (!item) continue;
        item->setAnchorPoint({0, 0});
        // Tabs are 103 units apart, which puts the three at x 55, 158 and 261.
        item->setPosition(55 + 103.f * static_cast<float>(i), 410);
        const eng::Size s = item->normalImage()->contentSize();
        item->normalImage()->addChild(label(kCaptions[i], 19, {0.5f, 0.5f}, {s.width / 2, s.height / 2}), 5);
        item->selectedImage()->addChild(label(kCaptions[i], 18, {0.5f, 0.5f}, {s.width / 2, s.height / 2}), 5);
        m_tabs[i] = item;
        if (GxMenuEx* menu = GxMenuEx::menuWithItems(m_nPriority - 5, true, item, nullptr)) {
            menu->setPosition(0, 0);
            addChild(menu);
        }
    }
    // Needs the pages from buildFrame: this call shows the arena page and puts the marker on the
    // first tab. It sends no request, since init does that itself.
    chooseTab(0);
}

// Index 0 is the arena, 1 the ranking and 2 the shop; the index is not checked, so callers must
// stay within m_tabs. The old marker is removed first, as it is a child of the previously chosen
// tab's image.
void competitiveSys::chooseTab(int index) {
    if (m_pMarker) m_pMarker->removeFromParent();
    m_pMarker = nullptr;
    eng::MenuItemSprite* item = m_tabs[static_cast<size_t>(index)];
    if (!item) return;
    const eng::Size s = item->normalImage()->contentSize();
    m_pMarker = placed("ui/public/ui_label_btn_t.png", {0.5f, 0.5f}, {s.width / 2, s.height / 2});
    // Depth 0 keeps the marker beneath the caption, which buildTabs added at depth 5.
    if (m_pMarker) item->normalImage()->addChild(m_pMarker, 0);
    if (m_pArenaPage) m_pArenaPage->setVisible(index == 0);
    if (m_pRanking) m_pRanking->setVisible(index == 1);
    if (m_pShop) m_pShop->setVisible(index == 2);
}

// Asks for the state again on each tap, so rank, streak and cool-down are refreshed when the
// player returns to this page.
void competitiveSys::ArenaTab(eng::Ref*) {
    playEffect(SoundPlayer::kClickSound);
    chooseTab(0);
    sendRoleId(kStateCmd);
}

void competitiveSys::RankingTab(eng::Ref*) {
    playEffect(SoundPlayer::kClickSound);
    chooseTab(1);
    sendRoleId(kRankingCmd);
}

void competitiveSys::ShopTab(eng::Ref*) {
    playEffect(SoundPlayer::kClickSound);
    chooseTab(2);
}

// --- the own state ---

void competitiveSys::buildInfoPanel() {
    eng::Sprite* panel = placed("ui/CompetitiveSys/player_competitive_bg.png", {0, 0}, {51, 95});
    // An empty sprite stands in for a missing picture, so the value labels are still created for
    // the handlers that write to them.
    if (!panel) panel = eng::Sprite::create();
    panel->setAnchorPoint({0, 0});
    m_pArenaPage->addChild(panel);
    struct Row {
        const char* caption;
        float y;
        const char* initial;
        float valueX;
    };
    static constexpr Row kUpper[] = {{"排名: ", 260, "1", 55}, {"荣誉: ", 235, "1", 55}, {"连胜: ", 210, "1", 55}};
    static constexpr Row kLower[] = {{"挑战CD: ", 30, "0", 70},      {"可挑战次数: ", 55, "0", 104},
                                     {"发放时间: ", 100, " 24:00", 80}, {"荣誉: ", 125, "0", 55},
                                     {"银币: ", 150, "0", 55}};
    // Adds the caption and its value label side by side and returns the value label, the only part
    // that changes later.
    const auto row = [panel](const Row& r) {
        panel->addChild(arail(r.caption, 17, {0, 0.5f}, {5, r.y}));
        eng::TextLabel* value = label(r.initial, 17, {0, 0.5f}, {r.valueX, r.y});
        panel->addChild(value);
        return value;
    };
    // The table order fixes the meaning of each index. Upper is rank, honour, streak; lower is
    // cool-down, challenges left, payout time, honour, silver. Reordering a table without changing
    // InitPlayerInfo would put values beside the wrong captions.
    for (size_t i = 0; i < m_upper.size(); ++i) m_upper[i] = row(kUpper[i]);
    for (size_t i = 0; i < m_lower.size(); ++i) m_lower[i] = row(kLower[i]);

    m_pClear = button("ui/public/ui_btn_blue2.png", 0.9f, this, eng::sel(&competitiveSys::ClearCoolTime));
    if (!m_pClear) return;
    m_pClear->setAnchorPoint({0, 0});
    m_pClear->setPosition(70, 32);
    for (auto [image, size] : {std::pair{m_pClear->normalImage(), 20.f}, std::pair{m_pClear->selectedImage(), 21.f}}) {
        const eng::Size s = image->contentSize();
        image->addChild(label("清除等待CD", size, {0.5f, 0.5f}, {s.width / 2, s.height / 2}, kYellow));
    }
    if (GxMenuEx* menu = GxMenuEx::menuWithItems(m_nPriority - 3, true, m_pClear, nullptr)) {
        menu->setPosition(0, 0);
        m_pArenaPage->addChild(menu);
    }
}

// Corrects the client's clock by the offset delta_t works out from the stored sync times; behind
// tells whether to add or subtract it. The division turns milliseconds into seconds: t4 = 10000500
// with d = 1500 and behind = 0 gives 10002.
uint64_t competitiveSys::serverNow() {
    const time_sync_s* sync = store()->getTimeSync();
    const uint64_t t4 = CTimeSync::getSystemTime();
    int behind = 0;
    const uint64_t d = CTimeSync::delta_t(sync->t1, sync->t2, sync->t3, t4, behind);
    return (behind == 0 ? t4 + d : t4 - d) / 1000;
}

competitiveSys::CoolDown competitiveSys::coolDownAt(uint64_t end, uint64_t now) {
    // Must come before the subtraction: the values are unsigned, so an end already in the past
    // would wrap round to a huge remaining time.
    if (end <= now) return {0, 0};
    const uint64_t left = end - now;
    const uint64_t minutes = left / 60;
    // An end of 1000 at now = 875 leaves 125 seconds, returned as 2 minutes and 5 seconds. The
    // minutes are capped at INT32_MAX so that a very distant end cannot overflow the narrower
    // type.
    return {static_cast<int32_t>(std::min<uint64_t>(minutes, INT32_MAX)), static_cast<int32_t>(left % 60)};
}

// Runs for each state answer, including those after a tab tap. The payload is ignored; the values
// come from the stored record, except honour, which comes from the player's own record.
void competitiveSys::InitPlayerInfo(const eng::NotificationPayload&) {
    const heromeet_player_base_res_s* s = store()->getHeromeetPlayerBaseRes();
    updateTiers(s->win_streak, s->claimed_threshold);
    m_upper[0]->setString(std::to_string(s->rank));
    m_upper[1]->setString(std::to_string(player()->honour));
    m_upper[2]->setString(std::to_string(s->win_streak));
    const CoolDown left = coolDownAt(s->cooldown_end, serverNow());
    m_nMinutes = left.minutes;
    m_nSeconds = left.seconds;
    // A repeated answer only replaces the minutes and seconds while the timer keeps running. The
    // flag has to change together with each schedule and unschedule, or a later answer would not
    // restart the countdown.
    if (!m_bTicking) {
        schedule(&competitiveSys::tick, 1.0f);
        m_bTicking = true;
    }
    showCoolDown();
    m_lower[1]->setString(std::to_string(s->challenges_left));
    // The honour and silver amounts in the lower block are fixed texts, not taken from the record.
    m_lower[3]->setString("20");
    m_lower[4]->setString("2000");
}

void competitiveSys::showCoolDown() { m_lower[0]->setString(twoDigits(m_nMinutes, m_nSeconds)); }

// Counts down once a second by borrowing from the minutes: 2:00 becomes 1:59. After 0:00 has been
// shown, the next tick finds nothing left and stops the timer.
void competitiveSys::tick(float) {
    if (m_nSeconds > 0) {
        --m_nSeconds;
    } else if (m_nMinutes > 0) {
        --m_nMinutes;
        m_nSeconds = 59;
    } else {
        unschedule(&competitiveSys::tick);
        m_bTicking = false;
        return;
    }
    showCoolDown();
}

// Opens a confirmation showing a cost of 5 and sends nothing itself; the request leaves from
// sendClear once the player confirms. With 0:00 left there is nothing to clear, so only a tip
// appears.
void competitiveSys::ClearCoolTime(eng::Ref*) {
    playEffect(SoundPlayer::kClickSound);
    if (m_nMinutes == 0 && m_nSeconds == 0) {
        eng::log("CD 为0，不用清除！");
        tip("CD 为0，不用清除！");
        return;
    }
    confirm_cost_s cost{};
    std::snprintf(cost.text, sizeof cost.text, "%s", "清除等待CD");
    cost.cost = 5;
    challengeLayer* dialog = challengeLayer::create(kDialogSize, m_nPriority - 10, &cost, challengeLayer::kCost);
    if (!dialog) return;
    dialog->setIgnoreAnchorForPosition(false);
    dialog->setAnchorPoint({0.5f, 0.5f});
    const eng::Size win = eng::Director::instance().winSize();
    // The target is given in screen coordinates, 50 above the centre, and converted because the
    // dialog becomes a child of this window.
    dialog->setPosition(convertToNodeSpace({win.width / 2, win.height / 2 + 50}));
    dialog->setComfirHandler(this, &competitiveSys::sendClear);
    addChild(dialog, kDialogZ);
}

void competitiveSys::sendClear(eng::Ref*) {
    // The dialog's callback can arrive when the window is already closed; nothing may be sent
    // then.
    if (closed()) return;
    clear_cool_time_req_s req{player()->role_id, 0};
    send(kClearCmd, &req, kClearCoolTimeReqDesc);
}

// A refusal leaves the countdown running. On success the timer is stopped and the display set to
// 00:00 at once, without asking for the state again.
void competitiveSys::ClearCoolTimeResult(const eng::NotificationPayload& payload) {
    const auto* res = static_cast<const clear_cool_time_res_s*>(payload.pointer());
    if (!res || res->result != 0) return;
    unschedule(&competitiveSys::tick);
    m_bTicking = false;
    m_nMinutes = 0;
    m_nSeconds = 0;
    showCoolDown();
}

void competitiveSys::UpDatePlayerHonour(const eng::NotificationPayload&) {
    m_upper[1]->setString(std::to_string(player()->honour));
}

// --- the opponents and the challenge ---

void competitiveSys::InitTopTenPlayerData(const eng::NotificationPayload&) {
    // The figures belong to the old grid, so m_figures must be emptied together with its removal
    // or it would keep pointers to removed nodes. If creating the new grid fails, the page simply
    // shows no opponents.
    m_pArenaPage->removeChildByTag(kGridTag);
    m_figures.clear();
    m_cellRows.clear();
    GridView* grid = GridView::create();
    if (!grid) return;
    for (auto& row : *store()->getHeromeetPlayerResVec()) {
        if (!row) continue;
        // Values the figures do not know show as 1, in the stored row too.
        if (row->sex == 0 || row->sex > 2) row->sex = 1;
        if (row->job == 0 || row->job > 2) row->job = 1;
        m_cellRows.push_back(*row);
    }
    // Starts only after all rows are copied: addOpponentCell holds a reference into m_cellRows,
    // which a further push_back could invalidate.
    for (size_t i = 0; i < m_cellRows.size(); ++i) addOpponentCell(grid, i);
    // As many columns as opponents puts them all in one row; the minimum of 1 covers an empty
    // list.
    grid->setColumnNum(std::max<int>(1, static_cast<int>(m_cellRows.size())));
    grid->setGridCellSize(kCellSize);
    grid->setMargin({0, 0, -30, 0, 4, 4});
    grid->layout();
    ScrollView* view = ScrollView::create(kGridViewSize, m_nPriority - 1);
    if (!view) return;
    view->setLockedHorizontal(true);
    view->setPosition(kGridAt);
    view->setGridView(grid);
    m_pArenaPage->addChild(view, 5, kGridTag);
}

void competitiveSys::addOpponentCell(GridView* grid, size_t index) {
    const heromeet_player_res_s& r = m_cellRows[index];
    // Job comes before sex, so job 1 with sex 2 loads playerIcon12.png. The caller has limited
    // both to 1 or 2, which leaves four possible pictures.
    const std::string picture = "ui/CompetitiveSys/playerIcon" + std::to_string(r.job) + std::to_string(r.sex) + ".png";
    eng::MenuItemSprite* figure = button(picture.c_str(), 0.95f, this, eng::sel(&competitiveSys::ChallengePlayer));
    // An opponent without a picture gets no cell, so m_figures can be shorter than m_cellRows.
    // Tags hold the row index rather than the cell count, so later cells still find their own row.
    if (!figure) return;
    figure->setTag(static_cast<int>(index));
    const eng::Size s = figure->contentSize();
    eng::MenuItemSprite* view = button("ui/numberpicture/e_add.png", 1.0f, this, eng::sel(&competitiveSys::ShowPlayerInfo));
    if (view) {
        // The small button lies on the figure and carries the same tag, so both handlers look up
        // the same opponent.
        view->setTag(static_cast<int>(index));
        view->setAnchorPoint({1, 1});
        view->setPosition(s.width - 5, s.height);
        if (GxMenuEx* menu = GxMenuEx::menuWithItems(m_nPriority, true, view, nullptr)) {
            menu->setPosition(0, 0);
            figure->addChild(menu);
        }
    }
    const std::string name(r.name, nameLength(r.name, sizeof r.name));
    onBothImages(figure, "玩家等级:", 14, {0, 1}, {20, 22}, kYellow);
    onBothImages(figure, std::to_string(r.level) + "级", 14, {0, 1}, {85, 22}, kGreen);
    onBothImages(figure, name, 18, {0.5f, 1}, {s.width / 2, 166}, kGreen);
    onBothImages(figure, std::to_string(r.rank), 14, {0.5f, 0.5f}, {15, 160}, kWhite);
    m_figures.push_back(figure);
    if (GxMenuEx* cell = GxMenuEx::menuWithItems(m_nPriority, true, figure, nullptr)) {
        cell->setPosition(0, 0);
        grid->addGridCell(cell);
    }
}

// Called by a tap and by the guide. The tag is checked against the current rows before it is used
// as an index, and without a parent to hold the dialog nothing happens.
void competitiveSys::ChallengePlayer(eng::Ref* sender) {
    playEffect(SoundPlayer::kClickSound);
    auto* item = dynamic_cast<eng::Node*>(sender);
    eng::Node* host = parent();
    if (!item || !host || item->tag() < 0 || static_cast<size_t>(item->tag()) >= m_cellRows.size()) return;
    // The dialog is given the address of this member copy, because a new opponent list clears
    // m_cellRows and would leave a pointer to a row dangling.
    m_chosen = m_cellRows[static_cast<size_t>(item->tag())];
    challengeLayer* dialog = challengeLayer::create(kDialogSize, m_nPriority - 11, &m_chosen, challengeLayer::kChallenge);
    if (!dialog) return;
    dialog->setIgnoreAnchorForPosition(false);
    dialog->setAnchorPoint({0.5f, 0.5f});
    const eng::Size win = eng::Director::instance().winSize();
    dialog->setPosition(host->convertToNodeSpace({win.width / 2 + 90, win.height / 2 + 25}));
    dialog->setComfirHandler(this, &competitiveSys::sendChallenge);
    host->addChild(dialog, 0);
    // Kept so that guide step 2 can reach the dialog; the handle is weak because the window does
    // not own it.
    m_dialog = dialog;
    // Stores the opponent's looks and name for handOver, which posts this record after the server
    // accepts. Clearing the name first removes what is left of a longer earlier one.
    heromeet_info_s* info = store()->getHeromeetInfoStruct();
    info->sex = m_chosen.sex;
    info->job = m_chosen.job;
    std::memset(info->name, 0, sizeof info->name);
    utf8_copy(info->name, sizeof info->name, m_chosen.name, strnlen(m_chosen.name, sizeof m_chosen.name));
}

// The argument is not an object: the pointer itself carries a number, which is cast back to 32
// bits for the request. It must never be dereferenced.
void competitiveSys::sendChallenge(eng::Ref* value) {
    if (closed()) return;
    heromeet_challenge_req_s req{player()->role_id, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value))};
    send(kChallengeCmd, &req, kHeromeetChallengeReqDesc);
}

void competitiveSys::ChallengeHeromeetEnable(const eng::NotificationPayload& payload) {
    const auto* answer = static_cast<const heromeet_challenge_res_s*>(payload.pointer());
    if (!answer) return;
    switch (answer->result) {
        case 0: {
            heromeet_info_s* info = store()->getHeromeetInfoStruct();
            // These must be stored before handOver, which reads unknown12 for the arena request
            // and posts the whole record.
            info->unknown4 = answer->value1;
            info->unknown8 = answer->value2;
            info->unknown12 = answer->value3;
            handOver();
            // The window closes even when handOver returned early because of the current map. The
            // refusals below only show a tip and leave the window open.
            closeWindow();
            break;
        }
        case 1: tip("挑战失败！"); break;
        case 3: tip("玩家挑战冷却时间没到！"); break;
        default: tip("玩家正被挑战中"); break;
    }
}

// Does the same hand-over without a new challenge answer, using whatever the shared record holds,
// and leaves the window open.
void competitiveSys::EnterCompitive(const eng::NotificationPayload&) { handOver(); }

// Does nothing on a kGameCopyType map. Otherwise it posts the arena request, the map change, the
// opponent record and the leave button notice, in that order.
void competitiveSys::handOver() {
    if (onGameCopyMap()) return;
    const uint32_t own = player()->role_id;
    heromeet_info_s* info = store()->getHeromeetInfoStruct();
    MessageHandler* post = MessageHandler::sharedMessageHandler();
    arena_enter_req_s challenge{own, info->unknown12, kArenaMap};
    post->handle("Compitive_Info", &challenge);
    replace_map_req_s change{static_cast<uint16_t>(kArenaEntry.x), static_cast<uint16_t>(kArenaEntry.y), own, kArenaMap};
    post->handle("replace_map_req", &change);
    post->handle("ROBOT_DATA", info);
    eng::NotificationCenter::shared().post("INIT_LEAVE_BTN");
}

void competitiveSys::ShowPlayerInfo(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item || item->tag() < 0 || static_cast<size_t>(item->tag()) >= m_cellRows.size()) return;
    const heromeet_player_res_s& r = m_cellRows[static_cast<size_t>(item->tag())];
    // The popup takes a map player record, so the opponent's row is carried over into one. Only
    // level, id and name are known here; the other fields stay zero.
    map_player_r_subset record{};
    record.level = static_cast<uint8_t>(r.level & 0xFF);
    record.role_id = r.player_id;
    utf8_copy(record.name, sizeof record.name, r.name, strnlen(r.name, sizeof r.name));
    eng::Node* popup = SystemWindows::ShowOtherPlayerInfoList.create(kPopupSize, m_nPriority - 10, 1, &record);
    if (!popup) return;
    popup->setIgnoreAnchorForPosition(false);
    popup->setAnchorPoint({0.5f, 0.5f});
    popup->setPosition(m_size.width / 2, m_size.height / 2);
    addChild(popup, kPopupZ);
}

// --- the win-streak awards ---

int competitiveSys::reachedTiers(int s) {
    // Each bound is the last streak below the next threshold: a streak of 12 passes 1, 4 and 9 but
    // not 19, so 3 tiers are reached. Zero and negative values give 0.
    if (s <= 1) return 0;
    if (s <= 4) return 1;
    if (s <= 9) return 2;
    if (s <= 19) return 3;
    if (s <= 29) return 4;
    return 5;
}

int competitiveSys::claimedTiers(int c) {
    // The input is the threshold last claimed, not a count: 5 means the first two tiers are taken.
    // The default covers 30 and also any value not listed, which then counts as everything
    // claimed.
    switch (c) {
        case 0: return 0;
        case 2: return 1;
        case 5: return 2;
        case 10: return 3;
        case 20: return 4;
        default: return 5;
    }
}

void competitiveSys::buildAwardPanel() {
    m_pAwardPanel = placed("ui/CompetitiveSys/competitiveAward_bg.png", {0, 0}, {230, 30});
    // Without the background there are no icons and no claim button; awardIcon then returns null
    // and the glow methods do nothing.
    if (!m_pAwardPanel) return;
    m_pArenaPage->addChild(m_pAwardPanel, 0, kAwardPanelTag);
    const csv_s* table = store()->getCompetiveAwardTable();
    for (int i = 0; i < kTiers; ++i) {
        const Tier& t = kTierTable[i];
        const float x = 55 + 90.f * static_cast<float>(i);
        eng::MenuItemSprite* icon = eng::MenuItemSprite::create(eng::Sprite::create("ui/CompetitiveSys/icon_glory.png"),
                                                                nullptr, nullptr, this, eng::sel(&competitiveSys::ignore));
        if (icon) {
            icon->setAnchorPoint({0.5f, 1});
            icon->setPosition(x, 135);
            icon->setTag(t.awardId);
            const std::string row = std::to_string(i + 1);
            // Tests for the cell first, so a tier missing from the table shows no number instead
            // of a 0.
            if (csv_data_fid(table, row.c_str(), "combo_rongyu")) {
                const int honour = csv_int_fid(table, row.c_str(), "combo_rongyu", 0);
                icon->addChild(arail(std::to_string(honour), 15, {0.5f, 0}, {icon->contentSize().width / 2, 2}), 10);
            }
            if (GxMenuEx* menu = GxMenuEx::menuWithItems(m_nPriority, true, icon, nullptr)) {
                menu->setPosition(0, 0);
                // The tag sits on the menu, not on the icon inside it, which is why awardIcon
                // finds the menu first and then takes its first child. The five menus get tags
                // 1001 to 1005.
                m_pAwardPanel->addChild(menu, 0, kAwardIconTag + i);
            }
        }
        m_pAwardPanel->addChild(arail(t.caption, 18, {0.5f, 0}, {x, 137}, kYellow));
    }
    m_pClaim = button("ui/public/ui_btn_red2.png", 0.9f, this, eng::sel(&competitiveSys::ClaimAward));
    if (!m_pClaim) return;
    activity_kit::caption(m_pClaim, "领取奖励", 20, 21);
    m_pClaim->setAnchorPoint({0.5f, 0.5f});
    m_pClaim->setPosition(m_pAwardPanel->contentSize().width / 2, 35);
    if (GxMenuEx* menu = GxMenuEx::menuWithItems(m_nPriority - 3, true, m_pClaim, nullptr)) {
        menu->setPosition(0, 0);
        m_pAwardPanel->addChild(menu, 2);
    }
}

eng::MenuItemSprite* competitiveSys::awardIcon(int i) const {
    eng::Node* menu = m_pAwardPanel ? m_pAwardPanel->getChildByTag(kAwardIconTag + i) : nullptr;
    return menu && !menu->children().empty() ? dynamic_cast<eng::MenuItemSprite*>(menu->children().front()) : nullptr;
}

bool competitiveSys::glows(int i) const {
    eng::MenuItemSprite* icon = awardIcon(i);
    return icon && icon->getChildByTag(kGlowTag);
}

// Turns the two answers into tier counts and sets all glows from them. A streak of 12 with
// threshold 5 gives 3 reached and 2 claimed, so only index 2, the ten-win award, glows.
void competitiveSys::updateTiers(int winStreak, int threshold) {
    m_nReached = reachedTiers(winStreak);
    m_nClaimed = claimedTiers(threshold);
    // Every glow follows this answer: a tier glows while it is reached and not claimed.
    for (int i = 0; i < kTiers; ++i) {
        if (i >= m_nClaimed && i < m_nReached)
            startGlow(i);
        else
            stopGlow(i);
    }
}

void competitiveSys::startGlow(int tier) {
    eng::MenuItemSprite* icon = awardIcon(tier);
    if (!icon) return;
    // A state answer may come while the tier already glows; removing the old sprite keeps a second
    // from being stacked on it.
    icon->removeChildByTag(kGlowTag);
    eng::Sprite* glow = loopFrames("%s%.2d.png", "a_ljls_", 1, 20, kGlowDelay);
    if (!glow) return;
    glow->setPosition(icon->contentSize().width / 2, icon->contentSize().height / 2);
    icon->addChild(glow, 5, kGlowTag);
}

void competitiveSys::stopGlow(int tier) {
    if (eng::MenuItemSprite* icon = awardIcon(tier)) icon->removeChildByTag(kGlowTag);
}

// The request names no tier. It is sent only when m_claim.begin allows it, so a tap alone does not
// guarantee a request.
void competitiveSys::ClaimAward(eng::Ref*) {
    playEffect(SoundPlayer::kClickSound);
    if (m_claim.begin(kClaimCmd)) sendRoleId(kClaimCmd);
}

void competitiveSys::WinStreakResult(const eng::NotificationPayload& payload) {
    const auto* res = static_cast<const win_streak_res_s*>(payload.pointer());
    if (!res) return;
    eng::log("GetPlayerInfo->honour=%d", static_cast<int>(player()->honour));
    if (res->result != 0) {
        // A claimed count above 4 means all five tiers are taken; any lower count means the next
        // one has not been earned yet.
        tip(m_nClaimed > 4 ? "奖励已全部领取！" : "领取失败：未达到领取条件！");
        return;
    }
    playEffect(kAwardSound);
    // The answer names no tier, so the grant is counted for the lowest unclaimed one, whose index
    // equals m_nClaimed. With 2 claimed, the glow at index 2 goes out and the count becomes 3. The
    // bound keeps it from passing 5.
    if (m_nClaimed < kTiers) {
        stopGlow(m_nClaimed);
        ++m_nClaimed;
    }
}

// --- guide, tips and closing ---

void competitiveSys::doGuideByID(int step) {
    // Step 1 acts as a tap on the first figure and needs the opponents to have arrived; step 2 is
    // passed to the open dialog as its own step 1. Either does nothing when its target is missing.
    if (step == 1 && !m_figures.empty()) ChallengePlayer(m_figures.front());
    if (step == 2)
        if (challengeLayer* dialog = m_dialog.get()) dialog->doGuideByID(1);
}

void competitiveSys::tip(const char* text) { CreateTips(text, kTipKind); }

// The window gives way when a task conversation opens. CloseSys ignores its sender, so null is
// fine here.
void competitiveSys::onTaskTalk(const eng::NotificationPayload&) { CloseSys(nullptr); }

// Stops the countdown before closing, so no further tick runs for a window on its way out.
void competitiveSys::CloseSys(eng::Ref*) {
    unschedule(&competitiveSys::tick);
    m_bTicking = false;
    closeWindow();
}

challengeLayer* competitiveSys::openDialog() const { return m_dialog.get(); }
