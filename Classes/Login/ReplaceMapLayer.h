#pragma once
// The invisible layer of the world's HUD that owns leaving the current map: a window's
// "replace_map_req" becomes the map-change request of its destination (0x0500 towns and fields,
// 0x0507 the arena, 0x0511 the divine-beast ground, 0x0509 other game copies) with the map layer in
// pending mode (released again when the request cannot be sent or is refused); the server's move
// covers the world with the loading screen, whose end posts "REPLACE_MAP" for the map layer to
// rebuild. At creation a loading cover hides the world until the
// player's data are complete. It also opens the connection-loss dialog on "NO_NETWORK" and on the
// server's off-line notice, the treasure-map window and the treasure-boss notice, and ends the app
// on the back key.
//
// One loading screen at a time: a screen that takes the slot removes the one it replaces, so no
// forgotten cover swallows touches; a connection dialog removes the kept cover, which would lie
// above it and take its touches. Children are placed anchored at their centre.

#include <cstdint>
#include <string>

#include "Common/records/map.h"
#include "GameScene/UI/LoadingProgressLayer.h"
#include "Login/ReGetNetWorkLayer.h"
#include "engine/base/Geometry.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

struct player_subset;
class XMLParser;

class ReplaceMapLayer : public eng::Layer {
public:
    static constexpr int kOffLineTag = 53;
    static constexpr int kTreasureTag = 55;
    static constexpr int kNoticeTag = 80;
    static constexpr int kLoadingZ = 50;
    static constexpr int kDialogZ = 40;
    static constexpr int kNoticeZ = 10;
    static constexpr int kTreasureZ = 5;
    static constexpr int kLoadingPriority = -146;
    static constexpr int kDialogPriority = -142;
    static constexpr int kTreasurePriority = -133;
    static constexpr float kTreasureScale = 0.86f;
    static constexpr float kNoticeRise = 50;
    static constexpr float kNoticeSeconds = 3;
    static constexpr int kNoticeFontSize = 20;
    static constexpr uint16_t kTownChangeCmd = 0x0500;
    static constexpr uint16_t kArenaChangeCmd = 0x0507;
    static constexpr uint16_t kGameCopyChangeCmd = 0x0509;
    static constexpr uint16_t kBeastGroundChangeCmd = 0x0511;
    static constexpr const char* kNoticePicture = "ui/public/ui_bg_warningBg.png";
    static constexpr const char* kFont = "DFYuanW7-GB2312.ttf";

    static ReplaceMapLayer* create(int priority);
    ~ReplaceMapLayer() override;

    // Claims every touch that begins, without swallowing it.
    bool touchBegan(eng::Touch*) override { return true; }
    void registerWithTouchDispatcher() override;
    void keyBackClicked() override;

    // --- observers ---
    void ReplaceReq(const eng::NotificationPayload& payload);
    // The server refused the change ("map_change_refused"): the units kept aside for it are
    // released on the map the player stands on.
    void ChangeRefused(const eng::NotificationPayload&);
    void GetPkPlayerInfo(const eng::NotificationPayload& payload);
    void ShowProgress(const eng::NotificationPayload& payload);
    void OverProgress(const eng::NotificationPayload&);
    void InitPlayerComplate(const eng::NotificationPayload&);
    void NoNetwork(const eng::NotificationPayload&);
    void fromServerNotice(const eng::NotificationPayload&);
    void ChangeWindowType(const eng::NotificationPayload&);
    void ShowTrasureMapWindows(const eng::NotificationPayload& payload);
    void TreasureMapNotice(const eng::NotificationPayload& payload);
    // One notice at a time, rising over 3 s; nothing while one is shown or without its picture.
    void NoticeLabel(const std::string& text);

    // --- state ---
    LoadingProgressLayer* loadingScreen() const { return m_loading.get(); }
    const replace_map_req_s& currentChange() const { return m_change; }
    int32_t mapAtRequest() const { return m_fromMap; }
    const arena_enter_req_s& arenaChallenge() const { return m_challenge; }
    ReGetNetWorkLayer* networkDialog() const { return m_networkDialog.get(); }

protected:
    ReplaceMapLayer() = default;
    bool init_(int priority);

private:
    void keepLoadingScreen(LoadingProgressLayer* screen);
    void dropLoadingScreen();
    // The node anchored at its centre at the point of this layer.
    static void centre(eng::Node* node, eng::Vec2 at);
    eng::Vec2 visibleCentre() const;
    void openDialog(int mode, int tag);

    int m_priority = 0;
    eng::Size m_visible;
    XMLParser* m_strings = nullptr;
    player_subset* m_player = nullptr;
    eng::WeakHandle<LoadingProgressLayer> m_loading;
    replace_map_req_s m_change{};
    int32_t m_fromMap = 0;
    arena_enter_req_s m_challenge{};
    eng::WeakHandle<ReGetNetWorkLayer> m_networkDialog;
};
