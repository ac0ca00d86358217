#pragma once
// The NPC line box: a full-screen overlay in which the lines of a task's accept or hand-in dialogue
// play one segment per tap, with the speaker's portrait and name; a grey background, a head piece
// sliding down from the top and the panel sliding up from the bottom. The HUD keeps one box for its
// life, adds it on "show_task_talk_wnd" (setting the dialogue kind and page 0, then updateContent)
// and takes it off on "hid_task_talk_wnd".
//
// Dialogue text: segments opened by "*" (the NPC speaks) or "#" (the player); within a segment a
// common part may be followed by job variants, "@" for job 1 and "$" for job 2, "&" ending one. The
// tap after the last segment posts "hid_task_talk_wnd" and then "show_task_content_wnd" (the NPC
// dialog on the task's page). While up the box takes every touch, at -134.

#include <cstdint>
#include <string>

#include "GameScene/UI/SystemWindows.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace eng {
class Animation;
class Sprite;
class TextLabel;
}  // namespace eng

class qzCNpcTalkWnd : public eng::ColorLayer, public window_hooks::LineBox {
public:
    static constexpr int kTouchPriority = -134;
    static constexpr int kTextTag = 100;
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kIndicatorDelay = 0.15f;
    static constexpr int kIndicatorFrames = 11;
    static constexpr const char* kPanel = "scene/tasksys/task_dialog_bk.png";
    static constexpr const char* kHeadPiece = "scene/tasksys/task_dialog_bk_head.png";
    static constexpr const char* kGreyBackground = "scene/tasksys/task_gray_bk.png";
    static constexpr const char* kIndicatorFrame = "ui_task_takl_%02d.png";

    // Dialogue kinds (the payload of "show_task_talk_wnd").
    enum Kind : int { kDailyAccept = 0x0A, kDailyComplete = 0x0B, kMainAccept = 0x10, kMainComplete = 0x11 };

    // The argument is not used.
    static qzCNpcTalkWnd* create(int);
    // Puts the box in the HUD's slot.
    static void install();
    ~qzCNpcTalkWnd() override;
    bool init() override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch*) override { return true; }
    void touchMoved(eng::Touch*) override {}
    void touchEnded(eng::Touch*) override;
    void touchCancelled(eng::Touch*) override {}

    // --- the HUD's hooks ---
    void setDialogueKind(int kind) override { m_nMode = kind; }
    int dialogueKind() const override { return m_nMode; }
    void setPageIndex(int page) override { m_nSegments = page; }
    int pageIndex() const override { return m_nSegments; }
    bool hidesHud() const override { return m_bHasText; }
    // The next segment of the current task's dialogue (a new one at page 0), or its end.
    void updateContent(int) override;

    void confirmCallback(eng::Ref*) {}
    void cancelCallback(eng::Ref*);

    // --- state, for tests ---
    eng::Sprite* portrait() const { return m_pPortrait; }
    eng::Sprite* panel() const { return m_pPanel; }
    eng::Sprite* headPiece() const { return m_pHeadPiece; }
    eng::TextLabel* textLabel() const { return m_pTextLabel; }
    eng::TextLabel* nameLabel() const { return m_pNameLabel; }
    eng::Sprite* indicator() const { return m_pIndicator; }
    int readPosition() const { return m_nReadPos; }

private:
    qzCNpcTalkWnd() = default;

    void startDialogue(int taskId, int type);
    std::string nextSegment();
    void showSpeaker(bool npcSpeaks, int taskId, int type);
    void runIndicator();

    eng::Sprite* m_pPortrait = nullptr;  // children (or descendants) for the box's life
    eng::Sprite* m_pPanel = nullptr;
    eng::Sprite* m_pHeadPiece = nullptr;
    eng::Sprite* m_pGreyBackground = nullptr;
    eng::TextLabel* m_pTextLabel = nullptr;
    eng::TextLabel* m_pNameLabel = nullptr;
    int m_nMode = 0;
    int m_nSegments = 0;
    std::string m_strDialogue;
    int m_nReadPos = 0;
    eng::Vec2 m_typingOrigin;
    bool m_bHasText = true;
    eng::Sprite* m_pIndicator = nullptr;  // a child when there is one
    eng::RefPtr<eng::Animation> m_pIndicatorAnimation;
};
