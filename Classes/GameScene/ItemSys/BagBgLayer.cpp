/*
 * Draws the bag's cells, money strips and sort button and repaints them as notifications arrive.
 * Setup makes a cell view for each bag info record, hands the views to the page view and then
 * fills them with icons and counts from the bag goods. A cell keeps only a goods id and a cell
 * index, so a tap looks the stack up again in GlobalDataMgr. Most repaints read the goods or
 * balances from there as well, so that data has to be updated before the notification is posted.
 */
#include "GameScene/ItemSys/BagBgLayer.h"

#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/csv.h"
#include "Common/records/bag_talent_requests.h"
#include "GameScene/ItemSys/EquipTipsLayer.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/RoleSys/FigureSys.h"
#include "GameScene/UI/qzCanOperateTipMgr.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/PageView.h"
#include "UIComponent/PressableItem.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"

namespace kit = item_window_kit;

namespace {

constexpr const char* kBackground = "scene/bagsys/s_bag_bg.png";
constexpr const char* kPageDot = "scene/bagsys/s_bagsys_btn_page.png";
constexpr const char* kPageLight = "scene/bagsys/s_bagsys_btn_light.png";
constexpr const char* kCellBackground = "ui/public/ui_public_icon_bg.png";
constexpr const char* kMoneyStrip = "scene/bagsys/scene_bag_bg_money.png";
constexpr const char* kSilverIcon = "scene/bagsys/scene_bag_silver.png";
constexpr const char* kYuanbaoIcon = "ui/public/ui_icon_yuanbao_b.png";
constexpr const char* kSortButton = "scene/bagsys/s_bag_btn_sort.png";
constexpr float kDotY = 290;
constexpr int kTipsZ = 0;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// The bag stack of a goods in a cell, looked up afresh.
const bag_goods_s* findStack(uint32_t goodsId, int cell) {
    // Both values must match: the same goods can lie in several cells, and a cell may have changed
    // its goods since it was drawn.
    for (const auto& goods : *store()->getBagGoodsVec())
        if (goods && goods->goods_id == goodsId && goods->cell == cell) return goods.get();
    return nullptr;
}

}  // namespace

BagBgLayer* BagBgLayer::create(eng::Size size, int priority, eng::Node* owner) {
    return eng::initAndAutorelease(new BagBgLayer, &BagBgLayer::initWithSize, size, priority, owner);
}

// The observers registered in initWithSize hold this object's address, so they must go before it
// does.
BagBgLayer::~BagBgLayer() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool BagBgLayer::initWithSize(eng::Size size, int priority, eng::Node* owner) {
    if (!initWithColor({0, 0, 0, 0}, size.width, size.height)) return false;
    m_nPriority = priority;
    m_owner = owner;
    setTouchEnabled(true);

    eng::Sprite* background = kit::addSprite(this, kBackground, {0, 0}, {17, 96});
    // If the picture is missing, the layer stands in as parent and its own width places the dots,
    // so the window still works.
    eng::Node* board = background ? static_cast<eng::Node*>(background) : this;
    const float width = background ? background->contentSize().width : size.width;
    // The dots are 15 apart and start 25 left of the middle. PageHandler moves the light along the
    // same steps.
    for (int i = 0; i < kPageCount; ++i) kit::addSprite(board, kPageDot, {0.5f, 0.5f}, {width / 2 - 25 + 15 * i, kDotY});
    m_pLight = kit::addSprite(board, kPageLight, {0.5f, 0.5f}, {width / 2 - 25, kDotY}, 1);

    // The cells must exist before the page view is filled from m_cells, and before
    // InitGoodsWithVec looks them up to put icons in them.
    GetCellData();
    m_pPageView = PageView::create({310, 299}, m_nPriority, kPageCount, kCellsPerPage, kColumns);
    if (m_pPageView) {
        m_pPageView->setPosition(7, -13);
        board->addChild(m_pPageView, 2);
        for (const auto& cell : m_cells) m_pPageView->addCellItem(cell.get());
    }

    const player_subset* player = store()->getPlayer();
    m_pSilverLabel = addMoneyStrip(60, kSilverIcon, player->bag_silver);
    m_pYuanbaoLabel = addMoneyStrip(27, kYuanbaoIcon, player->bag_yuanbao);

    if (eng::MenuItemSprite* sort = pressable_item::create(kSortButton, this, &BagBgLayer::SortGoods)) {
        sort->setAnchorPoint({0.5f, 0.5f});
        sort->setPosition(300, 60);
        m_pSort = sort;
        GxMenuEx* menu = GxMenuEx::create(m_nPriority, sort);
        menu->setPosition(0, 0);
        addChild(menu, 3);
    }

    InitGoodsWithVec();
    if (m_pPageView) m_pPageView->setPageSwitchHandler(this, &BagBgLayer::PageHandler);

    // Registered last, so a notification finds the cells and labels already built.
    auto& centre = eng::NotificationCenter::shared();
    centre.addObserver(this, &BagBgLayer::OperateGoods, "OperateGoods");
    centre.addObserver(this, &BagBgLayer::OperateMoney, "OperiteMoney");
    centre.addObserver(this, &BagBgLayer::ArmsEquip, "ArmsEquip");
    centre.addObserver(this, &BagBgLayer::UsePropReply, "UseProp");
    centre.addObserver(this, &BagBgLayer::OpenCell, "OpenCell");
    centre.addObserver(this, &BagBgLayer::AddGoods, "Add_Goods");
    centre.addObserver(this, &BagBgLayer::UpdateMoney, "update_money");
    centre.addObserver(this, &BagBgLayer::RemoveBagGoods, "remove_bag_goods");
    centre.addObserver(this, &BagBgLayer::SortBagGoods, "SORT_BAG_GOODS");
    return true;
}

void BagBgLayer::registerWithTouchDispatcher() {
    // The last argument is false, so this layer does not swallow the touches it takes, unlike the
    // confirmation popup, which passes true.
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, false);
}

eng::TextLabel* BagBgLayer::addMoneyStrip(float y, const char* icon, uint32_t amount) {
    eng::Sprite* strip = kit::addSprite(this, kMoneyStrip, {0, 0}, {17, y}, 1);
    eng::Node* holder = strip ? static_cast<eng::Node*>(strip) : this;
    // Without the strip picture the icon and label go straight onto the layer, and y takes the
    // place of the strip's middle.
    const float middle = strip ? strip->contentSize().height / 2 : y;
    kit::addSprite(holder, icon, {0, 0.5f}, {10, middle});
    eng::TextLabel* label = kit::addLabel(holder, std::to_string(amount), 18, kit::kGold, {0, 0.5f}, {40, middle});
    if (label) label->setOpacity(255);
    return label;
}

TableCellView* BagBgLayer::cellAt(int index) const {
    // An index out of range gives null, so callers can pass a cell number straight from a reply
    // and test the result.
    if (index < 0 || index >= cellCount()) return nullptr;
    return m_cells[static_cast<size_t>(index)].get();
}

void BagBgLayer::GetCellData() {
    for (const auto& info : *store()->getBagInfoVec()) {
        if (!info) continue;
        TableCellView* cell = TableCellView::create(kCellBackground, nullptr, nullptr, kCellSize, AlignCenter);
        if (!cell) continue;
        const int index = info->values[0];
        // The tag comes from the record, while cellAt goes by the place in m_cells. The two agree
        // only as long as the records are in cell order from 0 with no gap, so keep that order
        // when changing how they are filled.
        cell->setTag(index);
        cell->sortedIndex = index;
        cell->setHandler(this, &BagBgLayer::ShowEquipTips);
        cell->setDoubleClickHandler(this, &BagBgLayer::UseProp);
        m_cells.emplace_back(cell);
        ++m_nOpenedCells;
    }
}

void BagBgLayer::InitGoodsWithVec() {
    for (const auto& goods : *store()->getBagGoodsVec()) InitIconWithStruct(goods.get());
}

void BagBgLayer::InitIconWithStruct(const bag_goods_s* goods) {
    if (!goods || goods->type == 0) return;  // equipment pieces take no icon in the bag
    ChoosePropFromCSV(*goods);
}

void BagBgLayer::ChoosePropFromCSV(const bag_goods_s& goods) {
    if (goods.goods_id == 0) return;
    TableCellView* cell = cellAt(goods.cell);
    if (!cell) return;
    // The table is searched by the id as text, so goods 1203 is looked up as "1203". Goods without
    // a row or an icon name leave the cell as it was.
    const std::string id = std::to_string(goods.goods_id);
    const char* icon = csv_data_fid(store()->getGoodTable(), id.c_str(), "prop_icon");
    if (!icon) return;
    const std::string file = std::string("icon/") + icon;
    eng::Sprite* normal = kit::tableSprite(file);
    eng::Sprite* selected = kit::tableSprite(file);
    // Both pictures are loaded before the cell is touched, so a failure cannot leave it half
    // changed.
    if (!normal || !selected) return;
    cell->setIcon(normal, selected);
    // ShowEquipTips later finds the stack by this id and the tag, so both have to be set together
    // with the icon.
    cell->setUserInt(static_cast<intptr_t>(goods.goods_id));
    cell->setTag(goods.cell);
    setCount(cell, goods.count);
}

void BagBgLayer::setCount(TableCellView* cell, int count) {
    // The old number is removed first, as the count is replaced by a new label and not rewritten.
    kit::removeTagged(cell, kCountTag);
    eng::TextLabel* label = kit::label(std::to_string(count), 20, kit::kWhite, {1, 0});
    if (!label) return;
    // The right bottom corner is the fixed point, so longer numbers grow to the left and stay
    // inside the cell.
    label->setPosition(cell->contentSize().width - 15, 3);
    cell->addChild(label, 5, kCountTag);
}

void BagBgLayer::emptyCell(TableCellView* cell) {
    // Accepting null lets OpenCell pass on the result of cellAt without a test.
    if (!cell) return;
    kit::removeTagged(cell, kCountTag);
    cell->freeCell();
    // With the old id left in place, a tap could still open the tips of a stack that is no longer
    // drawn here.
    cell->setUserInt(0);
}

void BagBgLayer::ClearBagGoods() {
    for (const auto& cell : m_cells) emptyCell(cell.get());
}

void BagBgLayer::refreshOwnerBadges() {
    auto* figure = dynamic_cast<FigureSys*>(m_owner.get());
    // The cast gives null both when the owner is gone and when it is some other kind of node;
    // there are then no badges to refresh.
    if (!figure) return;
    qzCanOperateTipMgr::getInstance()->isHasUseDrug();
    figure->updateCanOperateTip();
}

void BagBgLayer::ShowEquipTips(eng::Ref* sender) {
    auto* cell = dynamic_cast<TableCellView*>(sender);
    if (!cell) return;
    const uint32_t goodsId = static_cast<uint32_t>(cell->userInt());
    const int index = cell->tag();
    if (!findStack(goodsId, index)) return;  // gone with a push since it was drawn
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    eng::Node* parent = this->parent();
    if (!parent) return;
    EquipTipsLayer* tips = EquipTipsLayer::create(kTipsSize, m_nPriority, static_cast<int>(goodsId),
                                                  EquipTipsLayer::kGoods, index);
    if (!tips) return;
    const eng::Size visible = eng::Director::instance().visibleSize();
    // The anchor must count for the position, because the point set below is meant for the middle
    // of the right edge of the tips.
    tips->setIgnoreAnchorForPosition(false);
    tips->setAnchorPoint({1, 0.5f});
    // The point is given in screen terms and converted for the parent. On a visible area of 800 by
    // 480 it is (340, 215).
    tips->setPosition(parent->convertToNodeSpace({visible.width / 2 - 60, visible.height / 2 - 25}));
    parent->addChild(tips, kTipsZ);
}

void BagBgLayer::UseProp(eng::Ref*) {}

void BagBgLayer::SortGoods(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(kSortSound);
    // Only the request goes out here and no cell moves; the cells are redrawn when SORT_BAG_GOODS
    // arrives.
    bag_sort_req_s req{store()->getPlayer()->role_id};
    kit::sendRequest(kSortRequest, &req, kBagSortReqDesc);
}

void BagBgLayer::PageHandler(int page) {
    // 135 is the first dot's place on a board 320 wide, 320 / 2 - 25, so a picture of another
    // width needs a new number here. Page 2 puts the light at 165.
    if (m_pLight) m_pLight->setPosition(135 + 15.0f * page, kDotY);
}

void BagBgLayer::OperateGoods(const eng::NotificationPayload& payload) {
    const auto* reply = static_cast<const operate_goods_res_s*>(payload.pointer());
    if (!reply) return;
    // A change to a stack already in the bag goes by the reply's cell and count. Otherwise a reply
    // whose destination is the bag draws the stack found in the store.
    if (reply->src_location == 0 && (reply->operation == 1 || reply->operation == 2) && reply->type != 0) {
        if (TableCellView* cell = cellAt(reply->cell)) {
            // A count of 0 clears the cell. A filled cell only gets a new number, so going from 5
            // to 3 keeps the icon. An empty cell is drawn in full from the stored stack, and
            // nothing happens if that stack is not found.
            if (reply->count == 0)
                emptyCell(cell);
            else if (!cell->isCellEmpty())
                setCount(cell, reply->count);
            else
                InitIconWithStruct(findStack(reply->goods_id, reply->cell));
        }
    } else if (reply->dst_location == 0) {
        InitIconWithStruct(findStack(reply->goods_id, reply->cell));
    }
    refreshOwnerBadges();
}

void BagBgLayer::setMoneyLabel(eng::TextLabel* label, const char* captionKey, uint32_t amount) {
    if (!label) return;
    // Writes the caption, a colon and the amount, so 1200 silver appears as the caption followed
    // by ":1200".
    label->setString(std::string(XMLParser::textOf(store()->getStrXML(), captionKey)) + ":" + std::to_string(amount));
}

void BagBgLayer::OperateMoney(const eng::NotificationPayload& payload) {
    const auto* reply = static_cast<const operate_money_res_s*>(payload.pointer());
    if (!reply) return;
    const player_subset* player = store()->getPlayer();
    // Here 0 means yuanbao and 1 silver, the reverse of the currency codes in OpenCell, so the two
    // cannot share one mapping. The amount is taken from the player record and not from the reply.
    if (reply->money_type == 0) setMoneyLabel(m_pYuanbaoLabel, "gold", player->bag_yuanbao);
    if (reply->money_type == 1) setMoneyLabel(m_pSilverLabel, "silver", player->bag_silver);
}

void BagBgLayer::UsePropReply(const eng::NotificationPayload&) {
    SoundPlayer::sharedSoundPlayer()->playEffect(kUseSound);
}

void BagBgLayer::OpenCell(const eng::NotificationPayload& payload) {
    const auto* reply = static_cast<const open_cell_res_s*>(payload.pointer());
    // A result other than 0 leaves the cells and balances as they were.
    if (!reply || reply->result != 0) return;
    if (reply->store_kind == 0) emptyCell(cellAt(reply->cell));
    player_subset* player = store()->getPlayer();
    if (reply->currency == 0) {
        // The reply carries the balance after the purchase. Storing it in the player record lets
        // later readers, such as the price check of the confirmation popup, see the new amount.
        player->bag_silver = reply->balance;
        setMoneyLabel(m_pSilverLabel, "silver", reply->balance);
    } else if (reply->currency == 1) {
        player->bag_yuanbao = reply->balance;
        setMoneyLabel(m_pYuanbaoLabel, "gold", reply->balance);
    }
    ++m_nOpenedCells;
}

void BagBgLayer::AddGoods(const eng::NotificationPayload&) {
    // InitGoodsWithVec touches only cells that have a stack, so cells that have become empty must
    // be cleared first.
    ClearBagGoods();
    InitGoodsWithVec();
}

void BagBgLayer::UpdateMoney(const eng::NotificationPayload&) {
    const player_subset* player = store()->getPlayer();
    if (m_pYuanbaoLabel) m_pYuanbaoLabel->setString(std::to_string(player->bag_yuanbao));
    if (m_pSilverLabel) m_pSilverLabel->setString(std::to_string(player->bag_silver));
}

void BagBgLayer::RemoveBagGoods(const eng::NotificationPayload&) { ClearBagGoods(); }

void BagBgLayer::SortBagGoods(const eng::NotificationPayload&) {
    // This draws over the cells without clearing them. A cell left without a stack by the sort
    // loses its old icon only if a clear came before, such as the one on remove_bag_goods.
    InitGoodsWithVec();
    SoundPlayer::sharedSoundPlayer()->playEffect(kSortSound);
}
