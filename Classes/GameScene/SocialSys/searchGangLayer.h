#pragma once
// The small modal gang dialogs: create a gang (0 — a name of at most 5 characters, 0x0310, waits for
// its answer), publish the notice (1 — at most 50 characters, 0x0320, waits), dissolve (2 — 0x0315)
// and leave (3 — 0x0317), which send and close at once; the gang window shows their answers.
//
// The dialog claims and swallows every touch at its priority; in notice mode a touch that ends on the
// input area opens the keyboard. Its tips go on its parent, 20 above the screen centre. Closing
// inside an observer keeps it alive until the observer returns.

#include <string>

#include "GameScene/SocialSys/EditBoxLog.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/text/TextField.h"

namespace eng {
class EditBox;
class MenuItemSprite;
}  // namespace eng

class searchGangLayer : public eng::Layer, public EditBoxLog, public eng::TextFieldDelegate {
public:
    enum Mode : int { kCreate = 0, kNotice = 1, kDissolve = 2, kQuit = 3 };
    static constexpr int kInputTag = 100;
    static constexpr int kNameChars = 5;
    static constexpr size_t kNoticeChars = 50;
    static constexpr int kEditBoxPriority = -150;
    // The notice input's touch area, in dialog coordinates.
    static constexpr eng::Rect kNoticeArea{20, 90, 335, 100};

    static searchGangLayer* create(eng::Size size, int priority, int mode);
    ~searchGangLayer() override;

    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override {}
    void touchEnded(eng::Touch* touch) override;
    void registerWithTouchDispatcher() override;

    bool onTextFieldAttachWithIME(eng::TextField* sender) override;
    bool onTextFieldDetachWithIME(eng::TextField* sender) override;
    bool onTextFieldInsertText(eng::TextField* sender, const char* text, int len) override;
    bool onTextFieldDeleteBackward(eng::TextField* sender, const char* delText, int len) override { return false; }

    void CloseSys(eng::Ref* sender);
    void SearchLeagueReq(eng::Ref* sender);
    void PublishNoticeReq(eng::Ref* sender);
    void DissolvedGangReq(eng::Ref* sender);
    void QuitGangReq(eng::Ref* sender);
    void CreateLeagueRes(const eng::NotificationPayload& payload);
    void PublishNoticeRes(const eng::NotificationPayload& payload);

    // Seen by tests.
    int mode() const { return m_nMode; }
    int priority() const { return m_nPriority; }
    eng::Node* background() const { return m_pBackground; }
    eng::EditBox* nameBox() const { return m_pNameBox; }
    eng::TextField* noticeField() const { return m_pNotice; }
    eng::MenuItemSprite* actionButton() const { return m_pAction; }
    eng::MenuItemSprite* closeButton() const { return m_pClose; }

private:
    searchGangLayer() = default;
    bool init(eng::Size size, int priority, int mode);
    void initLayerInfo();
    void initPublishNoticeLayer();
    void initDissolvedGangLayer();
    void initQuitGangLayer();
    void initConfirmLayer(const char* question, const char* action, eng::ObjectSel handler);
    // The background centred on the dialog and the close button on it at (fw + dx, fh + dy).
    void addBackground(const char* picture, eng::Vec2 closeShift);
    void createTips(const char* text);
    void closeDialog();

    eng::Size m_size;
    int m_nPriority = 0;
    int m_nMode = 0;
    bool m_bClosed = false;
    eng::Node* m_pBackground = nullptr;
    eng::EditBox* m_pNameBox = nullptr;
    eng::TextField* m_pNotice = nullptr;
    eng::MenuItemSprite* m_pAction = nullptr;
    eng::MenuItemSprite* m_pClose = nullptr;
};
