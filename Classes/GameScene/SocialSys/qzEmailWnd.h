#pragma once
// The mail page of the social window: the first 50 mails of the mailbox with their envelopes, the
// content and attachments of the mail tapped, and the buttons take attachment, take all and delete
// all. It asks for the list when it is built and follows every mail reply while it is in the scene,
// also while hidden. Each entry keeps its mail's whole id.

#include <cstdint>

#include "UIComponent/CTaskListUI.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

struct mail_t;

namespace eng {
class MenuItemSprite;
}

class qzEmailWnd : public eng::ColorLayer, public CTaskListUIDataSource, public CTaskListDelegate {
public:
    static constexpr int kTouchPriority = -132;
    static constexpr int kMaxMails = 50;
    static constexpr size_t kShownContentBytes = 254;
    static constexpr eng::Size kItemSize{270, 50};
    static constexpr eng::Size kListSize{270, 250};
    static constexpr const char* kOpened = "ui/EmailSys/email_open.png";
    static constexpr const char* kClosed = "ui/EmailSys/email_close.png";
    static constexpr const char* kEmptyContent = "测试测试";
    enum Request : int { kList = 1, kTakeSelected = 2, kTakeAll = 3, kDeleteAll = 4 };

    static qzEmailWnd* create(eng::Size size);
    ~qzEmailWnd() override;

    virtual int getDefaultTouchPriority() const { return m_nDefaultTouchPriority; }
    virtual void setDefaultTouchPriority(int priority) { m_nDefaultTouchPriority = priority; }

    eng::Size listItemSize(CTaskListUI* list) override { return kItemSize; }
    CTaskListItemUI* listItemAtIndex(CTaskListUI* list, unsigned idx) override;
    unsigned numberOfListItem(CTaskListUI* list) override;
    void updateAllList(CTaskListUI* list) override;
    void listItemTouched(eng::Touch* touch, CTaskListUI* list, CTaskListItemUI* item) override;

    void optionCallback(eng::Ref* button);
    void requestServer(int kind);
    void responseEmailList(const eng::NotificationPayload& payload);
    void updateEmailContent(const mail_t& mail);

    CTaskListUI* mailList() const { return m_pList; }
    uint32_t selectedMail() const { return m_uSelectedMail; }
    eng::Node* contentPanel() const { return m_pContentPanel; }
    eng::MenuItemSprite* takeButton() const { return m_pTakeButton; }
    eng::MenuItemSprite* takeAllButton() const { return m_pTakeAllButton; }
    eng::MenuItemSprite* deleteAllButton() const { return m_pDeleteAllButton; }
    // The whole mail id and the opened flag an entry was drawn with.
    static uint32_t mailIdOf(const CTaskListItemUI* item);
    static bool openedOf(const CTaskListItemUI* item);

    void onEnter() override;
    void onExit() override;

protected:
    qzEmailWnd() = default;
    bool initWithSize(eng::Size size);

private:
    eng::MenuItemSprite* addButton(eng::Node* menu, const char* picture, eng::Vec2 at, const char* caption,
                                   const char* font);

    int m_nDefaultTouchPriority = 0;
    eng::Size m_size;
    eng::Node* m_pContentPanel = nullptr;  // children
    eng::Size m_contentSize;
    CTaskListUI* m_pList = nullptr;
    eng::MenuItemSprite* m_pTakeButton = nullptr;
    eng::MenuItemSprite* m_pTakeAllButton = nullptr;
    eng::MenuItemSprite* m_pDeleteAllButton = nullptr;
    // The entry last tapped, as it was drawn; cleared by every mail reply.
    uint32_t m_uSelectedMail = 0;
    bool m_bSelectedOpened = false;
};
