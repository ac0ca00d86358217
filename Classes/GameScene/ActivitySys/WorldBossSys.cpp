/*
 * Fills the world boss window from two CSV tables and turns its challenge button into a map
 * change. Construction picks a boss from the local clock, copies the table texts into fixed member
 * buffers, and only then builds the panels, the pager and the two parts that depend on the boss:
 * the description and the drop grid. A page switch rebuilds those two parts and rewrites the
 * challenge button's tag, which carries the target map id. A press reads that tag back and posts
 * the map change, and the server's answer either shows a tip or closes the window.
 */
#include "GameScene/ActivitySys/WorldBossSys.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "Common/records/login.h"
#include "Common/utf8fit.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/PageView.h"
#include "UIComponent/ScrollView.h"
#include "UIComponent/TableCellView.h"
#include "engine/base/Array.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/time/Clock.h"
#include "engine/ui/MenuItem.h"

using namespace activity_kit;

namespace {

constexpr eng::Size kPageSize{309, 416};
constexpr eng::Size kDropCell{62, 62};
constexpr eng::Size kDropView{280, 150};
constexpr int kDropColumns = 5;
constexpr float kDotStep = 15;
constexpr float kDotY = 400;
constexpr float kDescriptionWidth = 320;
// Opening hour of each boss by page. The caption adds the half hour, so 12 reads "12:00-12:30",
// and bossOfTime uses the same limits; change both together.
constexpr std::array<int, WorldBossSys::kBossCount> kOpenHours = {12, 16, 20};
constexpr const char* kChallengeCaption = "挑  战";

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// N is deduced from the target array, so each buffer passes its own size. A missing cell (null) is
// stored as an empty string.
template <size_t N>
void copyCell(std::array<char, N>& out, const char* cell) {
    if (!cell) cell = "";
    utf8_copy(out.data(), N, cell, std::strlen(cell));
}

// Does nothing when either side is null, so a picture that failed to load leaves a gap instead of
// stopping the build.
void addTo(eng::Node* parent, eng::Node* child, int z = 0, int tag = eng::Node::kInvalidTag) {
    if (parent && child) parent->addChild(child, z, tag);
}

// The format must take exactly one int. snprintf cuts longer text at 31 characters plus the
// terminator.
std::string levelText(const char* format, int level) {
    char text[32];
    std::snprintf(text, sizeof text, format, level);
    return text;
}

}  // namespace

WorldBossSys* WorldBossSys::create(eng::Size size, int priority) {
    return eng::initAndAutorelease(new WorldBossSys, &WorldBossSys::init, size, priority);
}

// Minute 30 still belongs to the running half hour: 12:30 gives boss 1, 12:31 and 16:30 give boss
// 2, and 16:31 gives boss 3 until midnight.
int WorldBossSys::bossOfTime(int hour, int minute) {
    if (hour < 12 || (hour == 12 && minute <= 30)) return 1;
    if (hour < 16 || (hour == 16 && minute <= 30)) return 2;
    return 3;
}

bool WorldBossSys::init(eng::Size size, int priority) {
    const eng::LocalTime now = eng::Clock::localNow();
    // Has to be known before initBossSys, which puts it into the challenge button's tag.
    m_nCurBoss = bossOfTime(now.hour, now.minute);
    if (!initAwardLayer(size, priority)) return false;
    auto& centre = eng::NotificationCenter::shared();
    centre.addObserver(this, &WorldBossSys::onTaskTalk, "show_task_talk_wnd");
    centre.addObserver(this, &WorldBossSys::ChallengeBossRes, "severs_replace_map");
    // The order matters from here on: both tables are read first because the later steps take
    // their texts from the members, and initBossSys creates the panels to which the pager,
    // description and drops are attached.
    readGameCopyCSV();
    readMonsterBaseCSV();
    initBossSys();
    createBossPageView();
    createDescribeBossLabel(m_nCurBoss);
    getPropFromCSV(m_nCurBoss);
    if (m_pPageView) m_pPageView->setVisible(true);
    return true;
}

// The three map ids follow one another, so boss 1 to 3 read the rows 535101 to 535103 of the copy
// table.
void WorldBossSys::readGameCopyCSV() {
    const csv_s* copies = store()->getGameCopyTable();
    for (int i = 0; i < kBossCount; ++i) {
        const std::string id = std::to_string(kFirstBossMap + i);
        copyCell(m_descriptions[i], csv_data_fid(copies, id.c_str(), "instance_describe"));
        copyCell(m_drops[i], csv_data_fid(copies, id.c_str(), "instance_prop"));
        // The last column of its row: a carriage return may end it.
        char* drops = m_drops[i].data();
        size_t n = std::strlen(drops);
        while (n > 0 && (drops[n - 1] == '\r' || drops[n - 1] == '\n')) drops[--n] = '\0';
    }
}

// Monster ids run in the same boss order, 29001 to 29003. Names and levels therefore share their
// index with the descriptions and drops.
void WorldBossSys::readMonsterBaseCSV() {
    const csv_s* monsters = store()->getMonsterBaseTable();
    for (int i = 0; i < kBossCount; ++i) {
        const std::string id = std::to_string(kFirstBossMonster + i);
        copyCell(m_names[i], csv_data_fid(monsters, id.c_str(), "monster_name"));
        m_levels[i] = csv_int_fid(monsters, id.c_str(), "monster_level", 0);
    }
}

void WorldBossSys::initBossSys() {
    const float w = m_size.width;
    const float h = m_size.height;
    eng::Sprite* bg = placed("ui/public/ui_public_window_bg2.png", {0, 0}, {0, 0});
    addTo(this, bg);
    addTo(this, placed("ui/WorldBossSys/title_icon.png", {0.5f, 0.5f}, {w / 2, h - 2}));

    m_pClose = button("ui/public/ui_btn_close.png", 0.9f, this, eng::sel(&WorldBossSys::CloseWorldBossSys));
    if (m_pClose) {
        // The button's top right corner goes on that of the background, or of the whole layer if
        // the background picture did not load.
        const eng::Size b = bg ? bg->contentSize() : m_size;
        m_pClose->setAnchorPoint({1, 1});
        m_pClose->setPosition(b.width, b.height);
    }

    m_pBossPanel = placed("ui/WorldBossSys/boss_bg.png", {0, 0}, {52, 30});
    addTo(this, m_pBossPanel, 10);
    if (m_pBossPanel) {
        const float mid = m_pBossPanel->contentSize().width / 2;
        // Three grey dots at mid - 15, mid and mid + 15. The lit dot starts on the left one, which
        // matches page 0 in PageHandler.
        for (int i = -1; i <= 1; ++i)
            addTo(m_pBossPanel, placed("ui/WorldBossSys/unselect_icon.png", {0.5f, 0.5f}, {mid + kDotStep * i, kDotY}), 10);
        m_pDot = placed("ui/WorldBossSys/selected_icon.png", {0.5f, 0.5f}, {mid - kDotStep, kDotY});
        addTo(m_pBossPanel, m_pDot, 11);
    }

    m_pUpperPanel = placed("ui/WorldBossSys/info_bg.png", {0, 0}, {w / 2 + 5, 293});
    addTo(this, m_pUpperPanel);
    addTo(m_pUpperPanel, label("BOSS介绍:", 18, {0, 1}, {10, 130}, kYellow));
    addTo(this, placed("ui/WorldBossSys/title_icon_1.png", {0, 0}, {w / 2 + 5, 260}));
    m_pLowerPanel = placed("ui/WorldBossSys/info_bg.png", {0, 0}, {w / 2 + 5, 100});
    addTo(this, m_pLowerPanel);
    if (m_pLowerPanel) {
        const eng::Size p = m_pLowerPanel->contentSize();
        // Depth 10 keeps both arrows above the drops view, which getPropFromCSV adds at depth 5.
        addTo(m_pLowerPanel, placed("ui/WorldBossSys/left_icon.png", {0, 0.5f}, {0, p.height / 2}), 10);
        addTo(m_pLowerPanel, placed("ui/WorldBossSys/right_icon.png", {1, 0.5f}, {p.width, p.height / 2}), 10);
    }

    m_pChallenge = button("ui/public/ui_btn_red2.png", 0.9f, this, eng::sel(&WorldBossSys::ChallengeBossReq));
    if (m_pChallenge) {
        caption(m_pChallenge, kChallengeCaption, 21, 20);
        m_pChallenge->setAnchorPoint({0.5f, 0});
        m_pChallenge->setPosition(530, 30);
        // The tag is the map to enter, so boss 2 gives 535102. ChallengeBossReq reads nothing else
        // to find its target.
        m_pChallenge->setTag(static_cast<int>(kFirstBossMap) + m_nCurBoss - 1);
    }
    if (GxMenuEx* menu = GxMenuEx::create(m_nPriority - 5, m_pClose, m_pChallenge, nullptr)) {
        menu->setPosition(0, 0);
        addChild(menu);
    }
}

void WorldBossSys::createBossPageView() {
    eng::Array* cells = eng::Array::create(kBossCount);
    for (int i = 0; i < kBossCount; ++i) {
        char background[64];
        // The pictures count from 1 while pages count from 0: page 0 shows boss_icon_1.png.
        std::snprintf(background, sizeof background, "%s%d.png", "ui/WorldBossSys/boss_icon_", i + 1);
        TableCellView* cell = TableCellView::create(background, nullptr, nullptr, kPageSize, AlignCenter);
        // A page without a cell keeps null label pointers, which is why PageHandler tests them
        // before use.
        if (!cell) continue;
        m_nameLabels[i] = label(m_names[i].data(), 20, {0, 1}, {10, 60}, kYellow);
        m_levelLabels[i] = label(levelText("LV.%d", m_levels[i]), 20, {1, 1}, {299, 60}, kGreen);
        cell->addChild(m_nameLabels[i]);
        cell->addChild(m_levelLabels[i]);
        cell->addChild(label("开放时间:", 18, {0, 0.5f}, {10, 20}, kRed));
        char hours[32];
        std::snprintf(hours, sizeof hours, "%d:00-%d:30", kOpenHours[i], kOpenHours[i]);
        cell->addChild(label(hours, 18, {0, 0.5f}, {95, 20}));
        cells->addObject(cell);
    }
    m_pPageView = PageView::create(kPageSize, m_nPriority - 5, kBossCount, 1, 1);
    if (!m_pPageView) return;
    m_pPageView->addCellItem(cells);
    m_pPageView->setPosition(0, 0);
    m_pPageView->setVisible(false);
    m_pPageView->setPageSwitchHandler(this, &WorldBossSys::PageHandler);
    addTo(m_pBossPanel, m_pPageView);
}

// Removes the old text by its tag before adding the new one, so page switches do not stack labels.
// A boss outside 1 to 3 is treated as the first by index().
void WorldBossSys::createDescribeBossLabel(int boss) {
    if (!m_pUpperPanel) return;
    m_pUpperPanel->removeChildByTag(kDescriptionTag);
    eng::TextLabel* text = eng::TextLabel::create(m_descriptions[index(boss)].data(), kFont, 17, {kDescriptionWidth, 0},
                                                  eng::TextAlignment::Left);
    if (!text) return;
    // Anchored at its top left corner, so a longer text grows downwards from y 110, below the
    // heading.
    text->setAnchorPoint({0, 1});
    text->setPosition(10, 110);
    m_pUpperPanel->addChild(text, 0, kDescriptionTag);
}

// Rebuilds the whole drops view from the boss's '#'-separated goods ids. The old view is found by
// its tag and removed first.
void WorldBossSys::getPropFromCSV(int boss) {
    if (!m_pLowerPanel) return;
    m_pLowerPanel->removeChildByTag(kDropsTag);
    GridView* grid = GridView::create();
    if (!grid) return;
    const std::string drops = m_drops[index(boss)].data();
    size_t start = 0;
    // The "<=" still lets an empty string through once. For "101#205" the pieces are 0-3 and 4-7;
    // start then becomes 8, past the size of 7, and the loop ends.
    while (start <= drops.size()) {
        size_t end = drops.find('#', start);
        if (end == std::string::npos) end = drops.size();
        const int goodsId = std::atoi(drops.substr(start, end - start).c_str());
        // Must advance before any of the "continue" lines below, or a skipped piece would be read
        // again for ever.
        start = end + 1;
        // An empty or non-numeric piece gives 0 from atoi, and so no icon. Such a piece is skipped
        // and leaves no hole in the grid.
        const std::string icon = goodsId > 0 ? goodsIcon(goodsId) : std::string();
        eng::Sprite* normal = icon.empty() ? nullptr : eng::Sprite::create(icon);
        eng::Sprite* pressed = icon.empty() ? nullptr : eng::Sprite::create(icon);
        if (!normal || !pressed) continue;
        eng::MenuItemSprite* item =
            eng::MenuItemSprite::create(normal, pressed, nullptr, this, eng::sel(&WorldBossSys::ShowPropInfo));
        if (!item) continue;
        // The id itself is stored in the pointer, so there is no memory to own or free;
        // ShowPropInfo converts it back.
        item->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(goodsId)));
        GxMenuEx* menu = GxMenuEx::menuWithItems(m_nPriority, true, item, nullptr);
        if (!menu) continue;
        menu->setPosition(0, 0);
        grid->addGridCell(menu);
    }
    grid->setColumnNum(kDropColumns);
    grid->setGridCellSize(kDropCell);
    grid->setMargin({-2, 0, 0, 0, 4, 4});
    ScrollView* view = ScrollView::create(kDropView, m_nPriority - 1);
    if (!view) return;
    view->setLockedHorizontal(true);
    view->setGridView(grid);
    view->setPosition(22, 10);
    m_pLowerPanel->addChild(view, 5, kDropsTag);
}

// Pages count from 0 and bosses from 1. Page 2 puts the dot at mid + 30 - 15, sets the tag to
// 535103 and shows the texts of boss 3. The range check protects the array accesses below.
void WorldBossSys::PageHandler(int page) {
    if (page < 0 || page >= kBossCount) return;
    playEffect(SoundPlayer::kClickSound);
    if (m_pDot && m_pBossPanel)
        m_pDot->setPosition(m_pBossPanel->contentSize().width / 2 + kDotStep * page - kDotStep, kDotY);
    if (m_pChallenge) m_pChallenge->setTag(static_cast<int>(kFirstBossMap) + page);
    if (m_nameLabels[page]) m_nameLabels[page]->setString(m_names[page].data());
    if (m_levelLabels[page]) m_levelLabels[page]->setString(levelText("Lv.%d", m_levels[page]));
    createDescribeBossLabel(page + 1);
    getPropFromCSV(page + 1);
}

void WorldBossSys::ChallengeBossReq(eng::Ref* sender) {
    playEffect(SoundPlayer::kClickSound);
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    // Nothing is checked here: the server decides whether the boss can be fought now.
    const uint32_t mapId = static_cast<uint32_t>(item->tag());
    // The portal's coordinates are posted with the map id, so both halves of the request come from
    // the same tag.
    const MapPortal portal = mapPortal(mapId);
    postMapChange(portal.x, portal.y, mapId);
}

void WorldBossSys::ChallengeBossRes(const eng::NotificationPayload& payload) {
    const auto* answer = static_cast<const force_scene_move_res*>(payload.pointer());
    if (!answer || closed()) return;
    // Code 0 is a refusal here, not a success: the boss has not respawned. Code 1 reports a
    // network problem, and every other code closes the window.
    if (answer->error_code == 0)
        CreateTips("BOSS暂未复活，请耐心等待！");
    else if (answer->error_code == 1)
        CreateTips("网络不稳定，请重试！");
    else
        closeWindow(nullptr);
}

void WorldBossSys::ShowPropInfo(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    // Goes back through intptr_t, the reverse of the packing in getPropFromCSV, since a pointer
    // may be wider than an int.
    const int goodsId = static_cast<int>(reinterpret_cast<intptr_t>(item->userData()));
    showPropTips(this, goodsId, m_nPriority - 5, {1, 0.5f});
}

// A task talk window and this one do not stay open together: the notification closes this one.
void WorldBossSys::onTaskTalk(const eng::NotificationPayload&) { CloseWorldBossSys(this); }

// The sender is not used, so the close button and onTaskTalk can share this path.
void WorldBossSys::CloseWorldBossSys(eng::Ref*) { closeWindow(); }
