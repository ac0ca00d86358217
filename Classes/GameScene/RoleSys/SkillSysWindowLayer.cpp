/*
 * Assembles the skill window and switches between its four pages. Initialisation makes the
 * background, the highlight with its title, one menu with the tab and the close button, and then
 * the pages, which are all built at once and afterwards only shown or hidden. Showing a page goes
 * through one switching method that moves the highlight and sets the visibility of the pages.
 * Guide steps are passed on to the job page or close the window, and a notification can close it
 * too.
 */
#include "GameScene/RoleSys/SkillSysWindowLayer.h"

#include "Common/SoundPlayer.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/RoleSys/GrowthKit.h"
#include "GameScene/RoleSys/JobSkillLayer.h"
#include "GameScene/UI/qzCanOperateTipMgr.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;

namespace {

constexpr const char* kBackground = "ui/public/ui_public_window_bg.png";
constexpr const char* kTabPicture = "ui/public/ui_label_btn_n.png";
constexpr const char* kHighlightPicture = "ui/public/ui_label_btn_t.png";
constexpr const char* kCloseButton = "ui/public/ui_btn_close.png";
constexpr const char* kBadgePicture = "ui/UILayer/ui_window_layer_btn_tip_icon.png";
// Left edges of the tab slots, 110 apart, indexed by page number. A tab is built for slot 0; the
// others are positions the highlight can take.
constexpr float kTabX[4] = {50, 160, 270, 380};
constexpr float kTabY = 410;

// A menu item of a picture whose selected copy is shrunk about the item's centre.
eng::MenuItemSprite* shrinkingItem(const char* picture, float pressedScale, eng::Ref* target, eng::ObjectSel action) {
    eng::Sprite* normal = eng::Sprite::create(picture);
    eng::Sprite* pressed = eng::Sprite::create(picture);
    // Callers must expect null here when a picture fails to load.
    if (!normal || !pressed) return nullptr;
    const eng::Size s = normal->contentSize();
    pressed->setScale(pressedScale);
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, pressed, nullptr, target, action);
    // Centring the anchor keeps the shrunk copy in the middle: at 0.85 a picture 100 wide becomes
    // 85, with 7.5 free on both sides.
    pressed->setAnchorPoint({0.5f, 0.5f});
    pressed->setPosition(s.width / 2, s.height / 2);
    return item;
}

}  // namespace

SkillSysWindowLayer* SkillSysWindowLayer::create(eng::Size size, int priority) {
    return eng::initAndAutorelease(new SkillSysWindowLayer, &SkillSysWindowLayer::initLayer, size, priority);
}

// Undoes the registration made in initLayer; a post after destruction would otherwise reach a dead
// window.
SkillSysWindowLayer::~SkillSysWindowLayer() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool SkillSysWindowLayer::initLayer(eng::Size size, int priority) {
    if (!eng::Layer::init()) return false;
    setContentSize(size);
    m_nPriority = priority;
    setTouchEnabled(true);
    const eng::Size visible = eng::Director::instance().visibleSize();
    eng::Sprite* background = kit::addSprite(this, kBackground, {0.5f, 0.5f}, {visible.width / 2, visible.height / 2});
    // Later parts attach to m_pBackground without testing it, so it falls back to the layer itself
    // and is not null after this line.
    m_pBackground = background ? static_cast<eng::Node*>(background) : this;
    // Has to exist before addTabAndClose, which hangs the badge on it.
    m_pHighlight = kit::addSprite(m_pBackground, kHighlightPicture, {0, 0}, {kTabX[0], kTabY}, 1);
    if (m_pHighlight) {
        const eng::Size s = m_pHighlight->contentSize();
        m_pTitle = kit::addLabel(m_pHighlight, growth_kit::text("job_skill"), 20, kit::kWhite, {0.5f, 0.5f},
                                 {s.width / 2, s.height / 2}, 1, 0);
    }
    addTabAndClose();
    addPages();
    eng::NotificationCenter::shared().addObserver(this, &SkillSysWindowLayer::closeOnPost, "show_task_talk_wnd");
    // Runs after the badge has been made, so the badge starts in the right state.
    updateSkillTip();
    return true;
}

void SkillSysWindowLayer::addTabAndClose() {
    eng::MenuItemSprite* close = shrinkingItem(kCloseButton, 0.85f, this, eng::sel(&SkillSysWindowLayer::CloseWindowLayer));
    if (close) {
        const eng::Size corner = m_pBackground->contentSize();
        close->setAnchorPoint({1, 1});
        close->setPosition(corner.width, corner.height);
    }
    eng::MenuItemSprite* tab = shrinkingItem(kTabPicture, 0.7f, this, eng::sel(&SkillSysWindowLayer::ShowJobSkillLayer));
    if (tab) {
        tab->setAnchorPoint({0, 0});
        tab->setPosition(kTabX[0], kTabY);
        const std::string title = growth_kit::text("job_skill");
        // Both pictures get the title, or it would vanish while the tab is pressed. The pressed
        // copy has the same unscaled size, so one centre serves both, and its label shrinks with
        // it.
        for (eng::Node* image : {tab->normalImage(), tab->selectedImage()}) {
            const eng::Size s = tab->normalImage()->contentSize();
            kit::addLabel(image, title, 20, kit::kWhite, {0.5f, 0.5f}, {s.width / 2, s.height / 2}, 2);
        }
        if (m_pHighlight) {
            const eng::Size s = tab->contentSize();
            // The highlight and the tab share the same lower left corner, so the tab's size gives
            // its upper right corner in the highlight's coordinates too. As a child of the
            // highlight, the badge moves along when switchTo moves it.
            m_pBadge = kit::addSprite(m_pHighlight, kBadgePicture, {0.5f, 0.5f}, {s.width, s.height}, 3);
        }
    }
    // The null pointer ends the item list. If the tab is missing, the close button moves to the
    // front, because a null in first place would cut it off.
    GxMenuEx* menu = GxMenuEx::create(m_nPriority, tab ? tab : close, tab ? close : nullptr, nullptr);
    menu->setPosition(0, 0);
    m_pBackground->addChild(menu, 2);
}

void SkillSysWindowLayer::addPages() {
    m_pJob = JobSkillLayer::create(kPageSize, m_nPriority, this);
    m_pages[0] = m_pJob;
    for (int i = 1; i < 4; ++i) m_pages[i] = SkillPlaceholderLayer::create(kPageSize, m_nPriority);
    for (int i = 0; i < 4; ++i) {
        // A page that could not be created leaves a null slot, which switchTo also skips.
        if (!m_pages[i]) continue;
        m_pages[i]->setPosition(0, 0);
        m_pages[i]->setVisible(i == 0);
        m_pBackground->addChild(m_pages[i], 3);
    }
}

void SkillSysWindowLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

// The index must be 0 to 3, as it is used on kTabX unchecked; the four Show methods pass
// constants. The title belongs to the job page, so it is hidden for the rest: index 2 moves the
// highlight to x 270, without text.
void SkillSysWindowLayer::switchTo(int index) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    if (m_pHighlight) m_pHighlight->setPosition(kTabX[index], kTabY);
    if (m_pTitle) m_pTitle->setVisible(index == 0);
    for (int i = 0; i < 4; ++i)
        if (m_pages[i]) m_pages[i]->setVisible(i == index);
}

void SkillSysWindowLayer::ShowJobSkillLayer(eng::Ref*) { switchTo(0); }
void SkillSysWindowLayer::ShowFieldSkillLayer(eng::Ref*) { switchTo(1); }
void SkillSysWindowLayer::ShowSecretBookLayer(eng::Ref*) { switchTo(2); }
void SkillSysWindowLayer::ShowSecretCompositeLayer(eng::Ref*) { switchTo(3); }

void SkillSysWindowLayer::doGuideByID(int step) {
    // Closing comes before the test of the job page, so step 2 works without that page.
    if (step == 2) return CloseWindowLayer();
    if (!m_pJob) return;
    if (step == 1) m_pJob->doGuideByID(1);
    if (step == 3) m_pJob->doGuideByID(2);
}

void SkillSysWindowLayer::updateSkillTip() {
    qzCanOperateTipMgr* hints = qzCanOperateTipMgr::getInstance();
    // One badge stands for two hints: a skill to learn or a skill to upgrade is enough to show it.
    if (m_pBadge) m_pBadge->setVisible(hints->isHasStudySkill() || hints->isHasSkillUpgrade());
}

void SkillSysWindowLayer::CloseWindowLayer(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(kCloseSound);
    // Button, guide step and notification can all arrive here; the flag lets the first remove the
    // window, while later calls just play the sound.
    if (m_bClosed) return;
    m_bClosed = true;
    // Holds a reference so that the window outlives its own removal until the method returns.
    eng::RefPtr<SkillSysWindowLayer> keep(this);
    removeFromParent(true);
}

// --- the empty pages ---

SkillPlaceholderLayer* SkillPlaceholderLayer::create(eng::Size size, int priority) {
    return eng::initAndAutorelease(new SkillPlaceholderLayer, &SkillPlaceholderLayer::initWithSize, size, priority);
}

bool SkillPlaceholderLayer::initWithSize(eng::Size size, int priority) {
    if (!eng::Layer::init()) return false;
    setContentSize(size);
    m_nPriority = priority;
    setTouchEnabled(true);
    return true;
}

void SkillPlaceholderLayer::registerWithTouchDispatcher() {
    // Passing false means touches are not swallowed, so a placeholder page does not keep them from
    // handlers further down.
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, false);
}

void SkillPlaceholderLayer::close() {
    // Needed because removeFromParent may release the last reference while the method is running.
    eng::RefPtr<SkillPlaceholderLayer> keep(this);
    removeAllChildren(true);
    removeFromParent(true);
}
