#pragma once
// The workshop's enhance tab: the equipment by enhancement level, the selected piece, a preview of
// the next level (or of the piece an upgrade makes), the cost of the next step and the buttons to
// enhance once or continuously; at the upgrade level the enhance button upgrades instead. Sends
// 0x0415 and 0x0417 and redraws from the equipment list on "enhancePacketRcv" and
// "eqUpgradePacketRcv".
//
// The enhance button is disabled from a press until 0.5 s after a send (0.3 s after a successful
// result), at once again after a failed check, so one tap sends at most one request.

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

class EnhanceView : public WorkshopPane {
public:
    static constexpr uint16_t kEnhanceRequest = 0x0415;
    static constexpr uint16_t kUpgradeRequest = 0x0417;
    static constexpr int kTipsPriority = -9000;
    static constexpr int kMaterialTipsPriority = -900;
    static constexpr int kButtonPriority = -134;
    static constexpr int kPreviewTag = 200;
    static constexpr int kIdleTag = 301;
    static constexpr int kSuccessTag = 302;
    static constexpr int kUpgradeTag = 303;

    static EnhanceView* create(eng::Sprite* background, EquipViewController* host);
    ~EnhanceView() override;

    // 1 presses the enhance button, 2 the continuous one.
    void doGuideByID(int step);
    void selectCard(eng::Ref* sender);
    void showEquipTips(eng::Ref* sender);
    void showMaterialTips(eng::Ref* sender);
    void pressButton(eng::Ref* sender);
    void enhancePacketRcv(const eng::NotificationPayload&);
    void eqUpgradePacketRcv(const eng::NotificationPayload&);
    void runSuccessAnimation(const eng::NotificationPayload& = {});

    uint32_t selectedId() const { return m_nSelectedId; }
    bool upgradeMode() const { return m_bUpgradeMode; }
    bool finalLevel() const { return m_bFinalLevel; }
    bool allSufficient() const { return m_bAllSufficient; }
    eng::MenuItemSprite* enhanceButton() const { return m_pEnhanceButton; }
    eng::MenuItemSprite* continuousButton() const { return m_pContinuousButton; }
    eng::TextLabel* enhanceLabel() const { return m_pEnhanceLabel; }
    eng::Sprite* currentPanel() const { return m_pCurrent; }
    eng::Sprite* previewPanel() const { return m_pPreview; }
    eng::Sprite* materialPanel() const { return m_pMaterial; }
    const workshop_kit::EquipCardList& list() const { return m_list; }
    workshop_kit::EquipCardList& list() { return m_list; }

private:
    EnhanceView();
    bool initWithHost(eng::Sprite* background, EquipViewController* host);
    void buildLayout();
    void buildList();
    void select(uint32_t equipId);
    void drawCurrent(const player_equip_res_s& piece);
    void drawPreview(const player_equip_res_s& piece);
    void drawCost(const player_equip_res_s& piece);
    // Attribute lines of the ten kinds whose current value is not 0.
    void drawAttributes(eng::Node* panel, const player_equip_res_s& piece, eng::Color3B labelColour,
                        const std::function<int64_t(int kind, int64_t current)>& value);
    bool enhanceCheck();
    bool continuousCheck();
    void upgradeRequest();
    void warn(const char* key, int seconds = 2, float hold = 2);
    void enableButton(float = 0);
    void removeAnimation(eng::Node* sprite);
    void refreshHost();
    void drawLevel(eng::Node* cell, uint16_t level);

    eng::WeakHandle<EquipViewController> m_host;
    uint32_t m_nSelectedId = 0;
    int m_nLevel = 0;
    int m_nUpgradeLevel = 0;
    bool m_bUpgradeMode = false;
    bool m_bAllSufficient = true;
    bool m_bMaterial1 = false;
    bool m_bMaterial2 = false;
    bool m_bSilver = false;
    bool m_bFinalLevel = false;
    bool m_bFirstBuild = true;
    PendingRequest m_request;  // the enhance or the upgrade out
    eng::Sprite* m_pCurrent = nullptr;
    eng::Sprite* m_pPreview = nullptr;
    eng::Sprite* m_pMaterial = nullptr;
    eng::MenuItemSprite* m_pEnhanceButton = nullptr;
    eng::MenuItemSprite* m_pContinuousButton = nullptr;
    eng::TextLabel* m_pEnhanceLabel = nullptr;
    workshop_kit::EquipCardList m_list;
};
