/*
 * Hosts one material panel at a time on a modal layer and swaps it when a tab is tapped.
 * switchTabs removes the old panel and resets both tab faces, then showPanel adds the new panel
 * and lights its tab. The joining lines and the burst are driven by two notifications, so a panel
 * needs no pointer to this layer. m_pPanel, m_lines and m_pBurst are plain pointers to children
 * and are cleared before those children are removed.
 */
#include "GameScene/ItemSys/CompoundViewController.h"

#include "Common/SoundPlayer.h"
#include "GameScene/ItemSys/CompoundPanel.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/ItemSys/WorkshopKit.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/actions/Action.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/base/Log.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;
namespace wk = workshop_kit;

namespace {

constexpr const char* kSheets[] = {"animation/compound/compound_success.plist", "animation/compound/shortLine.plist",
                                   "animation/compound/LongLine.plist"};
constexpr const char* kTabPicture = "ui/public/ui_label_btn_n.png";
constexpr const char* kShownTabPicture = "ui/public/ui_label_btn_t.png";

bool turned(int line) {
    static constexpr int kTurned[] = {1, 2, 5, 6, 9, 10, 13, 14, 17, 18, 21, 22};
    for (int t : kTurned)
        if (t == line) return true;
    return false;
}

}  // namespace

CompoundViewController::CompoundViewController() {
    m_visible = eng::Director::instance().visibleSize();
    m_titles = {wk::text("gem"), wk::text("enhanceStone")};
    for (const char* sheet : kSheets) eng::SpriteFrameCache::shared().addSpriteFramesWithFile(sheet);
    // All x values are offsets from the middle of the visible width: at a width of 800, h is 400
    // and the first short line stands at x 503. The order must match createLines, which takes
    // entries 0-3 as short lines and the rest as long ones.
    const float h = m_visible.width / 2;
    m_points = {{
        {h + 103, 258}, {h + 148, 260}, {h + 48, 160},  {h + 198, 160},                  // short
        {h + 74, 345},  {h - 35, 280},  {h + 37, 280},  {h + 75, 270},                   // long 0-3
        {h + 269, 345}, {h + 160, 280}, {h + 232, 280}, {h + 270, 270},                  // 4-7
        {h + 74, 155},  {h - 35, 90},   {h + 37, 90},   {h + 75, 80},                    // 8-11
        {h + 269, 155}, {h + 160, 90},  {h + 232, 90},  {h + 270, 80},                   // 12-15
        {h + 171, 250}, {h + 62, 185},  {h + 134, 185}, {h + 172, 175},                  // 16-19
    }};
}

CompoundViewController* CompoundViewController::create() {
    return eng::initAndAutorelease(new CompoundViewController);
}

// Undoes the constructor's sheet loading. The frames go first, so that textures only they were
// using can be dropped by the call after them.
CompoundViewController::~CompoundViewController() {
    eng::NotificationCenter::shared().removeAllObservers(this);
    for (const char* sheet : kSheets) eng::SpriteFrameCache::shared().removeSpriteFramesFromFile(sheet);
    eng::TextureCache::shared().removeUnusedTextures();
}

bool CompoundViewController::init() {
    if (!eng::Layer::init()) return false;
    setContentSize({800, 480});
    setTouchEnabled(true);
    initcontrollerView();
    // A failure is only logged and the window still opens. If the second tab fails, the first is
    // already in its menu and goes on working.
    if (!initTabs()) eng::log("init tabs failed!");
    if (m_tabs[0]) {
        // The mark 1 tells switchTabs that this call is not a tap, so opening the window plays no
        // click sound.
        m_tabs[0]->setUserInt(1);
        switchTabs(m_tabs[0]);
    }
    // This first call only creates the lines, all hidden. The notifications that show and hide
    // them are observed from here on.
    runLineAnimation(eng::NotificationPayload::ofInt(0));
    auto& centre = eng::NotificationCenter::shared();
    centre.addObserver(this, &CompoundViewController::runLineAnimation, CompoundPanel::kLineNotification);
    centre.addObserver(this, &CompoundViewController::runCompoundSuccessAni, CompoundPanel::kSuccessNotification);
    return true;
}

void CompoundViewController::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, kPriority, true);
}

void CompoundViewController::initcontrollerView() {
    m_pBackground = kit::addSprite(this, "ui/public/ui_public_window_bg.png", {0.5f, 0.5f},
                                   {m_visible.width / 2, m_visible.height / 2});
    if (!m_pBackground) return;
    const eng::Size s = m_pBackground->contentSize();
    if (eng::MenuItemSprite* close = wk::pictureButton("ui/public/ui_btn_close.png", 0.8f, this,
                                                       eng::sel(&CompoundViewController::closeCallback))) {
        close->setAnchorPoint({1, 1});
        close->setPosition(s.width, s.height);
        wk::addMenu(m_pBackground, kClosePriority, close, 10);
    }
    kit::addSprite(m_pBackground, wk::kDivider, {0.5f, 0}, {270, 22});
}

bool CompoundViewController::initTabs() {
    if (!m_pBackground) return false;
    for (int i = 0; i < 2; ++i) {
        // The normal face gets no title here. updateTabImage replaces it with a titled one during
        // the first switchTabs call.
        eng::Sprite* normal = eng::Sprite::create(kTabPicture);
        eng::Sprite* pressed = eng::Sprite::create(kTabPicture);
        if (!normal || !pressed) return false;
        const eng::Size s = normal->contentSize();
        pressed->setScale(0.7f);
        pressed->setAnchorPoint({0.5f, 0.5f});
        pressed->setPosition(s.width / 2, s.height / 2);
        eng::TextLabel* title = kit::addLabel(pressed, m_titles[static_cast<size_t>(i)], 18, kit::kWhite, {0.5f, 0.5f},
                                              {s.width / 2, s.height / 2}, 1);
        if (!title) {
            eng::log("tabs title init failed !~~~");
            return false;
        }
        title->setScale(0.7f);
        auto* item = eng::MenuItemSprite::create(normal, pressed, nullptr, this, &CompoundViewController::switchTabs);
        item->setAnchorPoint({0, 1});
        // The tabs run left to right with a gap of 10: tab 0 starts at x 55, tab 1 at the picture
        // width plus 65.
        item->setPosition((s.width + 10) * i + 55, m_pBackground->contentSize().height - 23);
        item->setTag(i);
        m_tabs[static_cast<size_t>(i)] = item;
        wk::addMenu(m_pBackground, kTabPriority, item, 5);
    }
    return true;
}

void CompoundViewController::switchTabs(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::MenuItemSprite*>(sender);
    if (!item) return;
    // The mark is used up by the first call, so later calls on the same tab do play the sound.
    if (item->userInt() == 1)
        item->setUserInt(0);
    else
        wk::playEffect(SoundPlayer::kClickSound);
    // The old panel goes before the new one is created, so choosing the tab already shown also
    // rebuilds its panel.
    removePrevView();
    updateTabImage();
    if (item->tag() == 0)
        showGemView();
    else
        showEnhanceStoneView();
}

void CompoundViewController::removePrevView() {
    if (!m_pPanel) return;
    // The reference keeps the panel alive through both removals, since the parent may hold the
    // last one. m_pPanel is cleared first so that it never points to a panel being taken down.
    eng::RefPtr<CompoundPanel> keep(m_pPanel);
    m_pPanel = nullptr;
    keep->removeAllChildren(true);
    keep->removeFromParent(true);
}

// Gives both tabs the unselected face again. Each face is a new sprite, so its title has to be
// added anew.
void CompoundViewController::updateTabImage() {
    for (int i = 0; i < 2; ++i) {
        eng::MenuItemSprite* item = m_tabs[static_cast<size_t>(i)];
        eng::Sprite* face = item ? eng::Sprite::create(kTabPicture) : nullptr;
        if (!face) continue;
        const eng::Size s = face->contentSize();
        kit::addLabel(face, m_titles[static_cast<size_t>(i)], 18, kit::kWhite, {0.5f, 0.5f}, {s.width / 2, s.height / 2}, 1);
        item->setNormalImage(face);
    }
}

// The panel arrives already created, and a null one changes nothing here. A tab of -1 is for the
// kinds without a tab: the panel is shown and the tab faces stay as they are.
void CompoundViewController::showPanel(int kind, CompoundPanel* panel, int tab) {
    if (!panel) return;
    // After switchTabs this finds nothing to remove. It matters when one of the show methods is
    // called directly while another panel is up.
    removePrevView();
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setIgnoreAnchorForPosition(false);
    panel->setPosition(m_visible.width / 2, m_visible.height / 2);
    addChild(panel);
    m_pPanel = panel;
    m_nKind = kind;
    if (tab < 0) return;
    eng::MenuItemSprite* item = m_tabs[static_cast<size_t>(tab)];
    eng::Sprite* face = item ? eng::Sprite::create(kShownTabPicture) : nullptr;
    if (!face) return;
    const eng::Size s = face->contentSize();
    kit::addLabel(face, m_titles[static_cast<size_t>(tab)], 18, kit::kWhite, {0.5f, 0.5f}, {s.width / 2, s.height / 2}, 1);
    item->setNormalImage(face);
}

void CompoundViewController::showGemView() { showPanel(kGem, GemView::create(m_pBackground), 0); }
void CompoundViewController::showEnhanceStoneView() { showPanel(kEnhanceStone, EnhanceStone::create(m_pBackground), 1); }
void CompoundViewController::showKnightOrderView() { showPanel(kKnightOrder, KnightOrder::create(m_pBackground), -1); }
void CompoundViewController::showPetFoodView() { showPanel(kPetFood, PetFood::create(m_pBackground), -1); }
void CompoundViewController::showPetSavvyView() { showPanel(kPetSavvy, PetSavvy::create(m_pBackground), -1); }
void CompoundViewController::showPetSkillView() { showPanel(kPetSkill, PetSkill::create(m_pBackground), -1); }

void CompoundViewController::createLines() {
    // Set before the loop, so a line whose sprite could not be made leaves a null entry and is not
    // tried again.
    m_bLinesMade = true;
    for (int i = 0; i < kLineCount; ++i) {
        const bool shortLine = i < 4;
        const bool rotated = shortLine ? (i == 1 || i == 2) : turned(i - 4);
        eng::Sprite* line = wk::frameSprite(shortLine ? "a_hecheng_02_%02d.png" : "a_hecheng_01_%02d.png", 1, 8, 0.1f, true);
        if (!line) continue;
        line->setAnchorPoint({1, 0});
        line->setPosition(m_points[static_cast<size_t>(i)]);
        if (rotated) line->setRotation(90);
        line->setVisible(false);
        addChild(line, 10);
        m_lines[static_cast<size_t>(i)] = line;
    }
}

void CompoundViewController::runLineAnimation(const eng::NotificationPayload& payload) {
    if (!m_bLinesMade) {
        createLines();
        return;
    }
    // 0 shows the lines and -1 hides them. Other values leave them as they are.
    const intptr_t value = payload.intValue();
    if (value != 0 && value != -1) return;
    for (eng::Sprite* line : m_lines)
        if (line) line->setVisible(value == 0);
}

void CompoundViewController::runCompoundSuccessAni(const eng::NotificationPayload&) {
    m_pBurst = wk::playOnce(this, "a_hch_%02d.png", 20, 30, 0.075f, {0.5f, 0.5f}, {520, 230}, 101, this,
                            eng::sel(&CompoundViewController::onAnimationFinish));
}

void CompoundViewController::onAnimationFinish(eng::Node* sprite) {
    if (!sprite) return;
    sprite->stopAllActions();
    // A second burst may have started before this one ended. m_pBurst then points to the newer
    // sprite and must keep doing so.
    if (sprite == m_pBurst) m_pBurst = nullptr;
    sprite->removeFromParent(true);
}

void CompoundViewController::doGuideByID(int step) {
    // Null unless the gem panel is the one on show, so steps 4-8 do nothing on another tab.
    auto* gem = m_nKind == kGem ? m_pPanel : nullptr;
    switch (step) {
        case 3: switchTabs(m_tabs[0]); break;
        case 4:
        case 5:
        case 6:
        case 7:
            if (gem) gem->doGuideByID(1);
            break;
        case 8:
            if (gem) gem->doGuideByID(2);
            break;
        case 9: closeCallback(); break;
        default: break;
    }
}

void CompoundViewController::closeCallback(eng::Ref*) {
    // Removing the layer from its parent may drop the last reference, yet the observer list is
    // still called with this afterwards.
    eng::RefPtr<CompoundViewController> keep(this);
    wk::playEffect(SoundPlayer::kCloseSound);
    auto& centre = eng::NotificationCenter::shared();
    centre.removeObserver(this, CompoundPanel::kLineNotification);
    // The pointers are cleared before the children go, so the accessors cannot hand out removed
    // nodes.
    m_pPanel = nullptr;
    m_pBurst = nullptr;
    m_lines.fill(nullptr);
    removeAllChildren(true);
    removeFromParent(true);
    centre.removeObserver(this, CompoundPanel::kSuccessNotification);
}
