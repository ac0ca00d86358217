#pragma once
// The two dialogs of the gang divine beast, drawn at 800 × 480 on a transparent layer that claims and
// swallows every touch at its own priority: the rules window, whose start button sends a member of
// sufficient level to the beast's map, and the activation dialog, whose start button lets the gang
// leader start the fight once a day. Both close with "music/effcet/close.mp3".

#include "GameScene/ActivitySys/ActivityKit.h"

class ShenShouDialog : public AwardLayer {
public:
    static constexpr const char* kCloseSound = "music/effcet/close.mp3";
    static constexpr uint32_t kBeastMap = 500002;

    bool touchBegan(eng::Touch* touch) override { return true; }
    void CloseLayer(eng::Ref* sender);
    // The rising notice on the dialog (2 s).
    void Notice(std::string_view text);

    // Seen by tests.
    eng::MenuItemSprite* startButton() const { return m_pStart; }
    eng::MenuItemSprite* closeButton() const { return m_pClose; }

protected:
    ShenShouDialog() = default;
    bool initDialog(int priority);
    // The close and start buttons ("开始挑战", 24 on both images) in one menu at `menuPriority`.
    void addButtons(eng::Vec2 close, eng::Vec2 start, int menuPriority, eng::ObjectSel startAction);
    eng::Node* addPicture(const char* name, eng::Vec2 anchor, eng::Vec2 at, int z = 0);

    eng::MenuItemSprite* m_pStart = nullptr;
    eng::MenuItemSprite* m_pClose = nullptr;
};

// The beast map's requests: {500002, own gang id}.
void sendBeastRequest(uint16_t cmd);
