/*
 * Shows the player's team as a column of member rows, or a create button when there is no team.
 * The member map in the global store is the source: takeRows copies it, drawRows rebuilds the area
 * from the copy, and TeammateAuthority finds a tapped member in the same copy to open the action
 * menu. m_pArea is emptied on each redraw, so whatever must outlive one, such as the tabs and the
 * close button, hangs elsewhere. Team notifications either reread the store, empty the window or
 * just show a tip.
 */
#include "GameScene/SocialSys/TeamGroupSys.h"

#include <algorithm>
#include <cstring>

#include "Common/GlobalDataMgr.h"
#include "GameScene/SocialSys/SocialRequests.h"
#include "GameScene/SocialSys/TeamKit.h"
#include "GameScene/SocialSys/teammateAuthorityLayer.h"
#include "Login/LoginWidgets.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/GxStrokeLabel.h"
#include "UIComponent/KxLabelTTF.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr const char* kBackground = "ui/public/ui_public_window_bg.png";
constexpr const char* kDivider = "ui/public/ui_bg_divider.png";
constexpr const char* kClose = "ui/public/ui_btn_close.png";
constexpr const char* kCreate = "ui/TeamGroupSys/create_team_btn.png";
constexpr const char* kRowBg = "ui/TeamGroupSys/teammate_bg.png";
constexpr const char* kPlayerIcon = "ui/ui_icon_player.png";
constexpr const char* kTabChosen = "ui/public/ui_label_btn_t.png";
constexpr const char* kTabNormal = "ui/public/ui_label_btn_n.png";
constexpr const char* kTip = "ui/public/ui_bg_warningBg.png";
// The divider, close button and member area share this level. The tabs lie below at 1, and tips go
// one above it.
constexpr int kAreaZ = 200;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// Gives the record the notification carries, or the store's copy when it carries none. The cast is
// unchecked, so the type of the fallback must be the type the poster sends.
template <class T>
const T* recordOf(const eng::NotificationPayload& p, T* fallback) {
    const auto* r = static_cast<const T*>(p.pointer());
    return r ? r : fallback;
}

}  // namespace

TeamGroupSys* TeamGroupSys::create(eng::Size size, int priority) {
    return eng::initAndAutorelease(new TeamGroupSys(size, priority), &TeamGroupSys::initWindow);
}

// The observers added in initWindow are dropped here and not in CloseLayer, so they stay
// registered as long as the object lives.
TeamGroupSys::~TeamGroupSys() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool TeamGroupSys::initWindow() {
    if (!Layer::init()) return false;
    setContentSize(m_size);
    team_kit::takeTouches(this, m_nPriority, true);
    m_pBackground = team_kit::cornerPicture(this, kBackground);
    if (eng::Sprite* divider = eng::Sprite::create(kDivider)) {
        divider->setAnchorPoint({0, 0});
        divider->setPosition(280, 17);
        addChild(divider, kAreaZ);
    }
    if (eng::MenuItemSprite* close = LoginWidgets::pressedButton(kClose, 0.9f, this, &TeamGroupSys::CloseLayer)) {
        close->setPosition(m_size.width - 10, m_size.height - 15);
        GxMenuEx* menu = GxMenuEx::create(m_nPriority, close);
        menu->setPosition(0, 0);
        addChild(menu, kAreaZ);
    }
    m_pArea = eng::Node::create();
    m_pArea->setContentSize(kAreaSize);
    m_pArea->setAnchorPoint({0, 0});
    m_pArea->setPosition(25, 100);
    addChild(m_pArea, kAreaZ);
    // Put in before the rows are known; if the store already holds members, drawRows sweeps it
    // away further down.
    showCreateButton();

    const char* captions[2] = {"周围玩家", "周围队伍"};
    const eng::Vec2 places[2] = {{55, 405}, {158, 405}};
    for (int i = 0; i < 2; ++i) {
        eng::Sprite* normal = eng::Sprite::create(i == 0 ? kTabChosen : kTabNormal);
        if (!normal) continue;
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, nullptr, nullptr, this, &TeamGroupSys::ShowTeamGroupLayer);
        item->setAnchorPoint({0, 0});
        item->setPosition(places[i]);
        // The tag tells ShowTeamGroupLayer which tab was tapped. Tab 0 starts with the chosen
        // picture.
        item->setTag(i);
        if (eng::TextLabel* text = eng::TextLabel::create(captions[i], "Arail", 19)) {
            GxStrokeLabel* stroked = GxStrokeLabel::create(text, {0, 0, 0}, {255, 255, 255}, 1);
            const eng::Size s = item->contentSize();
            stroked->setPosition(s.width / 2, s.height / 2);
            item->addChild(stroked, 5);
        }
        GxMenuEx* menu = GxMenuEx::create(m_nPriority, item);
        menu->setPosition(0, 0);
        addChild(menu, 1);
        m_tabs[i] = item;
    }

    // The window opens with what the store already holds, without sending a request of its own.
    takeRows();
    if (!m_rows.empty()) drawRows();
    eng::NotificationCenter& c = eng::NotificationCenter::shared();
    for (const char* quiet : {"group_create", "group_exit", "group_kick"}) c.addObserver(this, &TeamGroupSys::ignore, quiet);
    c.addObserver(this, &TeamGroupSys::GetGroupListMember, "group_list_menber");
    c.addObserver(this, &TeamGroupSys::DismissGroup, "group_dismiss");
    c.addObserver(this, &TeamGroupSys::ChangeGroup, "group_change");
    c.addObserver(this, &TeamGroupSys::GroupDismiss_1, "group_dismiss_1");
    c.addObserver(this, &TeamGroupSys::GroupApply, "group_apply");
    c.addObserver(this, &TeamGroupSys::closeOnTalk, "show_task_talk_wnd");
    return true;
}

// --- rows ---

void TeamGroupSys::takeRows() {
    m_rows.clear();
    // The members are copied in the map's order, which becomes their order on screen. Later
    // changes in the store show only after the next takeRows.
    for (const auto& [id, member] : *store()->getGroupListMemberMap()) m_rows.push_back(member);
}

void TeamGroupSys::showCreateButton() {
    // The pointer doubles as the sign that the button is up, so code that empties m_pArea must
    // also set m_pCreate to null or the button would never come back.
    if (m_pCreate) return;
    eng::MenuItemSprite* create = LoginWidgets::pressedButton(kCreate, 1.1f, this, &TeamGroupSys::CreateTeam);
    if (!create) return;
    create->setPosition(kAreaSize.width / 2, kAreaSize.height / 2);
    GxMenuEx* menu = GxMenuEx::create(m_nPriority, create);
    menu->setPosition(0, 0);
    m_pArea->addChild(menu);
    m_pCreate = create;
}

void TeamGroupSys::drawRows() {
    m_pArea->removeAllChildren(true);
    m_pCreate = nullptr;
    const uint32_t own = social_requests::ownRoleId();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const group_list_member& row = m_rows[i];
        // The own row tells whether this player is captain. It is read before the row's picture is
        // made, so a missing picture does not lose it.
        if (row.player_id == own) {
            m_nLeader = static_cast<int>(row.captain);
            *store()->getPlayerTeam() = row.captain;
        }
        eng::Sprite* normal = eng::Sprite::create(kRowBg);
        if (!normal) continue;
        eng::MenuItemSprite* item =
            eng::MenuItemSprite::create(normal, nullptr, nullptr, this, &TeamGroupSys::TeammateAuthority);
        item->setAnchorPoint({0.5f, 1});
        // Rows hang from their top edge: the first at 300, the third two pitches lower.
        item->setPosition(kAreaSize.width / 2, 300 - kRowPitch * static_cast<float>(i));
        // The id survives the signed type: where intptr_t has 32 bits, 4000000000 is stored as
        // -294967296 and the cast in TeammateAuthority turns it back into 4000000000.
        item->setUserInt(static_cast<intptr_t>(row.player_id));
        const float h = item->contentSize().height;
        if (eng::Sprite* icon = eng::Sprite::create(kPlayerIcon)) {
            icon->setAnchorPoint({0, 0.5f});
            icon->setPosition(7, h / 2);
            item->addChild(icon);
        }
        // The name field may be full with no closing zero, so the length is bounded by the field's
        // size.
        const std::string name(row.name, strnlen(row.name, sizeof row.name));
        KxLabelTTF* label = KxLabelTTF::create(name, "Arial", 18);
        label->setStroke();
        label->setAnchorPoint({0, 0});
        label->setPosition(80, 45);
        item->addChild(label);
        if (eng::TextLabel* rank = eng::TextLabel::create(row.captain == 1 ? "(队长)" : "(队员)", "Arial", 18)) {
            rank->setAnchorPoint({0, 0});
            // The rank starts where the name ends: a name 60 wide puts it at 140.
            rank->setPosition(80 + label->contentSize().width, 45);
            rank->setColor(kRankColour);
            item->addChild(rank);
        }
        if (eng::TextLabel* level = eng::TextLabel::create("LV." + std::to_string(row.level), "Arial", 18)) {
            level->setAnchorPoint({0, 0});
            level->setPosition(160, 10);
            level->setColor(kLevelColour);
            item->addChild(level);
        }
        GxMenuEx* menu = GxMenuEx::create(m_nPriority, item);
        menu->setPosition(0, 0);
        m_pArea->addChild(menu);
    }
}

// Both dismissal notices end here. The rows are dropped without rereading the store, and m_pCreate
// is cleared before showCreateButton, which would otherwise return at once.
void TeamGroupSys::emptyTeam() {
    m_pArea->removeAllChildren(true);
    m_pCreate = nullptr;
    m_rows.clear();
    showCreateButton();
    CreateTips("队伍已解散！");
}

// --- replies ---

void TeamGroupSys::GetGroupListMember(const eng::NotificationPayload&) {
    takeRows();
    drawRows();
    // drawRows leaves an empty area when there are no members, so the way to create a team has to
    // be put back.
    if (m_rows.empty()) showCreateButton();
}

void TeamGroupSys::DismissGroup(const eng::NotificationPayload& payload) {
    const group_value_res_s* res = recordOf(payload, store()->getGroupDismissRes());
    // Zero is success; with another value the rows stay as they are.
    if (res->value == 0) emptyTeam();
}

void TeamGroupSys::ChangeGroup(const eng::NotificationPayload& payload) {
    const group_value_res_s* res = recordOf(payload, store()->getGroupChangeRes());
    // Only the tip is shown here; the captain marks change when a group_list_menber notice redraws
    // the rows.
    CreateTips(res->value == 0 ? "转让成功！" : "转让失败！");
}

void TeamGroupSys::GroupDismiss_1(const eng::NotificationPayload&) { emptyTeam(); }

void TeamGroupSys::GroupApply(const eng::NotificationPayload&) { CreateTips(""); }

void TeamGroupSys::closeOnTalk(const eng::NotificationPayload&) { CloseLayer(nullptr); }

// --- buttons ---

void TeamGroupSys::CreateTeam(eng::Ref*) { team_kit::sendPair(0x0558, store()->getGroupCreateReq()->other); }

void TeamGroupSys::ShowTeamGroupLayer(eng::Ref* sender) {
    auto* tapped = dynamic_cast<eng::MenuItemSprite*>(sender);
    if (!tapped) return;
    // Both tabs get their picture anew, so the one chosen before falls back to normal without
    // being remembered.
    for (eng::MenuItemSprite* t : m_tabs)
        if (t)
            if (eng::Sprite* look = eng::Sprite::create(t == tapped ? kTabChosen : kTabNormal)) t->setNormalImage(look);
    // Only the second tab asks the server for something; the first changes the pictures alone.
    if (tapped->tag() == 1) team_kit::sendRoleOnly(0x0550);
}

teammateAuthorityLayer* TeamGroupSys::actionMenu() const { return dynamic_cast<teammateAuthorityLayer*>(m_menu.get()); }

void TeamGroupSys::TeammateAuthority(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    const uint32_t id = static_cast<uint32_t>(item->userInt());
    // Looked up by id and not by position. If the member is no longer in m_rows, the tap does
    // nothing.
    auto row = std::find_if(m_rows.begin(), m_rows.end(), [&](const group_list_member& m) { return m.player_id == id; });
    if (row == m_rows.end()) return;
    eng::log("playerIsLeader=%d", m_nLeader);
    // Only one action menu is open at a time, so the previous one goes before the next is made.
    if (eng::Node* old = m_menu.get()) old->removeFromParent(true);
    teammateAuthorityLayer* menu = teammateAuthorityLayer::create(kMenuSize, m_nPriority, *row, m_nLeader);
    if (!menu) return;
    menu->setIgnoreAnchorForPosition(false);
    menu->setAnchorPoint({0, 1});
    // The menu's top left corner follows the tapped row: a row at 300 puts it at 226.
    menu->setPosition(273, item->position().y - 74);
    // Hung on the background and not on m_pArea, so a redraw of the rows does not sweep it away.
    m_pBackground->addChild(menu, kAreaZ);
    m_menu = menu;
}

void TeamGroupSys::CreateTips(const std::string& text) {
    eng::Sprite* tip = eng::Sprite::create(kTip);
    if (!tip) return;
    const eng::Size win = m_size;
    tip->setPosition(win.width / 2, win.height / 2);
    addChild(tip, kAreaZ + 1);
    if (eng::TextLabel* label = eng::TextLabel::create(text, "Arial", 20)) {
        const eng::Size s = tip->contentSize();
        label->setPosition(s.width / 2, s.height / 2);
        tip->addChild(label);
        // The text fades on its own over 4 while its plate takes 3, so the words last a little
        // longer than the picture.
        label->runAction(eng::FadeOut::create(4));
    }
    tip->runAction(eng::FadeOut::create(3));
    m_pTip = tip;
}

void TeamGroupSys::CloseLayer(eng::Ref*) {
    // The close button that leads here is itself removed with the children, and leaving the parent
    // may drop the last reference; this one holds the window until the function ends.
    eng::RefPtr<TeamGroupSys> keep(this);
    m_pTip = nullptr;
    removeAllChildren(true);
    removeFromParent(true);
}

bool TeamGroupSys::touchBegan(eng::Touch*) {
    eng::log("window window window");
    // The touch is claimed only while the window and its ancestors are shown, so a hidden window
    // does not block what lies under it.
    return eng::isShownWithAncestors(*this);
}
