/*
 * Shows the purse and runs the dialog that moves silver in or out of it. The purse builds its
 * cells from the store's cell list, puts them in a page view, draws the stored goods into them and
 * then listens for replies. Buttons only send requests or open dialogs; cells and sums change when
 * the matching notification arrives. Cells are addressed by their position in m_cells, and
 * m_nOpenedCells serves both as the number of open cells and as the position of the next one to
 * open.
 */
#include "GameScene/ItemSys/PurseBgLayer.h"

#include <algorithm>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/XMLParser.h"
#include "Common/csv.h"
#include "Common/records/bag.h"
#include "Common/records/equip.h"
#include "Common/records/shop.h"
#include "GameScene/ItemSys/AffirmTipsLayer.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/NumberKeyboard.h"
#include "UIComponent/PageView.h"
#include "UIComponent/TableCellView.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;

namespace {

constexpr const char* kButton = "ui/public/ui_btn_n.png";
constexpr const char* kButtonPressed = "ui/public/ui_btn_t.png";
constexpr const char* kMarker = "scene/bagsys/scene_bag_page.png";
// Left edge of the first page dot; with the step of 20 the four dots stand at 130, 150, 170 and
// 190. The marker uses the same numbers, so the dots and the marker must change together.
constexpr float kDotX = 130;
constexpr float kDotStep = 20;
constexpr float kDotY = 312;
// Above every z order used while the purse is built, the highest of which is 5, so dialogs cover
// the cells and buttons.
constexpr int kPromptZ = 100;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }
player_subset* player() { return store()->getPlayer(); }
const char* text(const char* key) { return XMLParser::textOf(store()->getStrXML(), key); }

eng::TextLabel* plainLabel(const std::string& s, const char* font, float size, eng::Vec2 anchor, eng::Vec2 at) {
    eng::TextLabel* l = eng::TextLabel::create(s, font, size);
    if (!l) return nullptr;
    l->setAnchorPoint(anchor);
    l->setPosition(at);
    return l;
}

// A button of the two popup pictures with the text of a key.
eng::MenuItemSprite* textButton(const char* key, const char* font, float size, eng::Ref* target, eng::ObjectSel action) {
    // The button needs a separate sprite for each state, and without either picture there is no
    // button, so callers test the result for null.
    eng::Sprite* normal = eng::Sprite::create(kButton);
    eng::Sprite* pressed = eng::Sprite::create(kButtonPressed);
    if (!normal || !pressed) return nullptr;
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, pressed, nullptr, target, action);
    // Callers therefore give the position of the button's lower left corner.
    item->setAnchorPoint({0, 0});
    // The caption is added to both pictures, because a label on the normal one alone would
    // disappear while the button is pressed.
    for (eng::Node* face : {item->normalImage(), item->selectedImage()}) {
        const eng::Size s = face->contentSize();
        if (eng::TextLabel* l = plainLabel(text(key), font, size, {0.5f, 0.5f}, {s.width / 2, s.height / 2}))
            face->addChild(l);
    }
    return item;
}

void sendWaiting() { eng::NotificationCenter::shared().post("showWaiteLayer"); }

}  // namespace

// --- the amount dialog ---

NumberInputLayer* NumberInputLayer::create(eng::Size size, int priority, int direction) {
    return eng::initAndAutorelease(new NumberInputLayer, &NumberInputLayer::initWithDirection, size, priority, direction);
}

bool NumberInputLayer::initWithDirection(eng::Size size, int priority, int direction) {
    if (!initWithColor({0, 0, 0, 0}, size.width, size.height)) return false;
    m_nPriority = priority;
    m_nDirection = direction;
    eng::Sprite* panel = kit::addSprite(this, "scene/bagsys/scene_bag_smallbg.png", {0.5f, 0.5f},
                                        {size.width / 2, size.height / 2});
    // If the panel picture is missing, the controls are attached to the layer itself, so the
    // dialog can still be used and closed.
    eng::Node* board = panel ? static_cast<eng::Node*>(panel) : this;
    board->addChild(plainLabel(text(direction == 1 ? "deposit_number" : "get_number"), "Arail", 22, {0, 0}, {10, 130}));
    board->addChild(plainLabel(text("silver"), "Arail", 22, {0, 0}, {240, 130}));
    m_pAmount = plainLabel("", kit::kFont, 20, {0, 0}, {110, 130});
    board->addChild(m_pAmount, 2);

    GxMenuEx* menu = GxMenuEx::create(m_nPriority - 1);
    menu->setPosition(0, 0);
    if (eng::Sprite* normal = eng::Sprite::create("scene/bagsys/scene_bag_btn_inputnumber.png")) {
        eng::Sprite* pressed = eng::Sprite::create("scene/bagsys/scene_bag_btn_inputnumber.png");
        eng::MenuItemSprite* input = eng::MenuItemSprite::create(normal, pressed, nullptr, this,
                                                                 eng::sel(&NumberInputLayer::ShowNumKeyboard));
        input->setAnchorPoint({0, 0});
        input->setPosition(100, 125);
        menu->addChild(input);
    }
    if (eng::MenuItemSprite* ok = textButton("affirm", "Arail", 20, this, eng::sel(&NumberInputLayer::AffirmCallback))) {
        ok->setPosition(180, 10);
        menu->addChild(ok);
    }
    if (eng::MenuItemSprite* cancel = textButton("cancel", "Arail", 20, this, eng::sel(&NumberInputLayer::CancelCallback))) {
        cancel->setPosition(10, 10);
        menu->addChild(cancel);
    }
    board->addChild(menu, 3);
    return true;
}

// Opens the keypad at most once at a time: while the handle still finds one, further taps do
// nothing. AffirmNumber removes the keypad, after which it can be opened again. The limit of four
// digits keeps the amount at 9999 or below.
void NumberInputLayer::ShowNumKeyboard(eng::Ref*) {
    if (m_keyboard) return;
    NumberKeyboard* keyboard = NumberKeyboard::create(m_nPriority - 1);
    if (!keyboard) return;
    keyboard->setMaxLength(kMaxDigits);
    keyboard->setConfirmButtonListener(this, &NumberInputLayer::AffirmNumber);
    keyboard->setIgnoreAnchorForPosition(false);
    keyboard->setAnchorPoint({0.5f, 0.5f});
    keyboard->setPosition(kit::screenCentreIn(this));
    addChild(keyboard, 10);
    m_keyboard = keyboard;
}

void NumberInputLayer::AffirmNumber(eng::Ref* number) {
    // The argument is not an object but the typed number carried in the pointer's value, so it
    // must never be dereferenced or retained. An entry of 250 arrives as a pointer with the value
    // 250. The step through intptr_t is needed because a pointer can't be cast straight to a
    // narrower int.
    m_nAmount = static_cast<int>(reinterpret_cast<intptr_t>(number));
    if (m_pAmount) m_pAmount->setString(std::to_string(m_nAmount));
    if (NumberKeyboard* keyboard = m_keyboard.get()) keyboard->removeFromParent(true);
}

// Limits the amount first to the range from 0 to the silver held, then to what the 16-bit request
// field can carry. With 300 held, 5000 becomes 300; with 100000 held, 9999 stays 9999. The work is
// done in 64 bits so that the final cast can't wrap. The silver held must not be negative, since
// std::clamp needs its lower bound to be no greater than its upper one.
uint16_t NumberInputLayer::available(int direction, int amount) {
    const int64_t held = direction == 0 ? player()->purse_silver : player()->bag_silver;
    const int64_t lowered = std::clamp<int64_t>(amount, 0, held);
    return static_cast<uint16_t>(std::min<int64_t>(lowered, UINT16_MAX));
}

void NumberInputLayer::AffirmCallback(eng::Ref*) {
    // With no number entered, or with 0, confirming sends nothing and just closes the dialog. The
    // label keeps showing the typed amount; the lowering to the silver held happens only in the
    // request.
    if (m_nAmount != 0) {
        operate_money_req_s req{1, 1, static_cast<uint16_t>(m_nDirection), available(m_nDirection, m_nAmount),
                                player()->role_id};
        kit::sendRequest(kMoneyRequest, &req, kOperateMoneyReqDesc);
        eng::RefPtr<NumberInputLayer> keep(this);
        sendWaiting();
    }
    close();
}

void NumberInputLayer::CancelCallback(eng::Ref*) { close(); }

// Removing the dialog from its parent can drop the last reference to it while this method is still
// running. The local reference delays destruction until the end of the method, so callers must not
// touch any member after calling it.
void NumberInputLayer::close() {
    eng::RefPtr<NumberInputLayer> keep(this);
    removeAllChildren(true);
    removeFromParent(true);
}

// --- the purse ---

PurseBgLayer* PurseBgLayer::create(eng::Size size, int priority) {
    return eng::initAndAutorelease(new PurseBgLayer, &PurseBgLayer::initWithSize, size, priority);
}

PurseBgLayer::~PurseBgLayer() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool PurseBgLayer::initWithSize(eng::Size size, int priority) {
    if (!initWithColor({234, 87, 124, 128}, size.width, size.height)) return false;
    m_nPriority = priority;
    kit::addSprite(this, "scene/bagsys/scene_bag_bg.png", {0, 0}, {0, 0});
    addChild(plainLabel(text("purse_inventory"), "Arial", 20, {0, 0}, {10, 312}), 1);
    for (int i = 0; i < kPageCount; ++i)
        kit::addSprite(this, "scene/bagsys/scene_bag_bg_page.png", {0, 0}, {kDotX + kDotStep * i, kDotY}, 1);
    m_pMarker = kit::addSprite(this, kMarker, {0, 0}, {kDotX, kDotY}, 2);
    kit::addSprite(this, "scene/bagsys/scene_bag_smallbg.png", {0, 0}, {6, 110});
    kit::addSprite(this, "scene/bagsys/scene_bag_bg_money.png", {0, 0}, {6, 60});

    // Has to come before the page view is filled and before InitEquipVec, since both work on the
    // cells created here.
    GetCellData();
    m_pPageView = PageView::create({297, 200}, m_nPriority - 1, kPageCount, kCellsPerPage, kColumns);
    if (m_pPageView) {
        m_pPageView->setAnchorPoint({0, 0});
        m_pPageView->setPosition(6, 110);
        m_pPageView->setPageSwitchHandler(this, &PurseBgLayer::PageHandler);
        addChild(m_pPageView, 3);
        for (const auto& cell : m_cells) m_pPageView->addCellItem(cell.get());
    }

    kit::addSprite(this, "ui/public/ui_icon_yuanbao_s.png", {0, 0}, {10, 67}, 2);
    m_pYuanbao = plainLabel("", "Arial", 16, {0, 0}, {40, 67});
    addChild(m_pYuanbao, 2);
    kit::addSprite(this, "scene/bagsys/scene_bag_silver.png", {0, 0}, {150, 67}, 2);
    m_pSilver = plainLabel("", "Arial", 16, {0, 0}, {180, 67});
    addChild(m_pSilver, 2);
    // The labels are created empty and filled by the method that also answers money replies, so
    // their text is put together in one place.
    setMoneyLabels();

    GxMenuEx* menu = GxMenuEx::create(m_nPriority - 1);
    menu->setPosition(0, 0);
    if (eng::MenuItemSprite* sort = textButton("sort", "Arial", 20, this, eng::sel(&PurseBgLayer::SortGoods))) {
        sort->setPosition(8, 6);
        menu->addChild(sort);
        m_pSortButton = sort;
    }
    struct Money {
        const char* key;
        float x;
        int direction;
    };
    // The direction travels as the button's tag: 0 takes silver out, 1 puts it in. ShowNumberInput
    // passes the tag on to the dialog, so changing a tag changes what the button does.
    for (const Money& m : {Money{"draw_money", 208, 0}, Money{"deposit", 108, 1}}) {
        eng::MenuItemSprite* item = textButton(m.key, "Arail", 20, this, eng::sel(&PurseBgLayer::ShowNumberInput));
        if (!item) continue;
        item->setPosition(m.x, 6);
        item->setTag(m.direction);
        menu->addChild(item);
    }
    addChild(menu, 5);
    m_pMenu = menu;

    // Goods are drawn once the cells exist, and the observers are added last, so no notification
    // reaches a half-built purse.
    InitEquipVec();
    auto& centre = eng::NotificationCenter::shared();
    centre.addObserver(this, &PurseBgLayer::OperateGoods, "OperateGoods");
    centre.addObserver(this, &PurseBgLayer::OperiteMoney, "OperiteMoney");
    centre.addObserver(this, &PurseBgLayer::OpenCell, "OpenCell");
    return true;
}

// Creates a cell for each entry of the store's list, in list order. An entry whose values[5] is 1
// gets a lock and a handler that offers to open cells; any other counts as open. OpenCell relies
// on the open entries standing before the locked ones: with 12 open, the next to unlock is at
// position 12.
void PurseBgLayer::GetCellData() {
    for (const auto& info : *store()->getMoneyshopInfoVec()) {
        if (!info) continue;
        TableCellView* cell =
            TableCellView::create("scene/bagsys/scene_bag_bg_cell.png", nullptr, nullptr, kCellSize, AlignCenter);
        if (!cell) continue;
        cell->setTag(info->values[0]);
        if (info->values[5] == 1) {
            if (eng::Sprite* lock = kit::tableSprite("scene/bagsys/s_bag_lock.png")) {
                cell->setIcon(lock, nullptr);
                lock->setTag(kLockTag);
            }
            cell->setHandler(this, &PurseBgLayer::OpenCellTips);
        } else {
            cell->setHandler(this, &PurseBgLayer::OpenCellEmpty);
            ++m_nOpenedCells;
        }
        // The vector holds its own reference to the cell, so the purse can go on using it
        // independently of the page view.
        m_cells.emplace_back(cell);
    }
}

// Positions may come from server replies, so one outside the list gives null instead of an invalid
// access. With 48 cells, 47 is the last valid position.
TableCellView* PurseBgLayer::cellAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_cells.size())) return nullptr;
    return m_cells[static_cast<size_t>(index)].get();
}

void PurseBgLayer::InitEquipVec() {
    for (const auto& goods : *store()->getMoneyshopGoodsVec())
        if (goods) drawGoods(goods->goods_id, goods->type, goods->cell, goods->count);
}

// Puts the icon, and for counted goods the number, into a cell. For kind 0 the id is the unique id
// of a piece, which must first be found in the equipment list to get the equip_id that keys the
// icon table. For kind 1 the id is itself the key of the goods table. An unknown cell is ignored.
void PurseBgLayer::drawGoods(uint32_t goodsId, uint16_t kind, uint16_t cellIndex, uint16_t count) {
    TableCellView* cell = cellAt(cellIndex);
    if (!cell) return;
    std::string file;
    if (kind == 0) {
        for (const auto& piece : *store()->getEquipVec()) {
            if (!piece || piece->e_unique_id != goodsId) continue;
            const std::string id = std::to_string(piece->equip_id);
            if (const char* icon = csv_data_id(store()->getEquipBaseNewTable(), id.c_str(), 3)) file = std::string("icon/") + icon;
            break;
        }
    } else if (kind == 1) {
        const std::string id = std::to_string(goodsId);
        if (const char* icon = csv_data_id(store()->getGoodTable(), id.c_str(), 2)) file = std::string("icon/") + icon;
    }
    // Another kind, a piece not found or a table without an icon ends here, and the cell stays as
    // it was.
    if (file.empty()) return;
    eng::Sprite* normal = kit::tableSprite(file);
    if (!normal) return;
    // A second sprite is created for the pressed state, because a node can have only one parent.
    cell->setIcon(normal, kit::tableSprite(file));
    // The old number goes before a new one is added, otherwise redrawing would stack the labels.
    // This also runs for equipment, since the cell may have held counted goods before.
    kit::removeTagged(cell, kCountTag);
    if (kind == 1)
        if (eng::TextLabel* l = plainLabel(std::to_string(count), "Arial", 20, {1, 0}, {kCellSize.width - 15, 3}))
            cell->addChild(l, 5, kCountTag);
}

void PurseBgLayer::setMoneyLabels() {
    const player_subset* p = player();
    if (m_pYuanbao) m_pYuanbao->setString(std::string(text("gold")) + ":" + std::to_string(p->purse_yuanbao));
    if (m_pSilver) m_pSilver->setString(std::string(text("silver")) + ":" + std::to_string(p->purse_silver));
}

// Finds a money button by its direction. The sort button is given no tag of its own, so it is
// excluded by its pointer and can't be mistaken for one. The menu must exist, so this can be
// called only after initialisation.
eng::Node* PurseBgLayer::buttonTagged(int tag) const {
    for (eng::Node* c : m_pMenu->children())
        if (c->tag() == tag && c != m_pSortButton) return c;
    return nullptr;
}

// Pages count from 0, so page 2 puts the marker at 130 + 40 = 170, on the third dot.
void PurseBgLayer::PageHandler(int page) {
    if (m_pMarker) m_pMarker->setPosition(kDotX + kDotStep * page, kDotY);
}

// Only asks the server to sort; no cell is moved here.
void PurseBgLayer::SortGoods(eng::Ref*) {
    operate_goods_req_s req{3, 0, 0, kStoreKind, 0, 0, 0, player()->role_id};
    kit::sendRequest(kSortRequest, &req, kOperateGoodsReqDesc);
    sendWaiting();
}

// The dialog gets a priority two steps before the purse's, and its own menu one more. For a purse
// at -100 the purse's buttons are at -101, the dialog at -102 and the dialog's buttons at -103, so
// the dialog's are asked first.
void PurseBgLayer::ShowNumberInput(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button) return;
    NumberInputLayer* input =
        NumberInputLayer::create(eng::Director::instance().visibleSize(), m_nPriority - 2, button->tag());
    if (!input) return;
    // The dialog is a child of the purse but has to cover the screen, so the screen's origin is
    // converted into the purse's coordinates. For an unscaled purse whose lower left corner is at
    // (100, 50) this gives (-100, -50).
    input->setPosition(convertToNodeSpace({0, 0}));
    addChild(input, kPromptZ);
}

// Whichever locked cell is tapped, the prompt receives the number of cells already open and not
// the tapped position, because cells open in order.
void PurseBgLayer::OpenCellTips(eng::Ref*) {
    AffirmTipsLayer* prompt = AffirmTipsLayer::create(eng::Director::instance().visibleSize(), m_nPriority - 12,
                                                      nullptr, kStoreKind, AffirmTipsLayer::kOpenCells, m_nOpenedCells);
    if (!prompt) return;
    prompt->setPosition(convertToNodeSpace({0, 0}));
    addChild(prompt, kPromptZ);
}

void PurseBgLayer::OperateGoods(const eng::NotificationPayload& payload) {
    const auto* reply = static_cast<const operate_goods_res_s*>(payload.pointer());
    if (!reply) return;
    // Operations 1 and 2 with the purse as source empty the cell. Otherwise a reply with the purse
    // as destination is drawn, and one that concerns the purse in neither way changes nothing.
    if (reply->src_location == kStoreKind && (reply->operation == 1 || reply->operation == 2)) {
        if (TableCellView* cell = cellAt(reply->cell)) {
            // The number is a child that drawGoods added under its own tag, so it is removed
            // separately from the cell's contents.
            kit::removeTagged(cell, kCountTag);
            cell->freeCell();
        }
    } else if (reply->dst_location == kStoreKind) {
        drawGoods(reply->goods_id, reply->type, reply->cell, reply->count);
    }
}

// The payload isn't read: the sums come from the store, which must already hold the new values
// when this notification is posted.
void PurseBgLayer::OperiteMoney(const eng::NotificationPayload&) { setMoneyLabels(); }

// Only a result of 0 for the purse's own store kind counts. Each such reply opens one cell: with
// 12 open, the cell at position 12 loses its lock and the count becomes 13. The handler is
// replaced too, otherwise tapping the open cell would still offer to unlock it.
void PurseBgLayer::OpenCell(const eng::NotificationPayload& payload) {
    const auto* reply = static_cast<const open_cell_res_s*>(payload.pointer());
    if (!reply || reply->result != 0 || reply->store_kind != kStoreKind) return;
    if (TableCellView* cell = cellAt(m_nOpenedCells)) {
        cell->freeCell();
        cell->setHandler(this, &PurseBgLayer::OpenCellEmpty);
    }
    ++m_nOpenedCells;
}
