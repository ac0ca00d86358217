#pragma once
// The friend window the HUD's friends button opens: a frame with the tabs friends, black list and
// search, each showing one page made once with the window and kept for its whole life; at most the
// chosen tab's page is its child. List replies reach the pages through the window, and while the
// friend list page is not its child the window answers a search reply the way that page does.
//
// It swallows the touches that begin inside its rectangle at priority 0 while it is shown.

#include <array>

#include "UIComponent/TitleFrame.h"
#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

class qzBlackListLayer;
class qzFriendLayer;
class qzSearchFriendLayer;
class qzOptionButton;

namespace eng {
class MenuItemSprite;
}

class qzFriendWnd : public eng::ColorLayer {
public:
    static constexpr int kTouchPriority = 0;
    static constexpr int kHighlightTag = title_frame::kHighlightTag;
    enum Tab : int { kFriends = 0, kBlackList = 1, kSearch = 2 };

    static qzFriendWnd* create(int);
    ~qzFriendWnd() override;

    void friendCallBack(eng::Ref* sender);
    void blackListCallBack(eng::Ref* sender);
    void searchCallBack(eng::Ref* sender);
    void close(eng::Ref* sender);
    void respose(const eng::NotificationPayload& payload);

    qzFriendLayer* friendPage() const { return m_pFriendPage.get(); }
    qzBlackListLayer* blackListPage() const { return m_pBlackPage.get(); }
    qzSearchFriendLayer* searchPage() const { return m_pSearchPage.get(); }
    eng::MenuItemSprite* tab(int tab) const { return m_tabs[static_cast<size_t>(tab)]; }
    eng::MenuItemSprite* closeButton() const { return m_pCloseButton; }

    bool touchBegan(eng::Touch* touch) override;
    void onEnter() override;
    void onExit() override;

    bool init() override;

protected:
    qzFriendWnd() = default;

private:
    void choose(eng::Node* page);

    std::array<eng::MenuItemSprite*, 3> m_tabs{};
    eng::MenuItemSprite* m_pCloseButton = nullptr;
    qzOptionButton* m_pTabBar = nullptr;
    eng::RefPtr<qzFriendLayer> m_pFriendPage;
    eng::RefPtr<qzBlackListLayer> m_pBlackPage;
    eng::RefPtr<qzSearchFriendLayer> m_pSearchPage;
};
