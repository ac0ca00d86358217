#pragma once
// The own player's fight console over the map: the skill bar at the lower right (six slots, the
// learnt skills and the auto-fight pair), the current target, and the rules by which a tapped skill
// becomes a fight request: stun, immobilisation, the skill's cool-down, the 0.9 s public cool-down
// and MP are checked, the player walks into the skill's range and a range watch uses the skill on
// arrival, the position is reported when the player has moved, the request 0x0701 is sent, the
// cool-downs start and the map layer plays the attack. The server decides every hit.
//
// Automatic fighting lives here too: the nearest target within 499 px every 0.1 s, a ready skill
// every second, the task kill-monster fight, the game-copy walk and, in the arena, the robot
// opponent the client drives against the own player.
//
// Targets, the robot and the skill buttons are held weakly: a unit killed or removed anywhere, and a
// button freed by a rebuilt bar, read as gone, so no timer reaches them.
//
// Touches: the layer registers at its priority without swallowing; every touch that reaches it ends
// automatic fighting and goes on to the layers behind. The skill menus (−10) are served first.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Common/records/fight.h"
#include "Common/records/skill.h"
#include "GameScene/Map/MapPoint.h"
#include "GameScene/Map/Player.h"
#include "GameScene/Map/SkillClass.h"
#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/MenuItem.h"

class MapManagerLayer;

class ActorFightLogicLayer : public eng::ColorLayer {
public:
    static constexpr int kSlotCount = 6;
    static constexpr int kSkillMenuPriority = -10;
    static constexpr int kSkillTag = 1;
    static constexpr int kNoticeTag = 100;
    static constexpr int kNoticeZ = 5;
    static constexpr float kPublicCoolDown = 0.9f;
    static constexpr float kMonsterWatch = 0.3f;
    static constexpr float kPlayerWatch = 0.1f;
    static constexpr float kSearchInterval = 0.1f;
    static constexpr float kLoopInterval = 1.0f;
    static constexpr float kSlotMoveSeconds = 0.5f;
    static constexpr int kReportDistance = 60;
    static constexpr int kSearchReach = 500;   // strictly nearer
    static constexpr int kSearchStart = 800;
    static constexpr int kJumpMin = 120;
    static constexpr int kJumpMax = 270;
    static constexpr int kPathStepReach = 61;  // a path point nearer than this is reached
    static constexpr size_t kMaxPathText = 127;
    static constexpr uint32_t kSelfSkill = 200003;
    static constexpr int kJumpType = 3;
    static constexpr int kBarOnlyType = 2;
    static constexpr int kArenaMapId = 500000;
    static constexpr int kPracticeMapId = 500001;
    static constexpr int kVillageMapId = 520001;
    static constexpr int kNoAutoFightMapId = 520004;
    static constexpr int kPeaceMapType = 1;
    static constexpr int kGameCopyMapType = 3;
    static constexpr int kDivineBeastKind = 29037;
    static constexpr uint16_t kFightCmd = 0x0701;
    static constexpr uint16_t kPositionCmd = 0x0506;
    static constexpr eng::Color3B kPressedTint{166, 166, 166};
    static constexpr const char* kSlotPicture = "ui/ui_bg_skill.png";
    static constexpr const char* kStartPicture = "ui/ui_start_fight_btn.png";
    static constexpr const char* kCancelPicture = "ui/ui_fighting_btn.png";
    static constexpr const char* kNoticePicture = "ui/public/ui_bg_warningBg.png";
    static constexpr const char* kFont = "DFYuanW7-GB2312.ttf";

    static ActorFightLogicLayer* create(eng::Size size, int touchPriority);
    ~ActorFightLogicLayer() override;

    bool touchBegan(eng::Touch* touch) override;

    // --- the skill bar ---
    void InitSkillBtn();
    void initShortcutIcon(const eng::NotificationPayload& = {});
    void updateSkillShortcut(const eng::NotificationPayload& = {});
    void openNewSkill(const eng::NotificationPayload& = {});
    void resetSkillIconPosition(const eng::NotificationPayload& payload);
    void ShowSkillBtn(const eng::NotificationPayload& = {});
    void HideSkillBtn(const eng::NotificationPayload& = {});

    // --- using skills ---
    void AttCallBack(eng::Ref* sender);
    void JumpCallBack(SkillClass* button);
    bool SkillIsEnabledWithSkill(SkillClass* button);
    void SkillCallback(SkillClass* button);
    void UseSkill(SkillClass* button, Unit* unit, uint32_t targetId);
    void SendFightPacket();
    void SendStopPacket();
    void publicCallbackCD(float dt);
    void GetDistanceSchedule(float dt);
    // The path into range: one point moved to (distance − 5) from the target, or the tail inside
    // the range dropped.
    PointPath OptimalFightPath(PointPath path, float distance, eng::Vec2 target) const;
    // The point on the line from the target towards the player, the distance away from the target.
    eng::Vec2 GetDisPoint(eng::Vec2 target, float distance) const;
    void NoticeLabel(const std::string& text);
    void NoticeWithIndex(int index);
    void StartAttCallBack(eng::Ref* sender);
    void CancelAutoFightCallBack(eng::Ref* sender);

    // --- observers ---
    void ClickMonsterCall(const eng::NotificationPayload& payload);
    void InitPlayerComplate(const eng::NotificationPayload& = {});
    void MonsterRemove(const eng::NotificationPayload& payload);
    void ReplaceMap(const eng::NotificationPayload& = {});
    // Ends a pending range watch.
    void PlayerDeath(const eng::NotificationPayload& = {});

    // --- automatic fighting ---
    void StartAutoFight(const eng::NotificationPayload& = {});
    void StopAutoFight(const eng::NotificationPayload& = {});
    void SetAutoFightType(bool on) { m_autoFight = on; }
    bool GetAutoFightType() const { return m_autoFight; }
    void StartAutoFightSchedule(float dt);
    void SearchDestObject();
    void SearchMonsterSchedule(float dt);
    bool PlayerBeAttack(const Player* player) const;
    void MonsterDead(const eng::NotificationPayload& payload);
    void StartFightTask(const eng::NotificationPayload& payload);
    void StopTaskAutoFight(const eng::NotificationPayload& = {});
    void SearchMonsterWithId(int32_t kind);
    void SearchTaskMonsterSchedule(float dt);
    void InitGameCopyPathWithMapId(int32_t mapId);
    void InitGameCopyPath(std::string_view text);
    void GameCopyStartMoveAndFight();
    void GameCopyStartAutoFight(const eng::NotificationPayload& = {});
    // Skills ordered by cool-down, longest first; among equal ones the later comes first.
    static void SortSkill(std::vector<eng::WeakHandle<SkillClass>>& list, SkillClass* skill);

    // --- the arena robot ---
    void InitRobotskillWithCSV();
    void Competitive(const eng::NotificationPayload& payload);
    void RobotAutoFight(Player* robot);
    void InitRobotSkillClass(int job);
    void RemoveRobotAutoSkillVec();
    void RobotAutoFightSchedule(float dt);
    void RobotSkillCallBack(SkillClass* skill);
    void RobotJumpCallBack(SkillClass* skill);
    void RobotSendPacket(float dt);
    void ComptiveOver(const eng::NotificationPayload& = {});

    // --- operations nothing calls (ActorFightLogicUnwired.cpp) ---
    static constexpr const char* kMeleeSound = "music/effect/e_meleeAttack.wav";
    static constexpr const char* kSkillSound = "music/effect/e_skillAttack.wav";
    // Hide the skill bar and show the second page, or the reverse.
    void PageSkill(eng::Ref* = nullptr);
    void PageSkillback(eng::Ref* = nullptr);
    void setSecondPage(eng::Node* page) { m_secondPage = page; }
    // The button's cool-down sweep on its own (1 s for a skill without one) with the attack sound.
    void RunCD(SkillClass* button);
    // The position report for the arena robot, with the robot's id.
    void SendRobotStopPacket();
    void MonsterDisappearSchedule(float) {}
    void AutoUseBlood(float) {}
    // One target search.
    void chooseBtnCallback(eng::Ref* = nullptr);

    // --- what it holds ---
    Unit* target() const { return m_target.get(); }
    Player* robot() const { return m_robot.get(); }
    SkillClass* clickSkillClass() const { return m_clickSkill.get(); }
    SkillClass* jumpSkill() const { return m_jumpSkill.get(); }
    SkillClass* robotJumpSkill() const { return m_robotJumpSkill.get(); }
    eng::Node* skillBar() const { return m_skillBar.get(); }
    eng::Sprite* slot(int k) const { return k >= 1 && k <= kSlotCount ? m_slots[k - 1].get() : nullptr; }
    // The button in slot k, or nothing.
    SkillClass* slotButton(int k) const;
    eng::MenuItem* startItem() const { return m_startItem.get(); }
    eng::MenuItem* cancelItem() const { return m_cancelItem.get(); }
    bool publicReady() const { return m_publicReady; }
    eng::Vec2 lastFightPosition() const { return m_lastFightPosition; }
    eng::Vec2 walkTarget() const { return m_walkTarget; }
    const PointPath& fightPath() const { return m_fightPath; }
    const PointPath& gameCopyPath() const { return m_gameCopyPath; }
    const std::vector<eng::WeakHandle<SkillClass>>& autoFightList() const { return m_autoList; }
    const std::vector<eng::WeakHandle<SkillClass>>& robotList() const { return m_robotList; }
    const std::map<uint32_t, skill_sys_s>& robotTable(int job) const { return job == 1 ? m_robotTable1 : m_robotTable2; }
    eng::Node* robotSkillHolder() const { return m_robotHolder.get(); }
    const battle_damage_q& robotFightRequest() const { return m_robotReq; }
    int32_t taskMonsterKind() const { return m_taskKind; }
    const std::string& noticeText() const { return m_noticeText; }
    eng::Vec2 slotPosition(int k, bool joystickShown) const;

protected:
    ActorFightLogicLayer();
    bool init(eng::Size size, int touchPriority);

private:
    void addObservers();
    MapManagerLayer* map() const;
    Player* me() const { return m_player.get(); }
    int32_t mapId() const;
    int mapType() const;
    // No player fights here: peace maps, game copies but the arena, the practice map and the village.
    bool isNoPkMap() const;
    bool meetsBarRules(const skill_sys_s& entry) const;
    SkillClass* makeSkillButton(const skill_sys_s& entry);
    void buildAutoFightPair();
    eng::MenuItem* makePairItem(const char* picture, eng::ObjectSel callback);
    void clearSlots();
    void showStartItem(bool start);
    // Whole-number distance from the own player to a unit, 1000 without either.
    int32_t distanceTo(const Unit* unit) const;
    int32_t robotDistance() const;
    // The robot when it may use the skill now, its request filled; without robot or own HP the robot
    // timers end.
    Player* robotFor(SkillClass* skill);
    bool jumpReadyAt(const SkillClass* jump, int32_t distance) const;
    void walkIntoRange(const Unit* target, float distance, float watch);
    static void touchUnit(Unit* unit);
    void postWalkTarget(eng::Vec2 point);
    std::vector<eng::RefPtr<Unit>> unitsInIdOrder() const;
    static uint32_t skillKey(const skill_sys_s& skill);
    void sendFight(const battle_damage_q& request);

    eng::WeakHandle<MapManagerLayer> m_map;
    eng::WeakHandle<Player> m_player;
    eng::Size m_winSize;
    int m_priority = 0;
    bool m_autoFight = false;
    bool m_publicReady = true;
    int32_t m_taskKind = 0;
    std::string m_noticeText;
    eng::WeakHandle<eng::Node> m_robotHolder;
    eng::WeakHandle<eng::Node> m_skillBar;
    eng::WeakHandle<eng::Sprite> m_slots[kSlotCount];
    eng::WeakHandle<eng::MenuItem> m_startItem;
    eng::WeakHandle<eng::MenuItem> m_cancelItem;
    eng::WeakHandle<SkillClass> m_jumpSkill;
    eng::WeakHandle<SkillClass> m_robotJumpSkill;
    eng::Vec2 m_lastFightPosition;
    eng::Vec2 m_walkTarget;
    eng::Vec2 m_positionsA[kSlotCount];
    eng::Vec2 m_positionsB[kSlotCount];
    eng::WeakHandle<Unit> m_target;
    eng::WeakHandle<Player> m_robot;
    battle_damage_q m_robotReq{};
    eng::WeakHandle<SkillClass> m_clickSkill;
    eng::WeakHandle<SkillClass> m_robotSkill;
    std::vector<eng::WeakHandle<SkillClass>> m_autoList;
    std::vector<eng::WeakHandle<SkillClass>> m_robotList;
    std::map<uint32_t, skill_sys_s> m_robotTable1;
    std::map<uint32_t, skill_sys_s> m_robotTable2;
    PointPath m_fightPath;
    PointPath m_gameCopyPath;
    eng::WeakHandle<eng::Node> m_secondPage;
};
