#pragma once
// The small menu a tap on a row of the friend list page opens: for a friend (mode 1) view, private
// chat, team, black-list and delete; for a black-listed player (mode 2) view and remove from the black
// list. Every choice acts at once and closes the menu. It keeps the player's whole role id.
//
// It swallows the touches that begin inside it at -132 while it and its parents are shown; a touch
// that begins outside closes it and goes on to what lies beneath.

#include <cstdint>

#include "engine/scene/Layer.h"

namespace eng {
class MenuItemSprite;
}

class qzPopMenu : public eng::ColorLayer {
public:
    static constexpr int kTouchPriority = -132;
    static constexpr float kWidth = 181;
    static constexpr float kMargin = 9;
    static constexpr float kLowestY = 48;
    static constexpr float kGap = 4;
    static constexpr const char* kBackground = "scene/friend_sys/menu_bg.png";
    static constexpr const char* kItem = "scene/friend_sys/menu_item_hot.png";
    static constexpr const char* kFont = "DFYuanW7-GB2312.ttf";
    enum Mode : int { kFriend = 1, kBlack = 2 };

    // Modes other than 1 and 2 leave an empty transparent layer of the size.
    static qzPopMenu* create(eng::Size size, uint32_t roleId, int, int mode);

    void setRoleID(uint32_t roleId) { m_uRoleId = roleId; }
    uint32_t roleId() const { return m_uRoleId; }
    int mode() const { return m_nMode; }

    // Friend mode, by the item's tag: 1 see, 2 chat, 3 team, 4 black-list, 5 delete.
    void callBack(eng::Ref* sender);
    void friendSee();
    void friendChat();
    void friendGroup();
    void friendBlack();
    void friendDelete();
    void blackFriendSee(eng::Ref* sender);
    void blackFriendDelete(eng::Ref* sender);

    // The items from the top.
    eng::MenuItemSprite* item(int index) const;
    int itemCount() const;

    bool touchBegan(eng::Touch* touch) override;

protected:
    qzPopMenu() = default;
    bool initWithSize(eng::Size size);

private:
    // Adds another player's window to the menu's parent, then closes.
    void seePlayer();
    void close();

    uint32_t m_uRoleId = 0;
    int m_nMode = kFriend;
    eng::Node* m_pMenu = nullptr;  // a child
};
