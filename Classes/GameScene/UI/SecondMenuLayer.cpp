/*
 * Builds one of three drop-down button panels and turns taps into notifications. create runs
 * initPanel, which stores the size, priority and kind, adds the background and calls the builder
 * for that kind. The builders go through addButton, which gives the item its number as tag. That
 * tag ties the parts together: buttonTapped picks the table row by it, and addBadge files the
 * badge and its label under it. The playing panel also refreshes its badges on a timer, and
 * pFunctionVisibleWithLevel can thin it out by player level.
 */
#include "GameScene/UI/SecondMenuLayer.h"

#include <cstdio>

#include "Common/GlobalDataMgr.h"
#include "Common/MessageHandler.h"
#include "Common/SoundPlayer.h"
#include "GameScene/UI/FunctionOpen.h"
#include "GameScene/UI/qzCanOperateTipMgr.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr const char* kCircle = "ui/UILayer/ui_btn_circle_bk.png";
constexpr const char* kFont = "DFYuanW7-GB2312.ttf";
constexpr const char* kSmallBg = "ui/SecondMenuLayer/small_bg.png";
constexpr const char* kBigBg = "ui/SecondMenuLayer/big_bg.png";
constexpr const char* kMountTip = "坐骑系统即将开放，敬请期待！";
// Lowest player level for the playing buttons, in the order of kPlayingButtons: entry i - 1
// belongs to button i. Reordering one table without the other would gate the wrong button.
constexpr int kGateLevels[8] = {21, 1, 1, 31, 30, 30, 24, 33};

struct Button {
    const char* picture;
    const char* post;  // the notification; nothing for the buttons with their own rule
    int value;
};

const Button kPlayingButtons[8] = {
    {"ui/SecondMenuLayer/ui_btn_competive.png", "go_competiveSys_m", 0},
    {"ui/SecondMenuLayer/ui_btn_award.png", "go_activetySys", 0},
    {"ui/SecondMenuLayer/ui_btn_doMust.png", "go_domustSys_m", 0},
    {"ui/SecondMenuLayer/ui_btn_boss.png", "go_worldboss_m", 0},
    {"ui/SecondMenuLayer/ui_btn_faction.png", "go_leagueSys_m", 0},
    {"ui/SecondMenuLayer/ui_btn_moneyTree.png", "go_moneytreeSys-m", 0},
    {"ui/SecondMenuLayer/ui_btn_answer_activity.png", "go_answer_activitysys_m", 0},
    {"ui/SecondMenuLayer/ui_btn_migQK.png", "msg_yzqk_finish_task_notice", 0},
};

// The null posts are rows 4, 5 and 6, which buttonTapped handles before its last branch. A null in
// another row would be passed on as the notification name.
const Button kCultivationButtons[8] = {
    {"ui/SecondMenuLayer/ui_btn_skill.png", "go_skillSys_m", 0},
    {"ui/SecondMenuLayer/ui_btn_pet.png", "go_petSys_m", 0},
    {"ui/SecondMenuLayer/ui_btn_intensify.png", "go_intensifySys_m", 0},
    {"ui/SecondMenuLayer/ui_btn_vessel.png", nullptr, 0},
    {"ui/SecondMenuLayer/ui_btn_talent.png", nullptr, 0},
    {"ui/SecondMenuLayer/ui_btn_mount.png", nullptr, 0},
    {"ui/SecondMenuLayer/ui_btn_compound.png", "go_compoundSys_m", 0},
    {"ui/UILayer/ui_offline_btn.png", "offline_practice_window", 0},
};

// The last two rows post the same name, so the receiver can tell them apart only by the value, 1
// or 2.
const Button kFunctionButtons[4] = {
    {"ui/SecondMenuLayer/ui_btn_set.png", "go_setSys_m", 0},
    {"ui/SecondMenuLayer/ui_btn_email.png", "go_emailSys_m", 0},
    {"ui/SecondMenuLayer/ui_btn_friend.png", "go_friendSys_m", 1},
    {"ui/SecondMenuLayer/ui_btn_gift.png", "go_friendSys_m", 2},
};

void post(const char* name, int value) { MessageHandler::sharedMessageHandler()->handle(name, value); }

}  // namespace

SecondMenuLayer* SecondMenuLayer::create(eng::Size size, int priority, int kind) {
    return eng::initAndAutorelease(new SecondMenuLayer, &SecondMenuLayer::initPanel, size, priority, kind);
}

// The observer was registered with this raw pointer, so it has to go before the panel does, or a
// later map change would call into a destroyed object.
SecondMenuLayer::~SecondMenuLayer() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool SecondMenuLayer::initPanel(eng::Size size, int priority, int kind) {
    if (!Layer::init()) return false;
    // These fields are set before the builders run, because addButton reads m_size for the
    // button's place and m_kind for the menu's tag.
    m_size = size;
    m_priority = priority;
    m_kind = kind;
    setContentSize(size);
    setTouchPriority(priority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    eng::NotificationCenter::shared().addObserver(this, &SecondMenuLayer::onServerMove, "severs_replace_map");
    if (eng::Sprite* bg = eng::Sprite::create(kind == kFunction ? kSmallBg : kBigBg)) {
        bg->setAnchorPoint({0.5f, 1});
        bg->setPosition(size.width / 2, size.height);
        addChild(bg, -1, kBackgroundTag);
    }
    if (kind == kPlaying) createPlayingLayerBtn();
    if (kind == kCultivation) createCultivationLayerBtn();
    if (kind == kFunction) createFunctionLayerBtn();
    return true;
}

// Four columns 89 apart, with rows 110 apart counted down from the top. Button 1 lies at (60,
// height - 70), button 4 at x 327, and button 5 opens the second row at (60, height - 180).
eng::Vec2 SecondMenuLayer::buttonPlace(int i, float height) {
    return {static_cast<float>(((i - 1) % 4) * 89 + 60), height - 70 - static_cast<float>(((i - 1) / 4) * 110)};
}

eng::Node* SecondMenuLayer::button(int i) const { return i >= 1 && i <= 8 ? m_buttons[i - 1].get() : nullptr; }
eng::Node* SecondMenuLayer::badge(int i) const { return i >= 1 && i <= 8 ? m_badges[i - 1].get() : nullptr; }

eng::Node* SecondMenuLayer::addButton(int i, const char* picture) {
    eng::Sprite* normal = eng::Sprite::create(picture);
    eng::Sprite* selected = eng::Sprite::create(picture);
    if (!normal || !selected) return nullptr;
    selected->setScale(0.85f);
    eng::MenuItemSprite* item =
        eng::MenuItemSprite::create(normal, selected, nullptr, this, eng::sel(&SecondMenuLayer::buttonTapped));
    if (!item) return nullptr;
    // The pressed picture is drawn at 0.85, so it is centred on the normal one to shrink about the
    // middle.
    selected->setAnchorPoint({0.5f, 0.5f});
    selected->setPosition(normal->contentSize().width / 2, normal->contentSize().height / 2);
    item->setTag(i);
    item->setPosition(buttonPlace(i, m_size.height));
    eng::Menu* menu = eng::Menu::createWithItems({item});
    menu->setPosition(0, 0);
    if (m_kind == kPlaying)
        addChild(menu, 0, i);
    else
        addChild(menu);
    m_buttons[i - 1] = item;
    return item;
}

// The badge is a child of the button, so it moves and hides with it. The item's tag must be 1 to
// 8, since it indexes the arrays. Without a label the circle is still stored, which is why
// updateCount checks the two separately.
eng::Node* SecondMenuLayer::addBadge(eng::Node* item, int count) {
    if (!item) return nullptr;
    eng::Sprite* circle = eng::Sprite::create(kCircle);
    if (!circle) return nullptr;
    circle->setScale(1.43f);
    circle->setPosition(75, 75);
    item->addChild(circle, 1);
    char text[16];
    std::snprintf(text, sizeof text, "%d", count);
    if (eng::TextLabel* label = eng::TextLabel::create(text, kFont, 14)) {
        label->setPosition(circle->contentSize().width / 2, circle->contentSize().height / 2);
        circle->addChild(label);
        m_counts[item->tag() - 1] = label;
    }
    m_badges[item->tag() - 1] = circle;
    return circle;
}

void SecondMenuLayer::createPlayingLayerBtn() {
    for (int i = 1; i <= 8; ++i) {
        eng::Node* item = addButton(i, kPlayingButtons[i - 1].picture);
        // These four numbers must match the pairs in updateCount, which shows a badge again once
        // its count is above zero.
        if (i == 1 || i == 2 || i == 6 || i == 7)
            if (eng::Node* b = addBadge(item, 0)) b->setVisible(false);
    }
    schedule(&SecondMenuLayer::updateCount, kBadgeSeconds);
}

void SecondMenuLayer::createCultivationLayerBtn() {
    for (int i = 1; i <= 8; ++i) addButton(i, kCultivationButtons[i - 1].picture);
}

void SecondMenuLayer::createFunctionLayerBtn() {
    for (int i = 1; i <= 4; ++i) addButton(i, kFunctionButtons[i - 1].picture);
    // The mail badge is made once, only when mail is waiting.
    int unread = qzCanOperateTipMgr::getInstance()->getUnReadEmailCount();
    // The function panel does not schedule updateCount, so this number stays as it was when the
    // panel opened.
    if (unread > 0) addBadge(button(2), unread);
}

void SecondMenuLayer::updateCount(float) {
    qzCanOperateTipMgr* hints = qzCanOperateTipMgr::getInstance();
    const std::pair<int, int> counts[] = {
        {1, hints->getPKCount()},
        {2, hints->getAwardGetCount()},
        {6, hints->getMoneyTreeCount()},
        {7, hints->getAnswerQuestionCount()},
    };
    for (auto [i, count] : counts) {
        eng::Node* b = badge(i);
        if (!b) continue;
        // At zero the old text is left in place, since the badge is hidden below and gets a new
        // text before it is shown again.
        if (count > 0) {
            if (eng::TextLabel* label = m_counts[i - 1].get()) {
                char text[16];
                std::snprintf(text, sizeof text, "%d", count);
                label->setString(text);
            }
        }
        b->setVisible(count > 0);
    }
}

void SecondMenuLayer::buttonTapped(eng::Ref* sender) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    int i = item->tag();
    if (i < 1 || i > 8) return;
    if (m_kind == kPlaying) {
        post(kPlayingButtons[i - 1].post, kPlayingButtons[i - 1].value);
    } else if (m_kind == kFunction) {
        if (i <= 4) post(kFunctionButtons[i - 1].post, kFunctionButtons[i - 1].value);
    } else if (i == 4 || i == 5) {
        if (!isFunctionOpen(i == 4 ? 11 : 12)) return;
        post("go_playerSys", 0);
        post("go_playerSys_m", i == 4 ? 3 : 2);
    } else if (i == 6) {
        CreateTips(kMountTip, 0);
    } else {
        post(kCultivationButtons[i - 1].post, kCultivationButtons[i - 1].value);
    }
}

bool SecondMenuLayer::isFunctionOpen(int function) {
    return function_open::check(function, parent(), kTipZ, m_priority);
}

void SecondMenuLayer::CreateTips(const char* text, int value) {
    function_open::showTip(parent(), kTipZ, m_priority, text, value);
}

void SecondMenuLayer::CloseMenuLayer() {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kCloseSound);
    // Removal from the parent may drop the last reference, so this one keeps the panel alive until
    // the method returns.
    eng::RefPtr<SecondMenuLayer> keep(this);
    removeAllChildren();
    removeFromParent();
}

void SecondMenuLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_priority, true);
}

bool SecondMenuLayer::touchBegan(eng::Touch* touch) {
    eng::Vec2 p = convertTouchToNodeSpace(touch->location());
    // The limits are in the panel's own coordinates, and a touch exactly on the border counts as
    // inside.
    if (p.x < 0 || p.y < 0 || p.x > m_size.width || p.y > m_size.height) CloseMenuLayer();
    return true;
}

// Hidden buttons are not shown again here, so a higher level needs a new panel. At level 25
// buttons 4, 5, 6 and 8 are hidden; button 7 has three hidden ones before it and moves to place 4.
void SecondMenuLayer::pFunctionVisibleWithLevel() {
    if (m_kind != kPlaying) return;
    const int level = GlobalDataMgr::sharedGlobalDataMgr()->getPlayer()->level;
    int hidden = 0;
    for (int i = 1; i <= 8; ++i) {
        eng::Node* item = button(i);
        if (!item) continue;
        if (kGateLevels[i - 1] > level) {
            item->setVisible(false);
            ++hidden;
            continue;
        }
        item->setPosition(buttonPlace(i - hidden, m_size.height));
    }
    // With four or more hidden, at most four buttons are left. They fit in one row, so the small
    // background replaces the big one under the same tag.
    if (hidden < 4) return;
    removeChildByTag(kBackgroundTag);
    if (eng::Sprite* bg = eng::Sprite::create(kSmallBg)) {
        bg->setAnchorPoint({0.5f, 1});
        bg->setPosition(m_size.width / 2, m_size.height);
        addChild(bg, -1, kBackgroundTag);
    }
}
