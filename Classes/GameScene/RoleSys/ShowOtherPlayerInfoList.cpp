/*
 * Shows a popup of five actions on another player and carries out the one tapped. The player's
 * record is copied at creation, so later taps do not depend on the caller's pointer. A tap arrives
 * with the button number as its tag, is turned into a server request or a notification, and then
 * closes the popup if the mode says so. Tips are handed to the popup's parent, so the action has
 * to run before the popup is taken down.
 */
#include "GameScene/RoleSys/ShowOtherPlayerInfoList.h"

#include <cstring>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/records/gang.h"
#include "Common/utf8fit.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/SocialSys/SocialRequests.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;

namespace {

constexpr const char* kBackground = "ui/ViewOtherPlayerSys/sp_infoList_bg.png";
constexpr const char* kCell = "ui/ViewOtherPlayerSys/sp_cell_bg.png";
// Indexed by the Button enum, whose values are also the item tags that ShowSelectPlayerInfo
// switches on.
constexpr const char* kLabels[ShowOtherPlayerInfoList::kButtonCount] = {"邀请入帮", "拉    黑", "加为好友", "私    聊",
                                                                        "查看信息"};
constexpr uint16_t kInviteRequest = 0x0323;
constexpr uint16_t kBlackListRequest = 0x0304;
constexpr uint16_t kFriendRequest = 0x0300;
constexpr int kInviteLevel = 30;
// One byte less than the record's field, leaving out the place of a terminator.
constexpr size_t kNameBytes = sizeof(map_player_r_subset::name) - 1;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

}  // namespace

ShowOtherPlayerInfoList* ShowOtherPlayerInfoList::create(eng::Size size, int priority, int mode,
                                                         const map_player_r_subset* record) {
    return eng::initAndAutorelease(new ShowOtherPlayerInfoList, &ShowOtherPlayerInfoList::initWithRecord, size,
                                   priority, mode, record);
}

bool ShowOtherPlayerInfoList::initWithRecord(eng::Size size, int priority, int mode,
                                             const map_player_r_subset* record) {
    if (!eng::Layer::init()) return false;
    setContentSize(size);
    m_nPriority = priority;
    m_nMode = mode;
    // With a null record the copy stays zeroed: the role id is 0, the name is empty, and taps on
    // the buttons do nothing but click.
    if (record) m_record = *record;
    m_uRoleId = m_record.role_id;
    // strnlen stops at the end of the field, so a name that fills it without a terminator is not
    // read past. With a limit of 31, ten 3-byte characters take 30 bytes and an eleventh is
    // dropped whole.
    const size_t length = strnlen(m_record.name, sizeof m_record.name);
    m_name.assign(m_record.name, utf8_fit(m_record.name, length, kNameBytes));
    setTouchEnabled(true);
    setScale(0.8f);
    m_pBackground = kit::addSprite(this, kBackground, {0.5f, 0.5f}, {size.width / 2, size.height / 2}, 0,
                                   kBackgroundTag);
    // This multiplies with the layer's own 0.8, so the background and its buttons appear at 0.56
    // of their size relative to the popup's parent.
    if (m_pBackground) m_pBackground->setScale(0.7f);
    addButtons();
    return true;
}

void ShowOtherPlayerInfoList::addButtons() {
    eng::Node* holder = m_pBackground ? static_cast<eng::Node*>(m_pBackground) : this;
    const float middle = holder->contentSize().width / 2;
    for (int i = 0; i < kButtonCount; ++i) {
        eng::Sprite* normal = eng::Sprite::create(kCell);
        eng::Sprite* pressed = eng::Sprite::create(kCell);
        if (!normal || !pressed) continue;
        const eng::Size s = normal->contentSize();
        pressed->setScale(0.95f);
        eng::MenuItemSprite* item =
            eng::MenuItemSprite::create(normal, pressed, nullptr, this, &ShowOtherPlayerInfoList::ShowSelectPlayerInfo);
        pressed->setAnchorPoint({0.5f, 0.5f});
        pressed->setPosition(s.width / 2, s.height / 2);
        eng::TextLabel* label = kit::addLabel(normal, kLabels[i], 35, kit::kWhite, {0.5f, 0.5f}, {s.width / 2, s.height / 2});
        kit::addLabel(pressed, kLabels[i], 34, kit::kWhite, {0.5f, 0.5f}, {s.width / 2, s.height / 2});
        item->setAnchorPoint({0.5f, 0});
        // The buttons stack upwards from the bottom: invite at 20, black list at 110, friend at
        // 200, private chat at 290 and view at 380.
        item->setPosition(middle, 20.0f + 90.0f * i);
        item->setTag(i);
        if (m_nMode == 1 && i == kPrivateChat) {
            // No disabled picture was given to the item, so the grey is put on the normal
            // picture's label.
            item->setEnabled(false);
            if (label) label->setColor(kGrey);
        }
        GxMenuEx* menu = GxMenuEx::create(m_nPriority, item);
        menu->setPosition(0, 0);
        holder->addChild(menu, 1);
        m_buttons[i] = item;
    }
}

eng::MenuItemSprite* ShowOtherPlayerInfoList::button(int index) const {
    return index >= 0 && index < kButtonCount ? m_buttons[index] : nullptr;
}

void ShowOtherPlayerInfoList::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

bool ShowOtherPlayerInfoList::touchBegan(eng::Touch* touch) {
    eng::log("window of ShowOtherPlayerInfoList");
    // boundingBox and the converted touch are both in this layer's coordinates, so the
    // background's scale is accounted for. Without a background a touch is claimed but does not
    // close. After CloseSys the popup may be gone, so no member may be used below.
    if (m_pBackground && !m_pBackground->boundingBox().containsPoint(convertTouchToNodeSpace(touch->location())))
        CloseSys();
    return true;
}

bool ShowOtherPlayerInfoList::closesOn(int tag) const {
    // Modes other than 1 all behave like mode 0. In mode 1, tag 0 or 2 gives true, while tag 1 or
    // 4 gives false.
    if (m_nMode != 1) return true;
    return tag == kInvite || tag == kFriend;
}

void ShowOtherPlayerInfoList::ShowSelectPlayerInfo(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    // Without a role id there is nobody to act on; the popup stays open.
    if (m_uRoleId == 0) return;
    const int tag = item->tag();
    switch (tag) {
        case kInvite: invite(); break;
        case kBlackList: social_requests::sendFriendOperate(kBlackListRequest, m_uRoleId); break;
        case kFriend: social_requests::sendFriendOperate(kFriendRequest, m_uRoleId); break;
        case kPrivateChat: social_requests::postPrivateChat(m_uRoleId, m_name); break;
        case kView:
            eng::NotificationCenter::shared().post("show_other_player_info",
                                                   eng::NotificationPayload::ofInt(static_cast<intptr_t>(m_uRoleId)));
            break;
        // An unknown tag returns here and so skips the close below.
        default: return;
    }
    if (closesOn(tag)) CloseSys();
}

void ShowOtherPlayerInfoList::invite() {
    const uint32_t position = store()->getPlayerInfoInGang()->position;
    eng::log("PlayerInfoInGangStruct->position=%d", static_cast<int>(position));
    const player_subset* me = store()->getPlayer();
    // The level is tested before the gang, so a level 29 target gives the level message even when
    // the player has no gang; level 30 passes.
    if (m_record.level < kInviteLevel) return createTips("邀请失败：玩家不足30级！");
    // Positions 0 and 1 may invite; the refusal text below names them as leader and elder.
    if (me->gang_id != 0 && position < 2) {
        const serverres_s* server = store()->getServerInfo();
        const invite_to_gang_req_s req{0, me->role_id, m_uRoleId, me->gang_id, server ? server->server_id : 0};
        kit::sendRequest(kInviteRequest, &req, kInviteToGangReqDesc);
        return createTips("请求已发送");
    }
    createTips(me->gang_id != 0 ? "邀请失败：您不是帮主或长老！" : "邀请失败：您没有帮会！");
}

// The tip goes to the parent because CloseSys, which follows an invite, removes this popup and its
// children.
void ShowOtherPlayerInfoList::createTips(const char* text) { kit::showTip(parent(), m_nPriority, text, 0, kTipZ); }

void ShowOtherPlayerInfoList::CloseSys() {
    // Keeps the popup alive until the method ends, since removal may drop the last reference.
    eng::RefPtr<ShowOtherPlayerInfoList> keep(this);
    // The children are about to be removed, so the raw pointers are cleared first; button() and
    // background() then return null instead of a stale address.
    m_pBackground = nullptr;
    for (auto*& b : m_buttons) b = nullptr;
    removeAllChildren(true);
    removeFromParent(true);
}
