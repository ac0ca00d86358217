/*
 * Draws a ranking list with a detail panel beside it. Nothing appears until the notification
 * arrives; each one clears the layer, copies up to ten rows from the global store and builds a
 * menu item per row inside a scroll view. The first row is selected at once, and a press on
 * another goes through selectRow to showSelected, which moves the marker and refills the panel.
 * m_rows holds the data and m_items the raw pointers to the items.
 */
#include "GameScene/ActivitySys/TianBangLayer.h"

#include <cstring>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/utf8fit.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/ScrollView.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace activity_kit;

namespace {

constexpr eng::Size kCellSize{307, 58};
constexpr eng::Size kViewSize{307, 315};
constexpr float kFigureDelay = 0.2f;
constexpr float kFigureScale = 0.7f;

// Reads no further than the field, so a name without a closing NUL is fine. At most one byte less
// than the field is kept, cut where utf8_fit allows.
std::string nameOf(const heromeet_player_res_s& row) {
    return std::string(row.name, utf8_fit(row.name, strnlen(row.name, sizeof row.name), sizeof row.name - 1));
}

}  // namespace

TianBangLayer* TianBangLayer::create(eng::Size size, int priority) {
    return eng::initAndAutorelease(new TianBangLayer, &TianBangLayer::init, size, priority);
}

bool TianBangLayer::init(eng::Size size, int priority) {
    if (!initAwardLayer(size, priority)) return false;
    eng::NotificationCenter::shared().addObserver(this, &TianBangLayer::initTianBangData, "competitive_TBplayer_init");
    return true;
}

bool TianBangLayer::touchBegan(eng::Touch*) {
    eng::log("window of TianBangLayer");
    return true;
}

// Any pair outside the four listed gives a null prefix, which showSelected must test before
// loading frames.
TianBangLayer::Figure TianBangLayer::figureOf(uint16_t sex, uint16_t school) {
    if (school == 1 && sex == 1) return {"a_hsn_0", 45};
    if (school == 1 && sex == 2) return {"a_hsnv_0", 40};
    if (school == 2 && sex == 1) return {"a_ryn_0", 45};
    if (school == 2 && sex == 2) return {"a_rynv_0", 40};
    return {nullptr, 0};
}

void TianBangLayer::initTianBangData(const eng::NotificationPayload&) {
    // The children die here, so every pointer and item kept from the last build is cleared along
    // with them. A stale m_pMarker would otherwise be used by showSelected further down.
    removeAllChildren(true);
    m_rows.clear();
    m_items.clear();
    m_pPanel = nullptr;
    m_pMarker = nullptr;
    m_pFigure = nullptr;
    m_nSelected = -1;
    if (eng::Sprite* d = placed("ui/public/ui_bg_divider.png", {0.5f, 0}, {m_size.width / 2 + 5, 22})) addChild(d);
    for (int i = 0; i < 3; ++i) {
        const std::string title = "ui/CompetitiveSys/icon_title_" + std::to_string(i) + ".png";
        // The three titles stand at x 85, 200 and 315.
        if (eng::Sprite* t = placed(title.c_str(), {0.5f, 1}, {85 + 115.f * static_cast<float>(i), m_size.height - 80}))
            addChild(t);
    }
    m_pPanel = placed("ui/CompetitiveSys/player_bg.png", {0, 0}, {m_size.width / 2 + 13, 30});
    if (m_pPanel) addChild(m_pPanel);

    for (const auto& row : *GlobalDataMgr::sharedGlobalDataMgr()->getHeromeetPlayerResVec()) {
        if (m_rows.size() == kShownRows) break;  // the first ten of a longer answer
        // Rows are copied, so a later selection does not depend on the store's list. Null entries
        // are skipped and don't count towards the ten.
        if (row) m_rows.push_back(*row);
    }
    GridView* grid = GridView::create();
    if (!grid) return;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(eng::Sprite::create("ui/CompetitiveSys/rankList_bg_n.png"),
                                                                eng::Sprite::create("ui/CompetitiveSys/rankList_bg_n.png"),
                                                                nullptr, this, eng::sel(&TianBangLayer::selectRow));
        // If no item came from the pictures, a plain node carries the row's labels instead.
        if (!item) item = eng::MenuItemSprite::create(eng::Node::create(), nullptr, nullptr, this,
                                                      eng::sel(&TianBangLayer::selectRow));
        if (!item) continue;
        // The tag is the row's index, which selectRow reads back.
        item->setTag(static_cast<int>(i));
        m_items.push_back(item);
        fillRow(item, m_rows[i]);
        // The item must already be in m_items, as showSelected looks it up there.
        if (i == 0) showSelected(0);
        if (GxMenuEx* menu = GxMenuEx::menuWithItems(m_nPriority, true, item, nullptr)) {
            menu->setPosition(0, 0);
            grid->addGridCell(menu);
        }
    }
    eng::log("Cell Number is:%d", grid->getGridCellAmout());
    grid->setColumnNum(1);
    grid->setGridCellSize(kCellSize);
    grid->setMargin({0, 0, -18, 0, 5, 5});
    grid->layout();
    ScrollView* view = ScrollView::create(kViewSize, m_nPriority - 1);
    if (!view) return;
    view->setLockedVertical(true);
    view->setPosition(55, 45);
    view->setGridView(grid);
    addChild(view, 100, kScrollTag);
}

void TianBangLayer::fillRow(eng::MenuItemSprite* item, const heromeet_player_res_s& row) {
    const float h = item->contentSize().height;
    // The top three get a picture, so rank 2 loads NO2.png; any other rank, 0 included, is written
    // as a number.
    if (row.rank >= 1 && row.rank <= 3) {
        const std::string picture = "ui/CompetitiveSys/NO" + std::to_string(row.rank) + ".png";
        if (eng::Sprite* rank = placed(picture.c_str(), {0.5f, 0.5f}, {30, h / 2})) item->addChild(rank, 5);
    } else {
        item->addChild(label(std::to_string(row.rank), 19, {0.5f, 0.5f}, {30, h / 2}, kYellow), 5);
    }
    item->addChild(label(std::to_string(row.level) + "级", 19, {0.5f, 0.5f}, {260, h / 2}, kYellow), 5);
    item->addChild(label(nameOf(row), 19, {0.5f, 1}, {145, h / 2 + 10}), 5);
}

void TianBangLayer::selectRow(eng::Ref* sender) {
    playEffect(SoundPlayer::kClickSound);
    auto* item = dynamic_cast<eng::Node*>(sender);
    // The tag is checked at both ends before it serves as an index, and a sender that is not a
    // node is ignored.
    if (!item || item->tag() < 0 || static_cast<size_t>(item->tag()) >= m_items.size()) return;
    showSelected(static_cast<size_t>(item->tag()));
}

// The index must be valid for both m_items and m_rows; it is not checked here.
void TianBangLayer::showSelected(size_t index) {
    m_nSelected = static_cast<int>(index);
    // There is one marker at a time: it is taken off the old item before a new one is put on the
    // chosen item.
    if (m_pMarker) m_pMarker->removeFromParent();
    m_pMarker = nullptr;
    eng::MenuItemSprite* item = m_items[index];
    m_pMarker = placed(kMarker, {0.5f, 0.5f}, {item->contentSize().width / 2, item->contentSize().height / 2});
    if (m_pMarker) item->addChild(m_pMarker);
    // Without the panel the selection and its marker still change.
    if (!m_pPanel) return;
    // Removes the previous name and figure. m_pFigure pointed to one of these children, so it is
    // cleared right after.
    m_pPanel->removeAllChildren(true);
    m_pFigure = nullptr;
    const heromeet_player_res_s& row = m_rows[index];
    const eng::Size p = m_pPanel->contentSize();
    m_pPanel->addChild(label(nameOf(row), 19, {0.5f, 1}, {p.width / 2, 335}, kYellow), 5);
    const Figure figure = figureOf(row.sex, row.job);
    // An unknown pair gets an empty sprite in place of the animation.
    eng::Sprite* body = figure.prefix ? loopFrames("%s%d.png", figure.prefix, 1, 10, kFigureDelay) : eng::Sprite::create();
    if (!body) return;
    body->setScale(kFigureScale);
    // The drop lowers the figure from the panel's middle: in a panel 340 high, a drop of 45 puts
    // it at 125.
    body->setPosition(p.width / 2, p.height / 2 - figure.drop);
    m_pPanel->addChild(body, 5);
    m_pFigure = body;
}
