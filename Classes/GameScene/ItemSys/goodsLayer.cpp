/*
 * Shows the goods of one shop kind and opens the quantity dialog for the one pressed. Table kinds
 * read their goods while the layer is built; the VIP kind starts empty and is rebuilt from the
 * store each time the server's list arrives. Paged kinds put cells in a page view with dots, the
 * others put menus in a scrolling grid. In both, an item's tag is its index in m_goods, which
 * links a press to its goods. Purchase answers come back as notifications, and for the scrolling
 * kinds they update the balance label.
 */
#include "GameScene/ItemSys/goodsLayer.h"

#include <cstdio>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/csv.h"
#include "Common/records/bag.h"
#include "Common/records/shop.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/ItemSys/buyGoodsLayer.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/PageView.h"
#include "UIComponent/PressableItem.h"
#include "UIComponent/ScrollView.h"
#include "UIComponent/TableCellView.h"
#include "UIComponent/WidgetSupport.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;

namespace {

constexpr const char* kResponse = "gmm_cs_update_server_response_data";
constexpr const char* kBuyResult = "tradeSys_buy_goods";
constexpr const char* kExchangeResult = "exchange_tupu_result";
constexpr const char* kHonourUpdate = "update_player_honour";
constexpr const char* kGridBackground = "ui/TradeSys/ui_bg_saleGoods.png";
constexpr const char* kCellBackground = "ui/TradeSys/ui_bg_GoodsCell.png";
constexpr const char* kVipCellBackground = "ui/TradeSys/ui_bg_good_cell_red.png";
constexpr const char* kBlankCell = "ui/TradeSys/non.png";
constexpr const char* kYuanbaoIcon = "ui/public/ui_icon_yuanbao_b.png";
constexpr const char* kTokenIcon = "ui/public/ui_icon_lingpai.png";
constexpr const char* kStrip = "ui/TradeSys/ui_bg_yuanbao.png";
constexpr const char* kDot = "ui/TradeSys/ui_icon_point_n.png";
constexpr const char* kDotLit = "ui/TradeSys/ui_icon_point_s.png";
constexpr const char* kCharMap = "font/tuffy_bold_italic-charmap.png";
constexpr float kDotX = 185;
constexpr float kDotStep = 15;
constexpr float kDotY = 290;
constexpr int kDotTag = 77;
constexpr int kDialogZ = 100;
constexpr int kTipZ = 101;
constexpr uint32_t kHonourShop = 1;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }
player_subset* player() { return store()->getPlayer(); }

// Related kinds share a table: both honour kinds use one, both token kinds another. The VIP kind
// has none because its goods come from the server, and null makes readCSV stop at once.
const csv_s* tableOf(int kind) {
    switch (kind) {
        case kShopYuanbao: return store()->getTradeSysGoodsTable();
        case kShopHonour:
        case kShopArenaHonour: return store()->getHonourGoodsTable();
        case kShopTokens:
        case kShopTupu: return store()->getTupuGoodsTable();
        default: return nullptr;
    }
}

std::string number(int64_t v) { return std::to_string(v); }

}  // namespace

goodsLayer* goodsLayer::create(eng::Size size, int priority, int kind) {
    return eng::initAndAutorelease(new goodsLayer, &goodsLayer::initWithKind, size, priority, kind);
}

// The purchase and honour observers are added while the layer is built and are not removed in
// onExit, so they must go here, or the center would call a destroyed layer.
goodsLayer::~goodsLayer() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool goodsLayer::initWithKind(eng::Size size, int priority, int kind) {
    if (!eng::Layer::init()) return false;
    m_nPriority = priority;
    m_nKind = kind;
    setContentSize(size);
    setTouchEnabled(true);

    m_pContainer = eng::Node::create();
    m_pContainer->setContentSize(size);
    // With its anchor in the middle and placed at the middle, the container covers exactly the
    // layer's own rectangle.
    m_pContainer->setIgnoreAnchorForPosition(false);
    m_pContainer->setAnchorPoint({0.5f, 0.5f});
    m_pContainer->setPosition(size.width / 2, size.height / 2);
    addChild(m_pContainer, 3);

    eng::NotificationCenter& nc = eng::NotificationCenter::shared();
    if (kind == kShopYuanbao || kind == kShopHonour || kind == kShopTokens || kind == kShopVip) {
        kit::addSprite(this, kGridBackground, {0, 0}, {0, 0});
        if (kind == kShopVip) {
            nc.addObserver(this, &goodsLayer::responseFromServer, kResponse);
            m_bObservesVip = true;
            kit::addSprite(this, kStrip, {0, 0.5f}, {157, -35}, 40);
            schedule(&goodsLayer::updataCount, 1.0f);
            m_nSecondsLeft = 0;
            // The VIP kind returns before any cells are made: updateVipShopData adds the cells,
            // the blanks and the page view when the list arrives.
            return true;
        }
        // The order matters: readCSV counts the goods and makes their cells, addBlankCells fills
        // the last page from that count, and publicPart puts the finished cells into pages.
        readCSV();
        addBlankCells();
        publicPart();
    } else if (kind == kShopArenaHonour) {
        initRyLayer();
        readCSV();
        // Must follow readCSV, since the grid takes the items that exist at this moment.
        createScrollView();
        nc.addObserver(this, &goodsLayer::UseRyBuyGoodsResult, kBuyResult);
        nc.addObserver(this, &goodsLayer::UpDatePlayerHonour, kHonourUpdate);
    } else if (kind == kShopTupu) {
        initTupuLayer();
        readCSV();
        createScrollView();
        nc.addObserver(this, &goodsLayer::UseLpBuyGoodsResult, kExchangeResult);
    }
    return true;
}

void goodsLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

// Touches are swallowed only when this returns true, so a grid that is hidden, itself or through
// an ancestor, lets them pass to whatever is shown instead.
bool goodsLayer::touchBegan(eng::Touch*) { return isVisible() && widget_support::ancestorsVisible(*this); }

void goodsLayer::onExit() {
    // The flag is set only for the VIP kind and cleared here, so a second onExit does not remove
    // the observer and timer again.
    if (m_bObservesVip) {
        eng::NotificationCenter::shared().removeObserver(this, kResponse);
        unschedule(&goodsLayer::updataCount);
        m_bObservesVip = false;
    }
    eng::Layer::onExit();
}

// --- the goods ---

void goodsLayer::readCSV() {
    // Fills m_goods from the kind's table. Token kinds carry price and token id in that table; the
    // others carry only the goods id, and the price is looked up in the general goods table, in
    // the yuanbao or the honour column.
    const csv_s* table = tableOf(m_nKind);
    if (!table) return;
    const csv_s* goodsTable = store()->getGoodTable();
    const bool tokens = shop_goods::paysWithTokens(m_nKind);
    for (uint32_t row = kCsvFirstDataRow; row < table->rows; ++row) {
        const int r = static_cast<int>(row);
        shop_goods_s goods{};
        goods.goods_id = static_cast<uint32_t>(csv_int_f(table, r, "prop_id", 0));
        int64_t price = 0;
        if (tokens) {
            price = csv_int_f(table, r, "prop_lingpai_overlay", 0);
            goods.token_goods_id = static_cast<uint32_t>(csv_int_f(table, r, "prop_lingpai_id", 0));
            // Overwritten on each row, so it ends up with the token id of the last row.
            m_nTokenId = goods.token_goods_id;
            ++m_nCount;
        } else {
            const std::string id = std::to_string(goods.goods_id);
            const char* column = m_nKind == kShopYuanbao ? "prop_yuanbao" : "prop_rongy";
            price = csv_int_fid(goodsTable, id.c_str(), column, 0);
            if (price > 0) ++m_nCount;
        }
        // A missing price reads as 0 and means the goods are not offered here. The test is made on
        // the 64-bit value, because a negative price narrowed to 32 bits unsigned would turn into
        // a huge one.
        if (price <= 0) continue;
        goods.price = static_cast<uint32_t>(price);
        shop_goods::copyGoodsRow(&goods);
        addGoods(goods);
    }
}

void goodsLayer::addGoods(const shop_goods_s& goods) {
    // Stored before the item is built, since pageCell and gridItem read the goods back by index.
    // If the item cannot be made the goods stay in the list, so the indexes of later items still
    // match.
    m_goods.push_back(goods);
    const int index = static_cast<int>(m_goods.size()) - 1;
    if (shop_goods::isPaged(m_nKind)) {
        if (TableCellView* cell = pageCell(index)) m_cells.emplace_back(cell);
    } else if (eng::Node* item = gridItem(index)) {
        m_gridItems.emplace_back(item);
    }
}

void goodsLayer::addBlankCells() {
    // Fills up the last page. If a page held 8 cells, 10 goods would leave a remainder of 2, and
    // the loop from 2 to 7 would add 6 blanks. A full last page, or no goods at all, needs none.
    if (m_nCount % kCellsPerPage == 0) return;
    for (int i = m_nCount % kCellsPerPage; i < kCellsPerPage; ++i)
        if (TableCellView* blank = TableCellView::create(kBlankCell, nullptr, nullptr, kCellSize, AlignOrigin))
            m_cells.emplace_back(blank);
}

TableCellView* goodsLayer::pageCell(int index) {
    // The index must already be valid in m_goods; it also becomes the cell's tag, which
    // BuyGoodsLayer reads back on a press.
    const shop_goods_s& goods = m_goods[static_cast<size_t>(index)];
    TableCellView* cell = TableCellView::create(m_nKind == kShopVip ? kVipCellBackground : kCellBackground, nullptr,
                                                nullptr, kCellSize, AlignOrigin);
    if (!cell) return nullptr;
    cell->setTag(index);
    cell->setIcon(nullptr, nullptr);
    cell->setHandler(this, &goodsLayer::BuyGoodsLayer);
    kit::addLabel(cell, goods.name, 18, kit::kWhite, {0, 1}, {85, 70}, 1);
    // The price starts to the right of the currency mark, and the offset depends on which mark is
    // used: token picture, honour word or yuanbao picture.
    float priceX = 115;
    if (m_nKind == kShopTokens) {
        kit::addSprite(cell, kTokenIcon, {0, 0.5f}, {85, 30}, 1);
        priceX = 120;
    } else if (m_nKind == kShopHonour) {
        kit::addLabel(cell, "荣誉", 18, kit::kGreen, {0, 0.5f}, {85, 30}, 1);
        priceX = 125;
    } else {
        kit::addSprite(cell, kYuanbaoIcon, {0, 0.5f}, {85, 30}, 1);
    }
    kit::addLabel(cell, number(goods.price), 18, kit::kYellow, {0, 0.5f}, {priceX, 30}, 1);
    if (m_nKind == kShopVip) {
        kit::addSprite(cell, "ui/TradeSys/ui_bg_good_cell_zhekou.png", {0.5f, 0.5f}, {40, 57}, 2);
        if (eng::TextLabel* left = kit::label(number(goods.count_left), 18, kit::kWhite, {0, 0}, {60, 22})) {
            left->setHorizontalAlignment(eng::TextAlignment::Right);
            left->setPosition(10, 11);
            cell->addChild(left, 2);
        }
    }
    // Goods without an icon name keep a plain cell; otherwise the path would be just the folder.
    if (goods.icon[0]) {
        if (eng::Sprite* icon = kit::tableSprite(std::string("icon/") + goods.icon)) {
            icon->setAnchorPoint({0, 0.5f});
            icon->setPosition(15, kCellSize.height / 2);
            cell->addChild(icon, 1);
        }
    }
    return cell;
}

void goodsLayer::publicPart() {
    // This also destroys the old page view and dots, so both pointers are cleared before anything
    // new is made. The cells are held by m_cells as well and are added again below.
    m_pContainer->removeAllChildren(true);
    m_pPageView = nullptr;
    m_pDot = nullptr;
    // Rounds up: if a page held 8 cells, 10 goods would give (10 + 7) / 8 = 2 pages. Zero goods
    // give zero pages and no plain dots.
    const int pages = (m_nCount + kCellsPerPage - 1) / kCellsPerPage;
    for (int i = 0; i < pages; ++i)
        kit::addSprite(m_pContainer, kDot, {0.5f, 0.5f}, {kDotX + kDotStep * i, kDotY}, 0, kDotTag);
    // The lit dot lies one step above the plain ones and starts on the first. It is not given
    // kDotTag, which lets pageDots tell the plain dots apart.
    m_pDot = kit::addSprite(m_pContainer, kDotLit, {0.5f, 0.5f}, {kDotX, kDotY}, 1);
    m_pPageView = PageView::create({420, 273}, m_nPriority, pages, kCellsPerPage, kColumns);
    if (!m_pPageView) return;
    m_pPageView->setAnchorPoint({0, 0});
    m_pPageView->setPosition(11, 5);
    m_pPageView->setPageSwitchHandler(this, &goodsLayer::PageHandler);
    m_pContainer->addChild(m_pPageView, 10);
    for (const auto& cell : m_cells) m_pPageView->addCellItem(cell.get());
}

void goodsLayer::PageHandler(int page) {
    // Pages count from 0, so page 2 moves the lit dot to 185 + 15 * 2 = 215, on top of the third
    // plain dot.
    if (m_pDot) m_pDot->setPosition(kDotX + kDotStep * page, kDotY);
}

std::vector<eng::Sprite*> goodsLayer::pageDots() const {
    std::vector<eng::Sprite*> out;
    for (eng::Node* c : m_pContainer->children())
        if (c->tag() == kDotTag)
            if (auto* s = dynamic_cast<eng::Sprite*>(c)) out.push_back(s);
    return out;
}

// --- the scrolling kinds ---

eng::Node* goodsLayer::gridItem(int index) {
    // Returns a menu wrapped around the item, since the grid holds menus here. The tag stays on
    // the item, because the item is the sender that BuyGoodsLayer receives.
    const shop_goods_s& goods = m_goods[static_cast<size_t>(index)];
    eng::Sprite* normal = eng::Sprite::create(kCellBackground);
    eng::Sprite* selected = eng::Sprite::create(kCellBackground);
    if (!normal || !selected) return nullptr;
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, selected, nullptr, this, &goodsLayer::BuyGoodsLayer);
    item->setTag(index);
    kit::addLabel(item, goods.name, 18, kit::kWhite, {0, 1}, {85, 70}, 1);
    if (m_nKind == kShopArenaHonour)
        kit::addLabel(item, "荣誉:", 18, kit::kYellow, {0, 0.5f}, {85, 30}, 1);
    else
        kit::addSprite(item, kTokenIcon, {0, 0.5f}, {85, 30}, 1);
    kit::addLabel(item, number(goods.price), 18, kit::kYellow, {0, 0.5f}, {130, 30}, 1);
    if (goods.icon[0]) {
        if (eng::Sprite* icon = kit::tableSprite(std::string("icon/") + goods.icon)) {
            icon->setAnchorPoint({0, 0.5f});
            icon->setPosition(15, item->contentSize().height / 2);
            item->addChild(icon, 1);
        }
    }
    // The menu uses the layer's own priority, while the scroll view takes one step earlier.
    GxMenuEx* menu = GxMenuEx::menuWithItem(m_nPriority, item, true);
    menu->setPosition(0, 0);
    menu->setContentSize(kCellSize);
    item->setAnchorPoint({0, 0});
    item->setPosition(0, 0);
    return menu;
}

void goodsLayer::createScrollView() {
    GridView* grid = GridView::create();
    grid->setColumnNum(kColumns);
    grid->setGridCellSize(kCellSize);
    grid->setMargin({-2, 0, -50, 0, 4, 4});
    for (const auto& item : m_gridItems) grid->addGridCell(item.get());
    // The honour view is 55 lower than the token one; both start at the same corner.
    const eng::Size viewSize = m_nKind == kShopArenaHonour ? eng::Size{445, 345} : eng::Size{445, 400};
    ScrollView* view = ScrollView::create(viewSize, m_nPriority - 1);
    if (!view) return;
    view->setLockedVertical(true);
    view->setGridView(grid);
    view->setPosition(255, 37);
    addChild(view, 5);
}

void goodsLayer::initRyLayer() {
    kit::addSprite(this, "ui/TradeSys/ui_bg_rongyu.png", {0, 0}, {245, 30});
    kit::addSprite(this, "ui/TradeSys/p_icon.png", {0.5f, 0}, {149, 150});
    if (eng::Sprite* board = kit::addSprite(this, "ui/TradeSys/news_tips_bg.png", {0.5f, 0}, {145, 100})) {
        const eng::Size b = board->contentSize();
        kit::addLabel(board, "欢迎来到荣誉商城！", 18, kit::kGreen, {0, 1}, {10, b.height - 25});
    }
    eng::Sprite* strip = kit::addSprite(this, "ui/TradeSys/ui_bg_Ry.png", {0.5f, 0}, {145, 30});
    // If the strip picture fails to load, the balance is placed on the layer itself at a fixed
    // height, so m_pBalance can still be shown and updated.
    eng::Node* holder = strip ? static_cast<eng::Node*>(strip) : this;
    const float y = strip ? strip->contentSize().height / 2 : 45;
    kit::addLabel(holder, "荣誉值:", 18, kit::kGreen, {0, 0.5f}, {5, y});
    m_pBalance = kit::addLabel(holder, number(player()->honour), 18, kit::kYellow, {0, 0.5f}, {68, y});
}

void goodsLayer::initTupuLayer() {
    const eng::Size size = contentSize();
    kit::addSprite(this, "ui/public/ui_public_window_bg2.png", {0, 0}, {0, 0});
    eng::Sprite* normal = eng::Sprite::create("ui/public/ui_btn_close.png");
    eng::Sprite* pressed = eng::Sprite::create("ui/public/ui_btn_close.png");
    if (normal && pressed) {
        pressed->setScale(1.1f);
        eng::MenuItemSprite* close = eng::MenuItemSprite::create(normal, pressed, nullptr, this, &goodsLayer::CloseSys);
        close->setAnchorPoint({0.5f, 0.5f});
        close->setPosition(size.width - 5, size.height - 20);
        // Ten steps before the layer, and so also ahead of the scroll view at one step, so the
        // close button gets its touch first.
        GxMenuEx* menu = GxMenuEx::create(m_nPriority - 10, close);
        menu->setPosition(0, 0);
        addChild(menu, 20);
    }
    kit::addSprite(this, "ui/TradeSys/ui_bg_tupu.png", {0, 0}, {245, 30});
    kit::addSprite(this, "ui/TradeSys/p_icon.png", {0.5f, 0}, {149, 150});
    if (eng::Sprite* board = kit::addSprite(this, "ui/TradeSys/news_tips_bg.png", {0.5f, 0}, {145, 100})) {
        const eng::Size b = board->contentSize();
        kit::addLabel(board, "欢迎来到图谱商城！", 18, kit::kGreen, {0, 1}, {10, b.height - 25});
    }
    eng::Sprite* strip = kit::addSprite(this, kStrip, {0.5f, 0}, {145, 30});
    eng::Node* holder = strip ? static_cast<eng::Node*>(strip) : this;
    const float y = strip ? strip->contentSize().height / 2 : 45;
    kit::addSprite(holder, kTokenIcon, {0, 0.5f}, {5, y});
    // The token balance is no stored player value; it is counted from the bag, here and again in
    // setTokenLabel.
    m_pBalance = kit::addLabel(holder, number(shop_goods::bagCount(LINGPAI_GOODS_ID)), 18, kit::kYellow,
                               {0, 0.5f}, {40, y});
}

// --- buying ---

void goodsLayer::BuyGoodsLayer(eng::Ref* sender) {
    // Handles presses from both page cells and grid items, which is why the sender is taken as a
    // plain node and only its tag is used. An index outside m_goods is dropped before the click
    // sound plays.
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) return;
    const int index = node->tag();
    if (index < 0 || index >= static_cast<int>(m_goods.size())) return;
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    openDialog(m_goods[static_cast<size_t>(index)]);
}

void goodsLayer::openDialog(const shop_goods_s& goods) {
    // The dialog swallows every touch, and at eleven steps before the layer it comes ahead of the
    // close button at ten and the scroll view at one. With a layer priority of -100 they stand at
    // -111, -110 and -101.
    buyGoodsLayer* dialog = buyGoodsLayer::create(kDialogSize, m_nPriority - 11, goods, m_nKind);
    if (!dialog) return;
    dialog->setIgnoreAnchorForPosition(false);
    dialog->setAnchorPoint({0.5f, 0.5f});
    const eng::Size size = contentSize();
    if (shop_goods::isPaged(m_nKind))
        dialog->setPosition(235, 150);
    else
        dialog->setPosition(size.width / 2 + 115, size.height / 2 + 5);
    addChild(dialog, kDialogZ);
    m_dialog = dialog;
}

buyGoodsLayer* goodsLayer::currentDialog() const {
    // A dialog that has been taken off its parent counts as closed, even when the pointer is still
    // set, so guide steps do not act on it.
    buyGoodsLayer* dialog = m_dialog.get();
    return dialog && dialog->parent() ? dialog : nullptr;
}

void goodsLayer::tip(const char* text, int style) { kit::showTip(parent(), m_nPriority, text, style, kTipZ); }

void goodsLayer::UseRyBuyGoodsResult(const eng::NotificationPayload& payload) {
    const auto* res = static_cast<const buy_goods_res_s*>(payload.pointer());
    // The answer names the shop it belongs to. Only honour purchases pass, since the value below
    // is stored as the player's honour and another shop's value would overwrite it.
    if (!res || res->shop_type != kHonourShop) return;
    if (res->result == 0) {
        SoundPlayer::sharedSoundPlayer()->playEffect("music/effect/BE004.wav");
        tip("购买成功！", 1);
        // The answer carries the new balance itself, not the amount spent, so it replaces the
        // stored honour.
        player()->honour = res->value;
        if (m_pBalance) m_pBalance->setString(number(res->value));
    } else {
        tip(res->result == 1 ? "购买失败：荣誉不足！" : "购买失败！", 3);
    }
}

void goodsLayer::UseLpBuyGoodsResult(const eng::NotificationPayload& payload) {
    const auto* res = static_cast<const exchange_prop_res_s*>(payload.pointer());
    if (!res) return;
    if (res->result == 0) {
        SoundPlayer::sharedSoundPlayer()->playEffect("music/effect/BE004.wav");
        tip("购买成功！", 1);
        // No balance is taken from the answer: the label shows what the bag holds at this moment,
        // so the bag has to be updated before this notification is posted.
        setTokenLabel();
    } else {
        tip("购买失败！", 3);
    }
}

void goodsLayer::setTokenLabel() {
    if (m_pBalance) m_pBalance->setString(number(shop_goods::bagCount(LINGPAI_GOODS_ID)));
}

void goodsLayer::UpDatePlayerHonour(const eng::NotificationPayload&) {
    // The payload is ignored; the honour must already be stored in the player record when this is
    // posted.
    if (m_pBalance) m_pBalance->setString(number(player()->honour));
}

// --- the VIP list ---

void goodsLayer::responseFromServer(const eng::NotificationPayload& payload) {
    // The notification is shared by different server answers and its integer says which one
    // arrived, so anything but the VIP list is left alone.
    if (payload.intValue() != kVipListAnswer || m_nKind != kShopVip) return;
    updateVipShopData();
}

void goodsLayer::updateVipShopData() {
    // Marks the list as received, which allows updataCount to send one new request when the time
    // runs out.
    m_nRequestState = 1;
    // The page view lets go of its cells before the lists behind them are cleared. Cells and goods
    // are cleared together, because each cell's tag is an index into m_goods.
    if (m_pPageView) m_pPageView->removeAllPageCell();
    m_cells.clear();
    m_goods.clear();
    m_nCount = 0;
    for (const auto& row : store()->m_VipShopResVec) {
        if (!row) continue;
        shop_goods_s goods{};
        goods.goods_id = row->goods_id;
        goods.count_left = row->count_left;
        goods.price = row->price;
        // One countdown serves the whole list, so the last row's time is the one that stays.
        m_nSecondsLeft = static_cast<int>(row->seconds_left);
        shop_goods::copyGoodsRow(&goods);
        addGoods(goods);
        ++m_nCount;
    }
    addBlankCells();
    publicPart();
}

void goodsLayer::updataCount(float) {
    // The label is made on the first tick; if that fails, the next tick tries again.
    if (!m_pCountdown) {
        m_pCountdown = eng::CharMapLabel::create("0.00", kCharMap, 48, 64, ' ');
        if (m_pCountdown) {
            m_pCountdown->setColor(kit::kWhite);
            m_pCountdown->setScale(0.3f);
            m_pCountdown->setPosition(177, -41);
            addChild(m_pCountdown, 41);
        }
    }
    if (m_pCountdown) {
        if (m_nSecondsLeft < 1) {
            m_pCountdown->setString("");
        } else {
            char text[32];
            // Minutes are not wrapped into hours: 125 seconds gives "02 : 05" and 3700 gives "61 :
            // 40".
            std::snprintf(text, sizeof text, "%02d : %02d", m_nSecondsLeft / 60, m_nSecondsLeft % 60);
            m_pCountdown->setString(text);
        }
    }
    // The request goes out below zero, not at zero. From 1, a tick shows "00 : 01", the next
    // blanks the label and leaves -1, and the one after that sends. State 2 then holds back
    // further requests until an answer sets it to 1 again.
    if (m_nSecondsLeft < 0 && m_nRequestState == 1) {
        vip_shop_req_s req{player()->role_id};
        kit::sendRequest(kVipListRequest, &req, kVipShopReqDesc);
        m_nRequestState = 2;
    }
    --m_nSecondsLeft;
}

// --- guide steps and closing ---

void goodsLayer::doGuideByID(int step) {
    // Step 3 takes the layer off its parent, which could release the last reference while this
    // method is still running.
    eng::RefPtr<goodsLayer> keep(this);
    switch (step) {
        case 1:
            if (!m_goods.empty()) openDialog(m_goods.front());
            break;
        case 2:
            // The numbers differ between the two: steps 2 and 4 here are the dialog's steps 1,
            // confirm, and 2, cancel. Both do nothing when no dialog is open.
            if (buyGoodsLayer* dialog = currentDialog()) dialog->doGuideByID(1);
            break;
        case 3: CloseSys(nullptr); break;
        case 4:
            if (buyGoodsLayer* dialog = currentDialog()) dialog->doGuideByID(2);
            break;
        default: break;
    }
}

void goodsLayer::CloseSys(eng::Ref*) {
    // Removing the layer from its parent may drop the last reference to it, so one is held until
    // the method ends. An open dialog is a child and goes away with the other children.
    eng::RefPtr<goodsLayer> keep(this);
    removeAllChildren(true);
    removeFromParent(true);
}
