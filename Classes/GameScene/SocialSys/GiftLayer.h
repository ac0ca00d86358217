#pragma once
// The gift-pack page of the social window: a code typed into a box (at most 12 characters, capitals)
// and sent with 0x0408; the answer, or a failure when none came within the time-out, floats up as a
// notice. The time-out is 15 at construction and at every send, counted down by a 1 s tick; below 0
// (the 16th tick) it stops and counts as result 5. A press while it runs resets the count, the tick
// going on; an answer stops it first. An answer after the time-out still shows its notice.
//
// It claims, without swallowing, every touch that reaches its priority while it is shown.

#include <string>

#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "GameScene/SocialSys/EditBoxLog.h"
#include "engine/ui/EditBox.h"

class GiftLayer : public eng::Layer, public EditBoxLog {
public:
    static constexpr int kTimeOut = 15;
    static constexpr int kMaxChars = 12;
    static constexpr int kTimeOutResult = 5;
    static constexpr float kNoticeRise = 50;
    static constexpr float kNoticeSeconds = 2.5f;
    static constexpr const char* kNoticeBg = "ui/public/ui_bg_warningBg.png";

    static GiftLayer* create(int priority);
    ~GiftLayer() override;

    void GetGiftCallBack(eng::Ref* sender);
    void GetGiftRes(const eng::NotificationPayload& payload);
    void CountDown(float dt);
    void NoticeLabel(const std::string& text);
    void RemoveNode(eng::Node* node);

    eng::EditBox* editBox() const { return m_pEditBox; }
    eng::Node* getGiftButton() const { return m_pButton; }
    int timeLeft() const { return m_nTimeOut; }

    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch*) override {}
    void touchEnded(eng::Touch*) override {}
    void registerWithTouchDispatcher() override;


protected:
    explicit GiftLayer(int priority) : m_nPriority(priority) {}
    bool initGift();

private:
    // What a result shows.
    void showResult(int result);
    void InitInput();

    int m_nPriority = 0;
    eng::Size m_screen;
    int m_nTimeOut = kTimeOut;
    eng::EditBox* m_pEditBox = nullptr;  // a child
    eng::Node* m_pButton = nullptr;
};
