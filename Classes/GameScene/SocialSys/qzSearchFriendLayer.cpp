/*
 * Makes one of two pages by mode: a form that sends a typed player name, or a card for the first
 * row of the stored search list with actions on that player. Both share the close button and the
 * touch handling, and both leave their parent through closePage. The form does not wait for an
 * answer: searchCallBack reads the box, sends and closes. The card copies its row when built and
 * then works from that copy and m_uFoundId.
 */
#include "GameScene/SocialSys/qzSearchFriendLayer.h"

#include <cstring>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "GameScene/SocialSys/SocialRequests.h"
#include "GameScene/SocialSys/qzSocialWnd.h"
#include "GameScene/UI/SystemWindows.h"
#include "Login/LoginWidgets.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/base/Log.h"
#include "engine/sprites/NineSliceSprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextCut.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr const char* kQueryBg = "scene/friend_sys/friend_search_bg.png";
constexpr const char* kResultBg = "ui/public/ui_bg_comfirmTips.png";
constexpr const char* kResultTitle = "scene/friend_sys/search_result_title.png";
constexpr const char* kPanel = "ui/TeamGroupSys/ui_group_member_bg.png";
constexpr const char* kSearch = "ui/public/ui_btn_red2.png";
constexpr const char* kClose = "ui/public/ui_btn_close.png";
constexpr const char* kAction = "ui/public/ui_btn_shortBlue2.png";
constexpr const char* kCloseSound = "music/effect/BE002.wav";
constexpr eng::Size kNameBoxSize{280, 40};
constexpr float kTextSize = 20;
constexpr float kInfoWidth = 140;
// Limits the name in bytes, whereas the box limits it in characters: ten Chinese characters of
// three UTF-8 bytes make 30 and fit, ten four-byte characters make 40 and are cut.
constexpr size_t kSentNameBytes = 31;

using social_requests::picture;

// The menu sits at the parent's origin, so items added to it are placed in the parent's own
// coordinates. It takes the page's touch priority, as the name box does.
GxMenuEx* menuOn(eng::Node* parent) {
    GxMenuEx* menu = GxMenuEx::create(qzSearchFriendLayer::kTouchPriority);
    menu->setPosition(0, 0);
    parent->addChild(menu, 1);
    return menu;
}

}  // namespace

qzSearchFriendLayer* qzSearchFriendLayer::create(eng::Size size, int, int mode, eng::Node* owner) {
    auto* page = new qzSearchFriendLayer;
    page->m_pOwner = owner;
    // On failure the reference from new is given back here and the caller gets null; on success it
    // passes to the autorelease pool, so an owner that keeps the page must hold its own.
    if (!page->initWithMode(size, mode)) {
        page->release();
        return nullptr;
    }
    return eng::autoreleased(page);
}

bool qzSearchFriendLayer::initWithMode(eng::Size size, int mode) {
    if (!initWithColor({0, 0, 0, 0}, size.width, size.height)) return false;
    m_size = size;
    m_nMode = mode;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    if (mode == kQuery) buildQuery();
    if (mode == kResult) buildResult();
    return true;
}

// Used by both modes, with the position left to the caller because the two menus have different
// parents. The tag sends the press down the closing branch of searchCallBack.
eng::MenuItemSprite* qzSearchFriendLayer::closeButtonOn(eng::Node* menu) {
    eng::MenuItemSprite* close = LoginWidgets::pressedButton(kClose, 0.8f, this, &qzSearchFriendLayer::searchCallBack);
    if (!close) return nullptr;
    close->setTag(kCloseTag);
    menu->addChild(close);
    return close;
}

void qzSearchFriendLayer::buildQuery() {
    eng::Node* bg = picture(kQueryBg);
    bg->setPosition(m_size.width / 2, m_size.height / 2);
    addChild(bg, 0, kBackgroundTag);
    const eng::Size b = bg->contentSize();

    // A 20 by 20 piece of the page's background picture, taken at 60, 100, is stretched to the 280
    // by 40 box.
    eng::NineSliceSprite* boxBg = eng::NineSliceSprite::create(kQueryBg, eng::Rect{60, 100, 20, 20});
    m_pNameBox = eng::EditBox::create(kNameBoxSize, boxBg);
    m_pNameBox->setAnchorPoint({0.5f, 0.5f});
    m_pNameBox->setPosition(m_size.width / 2 - 176, 131);
    m_pNameBox->setTouchPriority(kTouchPriority);
    m_pNameBox->setFontColor({255, 255, 255});
    m_pNameBox->setPlaceHolder("请输入玩家名称");
    m_pNameBox->setMaxLength(kMaxNameChars);
    m_pNameBox->setInputFlag(eng::EditBox::kInputFlagAllCapitals);
    m_pNameBox->setInputMode(eng::EditBox::kInputModeSingleLine);
    m_pNameBox->setDelegate(this);
    bg->addChild(m_pNameBox, 1);

    m_pSearchButton = LoginWidgets::pressedButton(kSearch, 0.8f, this, &qzSearchFriendLayer::searchCallBack);
    if (m_pSearchButton) {
        m_pSearchButton->setTag(kSearchTag);
        m_pSearchButton->setPosition(b.width / 2, 57);
        LoginWidgets::caption(m_pSearchButton, "查找", kFont, kTextSize, {255, 255, 255});
        // The search button is placed in the background's coordinates, the close button below in
        // the page's.
        menuOn(bg)->addChild(m_pSearchButton);
    }
    m_pCloseButton = closeButtonOn(menuOn(this));
    if (m_pCloseButton) m_pCloseButton->setPosition(m_size.width - 179, 323);
}

std::string qzSearchFriendLayer::portraitOf(uint16_t job, uint16_t sex) {
    // Both values must be known to build a name, so the result is one of four files: job 2 and sex
    // 1 give playerIcon21.png, while job 3 with sex 1 falls back to playerIcon11.png.
    const bool known = (job == 1 || job == 2) && (sex == 1 || sex == 2);
    if (!known) return "ui/UILayer/playerIcon11.png";
    return "ui/UILayer/playerIcon" + std::to_string(job) + std::to_string(sex) + ".png";
}

void qzSearchFriendLayer::buildResult() {
    eng::Node* bg = picture(kResultBg);
    bg->setPosition(m_size.width / 2, m_size.height / 2);
    addChild(bg, 0, kBackgroundTag);
    const eng::Size b = bg->contentSize();
    eng::Node* title = picture(kResultTitle);
    title->setPosition(b.width / 2, b.height - 25);
    bg->addChild(title);
    eng::Node* panel = picture(kPanel);
    panel->setPosition(b.width / 2, 139);
    bg->addChild(panel);

    auto info = [&](eng::Vec2 at) {
        eng::TextLabel* l = eng::TextLabel::create("", kFont, kTextSize, {kInfoWidth, 0});
        l->setPosition(at);
        panel->addChild(l);
        return l;
    };
    m_pName = info({155, 62});
    m_pLevel = info({155, 38});
    m_pNumber = info({195, 15});
    const auto& list = *GlobalDataMgr::sharedGlobalDataMgr()->getSearchFriendList();
    // With an empty list this block is skipped: the labels stay blank, m_uFoundId stays 0 and
    // m_found holds no row, which chatCallBack checks.
    if (!list.empty()) {
        m_found = *list.front();
        const friend_looksres_s& row = *m_found;
        m_pLevel->setString(std::to_string(row.level));
        // The bound covers a name that fills its array without a terminator.
        m_pName->setString(std::string(row.name, strnlen(row.name, sizeof row.name)));
        m_pNumber->setString(std::to_string(row.number));
        m_uFoundId = row.player_id;
        if (eng::Sprite* face = eng::Sprite::create(portraitOf(row.job, row.sex))) {
            face->setPosition(40, panel->contentSize().height / 2);
            face->setScale(0.7f);
            panel->addChild(face);
            m_pPortrait = face;
        }
    }

    GxMenuEx* menu = menuOn(bg);
    auto action = [&](const char* caption, float x, eng::ObjectSel handler) {
        eng::MenuItemSprite* item = LoginWidgets::pressedButton(kAction, 0.9f, this, handler);
        if (!item) return item;
        item->setPosition(x, 50);
        LoginWidgets::caption(item, caption, kFont, kTextSize, {255, 255, 255});
        menu->addChild(item);
        return item;
    };
    m_pSeeButton = action("查看", b.width / 2 - 105, eng::sel(&qzSearchFriendLayer::seeCallBack));
    m_pChatButton = action("私聊", b.width / 2, eng::sel(&qzSearchFriendLayer::chatCallBack));
    m_pAddButton = action("加为好友", b.width / 2 + 105, eng::sel(&qzSearchFriendLayer::addFriendCallBack));
    m_pCloseButton = closeButtonOn(menu);
    if (m_pCloseButton) m_pCloseButton->setPosition(b.width, b.height - 45);
}

// --- actions ---

void qzSearchFriendLayer::closePage() { removeFromParent(true); }

void qzSearchFriendLayer::searchCallBack(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    eng::RefPtr<qzSearchFriendLayer> keep(this);
    if (item->tag() == kSearchTag) {
        SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
        // The text is read before closePage. The player's own name only ends requestQuery early,
        // so the page closes then too.
        requestQuery(m_pNameBox ? m_pNameBox->getText() : std::string());
    } else {
        SoundPlayer::sharedSoundPlayer()->playEffect(kCloseSound);
    }
    // The page leaves its parent with its children: an owner that keeps it shows it again whole.
    closePage();
}

void qzSearchFriendLayer::requestQuery(const std::string& typed) {
    const std::string name(eng::utf8PrefixBytes(typed, kSentNameBytes));
    // The comparison uses the cut name, the same text that would be sent.
    if (name == social_requests::ownName()) {
        social_requests::postTip(kOwnName);
        return;
    }
    social_requests::sendSearch(name);
}

void qzSearchFriendLayer::seeCallBack(eng::Ref*) {
    eng::Node* parent = this->parent();
    if (!parent) return;
    if (eng::Node* view = SystemWindows::ViewOtherPlayerInfoSys.create({726, 470}, -142, 0, m_uFoundId)) {
        view->setIgnoreAnchorForPosition(false);
        // Anchor 0, 0 makes 30, 2 the view's lower left corner in the parent. The page stays open,
        // unlike after a chat.
        view->setAnchorPoint({0, 0});
        view->setPosition(30, 2);
        parent->addChild(view, 15);
    }
}

void qzSearchFriendLayer::chatCallBack(eng::Ref*) {
    // Needed for more than the removal itself: m_found is read after closePage, when the parent's
    // reference is gone.
    eng::RefPtr<qzSearchFriendLayer> keep(this);
    closePage();
    if (qzSocialWnd* social = qzSocialWnd::m_sInstance) social->closeCallback(nullptr);
    if (m_found) social_requests::postPrivateChat(m_found->player_id, {m_found->name, strnlen(m_found->name, sizeof m_found->name)});
}

void qzSearchFriendLayer::addFriendCallBack(eng::Ref*) { social_requests::sendFriendOperate(0x0300, m_uFoundId); }

// The touch position is not tested, so touches outside the page's rectangle are claimed as well.
bool qzSearchFriendLayer::touchBegan(eng::Touch*) { return eng::isShownWithAncestors(*this); }

