/*
 * Shows the team members other than the viewer as rows and offers the buttons that fit the
 * viewer's state. The shared member map is the source for both: the request handlers never change
 * it, and the panel is redrawn when "group_list_menber" arrives. A tap on a row opens an action
 * popup that keeps its own record of the member, while inviting and nearby teams use a
 * GroupWindowLayer as a second popup. Each popup has its own open and close pair, and opening one
 * closes its predecessor of the same kind.
 */
#include "GameScene/SocialSys/GroupUILayer.h"

#include <cstring>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/MessageHandler.h"
#include "Common/SoundPlayer.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/SocialSys/GroupWindowLayer.h"
#include "GameScene/SocialSys/SocialRequests.h"
#include "GameScene/SocialSys/TeamKit.h"
#include "Login/LoginWidgets.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/base/Log.h"
#include "engine/sprites/NineSliceSprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr const char* kBackground = "ui/TeamGroupSys/ui_group_list_bg.png";
constexpr const char* kCreate = "ui/TeamGroupSys/ui_group_create_btn.png";
constexpr const char* kAround = "ui/TeamGroupSys/ui_group_aroud_btn.png";
constexpr const char* kQuit = "ui/TeamGroupSys/ui_group_quit_btn.png";
constexpr const char* kShow = "ui/TeamGroupSys/ui_group_show_btn.png";
constexpr const char* kLeader = "ui/TeamGroupSys/ui_group_leader.png";
constexpr const char* kClickButton = "ui/TeamGroupSys/ui_group_click_btn.png";
constexpr eng::Color3B kPressedTint{166, 166, 166};
constexpr int kPopupMenuZ = 200;
constexpr int kInvitePopupZ = 10;
// Counts rows of the member map, the viewer included, so a full team shows two rows.
constexpr size_t kFullTeam = 3;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }
std::map<uint32_t, group_list_member>& members() { return *store()->getGroupListMemberMap(); }
uint32_t ownId() { return social_requests::ownRoleId(); }
void click() { SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound); }

eng::Sprite* scaled(const char* picture, float scale) {
    eng::Sprite* s = eng::Sprite::create(picture);
    if (s) s->setScale(scale);
    return s;
}

// A button whose images are the picture scaled (0.7 normal and disabled, 0.6 pressed), the item
// 0.7 of the picture's size.
eng::MenuItemSprite* smallButton(const char* picture, eng::Ref* target, eng::ObjectSel action, bool disabledImage) {
    eng::Sprite* normal = scaled(picture, 0.7f);
    eng::Sprite* pressed = scaled(picture, 0.6f);
    eng::Sprite* disabled = disabledImage ? scaled(picture, 0.7f) : nullptr;
    // A missing disabled image is tolerated, because the item can be made without it; the other
    // two are required.
    if (!normal || !pressed) return nullptr;
    // The content size does not include the scale, so the item size is reduced by hand. A 100 by
    // 60 picture gives an item of 70 by 42 with its images centred at (35, 21), and the pressed
    // one shrinks around that point.
    const eng::Size s = normal->contentSize();
    const eng::Size item{s.width * 0.7f, s.height * 0.7f};
    for (eng::Sprite* image : {normal, pressed, disabled}) {
        if (!image) continue;
        image->setAnchorPoint({0.5f, 0.5f});
        image->setPosition(item.width / 2, item.height / 2);
    }
    if (disabled) disabled->setColor(kPressedTint);
    eng::MenuItemSprite* b = eng::MenuItemSprite::create(normal, pressed, disabled, target, action);
    if (b) b->setContentSize(item);
    return b;
}

}  // namespace

GroupUILayer* GroupUILayer::create(int priority) {
    return eng::initAndAutorelease(new GroupUILayer(priority), &GroupUILayer::initPanel);
}

GroupUILayer::~GroupUILayer() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool GroupUILayer::initPanel() {
    if (!initWithColor({0, 0, 0, 0}, 0, 0)) return false;
    team_kit::takeTouches(this, m_nPriority, true);
    team_kit::addBackground(this, kBackground);
    m_pButtons = eng::Node::create();
    m_pButtons->setPosition(0, 0);
    addChild(m_pButtons);
    m_pRows = eng::Node::create();
    m_pRows->setPosition(kRowsAt);
    addChild(m_pRows);
    // InitBtn and ShowGroupMemberList begin by clearing these two nodes, so both must exist before
    // the first call and before a notice can arrive.
    InitBtn();
    ShowGroupMemberList();
    eng::NotificationCenter& c = eng::NotificationCenter::shared();
    c.addObserver(this, &GroupUILayer::CreateGroupRes, "group_list_menber");
    c.addObserver(this, &GroupUILayer::ShowAroundGroupRes, "around_group");
    return true;
}

// --- buttons ---

void GroupUILayer::InitBtn() {
    // Rebuilds the buttons from nothing, so it can run after each list change. An empty member map
    // means no team: the viewer may create one or look for one nearby. Otherwise quit and invite
    // take their place.
    m_pButtons->removeAllChildren(true);
    if (!members().empty()) {
        InitInviteBtn();
        return;
    }
    GxMenuEx* menu = GxMenuEx::create(m_nPriority);
    menu->setPosition(0, 0);
    if (eng::MenuItemSprite* create = LoginWidgets::pressedButton(kCreate, 0.9f, this, &GroupUILayer::CreateGroupReq)) {
        create->setPosition(95, 107);
        menu->addChild(create);
    }
    if (eng::MenuItemSprite* around =
            LoginWidgets::pressedButton(kAround, 0.9f, this, &GroupUILayer::ShowAroundGroupReq)) {
        around->setPosition(95, 40);
        menu->addChild(around);
    }
    m_pButtons->addChild(menu);
}

void GroupUILayer::InitInviteBtn() {
    GxMenuEx* menu = GxMenuEx::create(m_nPriority);
    menu->setPosition(0, 0);
    if (eng::MenuItemSprite* quit = smallButton(kQuit, this, eng::sel(&GroupUILayer::QuitGroupReq), false)) {
        quit->setPosition(139, 20);
        menu->addChild(quit);
    }
    if (eng::MenuItemSprite* invite = smallButton(kShow, this, eng::sel(&GroupUILayer::ShowAroundPlayerReq), true)) {
        invite->setPosition(49, 20);
        // Members other than the captain still see the button, but it shows its tinted disabled
        // image and can't be pressed.
        invite->setEnabled(IsCaptain());
        menu->addChild(invite);
    }
    m_pButtons->addChild(menu);
}

// Reads the viewer's own row at each call, so a change of captain counts as soon as the map has
// it. Without such a row, as with no team, the answer is false.
bool GroupUILayer::IsCaptain() const {
    auto it = members().find(ownId());
    return it != members().end() && it->second.captain == 1;
}

// --- rows ---

void GroupUILayer::ShowGroupMemberList() {
    m_pRows->removeAllChildren(true);
    // Counts the rows and is also the index of the next one: ShowGroupMember reads it for the
    // position, so it is raised only after the call. Own rows are skipped without counting and
    // leave no gap.
    m_nRowsShown = 0;
    // With three members nobody else can join, so an open list of players or teams has no more
    // use.
    if (members().size() == kFullTeam) closeInvitePopup();
    for (const auto& [id, member] : members()) {
        if (id == ownId()) continue;
        ShowGroupMember(member);
        ++m_nRowsShown;
    }
}

void GroupUILayer::ShowGroupMember(const group_list_member& member) {
    eng::Node* row = eng::Node::create();
    // Rows go downwards from the top: the first at 0, the second at minus kRowPitch.
    row->setPosition(0, static_cast<float>(-m_nRowsShown * kRowPitch));
    m_pRows->addChild(row);
    eng::Sprite* normal = scaled(team_kit::kMemberBg, 0.7f);
    eng::Sprite* pressed = scaled(team_kit::kMemberBg, 0.7f);
    if (normal && pressed) {
        pressed->setColor(kPressedTint);
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, pressed, nullptr, this, &GroupUILayer::RowTapped);
        item->setAnchorPoint({0, 0});
        item->setScale(0.7f);
        // The item now carries the 0.7 itself, so the images go back to 1; otherwise both scales
        // would multiply to 0.49.
        normal->setScale(1);
        pressed->setScale(1);
        item->setUserInt(static_cast<intptr_t>(member.player_id));
        GxMenuEx* menu = GxMenuEx::create(m_nPriority, item);
        menu->setPosition(0, 0);
        row->addChild(menu);
    }
    const std::string name(member.name, strnlen(member.name, sizeof member.name));
    team_kit::addMemberPieces(row, member.player_id, static_cast<int>(member.level), static_cast<int>(member.power),
                              name, true);
    if (member.captain == 1) {
        if (eng::Sprite* mark = scaled(kLeader, 0.7f)) {
            mark->setPosition(12, 42);
            row->addChild(mark, 2);
        }
    }
}

// --- the action popup ---

void GroupUILayer::RowTapped(eng::Ref* sender) {
    if (auto* item = dynamic_cast<eng::Node*>(sender)) ClickWindow(static_cast<uint32_t>(item->userInt()));
}

// A null from here means the item was not made and the popup simply lacks that button. An empty
// text leaves the button without a caption.
eng::Node* GroupUILayer::popupButton(eng::Node* menu, const char* key, float y, eng::ObjectSel action) {
    eng::MenuItemSprite* item = LoginWidgets::pressedButton(kClickButton, 0.9f, this, action);
    if (!item) return nullptr;
    item->setPosition(90, y);
    if (const char* text = social_requests::text(key); *text)
        LoginWidgets::caption(item, text, team_kit::kFont, 20, {255, 255, 255});
    menu->addChild(item);
    return item;
}

void GroupUILayer::ClickWindow(uint32_t roleId) {
    // Closing comes first, so a tap on a row whose member has since left the map still takes the
    // old popup away.
    CloseClickWindow();
    auto it = members().find(roleId);
    if (it == members().end()) return;
    eng::NineSliceSprite* popup = eng::NineSliceSprite::create(kClickBg);
    if (!popup) return;
    const bool captain = IsCaptain();
    const eng::Size picture = popup->contentSize();
    // The height follows the number of buttons, four for the captain and two for the others. A
    // picture 300 high gives 246 or 150, and the lowest button is then at 246 - 237 = 9 or at 150
    // - 121 = 29.
    const float h = picture.height / 5 * (captain ? 4.1f : 2.5f);
    popup->setContentSize({picture.width, h});
    popup->setPosition(kPopupAt);
    addChild(popup, kPopupMenuZ);
    m_popup = popup;
    // The popup's own copy: its handlers act on the member that was tapped, even if the map
    // changes while the popup is open.
    m_popupMember = it->second;

    const std::string name(it->second.name, strnlen(it->second.name, sizeof it->second.name));
    if (eng::TextLabel* label = eng::TextLabel::create(name, team_kit::kFont, 20)) {
        label->setPosition(90, h - 22);
        popup->addChild(label);
    }
    GxMenuEx* menu = GxMenuEx::create(m_nPriority);
    menu->setPosition(0, 0);
    // Positions are counted down from the top edge, 58 apart, so they hold for both heights.
    popupButton(menu, "check_member_info", h - 63, eng::sel(&GroupUILayer::ShowMemberInfo));
    popupButton(menu, "group_chat", h - 121, eng::sel(&GroupUILayer::ShowChatWindow));
    if (captain) {
        popupButton(menu, "kick_out_member", h - 179, eng::sel(&GroupUILayer::ClickMember));
        popupButton(menu, "change_captain", h - 237, eng::sel(&GroupUILayer::ChangeCaptain));
    }
    popup->addChild(menu, kPopupMenuZ);
}

// Drops the popup and its member together, so the handlers can take a set m_popupMember as the
// sign of an open popup. With none open it does nothing.
void GroupUILayer::CloseClickWindow() {
    if (eng::Node* popup = m_popup.get()) popup->removeFromParent(true);
    m_popup.reset();
    m_popupMember.reset();
}

void GroupUILayer::ShowMemberInfo(eng::Ref*) {
    // Keeps the panel alive through the message and the closing below, in case either lets go of
    // it.
    eng::RefPtr<GroupUILayer> keep(this);
    if (m_popupMember)
        MessageHandler::sharedMessageHandler()->handle("show_other_player_info",
                                                       static_cast<int>(m_popupMember->player_id));
    CloseClickWindow();
}

void GroupUILayer::ShowChatWindow(eng::Ref*) {
    eng::RefPtr<GroupUILayer> keep(this);
    if (m_popupMember) {
        // A reference into m_popupMember, so it must not be used after CloseClickWindow has reset
        // that.
        const group_list_member& m = *m_popupMember;
        const std::string name(m.name, strnlen(m.name, sizeof m.name));
        eng::log("pStruct.role_name == %s", name.c_str());
        social_requests::postPrivateChat(m.player_id, name);
    }
    CloseClickWindow();
}

void GroupUILayer::ClickMember(eng::Ref*) {
    // The row stays until the next member list arrives; nothing is taken out of the map here. The
    // same holds for ChangeCaptain.
    if (m_popupMember) team_kit::sendTriple(0x0556, m_popupMember->team_id, m_popupMember->player_id);
    CloseClickWindow();
}

void GroupUILayer::ChangeCaptain(eng::Ref*) {
    if (m_popupMember) team_kit::sendTriple(0x0555, ownId(), m_popupMember->player_id);
    CloseClickWindow();
}

// --- requests ---

void GroupUILayer::CreateGroupReq(eng::Ref*) {
    click();
    team_kit::sendPair(0x0558, 0);
}

void GroupUILayer::ShowAroundGroupReq(eng::Ref*) {
    click();
    team_kit::sendRoleOnly(0x0550);
}

void GroupUILayer::QuitGroupReq(eng::Ref*) {
    click();
    // The first row supplies the team id. The test for an empty map guards begin(), which may not
    // be dereferenced then.
    if (!members().empty()) team_kit::sendPair(0x0557, members().begin()->second.team_id);
}

void GroupUILayer::ShowAroundPlayerReq(eng::Ref*) {
    click();
    // A team with a game copy set recruits by a posted line, at most one per pause; a team without
    // one opens the list of players instead and has no pause.
    if (!members().empty() && members().begin()->second.game_copy != 0) {
        const uint64_t now = team_kit::nowMs();
        if (m_lastRecruit && now - *m_lastRecruit < team_kit::kRecruitPauseMs) return;
        GameCopyGroupInvite(members().begin()->second);
        m_lastRecruit = now;
        return;
    }
    openInvitePopup(GroupWindowLayer::kPlayers);
}

void GroupUILayer::GameCopyGroupInvite(const group_list_member& first) {
    MapManagerLayer* map = MapManagerLayer::GetMapManager();
    // No recruiting line goes out while the viewer is inside a game copy.
    if (map && map->GetMapType() == MapManagerLayer::kGameCopyType) return;
    team_kit::sendRecruitLine(first.team_id, first.game_copy);
}

// --- the invite popup ---

void GroupUILayer::openInvitePopup(int mode) {
    // Players and teams share one place and one pointer, so either list replaces the other.
    closeInvitePopup();
    GroupWindowLayer* popup = GroupWindowLayer::create(m_nPriority - 1, mode);
    if (!popup) return;
    popup->setPosition(kInvitePopupAt);
    popup->setScale(kInvitePopupScale);
    popup->SetCloseCallBack(this, eng::sel(&GroupUILayer::CloseWindowCallBack));
    addChild(popup, kInvitePopupZ);
    m_invite = popup;
}

void GroupUILayer::closeInvitePopup() {
    if (GroupWindowLayer* popup = m_invite.get()) popup->removeFromParent(true);
    m_invite.reset();
}

// Called for the popup's own closing, so it only forgets the popup; unlike closeInvitePopup it
// removes nothing.
void GroupUILayer::CloseWindowCallBack(eng::Ref*) { m_invite.reset(); }

// --- replies and touches ---

void GroupUILayer::CreateGroupRes(const eng::NotificationPayload&) {
    ShowGroupMemberList();
    InitBtn();
}

void GroupUILayer::ShowAroundGroupRes(const eng::NotificationPayload&) { openInvitePopup(GroupWindowLayer::kTeams); }

// Claims a touch only inside the open action popup. One outside closes the popup but returns
// false, so the same touch can still reach what lies below; with no popup open the panel claims
// nothing.
bool GroupUILayer::touchBegan(eng::Touch* touch) {
    eng::Node* popup = m_popup.get();
    if (!popup || !eng::isShownWithAncestors(*this)) return false;
    if (eng::containsWorldPoint(*popup, touch->location())) return true;
    // Holds the panel until the return, as the popup is removed in the middle of handling the
    // touch.
    eng::RefPtr<GroupUILayer> keep(this);
    CloseClickWindow();
    return false;
}
