/*
 * Draws the popup for one of its two modes and turns its confirm button into a request. The mode
 * given at creation decides both the text that initWithGoods draws and the request that
 * DiscardEquipAffirm sends, which is filled from the goods, store and cell count saved at
 * creation. For buying cells the price is read once and compared with the player's balance on
 * confirmation; too little money shows a timed warning and leaves the popup open. A sent request
 * ends in close(), as cancelling does.
 */
#include "GameScene/ItemSys/AffirmTipsLayer.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/ResourcesManager.h"
#include "Common/XMLParser.h"
#include "Common/csv.h"
#include "Common/helpers.h"
#include "Common/records/shop.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/events/NotificationCenter.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;

namespace {

constexpr eng::Color3B kRed{255, 0, 0};

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }
const char* text(const char* key) { return XMLParser::textOf(store()->getStrXML(), key); }

// Lets a unique_ptr release a parsed table through free_csv on every way out of readCellPrice.
struct TableFree {
    void operator()(csv_s* t) const { free_csv(t); }
};
// The file text is released with std::free, so it must not be held by a unique_ptr with the
// default delete.
struct TextFree {
    void operator()(char* t) const { std::free(t); }
};

// A button of the two popup pictures with a caption in Arial 20.
eng::MenuItemSprite* button(const char* key, eng::Ref* target, eng::ObjectSel action) {
    eng::Sprite* normal = eng::Sprite::create("ui/public/ui_btn_n.png");
    eng::Sprite* pressed = eng::Sprite::create("ui/public/ui_btn_t.png");
    // Without both pictures there is no button; the caller then leaves it out of the menu and the
    // popup still opens.
    if (!normal || !pressed) return nullptr;
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, pressed, nullptr, target, action);
    // The normal and the pressed picture each need their own caption, since a label can be the
    // child of only one node.
    for (eng::Node* face : {item->normalImage(), item->selectedImage()}) {
        const eng::Size s = face->contentSize();
        eng::TextLabel* l = eng::TextLabel::create(text(key), "Arial", 20);
        if (!l) continue;
        l->setPosition(s.width / 2, s.height / 2);
        face->addChild(l);
    }
    return item;
}

}  // namespace

AffirmTipsLayer* AffirmTipsLayer::create(eng::Size size, int priority, const bag_goods_s* goods, int storeKind, int mode,
                                         int openedCells) {
    return eng::initAndAutorelease(new AffirmTipsLayer, &AffirmTipsLayer::initWithGoods, size, priority, goods,
                                   storeKind, mode, openedCells);
}

// Both results are set to 0 before anything can fail, so each early return leaves valid prices.
// The caller must pass two non-null pointers.
void AffirmTipsLayer::readCellPrice(int storeKind, int openedCells, int* silver, int* yuanbao) {
    *silver = 0;
    *yuanbao = 0;
    const char* name = storeKind == 1 ? "csv/moneyshop.csv" : "csv/baginfo.csv";
    const std::string path = ResourcesManager::sharedResoucesManager()->getAbsulotePath(name);
    int32_t length = 0;
    std::unique_ptr<char, TextFree> data(filedata(path.c_str(), &length));
    if (!data) {
        log_perror("filedata:");
        return;
    }
    // The text is declared before the table and so is destroyed after it, which keeps it alive for
    // as long as the table is in use.
    std::unique_ptr<csv_s, TableFree> table(parse_csv(data.get(), static_cast<uint32_t>(length)));
    if (!table || openedCells < 0) return;
    // The row of the next cell lies as many rows below the first data row as there are cells open:
    // with 20 open, that is the first data row plus 20.
    const int row = static_cast<int>(kCsvFirstDataRow) + openedCells;
    // Store 1 has silver in column 1 and yuanbao in column 2; for the other table they are columns
    // 2 and 3.
    const int silverColumn = storeKind == 1 ? 1 : 2;
    const char* s = csv_data(table.get(), row, silverColumn);
    const char* y = csv_data(table.get(), row, silverColumn + 1);
    *silver = s ? std::atoi(s) : 0;
    *yuanbao = y ? std::atoi(y) : 0;
}

bool AffirmTipsLayer::initWithGoods(eng::Size size, int priority, const bag_goods_s* goods, int storeKind, int mode,
                                    int openedCells) {
    if (!initWithColor({156, 25, 255, 48}, size.width, size.height)) return false;
    m_nPriority = priority;
    m_nMode = mode;
    m_nStoreKind = storeKind;
    m_nOpenedCells = openedCells;
    // A copy, so the popup does not depend on the caller's entry staying alive until the button is
    // pressed. A null pointer leaves the zeroed goods.
    if (goods) m_goods = *goods;
    setTouchEnabled(true);
    const float W = size.width;
    const float H = size.height;

    eng::Sprite* bg = kit::addSprite(this, "ui/ui_bg_affirm.png", {0.5f, 0.5f}, {W / 2, H / 2});
    // With no background picture the layer itself takes its place, so the menu below always has a
    // parent.
    m_pBackground = bg ? static_cast<eng::Node*>(bg) : this;
    if (mode == kDiscard) {
        kit::addLabel(this, text("warm_word"), 22, kRed, {0.5f, 0.5f}, {W / 2, H / 2 + 20}, 2);
    } else {
        readCellPrice(storeKind, openedCells, &m_nSilverPrice, &m_nYuanbaoPrice);
        // Silver wins whenever its price is not 0, even if the row has a yuanbao price as well. A
        // row with 0 and 150 is sold for 150 yuanbao.
        m_nCurrency = m_nSilverPrice != 0 ? kSilver : kYuanbao;
        const int price = m_nCurrency == kSilver ? m_nSilverPrice : m_nYuanbaoPrice;
        const std::string priceText = std::to_string(price) + " " + text(m_nCurrency == kSilver ? "silver" : "gold");
        kit::addLabel(this, text("is_cost"), 22, kRed, {0.5f, 0.5f}, {W / 2 - 90, H / 2 + 20}, 2);
        kit::addLabel(this, priceText, 22, kRed, {0.5f, 0.5f}, {W / 2, H / 2 + 20}, 2);
        kit::addLabel(this, text("open_bag_cell"), 22, kRed, {0.5f, 0.5f}, {W / 2 - 50, H / 2}, 2);
    }
    GxMenuEx* menu = GxMenuEx::create(m_nPriority - 1);
    menu->setPosition(0, 0);
    if (eng::MenuItemSprite* ok = button("affirm", this, eng::sel(&AffirmTipsLayer::DiscardEquipAffirm))) {
        ok->setPosition(255, 10);
        menu->addChild(ok);
    }
    if (eng::MenuItemSprite* cancel = button("cancel", this, eng::sel(&AffirmTipsLayer::DiscardEquipCancel))) {
        cancel->setPosition(20, 10);
        menu->addChild(cancel);
    }
    // As a child of the background, the menu has its button positions measured from that picture's
    // corner and not from the layer's.
    m_pBackground->addChild(menu, 3);
    return true;
}

void AffirmTipsLayer::registerWithTouchDispatcher() {
    // The priority is read here, which is why initWithGoods stores it before it enables touch.
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

void AffirmTipsLayer::DiscardEquipAffirm(eng::Ref*) {
    player_subset* player = store()->getPlayer();
    if (m_nMode == kDiscard) {
        operate_goods_req_s req{1, m_goods.count, m_goods.cell, static_cast<uint16_t>(m_nStoreKind), 0,
                                m_goods.type, m_goods.goods_id, player->role_id};
        kit::sendRequest(kDiscardRequest, &req, kOperateGoodsReqDesc);
    } else {
        // Widening the balance to 64 bits keeps the comparison with the int price signed. With a
        // price of 500, a balance of 499 is short and 500 is enough.
        const bool shortSilver = m_nCurrency == kSilver && static_cast<int64_t>(player->bag_silver) < m_nSilverPrice;
        const bool shortYuanbao =
            m_nCurrency == kYuanbao && static_cast<int64_t>(player->bag_yuanbao) < m_nYuanbaoPrice;
        if (shortSilver || shortYuanbao) {
            showWarning();
            // Returning here keeps the popup open, and no request or waiting overlay follows.
            return;
        }
        open_cell_req_s req{static_cast<uint16_t>(m_nOpenedCells), static_cast<uint16_t>(m_nStoreKind),
                            player->role_id};
        kit::sendRequest(kOpenCellRequest, &req, kOpenCellReqDesc);
    }
    // close() gives up the parent's reference, and an observer of the post may do so earlier. This
    // one keeps the popup alive until the method ends.
    eng::RefPtr<AffirmTipsLayer> keep(this);
    eng::NotificationCenter::shared().post("showWaiteLayer");
    close();
}

void AffirmTipsLayer::DiscardEquipCancel(eng::Ref*) { close(); }

eng::Node* AffirmTipsLayer::warning() const { return getChildByTag(kWarningTag); }

void AffirmTipsLayer::showWarning() {
    kit::removeTagged(this, kWarningTag);
    // A repeated press restarts the full time. If the first warning came at 0 s and the second at
    // 1.5 s, the old timer would otherwise take the new board away at 2 s instead of 3.5 s.
    unschedule(&AffirmTipsLayer::removeWarning);
    const eng::Size s = contentSize();
    eng::Sprite* board =
        kit::addSprite(this, "ui/public/ui_bg_warningBg.png", {0.5f, 0.5f}, {s.width / 2, s.height / 2}, 10, kWarningTag);
    if (!board) return;
    const eng::Size b = board->contentSize();
    kit::addLabel(board, text("shortage_money"), 20, kit::kWhite, {0.5f, 0.5f}, {b.width / 2, b.height / 2});
    scheduleOnce(&AffirmTipsLayer::removeWarning, kWarningSeconds);
}

void AffirmTipsLayer::removeWarning(float) { kit::removeTagged(this, kWarningTag); }

void AffirmTipsLayer::close() {
    // Removal from the parent may drop the last reference, so the object is held until the end of
    // the method. DiscardEquipCancel holds none of its own.
    eng::RefPtr<AffirmTipsLayer> keep(this);
    removeAllChildren(true);
    removeFromParent(true);
}
