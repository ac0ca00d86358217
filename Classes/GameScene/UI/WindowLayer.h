#pragma once
// The bag window frame the HUD's bag button opens: an 800 × 480 modal frame (every touch taken at
// its priority) with a close button and the "bag" tab, hosting the bag panel on the right and the
// equipment panel on the left. While an item operation it hosts waits for the server it shows one
// waiting overlay (served first, 20 priority steps lower) for at most 5 s; a second request while it
// is up keeps that overlay and starts the 5 s again.

#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

class WindowLayer : public eng::Layer {
public:
    static constexpr eng::Size kSize{800, 480};
    static constexpr float kWaitSeconds = 5.0f;
    static constexpr int kWaitZ = 10;
    static constexpr int kWaitPriorityStep = 20;

    // Nothing when the layer cannot be initialised.
    static WindowLayer* create(int priority);
    ~WindowLayer() override;
    bool init(int priority);

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch*) override {}
    void touchEnded(eng::Touch* touch) override;

    void ShowBagLayer(eng::Ref* sender);
    void CloseBagBgLayer(eng::Ref* sender = nullptr);
    void ShowWaitLayer(const eng::NotificationPayload& = {});
    void CloseWaitLayer(const eng::NotificationPayload& = {});
    void WaitScheldue(float dt);
    void close(const eng::NotificationPayload&) { CloseBagBgLayer(); }
    // Page switches nothing connects.
    void ShowPropertyLayer(eng::Ref* sender);
    void ShowPurseLayer(eng::Ref* sender);
    void ShowVesselLayer(eng::Ref*) {}
    void ShowSkillLayer(eng::Ref*) {}

    eng::Node* bagPanel() const { return m_bag.get(); }
    eng::Node* equipmentPanel() const { return m_figure.get(); }
    eng::Node* waitLayer() const { return m_wait.get(); }

protected:
    WindowLayer() = default;

private:
    void addButtons(eng::Node* background);

    int m_priority = 0;
    eng::WeakHandle<eng::Node> m_bag;
    eng::WeakHandle<eng::Node> m_figure;
    eng::WeakHandle<eng::Node> m_wait;
};
