/*
 * Builds a tabbed window whose three pages are created once in init and then swapped in and out as
 * children by choose, so a page keeps its state while hidden. Tab presses reach choose through one
 * callback per tab. From onEnter to onExit the window also listens for list notifications and
 * hands them to the page concerned, by the number in the payload.
 */
#include "GameScene/SocialSys/qzFriendWnd.h"

#include "GameScene/SocialSys/qzBlackListLayer.h"
#include "GameScene/SocialSys/qzFriendLayer.h"
#include "GameScene/SocialSys/qzSearchFriendLayer.h"
#include "GameScene/TaskSys/qzOptionButton.h"
#include "UIComponent/TitleFrame.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr const char* kFriendNotification = "gmm_cs_update_friend_list";

struct TabEntry {
    const char* title;
    float x;
};
// The index here is also the index into m_tabs and into the actions array in init, and the value
// of the Tab enum, so these orders must change together: entry 2, at x 282, runs searchCallBack
// and is kSearch.
constexpr TabEntry kTabs[] = {{"scene/friend_sys/friend.png", 62},
                              {"scene/friend_sys/black_list.png", 202},
                              {"scene/friend_sys/search_friend.png", 282}};

}  // namespace

qzFriendWnd* qzFriendWnd::create(int) { return eng::initAndAutorelease(new qzFriendWnd); }

qzFriendWnd::~qzFriendWnd() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool qzFriendWnd::init() {
    if (!initWithColor({0, 0, 0, 0}, 0, 0)) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    const eng::Size size = title_frame::addFrame(this);

    const eng::ObjectSel actions[] = {eng::sel(&qzFriendWnd::friendCallBack), eng::sel(&qzFriendWnd::blackListCallBack),
                                      eng::sel(&qzFriendWnd::searchCallBack)};
    std::vector<eng::MenuItem*> items;
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        eng::MenuItemImage* tab = title_frame::titleTab(kTabs[i].title, {kTabs[i].x, size.height - 30}, this, actions[i]);
        // A tab that cannot be made leaves its m_tabs slot null while items closes up: without
        // entry 1, items holds two buttons, yet the search tab is still m_tabs[2].
        if (!tab) continue;
        m_tabs[i] = tab;
        items.push_back(tab);
    }
    if (!items.empty()) {
        m_pTabBar = qzOptionButton::createWithArray(items);
        m_pTabBar->setPosition(0, 0);
        addChild(m_pTabBar, 1);
        if (m_tabs[kFriends]) m_pTabBar->selectItem(m_tabs[kFriends]);
    }
    m_pCloseButton = eng::MenuItemImage::create("common/btn_close.png", "common/btn_close_pressed.png", {}, this,
                                                eng::sel(&qzFriendWnd::close));
    if (m_pCloseButton) {
        m_pCloseButton->setPosition(size.width - 31, size.height - 30);
        eng::Menu* menu = eng::Menu::create();
        menu->setPosition(0, 0);
        menu->addChild(m_pCloseButton);
        addChild(menu, 1);
    }

    m_pFriendPage = qzFriendLayer::create(size, 0);
    m_pBlackPage = qzBlackListLayer::create(size, 0);
    m_pSearchPage = qzSearchFriendLayer::create(size, 0, qzSearchFriendLayer::kQuery, nullptr);
    // No page is a child until this call; it must follow the creation of the pages, since choose
    // reads them.
    friendCallBack(nullptr);
    return true;
}

void qzFriendWnd::onEnter() {
    eng::ColorLayer::onEnter();
    eng::NotificationCenter::shared().addObserver(this, &qzFriendWnd::respose, kFriendNotification);
}

void qzFriendWnd::onExit() {
    eng::NotificationCenter::shared().removeObserver(this, kFriendNotification);
    eng::ColorLayer::onExit();
}

// Reads the parent instead of a stored tab number, because the search page can remove itself with
// its close button; pressing its tab again then finds it without this parent and adds it back.
void qzFriendWnd::choose(eng::Node* page) {
    for (eng::Node* p : {static_cast<eng::Node*>(m_pFriendPage.get()), static_cast<eng::Node*>(m_pBlackPage.get()),
                         static_cast<eng::Node*>(m_pSearchPage.get())}) {
        if (!p) continue;
        if (p == page) {
            if (p->parent() != this) addChild(p);
        } else if (p->parent() == this) {
            // false leaves out the cleanup, and the window's RefPtr keeps the page alive until its
            // tab is chosen again.
            removeChild(p, false);
        }
    }
}

void qzFriendWnd::friendCallBack(eng::Ref*) { choose(m_pFriendPage.get()); }

void qzFriendWnd::blackListCallBack(eng::Ref*) { choose(m_pBlackPage.get()); }

void qzFriendWnd::searchCallBack(eng::Ref*) { choose(m_pSearchPage.get()); }

void qzFriendWnd::close(eng::Ref*) {
    // The parent may hold the last reference, so keep makes the window outlive this method.
    eng::RefPtr<qzFriendWnd> keep(this);
    removeFromParent(true);
}

void qzFriendWnd::respose(const eng::NotificationPayload& payload) {
    switch (payload.intValue()) {
        case 0xF302: m_pFriendPage->updateData(); break;
        case 0xF303: m_pBlackPage->updateData(); break;
        case 0xF305:
            m_pSearchPage->updateData();
            // The friend list page answers while it is the window's child.
            if (m_pFriendPage->parent() != this) qzFriendLayer::openSearchResult(this, contentSize());
            break;
        default: break;
    }
}

bool qzFriendWnd::touchBegan(eng::Touch* touch) {
    return eng::isShownWithAncestors(*this) && eng::containsWorldPoint(*this, touch->location());
}
