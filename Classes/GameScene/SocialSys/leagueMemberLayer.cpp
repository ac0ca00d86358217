/*
 * Shows the gang's members and lets the player act on one of them. Each list answer rebuilds the
 * rows, and a row's button carries the index of its entry in m_members. Picking a row copies that
 * member into m_target, moves the marker there and opens the operation list, whose buttons act on
 * the copy. A successful appointment or expulsion asks for the list again, and the new answer
 * closes the operation list and replaces the rows. Scrolling, or a touch outside the scroll view,
 * closes the operation list too.
 */
#include "GameScene/SocialSys/leagueMemberLayer.h"

#include <string>

#include "Common/GlobalDataMgr.h"
#include "GameScene/SocialSys/SocialRequests.h"
#include "GameScene/SocialSys/searchGangLayer.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/ScrollView.h"
#include "engine/base/Log.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace gang_kit;

namespace {

constexpr const char* kListBg = "ui/LeagueSys/bg_manage_list.png";
constexpr const char* kCell = "ui/LeagueSys/btn_gang_member_cell.png";
constexpr const char* kMarker = "ui/LeagueSys/bg_select_cell.png";
constexpr const char* kOpList = "ui/LeagueSys/bg_op_list.png";
constexpr const char* kOpButton = "ui/LeagueSys/btn_op.png";
constexpr const char* kBlue = "ui/public/ui_btn_blue2.png";
constexpr const char* kRed = "ui/public/ui_btn_red2.png";
constexpr eng::Size kRowSize{628, 36};
constexpr eng::Size kView{629, 260};
constexpr eng::Color3B kWhite{255, 255, 255};
constexpr eng::Color3B kYellow{255, 255, 0};
constexpr eng::Color3B kCyan{0, 255, 228};
constexpr eng::Color3B kGreen{0, 255, 0};
// The index is the button's tag and selects the case in OperatePlayerInGang. Entries from 3 on are
// reserved for the leader by openOperationList, so the order matters in both places.
constexpr const char* kOperationTexts[] = {"查看资料", "开始私聊", "加为好友", "设为长老", "设为帮众", "踢出帮会"};

eng::Color3B positionColour(uint32_t position) {
    return position == 0 ? kPurple : position == 1 ? kYellow : kWhite;
}

// Every code other than 0, 1 and 2 is reported as not being the leader.
const char* kickTip(uint8_t result) {
    switch (result) {
        case 0: return "玩家已被踢出帮会！";
        case 1: return "踢出失败：帮会不存在！";
        case 2: return "踢出失败：玩家不存在！";
        default: return "踢出失败：您不是帮主！";
    }
}

}  // namespace

leagueMemberLayer* leagueMemberLayer::create(eng::Size size, int priority, int index) {
    auto* page = new leagueMemberLayer;
    if (!page->init(size, priority, index)) {
        page->release();
        return nullptr;
    }
    return eng::autoreleased(page);
}

bool leagueMemberLayer::init(eng::Size size, int priority, int index) {
    if (!initPage(size, priority, index)) return false;
    auto& centre = eng::NotificationCenter::shared();
    // The observers are in place before initLayer_member sends the list request, so its answer
    // finds a listener.
    centre.addObserver(this, &leagueMemberLayer::UpdateGangMemberList, "get_gang_member_list_res");
    centre.addObserver(this, &leagueMemberLayer::ScrollViewMoveVertical, "scroll_move_vertical");
    centre.addObserver(this, &leagueMemberLayer::SetGangMemberPositionRes, "set_gang_member_position_res");
    centre.addObserver(this, &leagueMemberLayer::KickPlayerOutGang, "kick_player_out_gang");
    initLayer_member();
    return true;
}

void leagueMemberLayer::initLayer_member() {
    eng::Node* listBg = picture(kListBg);
    listBg->setAnchorPoint({0.5f, 0.5f});
    listBg->setPosition(m_size.width / 2, m_size.height / 2 + 32);
    addChild(listBg);
    ListView list = makeList(listBg, kRowSize, {0, 0, -15, 0, 5, 0}, kView, m_nPriority - 2);
    m_pGrid = list.grid;
    m_pScroll = list.scroll;
    addBottomButton(kBlue, "帮会列表", 100, eng::Node::kInvalidTag, eng::sel(&leagueMemberLayer::ShowGangList));
    createBtnWithPosition();
    // Sent last, because UpdateGangMemberList can add no rows until m_pGrid is set.
    sendOwnGang(0x0318);
}

// The tag also names the menu around the button: tag 1 gives menu tag 1002, and an untagged button
// leaves its menu untagged. m_bottom keeps plain pointers, so these menus have to stay attached as
// long as the page lives.
eng::MenuItemSprite* leagueMemberLayer::addBottomButton(const char* name, const char* text, float x, int tag,
                                                       eng::ObjectSel action) {
    eng::MenuItemSprite* item = button(name, text, 20, 19, this, action);
    if (!item) return nullptr;
    item->setAnchorPoint({0.5f, 0.5f});
    item->setPosition(x, 35);
    if (tag != eng::Node::kInvalidTag) item->setTag(tag);
    GxMenuEx* menu = GxMenuEx::menuWithItems(m_nPriority - 3, true, item, nullptr);
    if (!menu) return item;
    menu->setPosition(0, 0);
    addChild(menu, 0, tag == eng::Node::kInvalidTag ? eng::Node::kInvalidTag : 1001 + tag);
    m_bottom.push_back(item);
    return item;
}

void leagueMemberLayer::createBtnWithPosition() {
    // The leader is recognised here by role id, while openOperationList goes by the player's
    // position in gangStatus. Tags 0 and 1 tell the two leader buttons apart in their shared
    // handler.
    if (gang()->leader_id == player()->role_id) {
        addBottomButton(kBlue, "发布公告", m_size.width / 2, 0, eng::sel(&leagueMemberLayer::PublishNoticeOrDissolveGang));
        addBottomButton(kRed, "解散帮会", m_size.width / 2 + 230, 1,
                        eng::sel(&leagueMemberLayer::PublishNoticeOrDissolveGang));
    } else {
        addBottomButton(kRed, "退出帮会", m_size.width - 100, 1, eng::sel(&leagueMemberLayer::LeaveGangCallback));
    }
}

// Finds a button by the exact text of the caption on its normal picture. The first match wins, and
// an unknown text gives null.
eng::MenuItemSprite* leagueMemberLayer::bottomButton(const char* text) const {
    for (eng::MenuItemSprite* item : m_bottom) {
        auto* caption = dynamic_cast<eng::TextLabel*>(item->normalImage()->getChildByTag(kCaptionTag));
        if (caption && caption->getString() == text) return item;
    }
    return nullptr;
}

eng::MenuItemSprite* leagueMemberLayer::operationButton(int k) const {
    // The open list is tested first, because the pointers in m_ops are only good while its buttons
    // exist.
    if (!operationList() || k < 0 || k >= kOperations) return nullptr;
    return m_ops[k];
}

// --- rows ---

void leagueMemberLayer::UpdateGangMemberList(const eng::NotificationPayload& payload) {
    // Must run before m_bMarker is cleared below, since closeOperationList does nothing without
    // that flag and the old list would stay open over the new rows.
    closeOperationList();
    // The marker of the first row goes with the rows.
    m_marker.reset();
    m_bMarker = false;
    m_members.clear();
    clearRows(m_pGrid);
    const auto* list = static_cast<const OwnedList<gang_player_res_s>*>(payload.pointer());
    if (!list || !m_pGrid) return;
    for (const auto& record : *list) {
        // The first null record or zero id ends the list: ids 7, 9, 0, 12 give two rows.
        if (!record || record->player_id == 0) break;
        addRow(*record);
    }
}

void leagueMemberLayer::addRow(const gang_player_res_s& source) {
    // The record lives on the heap, so the reference taken next stays good when the entry is moved
    // into m_members.
    Row kept{std::make_unique<gang_player_res_s>(source), {}};
    const gang_player_res_s& m = *kept.record;
    eng::ColorLayer* row = eng::ColorLayer::create({0, 0, 0, 0}, kRowSize.width, kRowSize.height);
    if (!row) return;
    row->setAnchorPoint({0, 1});
    // A layer ignores its anchor by default. Without this call the top left anchor would not count
    // when the grid places the row.
    row->setIgnoreAnchorForPosition(false);
    m_pGrid->addGridCell(row);
    const float w = kRowSize.width, y = kRowSize.height / 2;
    const bool own = m.player_id == player()->role_id;

    eng::MenuItemSprite* cell = button(kCell, "", 0, 0, this, eng::sel(&leagueMemberLayer::SelectGangMember));
    if (cell) {
        cell->setAnchorPoint({0.5f, 0.5f});
        cell->setPosition(w / 2, y);
        // The entry is pushed at the end of this method, so the present size is the index it will
        // get: 0 for the first row.
        cell->setUserInt(static_cast<intptr_t>(m_members.size()));
        menuOn(row, cell, m_nPriority - 1, 100);
        kept.button = cell;
    }
    addRowNumber(row, m_pGrid);
    // The player's own row is drawn in one colour, whatever colour the column asks for.
    auto column = [&](std::string text, float x, eng::Color3B colour, eng::Vec2 anchor = {0.5f, 0.5f}) {
        row->addChild(label(text, 18, anchor, {x, y}, own ? kOwnBlue : colour));
    };
    column(textOf(m.name), 25, kYellow, {0, 0.5f});
    column(positionName(m.position), 146, positionColour(m.position));
    column(std::to_string(m.level), 240, kWhite);
    if (cell) {
        // The job lies under the row button, at x 330 of the row.
        const eng::Size s = cell->contentSize();
        // The label is a child of the button, so its place in the row is converted to the button's
        // coordinates. A button of 600 by 36 centred at 314, 18 has its origin at 14, 0, and the
        // label goes to 316, 18 inside it.
        const eng::Vec2 origin{cell->position().x - s.width / 2, cell->position().y - s.height / 2};
        cell->addChild(label(jobName(m.job), 18, {0.5f, 0.5f}, {330 - origin.x, y - origin.y}, own ? kOwnBlue : kWhite),
                       -1);
    }
    column(std::to_string(m.number1), 420, kWhite);
    column(std::to_string(m.number2), 504, kCyan);
    const bool online = m.offline == 0;
    row->addChild(label(online ? "在线" : "离线", 18, {0.5f, 0.5f}, {593, y}, online ? kGreen : kGrey));
    addGridLine(row);

    // Only the first row gets this hidden marker, which sets m_bMarker before anything is picked.
    // The first pick removes it and puts a visible one on the chosen row.
    if (m_members.empty()) {
        eng::Node* marker = picture(kMarker);
        marker->setAnchorPoint({0.5f, 0.5f});
        marker->setPosition(w / 2, y);
        marker->setVisible(false);
        row->addChild(marker);
        m_marker = marker;
        m_bMarker = true;
    }
    // The player's own position is refreshed from the list. openOperationList reads it, so a
    // changed rank takes effect the next time that list is opened.
    if (own) gangStatus()->position = m.position;
    // Comes last, because the button index and the first row test both depend on the size before
    // the push.
    m_members.push_back(std::move(kept));
}

// --- selection and the operation list ---

void leagueMemberLayer::SelectGangMember(eng::Ref* sender) {
    auto* cell = dynamic_cast<eng::MenuItemSprite*>(sender);
    if (!cell) return;
    const intptr_t index = cell->userInt();
    if (index < 0 || static_cast<size_t>(index) >= m_members.size()) return;
    const gang_player_res_s& m = *m_members[static_cast<size_t>(index)].record;
    // Set even for the player's own row, where the method then stops. Marker, target and operation
    // list keep their earlier state, so the selected id can differ from the target.
    m_uSelected = m.player_id;
    if (m.player_id == player()->role_id) return;
    playEffect(kClickSound);
    // At most one marker exists. The weak handle yields null if the node has already gone with its
    // row.
    if (m_bMarker)
        if (eng::Node* old = m_marker.get()) old->removeFromParent();
    eng::Node* marker = picture(kMarker);
    const eng::Size s = cell->contentSize();
    marker->setAnchorPoint({0.5f, 0.5f});
    marker->setPosition(s.width / 2, s.height / 2);
    cell->addChild(marker);
    m_marker = marker;
    m_bMarker = true;
    // When the operation list is already open, only the target and marker change and the same
    // buttons now act on the new member.
    m_target = m;
    if (!operationList()) openOperationList();
}

void leagueMemberLayer::openOperationList() {
    eng::Node* list = picture(kOpList);
    list->setAnchorPoint({0.5f, 0.5f});
    list->setPosition(m_size.width / 2, m_size.height / 2 + 30);
    list->setScale(0.7f);
    addChild(list, 100, kOperationListTag);
    const eng::Size ls = list->contentSize();
    const bool leader = gangStatus()->position == 0;
    for (int k = 0; k < kOperations; ++k) {
        // Cleared first, so a button that cannot be built leaves null in its slot.
        m_ops[k] = nullptr;
        eng::MenuItemSprite* item = button(kOpButton, kOperationTexts[k], 28, 27, this,
                                           eng::sel(&leagueMemberLayer::OperatePlayerInGang), kYellow);
        if (!item) continue;
        item->normalImage()->setScaleY(0.7f);
        // This sets both axes, so it has to precede the height scale, which it would otherwise
        // undo.
        item->selectedImage()->setScale(1);
        item->selectedImage()->setScaleY(0.65f);
        item->setAnchorPoint({0.5f, 1});
        // The tops of the buttons are 40 apart, from 13 below the upper edge for k 0 to 213 below
        // it for k 5.
        item->setPosition(ls.width / 2, ls.height - 13 - 40.0f * k);
        item->setTag(k);
        // Appointing and expelling stay visible to other members, but grey and disabled.
        if (k >= 3 && !leader) {
            recaption(item, kOperationTexts[k], kGrey);
            item->setEnabled(false);
        }
        menuOn(list, item, m_nPriority - 10, 100);
        m_ops[k] = item;
    }
}

// Acts only when a marker is recorded and the list is open, so repeated scroll events cost
// nothing. The buttons go with the list, hence the cleared pointers. m_target is kept.
void leagueMemberLayer::closeOperationList() {
    if (!(m_bMarker && operationList())) return;
    removeChildByTag(kOperationListTag);
    for (auto*& op : m_ops) op = nullptr;
    if (eng::Node* marker = m_marker.get()) marker->removeFromParent();
    m_marker.reset();
    m_bMarker = false;
}

bool leagueMemberLayer::touchBegan(eng::Touch* touch) {
    if (m_bMarker && operationList() && touch && m_pScroll) {
        // The touch is compared in the scroll view's own coordinates, edges included. A touch
        // inside leaves the operation list open, so another row can be picked directly.
        const eng::Vec2 p = m_pScroll->convertToNodeSpace(touch->location());
        const eng::Size s = m_pScroll->contentSize();
        if (p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height) {
            m_fLastTouchY = touch->location().y;
            eng::log("touch height=%f", m_fLastTouchY);
        } else {
            closeOperationList();
        }
    }
    return true;
}

void leagueMemberLayer::ScrollViewMoveVertical(const eng::NotificationPayload&) { closeOperationList(); }

void leagueMemberLayer::OperatePlayerInGang(eng::Ref* sender) {
    playEffect(kClickSound);
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item || !m_target) return;
    // A local copy keeps the id and name steady even if an event posted below leads to a new
    // target.
    const gang_player_res_s m = *m_target;
    switch (item->tag()) {
        case 0: post("show_other_player_info", static_cast<int>(m.player_id)); break;
        case 1: social_requests::postPrivateChat(m.player_id, textOf(m.name)); break;
        case 2: social_requests::sendFriendOperate(0x0300, m.player_id); break;
        // Appointing as elder sends position 1 and as ordinary member 2, the same values that
        // positionColour tells apart. The operation list stays open until the answer, a scroll or
        // an outside touch closes it.
        case 3: sendPosition(1, m.player_id); break;
        case 4: sendPosition(2, m.player_id); break;
        case 5: sendKick(m.player_id); break;
        default: break;
    }
}

// --- answers ---

void leagueMemberLayer::SetGangMemberPositionRes(const eng::NotificationPayload& payload) {
    if (resultOf(payload) != 0) {
        createTips("任命失败！");
        return;
    }
    playEffect(kAwardSound);
    createTips("任命成功！");
    // The rows are not edited in place. The requested list brings the new position and rebuilds
    // them.
    sendOwnGang(0x0318);
}

void leagueMemberLayer::KickPlayerOutGang(const eng::NotificationPayload& payload) {
    const uint8_t result = resultOf(payload);
    if (result == 0) playEffect(kAwardSound);
    createTips(kickTip(result));
    // A failed expulsion changed nothing, so the rows and the open operation list stay as they
    // are.
    if (result == 0) sendOwnGang(0x0318);
}

// --- bottom buttons ---

void leagueMemberLayer::ShowGangList(eng::Ref*) {
    // Opening the other window may release this page, so it holds a reference to itself until the
    // post returns.
    eng::RefPtr<leagueMemberLayer> keep(this);
    post("open_gang_window", 0);
}

void leagueMemberLayer::openDialog(int mode) {
    playEffect(kClickSound);
    searchGangLayer* dialog = searchGangLayer::create(kDialogSize, m_nPriority - 10, mode);
    // If the dialog cannot be built, the click sound is all that happens.
    if (!dialog) return;
    dialog->setAnchorPoint({0.5f, 0.5f});
    dialog->setIgnoreAnchorForPosition(false);
    dialog->setPosition(m_size.width / 2, m_size.height / 2 + 60);
    addChild(dialog, 100);
}

void leagueMemberLayer::PublishNoticeOrDissolveGang(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    // Tag 0 opens the notice dialog, and any other tag opens the one for dissolving the gang.
    openDialog(item->tag() == 0 ? searchGangLayer::kNotice : searchGangLayer::kDissolve);
}

void leagueMemberLayer::LeaveGangCallback(eng::Ref*) { openDialog(searchGangLayer::kQuit); }
