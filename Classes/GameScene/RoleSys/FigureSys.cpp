/*
 * Runs a tabbed character window whose panels are all built at the start and then shown or hidden.
 * Tab buttons reach switchTab through their callbacks, while a notification carrying a tab number
 * goes through ShowIndexLayer. Both use showPanels for visibility, moveMarker for the highlight
 * and isFunctionOpen to hold back the talent and meridian tabs until the player's level allows
 * them. The tab number is the shared key: it indexes labels, callbacks, buttons and badges alike.
 * CloseFigureSys ends the window by stopping notifications, clearing the member pointers and
 * removing the nodes.
 */
#include "GameScene/RoleSys/FigureSys.h"

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "GameScene/ItemSys/BagBgLayer.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/RoleSys/Attribute.h"
#include "GameScene/RoleSys/FigureL.h"
#include "GameScene/RoleSys/TalentSys.h"
#include "GameScene/RoleSys/vesselSys.h"
#include "GameScene/UI/qzCanOperateTipMgr.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/PressableItem.h"
#include "UIComponent/UniformTipsLayer.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;

namespace {

constexpr const char* kBackground = "ui/public/ui_public_window_bg.png";
constexpr const char* kDivider = "ui/public/ui_bg_divider.png";
constexpr const char* kCloseButton = "ui/public/ui_btn_close.png";
constexpr const char* kTabPicture = "ui/public/ui_label_btn_n.png";
constexpr const char* kMarkerPicture = "ui/public/ui_label_btn_t.png";
constexpr const char* kBadgePicture = "ui/UILayer/ui_window_layer_btn_tip_icon.png";
// In tab number order, the same order as kCallbacks in addTabs and the flags in
// updateCanOperateTip; a tab that moves has to move in all three.
constexpr const char* kTabLabels[FigureSys::kTabCount] = {"属 性", "背 包", "天 赋", "经 脉"};
constexpr eng::Size kPanelSize{360, 400};

}  // namespace

FigureSys* FigureSys::create(eng::Size size, int priority) {
    return eng::initAndAutorelease(new FigureSys, &FigureSys::initWithSize, size, priority);
}

// Covers a window destroyed without going through CloseFigureSys; after a normal close nothing is
// left to remove.
FigureSys::~FigureSys() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool FigureSys::initWithSize(eng::Size size, int priority) {
    if (!eng::Layer::init()) return false;
    m_size = size;
    m_nPriority = priority;
    setTouchEnabled(true);
    setContentSize(size);
    auto& centre = eng::NotificationCenter::shared();
    centre.addObserver(this, &FigureSys::closeOnPost, "show_task_talk_wnd");
    centre.addObserver(this, &FigureSys::closeOnPost, "close_bag_layer");
    centre.addObserver(this, &FigureSys::ShowIndexLayer, "go_playerSys_m");

    eng::Sprite* background = kit::addSprite(this, kBackground, {0, 0}, {0, 0}, -1);
    m_pDivider = kit::addSprite(this, kDivider, {0.5f, 0}, {size.width / 2 + 3, 22}, 1);
    if (eng::MenuItemSprite* close = pressable_item::create(kCloseButton, this, &FigureSys::CloseFigureSys)) {
        close->setAnchorPoint({1, 1});
        // The button's top right corner sits on that of the background picture, or on that of the
        // window when the picture is missing.
        const eng::Size corner = background ? background->contentSize() : size;
        close->setPosition(corner.width, corner.height);
        GxMenuEx* menu = GxMenuEx::create(m_nPriority, close);
        menu->setPosition(0, 0);
        (background ? static_cast<eng::Node*>(background) : this)->addChild(menu, 5);
    }
    // The order matters: updateCanOperateTip sets the badges that addTabs creates. addTabs marks
    // the property tab, and addPanels leaves just the figure and attribute panels visible to
    // match.
    addTabs();
    addPanels();
    updateCanOperateTip();
    return true;
}

void FigureSys::addTabs() {
    static constexpr void (FigureSys::*kCallbacks[kTabCount])(eng::Ref*) = {
        &FigureSys::ShowPropertyLayer, &FigureSys::ShowBagLayer, &FigureSys::showTalentLayer,
        &FigureSys::ShowVesselLayer};
    for (int i = 0; i < kTabCount; ++i) {
        eng::Sprite* normal = eng::Sprite::create(kTabPicture);
        eng::Sprite* pressed = eng::Sprite::create(kTabPicture);
        // A tab without its pictures is left out and its entries stay null, which tab(), badge()
        // and their users allow for.
        if (!normal || !pressed) continue;
        // Pressing shows a copy at 80 percent of the size.
        pressed->setScale(0.8f);
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, pressed, nullptr, this, kCallbacks[i]);
        // The pressed copy shrinks about the item's centre.
        pressed->setAnchorPoint({0.5f, 0.5f});
        pressed->setPosition(normal->contentSize().width / 2, normal->contentSize().height / 2);
        const eng::Size s = normal->contentSize();
        kit::addLabel(normal, kTabLabels[i], 19, kit::kWhite, {0.5f, 0.5f}, {s.width / 2, s.height / 2}, 5);
        kit::addLabel(pressed, kTabLabels[i], 18, kit::kWhite, {0.5f, 0.5f}, {s.width / 2, s.height / 2}, 5);
        item->setAnchorPoint({0.5f, 0.5f});
        // Tabs stand 103 apart, counted by their centres: tab 2 is at x = 101.5 + 206 = 307.5.
        item->setPosition(101.5f + 103.0f * i, 434);
        item->setTag(i);
        // The property tab gets no badge, so m_badges[0] stays null.
        if (i > 0) m_badges[i] = kit::addSprite(item, kBadgePicture, {0.5f, 0.5f}, {s.width, s.height}, 10);
        GxMenuEx* menu = GxMenuEx::create(m_nPriority, item);
        menu->setPosition(0, 0);
        addChild(menu, 3);
        m_tabs[i] = item;
    }
    moveMarker(kProperty);
}

// Bag, meridian and talent panels start hidden. They receive this window as an argument, while the
// figure and attribute panels work without it. A panel that can't be created stays null, and
// showPanels passes over it.
void FigureSys::addPanels() {
    m_pFigureL = FigureL::create(kPanelSize, m_nPriority);
    if (m_pFigureL) {
        m_pFigureL->setPosition(45, 0);
        addChild(m_pFigureL, 2);
    }
    m_pAttribute = Attribute::create(kPanelSize, m_nPriority, 0);
    if (m_pAttribute) {
        m_pAttribute->setPosition(360, 0);
        addChild(m_pAttribute, 2);
    }
    m_pBag = BagBgLayer::create(kPanelSize, m_nPriority, this);
    if (m_pBag) {
        m_pBag->setPosition(360, 0);
        m_pBag->setVisible(false);
        addChild(m_pBag, 2);
    }
    m_pVessel = vesselSys::create({726, 470}, m_nPriority, this);
    if (m_pVessel) {
        m_pVessel->setPosition(15, 18);
        m_pVessel->setVisible(false);
        addChild(m_pVessel, 2);
    }
    m_pTalent = TalentSys::create(m_nPriority, this);
    if (m_pTalent) {
        m_pTalent->setPosition(15, 18);
        m_pTalent->setVisible(false);
        addChild(m_pTalent, 2);
    }
}

void FigureSys::registerWithTouchDispatcher() {
    // The last argument makes the window swallow the touches it claims, so they don't reach
    // handlers asked after it. The figure and attribute panels pass false here.
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

eng::MenuItemSprite* FigureSys::tab(int index) const {
    if (index < 0 || index >= kTabCount) return nullptr;
    return m_tabs[static_cast<size_t>(index)];
}

eng::Sprite* FigureSys::badge(int index) const {
    if (index < 0 || index >= kTabCount) return nullptr;
    return m_badges[static_cast<size_t>(index)];
}

void FigureSys::moveMarker(int index) {
    if (m_pMarker) m_pMarker->removeFromParent(true);
    // Cleared at once, so that the early return below doesn't leave a pointer to a removed sprite.
    m_pMarker = nullptr;
    m_nMarkedTab = index;
    eng::MenuItemSprite* item = tab(index);
    if (!item || !item->normalImage()) return;
    eng::Node* image = item->normalImage();
    const eng::Size s = image->contentSize();
    // At z 1 the marker lies over the tab's picture and under its label, which has z 5.
    m_pMarker = kit::addSprite(image, kMarkerPicture, {0.5f, 0.5f}, {s.width / 2, s.height / 2}, 1);
}

void FigureSys::showPanels(int index) {
    auto show = [](eng::Node* n, bool on) {
        if (n) n->setVisible(on);
    };
    // The figure panel serves two tabs. For the bag tab this leaves the figure, the bag and the
    // divider visible; the talent tab is the one that hides the divider.
    show(m_pFigureL, index == kProperty || index == kBag);
    show(m_pAttribute, index == kProperty);
    show(m_pBag, index == kBag);
    show(m_pTalent, index == kTalent);
    show(m_pVessel, index == kMeridian);
    show(m_pDivider, index != kTalent);
}

void FigureSys::switchTab(int index) {
    // The level tests come before the sound and any change, so a refused tab leaves the marker and
    // the panels as they were.
    if (index == kTalent && !isFunctionOpen(kTalentTag)) return;
    if (index == kMeridian && !isFunctionOpen(kMeridianTag)) return;
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    moveMarker(index);
    showPanels(index);
}

void FigureSys::ShowPropertyLayer(eng::Ref*) { switchTab(kProperty); }
void FigureSys::ShowBagLayer(eng::Ref*) { switchTab(kBag); }
void FigureSys::showTalentLayer(eng::Ref*) { switchTab(kTalent); }
void FigureSys::ShowVesselLayer(eng::Ref*) { switchTab(kMeridian); }

void FigureSys::ShowIndexLayer(const eng::NotificationPayload& payload) {
    const intptr_t index = payload.intValue();
    // Tested at full width before the cast to int below, so a large number can't wrap round to a
    // valid tab.
    if (index < kProperty || index >= kTabCount) return;  // no tab of that number
    if (index == kBag) showPanels(kBag);
    if (index == kMeridian) {
        // Returning here skips the moveMarker at the end, so the marker doesn't move to a tab that
        // stays closed. The talent branch does the same.
        if (!isFunctionOpen(kMeridianTag)) return;
        showPanels(kMeridian);
    }
    if (index == kTalent) {
        if (!isFunctionOpen(kTalentTag)) return;
        showPanels(kTalent);
    }
    moveMarker(static_cast<int>(index));
}

bool FigureSys::isFunctionOpen(int tag) {
    eng::log("funcTag=%d", tag);
    int level = 0;
    // A tag without an opening level counts as closed, and no tip is shown for it.
    if (!kit::functionOpenLevel(tag, &level)) return false;
    // The required level itself is enough. With 30 required, a player at 30 gets in, while one at
    // 29 stays out and sees a tip created with the value 1030.
    if (GlobalDataMgr::sharedGlobalDataMgr()->getPlayer()->level >= level) return true;
    ShowUniformTips("功能开放等级", level + 1000);
    return false;
}

void FigureSys::ShowUniformTips(const char* text, int value) {
    UniformTipsLayer* tip = UniformTipsLayer::create(kit::kTipSize, m_nPriority, text, value);
    if (!tip) return;
    // With the flag off, the middle anchor takes effect and the tip is centred on the point.
    // screenCentreIn is given this window because the tip becomes its child.
    tip->setIgnoreAnchorForPosition(false);
    tip->setAnchorPoint({0.5f, 0.5f});
    tip->setPosition(kit::screenCentreIn(this));
    addChild(tip, kTipZ);
}

void FigureSys::updateCanOperateTip() {
    qzCanOperateTipMgr* hints = qzCanOperateTipMgr::getInstance();
    // The first flag only keeps the indexes in line with the tabs; the loop starts at 1 and
    // doesn't read it.
    const bool shown[kTabCount] = {false, hints->isHasUseDrug(), hints->isHasGiftStudy(),
                                   hints->isHasMeridianUpgrade()};
    for (int i = 1; i < kTabCount; ++i)
        if (m_badges[i]) m_badges[i]->setVisible(shown[i]);
}

void FigureSys::doGuideByID(int step) {
    switch (step) {
        // Goes through switchTab, so the level test applies to the guide as well, and a closed
        // meridian tab gives the tip instead of the panel.
        case 1: ShowVesselLayer(nullptr); break;
        case 2:
            // The panel has its own numbering: step 2 of this window is step 1 there.
            if (m_pVessel) m_pVessel->doGuideByID(1);
            break;
        case 3: CloseFigureSys(); break;
        default: break;
    }
}

void FigureSys::CloseFigureSys(eng::Ref*) {
    // Removal from the parent may release the last reference, so the window holds itself until the
    // function ends.
    eng::RefPtr<FigureSys> keep(this);
    // A window closed stays alive until the frame ends: it must not answer later posts.
    eng::NotificationCenter::shared().removeAllObservers(this);
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kCloseSound);
    // The pointers refer to children about to be removed. Once they are null, tab(), badge(),
    // showPanels and doGuideByID find nothing to act on if called while the window still exists.
    m_pFigureL = nullptr;
    m_pAttribute = nullptr;
    m_pBag = nullptr;
    m_pVessel = nullptr;
    m_pTalent = nullptr;
    m_pMarker = nullptr;
    m_pDivider = nullptr;
    m_tabs = {};
    m_badges = {};
    removeAllChildren(true);
    removeFromParent(true);
}
