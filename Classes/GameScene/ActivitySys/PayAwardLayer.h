#pragma once
// The first-recharge award window: the gift of the first recharge in one row, and one button whose
// action follows the first-recharge state the window was opened with: 0 (no recharge yet) leads to
// the recharge window, 1 (recharged, not claimed) claims the gift with 0x0433. The answer comes as
// "first_pay_award" with the new state; state 2 (claimed) closes the window after its notice.

#include "Net/PendingRequest.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

namespace eng {
class MenuItemSprite;
class Touch;
}  // namespace eng
class GridView;

class PayAwardLayer : public eng::Layer {
public:
    static constexpr eng::Size kSize{800, 480};
    static constexpr eng::Size kCellSize{62, 40};
    static constexpr eng::Size kGiftView{376, 80};
    static constexpr int kNoRecharge = 0;
    static constexpr int kUnclaimed = 1;
    static constexpr int kClaimed = 2;

    static PayAwardLayer* create(int priority, int state);
    ~PayAwardLayer() override;

    bool Init(int priority, int state);
    void onEnter() override { eng::Layer::onEnter(); }
    void onExit() override { eng::Layer::onExit(); }
    bool touchBegan(eng::Touch*) override { return true; }
    void registerWithTouchDispatcher() override;

    void InitShowAward();
    void GetPayAward(eng::Ref* sender);
    void GetAwardCallBack(const eng::NotificationPayload& payload);
    void CloseLayer(eng::Ref* sender);

    // Seen by tests.
    eng::MenuItemSprite* claimItem() const { return m_pClaim; }
    eng::MenuItemSprite* closeItem() const { return m_pClose; }
    GridView* giftRow() const { return m_pGrid; }
    int state() const { return m_nState; }

private:
    PayAwardLayer() = default;

    int m_nPriority = 0;
    int m_nState = 0;
    PendingRequest m_claim;
    bool m_bClosed = false;
    eng::MenuItemSprite* m_pClaim = nullptr;
    eng::MenuItemSprite* m_pClose = nullptr;
    GridView* m_pGrid = nullptr;
};
