/*
 * Builds a framed window whose three pages are created together at the start and afterwards only
 * shown or hidden, so switching tabs never rebuilds a page. The background sprite holds both the
 * menu and the pages, while the window keeps plain pointers to them that are cleared on closing. A
 * tab press reaches show through its handler; closing takes the background apart before the window
 * leaves its parent.
 */
#include "GameScene/RoleSys/FriendSys.h"

#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/RoleSys/companionLayer.h"
#include "GameScene/RoleSys/cultivateLayer.h"
#include "GameScene/RoleSys/petLayer.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;

FriendSys* FriendSys::create(eng::Size size, int priority) {
    return eng::initAndAutorelease(new FriendSys, &FriendSys::initWithSize, size, priority);
}

bool FriendSys::initWithSize(eng::Size size, int priority) {
    if (!eng::Layer::init()) return false;
    setContentSize(size);
    // Set before touch is enabled, because registerWithTouchDispatcher reads it.
    m_nPriority = priority;
    setTouchEnabled(true);
    m_pBackground = kit::addSprite(this, "ui/public/ui_bg_bigBg.png", {0, 0}, {0, 0});
    if (!m_pBackground) return false;
    m_frame = m_pBackground->contentSize();

    // Entry i of both tables belongs to the same tab, and i is also the index its handler passes
    // to show.
    static constexpr void (FriendSys::*kTabs[3])(eng::Ref*) = {&FriendSys::ShowPetLayer, &FriendSys::ShowCompanionLayer,
                                                               &FriendSys::ShowCultivateLayer};
    static constexpr const char* kWords[3] = {"ui/ui_word_pet.png", "ui/ui_word_companion.png",
                                              "ui/ui_word_cultivate.png"};
    std::vector<eng::MenuItem*> items;
    for (int i = 0; i < 3; ++i) {
        eng::MenuItemImage* tab =
            eng::MenuItemImage::create("ui/public/ui_title_btn.png", "ui/public/ui_title_btn_t.png", this, kTabs[i]);
        if (!tab) continue;
        const eng::Size s = tab->contentSize();
        tab->setAnchorPoint({0, 1});
        // Counts the gap of 15 into each step: tabs 120 wide start at 10, 145 and 280.
        tab->setPosition(10 + i * (s.width + 15), m_frame.height - 8);
        kit::addSprite(tab, kWords[i], {0.5f, 0.5f}, {s.width / 2, s.height / 2});
        items.push_back(tab);
    }
    if (eng::MenuItemImage* close = eng::MenuItemImage::create("ui/public/ui_btn_close_n.png",
                                                               "ui/public/ui_btn_close_t.png", this, &FriendSys::CloseBigBg)) {
        close->setAnchorPoint({0, 1});
        close->setPosition(m_frame.width - 10 - close->contentSize().width, m_frame.height - 8);
        items.push_back(close);
    }
    // Ten below the window's own priority, so that the menu is asked before the window swallows
    // the touch.
    GxMenuEx* menu = GxMenuEx::create(m_nPriority - 10);
    for (eng::MenuItem* item : items) menu->addChild(item);
    menu->setPosition(0, 0);
    m_pBackground->addChild(menu, 1);

    m_pPets = petLayer::create(kPageSize, kPagePriority);
    m_pCompanions = companionLayer::create(kPageSize, kPagePriority);
    m_pCultivate = cultivateLayer::create(kPageSize, kPagePriority);
    for (eng::Node* page : {static_cast<eng::Node*>(m_pPets), static_cast<eng::Node*>(m_pCompanions),
                            static_cast<eng::Node*>(m_pCultivate)}) {
        // A page that could not be created is left out and the window still opens; show makes the
        // same check.
        if (!page) continue;
        page->setAnchorPoint({0, 0});
        page->setPosition(10, 0);
        m_pBackground->addChild(page, 200);
    }
    // Hides the second and third pages, which would otherwise be drawn over the first.
    show(0);
    return true;
}

void FriendSys::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

void FriendSys::show(int index) {
    if (m_pPets) m_pPets->setVisible(index == 0);
    if (m_pCompanions) m_pCompanions->setVisible(index == 1);
    if (m_pCultivate) m_pCultivate->setVisible(index == 2);
}

void FriendSys::ShowPetLayer(eng::Ref*) { show(0); }
void FriendSys::ShowCompanionLayer(eng::Ref*) { show(1); }
void FriendSys::ShowCultivateLayer(eng::Ref*) { show(2); }

void FriendSys::CloseBigBg(eng::Ref*) {
    // Leaving the parent may drop the last reference; this one keeps the object alive until the
    // method returns.
    eng::RefPtr<FriendSys> keep(this);
    // Cleared before the removal, so that the accessors never hand out a page that is being torn
    // down.
    m_pPets = nullptr;
    m_pCompanions = nullptr;
    m_pCultivate = nullptr;
    if (m_pBackground) {
        m_pBackground->removeAllChildren(true);
        m_pBackground->removeFromParent(true);
        m_pBackground = nullptr;
    }
    // An empty frame left behind would keep taking every touch.
    removeFromParent(true);
}
