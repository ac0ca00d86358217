/*
 * Draws a team once from the shared member map and turns taps into requests to the server or the
 * message handler. initWindow builds the empty slots, the heading and the buttons first, because
 * InitGroupMember then fills the slots and also moves, shows and hides those buttons. Role ids
 * travel in the user value of the tapped item, and ShowMenberInfo looks the member up again at the
 * tap. Closing goes through CloseLayer, whether it starts from the button, the notice or entering
 * the game copy.
 */
#include "GameScene/SocialSys/GroupInfoLayer.h"

#include <charconv>
#include <cstring>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/MessageHandler.h"
#include "Common/SoundPlayer.h"
#include "Common/csv.h"
#include "Common/records/map.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/SocialSys/SocialRequests.h"
#include "GameScene/SocialSys/TeamKit.h"
#include "Login/LoginWidgets.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr const char* kBackground = "scene/gamecopysys/s_gamecopy_group_bg.png";
constexpr const char* kSlotFrame = "scene/gamecopysys/s_gc_member_bg.png";
constexpr const char* kTitle = "scene/gamecopysys/s_gc_group_title.png";
constexpr const char* kFightWord = "scene/gamecopysys/s_gc_fight_word.png";
constexpr const char* kPopupBg = "scene/gamecopysys/s_gc_member_info_bg.png";
constexpr const char* kPopupButton = "scene/gamecopysys/s_gc_member_btn.png";
constexpr const char* kRed = "ui/public/ui_btn_red2.png";
constexpr const char* kBlue = "ui/public/ui_btn_blue2.png";
constexpr const char* kClosePicture = "ui/public/ui_btn_close.png";
constexpr eng::Color3B kGreen{0, 255, 0};
constexpr eng::Color3B kHeadingColour{0, 255, 228};
constexpr int kSlotZ = 4;
// Higher than the slots at 4, the heading at 2 and the button menu at 1, so an open popup covers
// them.
constexpr int kPopupZ = 5;
constexpr int kPopupInnerZ = 200;
constexpr int kExpel1Tag = 11;
constexpr int kExpel2Tag = 12;
constexpr eng::Vec2 kFirstButton{338, 98};
constexpr eng::Vec2 kSecondButton{516, 98};

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

eng::TextLabel* label(eng::Node* on, const std::string& text, float size, eng::Vec2 at, eng::Color3B colour, int z) {
    eng::TextLabel* l = eng::TextLabel::create(text, team_kit::kFont, size);
    if (!l) return nullptr;
    l->setPosition(at);
    l->setColor(colour);
    on->addChild(l, z);
    return l;
}

// The name field may fill its array without a terminating zero, so the length is bounded by the
// array size.
std::string nameOf(const group_list_member& m) { return std::string(m.name, strnlen(m.name, sizeof m.name)); }

}  // namespace

GroupInfoLayer* GroupInfoLayer::create(int priority, unsigned int gameCopyId, unsigned int teamId, bool isLeader) {
    return eng::initAndAutorelease(new GroupInfoLayer(priority, gameCopyId, teamId, isLeader), &GroupInfoLayer::initWindow);
}

GroupInfoLayer::~GroupInfoLayer() { eng::NotificationCenter::shared().removeAllObservers(this); }

// Bits 28 and 29 hold the job and bits 30 and 31 the sex, each valid as 1 or 2. An id of
// 0x90000005 has the top bits 1001, so sex 2 and job 1, which gives the "hsnv" picture; 0x60000005
// has 0110, so sex 1 and job 2, which gives "rynan". A 0 or 3 in either field gives the fallback
// picture.
std::string GroupInfoLayer::rolePictureOf(uint32_t roleId) {
    const uint32_t job = (roleId >> 28) & 3;
    const uint32_t sex = roleId >> 30;
    if ((job != 1 && job != 2) || (sex != 1 && sex != 2)) return kRoleFallback;
    return std::string("scene/gamecopysys/s_gc_") + (job == 1 ? "hs" : "ry") + (sex == 1 ? "nan" : "nv") + "_role.png";
}

uint16_t GroupInfoLayer::portalOf(uint32_t mapId, const char* column) {
    const char* cell = csv_data_fid(store()->getMapInfoTable(), std::to_string(mapId).c_str(), column);
    if (!cell) return 0;
    const char* end = cell + std::strlen(cell);
    unsigned value = 0;
    auto [at, ec] = std::from_chars(cell, end, value);
    // The number must use up the whole cell. "12a" stops before the end, an empty cell or "-5"
    // fails to parse, and "70000" parses but does not fit 16 bits; all of them give 0.
    if (ec != std::errc() || at != end || value > 65535) return 0;
    return static_cast<uint16_t>(value);
}

bool GroupInfoLayer::initWindow() {
    if (!initWithColor({0, 0, 0, 0}, kSize.width, kSize.height)) return false;
    team_kit::takeTouches(this, m_nPriority, true);
    // Slots differ only by their offset, so InitGroupMember can place its pieces with the
    // coordinates of the first one. The picture at x 223 lands at 223, 401 or 579 with offsets 0,
    // 178 and 356, which are the places of the three frames below. Changing kSlotAt means changing
    // the frames too.
    for (size_t i = 0; i < m_slots.size(); ++i) {
        m_slots[i] = eng::Node::create();
        m_slots[i]->setPosition(kSlotAt[i]);
        addChild(m_slots[i], kSlotZ);
    }
    m_pBackground = team_kit::cornerPicture(this, kBackground);
    m_pBackground->setPosition(84, 60);
    for (float x : {223.f, 401.f, 579.f})
        if (eng::Sprite* frame = eng::Sprite::create(kSlotFrame)) {
            frame->setPosition(x, 272);
            addChild(frame);
        }
    if (eng::Sprite* title = eng::Sprite::create(kTitle)) {
        title->setPosition(400, 424);
        addChild(title);
    }
    buildHeading();

    GxMenuEx* menu = GxMenuEx::create(m_nPriority);
    menu->setPosition(0, 0);
    m_buttons[kEnter] = addButton(menu, kRed, "enter_gamecopy", {160, 98}, eng::sel(&GroupInfoLayer::EnterGameCopy));
    if (eng::MenuItemSprite* close = LoginWidgets::pressedButton(kClosePicture, 0.9f, this, &GroupInfoLayer::CloseLayer)) {
        const eng::Size b = m_pBackground->contentSize();
        // Measured from the background's top right corner, with the background starting at (84,
        // 60): a 630 by 360 picture puts the button at (699, 395).
        close->setPosition(84 + b.width - 15, 60 + b.height - 25);
        menu->addChild(close);
        m_buttons[kClose] = close;
    }
    m_buttons[kInvite] =
        addButton(menu, kBlue, "invited_players", kFirstButton, eng::sel(&GroupInfoLayer::InvitedPlayersCallBack));
    m_buttons[kExpel1] =
        addButton(menu, kBlue, "expelled_member", kFirstButton, eng::sel(&GroupInfoLayer::ExpelledMemberCallBack));
    m_buttons[kExpel2] =
        addButton(menu, kBlue, "expelled_member", kSecondButton, eng::sel(&GroupInfoLayer::ExpelledMemberCallBack));
    m_buttons[kLeave] = addButton(menu, kBlue, "leave_group", {160, 98}, eng::sel(&GroupInfoLayer::LeaveGroupCallBack));
    if (m_buttons[kExpel1]) m_buttons[kExpel1]->setTag(kExpel1Tag);
    if (m_buttons[kExpel2]) m_buttons[kExpel2]->setTag(kExpel2Tag);
    // Enter and leave share the place (160, 98), so exactly one of them may show: enter for the
    // leader, leave for the others. The expel buttons stay hidden until a member is drawn for
    // them.
    for (int b : {kEnter, kInvite}) if (m_buttons[b]) m_buttons[b]->setVisible(m_bLeader);
    for (int b : {kExpel1, kExpel2}) if (m_buttons[b]) m_buttons[b]->setVisible(false);
    if (m_buttons[kLeave]) m_buttons[kLeave]->setVisible(!m_bLeader);
    addChild(menu, 1);

    // Must follow the visibility set above, which would otherwise hide again the expel buttons
    // that drawing the members has just shown.
    InitGroupMemberWithVec();
    eng::NotificationCenter::shared().addObserver(this, &GroupInfoLayer::closeOnNotice, "close_copy_group_layer");
    return true;
}

// Returns null when the item can't be made, and that null goes into m_buttons, so users of the
// array test each entry. The anchor is the lower left corner, so the given position is a corner
// and not the middle.
eng::MenuItemSprite* GroupInfoLayer::addButton(eng::Node* menu, const char* picture, const char* key, eng::Vec2 at,
                                               eng::ObjectSel action) {
    eng::MenuItemSprite* item = LoginWidgets::pressedButton(picture, 0.9f, this, action);
    if (!item) return nullptr;
    item->setAnchorPoint({0, 0});
    item->setPosition(at);
    const std::string text = social_requests::text(key);
    if (!text.empty()) LoginWidgets::caption(item, text, team_kit::kFont, 20, {255, 255, 255});
    menu->addChild(item);
    return item;
}

void GroupInfoLayer::buildHeading() {
    m_pHeading = eng::Node::create();
    addChild(m_pHeading, 2);
    const std::string pieces[] = {
        social_requests::ownName(), social_requests::text("group_label"),
        csv_text_fid(store()->getGameCopyTable(), std::to_string(m_uGameCopy).c_str(), "instance_name", ""),
        social_requests::text("group_label1")};
    // Each piece starts where the one before it ended, since the widths depend on the names and
    // the font: pieces 60 and 40 wide put the first three at x 330, 390 and 430. A label that
    // can't be made takes no room.
    float x = 330;
    for (const std::string& piece : pieces) {
        eng::TextLabel* l = eng::TextLabel::create(piece, team_kit::kFont, 20);
        if (!l) continue;
        l->setAnchorPoint({0, 0});
        l->setPosition(x, 372);
        l->setColor(kHeadingColour);
        m_pHeading->addChild(l);
        x += l->contentSize().width;
    }
}

// --- members ---

void GroupInfoLayer::InitGroupMemberWithVec() {
    for (const auto& [id, member] : *store()->getGameCopyGroupListMemberMap()) InitGroupMember(member);
}

// The captain goes to slot 0, another member to slot 1 while that holds id 0, else to slot 2. With
// captain 7 and members 5 and 9, 5 takes slot 1 and 9 slot 2. The ids are not cleared between
// calls, so this relies on a fresh window: drawing the list again would send the members of slot 1
// and slot 2 both to slot 2.
void GroupInfoLayer::InitGroupMember(const group_list_member& member) {
    ++m_nDrawn;
    size_t index = 0;
    if (member.captain != 1) index = m_slotMembers[1] == 0 ? 1 : 2;
    // The first expel button takes the place where the invite button stood, so invite moves one
    // place to the right.
    if (m_bLeader && index == 1) {
        if (m_buttons[kInvite]) m_buttons[kInvite]->setPosition(kSecondButton);
        if (m_buttons[kExpel1]) {
            m_buttons[kExpel1]->setVisible(true);
            // ExpelledMemberCallBack reads this id back to know whom to expel. The cast back to
            // uint32_t restores ids with the top bit set even where intptr_t has 32 bits.
            m_buttons[kExpel1]->setUserInt(static_cast<intptr_t>(member.player_id));
        }
    }
    // A second member fills the team: nobody is left to invite, and the second expel button needs
    // the place the invite button had moved to.
    if (m_bLeader && index == 2) {
        if (m_buttons[kInvite]) m_buttons[kInvite]->setVisible(false);
        if (m_buttons[kExpel2]) {
            m_buttons[kExpel2]->setVisible(true);
            m_buttons[kExpel2]->setUserInt(static_cast<intptr_t>(member.player_id));
        }
    }
    eng::Node* slot = m_slots[index];
    slot->removeAllChildren(true);
    m_slotMembers[index] = member.player_id;
    const std::string picture = rolePictureOf(member.player_id);
    eng::Sprite* normal = eng::Sprite::create(picture);
    eng::Sprite* selected = eng::Sprite::create(picture);
    if (normal && selected) {
        eng::MenuItemSprite* item =
            eng::MenuItemSprite::create(normal, selected, nullptr, this, &GroupInfoLayer::ShowMenberInfo);
        item->setPosition(223, 272);
        item->setUserInt(static_cast<intptr_t>(member.player_id));
        GxMenuEx* menu = GxMenuEx::create(m_nPriority, item);
        menu->setPosition(0, 0);
        slot->addChild(menu, 3);
    }
    label(slot, nameOf(member), 18, {223, 343}, kGreen, 4);
    label(slot, social_requests::text("member_level"), 18, {203, 203}, kGreen, 4);
    label(slot, "lv:" + std::to_string(member.level), 18, {252, 203}, kGreen, 4);
    if (eng::Sprite* word = eng::Sprite::create(kFightWord)) {
        word->setPosition(177, 170);
        slot->addChild(word);
    }
    if (eng::TextLabel* power = label(slot, std::to_string(member.power), 17, {220, 170}, {255, 0, 0}, 1))
        power->setAnchorPoint({0, 0.5f});
}

// --- the member popup ---

void GroupInfoLayer::ShowMenberInfo(eng::Ref* sender) {
    eng::log("GroupInfoLayer::ShowMenberInfo");
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    const auto& members = *store()->getGameCopyGroupListMemberMap();
    auto it = members.find(static_cast<uint32_t>(item->userInt()));
    // The member may have gone from the map since the slot was drawn. An open popup is then left
    // as it is, because it is closed only after the look-up succeeds.
    if (it == members.end()) return;
    const group_list_member tapped = it->second;
    closePopup();
    eng::Sprite* popup = eng::Sprite::create(kPopupBg);
    if (!popup) return;
    popup->setPosition(kCentre);
    addChild(popup, kPopupZ);
    m_pPopup = popup;

    GxMenuEx* menu = GxMenuEx::create(m_nPriority);
    menu->setPosition(0, 0);
    auto button = [&](const char* key, float y, eng::ObjectSel action) {
        eng::MenuItemSprite* b = LoginWidgets::pressedButton(kPopupButton, 0.9f, this, action);
        if (!b) return;
        b->setPosition(90, y);
        LoginWidgets::caption(b, social_requests::text(key), team_kit::kFont, 20, {255, 255, 255});
        menu->addChild(b);
    };
    // The viewer tapped the own picture as captain; only this case offers to dissolve the team.
    const bool ownCaptain = tapped.captain == 1 && m_bLeader;
    label(popup, ownCaptain ? std::string(social_requests::ownName()) : nameOf(tapped), 20, {90, 175},
          {255, 255, 255}, kPopupInnerZ);
    if (ownCaptain) {
        button("dissolve_group", 130, eng::sel(&GroupInfoLayer::DissolveGroup));
    } else {
        button("apply_friend", 130, eng::sel(&GroupInfoLayer::CloseMenberInfo));
        button("check_equip", 70, eng::sel(&GroupInfoLayer::CloseMenberInfo));
    }
    popup->addChild(menu, kPopupInnerZ);
}

// Can be called with no popup open, so handlers need not test first. The pointer is cleared
// because touchBegan uses it to tell whether a popup is open.
void GroupInfoLayer::closePopup() {
    if (m_pPopup) m_pPopup->removeFromParent(true);
    m_pPopup = nullptr;
}

void GroupInfoLayer::CloseMenberInfo(eng::Ref*) {
    // The tapped button lies inside the popup removed here; the reference keeps the window alive
    // until the handler ends.
    eng::RefPtr<GroupInfoLayer> keep(this);
    closePopup();
}

void GroupInfoLayer::DissolveGroup(eng::Ref*) {
    eng::RefPtr<GroupInfoLayer> keep(this);
    // The same request as in LeaveGroupCallBack, with nothing in it to tell a captain who
    // dissolves from a member who leaves.
    team_kit::sendPair(0x0557, m_uTeam);
    closePopup();
}

// --- buttons ---

void GroupInfoLayer::ExpelledMemberCallBack(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (item) team_kit::sendTriple(0x0556, m_uTeam, static_cast<uint32_t>(item->userInt()));
    closePopup();
}

void GroupInfoLayer::LeaveGroupCallBack(eng::Ref*) {
    team_kit::sendPair(0x0557, m_uTeam);
    closePopup();
}

void GroupInfoLayer::InvitedPlayersCallBack(eng::Ref*) {
    const uint64_t now = team_kit::nowMs();
    // The first tap always passes, as no time is stored yet. With a pause of 30000 ms and a line
    // sent at 10000, a tap at 25000 is dropped and one at 40000 passes. A dropped tap leaves the
    // stored time alone, so tapping on does not lengthen the pause.
    if (m_lastRecruit && now - *m_lastRecruit < team_kit::kRecruitPauseMs) return;
    m_lastRecruit = now;
    team_kit::sendRecruitLine(m_uTeam, m_uGameCopy);
    closePopup();
}

void GroupInfoLayer::EnterGameCopy(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    replace_map_req_s request{};
    request.x = portalOf(m_uGameCopy, "map_portalx");
    request.y = portalOf(m_uGameCopy, "map_portaly");
    request.role_id = social_requests::ownRoleId();
    request.map_id = m_uGameCopy;
    MapManagerLayer* map = MapManagerLayer::GetMapManager();
    // Inside a game copy the tap ends here: nothing is sent and the window stays open.
    if (map && map->GetMapType() == MapManagerLayer::kGameCopyType) return;
    eng::RefPtr<GroupInfoLayer> keep(this);
    // Passes the address of a local struct, so the handler may use it only during this call and
    // must copy what it needs later.
    MessageHandler::sharedMessageHandler()->handle("replace_map_req", static_cast<void*>(&request));
    MessageHandler::sharedMessageHandler()->handle("close_game_copy", nullptr);
    CloseLayer(nullptr);
}

void GroupInfoLayer::CloseLayer(eng::Ref*) {
    // Leaving the parent may drop the last reference to the window, also while one of its own
    // buttons is still calling; this one delays the destruction to the end of the method.
    eng::RefPtr<GroupInfoLayer> keep(this);
    // Cleared before the children go, since the popup is one of them and touchBegan must not find
    // a pointer to a removed node.
    m_pPopup = nullptr;
    removeAllChildren(true);
    removeFromParent(true);
}

void GroupInfoLayer::closeOnNotice(const eng::NotificationPayload&) { CloseLayer(nullptr); }

bool GroupInfoLayer::touchBegan(eng::Touch* touch) {
    if (!eng::isShownWithAncestors(*this)) return false;
    if (m_pPopup && !eng::containsWorldPoint(*m_pPopup, touch->location())) {
        eng::RefPtr<GroupInfoLayer> keep(this);
        closePopup();
    }
    return true;
}
