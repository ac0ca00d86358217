#pragma once
// The modal dialog about losing the game: the connection dropped (reconnect and log in again in
// the background), quitting, the server taking the player off line, and leaving a game copy. It
// swallows every touch at its priority while it is open.

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Selector.h"
#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
}

class ReGetNetWorkLayer : public eng::Layer {
public:
    enum Mode {
        kNoNetwork = 1,
        kQuit = 2,
        kOtherLogin = 3,
        kServerDown = 4,
        kLinkTimeout = 5,
        kLeaveGameCopy = 6,
        kReloginRefused = 7,
    };
    static constexpr float kWidth = 800;
    static constexpr float kHeight = 480;
    static constexpr float kReconnectInterval = 0.5f;
    static constexpr uint32_t kArenaMapId = 500000;

    // Modes 1 to 7; nothing when the layer cannot be made.
    static ReGetNetWorkLayer* create(int priority, int mode);
    ~ReGetNetWorkLayer() override = default;

    // Called by mode 6 with the object argument 1 (leave) or null (stay).
    void SetCallBack(eng::Ref* target, eng::ObjectSel selector);
    template <class T>
    void SetCallBack(T* target, void (T::*selector)(eng::Ref*)) {
        SetCallBack(target, eng::sel(selector));
    }

    void ReGetNetWork(eng::Ref* sender);
    void reconnectStep(float dt);
    // The relogin request (relogin flag 1) from the stored user id over a new link; false when the
    // stored id is 1 or the link is not up, and nothing is sent.
    static bool sendRelogin();
    void EndGame(eng::Ref* sender);
    void reLogin(eng::Ref* sender);
    void CloseLayer(eng::Ref* sender);
    void LeaveGamecopy(eng::Ref* sender);
    void LeaveGamecopyCancel(eng::Ref* sender);

    // The map's "map_name" cell; empty when the table has none.
    const char* GetMapNameWithid(uint32_t mapId);

    bool touchBegan(eng::Touch* touch) override { return true; }
    void touchMoved(eng::Touch* touch) override {}
    void touchEnded(eng::Touch* touch) override {}
    void registerWithTouchDispatcher() override;

    eng::Sprite* waitingAnimation() const { return m_pWait; }
    int mode() const { return m_mode; }
    int priority() const { return m_nPriority; }

protected:
    ReGetNetWorkLayer() = default;
    bool init_(int priority, int mode);

private:
    void showWaiting();
    void addLeaveMessage();
    void callBack(intptr_t value);

    int m_nPriority = 0;
    int m_mode = 0;
    eng::Sprite* m_pWait = nullptr;  // a child while set
    eng::WeakHandle<eng::Ref> m_callbackTarget;
    eng::ObjectSel m_callback = nullptr;
    char m_mapName[128] = {};
};
