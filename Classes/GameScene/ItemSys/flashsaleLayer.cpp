/*
 * Draws a two-cell sale panel and turns a press in a cell into the shared quantity dialog. Goods
 * rows are read from the csv once, while the panel is built, and a button's tag is an index into
 * those rows. Each "refresh_goods" post pairs the offers given to setOffers with those rows by
 * goods id and fills the cells. The last cell filled sets the one countdown, which RefreshTime
 * lowers by one per call, and reaching zero posts "refresh_goods" again. Offers must therefore be
 * set before the notification is posted.
 */
#include "GameScene/ItemSys/flashsaleLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/ResourcesManager.h"
#include "Common/qcsv.h"
#include "Common/utf8fit.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/ItemSys/ShopGoods.h"
#include "GameScene/ItemSys/buyGoodsLayer.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/time/Clock.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;

namespace {

constexpr const char* kRefresh = "refresh_goods";
constexpr int kFirstDataLine = 3;

eng::TextLabel* arial(const std::string& text, float size, eng::Vec2 anchor, eng::Vec2 at) {
    eng::TextLabel* l = eng::TextLabel::create(text, "Arial", size);
    if (!l) return nullptr;
    l->setAnchorPoint(anchor);
    l->setPosition(at);
    return l;
}

void copyText(char* out, size_t cap, const std::string& text) { utf8_copy(out, cap, text.data(), text.size()); }

// Hours are not wrapped into days and no part is padded: 3725 seconds gives "1:2:5" and 90000
// gives "25:0:0". A negative time is shown as "0:0:0".
std::string clockText(int64_t seconds) {
    seconds = std::max<int64_t>(seconds, 0);
    char text[40];
    std::snprintf(text, sizeof text, "%d:%d:%d", static_cast<int>(seconds / 3600), static_cast<int>(seconds % 3600 / 60),
                  static_cast<int>(seconds % 60));
    return text;
}

}  // namespace

flashsaleLayer* flashsaleLayer::create(eng::Size size, int priority) {
    return eng::initAndAutorelease(new flashsaleLayer, &flashsaleLayer::initWithSize, size, priority);
}

// The offset is in milliseconds and is cut to whole seconds before it is added, so an offset of
// 2999 adds 2. Offer end times are compared with this value, not with the device's own clock.
int64_t flashsaleLayer::serverSeconds() {
    const uint64_t offsetMs = GlobalDataMgr::sharedGlobalDataMgr()->getTimeSync()->offset;
    return eng::Clock::timeOfDay().seconds + static_cast<int64_t>(offsetMs / 1000);
}

bool flashsaleLayer::initWithSize(eng::Size size, int priority) {
    if (!eng::Layer::init()) return false;
    m_nPriority = priority;
    setContentSize(size);
    setTouchEnabled(true);
    eng::Sprite* bg = kit::addSprite(this, "ui/ui_bg_flashsale.png", {0, 0}, {0, 0});
    if (bg) bg->setScaleX(0.935f);
    // When the picture cannot be loaded the layer itself stands in, so the labels and cells below
    // have a node to hang on.
    m_pBackground = bg ? static_cast<eng::Node*>(bg) : this;
    readRows();
    const eng::Size b = m_pBackground->contentSize();
    m_pBackground->addChild(arial("剩余时间：", 18, {0, 0.5f}, {20, 275}), 2);
    m_pCountdown = arial("", 18, {0.5f, 0.5f}, {b.width / 2, 275});
    m_pBackground->addChild(m_pCountdown, 2);
    buildCell(0, {b.width / 2, 190});
    buildCell(1, {b.width / 2, 80});
    return true;
}

// The panel listens only between onEnter and onExit. A post made while it is off the scene does
// not reach it, so the cells need a new "refresh_goods" after it comes back.
void flashsaleLayer::onEnter() {
    eng::Layer::onEnter();
    eng::NotificationCenter::shared().addObserver(this, &flashsaleLayer::RefreshGoods, kRefresh);
}

void flashsaleLayer::onExit() {
    eng::NotificationCenter::shared().removeObserver(this, kRefresh);
    // Stops a timer that the panel's user set on this layer. onEnter does not start it again.
    unschedule(&flashsaleLayer::RefreshTime);
    eng::Layer::onExit();
}

void flashsaleLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

void flashsaleLayer::readRows() {
    const std::string path = ResourcesManager::sharedResoucesManager()->getAbsulotePath("csv/propbase.csv");
    ReadCSV csv(path);
    for (int line = kFirstDataLine; line < csv.getLineCount(); ++line) {
        blackmarket_prop_s row{};
        // Columns are read by position: 0 id, 1 name, 2 icon, 6 regular price. Text that is not a
        // number becomes 0 through strtoul. The describe field stays empty from the zeroed row.
        row.goods_id = static_cast<uint32_t>(std::strtoul(csv.getString(line, 0).c_str(), nullptr, 10));
        row.price = static_cast<uint32_t>(std::strtoul(csv.getString(line, 6).c_str(), nullptr, 10));
        copyText(row.name, sizeof row.name, csv.getString(line, 1));
        copyText(row.icon, sizeof row.icon, csv.getString(line, 2));
        // The position in m_rows is what the buttons carry as their tag, so the order must not
        // change once cells have been filled.
        m_rows.push_back(row);
    }
}

void flashsaleLayer::buildCell(int i, eng::Vec2 at) {
    Cell& cell = m_cells[static_cast<size_t>(i)];
    eng::Sprite* picture = kit::addSprite(m_pBackground, "ui/ui_bg_flashsaleCell.png", {0.5f, 0.5f}, at, 1);
    eng::Node* holder = picture ? static_cast<eng::Node*>(picture) : m_pBackground;
    cell.picture = holder;
    const eng::Size s = picture ? picture->contentSize() : eng::Size{180, 100};
    kit::addSprite(holder, "ui/ui_bg_panicbuying.png", {0, 1}, {0, s.height}, 1);
    cell.name = kit::addLabel(holder, "GoodsName", 18, kit::kWhite, {0, 0.5f}, {70, s.height - 20}, 2);
    kit::addLabel(holder, "原价:", 15, kit::kWhite, {0, 0.5f}, {70, s.height - 45}, 2);
    cell.regular = kit::addLabel(holder, " 0   ", 15, kit::kWhite, {0, 0.5f}, {110, s.height - 45}, 2);
    kit::addSprite(holder, "ui/ui_yuanbao.png", {0, 0.5f}, {150, s.height - 45}, 2);
    kit::addLabel(holder, "现价:", 15, kit::kWhite, {0, 0.5f}, {70, s.height - 65}, 2);
    cell.current = kit::addLabel(holder, " 0   ", 15, kit::kYellow, {0, 0.5f}, {110, s.height - 65}, 2);
    kit::addSprite(holder, "ui/ui_yuanbao.png", {0, 0.5f}, {150, s.height - 65}, 2);
    eng::Sprite* normal = eng::Sprite::create("ui/ui_buy_btn_n.png");
    eng::Sprite* pressed = eng::Sprite::create("ui/ui_buy_btn_t.png");
    // Without both button pictures the cell keeps its labels but has no buy button; cell.buy stays
    // null and fillCell checks for that.
    if (!normal || !pressed) return;
    eng::MenuItemSprite* buy =
        eng::MenuItemSprite::create(normal, pressed, nullptr, this, eng::sel(&flashsaleLayer::BuyPropLayer));
    // Tag -1 is no row, so BuyPropLayer ignores a press until fillCell stores a real one.
    buy->setTag(-1);
    for (eng::Node* face : {buy->normalImage(), buy->selectedImage()}) {
        const eng::Size f = face->contentSize();
        face->addChild(arial("购买", 20, {0.5f, 0.5f}, {f.width / 2, f.height / 2}));
    }
    buy->setPosition(s.width - 40, 20);
    // The layer swallows every touch at its own priority, so the menu has to come earlier or the
    // button would never be reached.
    GxMenuEx* menu = GxMenuEx::create(m_nPriority - 10, buy);
    menu->setPosition(0, 0);
    holder->addChild(menu, 3);
    cell.buy = buy;
}

void flashsaleLayer::RefreshGoods(const eng::NotificationPayload&) {
    // The position in the offers carries over from one cell to the next, so two cells never take
    // the same entry. With offer types 6, 2, 6 the first cell takes entry 0 and the second takes
    // entry 2.
    int next = 0;
    for (int i = 0; i < kCells; ++i) {
        while (next < static_cast<int>(m_offers.size()) && m_offers[static_cast<size_t>(next)].type != kFlashSale) ++next;
        if (next >= static_cast<int>(m_offers.size())) return;
        const blackmarket_res_s& offer = m_offers[static_cast<size_t>(next++)];
        const auto row = std::find_if(m_rows.begin(), m_rows.end(),
                                      [&](const blackmarket_prop_s& r) { return r.goods_id == offer.goods_id; });
        // A goods id missing from the table leaves this cell as it was.
        if (row != m_rows.end()) fillCell(i, offer, static_cast<int>(row - m_rows.begin()));
    }
}

// The offer must be a reference into m_offers, not a copy, because its index is worked out from
// its address further down. The row must be a valid index into m_rows.
void flashsaleLayer::fillCell(int i, const blackmarket_res_s& offer, int row) {
    Cell& cell = m_cells[static_cast<size_t>(i)];
    const blackmarket_prop_s& goods = m_rows[static_cast<size_t>(row)];
    if (cell.name) cell.name->setString(goods.name);
    if (cell.iconMenu) cell.iconMenu->removeFromParent(true);
    // Cleared at once, so that if the new pictures fail to load the cell does not keep a pointer
    // to the removed menu.
    cell.iconMenu = nullptr;
    const std::string file = std::string("icon/") + goods.icon;
    eng::Sprite* normal = kit::tableSprite(file);
    eng::Sprite* pressed = kit::tableSprite(file);
    if (normal && pressed && cell.picture) {
        eng::MenuItemSprite* icon =
            eng::MenuItemSprite::create(normal, pressed, nullptr, this, eng::sel(&flashsaleLayer::BuyPropLayer));
        icon->setTag(row);
        icon->setAnchorPoint({0, 0});
        icon->setPosition(10, 10);
        GxMenuEx* menu = GxMenuEx::create(m_nPriority - 10, icon);
        menu->setPosition(0, 0);
        cell.picture->addChild(menu, 3);
        cell.iconMenu = menu;
    }
    if (cell.regular) cell.regular->setString(std::to_string(goods.price));
    if (cell.current) cell.current->setString(std::to_string(offer.price));
    if (cell.buy) cell.buy->setTag(row);
    cell.offer = static_cast<int>(&offer - m_offers.data());
    // Both sides are signed 64-bit, so an end time already past gives a negative number that is
    // raised to 0 instead of wrapping to a huge one.
    m_nSecondsLeft = std::max<int64_t>(0, static_cast<int64_t>(offer.end_time) - serverSeconds());
    showTime();
}

void flashsaleLayer::showTime() {
    if (m_pCountdown) m_pCountdown->setString(clockText(m_nSecondsLeft));
}

void flashsaleLayer::RefreshTime(float) {
    // Once at zero, further ticks do nothing, so the end of a sale is announced once and not on
    // every tick.
    if (m_nSecondsLeft <= 0) return;
    --m_nSecondsLeft;
    showTime();
    if (m_nSecondsLeft > 0) return;
    eng::log("活动结束！");
    // Observers of the post may remove this panel; the extra reference keeps it alive until the
    // call returns.
    eng::RefPtr<flashsaleLayer> keep(this);
    eng::NotificationCenter::shared().post(kRefresh);
}

void flashsaleLayer::BuyPropLayer(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button || !parent()) return;
    const int row = button->tag();
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    const blackmarket_prop_s& goods = m_rows[static_cast<size_t>(row)];
    shop_goods_s record{};
    record.goods_id = goods.goods_id;
    record.price = goods.price;
    // The regular price is the fallback. The pressed button is matched to its cell, directly for
    // the buy button or through its menu for the icon, and that cell's offer price replaces it.
    // Goods at 100 offered for 60 open the dialog at 60.
    for (const Cell& cell : m_cells)
        if (cell.buy == button || (cell.iconMenu && button->parent() == cell.iconMenu))
            if (cell.offer >= 0 && cell.offer < static_cast<int>(m_offers.size()))
                record.price = m_offers[static_cast<size_t>(cell.offer)].price;
    shop_goods::copyGoodsRow(&record);
    buyGoodsLayer* dialog = buyGoodsLayer::create(kDialogSize, m_nPriority - 10, record, kShopYuanbao);
    if (!dialog) return;
    dialog->setIgnoreAnchorForPosition(false);
    dialog->setAnchorPoint({0.5f, 0.5f});
    dialog->setPosition(kit::screenCentreIn(parent()));
    // The dialog is a child of the parent, not of this panel, so it stays open when the panel is
    // removed.
    parent()->addChild(dialog, 100);
}
