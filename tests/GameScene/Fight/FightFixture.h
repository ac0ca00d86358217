#pragma once
// Fixture of the fight: the world fixture with the pictures of the skill bar, the numbers and marks,
// the notices and the death dialog, the skill list in the store, units put on the map directly, the
// fight layer over the map, and fight results posted as the reply handler posts them.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Common/records/fight.h"
#include "GameScene/Map/ActorFightLogicLayer.h"
#include "GameScene/Map/MonsterObject.h"
#include "GameScene/Map/SkillClass.h"
#include "GameScene/UI/UILayer.h"
#include "Net/handlers/SkillTaskHandlers.h"
#include "support/WorldFixture.h"

namespace fight_test {

using world_test::Bytes;
using world_test::kFieldMap;
using world_test::kRoleId;
using world_test::PostLog;
using world_test::PostOrder;

// The fight request bodies of the sample role.
constexpr uint32_t kMonsterId = 121008;  // kind 21008 (hit sound "hit_dao.mp3")
constexpr uint32_t kOtherRole = 0x50000456;

class FightTest : public world_test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        registerFightPictures();
    }
    // Enters the world as the record says (or on the map at the point), with 300 MP.
    Player* enter() {
        me()->mp_max = 300;
        me()->mp = 300;
        return enterWorld();
    }
    Player* enter(int32_t mapId, uint16_t x, uint16_t y) {
        setPlayer(mapId, x, y, me()->role_id ? me()->role_id : kRoleId);
        return enter();
    }

    static std::vector<std::string> glyphNames() {
        std::vector<std::string> names{"red_cut.png", "green_plus.png", "dodge.png", "knocking.png", "wreck.png",
                                       "parry.png"};
        for (int d = 0; d <= 9; ++d) {
            names.push_back("red_" + std::to_string(d) + ".png");
            names.push_back("green_" + std::to_string(d) + ".png");
        }
        return names;
    }
    static void registerFightPictures() {
        auto& cache = eng::TextureCache::shared();
        for (const char* p : {"ui/ui_bg_skill.png", "ui/ui_start_fight_btn.png", "ui/ui_fighting_btn.png"})
            cache.registerPictureSize(p, 75, 75);
        for (const char* p : {"icon/jn_hs01.png", "icon/jn_hs02.png", "icon/jn_hs03.png", "icon/jn_ry01.png",
                              "icon/jn_ry02.png", "icon/jn_ry03.png", "ui/ui_CD.png"})
            cache.registerPictureSize(p, 60, 60);
        cache.registerPictureSize("ui/public/ui_bg_warningBg.png", 300, 40);
        cache.registerPictureSize("ui/public/ui_bg_comfirmTips.png", 420, 240);
        cache.registerPictureSize("ui/public/ui_btn_red2.png", 120, 50);
        cache.registerPictureSize("ui/public/ui_btn_blue2.png", 120, 50);
        std::vector<std::pair<std::string, eng::Size>> glyphs;
        for (const std::string& name : glyphNames()) glyphs.emplace_back(name, eng::Size{15, 24});
        eng::SpriteFrameCache::shared().addTestSheet("object_other.plist", "object_other.pvr.ccz", glyphs);
    }

    // --- skills ---
    static skill_sys_s skill(uint32_t id, uint16_t level = 1, uint16_t cd = 1, uint32_t mp = 10, uint8_t learnt = 1) {
        skill_res_s wire{};
        wire.sk_id = id;
        wire.level = level;
        wire.base_level = 1;
        wire.sk_cd = cd;
        wire.mp_cost = mp;
        wire.learnt = learnt;
        return buildSkill(wire);
    }
    static void setSkills(std::vector<skill_sys_s> list) { *store()->getPlayerSkillBaseVec() = std::move(list); }

    // --- units ---
    MonsterObject* addMonster(uint32_t id, eng::Vec2 at, uint32_t hpPercent = 100) {
        map_monster_r record{};
        record.id = id;
        record.x = static_cast<uint32_t>(at.x);
        record.y = static_cast<uint32_t>(at.y);
        record.hp_percent = hpPercent;
        MonsterObject* m = MonsterObject::create(map_.get(), id, at, record);
        container()->addChild(m);
        return m;
    }
    Player* addPlayer(uint32_t roleId, eng::Vec2 at, uint8_t pkMode = 3) {
        map_player_r_subset record{};
        record.role_id = roleId;
        record.pk_mode = pkMode;
        record.x = static_cast<uint16_t>(at.x);
        record.y = static_cast<uint16_t>(at.y);
        std::strcpy(record.name, "路人");
        Player* p = Player::create(map_.get(), roleId, record);
        container()->addChild(p);
        return p;
    }

    // --- the fight layer ---
    // Created over the world, as the HUD creates it (after the map and the own player exist).
    ActorFightLogicLayer* fightLayer() {
        if (!fight_) {
            fight_ = ActorFightLogicLayer::create(director().visibleSize(), -3);
            director().runningScene()->addChild(fight_.get(), 10, 98);
        }
        return fight_.get();
    }
    // The HUD in the running scene at z 1, as the world scene adds it (its opening already seen).
    UILayer* makeHud() {
        eng::Settings::shared().setInt(UILayer::kFirstEnterSetting, 1);
        hud_ = UILayer::create(director().winSize(), -2);
        if (hud_) director().runningScene()->addChild(hud_.get(), 1);
        // A world entered before the HUD: its map-change layer is told the player's data are complete.
        if (own()) eng::NotificationCenter::shared().post("RES_PLAYER_COMPLATE");
        return hud_.get();
    }
    ActorFightLogicLayer* hudFightLayer() const {
        return hud_ ? dynamic_cast<ActorFightLogicLayer*>(hud_->getChildByTag(UILayer::kFightLayerTag)) : nullptr;
    }
    // A tap on the button in slot k.
    void tapSlot(int k) {
        SkillClass* button = fightLayer()->slotButton(k);
        ASSERT_NE(button, nullptr) << "slot " << k;
        tapNode(button, {30, 30});
    }

    // --- results ---
    static fight_res_s result(uint32_t attacker, uint32_t target, uint32_t damage, uint32_t skillId, uint32_t kind,
                              uint32_t hp, uint32_t serial) {
        return fight_res_s{attacker, target, damage, skillId, kind, hp, serial};
    }
    static void post(fight_res_s res) {
        eng::NotificationCenter::shared().post("FightRes", eng::NotificationPayload::ofPointer(&res));
    }

    // --- numbers ---
    // The number nodes over the map (z 2049), oldest first.
    std::vector<eng::Node*> numberNodes() const {
        std::vector<eng::Node*> out;
        for (eng::Node* n : container()->children())
            if (n->zOrder() == 2049) out.push_back(n);
        return out;
    }
    // Frame names of a node's glyphs with their x.
    static std::vector<std::pair<std::string, float>> glyphsOf(const eng::Node* node) {
        std::vector<std::pair<std::string, float>> out;
        for (eng::Node* n : node->children()) {
            auto* s = dynamic_cast<eng::Sprite*>(n);
            std::string name;
            const eng::SpriteFrame* shown = s ? s->displayFrame() : nullptr;
            for (const std::string& candidate : glyphNames()) {
                const eng::SpriteFrame* f = eng::SpriteFrameCache::shared().spriteFrameByName(candidate);
                if (shown && f && f->texture() == shown->texture() && f->rect() == shown->rect()) name = candidate;
            }
            out.emplace_back(name, n->position().x);
        }
        return out;
    }

    eng::RefPtr<ActorFightLogicLayer> fight_;
    eng::RefPtr<UILayer> hud_;
};

}  // namespace fight_test
