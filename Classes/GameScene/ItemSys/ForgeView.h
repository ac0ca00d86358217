#pragma once
// The workshop's forge tab: the equipment worn and, for the chosen piece, the two materials and the
// silver forging costs (csv/equip_forge.csv) and the piece it becomes. Orange pieces cannot be
// forged. The forge button sends 0x0419; "eqForgePacketRcv" either changes the piece (an animation)
// or leaves it (a warning).

#include <cstdint>

#include "GameScene/ItemSys/WorkshopKit.h"
#include "Net/PendingRequest.h"
#include "engine/events/NotificationCenter.h"

namespace eng {
class MenuItemSprite;
class Sprite;
class TextLabel;
}  // namespace eng

class ForgeView : public WorkshopPane {
public:
    static constexpr uint16_t kForgeRequest = 0x0419;
    static constexpr int kFrameTag = 1;
    static constexpr int kSuccessTag = 500;

    static ForgeView* create();
    ~ForgeView() override;
    bool init() override;

    void eqCardClickedCallback(eng::Ref* sender);
    void forgeBtnClickedCallback(eng::Ref* sender);
    void handlerForgeResStruct(const eng::NotificationPayload&);
    void showEqTips(eng::Ref* sender);
    void showItemTips(eng::Ref* sender);

    uint32_t selectedId() const { return m_nSelectedId; }
    bool forgeable() const { return m_bForgeable; }
    bool ready() const { return m_bReady; }
    eng::MenuItemSprite* pieceHole() const { return m_pPiece; }
    eng::MenuItemSprite* materialHole(int k) const { return k == 1 ? m_pMaterial1 : m_pMaterial2; }
    eng::TextLabel* materialCount(int k) const { return k == 1 ? m_pCount1 : m_pCount2; }
    eng::MenuItemSprite* resultHole() const { return m_pResult; }
    eng::Sprite* costIcon() const { return m_pCostIcon; }
    eng::TextLabel* costLabel() const { return m_pCostLabel; }
    eng::TextLabel* silverLabel() const { return m_pSilver; }
    eng::Sprite* orangeFrame() const { return m_pFrame; }
    const workshop_kit::EquipCardList& list() const { return m_list; }

private:
    ForgeView();
    void drawPiece();
    void drawMaterial(int k, uint32_t goods);
    void drawCost();
    void drawResult();
    void blankHoles(float);
    void showResultAgain(float);
    void successEnded(eng::Node* sprite);

    uint32_t m_nSelectedId = 0;
    uint32_t m_nMaterial1 = 0;
    uint32_t m_nMaterial2 = 0;
    bool m_bForgeable = false;
    bool m_bReady = false;
    PendingRequest m_forge;
    workshop_kit::EquipCardList m_list;
    eng::Sprite* m_pBoard = nullptr;
    eng::MenuItemSprite* m_pPiece = nullptr;
    eng::MenuItemSprite* m_pMaterial1 = nullptr;
    eng::MenuItemSprite* m_pMaterial2 = nullptr;
    eng::TextLabel* m_pCount1 = nullptr;
    eng::TextLabel* m_pCount2 = nullptr;
    eng::MenuItemSprite* m_pResult = nullptr;
    eng::Sprite* m_pFrame = nullptr;
    eng::Sprite* m_pCostIcon = nullptr;
    eng::TextLabel* m_pCostLabel = nullptr;
    eng::TextLabel* m_pSilver = nullptr;
};
