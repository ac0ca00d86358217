#pragma once
// The social window: one frame with the tabs friends, mail and gift pack (and a hidden party tab that
// does nothing), each showing one page built with the window and kept until it closes: the friend
// list page, the mail page and the gift-code page. Pages are only shown and hidden.
//
// The window whose initialisation ran last is recorded in m_sInstance, through which the friend and
// chat windows close it before they open a private chat; destroying that window clears the record.
// It takes every touch inside the visible size at -132 while it is shown.

#include <array>

#include "GameScene/UI/SystemWindows.h"
#include "engine/scene/Layer.h"

class qzEmailWnd;
class qzFriendLayer;
class GiftLayer;

namespace eng {
class MenuItemSprite;
}
class qzOptionButton;

class qzSocialWnd : public eng::Layer, public window_hooks::SocialPages {
public:
    static constexpr int kTouchPriority = -132;
    static constexpr const char* kFrame = "ui/public/ui_public_window_bg.png";
    static constexpr const char* kTabNormal = "ui/public/ui_label_btn_n.png";
    static constexpr const char* kTabSelected = "ui/public/ui_label_btn_t.png";
    static constexpr const char* kClose = "ui/public/ui_btn_close.png";
    static constexpr const char* kFont = "DFYuanW7-GB2312.ttf";
    enum Tab : int { kParty = 0, kFriends = 1, kMail = 2, kGift = 3 };

    static qzSocialWnd* m_sInstance;

    static qzSocialWnd* create();
    ~qzSocialWnd() override;
    bool init() override;

    virtual int getDefaultTouchPriority() const { return m_nDefaultTouchPriority; }
    virtual void setDefaultTouchPriority(int priority) { m_nDefaultTouchPriority = priority; }

    void friendPage() override;
    void emailPage() override;
    void activePage() override;
    void optionCallback(eng::Ref* tab);
    void closeCallback(eng::Ref* sender);
    void request() {}

    qzFriendLayer* friendsPage() const { return m_pFriendPage; }
    qzEmailWnd* mailPage() const { return m_pMailPage; }
    GiftLayer* giftPage() const { return m_pGiftPage; }
    eng::MenuItemSprite* tab(int tab) const { return m_tabs[static_cast<size_t>(tab)]; }
    qzOptionButton* tabBar() const { return m_pTabBar; }
    eng::MenuItemSprite* closeButton() const { return m_pCloseButton; }
    eng::Size windowSize() const { return m_windowSize; }

    bool touchBegan(eng::Touch* touch) override;

protected:
    qzSocialWnd() = default;

private:
    // Runs the tab's handler (so the click plays), then marks the tab selected.
    void openPage(int tab);

    int m_nDefaultTouchPriority = 0;
    eng::Size m_windowSize;
    eng::Node* m_pFrame = nullptr;
    std::array<eng::MenuItemSprite*, 4> m_tabs{};
    qzOptionButton* m_pTabBar = nullptr;
    eng::MenuItemSprite* m_pCloseButton = nullptr;
    qzFriendLayer* m_pFriendPage = nullptr;
    qzEmailWnd* m_pMailPage = nullptr;
    GiftLayer* m_pGiftPage = nullptr;
};
