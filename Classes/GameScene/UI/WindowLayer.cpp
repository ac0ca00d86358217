/*
 * Builds the window's children once in init and from then on reacts to button callbacks,
 * notifications and one timer. A posted name from kCloseNames takes the same path as the close
 * button, while "showWaiteLayer" raises the waiting overlay, and a name from kReplyNames or the
 * timeout takes it down. The bag, figure and overlay are held through weak handles, so each use
 * fetches the node and tests it first. The observers stay registered until the destructor removes
 * them.
 */
#include "GameScene/UI/WindowLayer.h"

#include "Common/SoundPlayer.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "GameScene/UI/SystemWindows.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/WaitLayer.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr const char* kBackground = "ui/public/ui_public_window_bg.png";
constexpr const char* kDivider = "ui/public/ui_bg_divider.png";
constexpr const char* kClose = "ui/public/ui_btn_close.png";
constexpr const char* kTab = "ui/public/ui_label_btn_n.png";
constexpr const char* kCloseSound = "music/effect/BE002.wav";
constexpr const char* kTabFont = "Airal";
constexpr float kPressedScale = 0.85f;
constexpr eng::Size kBagSize{327, 399};
constexpr eng::Size kFigureSize{360, 400};
constexpr int kCaptionZ = 200;

// Notifications are matched by their text, so the odd spellings in these lists must stay identical
// to the names that are posted.
const char* const kCloseNames[] = {"use_intensify_prop", "close_bag_layer"};
const char* const kReplyNames[] = {"OperateGoods", "OperiteMoney", "ArmsEquip", "OpenCell", "Add_Goods"};

// Centres the text on one state image. The normal and selected images of a button are separate
// nodes, so each needs its own label; a null image is skipped.
void caption(eng::Node* image, const char* text, float size) {
    if (!image) return;
    eng::TextLabel* label = eng::TextLabel::create(text, kTabFont, size);
    label->setPosition(image->contentSize().width / 2, image->contentSize().height / 2);
    image->addChild(label, kCaptionZ);
}

}  // namespace

WindowLayer* WindowLayer::create(int priority) {
    return eng::initAndAutorelease(new WindowLayer, &WindowLayer::init, priority);
}

// The notification centre is given this object as a target, so the registrations must go before
// the memory does.
WindowLayer::~WindowLayer() { eng::NotificationCenter::shared().removeAllObservers(this); }

// Fails only when the base layer does; a picture or panel that cannot be created is left out. The
// priority is stored first because addButtons and registerWithTouchDispatcher read it.
bool WindowLayer::init(int priority) {
    if (!Layer::init()) return false;
    m_priority = priority;
    setContentSize(kSize);
    setTouchEnabled(true);
    eng::Node* bg = eng::Sprite::create(kBackground);
    if (bg) {
        bg->setPosition(400, 240);
        addChild(bg);
    }
    if (eng::Sprite* divider = eng::Sprite::create(kDivider)) {
        divider->setAnchorPoint({0.5f, 0.5f});
        divider->setPosition(402, 216);
        addChild(divider);
    }
    if (eng::Node* bag = SystemWindows::BagBgLayer.create(kBagSize, priority, nullptr)) {
        // With the anchor honoured, the position means the panel's lower-left corner: a 327 × 399
        // bag at (400, 5) reaches x 727 and y 404.
        bag->setIgnoreAnchorForPosition(false);
        bag->setAnchorPoint({0, 0});
        bag->setPosition(400, 5);
        addChild(bag);
        m_bag = bag;
    }
    if (eng::Node* figure = SystemWindows::FigureL.create(kFigureSize, priority)) {
        figure->setIgnoreAnchorForPosition(false);
        // Anchored by its lower-right corner, so a 360 wide panel ending at x 440 begins at x 80.
        // It overlaps the bag's left 40 points and, being added later, is drawn over them.
        figure->setAnchorPoint({1, 0});
        figure->setPosition(440, 1);
        addChild(figure);
        m_figure = figure;
    }
    addButtons(bg);
    eng::NotificationCenter& centre = eng::NotificationCenter::shared();
    centre.addObserver(this, &WindowLayer::ShowWaitLayer, "showWaiteLayer");
    for (const char* name : kReplyNames) centre.addObserver(this, &WindowLayer::CloseWaitLayer, name);
    for (const char* name : kCloseNames) centre.addObserver(this, &WindowLayer::close, name);
    return true;
}

void WindowLayer::addButtons(eng::Node* background) {
    const eng::Size bg = background ? background->contentSize() : eng::Size{};
    eng::MenuItemSprite* close =
        activity_kit::button(kClose, kPressedScale, this, eng::sel(&WindowLayer::CloseBagBgLayer));
    if (close) {
        close->setAnchorPoint({0.5f, 0.5f});
        close->setPosition(bg.width + 5, bg.height - 15);
    }
    eng::MenuItemSprite* tab = activity_kit::button(kTab, kPressedScale, this, eng::sel(&WindowLayer::ShowBagLayer));
    if (tab) {
        tab->setAnchorPoint({0, 0});
        tab->setPosition(96, 410);
        const char* bagText = activity_kit::text("bag");
        caption(tab->normalImage(), bagText, 24);
        caption(tab->selectedImage(), bagText, 23);
    }
    GxMenuEx* menu = GxMenuEx::menuWithItems(m_priority, true, close, tab, nullptr);
    if (!menu) return;
    // The items were placed in the window's coordinates, which holds only while the menu sits at
    // the window's origin.
    menu->setPosition(0, 0);
    addChild(menu);
}

// Swallowing works together with touchBegan returning true: the claimed touch does not travel on
// to delegates served after this one.
void WindowLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_priority, true);
}

bool WindowLayer::touchBegan(eng::Touch*) {
    eng::log("window window window begain");
    return true;
}

void WindowLayer::touchEnded(eng::Touch*) { eng::log("window window window end"); }

void WindowLayer::ShowBagLayer(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    if (eng::Node* bag = m_bag.get()) bag->setVisible(true);
    if (eng::Node* figure = m_figure.get()) figure->setVisible(true);
}

void WindowLayer::ShowPropertyLayer(eng::Ref*) {
    if (eng::Node* bag = m_bag.get()) bag->setVisible(false);
    if (eng::Node* figure = m_figure.get()) figure->setVisible(true);
}

void WindowLayer::ShowPurseLayer(eng::Ref*) {
    if (eng::Node* bag = m_bag.get()) bag->setVisible(true);
    if (eng::Node* figure = m_figure.get()) figure->setVisible(false);
}

// Removing the window from its parent can drop the last reference while this method or the
// notification callback above it is still running, so a local reference holds it until the return.
void WindowLayer::CloseBagBgLayer(eng::Ref*) {
    activity_kit::playEffect(kCloseSound);
    eng::RefPtr<WindowLayer> keep(this);
    removeAllChildren();
    removeFromParent();
}

// The old timer is cancelled before anything else, so a repeated request gets its full time:
// requests at 0 s and 3 s end the wait at 8 s, not at 5 s.
void WindowLayer::ShowWaitLayer(const eng::NotificationPayload&) {
    unschedule(&WindowLayer::WaitScheldue);
    // One overlay: a second one would leave the first swallowing touches for good.
    if (!m_wait) {
        WaitLayer* wait = WaitLayer::create(kSize, m_priority - kWaitPriorityStep);
        if (!wait) return;
        // Puts the overlay's origin on the world origin wherever the window stands. An unscaled
        // window at (80, 0) gives it the local position (-80, 0).
        wait->setPosition(convertToNodeSpace({0, 0}));
        addChild(wait, kWaitZ);
        m_wait = wait;
    }
    scheduleOnce(&WindowLayer::WaitScheldue, kWaitSeconds);
}

void WindowLayer::WaitScheldue(float) { CloseWaitLayer(); }

// Shared by the server replies and the timeout, and harmless when no overlay is up. The handle is
// cleared explicitly so that the next ShowWaitLayer builds a new overlay even if something else
// still keeps the old node alive.
void WindowLayer::CloseWaitLayer(const eng::NotificationPayload&) {
    if (eng::Node* wait = m_wait.get()) wait->removeFromParent();
    m_wait.reset();
    unschedule(&WindowLayer::WaitScheldue);
}
