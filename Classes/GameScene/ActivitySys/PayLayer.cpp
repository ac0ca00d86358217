/*
 * Fills a two-column list from the pack table and carries a tapped pack through order, payment and
 * report. InitShowPayBtn makes a button for a usable row and ties it to the record InitPayInfo
 * read; PayBtnCallBack gets that record back from the button's user data. startPayment then works
 * in a fixed order of request path, order, Java call and report, and a failure at one step stops
 * those after it. Pending payments are kept by record address, so a pack that is waiting does not
 * block another.
 */
#include "GameScene/ActivitySys/PayLayer.h"

#include <cstdlib>
#include <cstring>

#include "Common/GlobalDataMgr.h"
#include "Common/ResourcePath.h"
#include "Common/SoundPlayer.h"
#include "Common/csv.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "Login/UpdateLayer.h"
#include "Net/HttpUtil.h"
#include "Net/jniUtil.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/ScrollView.h"
#include "UIComponent/UniformTipsLayer.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/platform/Analytics.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace activity_kit;

namespace {

constexpr const char* kPackFolder = "scene/PayAward/";
constexpr const char* kPackButton = "scene/PayAward/s_payaward_pay_btn.png";
constexpr int kListZ = 10;
constexpr float kPressedScale = 0.9f;

// A picture scaled by s at a place on the node.
void addPicture(eng::Node* node, const std::string& picture, float s, eng::Vec2 at, int z = 0) {
    eng::Sprite* sprite = eng::Sprite::create(picture);
    if (!sprite) return;
    sprite->setScale(s);
    sprite->setPosition(at);
    node->addChild(sprite, z);
}

}  // namespace

PayLayer* PayLayer::create(int priority) {
    return eng::initAndAutorelease(new PayLayer, &PayLayer::Init, priority);
}

bool PayLayer::Init(int priority) {
    if (!eng::Layer::init()) return false;
    m_nPriority = priority;
    setTouchEnabled(true);
    setContentSize(kSize);
    addPicture(this, "ui/public/ui_public_window_bg3.png", 1, {400, 245});
    addPicture(this, "scene/PayAward/s_payaward_title.png", 1, {400, 450});
    if (eng::Sprite* slogan = eng::Sprite::create("scene/PayAward/s_payaward_word.png")) {
        slogan->setAnchorPoint({0, 0});
        slogan->setPosition(73, 357);
        addChild(slogan);
    }
    InitShowPayBtn();
    // Added after the list but at z 0, while the list has kListZ, 10, so this backdrop is still
    // drawn beneath the packs.
    addPicture(this, "scene/PayAward/s_payaward_paybg.png", 1, {400, 200}, 0);
    m_pCloseItem = button("ui/public/ui_btn_close.png", kPressedScale, this, eng::sel(&PayLayer::CloseLayer));
    if (m_pCloseItem) m_pCloseItem->setPosition(734, 453);
    m_pVipItem = button("ui/public/ui_btn_shortRed2.png", kPressedScale, this, eng::sel(&PayLayer::ShowVipWindow));
    if (m_pVipItem) {
        caption(m_pVipItem, "VIP特权", 20, 19);
        m_pVipItem->setPosition(659, 387);
    }
    if (GxMenuEx* menu = GxMenuEx::create(m_nPriority - 1, m_pCloseItem, m_pVipItem, nullptr)) {
        menu->setPosition(0, 0);
        addChild(menu);
    }
    return true;
}

void PayLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

void PayLayer::InitShowPayBtn() {
    const csv_s* table = GlobalDataMgr::sharedGlobalDataMgr()->getPayBaseTable();
    if (!table) return;
    // Only an even number of packs is shown: an odd last one is left out.
    const int stored = static_cast<int>(table->rows);
    // end is one past the last row shown: 9 stored rows give 9, and 10 also give 9, so row 9 is
    // dropped. An empty table gives -1 and the loop does not run.
    const int end = stored % 2 == 1 ? stored : stored - 1;
    std::vector<eng::Node*> cells;
    // row is signed to match end; in an unsigned comparison the -1 of an empty table would become
    // a huge limit.
    for (int row = static_cast<int>(kCsvFirstDataRow); row < end; ++row) {
        const char* icon = csv_data_f(table, row, "buy_icon");
        // A row without an icon leaves no gap: the packs after it move up one place in the grid.
        if (!icon) {
            eng::log("%s goods id not exist", csv_text_f(table, row, "buy_id", ""));
            continue;
        }
        eng::MenuItemSprite* item = button(kPackButton, kPressedScale, this, eng::sel(&PayLayer::PayBtnCallBack));
        if (!item) continue;
        item->setAnchorPoint({0, 0});
        item->setPosition(0, 0);
        // Called once for each of the button's two pictures, so that the contents shrink together
        // with the pressed one. The button carries the record made for the normal picture, which
        // gives the pack one fixed key in m_payments.
        pay_data* first = InitPayInfo(item->normalImage(), 1, row);
        InitPayInfo(item->selectedImage(), kPressedScale, row);
        item->setUserData(first);
        GxMenuEx* menu = GxMenuEx::create(m_nPriority, item, nullptr);
        if (!menu) continue;
        menu->setPosition(0, 0);
        eng::Node* cell = eng::Node::create();
        cell->addChild(menu);
        cells.push_back(cell);
        // Reached only when the pack also got its menu and cell, so this list matches the cells
        // one for one.
        m_packButtons.push_back(item);
    }
    if (cells.empty()) return;
    m_pGrid = GridView::create();
    if (!m_pGrid) return;
    // Two cells of 305 and the gap of 1 make 611, which fits the view's width of 614.
    m_pGrid->setColumnNum(2);
    m_pGrid->setGridCellSize(kCellSize);
    GridCellMargin margin;
    margin.top = -49;
    margin.columnGap = 1;
    m_pGrid->setMargin(margin);
    for (eng::Node* cell : cells) m_pGrid->addGridCell(cell);
    m_pGrid->layout();
    ScrollView* scroll = ScrollView::create(kListView, m_nPriority - 1);
    if (!scroll) return;
    scroll->setAnchorPoint({0, 0});
    scroll->setIgnoreAnchorForPosition(false);
    scroll->setPosition(98, 60);
    scroll->setLockedVertical(true);
    scroll->setGridView(m_pGrid);
    addChild(scroll, kListZ);
}

// Reads one table row into a new record and draws it on the node. Only the sizes follow s; the
// positions are the same for both pictures. The table is not checked here, so callers must have
// found it present, as InitShowPayBtn does. A null node still yields a record, with both numbers
// 0.
pay_data* PayLayer::InitPayInfo(eng::Node* node, float s, int row) {
    auto pack = std::make_unique<pay_data>();
    const csv_s* table = GlobalDataMgr::sharedGlobalDataMgr()->getPayBaseTable();
    if (node) {
        if (const char* icon = csv_data_f(table, row, "buy_icon"); icon && ResourcePath::check(icon))
            addPicture(node, std::string(kPackFolder) + icon, s, {62, 44});
        addPicture(node, "scene/PayAward/s_payaward_yuanbao.png", s, {180, 54});
        if (const char* amount = csv_data_f(table, row, "buy_number")) {
            pack->amount = std::atoi(amount);
            eng::TextLabel* l = label(amount, 20, {0, 0.5f}, {210, 54}, kYellow);
            l->setScale(s);
            node->addChild(l);
        }
        if (const char* price = csv_data_f(table, row, "price")) {
            pack->price = std::atoi(price);
            eng::TextLabel* l = label(std::string("￥ ") + price, 20, {0.5f, 1}, {210, 30});
            l->setScale(s);
            node->addChild(l, 1);
            // Added after the price label but at z 0, below the label's 1, so the text stays on
            // top.
            addPicture(node, "scene/PayAward/s_payaward_money_bg.png", s, {210, 20});
        }
    }
    // pack is empty after the move, so the address returned is taken from the list, which owns the
    // record as long as the window lives.
    m_payData.push_back(std::move(pack));
    return m_payData.back().get();
}

bool PayLayer::isOrder(int status, const std::string& body) {
    // Status 200 with the body "A1" is an order; 204 with an empty body is not, nor is 302
    // whatever its body.
    return status >= 200 && status <= 299 && !body.empty() && body.find('\0') == std::string::npos;
}

void PayLayer::PayBtnCallBack(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    const pay_data* pack = item ? static_cast<const pay_data*>(item->userData()) : nullptr;
    if (!pack) return;
    // The first tap on a pack creates its entry. References into a std::map stay valid when other
    // entries are added, so payment can be used again after startPayment.
    PendingRequest& payment = m_payments[pack];
    if (!payment.begin(PendingRequest::kNoReply)) return;
    // A failed start frees the pack at once, so it can be tapped again. A started one is left
    // pending on purpose.
    if (!startPayment(*pack)) payment.end();
}

bool PayLayer::startPayment(const pay_data& pack) {
    // The order asks for amount 1 and gold 1 whatever the pack: the payment peer reads them so.
    char path[UpdateLayer::kReqUrlSize];
    if (!UpdateLayer::constructPaymentReqUrl(path, 1.0f)) {
        UniformTipsLayer::postToHud(UniformTipsLayer::kRefused);
        return false;
    }
    const HttpUtil::Address web = HttpUtil::webService();
    if (HttpUtil::postHttpReq(path, web.host.c_str(), web.port) != -1) return false;
    if (!isOrder(HttpUtil::httpStatus, HttpUtil::httpData)) return false;
    // Copied out of HttpUtil's shared buffer, so the payment and the report use the same text even
    // if another request overwrites it.
    const std::string order = HttpUtil::httpData;
    eng::log("JNI_CLASS_PATH %s ", jniUtil::kJniMethod);
    // The arguments must keep the order and types of kPaySignature: a string, then an int.
    if (!jniUtil::tryStaticObjectFuncWithPara(jniUtil::kJniMethod, kPayMethod, kPaySignature, order, pack.price)) {
        UniformTipsLayer::postToHud(UniformTipsLayer::kRefused);
        return false;
    }
    eng::Analytics::shared().onCharge(order, static_cast<float>(pack.price), "CNY", "paymentType");
    eng::log("----onCharge ");
    return true;
}

void PayLayer::ShowVipWindow(eng::Ref*) {
    // Posted before closing, while this window is certain to exist; nothing here touches a member
    // after CloseLayer returns.
    eng::NotificationCenter::shared().post("ui_show_vip_wnd_msg");
    CloseLayer(nullptr);
}

void PayLayer::CloseLayer(eng::Ref*) {
    playEffect(SoundPlayer::kCloseSound);
    // keep holds the window through its own removal, which may drop the last reference. The
    // children go first, while m_payData still holds the records the buttons point to.
    eng::RefPtr<PayLayer> keep(this);
    removeAllChildren(true);
    removeFromParent(true);
}
