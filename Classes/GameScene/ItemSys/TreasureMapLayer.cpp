/*
 * Builds the treasure window from one table row and keeps its two lower buttons in step with the
 * player's position. The row is copied into m_record first, because the award strip, the position
 * check and the map view read their values from it. The check runs once directly and then on a
 * timer, until a dig or the destructor stops it. Digging sends the request and closes the window;
 * guiding posts a walk order and leaves it open. The map view draws its thumbnail, star and
 * coordinates in one container, which a drag moves under a fixed clip.
 */
#include "GameScene/ItemSys/TreasureMapLayer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Common/GlobalDataMgr.h"
#include "Common/ResourcePath.h"
#include "Common/XMLParser.h"
#include "Common/csv.h"
#include "Common/records/bag.h"
#include "Common/records/map.h"
#include "Common/utf8fit.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/Map/Player.h"
#include "UIComponent/ClipVisit.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/ScrollView.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;

namespace {

constexpr const char* kDigButton = "scene/TreasureMap/s_treasuremap_btn.png";
constexpr const char* kGuideButton = "scene/TreasureMap/s_treasuremap_guid_btn.png";
constexpr const char* kCloseButton = "ui/public/ui_btn_close.png";
constexpr eng::Color3B kOrange{255, 127, 0};
constexpr eng::Color3B kRed{255, 0, 0};
constexpr eng::Color3B kGrey{166, 166, 166};
constexpr eng::Size kAwardCell{78, 50};

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }
const char* text(const char* key) { return XMLParser::textOf(store()->getStrXML(), key); }

// A button of one picture: pressed at 0.9, and, with a tint, a disabled face of that tint.
eng::MenuItemSprite* button(const char* picture, eng::Ref* target, eng::ObjectSel action, bool disabledFace = false) {
    // Returns null when the normal or pressed picture can't be made, so callers test the result
    // before placing it. The tinted face is optional: without it the button is still built.
    eng::Sprite* normal = eng::Sprite::create(picture);
    eng::Sprite* pressed = eng::Sprite::create(picture);
    if (!normal || !pressed) return nullptr;
    pressed->setScale(0.9f);
    eng::Sprite* disabled = nullptr;
    if (disabledFace && (disabled = eng::Sprite::create(picture))) disabled->setColor(kGrey);
    return eng::MenuItemSprite::create(normal, pressed, disabled, target, action);
}

}  // namespace

// --- the map view ---

TreasureMapLimiteLayer* TreasureMapLimiteLayer::create(int priority, const treasure_map& record) {
    return eng::initAndAutorelease(new TreasureMapLimiteLayer, &TreasureMapLimiteLayer::initWithRecord, priority,
                                   record);
}

bool TreasureMapLimiteLayer::initWithRecord(int priority, const treasure_map& record) {
    // The layer has the full 800 x 480 of the window, not just the size of the view, so kLeft,
    // kBottom and the label positions below can be read as window coordinates.
    if (!initWithColor({25, 154, 213, 10}, 800, 480)) return false;
    m_nPriority = priority;
    setTouchEnabled(true);
    // Map, star and coordinate text share this container, so one position change moves them
    // together. It starts with its lower left corner on that of the view.
    m_pContainer = eng::Node::create();
    m_pContainer->setPosition(kLeft, kBottom);
    addChild(m_pContainer);

    const std::string mapKey = std::to_string(record.map_id);
    const char* resource = csv_data_fid(store()->getMapInfoTable(), mapKey.c_str(), "map_resource");
    eng::Sprite* map = nullptr;
    // With no map row or no picture, map stays null: star and coordinates are left out, touchMoved
    // moves nothing, and the cost is still shown.
    if (resource) {
        char file[200];
        std::snprintf(file, sizeof file, "scene/map/%s.jpg", resource);
        map = kit::tableSprite(file);
    }
    if (map) {
        map->setAnchorPoint({0, 0});
        map->setPosition(0, 0);
        m_pContainer->addChild(map, 0, kMapTag);
        // Turns a full-size map position into one on the thumbnail. With a sprite scale of 1, the
        // spot (1000, 500) lands at (300, 150). A spot beyond the view's width or height comes
        // into sight only after a drag.
        const eng::Vec2 at{record.x * kThumbnail * map->scaleX(), record.y * kThumbnail * map->scaleY()};
        m_pStar = kit::addSprite(m_pContainer, "scene/TreasureMap/s_treasuremap_star.png", {0.5f, 0.5f}, at, 2);
        char where[40];
        std::snprintf(where, sizeof where, "(%d,%d)", record.x, record.y);
        kit::addLabel(m_pContainer, where, 26, kRed, {0.5f, 0.5f}, {at.x, at.y + 25}, 2);
    }
    eng::TextLabel* cost = kit::addLabel(this, std::to_string(record.cost), 24, kOrange, {1, 0}, {715, 141}, 5);
    // The number ends at x 715 and the caption ends where the number begins. A number 60 wide puts
    // the caption's right edge at 655, so a longer cost pushes the caption left instead of running
    // into it.
    const float costWidth = cost ? cost->contentSize().width : 0;
    kit::addLabel(this, std::string(text("treasure_cost")) + ":", 24, kit::kWhite, {1, 0}, {715 - costWidth, 141}, 5);
    return true;
}

eng::Sprite* TreasureMapLimiteLayer::mapPicture() const {
    return dynamic_cast<eng::Sprite*>(m_pContainer->getChildByTag(kMapTag));
}

void TreasureMapLimiteLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, false);
}

bool TreasureMapLimiteLayer::touchBegan(eng::Touch* touch) {
    const eng::Vec2 local = convertTouchToNodeSpace(touch->location());
    // Only touches that start inside the view begin a drag; the rest go on to the window behind.
    // The test uses the layer's own coordinates, like the constants.
    if (!eng::Rect(kLeft, kBottom, kWidth, kHeight).containsPoint(local)) return false;
    m_lastPoint = local;
    return true;
}

void TreasureMapLimiteLayer::touchMoved(eng::Touch* touch) {
    const eng::Vec2 local = convertTouchToNodeSpace(touch->location());
    const eng::Vec2 delta = local - m_lastPoint;
    // Updated before the limits are tested, so the next delta counts from the last touch point
    // even when this step is refused. After a pull past the edge, the picture follows again as
    // soon as the finger turns back.
    m_lastPoint = local;
    eng::Sprite* map = mapPicture();
    if (!map) return;
    const eng::Size picture{map->contentSize().width * map->scaleX(), map->contentSize().height * map->scaleY()};
    eng::Vec2 p = m_pContainer->position();
    // The container's position is the picture's lower left corner. For a picture 900 wide, x may
    // run from 88 + 631 - 900 = -181 to 88. A step that would leave the range is dropped whole for
    // that axis, not cut to the limit, while the other axis can still move. A picture narrower
    // than the view has an empty range and stays put.
    const eng::Vec2 moved = p + delta;
    // The picture never uncovers the view rectangle.
    if (moved.x <= kLeft && moved.x >= kLeft + kWidth - picture.width) p.x = moved.x;
    if (moved.y <= kBottom && moved.y >= kBottom + kHeight - picture.height) p.y = moved.y;
    m_pContainer->setPosition(p);
}

eng::Rect TreasureMapLimiteLayer::clipRect() const {
    // The left edge is worked out from an 800-wide window centred on the screen: with a visible
    // width of 960 it is 80 + 133 = 213. Bottom and size are fixed.
    const float screenWidth = eng::Director::instance().visibleSize().width;
    return eng::Rect((screenWidth - 800) / 2 + 133, 150, 541, 271);
}

void TreasureMapLimiteLayer::visit(eng::Renderer& renderer) {
    // The clip has to surround the whole visit, so that the container's children are cut too, and
    // has to be popped afterwards, or nodes drawn later would be cut as well.
    renderer.pushClip(clipRect());
    eng::ColorLayer::visit(renderer);
    renderer.popClip();
}

// --- the window ---

TreasureMapLayer* TreasureMapLayer::create(int priority, uint32_t goodsId) {
    return eng::initAndAutorelease(new TreasureMapLayer, &TreasureMapLayer::initWithGoods, priority, goodsId);
}

// Covers a window that goes away without a dig. After a dig the flag is already down and the call
// does nothing.
TreasureMapLayer::~TreasureMapLayer() { stopChecking(); }

bool TreasureMapLayer::initWithGoods(int priority, uint32_t goodsId) {
    if (!eng::Layer::init()) return false;
    setTouchEnabled(true);
    m_nPriority = priority;
    setContentSize({800, 480});
    // The goods id is the only field set here; InitTreasureData uses it as the key for the rest of
    // the record.
    m_record.goods_id = static_cast<int>(goodsId);

    kit::addSprite(this, "ui/public/ui_public_window_bg2.png", {0.5f, 0.5f}, {400, 240});
    kit::addSprite(this, "scene/TreasureMap/s_treasuremap_award_bg.png", {0.5f, 0.5f}, {313, 74});
    kit::addSprite(this, "scene/TreasureMap/s_treasuremap_mapbg.png", {0.5f, 0.5f}, {405, 293});

    GxMenuEx* menu = GxMenuEx::create(m_nPriority - 1);
    menu->setPosition(0, 0);
    addChild(menu, 20);
    if ((m_pClose = button(kCloseButton, this, eng::sel(&TreasureMapLayer::CloseCallback)))) {
        m_pClose->setPosition(745, 460);
        menu->addChild(m_pClose);
    }
    if ((m_pDig = button(kDigButton, this, eng::sel(&TreasureMapLayer::GetTreasureMap), true))) {
        m_pDig->setPosition(633, 74);
        // Dig and guide buttons share one place. This is only the starting state;
        // FindPointSchedule then shows one and hides the other.
        m_pDig->setVisible(false);
        menu->addChild(m_pDig);
    }
    if ((m_pGuide = button(kGuideButton, this, eng::sel(&TreasureMapLayer::GuidGetTreasureMap)))) {
        m_pGuide->setPosition(633, 74);
        menu->addChild(m_pGuide);
    }

    // The order matters: the three calls below and the map view read m_record, which is filled
    // here. The direct check picks the right button at once instead of after the first half
    // second.
    InitTreasureData();
    InitShowAward();
    FindPointSchedule(0);
    schedule(&TreasureMapLayer::FindPointSchedule, kCheckSeconds);
    m_bChecking = true;

    m_pMapView = TreasureMapLimiteLayer::create(m_nPriority - 3, m_record);
    if (m_pMapView) {
        // With its anchor in the middle and placed at (400, 240), the map view covers the window
        // exactly, so both use the same coordinates.
        m_pMapView->setIgnoreAnchorForPosition(false);
        m_pMapView->setAnchorPoint({0.5f, 0.5f});
        m_pMapView->setPosition(400, 240);
        addChild(m_pMapView, 10);
    }
    return true;
}

void TreasureMapLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

void TreasureMapLayer::InitTreasureData() {
    const csv_s* table = store()->getTreasureMapTable();
    const std::string id = std::to_string(m_record.goods_id);
    // A missing cell falls back to 0 and missing awards to an empty text, so an unknown goods id
    // still gives a usable record, with no cost and no award strip.
    m_record.map_id = csv_int_fid(table, id.c_str(), "treasure_place_id", 0);
    m_record.x = csv_int_fid(table, id.c_str(), "treasure_coordinate_x", 0);
    m_record.y = csv_int_fid(table, id.c_str(), "treasure_coordinate_y", 0);
    m_record.cost = csv_int_fid(table, id.c_str(), "treasure_pay", 0);
    const char* awards = csv_text_fid(table, id.c_str(), "treasure_showprop", "");
    utf8_copy(m_record.awards, sizeof m_record.awards, awards, std::strlen(awards));
}

std::vector<int> TreasureMapLayer::awardIds(const char* text) {
    std::vector<int> ids;
    const std::string all(text ? text : "");
    size_t start = 0;
    // Runs once per part, including the last one, which has no "#" after it. "12#" gives "12" and
    // then an empty part, which is passed over without a log line; the next start lies past the
    // end and stops the loop.
    while (start <= all.size()) {
        const size_t end = std::min(all.find('#', start), all.size());
        const std::string part = all.substr(start, end - start);
        int id = 0;
        const auto [rest, err] = std::from_chars(part.data(), part.data() + part.size(), id);
        // The number has to fill the whole part: "12a" stops at the "a", " 12" fails on the space
        // and a value too large for int reports an error, so these three are logged and left out.
        if (!part.empty() && err == std::errc() && rest == part.data() + part.size())
            ids.push_back(id);
        else if (!part.empty())
            eng::log("treasure award is not a goods id: %s", part.c_str());
        start = end + 1;
    }
    return ids;
}

void TreasureMapLayer::InitShowAward() {
    if (!m_record.awards[0]) return;
    const csv_s* goods = store()->getGoodTable();
    for (int id : awardIds(m_record.awards)) {
        const std::string key = std::to_string(id);
        const char* icon = csv_data_fid(goods, key.c_str(), "prop_icon");
        // An id without an icon entry gets no cell, so the strip closes up. If only the picture
        // fails to load, the cell is still added and leaves a gap.
        if (!icon) {
            eng::log("%s goods id not exist", key.c_str());
            continue;
        }
        eng::Node* cell = eng::Node::create();
        cell->setContentSize(kAwardCell);
        if (eng::Sprite* picture = kit::tableSprite(std::string("icon/") + icon)) {
            picture->setPosition(40, 33);
            cell->addChild(picture);
        }
        m_awards.push_back(cell);
    }
    GridView* grid = GridView::create();
    // As many columns as cells puts the awards in a single row. The lower limit of 1 covers a list
    // whose ids were all skipped.
    grid->setColumnNum(std::max<int>(1, static_cast<int>(m_awards.size())));
    grid->setGridCellSize(kAwardCell);
    grid->setMargin({-5, -5, 0, 0, 1, 0});
    for (eng::Node* cell : m_awards) grid->addGridCell(cell);
    m_pAwardGrid = grid;
    ScrollView* view = ScrollView::create({380, 80}, m_nPriority - 1);
    if (!view) return;
    view->setLockedHorizontal(true);
    view->setIsTouchSwallow(false);  // the buttons beside it share its priority
    view->setGridView(grid);
    view->setPosition(122, 30);
    addChild(view, 5);
}

void TreasureMapLayer::FindPointSchedule(float) {
    MapManagerLayer* map = MapManagerLayer::GetMapManager();
    Player* player = map ? map->getPlayer() : nullptr;
    bool reached = false;
    // Coordinates mean nothing on another map, so the map id is compared first. Without a map, a
    // player or the right map, reached stays false and the guide button shows.
    if (player && map->GetMapId() == m_record.map_id) {
        const eng::Vec2 p = player->GetPlayerPosition();
        const double dx = p.x - m_record.x;
        const double dy = p.y - m_record.y;
        // The cast cuts off the fraction: offsets of 48 and 64 give exactly 80 and count as
        // reached, 80.9 still does, and 81 does not.
        reached = static_cast<int>(std::sqrt(dx * dx + dy * dy)) <= kReach;
    }
    if (m_pDig) m_pDig->setVisible(reached);
    if (m_pGuide) m_pGuide->setVisible(!reached);
}

void TreasureMapLayer::GetTreasureMap(eng::Ref*) {
    const player_subset* player = store()->getPlayer();
    // Only compares; the silver held locally is not changed here. With too little, a notice
    // appears and the window stays open.
    if (static_cast<int64_t>(player->bag_silver) < m_record.cost) {
        NoticeAction(text("sliver_shortage"));
        return;
    }
    for (const auto& stack : *store()->getBagGoodsVec()) {
        if (!stack || stack->goods_id != static_cast<uint32_t>(m_record.goods_id)) continue;
        // The bag cell tells which stack to use, and the last value asks for one item. Returning
        // inside the loop keeps a click to one request, even when several stacks match. If no
        // stack matches, nothing is sent and the window stays.
        use_prop_req_s req{stack->goods_id, player->role_id, stack->cell, 1};
        kit::sendRequest(kUseRequest, &req, kUsePropReqDesc);
        stopChecking();
        close();
        return;
    }
}

void TreasureMapLayer::GuidGetTreasureMap(eng::Ref*) {
    MapManagerLayer* map = MapManagerLayer::GetMapManager();
    // The walk order is posted only on the treasure's own map; elsewhere the player gets a notice.
    if (!map || map->GetMapId() != m_record.map_id) {
        NoticeAction(text("treasure_Notice"));
        return;
    }
    auto_move_point_s point{static_cast<float>(m_record.x), static_cast<float>(m_record.y),
                            static_cast<uint32_t>(m_record.map_id)};
    // The payload points to a local variable, so a receiver has to copy what it needs before post
    // returns.
    eng::NotificationCenter::shared().post("wm_auto_move_s", eng::NotificationPayload::ofPointer(&point));
}

void TreasureMapLayer::NoticeAction(const std::string& message) {
    // Takes away a notice that is still rising, so quick clicks don't pile up boards.
    kit::removeTagged(this, kNoticeTag);
    eng::Sprite* board = kit::addSprite(this, "ui/public/ui_bg_warningBg.png", {0.5f, 0.5f},
                                        kit::screenCentreIn(this), 20, kNoticeTag);
    if (!board) return;
    const eng::Size s = board->contentSize();
    kit::addLabel(board, message, 24, kit::kWhite, {0.5f, 0.5f}, {s.width / 2, s.height / 2});
    // The board carries its text along, rises 100 in two seconds and then removes itself, so no
    // member has to track it.
    board->runAction(eng::Sequence::create({eng::MoveBy::create(2.0f, {0, 100}), eng::RemoveSelf::create()}));
}

void TreasureMapLayer::CloseCallback(eng::Ref*) { close(); }

void TreasureMapLayer::stopChecking() {
    if (!m_bChecking) return;
    unschedule(&TreasureMapLayer::FindPointSchedule);
    m_bChecking = false;
}

void TreasureMapLayer::close() {
    // Leaving the parent can drop the last reference to the window. This one keeps the object
    // alive to the end of the function; callers must not use members after close().
    eng::RefPtr<TreasureMapLayer> keep(this);
    removeAllChildren(true);
    removeFromParent(true);
}
