/*
 * Runs the workshop window as a frame that holds one replaceable child view. Creation only sends
 * the version query and keeps the first view number; the frame, tabs and first view are built when
 * the window enters the scene. Tab taps, view numbers from outside and guide steps all end in the
 * show...View() functions, which drop the current view and hand the new one to show(). That
 * function records the view in m_pView and m_nShown, then brings the tab faces and badges into
 * line. Closing takes down the children and the window together.
 */
#include "GameScene/ItemSys/EquipViewController.h"

#include <cstring>

#include "Common/SoundPlayer.h"
#include "Common/records/workshop_requests.h"
#include "GameScene/ItemSys/CompoundView.h"
#include "GameScene/ItemSys/EnhanceView.h"
#include "GameScene/ItemSys/ForgeView.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/ItemSys/MountView.h"
#include "GameScene/ItemSys/RefineView.h"
#include "GameScene/ItemSys/WorkshopKit.h"
#include "GameScene/UI/qzCanOperateTipMgr.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;
namespace wk = workshop_kit;

namespace {

constexpr const char* kBackground = "ui/public/ui_public_window_bg.png";
constexpr const char* kCloseButton = "ui/public/ui_btn_close.png";
constexpr const char* kTabPicture = "ui/public/ui_label_btn_n.png";
constexpr const char* kShownTabPicture = "ui/public/ui_label_btn_t.png";
constexpr const char* kBadgePicture = "ui/UILayer/ui_window_layer_btn_tip_icon.png";
constexpr const char* kTabTitles[EquipViewController::kTabCount] = {"enhanceTitle", "refineTitle", "mountTitle",
                                                                     "forgeTitle"};

// A tab face: the picture with the tab's title centred on it.
eng::Sprite* tabFace(const char* picture, int tab) {
    eng::Sprite* face = eng::Sprite::create(picture);
    if (!face) return nullptr;
    const eng::Size s = face->contentSize();
    kit::addLabel(face, wk::text(kTabTitles[tab]), 22, kit::kWhite, {0.5f, 0.5f}, {s.width / 2, s.height / 2}, 1);
    return face;
}

// The tab button of a view, or -1 (the gem compound view has none).
int tabOfView(int view) {
    // View numbers and tab indexes run in different orders, so one can't be computed from the
    // other: refine is view 4 but tab 1, while mount is view 3 and tab 2.
    switch (view) {
        case EquipViewController::kEnhance: return EquipViewController::kEnhanceTab;
        case EquipViewController::kRefine: return EquipViewController::kRefineTab;
        case EquipViewController::kMount: return EquipViewController::kMountTab;
        case EquipViewController::kForge: return EquipViewController::kForgeTab;
        default: return -1;
    }
}

}  // namespace

EquipViewController* EquipViewController::create(int firstTab) {
    // View 5, forge, is refused here, and build() has no case for it either. It is reached once
    // the window stands, through its tab or showViewLayer(5).
    if (firstTab < 1 || firstTab > 4) return nullptr;
    return eng::initAndAutorelease(new EquipViewController, &EquipViewController::initWithTab, firstTab);
}

// Drops the registration made at the end of build(), so that no post is delivered to a destroyed
// window.
EquipViewController::~EquipViewController() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool EquipViewController::initWithTab(int firstTab) {
    if (!eng::Layer::init()) return false;
    version_update_req_s query{};
    query.kind = 1;
    // The record is zeroed above and the copy stops one byte short of the field, so the text stays
    // terminated whatever its length.
    std::strncpy(query.version, "1.0", sizeof query.version - 1);
    kit::sendRequest(kVersionRequest, &query, kVersionUpdateReqDesc);
    m_nFirstTab = firstTab;
    return true;
}

void EquipViewController::onEnter() {
    // A window can enter a scene more than once; the flag keeps a later entry from adding a second
    // set of children and a second observer. Building comes before the base onEnter(), so the
    // children are already in place when that runs.
    if (!m_bBuilt) {
        m_bBuilt = true;
        setTouchEnabled(true);
        build();
    }
    eng::Layer::onEnter();
}

void EquipViewController::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, kPriority, true);
}

void EquipViewController::build() {
    const eng::Size node = contentSize();
    m_pBackground = kit::addSprite(this, kBackground, {0.5f, 0.5f}, {node.width / 2, node.height / 2}, -3);
    // Everything else hangs on the background or is measured from it. The show...View() functions
    // test the same pointer and do nothing without it.
    if (!m_pBackground) return;
    m_size = m_pBackground->contentSize();
    if (eng::MenuItemSprite* close = wk::pictureButton(kCloseButton, 0.7f, this, eng::sel(&EquipViewController::closeGemView))) {
        close->setAnchorPoint({1, 1});
        close->setPosition(m_size.width, m_size.height);
        wk::addMenu(m_pBackground, kPriority, close, 10);
    }
    // The tabs must exist before the first view is shown, because show() redraws their faces and
    // hides badges through the arrays filled here.
    addTabs();
    setCanOperateTip();
    switch (m_nFirstTab) {
        case kEnhance: showEnhanceView(); break;
        case kCompound: showCompoundView(); break;
        case kMount: showMountView(); break;
        case kRefine: showRefineView(); break;
        default: break;
    }
    eng::NotificationCenter::shared().addObserver(this, &EquipViewController::closeOnPost, "show_task_talk_wnd");
}

void EquipViewController::addTabs() {
    std::vector<eng::MenuItem*> items;
    for (int k = 0; k < kTabCount; ++k) {
        eng::Sprite* normal = tabFace(kTabPicture, k);
        eng::Sprite* pressed = tabFace(kTabPicture, k);
        // A tab whose pictures fail to load leaves its array slots null, which the redraw and
        // badge loops skip. The others keep their places, since the position is computed from k
        // and not from the number of tabs made.
        if (!normal || !pressed) continue;
        const eng::Size s = normal->contentSize();
        pressed->setScale(0.7f);
        pressed->setAnchorPoint({0.5f, 0.5f});
        pressed->setPosition(s.width / 2, s.height / 2);
        auto* item = eng::MenuItemSprite::create(normal, pressed, nullptr, this, &EquipViewController::switchLabel);
        item->setAnchorPoint({0, 1});
        // Anchored at the top left, so the offset is to the tab's corner. With a picture 100 wide,
        // the tabs would start at 55, 175, 295 and 415.
        item->setPosition(55 + k * (s.width + 20), m_size.height - 23);
        item->setTag(k);
        m_tabs[static_cast<size_t>(k)] = item;
        items.push_back(item);
        // The badge is a child of its tab, centred on the tab's top right corner, so it moves with
        // the tab.
        if (k != kForgeTab) {
            m_badges[static_cast<size_t>(k)] = kit::addSprite(item, kBadgePicture, {0.5f, 0.5f}, {s.width, s.height}, 12);
        }
    }
    if (items.empty()) return;
    GxMenuEx* menu = GxMenuEx::create(kTabPriority);
    if (!menu) return;
    items.push_back(nullptr);
    menu->initWithArray(items);
    menu->setPosition(0, 0);
    m_pBackground->addChild(menu, 10);
}

void EquipViewController::setCanOperateTip() {
    qzCanOperateTipMgr* hints = qzCanOperateTipMgr::getInstance();
    // The entries follow the Tab order, not the View order. The enhance badge stays if either of
    // its two conditions holds; the forge entry only fills the array, as that tab has no badge to
    // hide.
    const bool keep[kTabCount] = {hints->isHasEquipIntensify() || hints->isHasEquipDegree(), hints->isHasEquipRefine(),
                                  hints->isHasGemStoneSet(), false};
    for (int k = 0; k < kTabCount; ++k)
        if (eng::Sprite* badge = m_badges[static_cast<size_t>(k)]; badge && !keep[k]) badge->setVisible(false);
}

void EquipViewController::switchLabel(eng::Ref* sender) {
    wk::playEffect(SoundPlayer::kClickSound);
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    // The tag is the tab index set in addTabs(), counted from 0, whereas showViewLayer() takes
    // View numbers counted from 1.
    switch (item->tag()) {
        case kEnhanceTab: showEnhanceView(); break;
        case kRefineTab: showRefineView(); break;
        case kMountTab: showMountView(); break;
        case kForgeTab: showForgeView(); break;
        default: break;
    }
}

void EquipViewController::showViewLayer(int tab) {
    switch (tab) {
        case kEnhance: showEnhanceView(); break;
        case kCompound: showCompoundView(); break;
        case kMount: showMountView(); break;
        case kRefine: showRefineView(); break;
        case kForge: showForgeView(); break;
        default: break;
    }
}

// m_pView is a plain pointer to a child of the background, so it must be cleared together with the
// removal. The highlighted tab is left alone until show() redraws it.
void EquipViewController::removeView() {
    if (!m_pView) return;
    m_pView->removeFromParent(true);
    m_pView = nullptr;
    m_nShown = 0;
}

void EquipViewController::show(int view, eng::Node* made) {
    // When the new view couldn't be made, the window stays without a view and m_nShown stays 0 if
    // the caller has already removed the old one.
    if (!made || !m_pBackground) return;
    m_pBackground->addChild(made);
    m_pView = made;
    m_nShown = view;
    redrawTabs(tabOfView(view));
    setCanOperateTip();
}

void EquipViewController::showEnhanceView(eng::Ref*) {
    if (!m_pBackground) return;
    // The old view is removed before the new one is constructed, so the two never stand side by
    // side. The compound, mount and refine functions keep the same order.
    removeView();
    show(kEnhance, EnhanceView::create(m_pBackground, this));
}

void EquipViewController::showCompoundView(eng::Ref*) {
    if (!m_pBackground) return;
    removeView();
    show(kCompound, CompoundView::create(m_pBackground));
}

void EquipViewController::showMountView(eng::Ref*) {
    if (!m_pBackground) return;
    removeView();
    show(kMount, MountView::create(this));
}

void EquipViewController::showRefineView(eng::Ref*) {
    if (!m_pBackground) return;
    removeView();
    show(kRefine, RefineView::create(this));
}

void EquipViewController::showForgeView(eng::Ref*) {
    if (!m_pBackground) return;
    // Unlike the other views, this one is made before the old one is removed, so a failure keeps
    // the current view. The reference holds the new view until the background takes it as a child.
    eng::RefPtr<eng::Node> made(ForgeView::create());
    if (!made) return;  // nothing shown, the tabs as they were
    removeView();
    show(kForge, made.get());
}

void EquipViewController::redrawTabs(int highlighted) {
    m_nHighlighted = highlighted;
    for (int k = 0; k < kTabCount; ++k) {
        eng::MenuItemSprite* item = m_tabs[static_cast<size_t>(k)];
        if (!item) continue;
        // A highlight of -1, as for the compound view, matches no index and leaves every tab with
        // the plain face. Only the normal image is replaced; the pressed one stays as made in
        // addTabs().
        eng::Sprite* face = tabFace(k == highlighted ? kShownTabPicture : kTabPicture, k);
        if (face) item->setNormalImage(face);
    }
}

void EquipViewController::doGuideByID(int step) {
    // The cast gives null when another view, or none, is shown. Steps meant for a particular view
    // therefore do nothing unless that view is already up: step 10 needs the mount view, which
    // step 9 opens.
    auto* compound = dynamic_cast<CompoundView*>(m_pView);
    switch (step) {
        case 3: showCompoundView(); break;
        case 4:
        case 5:
        case 6:
        case 7:
            if (compound) compound->doGuideByID(1);
            break;
        case 8:
            if (compound) compound->doGuideByID(2);
            break;
        case 9: showMountView(); break;
        case 10:
            if (auto* mount = dynamic_cast<MountView*>(m_pView)) mount->doGuideByID(1);
            break;
        case 11:
            if (auto* enhance = dynamic_cast<EnhanceView*>(m_pView)) enhance->doGuideByID(1);
            break;
        case 12: closeGemView(); break;
        case 13:
            if (auto* enhance = dynamic_cast<EnhanceView*>(m_pView)) enhance->doGuideByID(2);
            break;
        default: break;
    }
}

void EquipViewController::closeGemView(eng::Ref*) {
    const bool wasClosing = m_bClosing;
    m_bClosing = !m_bClosing;
    if (wasClosing) return;
    // Removal from the parent may release the last reference to the window, so this one keeps it
    // alive until the function ends.
    eng::RefPtr<EquipViewController> keep(this);
    wk::playEffect(SoundPlayer::kCloseSound);
    // The view goes with the other children on the next line, so the pointer is cleared first and
    // never refers to a removed view.
    m_pView = nullptr;
    removeAllChildren(true);
    removeFromParent(true);
}
