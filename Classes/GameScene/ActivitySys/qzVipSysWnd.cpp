/*
 * Shows three membership levels as tabs, with the awards and privileges of the chosen one, and
 * lets the player buy it. Prices, durations, awards and privileges come from three csv tables, and
 * the chosen level selects a row in two of them and a column in the third. Buying takes three
 * steps: the open button raises a popup, the popup's confirmation notice sends the request, and
 * the 0xF430 reply updates the player's level and the labels. The same request with level 0 is
 * sent once at the start, so its reply can fill in the level and the time left.
 */
#include "GameScene/ActivitySys/qzVipSysWnd.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/ResourcesManager.h"
#include "Common/csv.h"
#include "Common/helpers.h"
#include "Common/records/activity.h"
#include "Common/records/player.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "GameScene/TaskSys/qzOptionButton.h"
#include "GameScene/UI/SystemWindows.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/UniformTipsLayer.h"
#include "engine/base/Log.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"

using namespace activity_kit;

namespace {

constexpr uint16_t kOpenRequest = 0x0430;
constexpr uint16_t kOpenReply = 0xF430;
constexpr const char* kInfoTable = "csv/vip_info.csv";
constexpr const char* kAwardTable = "csv/vip_award.csv";
constexpr const char* kPrivilegeTable = "csv/vip_privilege.csv";
constexpr const char* kTabPicture = "ui/VipSys/vip_sys_tab.png";
constexpr const char* kTabHotPicture = "ui/VipSys/vip_sys_tab_hot.png";
// Indexed by tab, so entry 0 is level 1, unlike kLevelNames below, where entry 0 is a player
// without a membership. addTabs adds the days and the closing bracket.
constexpr const char* kCaptionPrefixes[qzVipSysWnd::kLevels] = {"青铜会员（", "白银会员（", "黄金会员（"};
constexpr const char* kLevelNames[] = {"vip:普通会员", "vip:青铜会员", "vip:白银会员", "vip:黄金会员"};
constexpr float kTabX[qzVipSysWnd::kLevels] = {310, 476, 642};
constexpr float kTabY = 402;
constexpr int kSilverColumn = 2;
// Goods columns 3 to 7 and the silver column give at most six pictures, which run from x = 290 to
// 290 + 5 * 70 = 640.
constexpr int kFirstGoodsColumn = 3;
constexpr int kLastGoodsColumn = 7;
constexpr int kPrivilegeCountRow = kCsvFirstDataRow;
constexpr eng::Vec2 kFirstAwardAt{290, 70};
constexpr float kAwardStep = 70;
constexpr eng::Size kAwardCountBox{60, 20};
constexpr eng::Vec2 kAwardCountAt{25, 10};
constexpr eng::Size kStatusBox{132, 0};
constexpr const char* kClickSound = "music/effect/dianji.mp3";
constexpr const char* kCloseSound = "music/effect/close.mp3";

// The row of a level in the info and award tables: level 1 is row 3 and level 3 is row 5. The
// privilege table is laid out the other way, with one column for each level.
int rowOf(int level) { return level + 2; }

eng::TextLabel* statusLabel(std::string_view shown, eng::Size box, float size = 15) {
    return eng::TextLabel::create(shown, kFont, size, box, eng::TextAlignment::Left, eng::VerticalTextAlignment::Top);
}

// A count below the picture of an award slot.
void addCount(eng::Node* picture, std::string_view shown) {
    eng::TextLabel* l = eng::TextLabel::create(shown, kFont, 15, kAwardCountBox, eng::TextAlignment::Right);
    if (!l) return;
    l->setPosition(kAwardCountAt);
    picture->addChild(l);
}

// "id#count"; a cell without "#" is a goods id with count 0.
std::pair<int, int> splitAward(const char* cell) {
    const char* hash = std::strchr(cell, '#');
    // atoi stops at the "#", so "1203#5" gives id 1203 and count 5 without cutting the text. The
    // cell must not be null.
    return {std::atoi(cell), hash ? std::atoi(hash + 1) : 0};
}

}  // namespace

qzVipSysWnd* qzVipSysWnd::create(int) { return eng::initAndAutorelease(new qzVipSysWnd); }

qzVipSysWnd::~qzVipSysWnd() { eng::NotificationCenter::shared().removeAllObservers(this); }

// A level above 3 falls back to the ordinary name instead of reading past the array; being
// unsigned, it needs no lower check.
const char* qzVipSysWnd::levelName(unsigned level) { return kLevelNames[level <= 3 ? level : 0]; }

// Each unit is taken from the remainder of the larger one and leftover seconds are dropped: 339720
// gives 3 days, 22 hours and 22 minutes, and 59 gives zero for all three.
std::string qzVipSysWnd::timeLeft(uint32_t s) {
    return std::to_string(s / 86400) + "天" + std::to_string((s % 86400) / 3600) + "小时" +
           std::to_string((s % 3600) / 60) + "分钟";
}

bool qzVipSysWnd::init() {
    if (!initWithColor({0, 0, 0, 0}, 0, 0)) return false;
    setTouchEnabled(true);
    m_size = contentSize();
    // Loaded before anything is drawn because the tabs read their days and prices from the info
    // table. Without any one of the tables the window is not created.
    if (!m_info.load(kInfoTable) || !m_award.load(kAwardTable) || !m_privilege.load(kPrivilegeTable))
        return false;
    eng::Sprite* bg = eng::Sprite::create("ui/VipSys/vip_sys_bk.png");
    if (!bg) return false;
    bg->setPosition(m_size.width / 2, m_size.height / 2);
    addChild(bg);
    m_pBackground = bg;
    // Until here m_size was the window's own size, needed to centre the background. From now on it
    // is the background's size, which the menus and nodes placed on it use.
    m_size = bg->contentSize();

    if (eng::MenuItemSprite* close = button("ui/public/ui_btn_close.png", 0.85f, this, eng::sel(&qzVipSysWnd::closeCallBack))) {
        close->setPosition(m_size.width - 50, m_size.height - 25);
        if (GxMenuEx* menu = GxMenuEx::create(kPriority, close, nullptr)) {
            menu->setContentSize(m_size);
            menu->setPosition(0, 0);
            bg->addChild(menu);
        }
    }
    addTabs();
    addButtons();
    addLabels();
    addHead();

    eng::ScrollView* view = eng::ScrollView::create(kPrivilegeView);
    if (view) {
        view->setTouchPriority(kPriority);
        view->setPosition(252, 160);
        view->setBounceable(true);
        view->setDirection(eng::ScrollView::Direction::Vertical);
        bg->addChild(view);
        m_pPrivilegeView = view;
    }
    // A separate node holds the award pictures, so drawAwards can clear them all at each change of
    // tab without touching the rest of the background.
    m_pAwardNode = eng::Node::create();
    m_pAwardNode->setContentSize(m_size);
    m_pAwardNode->setAnchorPoint({0.5f, 0.5f});
    m_pAwardNode->setIgnoreAnchorForPosition(false);
    m_pAwardNode->setPosition(m_size.width / 2, m_size.height / 2);
    bg->addChild(m_pAwardNode);

    updateLimitAndAward();
    reqestServerData(0);
    auto& centre = eng::NotificationCenter::shared();
    centre.addObserver(this, &qzVipSysWnd::responseFromServer, "gmm_cs_update_server_response_data");
    centre.addObserver(this, &qzVipSysWnd::secondBtnCallBack, "ui_wnd_second_confirm_notice");
    return true;
}

void qzVipSysWnd::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, kPriority, true);
}

void qzVipSysWnd::addTabs() {
    std::vector<eng::MenuItem*> items;
    for (int i = 0; i < kLevels; ++i) {
        eng::Sprite* normal = eng::Sprite::create(kTabPicture);
        eng::Sprite* hot = eng::Sprite::create(kTabHotPicture);
        if (!normal || !hot) return;
        auto* item = eng::MenuItemSprite::create(normal, hot, nullptr, this, &qzVipSysWnd::tabCallBack);
        if (!item) return;
        item->setPosition(kTabX[i], kTabY);
        const float w = normal->contentSize().width;
        // The table holds the duration in seconds and the caption shows whole days, so 2592000
        // reads as 30. A missing cell counts as 0.
        const int days = csv_int_f(m_info.get(), rowOf(i + 1), "vip_time", 0) / 86400;
        const int price = csv_int_f(m_info.get(), rowOf(i + 1), "vip_pay", 0);
        item->addChild(label(std::string(kCaptionPrefixes[i]) + std::to_string(days) + "天）", 16, {0.5f, 0.5f},
                             {w / 2 + 3, 44}, kYellow));
        if (eng::Sprite* coin = eng::Sprite::create("ui/TradeSys/ui_icon_yuanbao_s.png")) {
            coin->setPosition(w / 2 - 20, 20);
            item->addChild(coin);
        }
        item->addChild(label(std::to_string(price), 15, {0.5f, 0.5f}, {w / 2 + 20, 20}, kYellow));
        // Kept in tab order, since tabCallBack gets the level from the position in this array:
        // m_pTabs[0] is level 1.
        m_pTabs[i] = item;
        items.push_back(item);
    }
    qzOptionButton* bar = qzOptionButton::createWithArray(items);
    if (!bar) return;
    bar->setTouchPriority(kPriority);
    bar->setContentSize(m_size);
    bar->setAnchorPoint({0, 0});
    bar->setIgnoreAnchorForPosition(false);
    bar->setPosition(0, 0);
    m_pBackground->addChild(bar);
    bar->selectItem(m_pTabs[0]);
}

void qzVipSysWnd::addButtons() {
    // Both states use the same picture, but each needs its own sprite. The items are kept in
    // members because the two buttons share one callback, which tells them apart by pointer.
    auto item = [this](const char* picture, eng::Vec2 at) -> eng::MenuItem* {
        eng::Sprite* normal = eng::Sprite::create(picture);
        eng::Sprite* selected = eng::Sprite::create(picture);
        if (!normal || !selected) return nullptr;
        auto* made = eng::MenuItemSprite::create(normal, selected, nullptr, this, &qzVipSysWnd::btnCallBack);
        if (made) made->setPosition(at);
        return made;
    };
    m_pOpenItem = item("ui/VipSys/vip_sys_open_vip.png", {164, 59});
    m_pRechargeItem = item("ui/VipSys/vip_sys_recharge.png", {164, 134});
    GxMenuEx* menu = GxMenuEx::create(kPriority);
    if (!menu) return;
    if (m_pOpenItem) menu->addChild(m_pOpenItem);
    if (m_pRechargeItem) menu->addChild(m_pRechargeItem);
    menu->setAnchorPoint({0, 0});
    menu->setIgnoreAnchorForPosition(false);
    menu->setPosition(0, 0);
    menu->setContentSize(m_size);
    m_pBackground->addChild(menu);
}

void qzVipSysWnd::addLabels() {
    auto add = [this](std::string_view shown, eng::Vec2 at, eng::Size box = kStatusBox) {
        eng::TextLabel* l = statusLabel(shown, box);
        if (!l) return l;
        l->setPosition(at);
        m_pBackground->addChild(l);
        return l;
    };
    const player_subset* p = player();
    m_pNameLabel = add(p->role_name, {165, 343});
    m_pLevelLabel = add(levelName(0), {165, 323});
    add("剩余时间：", {165, 303});
    // A filler text, like the ordinary level name above; both are replaced when a reply with
    // result 0 or 4 arrives.
    m_pTimeLabel = add("3天22小时22分钟", {165, 283});
    m_pGiftLabel = add("每次开通会员或续费通过邮件送礼包一个", {165, 243}, {132, 50});
    m_pYuanbaoLabel = add(std::to_string(p->bag_yuanbao), {195, 196});
    add("开通特权：", {332, 347});
    add("开通奖励：", {332, 114});
}

void qzVipSysWnd::addHead() {
    const player_subset* p = player();
    // The picture name is built from the two numbers, so job 2 and sex 1 load playerIcon21.png.
    // Values outside 1 and 2 fall back to playerIcon11.png.
    const bool known = p->job >= 1 && p->job <= 2 && p->sex >= 1 && p->sex <= 2;
    const std::string picture = known ? "ui/UILayer/playerIcon" + std::to_string(p->job) + std::to_string(p->sex) + ".png"
                                      : std::string("ui/UILayer/playerIcon11.png");
    eng::Sprite* head = eng::Sprite::create(picture);
    if (!head) return;
    head->setPosition(130, 400);
    head->setScale(0.7f);
    m_pBackground->addChild(head);
}

void qzVipSysWnd::reqestServerData(int) {
    // Sends level 0 whatever the argument, whereas a purchase sends the chosen level, 1 to 3.
    vip_open_req_s req{player()->role_id, 0};
    send(kOpenRequest, &req, kVipOpenReqDesc);
}

void qzVipSysWnd::updateLimitAndAward() {
    drawAwards();
    drawPrivileges();
}

void qzVipSysWnd::drawAwards() {
    // A call made before init has created the node draws nothing; init calls updateLimitAndAward
    // itself once the nodes exist.
    if (!m_pAwardNode) return;
    m_pAwardNode->removeAllChildren(true);
    const int row = rowOf(m_nSelectedLevel);
    int k = 0;
    auto place = [&](eng::Sprite* picture) {
        picture->setPosition(kFirstAwardAt.x + kAwardStep * static_cast<float>(k), kFirstAwardAt.y);
        m_pAwardNode->addChild(picture);
        // Counts the pictures placed, not the columns read, so an empty column leaves no gap: the
        // third picture stands at 290 + 2 * 70 = 430 whichever columns came before it.
        ++k;
    };
    // This cell holds a plain amount, shown as it is written, not the "id#count" form of the goods
    // columns.
    if (const char* silver = csv_data(m_award.get(), row, kSilverColumn); silver && *silver) {
        if (eng::Sprite* picture = eng::Sprite::create("scene/tasksys/silver.png")) {
            addCount(picture, silver);
            place(picture);
        }
    }
    for (int column = kFirstGoodsColumn; column <= kLastGoodsColumn; ++column) {
        const char* cell = csv_data(m_award.get(), row, column);
        if (!cell) continue;
        auto [id, count] = splitAward(cell);
        const std::string icon = goodsIcon(id);
        eng::Sprite* picture = icon.empty() ? nullptr : eng::Sprite::create(icon);
        // Goods without an icon are skipped before place runs, so they take up no slot. Goods with
        // count 0 are still drawn, only without a number.
        if (!picture) continue;
        if (count > 0) addCount(picture, std::to_string(count));
        place(picture);
    }
}

void qzVipSysWnd::drawPrivileges() {
    const csv_s* table = m_privilege.get();
    if (!m_pPrivilegeView || !table) return;
    // The level is the column here. The first data row tells how many lines the level has, and the
    // lines follow in the rows below it.
    const char* countCell = csv_data(table, kPrivilegeCountRow, m_nSelectedLevel);
    if (!countCell) return;
    // A wild count is bounded by the lines the table holds after the count row.
    const long available = static_cast<long>(table->rows) - (kPrivilegeCountRow + 1);
    long n = std::strtol(countCell, nullptr, 10);
    if (n < 0) n = 0;
    // For example, with 10 rows and the count in row 2, 7 lines are left, so a cell of "50" draws
    // 7. A negative count or text that is no number draws none, and a table that ends at the count
    // row gives 0.
    if (n > available) n = available > 0 ? available : 0;
    const float height = kPrivilegeLine * static_cast<float>(n);
    m_pPrivilegeView->setContentSize({kPrivilegeView.width, height});
    // Lines up the top of the list with the top of the view, as y grows upwards: a list 300 high
    // in a view 200 high starts at -100.
    m_pPrivilegeView->setContentOffset({0, kPrivilegeView.height - height});
    eng::Node* lines = m_pPrivilegeView->container();
    lines->removeAllChildren(true);
    for (long j = 0; j < n; ++j) {
        const char* cell = csv_data(table, kPrivilegeCountRow + 1 + static_cast<int>(j), m_nSelectedLevel);
        // An empty cell still makes a line, so the lines after it keep their places.
        eng::TextLabel* l = statusLabel(cell ? cell : "", {450, 20}, 20);
        if (!l) continue;
        l->setAnchorPoint({0, 0});
        // Counted down from the top: with three lines of 30 the height is 90 and the lines stand
        // at 60, 30 and 0.
        l->setPosition(10, height - kPrivilegeLine * static_cast<float>(j + 1));
        lines->addChild(l);
    }
}

void qzVipSysWnd::tabCallBack(eng::Ref* sender) {
    playEffect(kClickSound);
    for (int i = 0; i < kLevels; ++i)
        if (sender && sender == m_pTabs[i]) m_nSelectedLevel = i + 1;
    updateLimitAndAward();
}

const char* qzVipSysWnd::priceCell(int level) const {
    return csv_data_f(m_info.get(), rowOf(level), "vip_pay");
}

void qzVipSysWnd::btnCallBack(eng::Ref* sender) {
    playEffect(kClickSound);
    // The null test matters because a button whose picture failed to load is null too and would
    // match a null sender.
    if (sender && sender == m_pRechargeItem) {
        eng::NotificationCenter::shared().post("show_pay_layer");
        closeCallBack(nullptr);
        return;
    }
    if (!sender || sender != m_pOpenItem || m_purchase.pending()) return;
    // Only a lower level is refused. A holder of level 3 gets the tip on tab 2 but may renew on
    // tab 3, and a holder of level 1 may move up.
    if (player()->vip_level > m_nSelectedLevel) {
        tip("当前vip到期后才能开通低等级vip！");
        return;
    }
    const char* price = priceCell(m_nSelectedLevel);
    const std::string shown = std::string("确定消耗") + (price ? price : "") + "元宝购买!";
    // Nothing is sent yet; the purchase waits for the confirmation notice handled in
    // secondBtnCallBack. The player's balance is not compared here, and the server reports a
    // shortage with result 2.
    eng::Node* popup = SystemWindows::qzNotEnoughGuideText.create(shown, 0);
    if (!popup) return;
    addChild(popup);
    m_popup = popup;
}

void qzVipSysWnd::secondBtnCallBack(const eng::NotificationPayload&) {
    // Only the popup this window opened buys: it is still alive while it posts, a cancelled one is gone.
    if (!m_popup) return;
    // Forgetting the popup first means a repeated notice cannot start a second purchase. The level
    // sent is the one chosen at the moment of confirmation.
    m_popup.reset();
    if (!m_purchase.begin(kOpenRequest)) return;
    vip_open_req_s req{player()->role_id, static_cast<uint32_t>(m_nSelectedLevel)};
    send(kOpenRequest, &req, kVipOpenReqDesc);
}

void qzVipSysWnd::tip(const std::string& shown) { UniformTipsLayer::postToHud(shown); }

void qzVipSysWnd::responseFromServer(const eng::NotificationPayload& payload) {
    if (payload.intValue() != kOpenReply) return;
    const vip_open_res_s& r = GlobalDataMgr::sharedGlobalDataMgr()->m_VipOpenRes;
    switch (r.result) {
        case 1:
            // Results 1 to 3 are refusals: each shows its reason and returns, so the labels and
            // the player's stored level stay as they were.
            tip("玩家不存在！");
            return;
        case 2:
            tip("元宝不足！");
            return;
        case 3:
            tip("激活等级不对！");
            return;
        case 0:
            // Stored in the shared player record, because the next press of the open button
            // compares the chosen level with it.
            player()->vip_level = r.vip_level;
            tip("开通成功！");
            break;
        // Refreshes the labels like a success, but shows no tip and leaves the stored level alone.
        case 4:
            break;
        default:
            return;
    }
    // The balance comes from the player record, not from this reply, while the level and the time
    // left come from the reply.
    if (m_pYuanbaoLabel) m_pYuanbaoLabel->setString(std::to_string(player()->bag_yuanbao));
    if (m_pLevelLabel) m_pLevelLabel->setString(levelName(r.vip_level));
    if (m_pTimeLabel) m_pTimeLabel->setString(timeLeft(r.seconds_left));
}

void qzVipSysWnd::closeCallBack(eng::Ref*) {
    playEffect(kCloseSound);
    // With the popup forgotten and the observers removed, a confirmation that arrives after
    // closing buys nothing.
    m_popup.reset();
    eng::NotificationCenter::shared().removeAllObservers(this);
    // Keeps the window alive until this function ends, since removing it from its parent may
    // release the last other reference.
    eng::RefPtr<qzVipSysWnd> keep(this);
    removeFromParent(true);
}
