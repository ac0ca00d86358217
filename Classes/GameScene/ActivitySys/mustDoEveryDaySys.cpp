/*
 * Fills the list from the daily work table and turns a press on a row's button into a walk or a
 * window notice. create runs init, which subscribes to the task-talk notice and then builds the
 * background, the list panel and the rows, in that order because each hangs on the one before. A
 * row's button carries its id as tag and its opening level as user data; GotoTask checks the level
 * from the button alone and reads the table again only for the destination. The close button, the
 * notice and a completed go-to all end in CloseSys.
 */
#include "GameScene/ActivitySys/mustDoEveryDaySys.h"

#include <cstdlib>
#include <string>
#include <tuple>

#include "Common/GlobalDataMgr.h"
#include "Common/MessageHandler.h"
#include "Common/csv.h"
#include "Common/records/map.h"
#include "Common/records/player.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/ScrollView.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace activity_kit;

namespace {

// Rows 0 to 2 are not list entries. With 13 rows in the table, the loop in createScrollView covers
// ids 1 to 10.
constexpr int kFirstDataRow = 3;
constexpr eng::Size kCellSize{613, 46};
constexpr eng::Size kListView{630, 363};
constexpr const char* kGotoPicture = "ui/public/ui_btn_shortRed2.png";

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// A cell read as an integer: 0 when empty; `missing` when the cell is not there at all.
int cellNumber(const csv_s* table, const std::string& id, const char* column, int missing) {
    // A null cell is the only case that gives `missing`; text that does not begin with a number
    // reads as 0, like an empty cell.
    const char* cell = csv_data_fid(table, id.c_str(), column);
    return cell ? std::atoi(cell) : missing;
}

// The go-to button: the picture at 0.7 with "前往" (21), pressed at 0.6 with "前往" (20), both centred.
eng::MenuItemSprite* gotoItem(eng::Ref* target, eng::ObjectSel action) {
    eng::Sprite* normal = eng::Sprite::create(kGotoPicture);
    eng::Sprite* pressed = eng::Sprite::create(kGotoPicture);
    if (!normal || !pressed) return nullptr;
    const eng::Size s = normal->contentSize();
    normal->setScale(0.7f);
    pressed->setScale(0.6f);
    // Picture and caption are siblings under a plain node of the full picture size. Scaling the
    // picture therefore leaves the caption's size alone, and both states share one size and
    // centre.
    eng::Node* normalImage = eng::Node::create();
    eng::Node* pressedImage = eng::Node::create();
    for (auto [image, sprite, size] : {std::tuple{normalImage, normal, 21.f}, std::tuple{pressedImage, pressed, 20.f}}) {
        image->setContentSize(s);
        sprite->setAnchorPoint({0.5f, 0.5f});
        sprite->setPosition(s.width / 2, s.height / 2);
        image->addChild(sprite);
        image->addChild(label("前往", size, {0.5f, 0.5f}, {s.width / 2, s.height / 2}, kYellow), 3);
    }
    return eng::MenuItemSprite::create(normalImage, pressedImage, nullptr, target, action);
}

}  // namespace

mustDoEveryDaySys* mustDoEveryDaySys::create(eng::Size size, int priority) {
    return eng::initAndAutorelease(new mustDoEveryDaySys, &mustDoEveryDaySys::init, size, priority);
}

bool mustDoEveryDaySys::init(eng::Size size, int priority) {
    if (!initAwardLayer(size, priority)) return false;
    eng::NotificationCenter::shared().addObserver(this, &mustDoEveryDaySys::onTaskTalk, "show_task_talk_wnd");
    initSys();
    return true;
}

void mustDoEveryDaySys::initSys() {
    // Without the background nothing else is built, yet init still succeeds: the window is then
    // empty, and gotoButton finds nothing because there is no grid.
    eng::Sprite* bg = placed("ui/public/ui_public_window_bg2.png", {0, 0}, {0, 0});
    if (!bg) return;
    addChild(bg);
    const eng::Size b = bg->contentSize();
    if (eng::Sprite* title = placed("ui/MustDoSys/title_icon.png", {0.5f, 0.5f}, {m_size.width / 2, m_size.height - 2}))
        addChild(title);
    m_pListPanel = placed("ui/MustDoSys/list_bg.png", {0.5f, 0.5f}, {b.width / 2, b.height / 2});
    if (m_pListPanel) bg->addChild(m_pListPanel);
    m_pClose = button("ui/public/ui_btn_close.png", 0.9f, this, eng::sel(&mustDoEveryDaySys::CloseSys));
    if (m_pClose) {
        m_pClose->setAnchorPoint({1, 1});
        m_pClose->setPosition(b.width, b.height);
        if (GxMenuEx* menu = GxMenuEx::menuWithItems(m_nPriority - 10, true, m_pClose, nullptr)) {
            menu->setPosition(0, 0);
            bg->addChild(menu);
        }
    }
    createScrollView();
}

void mustDoEveryDaySys::createScrollView() {
    m_pGrid = GridView::create();
    if (!m_pGrid) return;
    // A missing table counts as 0 rows and gives an empty list.
    const csv_s* table = store()->getEveryDayWorkTable();
    const int rows = table ? static_cast<int>(table->rows) : 0;
    for (int id = 1; id <= rows - kFirstDataRow; ++id) {
        eng::Sprite* cell = eng::Sprite::create("ui/MustDoSys/list_cell.png");
        if (!cell) continue;
        // The cell joins the grid before its row is looked up, so an id without a name leaves a
        // blank line instead of moving the later rows up.
        m_pGrid->addGridCell(cell);
        const std::string key = std::to_string(id);
        const char* name = csv_data_fid(table, key.c_str(), "meiribz_name");
        if (!name) continue;
        const eng::Size c = cell->contentSize();
        const float h = c.height;
        cell->addChild(label(name, 18, {0, 0.5f}, {15, h / 2}, kYellow));
        const char* intro = csv_data_fid(table, key.c_str(), "meiribz_introduction");
        cell->addChild(label(intro ? intro : "", 18, {0, 0.5f}, {155, h / 2}));
        eng::MenuItemSprite* go = gotoItem(this, eng::sel(&mustDoEveryDaySys::GotoTask));
        if (!go) continue;
        go->setAnchorPoint({0.5f, 0.5f});
        go->setPosition(c.width - 40, h / 2);
        go->setTag(id);
        const int openLevel = cellNumber(table, key, "meiribz_openlv", kDefaultOpenLevel);
        // The level is stored in the pointer value itself, so there is nothing to free and the
        // pointer must not be dereferenced; GotoTask casts it back the same way. An absent column
        // gives kDefaultOpenLevel, an empty cell gives 0.
        go->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(openLevel)));
        if (GxMenuEx* menu = GxMenuEx::create(m_nPriority - 1, go, nullptr)) {
            menu->setPosition(0, 0);
            cell->addChild(menu);
        }
    }
    m_pGrid->setColumnNum(1);
    m_pGrid->setGridCellSize(kCellSize);
    m_pGrid->setMargin({8, 0, -18, 0, 4, 4});
    ScrollView* view = ScrollView::create(kListView, m_nPriority - 2);
    if (!view || !m_pListPanel) return;
    view->setLockedVertical(true);
    view->setGridView(m_pGrid);
    view->setPosition(5, 10);
    m_pListPanel->addChild(view, 5, kListTag);
}

eng::MenuItemSprite* mustDoEveryDaySys::gotoButton(int rowId) const {
    // Searches by the button's tag, not by position, and looks only at the first item of a cell's
    // menu. Blank rows have no menu and are passed over.
    if (!m_pGrid) return nullptr;
    for (int i = 0; i < m_pGrid->getGridCellAmout(); ++i) {
        eng::Node* cell = m_pGrid->getGridCellAtIndex(i);
        for (eng::Node* child : cell ? cell->children() : std::vector<eng::Node*>{}) {
            auto* menu = dynamic_cast<GxMenuEx*>(child);
            if (!menu || menu->children().empty()) continue;
            auto* item = dynamic_cast<eng::MenuItemSprite*>(menu->children().front());
            if (item && item->tag() == rowId) return item;
        }
    }
    return nullptr;
}

void mustDoEveryDaySys::GotoTask(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item || closed()) return;
    playEffect(SoundPlayer::kClickSound);
    const int openLevel = static_cast<int>(reinterpret_cast<intptr_t>(item->userData()));
    // Reaching the level exactly is enough: at opening level 10, a level 10 player goes on, while
    // a level 9 player gets the tip and the list stays open.
    if (player()->level < openLevel) {
        CreateTips("等级不够！", 3);
        return;
    }
    const csv_s* table = store()->getEveryDayWorkTable();
    const std::string key = std::to_string(item->tag());
    const int system = cellNumber(table, key, "meiribz_system", 0);
    const int npc = cellNumber(table, key, "meiribz_acceptnpc", 0);
    // An NPC takes precedence over the system: a row that has both only walks the player.
    if (npc != 0) {
        const csv_s* npcs = store()->getNpcTable();
        const std::string npcKey = std::to_string(npc);
        const int mapId = cellNumber(npcs, npcKey, "npc_map", 0);
        // Map 0 also stands for an NPC with no map cell; no move is sent and the list stays open.
        if (mapId == 0) return;
        // The target lives on this stack frame, so the handler's pointer is valid only until
        // handle returns.
        auto_move_point_s target{static_cast<float>(cellNumber(npcs, npcKey, "npc_xaxis", 0)),
                                 static_cast<float>(cellNumber(npcs, npcKey, "npc_yaxis", 0)),
                                 static_cast<uint32_t>(mapId)};
        MessageHandler::sharedMessageHandler()->handle("wm_auto_move_s", static_cast<void*>(&target));
        CloseSys(this);
        return;
    }
    // Any other system number, including 0 from an absent cell, opens nothing and just closes the
    // list.
    if (system == kArenaSystem)
        post("go_competiveSys_m", 0);
    else if (system == kWorldBossSystem)
        post("go_worldboss_m", 0);
    CloseSys(this);
}

void mustDoEveryDaySys::onTaskTalk(const eng::NotificationPayload&) { CloseSys(this); }

void mustDoEveryDaySys::CloseSys(eng::Ref*) { closeWindow(); }
