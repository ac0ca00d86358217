/*
 * Shows the outcome of a run or fight from its own copy of the reward record and sends the player
 * back to the map. init stores the record and builds at once or, in mode 2, schedules the build;
 * build lays out the pictures, the leave button and a one-column grid of reward rows, then puts
 * that grid into a scroll view. The item row hangs its icons on one grid cell, so build counts
 * them to size the grid's margin. m_bBuilt and m_bLeft let building and leaving happen once each,
 * and no build follows a leave.
 */
#include "GameScene/ActivitySys/GameCopyGetLayer.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>

#include "Common/GlobalDataMgr.h"
#include "Common/MessageHandler.h"
#include "Common/records/map.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/ScrollView.h"
#include "engine/base/Log.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace activity_kit;

namespace {

constexpr eng::Size kCellSize{207, 31};
constexpr eng::Size kListSize{405, 176};
constexpr eng::Vec2 kListAt{243, 172};
constexpr int kIconsPerLine = 5;
constexpr eng::Color3B kCaption{0, 255, 228};

// Fields of the reward record.
enum Field { kResult = 0, kSilver = 1, kCulture = 2, kGlory = 3, kExperience = 4, kTeam = 5 };

// A goods id of the item text: a whole decimal number within the goods range, else 0.
int goodsIdOf(std::string_view word) {
    // from_chars must consume the whole word: 90001 passes, while 90001x, an empty word and a
    // number too large for int give 0. A negative number parses but falls outside the range.
    int value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size()) return 0;
    return value >= GameCopyGetLayer::kFirstGoods && value <= GameCopyGetLayer::kLastGoods ? value : 0;
}

}  // namespace

GameCopyGetLayer* GameCopyGetLayer::create(int priority, const award_res_s* record, int mode) {
    return eng::initAndAutorelease(new GameCopyGetLayer, &GameCopyGetLayer::init, priority, record, mode);
}

void GameCopyGetLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

bool GameCopyGetLayer::init(int priority, const award_res_s* record, int mode) {
    if (!initWithColor({0, 0, 0, 0}, kSize.width, kSize.height)) return false;
    m_nPriority = priority;
    m_nMode = mode;
    // With a null record the zeroed m_record stays, which shows the failure title and no reward
    // rows.
    if (record) m_record = *record;
    // The item text is read from a bounded copy: whatever arrived, it ends inside the record.
    m_record.text[sizeof m_record.text - 1] = '\0';
    setContentSize(kSize);
    setTouchEnabled(true);
    if (mode == 2)
        scheduleOnce(&GameCopyGetLayer::buildLater, kArenaDelay);
    else
        build();
    return true;
}

void GameCopyGetLayer::buildLater(float) { build(); }

void GameCopyGetLayer::build() {
    // A delayed build that comes due after LeaveGameCopy must add nothing.
    if (m_bBuilt || m_bLeft) return;
    m_bBuilt = true;
    const eng::Size size = contentSize();
    const bool won = m_record.values[kResult] != 0;
    for (auto [name, anchor, at, z] :
         {std::tuple{"scene/gamecopysys/s_gamecopy_group_bg.png", eng::Vec2(0, 0), eng::Vec2(83, 65), 0},
          std::tuple{"scene/gamecopysys/s_gc_get_bg.png", eng::Vec2(0, 0), eng::Vec2(238, 164), 0},
          std::tuple{"scene/gamecopysys/s_gc_get_npc.png", eng::Vec2(0.5f, 0.5f), eng::Vec2(128, 238), 0},
          std::tuple{won ? "scene/gamecopysys/s_gamecopy_win.png" : "scene/gamecopysys/s_gamecopy_faile.png",
                     eng::Vec2(0.5f, 0.5f), eng::Vec2(size.width / 2, 426), 1},
          std::tuple{"scene/gamecopysys/s_gamecopy_award_word.png", eng::Vec2(0.5f, 0.5f), eng::Vec2(337, 362), 1}})
        if (eng::Sprite* s = placed(name, anchor, at)) addChild(s, z);

    m_pLeave = button("ui/public/ui_btn_red2.png", 0.9f, this, eng::sel(&GameCopyGetLayer::LeaveGameCopy));
    if (m_pLeave) {
        for (auto [image, fontSize] : {std::pair{m_pLeave->normalImage(), 22.f}, std::pair{m_pLeave->selectedImage(), 21.f}}) {
            const eng::Size s = image->contentSize();
            image->addChild(label(text("leave_gamecopy1"), fontSize, {0.5f, 0.5f}, {s.width / 2, s.height / 2}), 1);
        }
        m_pLeave->setAnchorPoint({0.5f, 0.5f});
        m_pLeave->setPosition(size.width / 2 + 45, 134);
        if (GxMenuEx* menu = GxMenuEx::menuWithItems(m_nPriority - 1, true, m_pLeave, nullptr)) {
            menu->setPosition(0, 0);
            addChild(menu);
        }
    }

    if (m_pList) m_pList->removeFromParent();
    m_pList = nullptr;
    m_pGrid = GridView::create();
    if (!m_pGrid) return;
    m_pGrid->setGridCellSize(kCellSize);
    addRewardRow("exp_award", m_record.values[kExperience]);
    addRewardRow("sliver_award", m_record.values[kSilver]);
    addRewardRow("glory_award", m_record.values[kGlory]);
    addRewardRow("cul_award", m_record.values[kCulture]);
    addRewardRow("group_award", m_record.values[kTeam]);
    addItemRow();
    // The icons hang below one cell that is 31 high, so the fourth margin value grows with their
    // lines: 7 icons make 7 / 5 + 1 = 2 lines and 2 * 68 - 31 = 105, while no icons give -31.
    const int rows = m_nIconCount / kIconsPerLine + (m_nIconCount % kIconsPerLine ? 1 : 0);
    m_pGrid->setColumnNum(1);
    m_pGrid->setMargin({0, 0, 0, kIconStep * static_cast<float>(rows) - 31, 1, 0});
    m_pGrid->layout();
    m_pList = ScrollView::create(kListSize, m_nPriority - 1);
    if (!m_pList) return;
    m_pList->setAnchorPoint({0, 0});
    m_pList->setPosition(kListAt);
    m_pList->setLockedVertical(true);
    m_pList->setGridView(m_pGrid);
    addChild(m_pList, 1);
}

void GameCopyGetLayer::addRewardRow(const char* key, uint32_t value) {
    // A zero reward takes no grid cell, so the rows after it move up.
    if (value == 0) return;
    eng::Node* row = eng::Node::create();
    row->addChild(label(std::string(text(key)) + ":", 18, {0, 1}, {11, 12}, kCaption), 1);
    row->addChild(label(std::to_string(value), 18, {0, 1}, {66, 12}), 1);
    m_pGrid->addGridCell(row);
    ++m_nLabelCount;
}

// Splits the item text at # and gives each distinct goods id one icon with a count. For
// 90001#90002#90001 it puts two icons, the first ending at X2, provided both ids have a picture.
// It adds to m_pGrid, so build must have created the grid first.
void GameCopyGetLayer::addItemRow() {
    const std::string_view items(m_record.text, strnlen(m_record.text, sizeof m_record.text));
    eng::log("%s", std::string(items).c_str());
    eng::Node* row = nullptr;
    std::map<int, size_t> indexed;
    // The bound includes items.size(), so an empty text or a trailing # yields one empty word,
    // which goodsIdOf turns to 0. After the last word start becomes size + 1 and the loop ends.
    for (size_t start = 0; start <= items.size();) {
        size_t end = items.find('#', start);
        if (end == std::string_view::npos) end = items.size();
        const int id = goodsIdOf(items.substr(start, end - start));
        const bool first = start == 0;
        start = end + 1;
        if (first) {
            if (id == 0) return;  // the first entry decides whether there is an item row at all
            row = eng::Node::create();
            row->addChild(label(std::string(text("prop_award")) + ":", 20, {0, 1}, {11, 12}, kCaption), 1);
            m_pGrid->addGridCell(row);
        }
        if (id == 0) continue;
        if (auto it = indexed.find(id); it != indexed.end()) {
            Icon& icon = m_icons[it->second];
            ++icon.count;
            if (auto* count = dynamic_cast<eng::TextLabel*>(icon.sprite->getChildByTag(kCountTag)))
                count->setString("X" + std::to_string(icon.count));
            continue;
        }
        // A goods id the goods table lacks gets no icon and takes no place.
        const eng::Vec2 at{60 + kIconStep * static_cast<float>(m_nIconCount % kIconsPerLine),
                           12 - kIconStep * static_cast<float>(m_nIconCount / kIconsPerLine)};
        // The seventh icon has 6 before it: x = 60 + 68 * 1 = 128 and y = 12 - 68 * 1 = -56, the
        // second place of the second line.
        eng::Sprite* icon = addIcon(row, id, at);
        if (!icon) continue;
        // Taken before the push_back, the size is the new element's index. An index also survives
        // the vector's growth, which a pointer would not.
        indexed[id] = m_icons.size();
        m_icons.push_back({id, 1, icon});
        ++m_nIconCount;
    }
}

// Returns null, with nothing added to the cell, when goodsIcon gives an empty name or the picture
// cannot be made. The count label carries kCountTag, by which addItemRow finds it again.
eng::Sprite* GameCopyGetLayer::addIcon(eng::Node* cell, int goodsId, eng::Vec2 at) {
    const std::string name = goodsIcon(goodsId);
    eng::Sprite* icon = name.empty() || !cell ? nullptr : placed(name.c_str(), {0, 1}, at);
    if (!icon) return nullptr;
    const eng::Size s = icon->contentSize();
    icon->addChild(label("X1", 20, {1, 0}, {s.width - 4, 2}), 200, kCountTag);
    cell->addChild(icon);
    return icon;
}

void GameCopyGetLayer::LeaveGameCopy(eng::Ref*) {
    // A second tap must not send a second request.
    if (m_bLeft) return;
    m_bLeft = true;
    // removeFromParent may drop the last reference; keep holds the object until the method
    // returns.
    eng::RefPtr<GameCopyGetLayer> keep(this);
    playEffect(kLeaveSound);
    replace_map_req_s req{};
    // Without a map manager x, y and map_id stay 0 from the zeroed request.
    if (MapManagerLayer* map = MapManagerLayer::GetMapManager()) {
        const MapManagerLayer::ReturnPoint& back = map->returnPoint();
        req.x = back.x;
        req.y = back.y;
        req.map_id = back.mapId;
    }
    req.role_id = player()->role_id;
    MessageHandler::sharedMessageHandler()->handle("replace_map_req", &req);
    removeAllChildren(true);
    removeFromParent(true);
}
