#pragma once
// The HUD's status block: the own player's head frame in the top left corner (portrait, level, VIP
// badge, HP and MP bars), the experience bar across the bottom edge, the combat power under the head
// frame, the captain banner, the floating combat-power change, the MP-short warning, and the target
// block of the other player last tapped on the map with its action popup.
//
// It never asks the server for its values: it reads the own player record and redraws on the
// notifications of the packet handlers, the map and the fight logic. It repairs the shared record
// where the values cannot be drawn (job and sex, zero maxima, HP above its maximum, MP cut to its
// maximum), so every other window sees the repairs.
//
// Touch: a targeted handler at the given priority that claims, and swallows, only the touches inside
// the head frame or the target frame; the menus inside take their own taps first.

#include <cstdint>

#include "Common/records/map.h"
#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"

class Player;
struct player_subset;

class BloodLayer : public eng::ColorLayer {
public:
    using Payload = eng::NotificationPayload;

    static constexpr int kHeadTag = 1013;
    static constexpr int kVipTag = 1014;
    static constexpr int kTargetTag = 1010;
    static constexpr int kPopupTag = 1011;
    static constexpr int kCaptainTag = 101;
    static constexpr int kDigitTagBase = 20;
    static constexpr int kPowerChangeZ = 200;
    static constexpr int kInfoWindowZ = 10;
    static constexpr float kFrameScale = 0.7f;
    static constexpr const char* kFont = "DFYuanW7-GB2312.ttf";
    static constexpr const char* kLevelUpSound = "music/effect/shengji.mp3";

    // Nothing when the colour layer cannot be made.
    static BloodLayer* create(eng::Size size, int priority);
    ~BloodLayer() override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch*) override {}
    void touchEnded(eng::Touch*) override {}

    // --- observers ---
    void updatePlayerMorelAndFate(const Payload&) { updatePlayerMorelAndFate(); }
    void MPNotEnoughAction(const Payload&);
    void FightInfo(const Payload& p);
    void PlayerLevelUp(const Payload&);
    void RewardExp(const Payload&);
    void UpDatePlayerData(const Payload& p);
    void ChangPlayerVIPLevel(const Payload& p);
    void ShowCaptainBanner(const Payload&);
    void showPlayerBlood(const Payload& p);
    void CleanOtherPlayerBg(const Payload& p);
    void ReplaceMap(const Payload&) { removeTarget(); }
    void ShowOtherPlayerInfoLayer(const Payload& p);

    // --- drawing ---
    void updatePlayerMorelAndFate();
    // The digits of a value in a frame, most significant first; none for 0.
    void showPicNum(uint32_t value, eng::Node* frame);
    // The rising, fading change of the combat power on the HUD; nothing for 0.
    void showPlayerEffectChange(int change);
    void ShowPlayerInfoList(eng::Ref* sender);
    void PlayerIconTapped(eng::Ref* sender);

    // Decimal digits of a value: 0 for 0.
    static int calcuNumDigit(uint32_t value);

    // --- what tests read ---
    eng::Sprite* headFrame() const { return m_head.get(); }
    eng::Sprite* hpBar() const { return m_hpBar.get(); }
    eng::Sprite* mpBar() const { return m_mpBar.get(); }
    eng::TextLabel* hpLabel() const { return m_hpLabel.get(); }
    eng::TextLabel* mpLabel() const { return m_mpLabel.get(); }
    eng::TextLabel* levelLabel() const { return m_levelLabel.get(); }
    eng::ProgressTimer* expBar() const { return m_expBar.get(); }
    eng::TextLabel* expLabel() const { return m_expLabel.get(); }
    eng::Sprite* powerFrame() const { return m_powerFrame.get(); }
    eng::Sprite* warning() const { return m_warning.get(); }
    int digitCount() const { return m_digitCount; }
    uint32_t selectedRoleId() const { return m_selectedId; }

protected:
    BloodLayer() = default;
    bool init(eng::Size size, int priority);

private:
    void initPlayerBaseInfo();
    void buildHeadFrame();
    void buildExperience();
    void addObservers();
    void requestGangMembers();
    void drawBar(eng::Sprite* bar, eng::Size full, uint32_t value, uint32_t maximum);
    void addVipBadge();
    void animateExp(float seconds, bool throughFull);
    void warningDone(eng::Node* warning);
    void removeTarget();
    eng::Node* hud() const { return parent(); }

    player_subset* m_pPlayer = nullptr;
    eng::Size m_size;
    eng::Size m_winSize;
    eng::Size m_visibleSize;
    int m_priority = 0;

    eng::WeakHandle<eng::Sprite> m_head;
    eng::WeakHandle<eng::Sprite> m_hpBar;
    eng::WeakHandle<eng::Sprite> m_mpBar;
    eng::WeakHandle<eng::TextLabel> m_hpLabel;
    eng::WeakHandle<eng::TextLabel> m_mpLabel;
    eng::WeakHandle<eng::TextLabel> m_levelLabel;
    eng::WeakHandle<eng::Sprite> m_expBg;
    eng::WeakHandle<eng::ProgressTimer> m_expBar;
    eng::WeakHandle<eng::TextLabel> m_expLabel;
    eng::WeakHandle<eng::Sprite> m_powerFrame;
    eng::WeakHandle<eng::Sprite> m_warning;
    eng::Size m_hpBarSize;
    eng::Size m_mpBarSize;
    int m_digitCount = 0;
    bool m_powerShown = false;
    int m_lastLevel = 0;

    // The tapped player: a weak handle, its role id and a copy of its map record taken at the tap.
    eng::WeakHandle<Player> m_selected;
    uint32_t m_selectedId = 0;
    map_player_r_subset m_selectedRecord{};
};
