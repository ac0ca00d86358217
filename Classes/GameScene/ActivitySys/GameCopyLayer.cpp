/*
 * Draws the window where a player picks a game copy offered by one NPC and enters it or forms a
 * team for it. GameCopyLayer is the frame with the close button; its child LimitAreaLayer builds
 * the entries from the game copy table and a snapshot of the stored state, and select fills the
 * name, text, count, button and awards for one entry. The buttons act on that selection through
 * passesChecks, which reads the count select left behind. After an entry request the list removes
 * itself and posts close_game_copy, the name on which the frame closes.
 */
#include "GameScene/ActivitySys/GameCopyLayer.h"

#include <cstdlib>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/MessageHandler.h"
#include "Common/ResourcePath.h"
#include "Common/SoundPlayer.h"
#include "Common/csv.h"
#include "Common/records/team.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/UI/SystemWindows.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/ScrollView.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace activity_kit;

namespace {

constexpr uint16_t kCreateTeamCmd = 0x0558;
constexpr eng::Size kCellSize{186, 76};
constexpr eng::Size kListSize{200, 397};
constexpr eng::Vec2 kListAt{80, 45};
constexpr eng::Size kAwardSize{385, 66};
constexpr eng::Vec2 kAwardAt{315, 123};
constexpr eng::Size kAwardCell{78, 50};
constexpr eng::Vec2 kButtonAt{296, 43};
constexpr eng::Vec2 kArrowAt{433, 46};
constexpr float kArrowDelay = 0.2f;
constexpr eng::Color3B kGrey{166, 166, 166};
// Refusal codes that passesChecks posts under group_create. They must differ from 0, which
// passesChecks uses for no refusal and for which onGroupCreate shows its notice.
constexpr int kInCopy = 4;
constexpr int kLevelShort = 5;
constexpr int kNoEntries = 6;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

std::string idText(uint32_t id) { return std::to_string(id); }

const char* copyCell(uint32_t copyId, const char* column) {
    return csv_text_fid(store()->getGameCopyTable(), idText(copyId).c_str(), column, "");
}

int copyInt(uint32_t copyId, const char* column) {
    return csv_int_fid(store()->getGameCopyTable(), idText(copyId).c_str(), column, 0);
}

// Digit p (1 = units) of a packed count; digit 10 is v / 10^9, so no power past 10^9 is formed.
int digitOf(uint32_t v, int p) {
    if (p < 1 || p > 10) return 0;
    uint64_t below = 1;
    for (int i = 1; i < p; ++i) below *= 10;
    return static_cast<int>((static_cast<uint64_t>(v) / below) % 10);
}

// The field (1-based) that holds the counts of a type at a position block (0: 1-10, 1: 11-20, 2: 21-30).
int countField(int type, int block) {
    // The tables have three entries and block is not checked here, so callers keep it within 0 to
    // 2; countOf does so by turning away positions outside 1 to 30. A result of 0 means no field.
    static constexpr int k21[] = {7, 11, 14};
    static constexpr int k31[] = {6, 10, 13};
    static constexpr int k41[] = {5, 9, 12};
    switch (type) {
        case 21: return k21[block];
        case 31: return k31[block];
        case 41: return k41[block];
        case 61: return block == 0 ? 4 : 0;
        default: return 0;
    }
}

bool inGameCopy() {
    MapManagerLayer* map = MapManagerLayer::GetMapManager();
    return map && map->GetMapType() == MapManagerLayer::kGameCopyType;
}

void postInt(const char* name, int value) { MessageHandler::sharedMessageHandler()->handle(name, value); }

// A picture under the copy pictures' folder; nothing when the table's name is refused.
eng::Sprite* copyPicture(const char* name) {
    if (!name || !*name || !ResourcePath::check(name)) return nullptr;
    return eng::Sprite::create(std::string("scene/gamecopysys/") + name);
}

eng::Sprite* corner(const char* picture, eng::Vec2 at) { return placed(picture, {0, 0}, at); }

}  // namespace

// --- the list ---

LimitAreaLayer* LimitAreaLayer::create(int priority, const game_copy_npc_s& record) {
    return eng::initAndAutorelease(new LimitAreaLayer, &LimitAreaLayer::init, priority, record);
}

// Covers a list destroyed without closeList, so the notification center keeps no pointer to it.
LimitAreaLayer::~LimitAreaLayer() { eng::NotificationCenter::shared().removeAllObservers(this); }

void LimitAreaLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, false);
}

bool LimitAreaLayer::init(int priority, const game_copy_npc_s& record) {
    if (!initWithColor({0, 0, 0, 0}, GameCopyLayer::kSize.width, GameCopyLayer::kSize.height)) return false;
    m_nPriority = priority;
    m_nNpcId = record.npc_id;
    m_nPreselected = record.game_copy;
    setTouchEnabled(true);
    for (auto [picture, at] : {std::pair{"scene/gamecopysys/s_gc_list_bg.png", eng::Vec2(75, 31)},
                               std::pair{"scene/gamecopysys/s_gamecopysys_info_bg.png", eng::Vec2(294, 257)},
                               std::pair{"scene/gamecopysys/s_gamecopysys_award_bg.png", eng::Vec2(294, 106)}})
        if (eng::Sprite* s = corner(picture, at)) addChild(s);
    m_pName = label("", 20, {0, 1}, {308, 420}, kYellow);
    addChild(m_pName, 1);
    m_pDescribe = eng::TextLabel::create("", kFont, 20, {405, 0}, eng::TextAlignment::Left);
    m_pDescribe->setAnchorPoint({0, 1});
    m_pDescribe->setPosition(308, 388);
    addChild(m_pDescribe, 1);
    m_pCount = label("5", 20, {1, 1}, {711, 248}, kRed);
    addChild(m_pCount, 1);
    // select writes into the three labels above and reads m_entries, so the labels and the list
    // must come first.
    buildList();
    selectInitial();
    eng::NotificationCenter::shared().addObserver(this, &LimitAreaLayer::onGroupCreate, "group_create");
    return true;
}

// Reads a copy's count out of the packed state; the last two digits of the id give its position.
// Id 3112 of type 31: position 12, block (12 - 1) / 10 = 1, field 10, so values[9], and digit 12 -
// 10 = 2, the tens digit. Type 12 takes the units digit of values[7] whatever the id. Where no
// field applies, last comes back unchanged.
int LimitAreaLayer::countOf(int type, uint32_t copyId, const game_copy_res_s& state, int last) {
    const int k = static_cast<int>(copyId % 100);
    if (type == 12) return static_cast<int>(state.values[7] % 10);
    if (k < 1 || k > 30) return last;
    const int block = (k - 1) / 10;
    const int field = countField(type, block);
    if (field == 0) return last;
    return digitOf(state.values[field - 1], k - 10 * block);
}

// Types 12 and 61 open by player level. Types 21, 31 and 41 open when the id stored in their field
// is at least this copy's id: with 2105 stored, 2104 and 2105 are open and 2106 is not. Any other
// type is open.
bool LimitAreaLayer::enabledOf(int type, uint32_t copyId, const game_copy_res_s& state, int level, int needed) {
    const auto reached = [&](int field) {
        return static_cast<int64_t>(static_cast<int32_t>(state.values[field - 1])) >=
               static_cast<int64_t>(static_cast<int32_t>(copyId));
    };
    switch (type) {
        case 12:
        case 61: return level >= needed;
        case 21: return reached(3);
        case 31: return reached(2);
        case 41: return reached(1);
        default: return true;
    }
}

// Stores the count in m_nLastCount as well as returning it, since passesChecks later tests that
// field for the selected copy.
int LimitAreaLayer::GetNumGameCopy(uint32_t copyId, const game_copy_res_s& state) {
    m_nLastCount = countOf(copyInt(copyId, "instance_type"), copyId, state, m_nLastCount);
    return m_nLastCount;
}

void LimitAreaLayer::buildList() {
    // A copy of the state, so the badges, the first selection and later taps work from the same
    // numbers even if the store changes.
    m_state = *store()->getGameCopyInfo();
    if (m_pListView) m_pListView->removeFromParent();
    m_pListView = nullptr;
    m_entries.clear();
    GridView* grid = GridView::create();
    if (!grid) return;
    const csv_s* table = store()->getGameCopyTable();
    for (uint32_t row = 3; table && row < table->rows; ++row) {
        const int r = static_cast<int>(row);
        // The -1 fallback keeps a row without an NPC value from matching NPC 0.
        if (csv_int_f(table, r, "instance_jy_npc", -1) != static_cast<int>(m_nNpcId)) continue;
        const char* id = csv_data(table, r, 0);
        if (!id) continue;
        eng::Node* cell = eng::Node::create();
        addEntry(static_cast<uint32_t>(std::strtoul(id, nullptr, 10)), csv_int_f(table, r, "instance_type", 0), cell);
        grid->addGridCell(cell);
    }
    grid->setColumnNum(1);
    grid->setGridCellSize(kCellSize);
    grid->setMargin({0, 0, -20, -23, 3, 3});
    grid->layout();
    ScrollView* view = ScrollView::create(kListSize, m_nPriority - 1);
    if (!view) return;
    view->setAnchorPoint({0, 0});
    view->setPosition(kListAt);
    view->setLockedVertical(true);
    // Claiming the touches outside itself, the list would take the enter and create-team buttons' taps.
    view->setIsTouchSwallow(false);
    view->setGridView(grid);
    addChild(view, 2);
    m_pListView = view;
}

// Fills one cell with the tappable picture, badges for the copy's state and a caption. buildList
// adds the cell to the grid even if this returns early. m_entries keeps the cell pointer, on which
// select later hangs the highlight.
void LimitAreaLayer::addEntry(uint32_t copyId, int type, eng::Node* cell) {
    const int needed = copyInt(copyId, "instance_level");
    const int level = player()->level;
    const bool enabled = enabledOf(type, copyId, m_state, level, needed);
    const char* icon = copyCell(copyId, "instance_icon");
    eng::Sprite* disabled = copyPicture(icon);
    if (disabled) disabled->setColor(kGrey);
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(copyPicture(icon), copyPicture(icon), disabled, this,
                                                            eng::sel(&LimitAreaLayer::ShowGameCopyInfo));
    if (!item) {
        // Without its picture the entry keeps its place and its tap.
        eng::Node* blank = eng::Node::create();
        blank->setContentSize(kCellSize);
        item = eng::MenuItemSprite::create(blank, nullptr, nullptr, this, eng::sel(&LimitAreaLayer::ShowGameCopyInfo));
    }
    if (!item) return;
    item->setAnchorPoint({0, 0});
    item->setPosition(0, 0);
    // The tag is this entry's index in m_entries, so the size must be read before the push_back;
    // ShowGameCopyInfo turns the tag back into the index.
    item->setTag(static_cast<int>(m_entries.size()));
    m_entries.push_back({copyId, enabled, item, cell});
    if (copyId == m_nPreselected && m_nPreselected != 0) startGuideArrow();

    const int count = countOf(type, copyId, m_state, m_nLastCount);
    // countOf hands the previous count back for types without a field, so the count is carried
    // from entry to entry.
    m_nLastCount = count;
    bool used = false;
    // Types 21, 31 and 41 get the used badge at count 0, whereas 12 and 61 get it as soon as the
    // count is below kEntryLimit; type 12 must be enabled as well.
    if (type == 12) used = count < kEntryLimit && enabled;
    if (type == 21 || type == 31 || type == 41) used = count < 1;
    if (type == 61) used = count < kEntryLimit;
    const auto badge = [cell](const char* picture) {
        if (eng::Sprite* s = corner(picture, {3, 9})) cell->addChild(s, 1);
    };
    if (enabled) {
        badge(used ? kUsedBadge : kOpenBadge);
    } else {
        badge(kClosedBadge);
        item->setEnabled(false);
        if (used) badge(kUsedBadge);
    }
    const eng::Vec2 at{item->contentSize().width - 15, 10};
    // These types show their second name. The others show the level they need, and only while the
    // player is below it, such as 30 followed by the gamecopy_enabled text.
    if (type == 21 || type == 31 || type == 41) {
        cell->addChild(label(copyCell(copyId, "instance_name2"), 22, {1, 0}, at), 1);
    } else if (level < needed) {
        cell->addChild(label(std::to_string(needed) + text("gamecopy_enabled"), 22, {1, 0}, at, kYellow), 1);
    }
    if (GxMenuEx* menu = GxMenuEx::menuWithItems(m_nPriority, true, item, nullptr)) {
        menu->setPosition(0, 0);
        cell->addChild(menu);
    }
}

void LimitAreaLayer::startGuideArrow() {
    // One arrow serves the list, even if several rows carry the preselected id.
    if (m_pArrow) return;
    eng::Sprite* arrow = eng::Sprite::createWithSpriteFrameName("task_guide_arrow_02.png");
    if (!arrow) arrow = eng::Sprite::create();
    if (!arrow) return;
    arrow->setAnchorPoint({0, 0});
    arrow->setPosition(kArrowAt);
    loopFrames("%s%02d.png", "task_guide_arrow_", 1, 20, kArrowDelay, arrow);
    addChild(arrow, kGuideArrowZ);
    m_pArrow = arrow;
}

// Chooses in three steps: the preselected copy, then the first enabled one with entries left, then
// simply the first. That last choice may be disabled or used up, but it fills the panel. An empty
// list leaves m_bHasSelection false, and the buttons' actions stop on that.
void LimitAreaLayer::selectInitial() {
    if (m_entries.empty()) return;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_nPreselected != 0 && m_entries[i].copyId == m_nPreselected) return select(i, false);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        if (e.enabled && countOf(copyInt(e.copyId, "instance_type"), e.copyId, m_state, m_nLastCount) > 0)
            return select(i, false);
    }
    select(0, false);
}

void LimitAreaLayer::ShowGameCopyInfo(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item || item->tag() < 0 || static_cast<size_t>(item->tag()) >= m_entries.size()) return;
    select(static_cast<size_t>(item->tag()), true);
}

void LimitAreaLayer::select(size_t index, bool sound) {
    if (sound) playEffect(SoundPlayer::kClickSound);
    eng::log("void LimitAreaLayer::ShowGameCopyInfo");
    const Entry& e = m_entries[index];
    m_nSelected = e.copyId;
    m_bHasSelection = true;
    if (m_pHighlight) m_pHighlight->removeFromParent();
    m_pHighlight = corner(kHighlight, {0, 0});
    if (m_pHighlight) e.cell->addChild(m_pHighlight, 2);
    m_pName->setString(copyCell(e.copyId, "instance_name"));
    m_pDescribe->setString(copyCell(e.copyId, "instance_describe"));
    const int count = GetNumGameCopy(e.copyId, m_state);
    m_pCount->setString(std::string(text("enabled_count_word1")) + ":" + std::to_string(count) +
                        text("enabled_count_word2"));
    const char* type = csv_data_fid(store()->getGameCopyTable(), idText(e.copyId).c_str(), "instance_type");
    if (type && *type) showButtons(copyInt(e.copyId, "instance_type"));
    showAwards(e.copyId);
}

// Captions both the normal and the selected image, so the text stays while the button is pressed,
// and puts the item in a menu of its own. Both buttons share kButtonAt, which is why showButtons
// keeps only one visible.
eng::MenuItemSprite* LimitAreaLayer::makeButton(const char* picture, const char* captionKey, eng::ObjectSel action) {
    eng::MenuItemSprite* item = button(picture, 0.9f, this, action);
    if (!item) return nullptr;
    for (auto [image, size] : {std::pair{item->normalImage(), 20.f}, std::pair{item->selectedImage(), 19.f}}) {
        eng::Size s = image->contentSize();
        image->addChild(label(text(captionKey), size, {0.5f, 0.5f}, {s.width / 2, s.height / 2}), 200);
    }
    item->setAnchorPoint({0, 0});
    item->setPosition(kButtonAt);
    if (GxMenuEx* menu = GxMenuEx::menuWithItems(m_nPriority - 1, true, item, nullptr)) {
        menu->setPosition(0, 0);
        addChild(menu, 1);
    }
    return item;
}

// The last digit of the type decides: 21, 31, 41 and 61 end in 1 and show the enter button, 12
// ends in 2 and shows the team button, and another ending changes nothing. A button is made on
// first need and afterwards only hidden or shown.
void LimitAreaLayer::showButtons(int type) {
    if (type % 10 == 1) {
        if (m_pTeam) m_pTeam->setVisible(false);
        if (!m_pEnter)
            m_pEnter = makeButton("ui/public/ui_btn_red2.png", "enter_gamecopy", eng::sel(&LimitAreaLayer::EnterGameCopy));
        if (m_pEnter) m_pEnter->setVisible(true);
    } else if (type % 10 == 2) {
        if (m_pEnter) m_pEnter->setVisible(false);
        if (!m_pTeam)
            m_pTeam = makeButton("ui/public/ui_btn_blue2.png", "create_grounp", eng::sel(&LimitAreaLayer::CreateGroup));
        if (m_pTeam) m_pTeam->setVisible(true);
    }
}

// Rebuilds the award strip from the goods ids in instance_prop, split at #. Empty words, ids
// without a prop_icon in the goods table and pictures that cannot be made take no cell, so the
// strip has no gaps.
void LimitAreaLayer::showAwards(uint32_t copyId) {
    if (m_pAwardView) m_pAwardView->removeFromParent();
    m_pAwardView = nullptr;
    GridView* grid = GridView::create();
    if (!grid) return;
    const std::string goods = copyCell(copyId, "instance_prop");
    int cells = 0;
    for (size_t start = 0; start <= goods.size();) {
        size_t end = goods.find('#', start);
        if (end == std::string::npos) end = goods.size();
        const std::string id = goods.substr(start, end - start);
        start = end + 1;
        if (id.empty()) continue;
        if (!csv_data_fid(store()->getGoodTable(), id.c_str(), "prop_icon")) {
            eng::log("%s goods id not exist", id.c_str());
            continue;
        }
        const std::string picture = goodsIcon(static_cast<int>(std::strtol(id.c_str(), nullptr, 10)));
        eng::Sprite* icon = picture.empty() ? nullptr : eng::Sprite::create(picture);
        if (!icon) continue;
        eng::Node* cell = eng::Node::create();
        cell->setContentSize(kAwardCell);
        icon->setAnchorPoint({0.5f, 0.5f});
        icon->setPosition(40, 33);
        cell->addChild(icon);
        grid->addGridCell(cell);
        ++cells;
    }
    // One column per cell puts them all on a single row; an empty strip uses 1, so the grid is not
    // given zero columns.
    grid->setColumnNum(cells > 0 ? cells : 1);
    grid->setGridCellSize(kAwardCell);
    grid->setMargin({-5, -5, 0, 0, 1, 0});
    grid->layout();
    ScrollView* view = ScrollView::create(kAwardSize, m_nPriority - 1);
    if (!view) return;
    view->setAnchorPoint({0, 0});
    view->setPosition(kAwardAt);
    view->setLockedHorizontal(true);
    view->setIsTouchSwallow(false);
    view->setGridView(grid);
    addChild(view, 2);
    m_pAwardView = view;
}

// Tests in a fixed order and posts only the first refusal: at level 25, for a copy that needs 30
// and has no entries left, 5 is posted and 6 is not. The count tested is m_nLastCount, so copyId
// must be the copy last selected.
bool LimitAreaLayer::passesChecks(uint32_t copyId) {
    int refusal = 0;
    if (inGameCopy())
        refusal = kInCopy;
    else if (player()->level < copyInt(copyId, "instance_level"))
        refusal = kLevelShort;
    else if (m_nLastCount <= 0)
        refusal = kNoEntries;
    if (refusal == 0) return true;
    postInt("group_create", refusal);
    return false;
}

void LimitAreaLayer::EnterGameCopy(eng::Ref*) {
    playEffect(SoundPlayer::kClickSound);
    if (!m_bHasSelection || m_bClosed) return;
    const uint32_t copy = m_nSelected;
    const std::string id = idText(copy);
    replace_map_req_s req{};
    // The copy id is also the row id in the map table and the map id of the request; a missing
    // portal value falls back to 0.
    req.x = static_cast<uint16_t>(csv_int_fid(store()->getMapInfoTable(), id.c_str(), "map_portalx", 0));
    req.y = static_cast<uint16_t>(csv_int_fid(store()->getMapInfoTable(), id.c_str(), "map_portaly", 0));
    req.role_id = player()->role_id;
    req.map_id = copy;
    eng::log("pReplaceMapStruct.y pMapInfoCSV ======================================================= %d", req.y);
    if (!passesChecks(copy)) return;
    MessageHandler::sharedMessageHandler()->handle("replace_map_req", &req);
    closeList();
}

void LimitAreaLayer::CreateGroup(eng::Ref*) {
    if (!m_bHasSelection || m_bClosed || !passesChecks(m_nSelected)) return;
    auto* members = store()->getGameCopyGroupListMemberMap();
    auto own = members->find(player()->role_id);
    // A player already in a team gets that team's window, opened for the team's own game_copy and
    // not for the selected one; otherwise a new team is requested.
    if (own != members->end() && own->second.game_copy != 0) {
        const group_list_member row = own->second;
        eng::Node* team = SystemWindows::GroupInfoLayer.create(m_nPriority, row.game_copy, row.team_id, row.captain == 1);
        if (!team) return;
        team->setPosition(0, 0);
        addChild(team, kTeamWindowZ);
        return;
    }
    group_pair_req_s req{player()->role_id, m_nSelected};
    send(kCreateTeamCmd, &req, kGroupPairReqDesc);
}

// Detaches the list first and posts last, so the frame's closing finds no child list to take down.
// keep holds the object alive through the removal, and m_bClosed makes a second call do nothing.
void LimitAreaLayer::closeList() {
    if (m_bClosed) return;
    m_bClosed = true;
    eng::RefPtr<LimitAreaLayer> keep(this);
    eng::NotificationCenter::shared().removeAllObservers(this);
    removeAllChildren(true);
    removeFromParent(true);
    postInt("close_game_copy", 0);
}

void LimitAreaLayer::onGroupCreate(const eng::NotificationPayload& payload) {
    // The value alone is not enough, as a payload that is not an int might also read as 0. The
    // refusal codes 4 to 6 raise no notice here.
    if (payload.intValue() != 0 || !payload.isInt()) return;
    risingNotice(this, text("group_fail"), 1.0f, kNoticeZ);
}

// --- the frame ---

GameCopyLayer* GameCopyLayer::create(int priority, const game_copy_npc_s& record) {
    return eng::initAndAutorelease(new GameCopyLayer, &GameCopyLayer::init, priority, record);
}

GameCopyLayer::~GameCopyLayer() { eng::NotificationCenter::shared().removeAllObservers(this); }

void GameCopyLayer::registerWithTouchDispatcher() {
    // The frame claims its touches, unlike the list, which registers with false at the same
    // priority.
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

bool GameCopyLayer::init(int priority, const game_copy_npc_s& record) {
    if (!initWithColor({0, 0, 0, 0}, kSize.width, kSize.height)) return false;
    m_nPriority = priority;
    setTouchEnabled(true);
    eng::Sprite* bg = eng::Sprite::create("ui/public/ui_public_window_bg2.png");
    if (bg) {
        bg->setPosition(kSize.width / 2 - 5, kSize.height / 2);
        addChild(bg);
    }
    if (eng::Sprite* title = eng::Sprite::create("scene/gamecopysys/s_gamecopy_title.png")) {
        title->setPosition(kSize.width / 2 - 5, 461);
        addChild(title, 1);
    }
    m_pClose = button("ui/public/ui_btn_close.png", 0.9f, this, eng::sel(&GameCopyLayer::CloseLayer));
    // The button hangs on the background's top right corner, so without that picture it is not
    // placed.
    if (m_pClose && bg) {
        m_pClose->setAnchorPoint({1, 1});
        m_pClose->setPosition(bg->contentSize().width, bg->contentSize().height);
        if (GxMenuEx* menu = GxMenuEx::menuWithItems(m_nPriority - 2, true, m_pClose, nullptr)) {
            menu->setPosition(0, 0);
            bg->addChild(menu);
        }
    }
    m_pList = LimitAreaLayer::create(priority, record);
    if (m_pList) {
        m_pList->setPosition(0, 0);
        addChild(m_pList, 2);
    }
    eng::NotificationCenter::shared().addObserver(this, &GameCopyLayer::onClose, "close_game_copy");
    return true;
}

void GameCopyLayer::onClose(const eng::NotificationPayload&) { CloseLayer(nullptr); }

// Reached from the close button and, through onClose, from close_game_copy. Taking the children
// off here removes the list without its closeList, so closing by the button posts nothing back. As
// in the list, keep guards against losing the last reference in removeFromParent.
void GameCopyLayer::CloseLayer(eng::Ref*) {
    if (m_bClosed) return;
    m_bClosed = true;
    eng::RefPtr<GameCopyLayer> keep(this);
    playEffect(SoundPlayer::kCloseSound);
    eng::NotificationCenter::shared().removeAllObservers(this);
    m_pList = nullptr;
    removeAllChildren(true);
    removeFromParent(true);
}
