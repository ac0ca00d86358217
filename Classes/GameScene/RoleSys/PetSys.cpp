/*
 * Builds the pet window once, then reacts to taps, guide steps and one notification.
 * Initialisation adds the close button, tabs and pages, then sets the badges from
 * qzCanOperateTipMgr. A tab tap carries the tab's number as the sender's tag, and that number
 * picks both the highlighted tab and the visible page. The close button and the
 * "show_task_talk_wnd" notification share one close path, guarded by a flag. Tabs, badges and
 * pages can be null when creation fails, so they are tested before use.
 */
#include "GameScene/RoleSys/PetSys.h"

#include "Common/SoundPlayer.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/RoleSys/GrowthKit.h"
#include "GameScene/RoleSys/petAttributeLayer.h"
#include "GameScene/RoleSys/petGrowthLayer.h"
#include "GameScene/UI/qzCanOperateTipMgr.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/PressableItem.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;

namespace {

constexpr const char* kBackground = "ui/public/ui_public_window_bg.png";
constexpr const char* kCloseButton = "ui/public/ui_btn_close.png";
constexpr const char* kTabPicture = "ui/public/ui_label_btn_n.png";
constexpr const char* kHighlightPicture = "ui/public/ui_label_btn_t.png";
constexpr const char* kBadgePicture = "ui/UILayer/ui_window_layer_btn_tip_icon.png";
// Indexed like m_tabs and m_badges; the same index becomes the menu item's tag.
constexpr const char* kTabTitles[PetSys::kTabCount] = {"宠物等级", "宠物悟性"};
constexpr eng::Size kPageSize{726, 470};

}  // namespace

PetSys* PetSys::create(eng::Size size, int priority) {
    return eng::initAndAutorelease(new PetSys, &PetSys::initWithSize, size, priority);
}

// initWithSize registered this object, so the registration must go before the memory does, or a
// later post would call closeOnPost on a dead window.
PetSys::~PetSys() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool PetSys::initWithSize(eng::Size size, int priority) {
    if (!eng::Layer::init()) return false;
    setContentSize(size);
    m_nPriority = priority;
    setTouchEnabled(true);
    eng::NotificationCenter::shared().addObserver(this, &PetSys::closeOnPost, "show_task_talk_wnd");
    growth_kit::ensurePetSheet();
    addCloseButton();
    addTabs();
    addPages();
    // Has to follow addTabs, which creates the badges shown or hidden here.
    updateCanOperateTip();
    return true;
}

void PetSys::addCloseButton() {
    eng::Sprite* background = kit::addSprite(this, kBackground, {0, 0}, {0, 0});
    eng::MenuItemSprite* close = pressable_item::create(kCloseButton, this, &PetSys::ClosePetSys);
    if (!close) return;
    // The corner is in the coordinates of the node that will hold the menu: the background, or the
    // layer itself when the background is missing.
    const eng::Size corner = background ? background->contentSize() : contentSize();
    close->setAnchorPoint({1, 1});
    close->setPosition(corner.width, corner.height);
    GxMenuEx* menu = GxMenuEx::create(m_nPriority - 10, close);
    menu->setPosition(0, 0);
    (background ? static_cast<eng::Node*>(background) : this)->addChild(menu, 2);
}

void PetSys::addTabs() {
    for (int i = 0; i < kTabCount; ++i) {
        eng::Sprite* normal = eng::Sprite::create(kTabPicture);
        eng::Sprite* pressed = eng::Sprite::create(kTabPicture);
        // A missing picture skips the tab and leaves null at this index, which tab() and badge()
        // pass on.
        if (!normal || !pressed) continue;
        const eng::Size s = normal->contentSize();
        pressed->setScale(0.8f);
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, pressed, nullptr, this, &PetSys::ShowPetLayer);
        // Anchored at its middle so that the 0.8 scale leaves equal margins: a picture 100 wide
        // shrinks to 80, with 10 free on both sides.
        pressed->setAnchorPoint({0.5f, 0.5f});
        pressed->setPosition(s.width / 2, s.height / 2);
        kit::addLabel(normal, kTabTitles[i], 19, kit::kWhite, {0.5f, 0.5f}, {s.width / 2, s.height / 2}, 5);
        kit::addLabel(pressed, kTabTitles[i], 18, kit::kWhite, {0.5f, 0.5f}, {s.width / 2, s.height / 2}, 5);
        item->setAnchorPoint({0.5f, 0.5f});
        item->setPosition(101.5f + 103.0f * i, 434);
        item->setTag(i);
        m_badges[i] = kit::addSprite(item, kBadgePicture, {0.5f, 0.5f}, {s.width, s.height}, 10);
        GxMenuEx* menu = GxMenuEx::create(m_nPriority - 5, item);
        menu->setPosition(0, 0);
        addChild(menu, 3);
        m_tabs[i] = item;
    }
    moveHighlight(0);
}

void PetSys::addPages() {
    m_pFeeding = petAttributeLayer::create(kPageSize, m_nPriority, growth_kit::kPetTexture, this);
    if (m_pFeeding) {
        m_pFeeding->setAnchorPoint({0, 0});
        m_pFeeding->setPosition(0, 0);
        addChild(m_pFeeding, 2);
    }
    m_pRaising = petGrowthLayer::create(kPageSize, m_nPriority, growth_kit::kPetTexture, this);
    if (m_pRaising) {
        m_pRaising->setAnchorPoint({0, 0});
        m_pRaising->setPosition(0, 0);
        m_pRaising->setVisible(false);
        addChild(m_pRaising, 2);
    }
}

void PetSys::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

eng::MenuItemSprite* PetSys::tab(int index) const {
    if (index < 0 || index >= kTabCount) return nullptr;
    return m_tabs[static_cast<size_t>(index)];
}

eng::Sprite* PetSys::badge(int index) const {
    if (index < 0 || index >= kTabCount) return nullptr;
    return m_badges[static_cast<size_t>(index)];
}

// The highlight is a child of the marked tab's normal picture, so moving it means deleting the old
// sprite and adding another. It goes in at z 0, under the title at z 5. m_nMarkedTab changes even
// if the tab is missing; m_pHighlight is then null.
void PetSys::moveHighlight(int index) {
    if (m_pHighlight) m_pHighlight->removeFromParent(true);
    m_pHighlight = nullptr;
    m_nMarkedTab = index;
    eng::MenuItemSprite* item = tab(index);
    if (!item || !item->normalImage()) return;
    eng::Node* image = item->normalImage();
    const eng::Size s = image->contentSize();
    m_pHighlight = kit::addSprite(image, kHighlightPicture, {0.5f, 0.5f}, {s.width / 2, s.height / 2}, 0);
}

void PetSys::ShowPetLayer(eng::Ref* sender) {
    // showPetComprehension passes tab(1), which may be null; the method then ends here, before the
    // sound.
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    // A tag other than 1 selects the feeding page, so exactly one of the two visibility tests
    // below is true.
    const int index = item->tag() == 1 ? 1 : 0;
    moveHighlight(index);
    if (m_pFeeding) m_pFeeding->setVisible(index == 0);
    if (m_pRaising) m_pRaising->setVisible(index == 1);
}

void PetSys::showPetComprehension() { ShowPetLayer(tab(1)); }

void PetSys::doGuideByID(int) {
    if (m_pFeeding) m_pFeeding->doGuideByID(1);
}

void PetSys::updateCanOperateTip() {
    qzCanOperateTipMgr* hints = qzCanOperateTipMgr::getInstance();
    if (m_badges[0]) m_badges[0]->setVisible(hints->isHasFeedPeg());
    if (m_badges[1]) m_badges[1]->setVisible(hints->isHasAbilityUpgrade());
}

void PetSys::ClosePetSys(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kCloseSound);
    // The sound comes before this test, so a repeated close is heard but removes nothing.
    if (m_bClosed) return;
    m_bClosed = true;
    // The parent may hold the last reference; keep stops the window from being destroyed while
    // this method still runs.
    eng::RefPtr<PetSys> keep(this);
    removeFromParent(true);
}
