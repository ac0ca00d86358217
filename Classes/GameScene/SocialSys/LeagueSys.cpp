/*
 * Runs the gang window from first request to closing, driven by button taps and by server answers
 * that arrive as named notifications. init registers the observers of the chosen mode and then
 * builds the layout, which ends by sending the first request. In list mode each answer record
 * becomes a Row whose index travels in its button, so a tap can name the gang and the later answer
 * can find the button again. In member mode the answer builds three stacked pages, and the tabs
 * switch which one is visible and touchable. The window's own ways out all meet in closeWindow,
 * which takes effect once.
 */
#include "GameScene/SocialSys/LeagueSys.h"

#include <cstdio>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "GameScene/SocialSys/GangKit.h"
#include "GameScene/SocialSys/leagueApplyLayer.h"
#include "GameScene/SocialSys/leagueHallLayer.h"
#include "GameScene/SocialSys/leagueMemberLayer.h"
#include "GameScene/SocialSys/searchGangLayer.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/ScrollView.h"
#include "engine/base/Log.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace gang_kit;

namespace {

constexpr const char* kListFrame = "ui/public/ui_public_window_bg2.png";
constexpr const char* kMemberFrame = "ui/public/ui_public_window_bg.png";
constexpr const char* kListTitle = "ui/LeagueSys/title_gang_list_name.png";
constexpr const char* kClose = "ui/public/ui_btn_close.png";
constexpr const char* kBlue = "ui/public/ui_btn_blue2.png";
constexpr const char* kRed = "ui/public/ui_btn_red2.png";
constexpr const char* kListBg = "ui/LeagueSys/bg_gang_list.png";
constexpr const char* kRowButton = "ui/LeagueSys/btn_apply_for.png";
constexpr const char* kTab = "ui/public/ui_label_btn_n.png";
constexpr const char* kTabHighlight = "ui/public/ui_label_btn_t.png";
constexpr eng::Size kRowSize{628, 40};
constexpr eng::Size kListView{628, 305};
constexpr eng::Color3B kYellow{255, 255, 0};
constexpr eng::Color3B kGreen{0, 255, 0};
constexpr eng::Color3B kRed3{255, 0, 0};
constexpr eng::Color3B kWhite{255, 255, 255};
constexpr const char* kApply = "申请入帮";
constexpr const char* kCancel = "取消申请";

// Only 0 means the application was accepted, and JoinGangRes tests for that same value before it
// changes the row's button. A code without its own text, such as 8, falls to the general failure
// line.
const char* joinTip(uint8_t result) {
    switch (result) {
        case 0: return "等待审核";
        case 1: return "等级不够，赶快去升级吧！";
        case 2: return "该帮会已满员，请选择其他帮会吧";
        case 3: return "您已有帮会，暂不能申请！";
        case 4: return "该帮会已解散！";
        case 5: return "申请失败:申请已满！";
        case 6: return "申请失败:每天最多可申请3个帮会！";
        case 7: return "已申请过此帮会，不可重复申请！";
        default: return "申请失败！";
    }
}

}  // namespace

LeagueSys* LeagueSys::create(eng::Size size, int priority, int memberMode) {
    auto* w = new LeagueSys;
    // When init fails the window is released here and the caller gets null. On success it comes
    // back autoreleased, so the caller has to give it a parent or retain it.
    if (!w->init(size, priority, memberMode)) {
        w->release();
        return nullptr;
    }
    return eng::autoreleased(w);
}

// Covers a window destroyed without closeWindow, for instance together with its parent: no
// notification may reach a dead object.
LeagueSys::~LeagueSys() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool LeagueSys::init(eng::Size size, int priority, int memberMode) {
    if (!Layer::init()) return false;
    m_size = size;
    // Set before touches are enabled and before anything is built, because
    // registerWithTouchDispatcher reads it and the builders derive the priorities of menus, list
    // and pages from it.
    m_nPriority = priority;
    m_nMode = memberMode;
    setTouchEnabled(true);
    setContentSize(size);
    auto& centre = eng::NotificationCenter::shared();
    centre.addObserver(this, &LeagueSys::onClose, "show_task_talk_wnd");
    // The observers go in before the builders run, since each builder path ends in a request and
    // its answer must find someone listening.
    if (m_nMode) {
        centre.addObserver(this, &LeagueSys::CloseGangSys, "open_gang_window");
        centre.addObserver(this, &LeagueSys::DissolveGangRes, "dissolve_gang_res");
        centre.addObserver(this, &LeagueSys::QuitGangRes, "quit_gang_res");
        centre.addObserver(this, &LeagueSys::GettedGangInfoStruct, "get_gang_info_res");
        centre.addObserver(this, &LeagueSys::onClose, "close_gang_list_window");
        initLayerInfo_2();
    } else {
        centre.addObserver(this, &LeagueSys::UpdateGangList, "show_gang_list_res");
        centre.addObserver(this, &LeagueSys::JoinGangRes, "join_gang_res");
        centre.addObserver(this, &LeagueSys::onClose, "close_gang_list_window");
        centre.addObserver(this, &LeagueSys::CancelApplyToGangRes, "cancel_apply_gang_res");
        initLayerInfo();
        createGangList();
    }
    return true;
}

void LeagueSys::registerWithTouchDispatcher() {
    // The window swallows whatever it is asked about, so its menus, list and pages register at
    // smaller numbers than m_nPriority in order to be asked first.
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

bool LeagueSys::touchBegan(eng::Touch*) {
    eng::log("window of LeagueSys");
    return true;
}

void LeagueSys::createTips(const char* text) { showTip(this, text, m_nPriority); }

// --- list mode ---

void LeagueSys::initLayerInfo() {
    m_pBackground = picture(kListFrame);
    m_pBackground->setAnchorPoint({0.5f, 0.5f});
    m_pBackground->setPosition(m_size.width / 2, m_size.height / 2);
    addChild(m_pBackground);
    const eng::Size f = m_pBackground->contentSize();
    eng::Node* title = picture(kListTitle);
    title->setAnchorPoint({0.5f, 0.5f});
    // The title hangs on the window and is placed by the window's size, while the buttons below
    // hang on the frame and are placed by the frame's size.
    title->setPosition(m_size.width / 2, m_size.height - 15);
    addChild(title);

    m_pClose = button(kClose, "", 0, 0, this, eng::sel(&LeagueSys::CloseSys));
    m_pOwnGang = button(kBlue, "帮会大厅", 21, 20, this, eng::sel(&LeagueSys::SearchLeagueByName));
    m_pCreate = button(kRed, "创建帮会", 21, 20, this, eng::sel(&LeagueSys::ShowCreateGangLayer));
    auto place = [](eng::MenuItemSprite* item, eng::Vec2 anchor, eng::Vec2 at) {
        // A button that could not be made is skipped here and again when the menu is filled, so
        // the rest of the layout still appears.
        if (!item) return;
        item->setAnchorPoint(anchor);
        item->setPosition(at);
    };
    place(m_pClose, {1, 1}, {f.width, f.height});
    place(m_pOwnGang, {0, 0.5f}, {75, 55});
    place(m_pCreate, {1, 0.5f}, {f.width - 70, 55});
    // One menu serves all three buttons. With a window priority of -130 it gets -133, the list
    // made in createGangList gets -132 and the row buttons get -131.
    if (GxMenuEx* menu = GxMenuEx::create(m_nPriority - 3)) {
        for (eng::MenuItemSprite* item : {m_pClose, m_pOwnGang, m_pCreate})
            if (item) menu->addChild(item);
        menu->setPosition(0, 0);
        m_pBackground->addChild(menu);
    }
    const char* rules[] = {"·玩家每天同时申请入帮数量不超过3个", "·创建帮会之前请先退出以前的帮会",
                           "·创建帮会需要消耗300000银币"};
    // The three lines step down by 20, at heights 75, 55 and 35 on the frame.
    for (int i = 0; i < 3; ++i)
        m_pBackground->addChild(label(rules[i], 15, {0, 0.5f}, {220, 75.0f - 20 * i}, kRed3));
}

void LeagueSys::createGangList() {
    const eng::Size f = m_pBackground->contentSize();
    eng::Node* listBg = picture(kListBg);
    listBg->setAnchorPoint({0.5f, 0.5f});
    listBg->setPosition(f.width / 2 + 5, f.height / 2 + 30);
    m_pBackground->addChild(listBg);

    ListView list = makeList(listBg, kRowSize, {0, 0, -18, 0, 5, 5}, kListView, m_nPriority - 2);
    m_pGrid = list.grid;
    m_pScroll = list.scroll;
    // Sent last, because UpdateGangList drops an answer while m_pGrid is still null.
    sendGangList();
}

void LeagueSys::UpdateGangList(const eng::NotificationPayload& payload) {
    eng::log("show_gang_list");
    // The payload is an untyped pointer, so whoever posts show_gang_list_res must pass exactly
    // this list type. The list is only read during the call; addRow copies what it keeps.
    const auto* list = static_cast<const OwnedList<show_gang_list_res_s>*>(payload.pointer());
    if (!list || !m_pGrid) return;
    for (const auto& record : *list)
        if (record) addRow(*record);
}

void LeagueSys::addRow(const show_gang_list_res_s& record) {
    // The copy lives on the heap, so r stays valid and the record keeps its address when the Row
    // is moved into m_rows or the vector grows.
    Row kept{std::make_unique<show_gang_list_res_s>(record), {}};
    const show_gang_list_res_s& r = *kept.record;
    eng::ColorLayer* row = eng::ColorLayer::create({255, 0, 0, 0}, kRowSize.width, kRowSize.height);
    if (!row) return;
    row->setAnchorPoint({0.5f, 0.5f});
    // The centre anchor set above counts for placing the row only once the layer stops ignoring
    // it.
    row->setIgnoreAnchorForPosition(false);
    const float w = kRowSize.width, h = kRowSize.height;
    addGridLine(row);
    const std::string name = textOf(r.name);
    eng::log("list_struct->g_name=%s", name.c_str());
    row->addChild(label(name, 18, {0, 0.5f}, {30, h / 2}, kYellow));
    row->addChild(label(std::to_string(r.number1) + "/" + std::to_string(r.number2), 18, {0.5f, 0.5f},
                        {w / 2, h / 2}, kGreen));
    const bool applied = r.applied == 1;
    eng::MenuItemSprite* apply = button(kRowButton, applied ? kCancel : kApply, 18, 17, this,
                                        eng::sel(&LeagueSys::ApplyForReq), applied ? kYellow : kWhite);
    if (apply) {
        apply->setAnchorPoint({0.5f, 0.5f});
        apply->setPosition(w - 96, h / 2);
        // The tag is the state of the application: 1 means one is standing and a tap cancels it, 0
        // means a tap applies. ApplyForReq chooses the request by it and retextPending flips it.
        apply->setTag(applied ? 1 : 0);
        // The size before the push is the index the row is about to get: with four rows kept, the
        // button stores 4 and the record lands in m_rows[4]. Rows are only appended, so the index
        // stays right.
        apply->setUserInt(static_cast<intptr_t>(m_rows.size()));
        menuOn(row, apply, m_nPriority - 1);
        kept.button = apply;
    }
    // Kept even when the button could not be made, so the record count matches the rows put in the
    // grid.
    m_rows.push_back(std::move(kept));
    m_pGrid->addGridCell(row);
    addRowNumber(row, m_pGrid);
}

void LeagueSys::ApplyForReq(eng::Ref* sender) {
    playEffect(kClickSound);
    // One request may be in flight, because m_nPendingRow can remember a single row. The flag
    // falls once a request is sent and rises again in JoinGangRes or CancelApplyToGangRes,
    // whatever their result.
    if (!m_bMaySend) {
        createTips("网络不稳定，请稍后发送");
        return;
    }
    auto* item = dynamic_cast<eng::MenuItemSprite*>(sender);
    if (!item) return;
    const intptr_t index = item->userInt();
    if (index < 0 || static_cast<size_t>(index) >= m_rows.size()) return;
    // The answer handlers take no row from the payload, so this index is how the right button is
    // found. The button keeps its look until the answer confirms the change.
    m_nPendingRow = static_cast<int>(index);
    const uint32_t gangId = m_rows[static_cast<size_t>(index)].record->gang_id;
    sendApplication(item->tag() != 0 ? 0x0327 : 0x0312, gangId);
    m_bMaySend = false;
}

void LeagueSys::retextPending(const char* text, eng::Color3B colour, int tag) {
    if (m_nPendingRow < 0 || static_cast<size_t>(m_nPendingRow) >= m_rows.size()) return;
    eng::MenuItemSprite* item = m_rows[static_cast<size_t>(m_nPendingRow)].button.get();
    // Cleared before the button is checked, so one tap leads to at most one re-texting. The button
    // is held weakly and comes back null once its node is gone.
    m_nPendingRow = -1;
    if (!item) return;
    eng::log("m_pTempBtn->tag = %d", item->tag());
    recaption(item, text, colour);
    item->setTag(tag);
    eng::log("m_pTempBtn->tag = %d", item->tag());
}

void LeagueSys::JoinGangRes(const eng::NotificationPayload& payload) {
    eng::RefPtr<LeagueSys> keep(this);
    // Raised before the result is looked at, so a refused application frees the buttons as well.
    m_bMaySend = true;
    const uint8_t result = resultOf(payload);
    if (result == 0) retextPending(kCancel, kYellow, 1);
    createTips(joinTip(result));
}

void LeagueSys::CancelApplyToGangRes(const eng::NotificationPayload& payload) {
    eng::RefPtr<LeagueSys> keep(this);
    m_bMaySend = true;
    // A refused cancel leaves the row's caption and tag alone, so the next tap on it asks to
    // cancel again.
    if (resultOf(payload) != 0) {
        createTips("取消失败！");
        return;
    }
    createTips("已取消申请！");
    retextPending(kApply, kWhite, 0);
}

// Searches nothing: it swaps this list for the player's own gang window. That takes both a gang id
// and at least kMinLevel; otherwise only the tip appears.
void LeagueSys::SearchLeagueByName(eng::Ref*) {
    const player_subset* me = player();
    if (me->gang_id != 0 && me->level >= kMinLevel) {
        // closeWindow takes the window off its parent, which may drop the last outside reference,
        // so this one holds it until post has returned. Closing first also removes the observers
        // before the next window is asked for.
        eng::RefPtr<LeagueSys> keep(this);
        closeWindow();
        post("open_gang_list_window", 1);
        return;
    }
    createTips("您目前没有加入任何帮会！");
}

void LeagueSys::ShowCreateGangLayer(eng::Ref*) {
    playEffect(kClickSound);
    const player_subset* me = player();
    // Level is tested before membership: a level 29 player gets the level tip whether in a gang or
    // not, and a level 30 player in a gang is told to leave it first.
    if (me->level < kMinLevel) {
        createTips("等级不够！");
        return;
    }
    if (me->gang_id != 0) {
        createTips("请先退出帮会再创建！");
        return;
    }
    // Five below the window's priority puts the dialog ahead of the frame's own menu at minus
    // three, so it is asked about touches before the buttons it covers.
    searchGangLayer* dialog = searchGangLayer::create(kCreateDialogSize, m_nPriority - 5, searchGangLayer::kCreate);
    if (!dialog) return;
    const eng::Size f = m_pBackground->contentSize();
    dialog->setAnchorPoint({0.5f, 0.5f});
    dialog->setIgnoreAnchorForPosition(false);
    dialog->setPosition(f.width / 2, f.height / 2);
    m_pBackground->addChild(dialog);
}

// --- member mode ---

void LeagueSys::initLayerInfo_2() {
    m_pBackground = picture(kMemberFrame);
    m_pBackground->setAnchorPoint({0.5f, 0.5f});
    m_pBackground->setPosition(m_size.width / 2, m_size.height / 2);
    addChild(m_pBackground);
    const eng::Size f = m_pBackground->contentSize();
    m_pClose = button(kClose, "", 0, 0, this, eng::sel(&LeagueSys::CloseSys));
    if (m_pClose) {
        m_pClose->setAnchorPoint({1, 1});
        m_pClose->setPosition(f.width, f.height);
        // The smallest number in member mode, ahead of the tabs at minus five and the pages at
        // minus two. The button exists before any answer, so the window can be closed while still
        // waiting.
        menuOn(m_pBackground, m_pClose, m_nPriority - 10);
    }
    sendOwnGang(0x0311);
}

void LeagueSys::GettedGangInfoStruct(const eng::NotificationPayload&) {
    // Later own-gang answers must not stack a second set of pages, and after closing there is no
    // background left to hang them on.
    if (m_bPagesBuilt || m_bClosed) return;
    auto place = [this](eng::Layer* page, int index) {
        if (!page) return;
        page->setAnchorPoint({0, 0});
        page->setIgnoreAnchorForPosition(false);
        page->setPosition(45, 20);
        m_pBackground->addChild(page, 100);
        page->setVisible(index == 0);
        // All three pages lie on the same spot at the same priority, so a hidden one must have its
        // touches off or it could take taps meant for the visible one.
        page->setTouchEnabled(index == 0);
    };
    m_pHall = leagueHallLayer::create(kPageSize, m_nPriority - 2, 0);
    place(m_pHall, 0);
    m_pMember = leagueMemberLayer::create(kPageSize, m_nPriority - 2, 1);
    place(m_pMember, 1);
    m_pApply = leagueApplyLayer::create(kPageSize, m_nPriority - 2, 2);
    place(m_pApply, 2);
    createTitleLabel();
    m_bPagesBuilt = true;
}

void LeagueSys::createTitleLabel() {
    const char* texts[] = {"帮会大厅", "成员列表", "申请列表", "帮会管理"};
    for (int i = 0; i < 3; ++i) {
        eng::MenuItemSprite* item = button(kTab, texts[i], 19, 18, this, eng::sel(&LeagueSys::ShowLeagueLayer));
        if (!item) continue;
        item->setAnchorPoint({0.5f, 0.5f});
        // The tabs are centred at 101.5, 204.5 and 307.5. The tag set next is the page index that
        // ShowLeagueLayer reads back.
        item->setPosition(101.5f + 103.0f * i, 434);
        item->setTag(i);
        menuOn(m_pBackground, item, m_nPriority - 5, 0, true);
        m_tabs[i] = item;
    }
    // The highlight starts on tab 0 to match the page that is made visible first.
    if (m_tabs[0]) {
        m_pHighlight = picture(kTabHighlight);
        const eng::Size s = m_tabs[0]->contentSize();
        m_pHighlight->setAnchorPoint({0.5f, 0.5f});
        m_pHighlight->setPosition(s.width / 2, s.height / 2);
        m_tabs[0]->addChild(m_pHighlight, 0);
    }
}

void LeagueSys::ShowLeagueLayer(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::MenuItemSprite*>(sender);
    if (!item) return;
    const int index = item->tag();
    if (index < 0 || index > 2) return;
    playEffect(kClickSound);
    // The highlight is a child of the tab chosen before, so it is taken off there and a new one is
    // hung on the tapped tab.
    if (m_pHighlight) m_pHighlight->removeFromParent();
    m_pHighlight = picture(kTabHighlight);
    const eng::Size s = item->contentSize();
    m_pHighlight->setAnchorPoint({0.5f, 0.5f});
    m_pHighlight->setPosition(s.width / 2, s.height / 2);
    item->addChild(m_pHighlight, 0);
    showPage(index);
    // Each tap on the member or applicant tab asks for its data again, even when that tab is
    // already open. The hall tab sends nothing.
    if (index == 1) sendOwnGang(0x0318);
    if (index == 2) sendOwnGang(0x0313);
}

void LeagueSys::showPage(int index) {
    eng::Layer* pages[] = {m_pHall, m_pMember, m_pApply};
    for (int i = 0; i < 3; ++i) {
        if (!pages[i]) continue;
        pages[i]->setVisible(i == index);
        pages[i]->setTouchEnabled(i == index);
    }
}

// Shared ending for quitting and dissolving. A non-zero result only shows the failure text and
// leaves the window and the stored membership as they were.
void LeagueSys::gangLeft(const eng::NotificationPayload& payload, const char* done, const char* failed) {
    eng::RefPtr<LeagueSys> keep(this);
    if (resultOf(payload) != 0) {
        createTips(failed);
        return;
    }
    playEffect(kAwardSound);
    // The stored membership is cleared before the window closes, so checks such as the one in
    // ShowCreateGangLayer already see a player without a gang.
    player()->gang_id = 0;
    gangStatus()->position = kNoPosition;
    createTips(done);
    closeWindow();
}

void LeagueSys::QuitGangRes(const eng::NotificationPayload& payload) { gangLeft(payload, "退出成功", "退出失败"); }

void LeagueSys::DissolveGangRes(const eng::NotificationPayload& payload) {
    gangLeft(payload, "解散成功", "解散失败");
}

void LeagueSys::CloseGangSys(const eng::NotificationPayload&) {
    // closeWindow ignores a second call by itself, but the post below would still go out again
    // without this test.
    if (m_bClosed) return;
    eng::RefPtr<LeagueSys> keep(this);
    closeWindow(kClickSound);
    post("open_gang_list_window", 0);
}

// --- closing ---

void LeagueSys::CloseSys(eng::Ref*) { closeWindow(); }

void LeagueSys::onClose(const eng::NotificationPayload&) { closeWindow(); }

// Safe to reach from a button, an observer or another handler: the first call does the work and
// later ones return at once.
void LeagueSys::closeWindow(const char* sound) {
    if (m_bClosed) return;
    eng::RefPtr<LeagueSys> keep(this);
    // Set before the sound and the teardown, so a call that comes back in during them ends at the
    // test above.
    m_bClosed = true;
    playEffect(sound);
    eng::NotificationCenter::shared().removeAllObservers(this);
    // Every node goes with the children; nothing refers to them from here on.
    m_pBackground = nullptr;
    // These are plain pointers to nodes owned by the tree. They are cleared before the children
    // go, so handlers that test them, as UpdateGangList does with m_pGrid, find null.
    m_pHall = nullptr;
    m_pMember = nullptr;
    m_pApply = nullptr;
    m_pGrid = nullptr;
    m_pScroll = nullptr;
    m_pHighlight = nullptr;
    m_pClose = m_pOwnGang = m_pCreate = nullptr;
    for (auto*& tab : m_tabs) tab = nullptr;
    removeAllChildren(true);
    // Comes last because it can drop the parent's reference; keep lets the function finish before
    // the window may be destroyed.
    removeFromParent(true);
}
