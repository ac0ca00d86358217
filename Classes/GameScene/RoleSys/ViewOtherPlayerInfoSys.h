#pragma once
// Another player's window: a role page (portrait, name, level, title, gang, school, combat power, HP
// and MP, the eight combat values and the worn equipment) and a pet page (the pet's picture, name,
// level, ten attributes and comprehension bonuses) behind two tabs. It only shows what the server
// sends: both pages ask for their data with the player's role id as soon as they are built (0x0280,
// 0x0282, 0x0286, 0x0287) and fill themselves from the answers.
//
// Touch: the window registers at its priority without swallowing and claims every touch; its pages
// swallow at the same priority; the tab menu sits at priority - 1, the close menu at - 10.

#include <cstdint>

#include "engine/scene/Layer.h"

class playerInfoLayer;
class playerPetLayer;
namespace eng {
class MenuItemSprite;
class Sprite;
}  // namespace eng

class ViewOtherPlayerInfoSys : public eng::Layer {
public:
    static constexpr eng::Size kPageSize{726, 400};

    // tab 0 the role, 1 the pet.
    static ViewOtherPlayerInfoSys* create(eng::Size size, int priority, int tab, uint32_t roleId);

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;

    // The tab callback: the sender's tag is the tab.
    void ShowPlayerInfo(eng::Ref* sender);
    void CloseSys(eng::Ref* sender = nullptr);

    int shownTab() const { return m_nTab; }
    uint32_t roleId() const { return m_uRoleId; }
    eng::MenuItemSprite* tab(int index) const { return index == 0 || index == 1 ? m_tabs[index] : nullptr; }
    eng::Sprite* marker() const { return m_pMarker; }
    playerInfoLayer* rolePage() const { return m_pRole; }
    playerPetLayer* petPage() const { return m_pPet; }

protected:
    ViewOtherPlayerInfoSys() = default;
    bool initWithRole(eng::Size size, int priority, int tab, uint32_t roleId);

private:
    void addTabs();
    void show(int tab);

    int m_nPriority = 0;
    int m_nTab = 0;
    uint32_t m_uRoleId = 0;
    eng::MenuItemSprite* m_tabs[2] = {};
    eng::Sprite* m_pMarker = nullptr;
    playerInfoLayer* m_pRole = nullptr;  // children
    playerPetLayer* m_pPet = nullptr;
};
