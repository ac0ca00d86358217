/*
 * Declares a touch layer that also acts as a text-field delegate, so touches and edits reach one
 * object. login() and requestServerList() return nothing; server answers come back through the two
 * handlers that take a notification payload. The accessors give out the controls as bare pointers.
 */
#pragma once
// An account-and-password login screen that nothing opens: it sends the login request, asks for
// the server list on success and hands over to the server list.

#include <string>
#include <string_view>

#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/text/TextField.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

class qzCLogin : public eng::Layer, public eng::TextFieldDelegate {
public:
    // Setting holding the numeric login token this screen sends.
    static constexpr const char* kTokenSetting = "account_login_token";

    static qzCLogin* create();
    static eng::Scene* scene();
    // Deletes none of the controls, because the members below are plain pointers and release
    // nothing when the screen dies.
    ~qzCLogin() override = default;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void login(eng::Ref* sender);
    void requestServerList();
    void loginNotifyCallback(const eng::NotificationPayload& payload);
    void responseServerList(const eng::NotificationPayload& payload);
    void setTipsString(std::string_view text);

    // These six take the sender argument of a menu callback, so they can be bound to buttons, and
    // pressing such a button has no effect.
    void registerAccout(eng::Ref*) {}
    void modifyPassword(eng::Ref*) {}
    void findPassword(eng::Ref*) {}
    void sysSetting(eng::Ref*) {}
    void officialWeb(eng::Ref*) {}
    void aboutUs(eng::Ref*) {}

    bool touchBegan(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;

    bool onTextFieldInsertText(eng::TextField* sender, const char* text, int len) override;
    bool onTextFieldDeleteBackward(eng::TextField* sender, const char* delText, int len) override;

    // Each pointer starts out null, so a caller must check it before the screen is set up.
    eng::TextField* accountField() const { return m_pAccount; }
    eng::TextField* passwordField() const { return m_pPassword; }
    eng::TextLabel* passwordMask() const { return m_pMask; }
    eng::MenuItem* loginButton() const { return m_pLoginBtn; }
    eng::MenuItem* registerButton() const { return m_pRegisterBtn; }
    const std::string& lastTip() const { return m_sLastTip; }

protected:
    // Kept from outside callers, who have to go through create() to get an instance.
    qzCLogin() = default;

private:
    eng::Size m_size;
    eng::Node* m_pTipBg = nullptr;
    eng::MenuItem* m_pLoginBtn = nullptr;
    eng::MenuItem* m_pRegisterBtn = nullptr;
    eng::Node* m_pEditBg = nullptr;
    eng::TextField* m_pAccount = nullptr;
    eng::TextField* m_pPassword = nullptr;
    eng::TextLabel* m_pMask = nullptr;
    std::string m_sLastTip;
};
