#pragma once
// A map object that the player sees and selects: name labels, the blood bar over its head, a
// selection ring, an NPC's task-status mark, and the two control states a fight puts on it
// (immobilized, stunned) with their timers and effects. Setting a unit up enters it into the map
// layer's registry (pets excepted); destroying it takes its entry out when the entry still names it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "GameScene/Map/WorldObject.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/Menu.h"

class Unit : public WorldObject {
public:
    static constexpr int kRingZ = -1;
    static constexpr int kEffectZ = 5;
    static constexpr int kNameTag = 30;
    static constexpr int kLabelFontSize = 18;
    static constexpr float kNpcScale = 0.666f;
    static constexpr float kPlayerScale = 0.38f;
    static constexpr float kPetScale = 0.4f;
    static constexpr float kControlDuration = 2;
    static constexpr const char* kFont = "DFYuanW7-GB2312.ttf";
    static constexpr const char* kPlayerNameFont = "Arail";

    ~Unit() override;

    void _Init() override;
    // The set-up of the kind: model, labels, bar height, ring, registry.
    void initWithUnitType();

    eng::Sprite* get_Damage() const { return m_damage.get(); }
    void set_Damage(eng::Sprite* s) { m_damage = s; }
    eng::Sprite* get_Status() const { return m_status.get(); }
    void set_Status(eng::Sprite* s) { m_status = s; }
    eng::Sprite* get_Bg() const { return m_bg.get(); }
    void set_Bg(eng::Sprite* s) { m_bg = s; }
    eng::Sprite* get_Choose() const { return m_choose.get(); }
    void set_Choose(eng::Sprite* s) { m_choose = s; }

    // Re-sorts the unit among the map container's children at its depth.
    void _ReorderChild();
    void SetGMZOrder();
    void UnlinkZOrder() {}
    int32_t GetGMZOrder() const { return GetZOrderPosition(); }

    // The name label of players: green for the own player, white for others.
    void SetPlayerName(std::string_view name);
    void SetPlayerPosition(eng::Vec2 p) { setPosition(p); }
    // The task-status mark: 1, 2, 3 animated marks, 4 the mark standing still, anything else hidden.
    virtual void SetStatusFrame(int status);
    // The control state of a skill (immobilize or stun) with its effect; skill 0 does nothing.
    void ControlSkill(uint32_t skillId);
    // The blood bar's horizontal scale: percentage / 100, or 1 outside 0..100.
    void SetBlood(float percentage);
    int GetStopStatus() const { return m_stop; }
    int GetStunStatus() const { return m_stun; }
    int GetYinYingY() const { return m_shadowOffset; }
    int headHeight() const { return m_headHeight; }
    void InitRingAction();
    eng::Sprite* ring() const { return m_ring.get(); }
    // The menu of the unit's tap (players and monsters), or nothing.
    eng::Menu* touchMenu() const { return m_touchMenu.get(); }
    eng::TextLabel* nameLabel() const { return m_nameLabel.get(); }
    // The labels of the name's parts after the first ("A#B#C"), in order.
    const std::vector<eng::WeakHandle<eng::TextLabel>>& extraNameLabels() const { return m_extraLabels; }
    uint32_t unitId() const { return m_unitId; }

    // A touch item without reaction; the kinds use their own.
    void InitTouchObject(eng::Node*) {}
    void TouchCallBack() {}
    void CallBack() {}

    // How long a control state lasts: max(1, 2 − offset / 1000) seconds.
    static float controlSeconds();

protected:
    Unit(MapManagerLayer* layer, int32_t id);
    void setUpMonster();
    void setUpPlayer();
    void setUpNpc();
    void setUpPet();
    // Anchors the body at the shadow offset above its feet (when it has a height).
    void anchorBody();
    void placeBar(float height);
    eng::TextLabel* addLabel(std::string_view text, eng::Vec2 at, eng::Color3B color, float shadowOpacity,
                             float shadowBlur, int z = 0);
    // A menu of one item anchored (0.5, 0) at the unit's origin, calling back to the unit.
    void addTouchItem(int priority, eng::Size size, bool emptyPictures, eng::ObjectSel callback);
    void clearStop(float dt);
    void clearStun(float dt);
    void playControlEffect(const char* name, bool immobilize, float lastSeconds);

    eng::WeakHandle<eng::Sprite> m_damage;
    eng::WeakHandle<eng::Sprite> m_status;
    eng::WeakHandle<eng::Sprite> m_bg;
    eng::WeakHandle<eng::Sprite> m_choose;
    eng::WeakHandle<eng::TextLabel> m_nameLabel;
    std::vector<eng::WeakHandle<eng::TextLabel>> m_extraLabels;
    uint32_t m_unitId = 0;
    eng::WeakHandle<eng::Sprite> m_ring;
    eng::WeakHandle<eng::Menu> m_touchMenu;
    int m_stop = 0;
    int m_stun = 0;
    int m_shadowOffset = 10;
    int m_headHeight = 0;
    float m_controlDuration = kControlDuration;
    // Players: the sex and job the model and the heights follow (set before the set-up).
    int m_lookSex = 0;
    int m_lookJob = 0;

private:
    static bool s_resourcesLoaded;
};
