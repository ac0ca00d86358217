#pragma once
// The dialog over a dead own player: revive in place (needs one revive item, goods 99401, in the
// bag) or go back. Each choice sends the revive request 0x0704 and closes; the server's answer
// ("revivie_noty") brings the player back. A request the connection could not write leaves the
// dialog up, so the player can choose again. The dialog is modal: it takes every touch that begins.
//
// Its area is 800 × 480 whatever the window; its buttons' menu sits two priority steps before it.

#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/base/Selector.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

class DeathLayer : public eng::ColorLayer {
public:
    static constexpr uint32_t kReviveGoodsId = 99401;
    static constexpr uint16_t kReviveCmd = 0x0704;
    static constexpr uint16_t kModeInPlace = 1;
    static constexpr uint16_t kModeBack = 2;
    static constexpr uint16_t kModeGold = 3;
    static constexpr float kWidth = 800;
    static constexpr float kHeight = 480;
    static constexpr int kWarningZ = 3;
    static constexpr float kWarningSeconds = 3;
    static constexpr const char* kFont = "DFYuanW7-GB2312.ttf";
    static constexpr const char* kBackground = "ui/public/ui_bg_comfirmTips.png";
    static constexpr const char* kReviveButton = "ui/public/ui_btn_red2.png";
    static constexpr const char* kBackButton = "ui/public/ui_btn_blue2.png";
    static constexpr const char* kWarningPicture = "ui/public/ui_bg_warningBg.png";

    static DeathLayer* create(int touchPriority);
    bool init(int touchPriority);

    bool touchBegan(eng::Touch*) override { return true; }

    // The close callback, called with no sender before the dialog leaves; its target is held weakly.
    void SetCallBack(eng::Ref* target, eng::ObjectSel callback);
    template <class T>
    void SetCallBack(T* target, void (T::*f)(eng::Ref*)) {
        SetCallBack(target, eng::sel(f));
    }

    void PlaceReviveCallBack(eng::Ref* sender);
    void BackReviveCallBack(eng::Ref* sender);
    void GlodReviveCallBack(eng::Ref* sender);
    void CloseTipsLayer(eng::Ref* sender);
    void NotiveWord();
    void RemoveNotice();

    eng::MenuItem* reviveItem() const { return m_reviveItem.get(); }
    eng::MenuItem* backItem() const { return m_backItem.get(); }
    eng::Sprite* warningPicture() const { return m_warningPicture.get(); }
    eng::TextLabel* warningLabel() const { return m_warningLabel.get(); }
    int priority() const { return m_priority; }

protected:
    DeathLayer() = default;

private:
    void addLine(const char* key, eng::Vec2 at);
    eng::MenuItem* makeButton(const char* picture, const char* key, eng::Vec2 at, eng::ObjectSel callback);
    bool hasReviveItem() const;
    // False when the connection could not write the request.
    bool sendRevive(uint16_t mode);

    int m_priority = 0;
    eng::WeakHandle<eng::Sprite> m_warningPicture;
    eng::WeakHandle<eng::TextLabel> m_warningLabel;
    eng::WeakHandle<eng::MenuItem> m_reviveItem;
    eng::WeakHandle<eng::MenuItem> m_backItem;
    eng::WeakHandle<eng::Ref> m_closeTarget;
    eng::ObjectSel m_closeCallback = nullptr;
};
