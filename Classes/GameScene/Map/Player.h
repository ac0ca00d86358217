#pragma once
// A player on the map: the own player (green name, automatic-walk marker, position report, light-body
// jump, orange-equipment aura, its observers) or another player the server announces. Each keeps a
// copy of its 52-byte map record; its model follows the sex and job bits of the record's role id.

#include <cstdint>
#include <string>

#include "Common/records/map.h"
#include "GameScene/Map/Unit.h"
#include "engine/events/NotificationCenter.h"

struct player_subset;

class Player : public Unit {
public:
    static constexpr int kTouchPriority = -1;
    static constexpr int kAutoMoveTag = 20;
    static constexpr int kAuraTags[3] = {20, 21, 22};
    static constexpr float kAutoMoveMarkY = 140;
    static constexpr float kReportInterval = 1;
    static constexpr float kReportDistance = 120;
    static constexpr uint16_t kPositionReportCmd = 0x0506;
    static constexpr float kGhostJumpHeight = 90;
    static constexpr const char* kAutoMovePicture = "ui/ui_auto_move.png";

    static Player* create(MapManagerLayer* layer, uint32_t roleId, const map_player_r_subset& record);
    ~Player() override;

    // Own player only: the position report every second and the four observers.
    void InitCCNotificationCenter();
    void RemoveCCNotificationCenter();
    void StartAutoMoveAction(const eng::NotificationPayload&);
    void StopAutoMoveAction(const eng::NotificationPayload&);
    void VesselCallBack(const eng::NotificationPayload&);
    void TouchCallBack(eng::Ref*);
    using Unit::SetBlood;
    // From HP / HP maximum of the player record; a maximum of 0 shows a full bar.
    void SetBlood();
    eng::Vec2 GetPlayerPosition() const { return position(); }
    bool PointInMap(eng::Vec2 p) const;
    void SendPositionToServer(float dt);

    // The light-body jump: the jump skill without ghost, the HUD's move with it.
    void JumpAction(eng::Vec2 point) { JumpAction(point, false); }
    void JumpAction(eng::Vec2 point, bool ghost);
    void JumpGhost(bool ghost);
    void JumpPathSchedule(float dt);
    void JumpCallBack();
    // A jump stopped in flight: onto the straight line from its start to its target, where the
    // flight had got to after the seconds given, without ghost or hidden shadow.
    void LandJump(float seconds);
    void CloseSchedule();
    void RemoveJump();
    eng::SpriteFrame* GetJumpSpriteFromDirection(int facing) const;
    float jumpDuration() const { return m_jumpDuration; }
    eng::SpriteBatchNode* jumpBatchNode() const { return m_jumpBatch.get(); }
    eng::Sprite* ghost() const { return m_ghost.get(); }

    // The orange-equipment aura for a count of orange pieces.
    void OrangeSpecial(int count);
    void RunSpecialAction(eng::Sprite* node, int level, const std::string& prefix);
    void WordAction();
    void LoadFromDB(const void*) {}

    const map_player_r_subset& record() const { return m_record; }
    map_player_r_subset& record() { return m_record; }
    // The model of the jump texture and the aura ("hsnan_36_2" by default).
    const std::string& playerModel() const { return m_playerModel; }
    // The aura frames' prefix: the model for jobs 1 and 2, "" otherwise.
    std::string auraPrefix() const;
    eng::Vec2 lastReported() const { return m_lastReported; }
    int32_t mapIdAtCreation() const { return m_mapIdAtCreation; }

    // The body's model for a sex and job; "hsnan_36_1" for any other pair.
    static std::string bodyModel(int sex, int job);

protected:
    Player(MapManagerLayer* layer, uint32_t roleId, const map_player_r_subset& record);

private:
    void jumpStart(eng::Vec2 point);
    // The ghost, afterimages and hidden shadow of a jump go.
    void endJump();
    void standAfterJump(float);

    player_subset* m_playerRecord = nullptr;
    std::string m_playerModel;
    map_player_r_subset m_record{};
    int32_t m_mapIdAtCreation = 0;
    float m_jumpDuration = 0;
    float m_afterimageTimer = 0;
    eng::Vec2 m_lastReported;
    eng::Vec2 m_jumpTarget;
    eng::Vec2 m_jumpStart;
    eng::WeakHandle<eng::Sprite> m_ghost;
    eng::WeakHandle<eng::SpriteBatchNode> m_jumpBatch;
    bool m_ghostJump = false;
    bool m_jumping = false;  // in flight: the landing action still runs
    bool m_observing = false;
};
