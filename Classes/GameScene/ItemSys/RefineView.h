/*
 * Holds the state of one selected piece of equipment beside the engine nodes that show it, and
 * offers both for reading through const accessors. Taps arrive with a sender object, one handler
 * takes a notification payload and another takes a node, so selection, request and effect have
 * separate entry points. Node pointers are raw and start out null. The four material slots are
 * spread over parallel arrays, so one index k picks the same slot in each of them.
 */
#pragma once
// The workshop's refine tab: the equipment by refine level, the current and next bonus, the 13 stars
// of the selected piece, the four materials and the silver the next level costs, and the refine
// button (0x0418, one request out at a time). A piece must be enhanced to 30 first.

#include <array>
#include <cstdint>

#include "GameScene/ItemSys/WorkshopKit.h"
#include "Net/PendingRequest.h"
#include "engine/events/NotificationCenter.h"

class EquipViewController;
namespace eng {
class MenuItemSprite;
class Sprite;
class TextLabel;
}  // namespace eng

class RefineView : public WorkshopPane {
public:
    static constexpr uint16_t kRefineRequest = 0x0418;
    static constexpr int kTopLevel = 13;
    static constexpr int kStarTag = 20;
    static constexpr int kAnimationTag = 400;

    static RefineView* create(EquipViewController* host);
    ~RefineView() override;

    void selectCard(eng::Ref* sender);
    void showEquipTips(eng::Ref* sender);
    void showMaterialTips(eng::Ref* sender);
    void refinePressed(eng::Ref* sender);
    void refinePacketRcv(const eng::NotificationPayload&);
    void animationEnded(eng::Node* sprite);

    uint32_t selectedId() const { return m_nSelectedId; }
    // Goes by the pending request alone: true says nothing about materials, silver or the level of
    // the piece, which a caller has to look at separately.
    bool ready() const { return !m_refine.pending(); }
    int64_t currentBonus() const { return m_nCurrent; }
    int64_t nextBonus() const { return m_nNext; }
    int64_t cost() const { return m_nCost; }
    // k must be 0 to 3. The index is not checked, and a negative k would become a huge size_t
    // before the lookup.
    bool materialSufficient(int k) const { return m_sufficient[static_cast<size_t>(k)]; }
    eng::MenuItemSprite* materialCell(int k) const { return m_cells[static_cast<size_t>(k)]; }
    eng::TextLabel* materialCount(int k) const { return m_counts[static_cast<size_t>(k)]; }
    eng::TextLabel* currentBonusLabel() const { return m_pCurrentLabel; }
    eng::TextLabel* nextBonusLabel() const { return m_pNextLabel; }
    eng::Sprite* starBar() const { return m_pStars; }
    eng::Sprite* costPanel() const { return m_pCostPanel; }
    eng::MenuItemSprite* refineButton() const { return m_pButton; }
    const workshop_kit::EquipCardList& list() const { return m_list; }
    // Stars lit in the bar.
    int litStars() const;

private:
    RefineView();
    bool initWithHost(EquipViewController* host);
    void buildList();
    void select(uint32_t equipId);
    void drawBonuses();
    void drawStars(int level);
    void drawMaterials();
    void drawCost();
    void drawPiece();
    void warn(const char* key);

    // Held weakly, so the pane does not keep its host alive. Check the handle before each use,
    // since the host may be gone.
    eng::WeakHandle<EquipViewController> m_host;
    uint32_t m_nSelectedId = 0;
    int m_nEnhance = 0;
    int m_nRefine = 0;
    int64_t m_nCurrent = 0;
    int64_t m_nNext = 0;
    int64_t m_nCost = 0;
    std::array<uint32_t, 4> m_materials{};
    std::array<bool, 4> m_sufficient{};
    PendingRequest m_refine;
    bool m_bFirstBuild = true;
    workshop_kit::EquipCardList m_list;
    std::array<eng::MenuItemSprite*, 4> m_cells{};
    std::array<eng::TextLabel*, 4> m_names{};
    std::array<eng::TextLabel*, 4> m_counts{};
    eng::TextLabel* m_pCurrentLabel = nullptr;
    eng::TextLabel* m_pNextLabel = nullptr;
    eng::Sprite* m_pStars = nullptr;
    eng::Sprite* m_pCostPanel = nullptr;
    eng::MenuItemSprite* m_pPiece = nullptr;
    eng::MenuItemSprite* m_pButton = nullptr;
};
