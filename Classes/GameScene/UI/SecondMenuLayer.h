#pragma once
// The panel of buttons that drops down under one of the HUD's first-menu buttons: the playing menu
// (kind 1: competitions, awards, events, with count badges), the cultivation menu (2) and the
// function menu (3). A button posts the notification by which the HUD opens the window; the panel
// stays open. It swallows every touch at its priority; one that begins outside it closes it, and so
// does a server-forced map change ("severs_replace_map").

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/text/TextLabel.h"

class SecondMenuLayer : public eng::Layer {
public:
    enum Kind { kPlaying = 1, kCultivation = 2, kFunction = 3 };
    static constexpr int kBackgroundTag = 10001;
    static constexpr int kTipZ = 100;
    static constexpr float kBadgeSeconds = 2.0f;

    static SecondMenuLayer* create(eng::Size size, int priority, int kind);
    ~SecondMenuLayer() override;

    // Button i (from 1) of a panel of that height.
    static eng::Vec2 buttonPlace(int i, float height);
    bool isFunctionOpen(int function);
    void CreateTips(const char* text, int value);
    void CloseMenuLayer();
    void updateCount(float dt);
    // Hides the playing buttons whose gate level is above the player's and closes the gaps.
    void pFunctionVisibleWithLevel();

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch*) override {}
    void touchEnded(eng::Touch*) override {}

    int kind() const { return m_kind; }
    eng::Node* button(int i) const;
    // The badge of a playing button (1, 2, 6, 7) or of the mail button; nothing when it has none.
    eng::Node* badge(int i) const;

protected:
    SecondMenuLayer() = default;
    bool initPanel(eng::Size size, int priority, int kind);

private:
    void createPlayingLayerBtn();
    void createCultivationLayerBtn();
    void createFunctionLayerBtn();
    eng::Node* addButton(int i, const char* picture);
    eng::Node* addBadge(eng::Node* item, int count);
    void buttonTapped(eng::Ref* sender);
    void onServerMove(const eng::NotificationPayload&) { CloseMenuLayer(); }

    eng::Size m_size;
    int m_priority = 0;
    int m_kind = 0;
    eng::WeakHandle<eng::Node> m_buttons[8];
    eng::WeakHandle<eng::Node> m_badges[8];
    eng::WeakHandle<eng::TextLabel> m_counts[8];
};
