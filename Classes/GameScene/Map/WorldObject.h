#pragma once
// The base of everything that stands and moves on the map (own player, other players, monsters,
// NPCs, pets): an id and a kind, a frame-animated body in one of four facings and six motions, and a
// walk along a path in timed straight steps at 130 pixels per second.
//
// The model: a batch node of the model's texture (tag 15, z 1) holding the body (tag 5), the shadow
// (tag 10) and, for players and monsters, the blood bar. Frames are named
// model + "_" + motion letter + "_" + facing letter + two digits ("hsnan_36_2_w_t_01.png"). A missing
// texture or frame leaves the object without that part; it still stands, registers, takes taps and
// walks, and every use of a part checks it first.
//
// A walk is a chain of step actions, each ending by starting the next; it ends when the path is
// empty or a step is refused (the object re-sorts and stands), or when something stops the object's
// actions. The paths handed to MovePath are reported to the server (at once, then at most once a
// second, the newest winning), except on the arena map.

#include <cstdint>
#include <string>
#include <vector>

#include "Common/SoundPlayer.h"
#include "GameScene/Map/MapPoint.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/Sprite.h"

class MapManagerLayer;
class PetObject;

enum TypeMotion {
    kMotionWait = 0,
    kMotionRun = 1,
    kMotionAttack = 2,
    kMotionDead = 3,
    kMotionJump = 4,  // the first run frame held 5 s
    kMotionSit = 5,
};

enum TypeOrientation {
    kFacingUp = 1,     // "d"
    kFacingDown = 2,   // "t"
    kFacingLeft = 3,   // "r", mirrored
    kFacingRight = 4,  // "r"
};

constexpr int PLAYER_TYPEID = 2;
constexpr int MONSTER_TYPEID = 3;
constexpr int NPC_TYPEID = 4;
constexpr int PET_TYPEID = 5;

namespace role_bits {
// Bits 30-31 of a role id: 1 male, 2 female.
inline int sex(uint32_t roleId) { return static_cast<int>((roleId >> 30) & 3u); }
// Bits 28-29: the school.
inline int job(uint32_t roleId) { return static_cast<int>((roleId >> 28) & 3u); }
}  // namespace role_bits

class WorldObject : public eng::Node {
public:
    static constexpr int kBatchTag = 15;
    static constexpr int kBodyTag = 5;
    static constexpr int kShadowTag = 10;
    static constexpr int kPracticeTag = 50;
    static constexpr int kFrameCount = 20;
    static constexpr unsigned kBatchCapacity = 29;
    static constexpr float kWalkSpeed = 130;  // pixels per second
    static constexpr int kArenaMapId = 500000;
    static constexpr uint16_t kPathReportCmd = 0x0505;
    static constexpr int kMaxReportPairs = 61;
    static constexpr const char* kFootstepSound = "music/effect/renwuyidong.mp3";

    ~WorldObject() override;
    // The own player's footstep loop ends with it on the map: a map change or a relogin made while
    // it walks takes it off without a stand.
    void onExit() override;

    // --- parts ---
    eng::Sprite* getSprite() const { return m_sprite.get(); }
    void setSprite(eng::Sprite* sprite) { m_sprite = sprite; }
    MapManagerLayer* getMapManagerLayer() const;
    void setMapManagerLayer(MapManagerLayer* layer);
    eng::SpriteBatchNode* getBatchNode() const { return m_batch.get(); }
    void setBatchNode(eng::SpriteBatchNode* batch) { m_batch = batch; }
    eng::Sprite* getShadow() const { return m_shadow.get(); }
    eng::Sprite* getBarBackground() const { return m_barBg.get(); }
    eng::Sprite* getBar() const { return m_bar.get(); }
    int typeId() const { return m_TypeId; }
    const std::string& modelName() const { return m_model; }

    // --- model and animation ---
    virtual void _Init();
    // Builds the model by kind; nothing more when the body exists already.
    void initWithWorldObjectType(TypeMotion motion, TypeOrientation orientation);
    // A new animation for the pair (sets the motion and the mirrored flag); nothing for another pair.
    eng::Animation* getCCAnimateFromDirection(TypeMotion motion, TypeOrientation orientation);
    void runAnimateAction_RepeatForever(eng::Animation* animation);
    void currentAnimateActionStop();
    // The frame name of a motion letter, facing letter and number: "<model>_<m>_<f>_<nn>.png".
    std::string frameName(char motion, char facing, int number) const;
    static char facingLetter(int facing);

    // --- motions ---
    void stateToRun();
    void stateToStand();
    // Facing 2, 3 or 4 when given, else 1; the stored orientation stays.
    void stateToStand(int facing);
    void RandStandOrientation();
    void stateToAttack();
    void stateToSitDown();
    void stateToDead() {}
    void WaitAction();
    // Re-sorts by depth and stands (the end of a walk or an attack).
    void callback1();
    void WaitCallBack() { callback1(); }
    void EndAttackActionCall() { callback1(); }
    void AttackAction(eng::Vec2 point);
    void DeadAction();
    void DeadAction(eng::Vec2 point);
    void LevelUpAnimation();
    void PraciteSpecial();
    void StopPraciteSpecial();

    // --- facing ---
    // Turns towards the point (the stored orientation) and returns the facing.
    TypeOrientation getDirection(eng::Vec2 point);
    void setOrientation(TypeOrientation o) { m_orientation = o; }
    TypeOrientation getOrientation() const { return m_orientation; }
    // atan2 of the offset, y up.
    static float GetAngle(float x, float y);
    static TypeOrientation facingForAngle(float angle);
    bool GetRightAction() const { return m_mirrored; }

    // --- movement ---
    // Starts walking a path of the map's walking (simplified, reported, the pet following).
    virtual void MovePath(const PointPath& path);
    // Walks a path of the server as it stands, making up the sender's delay plus startTime (ms).
    void MoveWithServerPath(const PointPath& path, uint32_t startTime);
    void MoveWithPath();
    void MoveTo(eng::Vec2 point);
    void MoveToStatic(eng::Vec2 point);
    static float GetMoveTime(eng::Vec2 a, eng::Vec2 b) { return map_point::distance(a, b) / kWalkSpeed; }
    void MoveToWithTime(float seconds, eng::Vec2 point);
    void MoveWithArrPathPoint() {}
    const PointPath& path() const { return m_path; }
    float timeDebt() const { return m_timeDebt; }
    void setTimeDebt(float ms) { m_timeDebt = ms; }
    eng::Vec2 moveTarget() const { return m_moveTarget; }

    // --- path report ---
    void SendPathToServer(const PointPath& path);
    void SendPathToServerSchedule(float dt);
    bool isReportTimerRunning() const { return m_reportTimer; }
    // The bytes of a path as reported: (row, column) = (y / 30, x / 30) per point, ending at the first
    // point outside 1..255 and after 61 pairs.
    static std::vector<uint8_t> encodePath(const PointPath& path);

    // --- simplification ---
    void SimplifyThePath(PointPath& path) const;
    static bool Is_Three_Point_In_A_Line(float x1, float y1, float x2, float y2, float x3, float y3);

    // --- misc ---
    void SetPosition(eng::Vec2 p) { setPosition(p); }
    int32_t GetZOrderPosition() const { return map_point::depthAt(position().y); }
    void SetZOrder(bool linked) { m_depthLinked = linked; }
    bool GetZOrder() const { return m_depthLinked; }
    TypeMotion GetStateType() const { return m_motion; }
    void SetGM() { m_own = true; }
    bool GetGm() const { return m_own; }
    void SetPet(PetObject* pet);
    PetObject* getPet() const;
    void RemovePet();
    int32_t GetGuid() const { return m_guid; }
    void SetGuid(int32_t id) { m_guid = id; }
    static float getDistance(eng::Vec2 a, eng::Vec2 b) { return map_point::distance(a, b); }
    // The vector scaled to the length; a zero vector gives no offset.
    static eng::Vec2 GetDisWithPoint(eng::Vec2 vector, float length);
    static int calcuNumDigit() { return 0; }
    void ReCallback(eng::Node* node);
    // Removes the object with its children from the map.
    void removeSelf();
    // Re-sorts the object among the children of a layer that nothing sets; nothing calls it.
    virtual void _ReorderChild(int z) {}

    // --- value array (filled only by loaders that nothing calls) ---
    void _InitValues();
    void _Create(uint16_t valueCount);
    // False for an index outside the array (a 64-bit value takes two words).
    bool SetUInt32Value(uint16_t index, uint32_t value);
    bool SetUInt64Value(uint16_t index, uint64_t value);
    uint32_t GetUInt32Value(uint16_t index) const;
    uint16_t valueCount() const { return m_valuesCount; }

protected:
    WorldObject(MapManagerLayer* layer, int32_t id);

    // The map's container, or nothing.
    eng::Node* mapContainer() const;
    // Texture, body z, shadow frame and z, and the blood bar of the kind.
    void buildModel();
    std::string modelFromTables() const;
    void stopFootstep();
    eng::Sprite* addFramedSprite(eng::Node* parent, const std::string& frame, eng::Vec2 anchor, int z, int tag);

    eng::WeakHandle<eng::Sprite> m_sprite;
    eng::WeakHandle<MapManagerLayer> m_map;
    eng::WeakHandle<eng::SpriteBatchNode> m_batch;
    int m_TypeId = 0;
    eng::WeakHandle<eng::Sprite> m_shadow;
    eng::WeakHandle<eng::Sprite> m_barBg;
    eng::WeakHandle<eng::Sprite> m_bar;
    float m_runDelay = 0.06f;
    float m_waitDelay = 0.25f;
    float m_attackDelay = 0.078f;
    float m_deadDelay = 0.5f;
    float m_sitDelay = 0.5f;
    uint16_t m_valuesCount = 0;
    eng::WeakHandle<PetObject> m_pet;
    SoundPlayer::EffectId m_footstep = 0;
    TypeMotion m_motion = kMotionWait;
    bool m_reportTimer = false;
    bool m_depthLinked = false;
    bool m_own = false;
    bool m_mirrored = false;
    eng::Vec2 m_moveTarget;
    TypeOrientation m_orientation = kFacingUp;
    int32_t m_guid = 0;
    std::string m_model;
    int m_frameCount = kFrameCount;
    float m_timeDebt = 0;  // ms
    std::vector<uint32_t> m_values;
    PointPath m_path;
    std::vector<PointPath> m_reportQueue;
};
