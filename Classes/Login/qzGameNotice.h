#pragma once
// The notice and login screen: logo, version, the login button and, once the server list came, the
// enter-game button with the automatically chosen server. Drives the login road: channel login on
// the Java side, the token check with the web service, connect and login, server list, then the
// loading screen or role creation.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

struct serverres_s;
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
    // The web service's answer to the token check; 0 stops the login.
    int verifyLogin(std::string_view answer);

    // The login road.
    void loginThroSP(eng::Ref* sender);
    void checkSpLoginStatus(float dt);
    void loginGameCallBack(eng::Ref* sender);
    void loginNotifyCallback(eng::Ref* object);
    void requestServerList();
    void responseServerList(eng::Ref* object);
    void responseRole(eng::Ref* object);
    void callBack(eng::Ref* sender);
    void serverCallBack(eng::Ref* sender);
    void beforeEnterGame();
    void onBeginGame(eng::Ref* object);
    void ReplaceMapScene(eng::Ref* object);
    void requestRole();
    void onUpdateComplete(eng::Ref* object) {}

    void keyBackClicked() override;
    void onEnter() override;
    void onExit() override;

    // The automatic choice among the listed servers, or nothing.
    static const serverres_s* chooseServer();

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
};
