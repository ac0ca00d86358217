#pragma once
// The world map: one layer that builds a map from its id (size, 1024-pixel picture tiles, scene
// effects, walk grid, NPCs, music), keeps the own player and the other units in a registry keyed by
// id, lets the camera follow the own player inside the map's bounds and walks the own player where
// it is sent. It exists once; every other part reaches it through GetMapManager.
//
// Map points are the map picture's pixels, y up from the bottom edge. The map container
// (mapLayer()) holds every tile, unit, effect and floating number: the tile container at z −1, the
// own player (tag 1000), the other units at their depth trunc(2048 − y), scene effects at
// 2048 − y + 150, the tap marker at z 2.
//
// The registry does not own its units (the scene graph does): a unit enters itself when it is set
// up (replacing an entry under the same id; the older unit stays in the scene) and leaves when it
// is destroyed; world packets, deaths and map changes erase entries. Pets are never in it.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Common/records/login.h"
#include "Common/records/map.h"
#include "Common/records/team.h"
#include "GameScene/Map/Astar.h"
#include "GameScene/Map/AstarArr.h"
#include "GameScene/Map/MapPoint.h"
#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/Sprite.h"

struct csv_s;
struct fight_res_s;
struct player_subset;
struct skill_sys_s;
class Unit;
class Player;
class PetObject;
class MonsterObject;

class MapManagerLayer : public eng::Layer {
public:
    static constexpr int kOwnPlayerTag = 1000;
    static constexpr int kTileSize = 1024;
    // Tiles per axis laid at most: the map size comes from table cells.
    static constexpr int kMaxTilesPerAxis = 32;
    static constexpr float kDefaultWidth = 800;
    static constexpr float kDefaultHeight = 480;
    static constexpr int kCellWidth = 60;
    static constexpr int kCellHeight = 30;
    static constexpr int kTileContainerZ = -1;
    static constexpr int kSceneEffectZ = 1;
    static constexpr int kTapMarkerZ = 2;
    static constexpr int kPracticeMapId = 500001;
    static constexpr int kDivineBeastKind = 29037;
    static constexpr uint32_t kFirstPetId = 80001;
    static constexpr uint32_t kLastPetId = 80100;
    static constexpr const char* kFont = "DFYuanW7-GB2312.ttf";

    static MapManagerLayer* create();
    static MapManagerLayer* GetMapManager();
    // The map the player stands on: the one built, else (before the first build) the player record's.
    static int32_t CurrentMapId();
    ~MapManagerLayer() override;
    bool init() override;

    // --- touches: every touch that begins on the map walks there ---
    bool touchBegan(eng::Touch* touch) override;

    // --- building a map ---
    void InitMap(int32_t mapId, eng::Vec2 point);
    void InitMapSpriteWithId(int32_t mapId, eng::Size size);
    void SetMapPosition(eng::Vec2 point);
    void InitAstarWithMapId(int32_t mapId);
    void initNpc(int32_t mapId);
    void RunSceneSpecial(int32_t mapId);
    void SceneSpecial(const char* name, eng::Vec2 point, float scale = 1, float delay = 0.1f, float rotation = 0);
    void RunBackMusic(int32_t mapId);
    // The map's folder (column "map_resource"), "" when missing or refused by the path check.
    std::string GetMapDir(int32_t mapId) const;
    // The gathering layer of the map (decorations and collect-task objects) in the map container.
    void InitCollectGoods(int32_t mapId);
    void AddMonsterFramesWithMonsterId(int32_t kind);
    void AddMonsterFramesWithMapId(int32_t mapId);
    void RemoveMonsterTexture(int32_t mapId);
    void RemoveResourseWithMonsterId(int32_t kind);
    // The own player at the point, with its pet.
    void initPlayer(int32_t mapId, eng::Vec2 point);
    void ReInitPet();
    // What a rebuild clears first: the own pet, every unit, the registry, the fight serials, the
    // selected ring, and the container's actions and children.
    void ClearMapContent();

    // --- observers ---
    void InitPlayerCallBack(const eng::NotificationPayload&);
    void InitPetRes(const eng::NotificationPayload& payload);
    void LevelUpCallBack(const eng::NotificationPayload&);
    void ReviveCallBack(const eng::NotificationPayload&);
    void PlayerADDMpAndHp(const eng::NotificationPayload& payload);
    void StopMove(const eng::NotificationPayload&);
    void PracticeExp(const eng::NotificationPayload& payload);
    void ShowOrangeSpecial(const eng::NotificationPayload&);
    void LevePKMap(const eng::NotificationPayload&) {}
    void MoveToPointCallBack(const eng::NotificationPayload& payload);
    void TaskNpcCallBackPost(const eng::NotificationPayload& payload);
    // Map changes, the arena robot and fight results.
    void ReplaceMap(const eng::NotificationPayload& payload);
    void SeversReplaceMap(const eng::NotificationPayload& payload);
    void InitServceRobotData(const eng::NotificationPayload& payload);
    void RobotData(const eng::NotificationPayload& payload);
    void MonsterAttack(const eng::NotificationPayload& payload);
    void ShowExpNum(int32_t amount);

    // --- fight results and attack moves ---
    // One fight result: attack, effects, number, bar, control state, death, MP cost.
    void MonsterAttack(const fight_res_s& res);
    // The floating damage number over a unit (point.x shifts the glyphs; its y is not used).
    void ShowDamageNum(uint32_t damage, eng::Vec2 point, Unit* unit, uint32_t result, float delay = 0);
    // The green heal number over a unit; nothing below 1.
    void ShowAddBloodAction(uint32_t amount, eng::Vec2 point, Unit* unit);
    // Waits, shows the node, moves it by the offset in 0.1 s, waits 0.5 s and removes it.
    void DamageMoveAction(eng::Node* node, eng::Vec2 offset, float delay);
    // The attacker's, target's and ground effects of a skill (units looked up in the registry).
    void SkillSpecial(uint32_t skillId, int32_t attackerId, int32_t targetId);
    void RunAttSpecialAction(uint32_t skillId, Unit* attacker);
    void RunSpecialAnimate(uint32_t skillId, Unit* target);
    void RunDownSpecialAnimate(uint32_t skillId, Unit* target);
    // Shakes the tile container after 0.7 s; it ends where it started.
    void ShakeScreen();
    // Seconds to wait before a number shows: what is left of the skill's damage delay since its use.
    float GetDamageDelayTimeWithId(uint32_t skillId) const;
    // The attack move of a used skill: the jump (with its own request) or the attack and effects.
    void AttackCallBack(Unit* attacker, const skill_sys_s& skill, Unit* target);
    void AttackCallBack(const skill_sys_s& skill, Unit* target);
    // The point the distance ahead of the unit in its facing.
    static eng::Vec2 GetJumpDestPoint(const Unit* unit, float distance);
    // The jump's landing point as the wire packs it: x × 65536 + y, each clamped to 0..65535.
    static uint32_t packPoint(eng::Vec2 p);
    static eng::Vec2 unpackPoint(uint32_t packed);
    // Kept for callers to come: a stun effect over a unit for control skills of type 11 or 12, a
    // node removed half a second later, and a hit reaction that does nothing.
    void RunSpecialDizzinessAnimate(uint32_t skillId, Unit* unit);
    void RemoveMonsterObjectAction(eng::Node* node);
    void RemoveMonsterObjectCallBack(eng::Node* node);
    void BeAttackAction() {}

    // --- queries ---
    int32_t GetMapId() const { return m_mapId; }
    void SetMapId(int32_t id) { m_mapId = id; }
    int GetMapType() const { return GetMapType(m_mapId); }
    int GetMapType(int32_t mapId) const;
    bool MonsterInMapWithId(uint32_t instanceId) const;
    bool GetPointValueInMap(eng::Vec2 point);
    bool GetPointValueInMapOpacity(eng::Vec2 point);
    static float getDistance(eng::Vec2 a, eng::Vec2 b) { return map_point::distance(a, b); }
    static int32_t GetZOrder(const Unit* unit);
    int ZOrderLink(Unit* unit);
    void ZOrderUnlink(Unit*) {}
    void initCreature() {}
    void initZOrder() {}
    static int GetPlayerJob(const Player* player);
    int GetOrangeNum() const;
    skill_sys_s* GetUseSkillWithId(uint32_t skillId) const;
    void SetInsertType(bool pending);
    bool GetInsertType() const { return m_Insert_; }
    // Inside the map: 0 ≤ x ≤ width and 0 ≤ y ≤ height.
    bool containsPoint(eng::Vec2 p) const;

    // --- what the map holds ---
    eng::Layer* mapLayer() const { return m_pMapLayer.get(); }
    eng::Sprite* tileContainer() const { return m_tiles.get(); }
    Player* getPlayer() const;
    PetObject* ownPet() const;
    void setOwnPet(PetObject* pet);
    eng::Sprite* selectedRing() const { return m_selectedRing.get(); }
    // Hides the ring selected before and shows this one.
    void selectRing(eng::Sprite* ring);
    void forgetSelectedRing(const eng::Sprite* ring);
    eng::Size mapSize() const { return m_mapSize; }
    AstarArr* walkGrid() const;
    Astar* searcher() const { return m_searcher.get(); }
    const PointPath& pathPoints() const { return m_pathPoints; }
    const std::vector<coordinte_s>& pathCells() const { return m_pathCells; }
    std::set<uint32_t>& fightSerials() { return m_fightSerials; }
    eng::Sprite* tapMarker() const { return m_tapMarker.get(); }
    const map_monster_r& arenaRobot() const { return m_arenaRobot; }

    // --- the unit registry ---
    // Replaces the entry under the id (the older unit stays where it is).
    void registerUnit(int32_t id, Unit* unit);
    // Erases the entry when it names this unit.
    void forgetUnit(int32_t id, const Unit* unit);
    Unit* findUnit(int32_t id) const;
    const std::map<int32_t, Unit*>& unitMap() const { return m_UnitMap; }
    void clearUnitMap() { m_UnitMap.clear(); }

    // The arena opponent's sex and job, which other players on the arena map take.
    struct ArenaOpponent {
        uint16_t sex = 0;
        uint16_t job = 0;
        uint16_t unknown4 = 0;
        uint32_t unknown8 = 0;
        uint32_t unknown12 = 0;
        std::string name;
    };
    const ArenaOpponent& arenaOpponent() const { return m_arenaOpponent; }
    struct ReturnPoint {
        uint16_t x = 0;
        uint16_t y = 0;
        uint32_t mapId = 0;
    };
    const ReturnPoint& returnPoint() const { return m_ReturnPoint; }

    // --- map changes (the map-change layer asks, the server moves, "REPLACE_MAP" rebuilds) ---
    static constexpr int kArenaMapId = 500000;
    static constexpr int kDivineBeastMapId = 500002;
    static constexpr int kGameCopyType = 3;
    static constexpr uint16_t kLeaveGameCopyCmd = 0x0224;
    static constexpr uint16_t kLeaveTeamCmd = 0x0557;
    static constexpr uint16_t kDismissTeamCmd = 0x0554;
    // The server's move: pending mode, the return point and the game-copy bookkeeping; the map
    // itself is rebuilt on "REPLACE_MAP". A move that changes nothing releases the pending units.
    void SeversReplaceMap(const force_scene_move_res& move);
    // Clears the old map and builds the destination with the own player at the request's point,
    // then the units kept aside and, on the arena, the robot. Nothing for the current map.
    void ReplaceMap(const replace_map_req_s& request);
    void InitScene(const replace_map_req_s& request);
    // Every unit of the registry and the own player leave the map (the own player's observers
    // first); the registry is emptied.
    void RemoveAllObject();
    void RemoveMapTexture();
    // Pending mode off; the players and monsters kept aside are put on the map, each once, the
    // monsters only when they belong to it; the pending maps are emptied.
    void InitReplaceObject();
    void ClearTempMapObject();
    // Leaves the game-copy team (0x0557) when the own row is a game-copy member.
    void DismissGameCopyGroup();
    // Leaves or dismisses the ordinary team; nothing calls it.
    void DismissOtherGroup();
    // The kept arena robot as a player with the opponent's name and look; once.
    void InitRobot(const map_monster_r& robot);

    // --- units the server announces ---
    // Players beyond this many registered units are not put on the map by the player push.
    static constexpr size_t kMaxUnitsForPlayers = 40;
    static constexpr uint32_t kFirstRobotId = 0x40000000;
    // Another player at its record's point, with its pet when the record names one (80001..80100).
    Player* AddOtherPlayer(const map_player_r_subset& record);
    // A monster at its record's point; a pending record of its id is dropped.
    MonsterObject* AddMonster(const map_monster_r& record);
    // A unit leaves the view: "DESTDEAD" is posted while it still stands, then the ring is forgotten,
    // a player's pet goes, the entry is erased and the unit is removed. Nothing for the own player or
    // an id not registered.
    void RemoveUnit(int32_t id);
    void ObjectMoveWithPath(Unit* unit, const PointPath& path, uint32_t startTime);
    // What the pushes announce while a map change is pending, by id: copies of the records.
    std::map<int32_t, map_player_r_subset>& tempPlayerMap() { return m_TempPlayerMap; }
    std::map<int32_t, map_monster_r>& tempMonsterMap() { return m_TempMonsterMap; }

    // --- walking the own player ---
    void TouchCallBack(eng::Vec2 target);
    void TaskNpcCallBack(const auto_move_point_s& order);
    PointPath FightMoveCallBack(eng::Vec2 target);
    void TouchAction(eng::Vec2 point);
    bool DetermineTwoPointObstacle(eng::Vec2 a, eng::Vec2 b);
    eng::Vec2 GetEnableMidPoint(eng::Vec2 a, eng::Vec2 b);
    void GetAstarPathWithDestpoint(eng::Vec2 a, eng::Vec2 b);
    // Grid cells (target first, start last) to map points, as the A* path's tail does.
    PointPath OptimalPath(std::vector<coordinte_s> cells);
    void ObjectMove(Unit* unit, eng::Vec2 point, float time);

protected:
    MapManagerLayer() = default;

private:
    static MapManagerLayer*& own();
    void addObservers();
    player_subset* playerRecord() const;
    // The four whole-number sizes handed to the walk grid's conversions.
    map_info_s gridInfo();
    coordinte_s cellOf(eng::Vec2 point);
    bool ownPlayerCanWalk() const;
    bool isPetId(uint32_t id) const { return id >= kFirstPetId && id <= kLastPetId; }
    PetObject* createOwnPet(uint32_t petId, eng::Vec2 at);
    // Hands the unit the layer, puts it at the point in the map container and sorts it by depth.
    void placeOnMap(Unit* unit, eng::Vec2 at);
    // Leaves a team of the map: nothing when empty, emptied without the own row, else the request.
    void leaveTeam(std::map<uint32_t, group_list_member>* team, bool gameCopyOnly);
    // Walks the straight line from a towards b in 10-pixel samples; stops at the first one test() refuses.
    template <class Test>
    void walkLine(eng::Vec2 a, eng::Vec2 b, bool truncateStep, Test test);

    eng::RefPtr<eng::Layer> m_pMapLayer;
    eng::WeakHandle<Player> m_pPlayer;
    eng::WeakHandle<eng::Sprite> m_selectedRing;
    map_info_s m_gridInfo;
    AstarArr* m_grid = nullptr;  // the walk grid's own slot owns it
    int32_t m_mapId = 0;
    ArenaOpponent m_arenaOpponent;
    ReturnPoint m_ReturnPoint;
    map_monster_r m_arenaRobot{};
    csv_s* m_mapInfoTable = nullptr;
    bool m_Insert_ = false;
    std::string m_resourceDir;
    eng::WeakHandle<eng::Sprite> m_tiles;
    std::vector<coordinte_s> m_pathCells;
    PointPath m_pathPoints;
    std::unique_ptr<Astar> m_searcher;
    eng::Size m_mapSize{kDefaultWidth, kDefaultHeight};
    eng::Size m_cellSize{kCellWidth, kCellHeight};
    eng::WeakHandle<eng::Sprite> m_tapMarker;
    eng::WeakHandle<PetObject> m_ownPet;
    csv_s* m_mapMonsterTable = nullptr;
    csv_s* m_monsterBaseTable = nullptr;
    csv_s* m_treasureMapTable = nullptr;
    csv_s* m_shenShouMonsterTable = nullptr;
    std::map<int32_t, Unit*> m_UnitMap;
    std::map<int32_t, map_player_r_subset> m_TempPlayerMap;
    std::map<int32_t, map_monster_r> m_TempMonsterMap;
    std::set<uint32_t> m_fightSerials;

    // Fight results of the own player, and of others.
    void ownHit(const fight_res_s& res);
    void otherHit(const fight_res_s& res);
    void hitOnOwnPlayer(const fight_res_s& res, Unit* attacker);
    // True for a serial not seen before (0 is never kept, so it is always new).
    bool takeSerial(uint32_t serial);
    // The dying unit leaves the registry, its ring and its touch; the own player's kill posts "DESTDEAD".
    void unitKilled(Unit* unit);
    // Glyphs of a number at x0 + 15k, most significant first (at most five digits).
    static void addDigits(eng::Node* node, const char* pattern, uint32_t value, float x0);
    eng::Node* numberNode(Unit* unit, float raise);
    eng::Vec2 floatOffset(const Unit* unit) const;
    void jumpMove(Unit* attacker, const skill_sys_s& skill, Unit* target);
};
