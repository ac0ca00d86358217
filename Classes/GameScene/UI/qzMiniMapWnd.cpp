/*
 * Shows the map around the player with marks for characters, monsters and the player, and turns
 * taps on the picture, a list row or a region button into walk orders. The window holds two pages:
 * the current map is built at once, the regions on first request, and switching only changes which
 * one is visible. On the current page updateMiniMap is the hub: it chooses the map, has
 * layOutPicture work out m_scale, then places the marks and reloads the list. Marks multiply map
 * points by that scale and taps divide by it, so the layout must come first. Walk orders carry a
 * pointer to the page's own m_target.
 */
#include "GameScene/UI/qzMiniMapWnd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/ResourcePath.h"
#include "Common/SoundPlayer.h"
#include "Common/csv.h"
#include "Common/helpers.h"
#include "Common/utf8fit.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "GameScene/Map/NPCObject.h"
#include "GameScene/TaskSys/TaskTables.h"
#include "GameScene/UI/qzSmallMapControl.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr const char* kFont = "DFYuanW7-GB2312.ttf";
constexpr const char* kDir = "scene/map/small_map/";
constexpr const char* kDefaultPicture = "scene/map/lihuacun.jpg";
constexpr const char* kDefaultTitle = "扬州城外";
constexpr eng::Color3B kYellow{255, 255, 0};
// Destination of the back button on both pages.
constexpr int kBackMap = 520004;
// The table loaders start here and skip rows 0 to 2.
constexpr int kFirstDataRow = 3;
// The map picture lies at 0, the character and monster marks at 1 and the player's mark one above
// them.
constexpr int kMarkerZ = 1;
constexpr int kTitleZ = 5;
constexpr int kCloseZ = 4;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

std::string small(const char* name) { return std::string(kDir) + name; }

void clickSound() { SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound); }

// A picture item whose pressed image is the same picture at a scale, centred.
eng::MenuItemSprite* pictureItem(const std::string& picture, float pressedScale, eng::Ref* target, eng::ObjectSel action) {
    return activity_kit::button(picture.c_str(), pressedScale, target, action);
}

std::string idText(int id) { return task_tables::idText(id); }

// The map table's cell of a map as a whole number, 0 when missing.
int mapCell(int mapId, const char* column) {
    return csv_int_fid(store()->getMapInfoTable(), idText(mapId).c_str(), column, 0);
}

// The entry point of a map, or nothing when the map table has no row or no portal cells for it.
bool portalOf(int mapId, eng::Vec2* out) {
    const csv_s* maps = store()->getMapInfoTable();
    const std::string id = idText(mapId);
    const char* x = csv_data_fid(maps, id.c_str(), "map_portalx");
    const char* y = csv_data_fid(maps, id.c_str(), "map_portaly");
    // Empty cells count as missing, and the output is left untouched in that case.
    if (!x || !y || !*x || !*y) return false;
    *out = {static_cast<float>(task_tables::toNumber(x)), static_cast<float>(task_tables::toNumber(y))};
    return true;
}

// Only the pointer is posted, so the target must outlive the delivery; the callers pass their
// page's m_target member rather than a local.
void postWalk(auto_move_point_s* target) {
    eng::NotificationCenter::shared().post("wm_auto_move_s", eng::NotificationPayload::ofPointer(target));
}

// Sends the player to a map's entry point; false (nothing posted) when the map has none.
bool walkToPortal(int mapId, auto_move_point_s* target) {
    eng::Vec2 portal;
    if (!portalOf(mapId, &portal)) {
        eng::log("no entry point for map %d", mapId);
        // The target keeps its former value here, and the callers leave the window open.
        return false;
    }
    *target = {portal.x, portal.y, static_cast<uint32_t>(mapId)};
    postWalk(target);
    return true;
}

// Used only for the load-time log lines.
int64_t nowMs() { return tm64(); }

}  // namespace

// --- the scroll view ---

qzMapScrollView* qzMapScrollView::create(eng::Size viewSize, eng::Node* container) {
    auto* view = eng::initAndAutorelease(new qzMapScrollView, &qzMapScrollView::initWithViewSize, viewSize, container);
    if (view) {
        view->setSwallowsTouches(true);
        view->setDelegate(view);
    }
    return view;
}

bool qzMapScrollView::touchBegan(eng::Touch* touch) {
    // Each touch counts as a tap until the scroll view reports it as moved; after that, returning
    // to the starting point does not make it a tap again.
    m_tap = true;
    return ScrollView::touchBegan(touch);
}

void qzMapScrollView::touchMoved(eng::Touch* touch) {
    ScrollView::touchMoved(touch);
    if (isTouchMoved()) m_tap = false;
}

void qzMapScrollView::touchEnded(eng::Touch* touch) {
    // A tap can start a walk, and whatever reacts to it may close the window. The base class call
    // at the end still needs this view.
    eng::RefPtr<qzMapScrollView> keep(this);
    if (m_tap)
        if (CMiniMapDelegate* d = m_delegate.get()) {
            auto hold = m_delegate.hold();
            d->MiniMapTouched(this, touch);
        }
    // Runs for taps and drags alike, so the scroll view can finish the touch it began.
    ScrollView::touchEnded(touch);
}

// --- the current page ---

qzCurrentMiniMap* qzCurrentMiniMap::create(eng::Size size) {
    return eng::initAndAutorelease(new qzCurrentMiniMap, &qzCurrentMiniMap::init, size);
}

qzCurrentMiniMap::~qzCurrentMiniMap() = default;

// Missing frame or panel pictures are tolerated, but the page fails without its scroll view. The
// parts are built empty first and filled by updateMiniMap at the end.
bool qzCurrentMiniMap::init(eng::Size size) {
    if (!initWithColor({255, 0, 0, 0}, size.width, size.height)) return false;
    m_size = size;
    eng::Node* frame = eng::Sprite::create(small("current_frame.png"));
    if (frame) {
        frame->setPosition(size.width * 0.5f - 85, size.height * 0.5f - 3);
        addChild(frame);
    } else {
        // The page itself stands in for the missing frame, so the scroll view still has a parent.
        frame = this;
    }
    eng::Node* panel = eng::Sprite::create(small("current_left_bk.png"));
    if (panel) {
        // Anchored at the middle of its left edge, so 521 is where the panel begins.
        panel->setAnchorPoint({0, 0.5f});
        panel->setPosition(521, size.height * 0.5f - 3);
        addChild(panel);
    } else {
        panel = this;
    }
    eng::TextLabel* title = eng::TextLabel::create(kDefaultTitle, kFont, 20);
    title->setColor(kYellow);
    title->setPosition(panel->contentSize().width * 0.5f, panel->contentSize().height * 0.5f + 180);
    panel->addChild(title);
    m_title = title;

    qzMapScrollView* view = qzMapScrollView::create(kViewSize);
    if (!view) return false;
    view->setTouchPriority(kPriority);
    view->setBounceable(false);
    view->setDirection(eng::ScrollView::Direction::Both);
    view->setMiniMapDelegate(this);
    view->setPosition(2, 2);
    frame->addChild(view);
    m_view = view;

    m_shownMap = static_cast<int>(store()->getPlayer()->map_id);
    // Created without a picture; layOutPicture supplies the texture for the chosen map.
    eng::Sprite* picture = eng::Sprite::create();
    // With the picture's corner on the container's origin, a map point needs only the scale to
    // become a container position.
    picture->setAnchorPoint({0, 0});
    picture->setPosition(0, 0);
    picture->setScale(kBaseScale);
    view->container()->addChild(picture, 0, kPictureTag);
    m_picture = picture;

    buildList(panel);
    buildButtons();

    eng::Size lines{picture->contentSize().width * kBaseScale, picture->contentSize().height * kBaseScale};
    if (qzSmallMapDrawLayer* layer = qzSmallMapDrawLayer::create(lines)) {
        layer->setPosition(0, 0);
        view->container()->addChild(layer);
        m_lines = layer;
    }
    if (eng::Sprite* marker = eng::Sprite::create(small("player_icon.png"))) {
        marker->setAnchorPoint({0.5f, 0.5f});
        marker->setPosition(0, 0);
        view->container()->addChild(marker, kMarkerZ + 1);
        m_marker = marker;
    }
    eng::log("curent map updateMiniMap(NULL); : %lld", static_cast<long long>(nowMs()));
    // Comes last because it reaches the title, picture, player's mark and list through their
    // handles and passes over those not yet set.
    updateMiniMap(nullptr);
    eng::log("curent map load end init time : %lld", static_cast<long long>(nowMs()));
    return true;
}

void qzCurrentMiniMap::buildList(eng::Node* panel) {
    CTaskListUI* list = CTaskListUI::create(this, kListSize);
    if (!list) return;
    // The page has several bases, so the cast selects the list delegate part explicitly.
    list->m_pListDelegate = static_cast<CTaskListDelegate*>(this);
    list->setTouchPriority(kPriority);
    list->setDirection(eng::ScrollView::Direction::Vertical);
    list->setAnchorPoint({0, 0});
    list->setPosition(6, 10);
    panel->addChild(list);
    m_list = list;
}

void qzCurrentMiniMap::buildButtons() {
    eng::MenuItemSprite* back =
        pictureItem(small("btn_back_normal.png"), 0.75f, this, eng::sel(&qzCurrentMiniMap::backCallback));
    eng::MenuItemSprite* world =
        pictureItem(small("btn_world_normal.png"), 0.8f, this, eng::sel(&qzCurrentMiniMap::worldCallback));
    if (back) back->setPosition(80, 60);
    if (world) world->setPosition(484, 60);
    GxMenuEx* menu = GxMenuEx::create(kPriority);
    // A button whose picture did not load is null and is left out; the other one still works.
    for (eng::MenuItemSprite* item : {back, world})
        if (item) menu->addChild(item);
    // The menu covers the whole page, so the button positions are page coordinates.
    menu->setContentSize(m_size);
    menu->setPosition(0, 0);
    addChild(menu);
}

void qzCurrentMiniMap::setWindow(qzMiniMapWnd* window) { m_window = window; }

// Null means the player's present map and also refreshes m_playerMap. An id above kFirstShownMap
// is shown as given, and any other id shows the player's map without touching m_playerMap.
void qzCurrentMiniMap::updateMiniMap(const int* mapId) {
    if (mapId && *mapId > kFirstShownMap)
        m_shownMap = *mapId;
    else if (mapId)
        m_shownMap = static_cast<int>(task_world::playerMap());
    else
        m_shownMap = m_playerMap = static_cast<int>(task_world::playerMap());
    // The id can be replaced here, so the title, picture and character lookups below all use the
    // result.
    m_shownMap = small_map::shownMapId(m_shownMap);
    if (eng::TextLabel* title = m_title.get()) title->setString(small_map::mapName(m_shownMap));

    // Sets m_scale, which both loaders below need to place their marks.
    layOutPicture();

    eng::log("map LoadNPC start: %lld", static_cast<long long>(nowMs()));
    // Must run before loadMonster: it clears the marks of both kinds, so the reverse order would
    // wipe the monsters just placed.
    LoadNPC();
    eng::log("map loadMonster start: %lld", static_cast<long long>(nowMs()));
    loadMonster();
    if (eng::Sprite* marker = m_marker.get()) marker->setVisible(m_shownMap == m_playerMap);
    // update() may have stopped itself or may still be running; removing it first leaves one
    // registration either way.
    unscheduleUpdate();
    scheduleUpdate();
    // The rows are made from the records LoadNPC has just stored, so the list is reloaded after
    // it.
    if (CTaskListUI* list = m_list.get()) list->reloadData();
    eng::log("map unschedule load time +++++ end: %lld", static_cast<long long>(nowMs()));
}

void qzCurrentMiniMap::layOutPicture() {
    qzMapScrollView* view = m_view.get();
    eng::Sprite* picture = m_picture.get();
    if (!view || !picture) return;
    const std::string dir = ResourcePath::checked(
        csv_text_fid(store()->getMapInfoTable(), idText(m_shownMap).c_str(), "map_resource", ""));
    // A map without a usable resource name shows the default picture.
    const std::string path = dir.empty() ? kDefaultPicture : "scene/map/" + dir + ".jpg";
    eng::Texture* texture = eng::TextureCache::shared().addImage(path);
    eng::Size ps = texture ? texture->contentSize() : eng::Size{};
    picture->setTexture(texture);
    // The rectangle is reset to the whole new picture, whose size can differ from that of the map
    // shown before.
    picture->setTextureRect({0, 0, ps.width, ps.height});
    picture->setScale(kBaseScale);

    const int pw = static_cast<int>(ps.width);
    const int ph = static_cast<int>(ps.height);
    const int vw = static_cast<int>(view->viewSize().width);
    const int vh = static_cast<int>(view->viewSize().height);
    const int mapX = mapCell(m_shownMap, "map_x");
    const int mapY = mapCell(m_shownMap, "map_y");
    int f = static_cast<int>(pw * kBaseScale);
    int m = static_cast<int>(ph * kBaseScale);
    // How far the drawn picture reaches beyond the view on each axis; a negative value means it
    // does not fill the view.
    m_overflowX = f - vw;
    m_overflowY = m - vh;
    m_scale = kBaseScale;
    m_scaleX = m_scaleY = 1;
    // A picture of no size (not loaded) stays as it is: there is nothing to cover the view with.
    if ((m_overflowX < 0 || m_overflowY < 0) && pw > 0 && ph > 0) {
        m_scaleX = static_cast<float>(vw) / pw;
        m_scaleY = static_cast<float>(vh) / ph;
        // The larger factor covers both sides. If a 400 × 300 picture falls short of a 500 × 300
        // view, the factors are 1.25 and 1; drawing at 1.25 gives 500 × 375, an overflow of 0 and
        // 75.
        const float pictureScale = std::max(m_scaleX, m_scaleY);
        picture->setScale(pictureScale);
        f = static_cast<int>(pw * pictureScale);
        m = static_cast<int>(ph * pictureScale);
        m_overflowX = f - vw;
        m_overflowY = m - vh;
        if (mapX > 0 && mapY > 0) {
            // From here the scale relates drawn pixels to map units, no longer to picture pixels.
            // A picture drawn 500 wide for a map 2000 wide gives 0.25, so map x 1000 lands at 250.
            m_scaleX = static_cast<float>(f) / mapX;
            m_scaleY = static_cast<float>(m) / mapY;
            m_scale = std::max(m_scaleX, m_scaleY);
        } else {
            // Without the map's size the picture's own pixels are map pixels.
            m_scale = pictureScale;
        }
    }
    // The scroll range follows the drawn size, not the size of the picture file.
    view->setContentSize({static_cast<float>(f), static_cast<float>(m)});

    const eng::Vec2 p = task_world::playerPosition() * m_scale;
    // Aims to put the player in the middle of the view; the next lines clamp that so no edge is
    // pulled inside. With a view of 500 and a picture of 1000, a player drawn at 100 gives 150,
    // clamped to 0; at 700 it gives −450, kept; at 900 it gives −650, clamped to −500.
    float x = static_cast<float>(vw / 2) - p.x;
    float y = static_cast<float>(vh / 2) - p.y;
    x = std::max(std::min(x, 0.0f), static_cast<float>(-std::max(m_overflowX, 0)));
    y = std::max(std::min(y, 0.0f), static_cast<float>(-std::max(m_overflowY, 0)));
    view->setPosition(m_overflowX < 0 ? m_overflowX / 2 + 2 : 2, m_overflowY < 0 ? m_overflowY / 2 + 2 : 2);
    // Only the player's own map opens around the player; any other starts at offset zero.
    view->setContentOffset(m_shownMap == m_playerMap ? eng::Vec2(x, y) : eng::Vec2());
}

void qzCurrentMiniMap::clearMarkers() {
    // The handles are weak, so a mark that has already gone reads as null and is skipped.
    for (auto& marker : m_markers)
        if (eng::Node* n = marker.get()) n->removeFromParent();
    m_markers.clear();
}

void qzCurrentMiniMap::placeMarker(const char* picture, eng::Vec2 mapPoint) {
    qzMapScrollView* view = m_view.get();
    eng::Sprite* marker = view ? eng::Sprite::create(small(picture)) : nullptr;
    if (!marker) return;
    // Takes map units and applies the scale of the latest layOutPicture, so marks placed earlier
    // do not follow a later change of scale.
    marker->setPosition(mapPoint * m_scale);
    view->container()->addChild(marker, kMarkerZ);
    // Remembered so that clearMarkers can find it when the next map is shown.
    m_markers.emplace_back(marker);
}

void qzCurrentMiniMap::LoadNPC() {
    clearMarkers();
    OwnedMap<int, npc_sys_s>* records = store()->getSmallNPCVec();
    // These records belong to the shared store and are replaced as a whole, so they describe the
    // shown map only. updateAllList reads them from there.
    records->clear();
    const csv_s* npcs = store()->getNpcTable();
    const std::string shown = idText(m_shownMap);
    for (int row = kFirstDataRow; npcs && row < static_cast<int>(npcs->rows); ++row) {
        const char* map = csv_data_f(npcs, row, "npc_map");
        // Map ids are compared as text, so the cell must be written exactly as idText writes the
        // number.
        if (!map || shown != map) continue;
        auto record = std::make_unique<npc_sys_s>();
        std::memset(record.get(), 0, sizeof(npc_sys_s));
        // Kept in 16 bits here and in the list node, so ids have to stay within 65535 to be found
        // again.
        record->npc_id = static_cast<uint16_t>(csv_int_f(npcs, row, "npc_id", 0));
        record->title = static_cast<int16_t>(csv_int_f(npcs, row, "npc_title", 0));
        record->x = static_cast<int16_t>(csv_int_f(npcs, row, "npc_xaxis", 0));
        record->y = static_cast<int16_t>(csv_int_f(npcs, row, "npc_yaxis", 0));
        const char* name = csv_text_f(npcs, row, "npc_name2", "");
        // Only the part before the first '#' is kept: "Li#guard" has its mark at index 2 and
        // becomes "Li". A name without one is taken whole, limited by the record's buffer.
        const char* hash = std::strchr(name, '#');
        utf8_copy(record->name, sizeof record->name, name, hash ? static_cast<size_t>(hash - name) : std::strlen(name));
        eng::log("small map npc: %s", record->name);
        placeMarker("npc.png", {static_cast<float>(record->x), static_cast<float>(record->y)});
        // Read before the next line moves the record away. A repeated id replaces the earlier
        // record, though both marks stay on the map.
        const int id = record->npc_id;
        (*records)[id] = std::move(record);
    }
}

// Neighbouring rows with the same value in column 3 form a run, and only a run's first row can get
// a mark. The values 7, 7, 9, 7 give marks for the first, third and fourth rows if those pass the
// other tests.
void qzCurrentMiniMap::loadMonster() {
    const csv_s* monsters = store()->getMapMonsterTable();
    const std::string playerMap = idText(m_playerMap);
    // A first run whose value is "0" equals this start value and so gets no mark.
    std::string previous = "0";
    for (int row = kFirstDataRow; monsters && row < static_cast<int>(monsters->rows); ++row) {
        const char* scene = csv_data(monsters, row, 1);
        const char* marked = csv_data(monsters, row, 2);
        const char* kind = csv_data(monsters, row, 3);
        const std::string current = kind ? kind : "";
        const bool newRun = current != previous;
        // Updated before the row is filtered, so a run whose first row is rejected gets no mark
        // from its later rows.
        previous = current;
        if (!scene || !marked || playerMap != scene || std::strcmp(marked, "1") != 0 || !newRun) continue;
        const char* x = csv_data(monsters, row, 4);
        const char* y = csv_data(monsters, row, 5);
        placeMarker("guaiwu.png", {static_cast<float>(task_tables::toNumber(x ? x : "")),
                                   static_cast<float>(task_tables::toNumber(y ? y : ""))});
    }
}

void qzCurrentMiniMap::update(float) {
    // The player moves while the map is open, so the mark is placed anew on each update.
    if (eng::Sprite* marker = m_marker.get()) marker->setPosition(task_world::playerPosition() * m_scale);
    // A target of (0, 0) stands for no walk ordered yet.
    const bool walking = m_target.x != 0 || m_target.y != 0;
    // Once an ordered walk has taken the player off the shown map there is nothing left to follow;
    // updateMiniMap starts the updates again.
    if (m_lines && walking && m_shownMap != static_cast<int>(task_world::playerMap())) unscheduleUpdate();
}

unsigned qzCurrentMiniMap::numberOfListItem(CTaskListUI* list) { return list ? list->getListItemCount() : 0; }

void qzCurrentMiniMap::updateAllList(CTaskListUI* list) {
    // The list is rebuilt from nothing, so the old rows go first; otherwise each reload would add
    // a second set.
    list->removeAllTaskTipNode();
    // Fetched once and used for the lookup of each row.
    const auto units = task_world::units();
    for (auto& [id, record] : *store()->getSmallNPCVec()) {
        if (!record) continue;
        CTaskListItemUI* item = CTaskListItemUI::create();
        item->setContentSize(kItemSize);
        const eng::Vec2 mid{kItemSize.width / 2, kItemSize.height / 2};
        // A missing picture leaves that state's slot as it was and the row remains usable.
        auto addState = [&](const char* picture, eng::Node** slot) {
            if (eng::Sprite* s = eng::Sprite::create(small(picture))) {
                s->setPosition(mid);
                item->addChild(s);
                *slot = s;
            }
        };
        addState("item_bk.png", &item->m_pNormalSprite);
        addState("item_selected.png", &item->m_pSelectedSprite);
        addState("item_selected.png", &item->m_pHotSprite);
        // Called once the state pictures are in their slots.
        item->updateItemState(eItemNormal);
        if (eng::Sprite* line = eng::Sprite::create(small("npc_item_line.png"))) {
            line->setPosition(kItemSize.width * 0.5f, 0);
            item->addChild(line);
        }
        NPCObject* npc = id != 0 ? task_world::npcIn(units, id) : nullptr;
        // The live status is taken only from a character found among the present units. Otherwise
        // the record's value stands, which is 0 after LoadNPC.
        if (npc) record->task_state = static_cast<uint16_t>(npc->status());
        const int state = record->task_state;
        // Both icons share one place and at most one is visible: state 1 shows the first, state 3
        // the second, and other states neither.
        for (auto [picture, shownAt] : {std::pair{"finished_task_icon.png", 1}, std::pair{"enable_accept_task_icon.png", 3}}) {
            eng::Sprite* icon = eng::Sprite::create(small(picture));
            if (!icon) continue;
            icon->setPosition(15, kItemSize.height * 0.5f);
            icon->setVisible(state == shownAt);
            item->addChild(icon, 1);
        }
        eng::TextLabel* name = eng::TextLabel::create(record->name, kFont, 12);
        name->setPosition(mid);
        item->addChild(name, 1);
        // The global Node of the list, not eng::Node. It ties the row to its character id for
        // listItemTouched, and its ownership passes to the list.
        auto node = std::make_unique<::Node>();
        node->m_pItem = item;
        node->m_uId = static_cast<unsigned short>(id);
        node->m_nValue = state;
        list->addTaskTipNode(std::move(node));
    }
}

void qzCurrentMiniMap::walkTo(eng::Vec2 mapPoint, uint32_t mapId) {
    // Stored in the member first: the posted pointer refers to it, and update() reads it to know
    // that a walk was ordered.
    m_target = {mapPoint.x, mapPoint.y, mapId};
    postWalk(&m_target);
}

void qzCurrentMiniMap::MiniMapTouched(eng::ScrollView* view, eng::Touch* touch) {
    // A scale of zero would make the division below meaningless.
    if (!view || m_scale <= 0) return;
    // Container space already accounts for scrolling, so dividing by the scale is enough: with a
    // scale of 0.25 a tap at 250 becomes map x 1000.
    eng::Vec2 local = view->container()->convertToNodeSpace(touch->location());
    walkTo({local.x / m_scale, local.y / m_scale}, static_cast<uint32_t>(m_shownMap));
}

void qzCurrentMiniMap::listItemTouched(eng::Touch*, CTaskListUI*, CTaskListItemUI* item) {
    ::Node* node = item ? item->getNode() : nullptr;
    if (!node) return;
    const int npcId = node->m_uId;
    const csv_s* npcs = store()->getNpcTable();
    // The id minus a fixed offset gives the expected row, and a negative result means there is
    // none.
    const int row = task_tables::rowOfId(npcs, npcId - task_tables::kNpcRowOffset, npcId);
    // The walk uses the npc2 columns, a different point from the npc_xaxis and npc_yaxis where the
    // mark is drawn.
    const char* x = row < 0 ? nullptr : csv_data_f(npcs, row, "npc2_xaxis");
    const char* y = row < 0 ? nullptr : csv_data_f(npcs, row, "npc2_yaxis");
    // An NPC without a walk point is not walked to (0, 0).
    if (!x || !y || !*x || !*y) {
        eng::log("no walk point for npc %d", npcId);
        return;
    }
    walkTo({static_cast<float>(task_tables::toNumber(x)), static_cast<float>(task_tables::toNumber(y))},
           static_cast<uint32_t>(m_shownMap));
}

void qzCurrentMiniMap::backCallback(eng::Ref*) {
    clickSound();
    // Removing the window can release this page while its callback is still running.
    eng::RefPtr<qzCurrentMiniMap> keep(this);
    if (!walkToPortal(kBackMap, &m_target)) return;
    if (qzMiniMapWnd* window = m_window.get()) window->removeFromParent();
}

void qzCurrentMiniMap::worldCallback(eng::Ref*) {
    clickSound();
    if (qzMiniMapWnd* window = m_window.get()) window->mapArea();
}

// --- the region page ---

namespace {

// The map id becomes the button's tag, the picture number its file name, and the point its place
// within the frame.
struct Region {
    int map;
    int picture;
    eng::Vec2 at;
};

// AreaCallBack limits tags to kFirstRegion to kLastRegion, so a new entry needs a map id in that
// range and portal cells in the map table.
constexpr Region kRegions[] = {
    {520001, 20001, {63, 373}},  {520002, 20002, {226, 346}}, {520003, 20003, {401, 360}},
    {520004, 20004, {335, 198}}, {520005, 20005, {146, 215}}, {520006, 20006, {61, 116}},
    {520007, 20007, {495, 236}}, {520008, 20008, {495, 107}},
};

}  // namespace

qzAreaMiniMap* qzAreaMiniMap::create(eng::Size size) {
    return eng::initAndAutorelease(new qzAreaMiniMap, &qzAreaMiniMap::init, size);
}

bool qzAreaMiniMap::init(eng::Size size) {
    eng::log("area map load time  before initArea() +++++ : %lld", static_cast<long long>(nowMs()));
    if (!initWithColor({255, 0, 0, 0}, size.width, size.height)) return false;
    eng::Node* frame = eng::Sprite::create(small("area_frame.png"));
    if (frame) {
        frame->setPosition(size.width * 0.5f + 5, size.height * 0.5f);
        addChild(frame);
    } else {
        // Without the frame picture the page takes its place, and the menu below then gets the
        // page's size.
        frame = this;
    }
    GxMenuEx* menu = GxMenuEx::create(kPriority);
    for (const Region& r : kRegions) {
        char picture[32];
        std::snprintf(picture, sizeof picture, "%d.png", r.picture);
        eng::MenuItemSprite* item = pictureItem(small(picture), 0.9f, this, eng::sel(&qzAreaMiniMap::AreaCallBack));
        // A region without a picture is left out, and the others keep their places.
        if (!item) continue;
        item->setPosition(r.at);
        // AreaCallBack reads the destination from this tag.
        item->setTag(r.map);
        menu->addChild(item);
    }
    if (auto* current = pictureItem(small("btn_current_normal.png"), 0.8f, this, eng::sel(&qzAreaMiniMap::currentCallback))) {
        current->setPosition(617, 30);
        menu->addChild(current);
    }
    if (auto* back = pictureItem(small("btn_back_normal.png"), 0.75f, this, eng::sel(&qzAreaMiniMap::backCallback))) {
        back->setPosition(30, 30);
        menu->addChild(back);
    }
    // Puts the menu's corner on the frame's, so the button positions count from the frame's lower
    // left corner.
    menu->setIgnoreAnchorForPosition(false);
    menu->setAnchorPoint({0, 0});
    menu->setPosition(0, 0);
    menu->setContentSize(frame->contentSize());
    frame->addChild(menu);
    m_menu = menu;
    eng::log("area map load time  after initArea() +++++ : %lld", static_cast<long long>(nowMs()));
    return true;
}

void qzAreaMiniMap::setWindow(qzMiniMapWnd* window) { m_window = window; }

void qzAreaMiniMap::AreaCallBack(eng::Ref* sender) {
    clickSound();
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button) return;
    // A tag below the range is raised to the first region, while one above it ends the call
    // without a walk.
    const int map = std::max(button->tag(), kFirstRegion);
    if (map > kLastRegion) return;
    eng::RefPtr<qzAreaMiniMap> keep(this);
    // The window closes only after a walk was posted; a region without an entry point leaves it
    // open for another choice.
    if (!walkToPortal(map, &m_target)) return;
    if (qzMiniMapWnd* window = m_window.get()) window->removeFromParent();
}

// Only switches pages: the window keeps this one hidden for the next request.
void qzAreaMiniMap::currentCallback(eng::Ref*) {
    clickSound();
    if (qzMiniMapWnd* window = m_window.get()) window->mapCurrent();
}

void qzAreaMiniMap::backCallback(eng::Ref*) {
    clickSound();
    eng::RefPtr<qzAreaMiniMap> keep(this);
    if (!walkToPortal(kBackMap, &m_target)) return;
    if (qzMiniMapWnd* window = m_window.get()) window->removeFromParent();
}

qzWorldMiniMap* qzWorldMiniMap::create() { return eng::initAndAutorelease(new qzWorldMiniMap); }

// --- the window ---

qzMiniMapWnd* qzMiniMapWnd::create() { return eng::initAndAutorelease(new qzMiniMapWnd); }

// The background comes first because its size becomes that of the window and its pages. Without it
// creation fails, whereas a missing title, page or close button is tolerated.
bool qzMiniMapWnd::init() {
    eng::log("---------------map Wnd load start time: %lld", static_cast<long long>(nowMs()));
    eng::Sprite* bg = eng::Sprite::create(kBackground);
    if (!bg) return false;
    m_size = bg->contentSize();
    if (!initWithColor({255, 0, 0, 0}, m_size.width, m_size.height)) return false;
    setTouchPriority(kPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    bg->setAnchorPoint({0, 0});
    bg->setPosition(0, 0);
    addChild(bg);
    setContentSize(m_size);
    if (eng::Sprite* titleBg = eng::Sprite::create(small("title_bk.png"))) {
        titleBg->setPosition(m_size.width * 0.5f, m_size.height - titleBg->contentSize().height * 0.5f + 4);
        bg->addChild(titleBg, kTitleZ);
    }
    if (qzCurrentMiniMap* page = qzCurrentMiniMap::create(m_size)) {
        page->setIgnoreAnchorForPosition(false);
        page->setAnchorPoint({0, 0});
        page->setPosition(0, 0);
        // Set only after the page has been created, so the page's init cannot rely on having a
        // window.
        page->setWindow(this);
        addChild(page);
        m_current = page;
    }
    eng::MenuItemSprite* close =
        pictureItem("ui/public/ui_btn_close.png", 0.75f, this, eng::sel(&qzMiniMapWnd::close));
    GxMenuEx* menu = GxMenuEx::create(kPriority);
    if (close) {
        close->setPosition(m_size.width - 20, m_size.height - 19);
        menu->addChild(close);
    }
    menu->setContentSize(m_size);
    menu->setPosition(0, 0);
    // Above the pages, including the region page that is added later, so the close button stays in
    // front.
    addChild(menu, kCloseZ);
    eng::log("---------------map Wnd load end time: %lld", static_cast<long long>(nowMs()));
    return true;
}

void qzMiniMapWnd::close(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kCloseSound);
    // Keeps the window alive until both removals are done, even if its parent held the last other
    // reference.
    eng::RefPtr<qzMiniMapWnd> keep(this);
    removeAllChildren();
    removeFromParent();
}

void qzMiniMapWnd::mapCurrent() {
    if (qzCurrentMiniMap* page = m_current.get()) page->setVisible(true);
    if (qzAreaMiniMap* area = m_area.get()) area->setVisible(false);
}

void qzMiniMapWnd::mapArea() {
    // The region page is built on first request and reused afterwards. If that fails, the method
    // returns before hiding anything, so the current page stays visible.
    if (!m_area) {
        qzAreaMiniMap* area = qzAreaMiniMap::create(m_size);
        if (!area) return;
        area->setIgnoreAnchorForPosition(false);
        area->setAnchorPoint({0, 0});
        area->setPosition(0, 0);
        area->setWindow(this);
        addChild(area);
        m_area = area;
    }
    if (qzCurrentMiniMap* page = m_current.get()) page->setVisible(false);
    m_area->setVisible(true);
}

// Passes the id on unchanged; null has the page return to the player's present map. It does not
// change which page is visible.
void qzMiniMapWnd::updateCurrentMap(const int* mapId) {
    if (qzCurrentMiniMap* page = m_current.get()) page->updateMiniMap(mapId);
}
