#pragma once
// The opening scene a new character sees once, on its first entry into the world: on map 520002 a
// group of NPCs faces four attackers that teleport in, the player sweeps through fifteen small foes
// with the job's skill effects and strikes the attackers, who withdraw. Dialogue stretches wait for
// taps; comic cards, snow and a skip button complete it.
//
// Flow: stretch 0–2 → chain 1 → stretch 3–4 → chain 2 → line 5 → chain 3 (which starts chain 4
// beside itself) → line 8 → the end: a fade to black in the parent, the scene hides itself and posts
// "notify_player_run_tp_ani"; the HUD's hand-over posts "notify_close_openning_ani", on which the
// scene removes itself.

#include <array>
#include <map>
#include <string>

#include "GameScene/Map/CutScene.h"
#include "engine/events/NotificationCenter.h"
#include "engine/sprites/ParticleSystem.h"

class OpenningAni : public CutScene {
public:
    static constexpr int kMapId = 520002;
    static constexpr int kSmallFoeId = 21008;
    static constexpr int kSmallFoes = 15;
    static constexpr int kAttackers[] = {21017, 26038, 21022, 25026};
    static constexpr int kFriends[] = {16002, 16020, 16010, 16021, 16071};
    static constexpr int kCardZ = 10;
    static constexpr int kFirstCardTag = 100;
    static constexpr const char* kSnowTexture = "scene/openningAni/s_openningAni_xueha.png";

    // The setting of the first entry: 2 (or absent) while the opening is due, 1 once it was shown.
    static constexpr const char* kFirstEntrySetting = "has_first_enter_game";
    static constexpr int kDue = 2;
    static constexpr int kSeen = 1;
    static bool isDue();

    // Nothing when 520002 has no "map_resource".
    static OpenningAni* create();
    ~OpenningAni() override;
    bool init() override;

    bool touchBegan(eng::Touch*) override { return true; }
    void touchEnded(eng::Touch*) override;

    // --- the parts that follow the stretches ---
    void moveCamareToTpPos();
    void moveCamareToMiddlePos();
    void monstersFightBack();
    void moveCamareToPlayer();
    void skipAni();
    void onSkip(eng::Ref*) { skipAni(); }
    void closeOnNotice(const eng::NotificationPayload&) { closeLayer(); }

    // --- scene operations of the chains ---
    void flipNpc(int unitId);
    void shakeCamare(int times);
    void showMonsters();
    void runRetreatAction(const std::string& unitXY);
    void monsterReteat(int unitId);
    void runMonstersReteatAni(int unitId);
    void hideMonsters(int from);
    void resetNpcPos();
    void switchDebuffSkillVisibility(int on);
    void showCard(int card);
    void runCartoonCardAni(int line);

    // --- skill effects (a unit node, or an "x,y" text) ---
    void runSkillTgdsOnSelfFront(eng::Node* unit);
    void runSkillTgdsOnSelfLeft(eng::Node* unit);
    void runSkillTgdsOnTarget(const std::string& xy);
    void runSkillJmxcSfAniFront(eng::Node* unit);
    void runSkillJmxcSfAniLeft(eng::Node* unit);
    void runSkillJpbhAni(const std::string& xy);
    void runSkillJpbhMapAni(const std::string& xy);
    void runSkillLysxSfAni(eng::Node* unit);
    void runSkillLysxGwAni(eng::Node* unit);
    void runSkillDxfbGwAni(eng::Node* unit);
    void runSkillJmxcGwAni(eng::Node* unit);
    void runSkillBlcrGwAni(eng::Node* unit);
    void runSkillJqlyGwAni(eng::Node* unit);
    void runSkillBallAni(eng::Node* unit);
    void runSkillCycloneAni(eng::Node* unit);
    void runSkillClawAni();
    void runSkillMeteorAni();
    void runSkillDebuffAni(eng::Node* unit);

    // --- what the scene holds ---
    eng::Node* smallFoe(int index) const;
    eng::ParticleSystem* snow() const { return m_snow.get(); }
    eng::Vec2 point(int index) const { return index >= 0 && index < 19 ? m_points[index] : eng::Vec2{}; }
    int job() const { return m_job; }

protected:
    OpenningAni();

private:
    void buildCast();
    void buildSnow();
    // A step that runs a unit-bound effect on the unit in a cast slot (0 the player) when it comes.
    eng::IntervalAction* onUnit(void (OpenningAni::*effect)(eng::Node*), int unitId);
    // The job's steps of chain 4: S (on the player), T (at a point), L (on the player), G1 and G2.
    eng::IntervalAction* jobSelf();
    eng::IntervalAction* jobTarget(const char* job1Point, const char* job2Point);
    eng::IntervalAction* jobLeft();
    eng::IntervalAction* jobG1(int unitId);
    eng::IntervalAction* jobG2(int unitId);
    eng::IntervalAction* playerStrike();
    eng::IntervalAction* playerLeftStrike(eng::IntervalAction* withIt);
    // A unit-bound effect: a child of the unit (or of `parent`), anchored by who it is on.
    void unitEffect(eng::Node* unit, const char* prefix, int max, eng::Vec2 anchor, eng::Vec2 playerAnchor, int z,
                    bool mirrored, eng::Node* parent = nullptr);
    void mapEffect(const std::string& xy, const char* prefix, int max, eng::Vec2 anchor, float raise, int z);
    void slideCard(const char* picture, int tag, bool fromLeft, float stay, bool removeAfter);

    eng::RefPtr<eng::ParticleSystem> m_snow;
    std::array<eng::Vec2, 19> m_points{};
    std::array<eng::RefPtr<eng::Node>, kSmallFoes> m_foes{};
    std::array<bool, 3> m_cardShown{};
    std::map<int, eng::Vec2> m_retreatOffsets;
    int m_job = 0;
};
