#pragma once
// The lottery wheel: 14 numbered slots around a board and a highlight that runs around them when a
// draw button is pressed, a row of seven gift boxes for cumulative draws with their tips, the cost
// texts and a storage button. It works on the client alone: it sends nothing and grants nothing; a
// draw only animates, 32 moves that always end on the slot numbered 5.
//
// Touch: the window swallows every touch at its priority; its menus sit ten steps before it, the
// draw buttons at its priority. The step stops when the window goes.

#include <array>

#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

namespace eng {
class MenuItem;
class Sprite;
}  // namespace eng

class ZhuanQianKunSys : public eng::Layer {
public:
    static constexpr int kPoints = 15;
    static constexpr int kGifts = 7;
    static constexpr int kExtraSteps = 5;
    static constexpr float kFirstInterval = 0.05f;
    static constexpr int kTipTag = 1001;
    static constexpr int kHighlightTag = 1002;
    static constexpr std::array<int, kGifts> kThresholds = {1, 5, 15, 30, 50, 75, 100};

    static ZhuanQianKunSys* create(eng::Size size, int priority, int value);
    ~ZhuanQianKunSys() override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;

    void DrawReq(eng::Ref* sender);
    void updateFramePosition(float dt);
    void GiftCallback(eng::Ref* sender);
    void LitGiftCallback(eng::Ref* sender);
    void CloseCallback(eng::Ref* sender);
    void closeOnTaskTalk(const eng::NotificationPayload&) { CloseCallback(nullptr); }

    // Slot point i on the board (point 14 repeats point 0).
    static eng::Vec2 slotPoint(int i);
    eng::Node* board() const { return m_pBoard; }
    eng::Sprite* highlight() const { return m_pHighlight; }
    eng::MenuItem* drawButton(int tag) const { return tag == 1 ? m_pSilver : m_pGold; }
    eng::MenuItem* giftButton(int i) const { return m_grey[static_cast<size_t>(i)]; }
    eng::MenuItem* closeButton() const { return m_pClose; }
    eng::Node* giftTip() const { return m_pBackground->getChildByTag(kTipTag); }
    float stepInterval() const { return m_fInterval; }
    int stepCounter() const { return m_nCounter; }

protected:
    ZhuanQianKunSys() = default;
    bool initWithSize(eng::Size size, int priority, int value);

private:
    void initLayerInfo();
    void createGiftBtn(eng::Node* background);
    void createDrawBtn();
    void initAwardProp();
    void scheduleStep();
    void close();

    int m_nPriority = 0;
    int m_nValue = 0;
    float m_fInterval = kFirstInterval;
    int m_nCursor = 1;
    int m_nCounter = 1;
    eng::Node* m_pBackground = nullptr;  // holds the gift boxes and their tip
    eng::Node* m_pBoard = nullptr;
    eng::Sprite* m_pHighlight = nullptr;
    eng::MenuItem* m_pSilver = nullptr;
    eng::MenuItem* m_pGold = nullptr;
    eng::MenuItem* m_pClose = nullptr;
    std::array<eng::MenuItem*, kGifts> m_grey{};
};
