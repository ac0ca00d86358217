/*
 * Builds a popup whose three tabs share one area, with at most one pane visible there at a time.
 * initPopup makes the background, the close button and the tabs, then opens a first pane if the
 * mode names one. After that each tab callback runs the same pair of steps: mark moves the marker,
 * and showPane swaps the pane. Panes are children found by tag, so the class keeps no pointers to
 * them; the marker is a child of a tab's image and is tracked by pointer.
 */
#include "GameScene/SocialSys/GroupWindowLayer.h"

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "GameScene/SocialSys/FriendsListLayer.h"
#include "GameScene/SocialSys/SocialRequests.h"
#include "GameScene/SocialSys/TeamKit.h"
#include "GameScene/SocialSys/aroundGroupLayer.h"
#include "GameScene/SocialSys/aroundPlayerLayer.h"
#include "Login/LoginWidgets.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr const char* kBackground = "ui/TeamGroupSys/ui_group_bg.png";
constexpr const char* kClose = "ui/public/ui_btn_close.png";
constexpr const char* kTab = "ui/public/ui_btn_shortBlue2.png";
constexpr int kPaneZ = 3;
// showPane walks this list to hide the other panes, so a pane whose tag is missing here would stay
// visible under the next one.
constexpr int kTags[3] = {aroundPlayerLayer::kTag, aroundGroupLayer::kTag, FriendsListLayer::kTag};

struct TabEntry {
    const char* key;
    eng::Vec2 at;
};
// The order is that of the Tab enum: the same index picks the entry here, the callback in actions
// and the slot in m_tabs.
constexpr TabEntry kTabEntries[3] = {{"around_palyer", {110, 383}}, {"around_group", {220, 383}}, {"friends_list", {330, 383}}};

}  // namespace

GroupWindowLayer* GroupWindowLayer::create(int priority, int mode) {
    return eng::initAndAutorelease(new GroupWindowLayer(priority), &GroupWindowLayer::initPopup, mode);
}

bool GroupWindowLayer::initPopup(int mode) {
    if (!Layer::init()) return false;
    team_kit::takeTouches(this, m_nPriority, true);
    team_kit::addBackground(this, kBackground);
    // The layer claims every touch at m_nPriority, so its buttons must sit at a different priority
    // that is asked earlier.
    GxMenuEx* menu = GxMenuEx::create(m_nPriority - 2);
    menu->setPosition(0, 0);
    m_pClose = LoginWidgets::pressedButton(kClose, 0.9f, this, &GroupWindowLayer::CloseLayer);
    if (m_pClose) {
        m_pClose->setPosition(395, 425);
        menu->addChild(m_pClose);
    }
    const eng::ObjectSel actions[3] = {eng::sel(&GroupWindowLayer::ShowPlayerCallBack),
                                       eng::sel(&GroupWindowLayer::ShowGroupCallBack),
                                       eng::sel(&GroupWindowLayer::ShowFriendsCallBack)};
    for (int i = 0; i < 3; ++i) {
        eng::MenuItemSprite* item = LoginWidgets::pressedButton(kTab, 0.9f, this, actions[i]);
        // A tab that could not be made leaves its m_tabs slot null, which mark accepts.
        if (!item) continue;
        item->setPosition(kTabEntries[i].at);
        if (const char* text = social_requests::text(kTabEntries[i].key); *text)
            LoginWidgets::caption(item, text, team_kit::kFont, 22, {255, 255, 255});
        menu->addChild(item);
        m_tabs[i] = item;
    }
    addChild(menu, 1);
    if (mode == kPlayers) {
        mark(kPlayersTab);
        showPane(aroundPlayerLayer::kTag);
    } else if (mode == kTeams) {
        // No 0x0550 goes out here, unlike in ShowGroupCallBack. The answer reopens the popup in
        // this mode, so asking again would repeat the cycle.
        mark(kTeamsTab);
        showPane(aroundGroupLayer::kTag);
    }
    return true;
}

void GroupWindowLayer::SetCloseCallBack(eng::Ref* target, eng::ObjectSel selector) {
    m_pCloseTarget = target;
    m_closeSelector = selector;
}

// Expects an index from 0 to 2. The old marker goes first and both fields are reset, so when the
// tab or a picture is missing nothing is marked and markedTab gives -1.
void GroupWindowLayer::mark(int which) {
    if (m_pMarker) m_pMarker->removeFromParent(true);
    m_pMarker = nullptr;
    m_nMarked = -1;
    eng::MenuItemSprite* item = m_tabs[which];
    eng::Node* normal = item ? item->normalImage() : nullptr;
    if (!normal) return;
    eng::Sprite* marker = eng::Sprite::create(kMarker);
    if (!marker) return;
    // On the normal image, so the tab's caption stays above it.
    marker->setAnchorPoint({0, 0});
    marker->setPosition(0, 0);
    normal->addChild(marker);
    m_pMarker = marker;
    m_nMarked = which;
}

// The old pane of this tag is dropped before the new one is made, so choosing the current tab
// again also refreshes it. The others are only hidden and keep their old content until their own
// tab is chosen. If no pane can be made, the area stays empty.
void GroupWindowLayer::showPane(int tag) {
    removeChildByTag(tag);
    eng::Node* pane = nullptr;
    switch (tag) {
        case aroundPlayerLayer::kTag: pane = aroundPlayerLayer::create(m_nPriority); break;
        case aroundGroupLayer::kTag: pane = aroundGroupLayer::create(m_nPriority); break;
        case FriendsListLayer::kTag: pane = FriendsListLayer::create(m_nPriority); break;
        default: break;
    }
    for (int other : kTags)
        if (other != tag)
            if (eng::Node* hidden = getChildByTag(other)) hidden->setVisible(false);
    if (!pane) return;
    pane->setPosition(0, 0);
    addChild(pane, kPaneZ, tag);
}

void GroupWindowLayer::ShowPlayerCallBack(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    mark(kPlayersTab);
    showPane(aroundPlayerLayer::kTag);
}

void GroupWindowLayer::ShowGroupCallBack(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    mark(kTeamsTab);
    // The request does not wait: the pane below is built from the teams already held.
    team_kit::sendRoleOnly(0x0550);
    showPane(aroundGroupLayer::kTag);
}

void GroupWindowLayer::ShowFriendsCallBack(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    mark(kFriendsTab);
    showPane(FriendsListLayer::kTag);
}

void GroupWindowLayer::CloseLayer(eng::Ref*) {
    // The callback or the removal may drop the last reference to the popup; this one keeps it
    // alive until the method returns.
    eng::RefPtr<GroupWindowLayer> keep(this);
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kCloseSound);
    // Runs while the popup is still whole and attached. It needs both target and selector, and the
    // selector receives null as its sender.
    if (m_pCloseTarget && m_closeSelector) (m_pCloseTarget->*m_closeSelector)(nullptr);
    removeAllChildren(true);
    removeFromParent(true);
}

bool GroupWindowLayer::touchBegan(eng::Touch*) { return eng::isShownWithAncestors(*this); }
