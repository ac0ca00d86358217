/*
 * Shows a menu of team actions for one member row and sends the chosen request. initMenu builds
 * all the entries hidden and disabled, then turns on those that fit the viewer's role and the row.
 * The entry's index is also its tag, which entryTapped uses to choose the message. A tap strips
 * the menu's contents but leaves the layer in place; a later touch outside its size takes the
 * layer away.
 */
#include "GameScene/SocialSys/teammateAuthorityLayer.h"

#include <vector>

#include "Common/GlobalDataMgr.h"
#include "GameScene/SocialSys/SocialRequests.h"
#include "GameScene/SocialSys/TeamKit.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr const char* kBackground = "ui/ui_bg_leaderathourity.png";
constexpr const char* kEntry = "ui/ui_btn_authority.png";
// Position in this list is the entry's tag, so the order must match the switch in entryTapped and
// the index lists in initMenu.
constexpr const char* kCaptions[teammateAuthorityLayer::kEntries] = {"解散队伍", "退出队伍", "设为队长", "踢出退伍",
                                                                     "查看信息"};

}  // namespace

// The last argument is not used: initMenu reads the leader state from the player's team data.
teammateAuthorityLayer* teammateAuthorityLayer::create(eng::Size size, int priority, const group_list_member& row,
                                                       int) {
    return eng::initAndAutorelease(new teammateAuthorityLayer(priority, row), &teammateAuthorityLayer::initMenu, size);
}

teammateAuthorityLayer::~teammateAuthorityLayer() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool teammateAuthorityLayer::initMenu(eng::Size size) {
    if (!Layer::init()) return false;
    setContentSize(size);
    team_kit::takeTouches(this, m_nPriority, false);
    m_pBackground = team_kit::cornerPicture(this, kBackground);
    const eng::Size b = m_pBackground->contentSize();
    for (int i = 0; i < kEntries; ++i) {
        // Tops are 32 apart, starting 6 below the background's top: at height 170 entry 0 hangs
        // from 164 and entry 4 from 36. Hidden entries keep their slots, so a lone entry 4 still
        // appears in the fifth place.
        const eng::Vec2 at{b.width / 2 + 1, b.height - 6 - 32.f * static_cast<float>(i)};
        eng::Sprite* normal = eng::Sprite::create(kEntry);
        eng::Sprite* selected = eng::Sprite::create(kEntry);
        if (normal && selected) {
            eng::MenuItemSprite* item =
                eng::MenuItemSprite::create(normal, selected, nullptr, this, &teammateAuthorityLayer::entryTapped);
            item->setAnchorPoint({0.5f, 1});
            item->setPosition(at);
            item->setTag(i);
            // Hidden entries are disabled as well, and the loop at the end must undo both for an
            // entry to be seen and tapped.
            item->setVisible(false);
            item->setEnabled(false);
            GxMenuEx* menu = GxMenuEx::create(m_nPriority, item);
            menu->setPosition(0, 0);
            m_pBackground->addChild(menu);
            m_entries[static_cast<size_t>(i)] = item;
        }
        if (eng::TextLabel* label = eng::TextLabel::create(kCaptions[i], "Arial", 20)) {
            label->setAnchorPoint({0.5f, 1});
            label->setPosition(at);
            label->setVisible(false);
            m_pBackground->addChild(label, 1);
            m_labels[static_cast<size_t>(i)] = label;
        }
    }
    // The first value of the team data serves as the leader flag, and only 1 counts as leader.
    const uint32_t leader = *GlobalDataMgr::sharedGlobalDataMgr()->getPlayerTeam();
    eng::log("Player_team_struct->isLeader=%d", static_cast<int>(leader));
    const bool own = m_row.player_id == social_requests::ownRoleId();
    const std::vector<int> shown = leader == 1 ? (own ? std::vector<int>{0, 1} : std::vector<int>{2, 3, 4})
                                               : (own ? std::vector<int>{1} : std::vector<int>{4});
    for (int i : shown) {
        if (eng::MenuItemSprite* item = m_entries[static_cast<size_t>(i)]) {
            item->setVisible(true);
            item->setEnabled(true);
        }
        if (eng::Node* label = m_labels[static_cast<size_t>(i)]) label->setVisible(true);
    }
    return true;
}

void teammateAuthorityLayer::onEnter() {
    Layer::onEnter();
    // Observed only while the layer is on stage; onExit removes it, and a new onEnter adds it
    // again.
    eng::NotificationCenter::shared().addObserver(this, &teammateAuthorityLayer::onDismiss, "group_dismiss");
}

void teammateAuthorityLayer::onExit() {
    eng::NotificationCenter::shared().removeAllObservers(this);
    Layer::onExit();
}

void teammateAuthorityLayer::entryTapped(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    // Holds the layer while its own menu is being removed and the request is sent.
    eng::RefPtr<teammateAuthorityLayer> keep(this);
    // Read before the background goes, because the tapped item is a descendant of it and may be
    // destroyed with it.
    const int tag = item->tag();
    if (m_pBackground) m_pBackground->removeFromParent(true);
    m_pBackground = nullptr;
    // These pointers do not own the entries, so they are emptied together with the background.
    m_entries.fill(nullptr);
    m_labels.fill(nullptr);
    switch (tag) {
        case 0: team_kit::sendPair(0x0554, m_row.team_id); break;
        case 1: team_kit::sendPair(0x0557, m_row.team_id); break;
        case 2: team_kit::sendTriple(0x0555, m_row.team_id, m_row.player_id); break;
        case 3: team_kit::sendTriple(0x0556, m_row.team_id, m_row.player_id); break;
        default: break;
    }
}

// A touch outside removes the layer yet is still claimed; keep holds the object only through the
// removal, and nothing after that block may use its members.
bool teammateAuthorityLayer::touchBegan(eng::Touch* touch) {
    if (!eng::isShownWithAncestors(*this)) return false;
    if (!eng::containsWorldPoint(*this, touch->location())) {
        eng::RefPtr<teammateAuthorityLayer> keep(this);
        removeFromParent(true);
    }
    return true;
}
