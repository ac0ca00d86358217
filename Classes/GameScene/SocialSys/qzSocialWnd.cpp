/*
 * Builds the social window in one pass: init lays out a frame, a tab bar, a close button and three
 * pages, and keeps plain pointers to them while the node tree holds them. A tap on a tab reaches
 * optionCallback, which compares the tab's tag with the page numbers to decide what is visible;
 * friendPage, emailPage and activePage take the same road through openPage. The pages must exist
 * before optionCallback runs for a tag other than the party one, since it uses their pointers
 * unchecked. closeCallback takes the tree down, and the destructor gives up the shared instance
 * record.
 */
#include "GameScene/SocialSys/qzSocialWnd.h"

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "GameScene/SocialSys/GiftLayer.h"
#include "GameScene/SocialSys/qzEmailWnd.h"
#include "GameScene/SocialSys/qzFriendLayer.h"
#include "GameScene/TaskSys/qzOptionButton.h"
#include "Login/LoginWidgets.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr float kTabCaptionSize = 20;
constexpr int kCloseMenuZ = 200;

struct TabEntry {
    const char* caption;
    eng::Vec2 at;
};
// Indexed by the Tab values: entry i gives the caption and place of the tab whose tag is i, so a
// new order here needs the same order in the enum.
constexpr TabEntry kTabs[] = {{"队伍", {133, 433}}, {"好友", {113, 433}}, {"邮件", {216, 433}}, {"礼包", {319, 433}}};

}  // namespace

qzSocialWnd* qzSocialWnd::m_sInstance = nullptr;

qzSocialWnd* qzSocialWnd::create() { return eng::initAndAutorelease(new qzSocialWnd); }

qzSocialWnd::~qzSocialWnd() {
    // A newer window may already have taken the record; it is cleared only while it still points
    // here.
    if (m_sInstance == this) m_sInstance = nullptr;
}

bool qzSocialWnd::init() {
    if (!eng::Layer::init()) return false;
    m_sInstance = this;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    const auto& visible = GlobalDataMgr::sVisibleRect;
    eng::Size screen{visible.width, visible.height};
    // A window without area would claim no touches, so an unset visible rectangle is replaced by
    // the director's size.
    if (screen.width <= 0 || screen.height <= 0) screen = eng::Director::instance().visibleSize();
    setContentSize(screen);

    eng::Sprite* frame = eng::Sprite::create(kFrame);
    m_pFrame = frame ? static_cast<eng::Node*>(frame) : eng::Node::create();
    m_pFrame->setAnchorPoint({0.5f, 0.5f});
    m_pFrame->setPosition(screen.width / 2, screen.height / 2);
    addChild(m_pFrame, -1);
    m_windowSize = m_pFrame->contentSize();

    std::vector<eng::MenuItem*> items;
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        eng::Sprite* normal = eng::Sprite::create(kTabNormal);
        eng::Sprite* selected = eng::Sprite::create(kTabSelected);
        // A missing picture leaves this slot null, and openPage then ignores requests for the tab.
        if (!normal || !selected) continue;
        eng::MenuItemSprite* tab =
            eng::MenuItemSprite::create(normal, selected, nullptr, this, &qzSocialWnd::optionCallback);
        tab->setTag(static_cast<int>(i));
        tab->setPosition(kTabs[i].at);
        LoginWidgets::caption(tab, kTabs[i].caption, kFont, kTabCaptionSize, {255, 255, 255});
        if (i == kParty) tab->setVisible(false);
        m_tabs[i] = tab;
        items.push_back(tab);
    }

    m_pCloseButton = LoginWidgets::pressedButton(kClose, 0.85f, this, &qzSocialWnd::closeCallback);
    if (m_pCloseButton) {
        const eng::Size b = m_pCloseButton->contentSize();
        // With an 800x480 frame and a 60x60 button this gives (770, 444): flush with the right
        // edge and 6 below the top.
        m_pCloseButton->setPosition(m_windowSize.width - b.width / 2, m_windowSize.height - b.height / 2 - 6);
        GxMenuEx* closeMenu = GxMenuEx::create(kTouchPriority, m_pCloseButton, nullptr);
        closeMenu->setPosition(0, 0);
        m_pFrame->addChild(closeMenu, kCloseMenuZ);
    }

    if (!items.empty()) {
        m_pTabBar = qzOptionButton::createWithArray(items);
        m_pTabBar->setTouchPriority(kTouchPriority);
        m_pTabBar->setAnchorPoint({0, 0});
        m_pTabBar->setPosition(0, 0);
        m_pFrame->addChild(m_pTabBar);
        if (m_tabs[kParty]) m_pTabBar->selectItem(m_tabs[kParty]);
    }

    // The mail page is the one not hidden after creation, which makes it the page on show when the
    // window opens.
    m_pMailPage = qzEmailWnd::create(m_windowSize);
    m_pFrame->addChild(m_pMailPage);
    m_pFriendPage = qzFriendLayer::create(m_windowSize, 0);
    m_pFriendPage->setVisible(false);
    m_pFrame->addChild(m_pFriendPage);
    m_pGiftPage = GiftLayer::create(kTouchPriority);
    m_pGiftPage->setVisible(false);
    m_pFrame->addChild(m_pGiftPage);
    return true;
}

void qzSocialWnd::optionCallback(eng::Ref* sender) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    auto* tab = dynamic_cast<eng::Node*>(sender);
    // Party has no page; returning here keeps the current page on show, though the click has
    // already sounded.
    if (!tab || tab->tag() == kParty) return;
    m_pFriendPage->setVisible(tab->tag() == kFriends);
    m_pMailPage->setVisible(tab->tag() == kMail);
    m_pGiftPage->setVisible(tab->tag() == kGift);
}

void qzSocialWnd::openPage(int tab) {
    eng::MenuItemSprite* item = m_tabs[static_cast<size_t>(tab)];
    if (!item) return;
    optionCallback(item);
    if (m_pTabBar) m_pTabBar->selectItem(item);
}

void qzSocialWnd::friendPage() { openPage(kFriends); }

void qzSocialWnd::emailPage() { openPage(kMail); }

void qzSocialWnd::activePage() { openPage(kGift); }

void qzSocialWnd::closeCallback(eng::Ref*) {
    // Leaving the parent may drop the last other reference, so this one keeps the window alive
    // until the handler ends.
    eng::RefPtr<qzSocialWnd> keep(this);
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kCloseSound);
    removeAllChildren(true);
    removeFromParent(true);
}

bool qzSocialWnd::touchBegan(eng::Touch* touch) {
    return eng::isShownWithAncestors(*this) && eng::containsWorldPoint(*this, touch->location());
}
