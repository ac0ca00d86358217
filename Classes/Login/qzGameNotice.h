#pragma once
// The notice and login screen: logo, version, the login button and, once the server list came, the
// enter-game button with the automatically chosen server. Drives the login road: channel login on
// the Java side, the token check with the web service, connect and login, server list, then the
// loading screen or role creation.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/Geometry.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

struct login_req_s;
namespace eng {
class MenuItem;
class NineSliceSprite;
class Scene;
class Sprite;
class TextLabel;
}  // namespace eng

class qzGameNotice : public eng::ColorLayer {
public:
    static qzGameNotice* create();
    // A scene holding only this layer.
    static eng::Scene* scene();
    ~qzGameNotice() override;
    bool init() override;

    // Mode 1 (back from the server list): the enter-game state with the chosen server's name.
    void updateContent(int mode);
    // One line of status text; it stays until the next one.
    void setTipsString(std::string_view text);
    // After a failed package download: the login button comes back with the tip, and tapping it
    // has the update screen check again instead of logging in.
    void offerUpdateRetry(std::string_view tip);
    // The web service's answer to the token check; 0 stops the login.
    int verifyLogin(std::string_view answer);

    // The login road.
    void loginThroSP(eng::Ref* sender);
    void checkSpLoginStatus(float dt);
    void loginGameCallBack(eng::Ref* sender);
    void loginNotifyCallback(const eng::NotificationPayload& payload);
    void requestServerList();
    void responseServerList(const eng::NotificationPayload& payload);
    void responseRole(const eng::NotificationPayload& payload);
    void callBack(eng::Ref* sender);
    void serverCallBack(eng::Ref* sender);
    void beforeEnterGame();
    void onBeginGame(const eng::NotificationPayload& payload);
    void ReplaceMapScene(const eng::NotificationPayload& payload);
    void requestRole();
    void onUpdateComplete(const eng::NotificationPayload& payload) {}

    void keyBackClicked() override;
    void onEnter() override;
    void onExit() override;

    // The login request from the stored user id, the session id and the channel id; texts that
    // do not fit their fields are cut on a character boundary.
    static void fillLoginRequest(login_req_s& req, uint32_t userId, uint8_t relogin, uint32_t serverId);
    // The turning "Loading_wait" sprite of the login screens; nothing when it cannot be made.
    static eng::Sprite* createWaitingSprite();
    // The stored user id ("user_id", kept as an int) as the wire reads it.
    static uint32_t storedUserId();

    // What the screen shows (tests and the screens that hand over).
    eng::MenuItem* loginButton() const { return m_pLoginBtn; }
    eng::MenuItem* enterGameButton() const { return m_pEnterBtn; }
    eng::MenuItem* serverChoiceItem() const { return m_pServerItem; }
    eng::TextLabel* serverNameLabel() const { return m_pServerName; }
    eng::TextLabel* versionLabel() const { return m_pVersion; }
    eng::NineSliceSprite* tipBackground() const { return m_pTipBg; }
    // The text of the tip shown, empty before the first.
    std::string tipText() const;
    eng::Sprite* waitingAnimation() const { return m_pWait; }
    int linkResult() const { return m_nLinkResult; }

protected:
    qzGameNotice();

private:
    void layout();
    void showEnterGame();
    void showWaiting();
    void removeWaiting();
    void sendLogin();
    void sendChooseRole(uint32_t uid);

    eng::Size m_visibleSize;
    eng::NineSliceSprite* m_pTipBg = nullptr;  // a child while set
    eng::TextLabel* m_pTip = nullptr;          // a child of the tip background while set
    eng::MenuItem* m_pLoginBtn = nullptr;      // descendants while set
    eng::MenuItem* m_pEnterBtn = nullptr;
    eng::MenuItem* m_pServerItem = nullptr;
    eng::TextLabel* m_pServerName = nullptr;
    eng::TextLabel* m_pVersion = nullptr;
    eng::Sprite* m_pWait = nullptr;
    int m_nLinkResult = -1;
    int m_nPollCount = 0;
    bool m_bUpdateRetry = false;
};
