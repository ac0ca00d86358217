/*
 * Builds a two-page window and switches between its pages by visibility. Both pages are created up
 * front with the same role id, so a tab change only moves the marker and flips which page is
 * drawn. A tap on a tab reaches show through ShowPlayerInfo, and the build ends with the same
 * call. The tabs, marker and pages are held as raw pointers to child nodes, so CloseSys clears
 * them before it takes the tree apart.
 */
#include "GameScene/RoleSys/ViewOtherPlayerInfoSys.h"

#include "Common/SoundPlayer.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/RoleSys/GrowthKit.h"
#include "GameScene/RoleSys/playerInfoLayer.h"
#include "GameScene/RoleSys/playerPetLayer.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/PressableItem.h"
#include "engine/base/Log.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;

namespace {

// Serves both states of a tab; the pressed one differs only by its scale and a smaller caption.
constexpr const char* kTabPicture = "ui/public/ui_label_btn_n.png";
constexpr const char* kMarkerPicture = "ui/public/ui_label_btn_t.png";
constexpr const char* kTabTitles[2] = {"角色信息", "宠物信息"};

}  // namespace

ViewOtherPlayerInfoSys* ViewOtherPlayerInfoSys::create(eng::Size size, int priority, int tab, uint32_t roleId) {
    return eng::initAndAutorelease(new ViewOtherPlayerInfoSys, &ViewOtherPlayerInfoSys::initWithRole, size, priority,
                                   tab, roleId);
}

bool ViewOtherPlayerInfoSys::initWithRole(eng::Size size, int priority, int tab, uint32_t roleId) {
    if (!eng::Layer::init()) return false;
    setContentSize(size);
    m_nPriority = priority;
    // Values other than 1 fall back to the role page, so a tab of 7 gives 0 and m_nTab stays a
    // valid index.
    m_nTab = tab == 1 ? 1 : 0;
    m_uRoleId = roleId;
    setTouchEnabled(true);
    growth_kit::ensurePetSheet();

    eng::Sprite* background = kit::addSprite(this, "ui/public/ui_public_window_bg.png", {0, 0}, {0, 0});
    if (eng::MenuItemSprite* close = pressable_item::create("ui/public/ui_btn_close.png", this,
                                                            &ViewOtherPlayerInfoSys::CloseSys)) {
        // If the background picture is missing, the window's own size places the close button in
        // the top right corner.
        const eng::Size corner = background ? background->contentSize() : size;
        close->setAnchorPoint({1, 1});
        close->setPosition(corner.width, corner.height);
        GxMenuEx* menu = GxMenuEx::create(m_nPriority - 10, close);
        menu->setPosition(0, 0);
        addChild(menu, 5);
    }
    // Has to come before show, which hangs the marker on a tab's picture.
    addTabs();
    m_pRole = playerInfoLayer::create(kPageSize, m_nPriority, roleId);
    m_pPet = playerPetLayer::create(kPageSize, m_nPriority, roleId);
    for (eng::Node* page : {static_cast<eng::Node*>(m_pRole), static_cast<eng::Node*>(m_pPet)}) {
        if (!page) continue;
        page->setPosition(0, 0);
        addChild(page, 2);
    }
    // Runs after both pages exist; without it neither page would be hidden at the start.
    show(m_nTab);
    return true;
}

void ViewOtherPlayerInfoSys::addTabs() {
    std::vector<eng::MenuItem*> items;
    for (int i = 0; i < 2; ++i) {
        eng::Sprite* normal = eng::Sprite::create(kTabPicture);
        eng::Sprite* pressed = eng::Sprite::create(kTabPicture);
        // A tab whose picture fails to load leaves its m_tabs entry null, which show accepts.
        if (!normal || !pressed) continue;
        const eng::Size s = normal->contentSize();
        pressed->setScale(0.8f);
        eng::MenuItemSprite* item =
            eng::MenuItemSprite::create(normal, pressed, nullptr, this, &ViewOtherPlayerInfoSys::ShowPlayerInfo);
        // Centres the 0.8 picture on the normal one, using the normal picture's size, so that the
        // tab shrinks around its middle.
        pressed->setAnchorPoint({0.5f, 0.5f});
        pressed->setPosition(s.width / 2, s.height / 2);
        kit::addLabel(normal, kTabTitles[i], 19, kit::kWhite, {0.5f, 0.5f}, {s.width / 2, s.height / 2}, 5);
        kit::addLabel(pressed, kTabTitles[i], 18, kit::kWhite, {0.5f, 0.5f}, {s.width / 2, s.height / 2}, 5);
        // The tabs stand at x 101.5 and 204.5. The tag set next is what ShowPlayerInfo reads to
        // pick the page.
        item->setPosition(101.5f + 103.0f * i, 434);
        item->setTag(i);
        m_tabs[i] = item;
        items.push_back(item);
    }
    if (items.empty()) return;
    // One tab may have been skipped above, so items[1] is read only when it exists.
    GxMenuEx* menu = GxMenuEx::create(m_nPriority - 1, items[0], items.size() > 1 ? items[1] : nullptr, nullptr);
    menu->setPosition(0, 0);
    addChild(menu, 3);
}

// Rebuilds the marker instead of moving it, because it is a child of the selected tab's normal
// picture. The pointer is cleared right after the removal, since a missing tab creates no new
// marker; the pages still switch in that case.
void ViewOtherPlayerInfoSys::show(int index) {
    m_nTab = index;
    if (m_pMarker) m_pMarker->removeFromParent(true);
    m_pMarker = nullptr;
    if (eng::MenuItemSprite* item = tab(index); item && item->normalImage()) {
        const eng::Size s = item->normalImage()->contentSize();
        m_pMarker = kit::addSprite(item->normalImage(), kMarkerPicture, {0.5f, 0.5f}, {s.width / 2, s.height / 2});
    }
    if (m_pRole) m_pRole->setVisible(index == 0);
    if (m_pPet) m_pPet->setVisible(index == 1);
}

void ViewOtherPlayerInfoSys::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, false);
}

bool ViewOtherPlayerInfoSys::touchBegan(eng::Touch*) {
    eng::log("window of ViewOtherPlayerInfoSys");
    return true;
}

// A tap on the tab already shown takes the same path and just rebuilds the marker.
void ViewOtherPlayerInfoSys::ShowPlayerInfo(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    show(item->tag() == 1 ? 1 : 0);
}

void ViewOtherPlayerInfoSys::CloseSys(eng::Ref*) {
    // Leaving the parent may drop the last reference to the window, so this one keeps the object
    // alive until the method returns.
    eng::RefPtr<ViewOtherPlayerInfoSys> keep(this);
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kCloseSound);
    m_pRole = nullptr;
    m_pPet = nullptr;
    m_pMarker = nullptr;
    m_tabs[0] = m_tabs[1] = nullptr;
    removeAllChildren(true);
    removeFromParent(true);
}
