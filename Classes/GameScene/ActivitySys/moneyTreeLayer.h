#pragma once
// The money tree: a small modal window where the player shakes a tree for silver a few times a
// day, some shakes free and the others for 10 yuanbao after a confirmation. The server keeps the
// counts and decides the silver; the window shows the counts, sends the shake, and shows the
// result with the shaking animation and a floating tip. It can be dragged by touch.

#include "GameScene/ActivitySys/ActivityKit.h"
#include "Net/PendingRequest.h"
#include "engine/events/NotificationCenter.h"

class moneyTreeLayer : public AwardLayer {
public:
    static constexpr int kBackgroundTag = 1000;
    static constexpr int kAnimationTag = 5;
    static constexpr int kShakeCost = 10;
    static constexpr float kEdge = 10;

    static moneyTreeLayer* create(eng::Size size, int priority, int value);
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;

    void ShakeMoneyTree(eng::Ref* sender);
    void CloseSys(eng::Ref* sender);
    // The paid shake's confirmation; nothing once the window is closed.
    void SendMsg(eng::Ref* sender);
    void InitData(const eng::NotificationPayload& payload);
    void ShakeMoneyTreeResult(const eng::NotificationPayload& payload);
    void removeAnimation(eng::Node* sprite);

    // The tip value of a shake's silver: 10000 + the amount read as signed, never below 10000 and
    // never past the int range.
    static int silverTipValue(uint32_t silver);

    // Seen by tests.
    eng::TextLabel* freeLabel() const { return m_pFreeLabel; }
    eng::TextLabel* paidLabel() const { return m_pPaidLabel; }
    eng::MenuItemSprite* shakeButton() const { return m_pShake; }
    eng::MenuItemSprite* closeButton() const { return m_pClose; }

private:
    moneyTreeLayer() = default;
    bool init(eng::Size size, int priority);
    void initLayerInfo();
    void playAnimation();
    void onCloseNotice(const eng::NotificationPayload& payload);
    void sendShake();

    eng::TextLabel* m_pFreeLabel = nullptr;  // on the background
    eng::TextLabel* m_pPaidLabel = nullptr;  // on the background
    eng::MenuItemSprite* m_pShake = nullptr;
    eng::MenuItemSprite* m_pClose = nullptr;
    PendingRequest m_shake;
    bool m_bDragging = false;
    eng::Vec2 m_lastTouch;
};
