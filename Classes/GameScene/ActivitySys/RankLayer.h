#pragma once
// The fight panel of the gang divine beast's map, in the top-right corner over the world: the beast
// page (wave, the wave's monster, monster count, beast HP and defence, the own damage, the seconds to
// the next wave) and the damage ranking of the ten members who dealt the most. It slides out of the
// screen and back. Touches are claimed but not swallowed, so the world still gets them.
//
// The countdown is idle until the first wave information, then ticks once a second: a wave lasts 61
// ticks (59 down to 0, then the next wave showing 60); it stops on reaching wave 16, on "award_notice"
// and when its label is gone, until the next wave information restarts it.
//
// Units are looked up by id in the map's registry at every use; the beast is remembered by its unit
// id. Damage sums are kept in 64 bits and shown saturated at the largest "%d" value.

#include <cstdint>
#include <string>
#include <vector>

#include "GameScene/ActivitySys/ActivityKit.h"
#include "engine/events/NotificationCenter.h"

struct csv_s;

struct ShenShouInfoStruct {
    uint8_t level = 0;
    uint8_t wave = 0;
    uint16_t monster_count = 0;
    uint16_t defence = 0;
    uint16_t hp = 0;         // percent
    uint16_t countdown = 0;  // seconds to the next wave
    int32_t damage = 0;
    uint32_t beast_id = 0;   // the beast's unit id, learnt from fight results
    char name[32] = {};      // the current wave's monster
};

class RankLayer : public AwardLayer {
public:
    static constexpr int kDamageTag = 100;
    static constexpr int kHpTag = 101;
    static constexpr int kHpBarTag = 102;
    static constexpr int kCountdownTag = 103;
    static constexpr int kRowTagBase = 500;
    static constexpr int kShownRows = 10;
    static constexpr int kLastWave = 16;
    static constexpr uint16_t kWaveSeconds = 60;
    static constexpr float kShownOffset = 334;
    static constexpr float kRootY = 433;
    static constexpr float kSlideSeconds = 0.3f;

    struct Row {
        uint32_t role_id = 0;
        uint64_t damage = 0;
        std::string name;
    };

    static RankLayer* create(int priority);
    bool touchBegan(eng::Touch* touch) override { return true; }
    void registerWithTouchDispatcher() override;

    void ShowRank(eng::Ref* sender);
    void ShowFight(eng::Ref* sender);
    void Hide(eng::Ref* sender);
    void ShowLayer(eng::Ref* sender);
    void FightRankCallBack(const eng::NotificationPayload& payload);
    void ShenShouDataCallBack(const eng::NotificationPayload& payload);
    void ShenShouLevelCallBack(const eng::NotificationPayload& payload);
    void InitRankCallBack(const eng::NotificationPayload& payload);
    void StopSchedule(const eng::NotificationPayload& payload);
    void DownCountSchedule(float dt);

    // A sum as "%d" shows it: at most the largest int.
    static int32_t shown(uint64_t sum);

    // Seen by tests.
    const ShenShouInfoStruct& info() const { return m_info; }
    const std::vector<Row>& rows() const { return m_rows; }
    uint64_t ownDamage() const { return m_ownDamage; }
    bool counting() const;
    eng::Node* root() const { return m_pRoot; }
    eng::Node* rankPage() const { return m_pRankPage; }
    eng::Node* infoPage() const { return m_pInfoPage; }
    eng::MenuItemSprite* rankTab() const { return m_pRankTab; }
    eng::MenuItemSprite* infoTab() const { return m_pInfoTab; }
    eng::MenuItemSprite* hideButton() const { return m_pHide; }
    eng::MenuItemSprite* showButton() const { return m_pShow; }
    eng::Sprite* rankMark() const { return m_pRankMark; }
    eng::Sprite* infoMark() const { return m_pInfoMark; }

private:
    RankLayer() = default;
    bool init(int priority);
    void IninShenShouData();
    void DataReq();
    void buildPanel();
    void InitShenShouInfo();
    void GetMonsterName();
    uint16_t GetSheShouHp();
    uint16_t GetMonsterNum() const;
    void ShowAllRankLabel();
    void nextWaveState();
    uint16_t defenceOf(int level) const;
    Row* rowOf(uint32_t roleId);
    void slideTo(float x, eng::CallSel done);
    void hideDone();
    void showDone();

    eng::Size m_visibleSize;
    ShenShouInfoStruct m_info;
    uint64_t m_ownDamage = 0;
    std::vector<Row> m_rows;
    const csv_s* m_pWaves = nullptr;
    const csv_s* m_pBase = nullptr;

    eng::Node* m_pRoot = nullptr;
    eng::Node* m_pRankPage = nullptr;
    eng::Node* m_pInfoPage = nullptr;
    eng::MenuItemSprite* m_pRankTab = nullptr;
    eng::MenuItemSprite* m_pInfoTab = nullptr;
    eng::MenuItemSprite* m_pHide = nullptr;
    eng::MenuItemSprite* m_pShow = nullptr;
    eng::Sprite* m_pRankMark = nullptr;
    eng::Sprite* m_pInfoMark = nullptr;
};
