/*
 * Builds a fixed picture of panels, labels and two paged grids, and afterwards moves only the page
 * markers. Everything visible is attached to the background sprite handed to create, so positions
 * are in that sprite's coordinates, not the layer's. The two grids and their red dots share an
 * index: 0 for equipment, 1 for gems. Initialisation also stores the width of the right panel,
 * which both page handlers need to place their dot.
 */
#include "GameScene/ItemSys/PunchView.h"

#include "Common/GlobalDataMgr.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/ItemSys/WorkshopKit.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/KxLabelTTF.h"
#include "UIComponent/PageView.h"
#include "UIComponent/TableCellView.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"

namespace kit = item_window_kit;
namespace wk = workshop_kit;

namespace {

constexpr const char* kCell = "scene/equipsys/gemsys/s_equip_bg_cell.png";
constexpr eng::Color3B kBrown{76, 27, 0};

// Adds a stroked label to the parent at z 1. The position is in the parent's coordinates and
// refers to the given anchor, so {0, 1} hangs the text from its top left corner. If the label
// can't be created, nothing is added.
void addStroked(eng::Node* parent, const std::string& text, eng::Vec2 at, eng::Vec2 anchor, eng::Color3B colour) {
    KxLabelTTF* label = KxLabelTTF::create(text, kit::kFont, 15);
    if (!label) return;
    label->setColor(colour);
    label->setStroke();
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    parent->addChild(label, 1);
}

}  // namespace

PunchView* PunchView::create(eng::Sprite* background) {
    return eng::initAndAutorelease(new PunchView, &PunchView::initWithBackground, background);
}

// Undoes the registration made during initialisation, so that the notification centre keeps no
// pointer to a destroyed view.
PunchView::~PunchView() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool PunchView::initWithBackground(eng::Sprite* background) {
    // A null background is refused here because the next steps read its size and attach the panels
    // to it.
    if (!eng::Layer::init() || !background) return false;
    eng::NotificationCenter::shared().addObserver(this, &PunchView::punchPacketRcv, "punchPacketRcv");
    const eng::Size bg = background->contentSize();
    eng::Sprite* right = kit::addSprite(background, "scene/equipsys/gemsys/ui_bg_rightbg.png", {1, 1}, {bg.width - 20, bg.height - 65});
    eng::Sprite* left = kit::addSprite(background, "scene/equipsys/gemsys/ui_bg_leftbg.png", {0, 1}, {20, bg.height - 65});
    if (left) {
        const eng::Size s = left->contentSize();
        kit::addSprite(left, "scene/equipsys/gemsys/ui_bg_totem.png", {0.5f, 0.5f}, {s.width / 2, s.height / 2});
        if (eng::Sprite* triangle = kit::addSprite(left, "scene/equipsys/gemsys/s_equip_bg_triangle.png", {0.5f, 0.5f},
                                                   {s.width / 2, s.height / 2})) {
            // The diagram takes its places from the triangle's own size: the round cell at the
            // apex, the locked cells at the two lower corners, and the piece's cell on the centre
            // line, 20 below the middle.
            const eng::Size t = triangle->contentSize();
            kit::addSprite(triangle, "scene/equipsys/gemsys/s_equip_bg_roundCell.png", {0.5f, 0.5f}, {t.width / 2, t.height});
            kit::addSprite(triangle, "scene/equipsys/gemsys/s_equip_bg_lockedCell.png", {0.5f, 0.5f}, {0, 0});
            kit::addSprite(triangle, "scene/equipsys/gemsys/s_equip_bg_lockedCell.png", {0.5f, 0.5f}, {t.width, 0});
            kit::addSprite(triangle, kCell, {0.5f, 0.5f}, {t.width / 2, t.height / 2 - 20});
        }
        const std::string unit = wk::text("price_unit_text");
        if (eng::Sprite* money = kit::addSprite(left, "scene/equipsys/gemsys/ui_bg_money.png", {0, 1}, {70, -9})) {
            const eng::Size m = money->contentSize();
            kit::addSprite(money, "scene/equipsys/gemsys/s_equip_bg_silverTael.png", {0.5f, 0.5f}, {m.width / 2 - 50, m.height / 2});
            kit::addLabel(money, ": 999999 " + unit, 15, wk::kShort, {0, 0.5f}, {m.width / 2 + 10, 15}, 1);
        }
        if (GxMenuEx* menu = GxMenuEx::create(-140)) {
            menu->setPosition(0, 0);
            left->addChild(menu);
        }
        addStroked(left, std::string(wk::text("cost")) + ":", {s.width / 2 - 50, 15}, {0.5f, 0.5f}, kit::kWhite);
        kit::addLabel(left, std::to_string(GlobalDataMgr::sharedGlobalDataMgr()->getPlayer()->bag_silver) + " " + unit, 15,
                      wk::kShort, {0, 0.5f}, {s.width / 2 + 10, 15}, 1);
    }
    if (right) {
        const eng::Size s = right->contentSize();
        m_fRightWidth = s.width;
        addStroked(right, wk::text("equipGrid"), {10, s.height - 5}, {0, 1}, kBrown);
        addStroked(right, wk::text("gemGrid"), {10, s.height / 2 - 5}, {0, 1}, kBrown);
        // Five page dots per grid, 20 apart and centred on the panel, so they run from 40 left of
        // the middle to 40 right of it. The five match the page count passed in addGrid, and the
        // page handlers use the same spacing.
        for (float y : {s.height - 13, s.height / 2 - 13})
            for (int d = -2; d <= 2; ++d) kit::addSprite(right, "scene/bagsys/scene_bag_bg_page.png", {0.5f, 0.5f}, {s.width / 2 + 20.0f * d, y});
        for (int g = 0; g < 2; ++g) {
            eng::Sprite* frame = kit::addSprite(right, "scene/equipsys/gemsys/s_equip_bg_equipCellBg.png", {0, 1},
                                                g == 0 ? eng::Vec2{5, s.height - 20} : eng::Vec2{5, 5});
            if (frame) m_grids[static_cast<size_t>(g)] = addGrid(frame, {-3, 0});
            // The red dot starts on the leftmost page dot, which stands for page 0, and lies at z
            // 2 to cover it.
            m_dots[static_cast<size_t>(g)] = kit::addSprite(right, "scene/equipsys/gemsys/s_equip_pageRedDot.png", {0.5f, 0.5f},
                                                            {s.width / 2 - 40, g == 0 ? s.height - 13 : s.height / 2 - 13}, 2);
        }
    }
    // A grid is missing when its frame or the page view could not be created. Each grid has its
    // own handler because the callback receives just the page number, not the grid it came from.
    if (m_grids[0]) m_grids[0]->setPageSwitchHandler(this, &PunchView::equipPageSwitched);
    if (m_grids[1]) m_grids[1]->setPageSwitchHandler(this, &PunchView::gemPageSwitched);
    setTouchEnabled(true);
    return true;
}

// Creates a grid of 5 pages with 8 cells each in 4 columns, which gives the 40 cells of kCells;
// two rows of 70 fill the height of 140. The offset shifts it from the centre of the frame.
// Returns null if the page view can't be created.
PageView* PunchView::addGrid(eng::Node* frame, eng::Vec2 offset) {
    PageView* grid = PageView::create({295, 140}, kGridPriority, 5, 8, 4);
    if (!grid) return nullptr;
    const eng::Size s = frame->contentSize();
    grid->setAnchorPoint({0.5f, 0.5f});
    // Makes the position refer to the anchor set above, without which the grid would not be
    // centred on the point given next.
    grid->setIgnoreAnchorForPosition(false);
    grid->setPosition(s.width / 2 + offset.x, s.height / 2 + offset.y);
    frame->addChild(grid);
    for (int i = 0; i < kCells; ++i) {
        TableCellView* cell = TableCellView::create(kCell, nullptr, nullptr, {75, 70}, AlignCenter);
        if (!cell) continue;
        cell->setTag(i);
        cell->sortedIndex = i;
        grid->addCellItem(cell);
    }
    return grid;
}

void PunchView::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, kPriority, false);
}

// Keeps the dot's height and recomputes its x from the page, counted from 0: page 2 gives -40 +
// 40, the middle of the panel.
void PunchView::equipPageSwitched(int page) {
    if (eng::Sprite* dot = m_dots[0]) dot->setPosition(m_fRightWidth / 2 - 40 + 20.0f * page, dot->position().y);
}

void PunchView::gemPageSwitched(int page) {
    if (eng::Sprite* dot = m_dots[1]) dot->setPosition(m_fRightWidth / 2 - 40 + 20.0f * page, dot->position().y);
}
