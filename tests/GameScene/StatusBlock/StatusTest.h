/*
 * Gives the status block tests their common ground: known picture sizes, the own player and
 * helpers that read the node tree. SetUp here builds no HUD, so a test can still change the store
 * or the player record before it calls makeHud or makeBlock. The lookup helpers then find what the
 * HUD drew by node type or by the end of a texture key.
 */
#pragma once
// Fixture of the HUD's status block and world messages: the HUD fixture with the block's pictures
// registered by size and a player record of role id 1000.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GameScene/HUD/HudTest.h"
#include "GameScene/Map/Player.h"
#include "GameScene/UI/BloodLayer.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/TextLabel.h"

namespace status_test {

// Request bodies carry this id as 0x87 0x68, seven bits to a byte with the high bit set on the
// first: 7 * 128 + 104 = 1000.
constexpr uint32_t kOwnId = 1000;

class StatusTest : public hud_test::HudTest {
protected:
    // The base fixture comes first because the cache and the player record used here belong to its
    // world.
    void SetUp() override {
        HudTest::SetUp();
        registerStatusPictures();
        setPlayer(world_test::kFieldMap, 600, 500, kOwnId);
    }
    static void registerStatusPictures() {
        auto& cache = eng::TextureCache::shared();
        cache.registerPictureSize("ui/UILayer/ui_bg_blood.png", 300, 160);
        cache.registerPictureSize("ui/UILayer/player_blood_bg.png", 150, 20);
        cache.registerPictureSize("ui/UILayer/player_morel_bg.png", 150, 20);
        cache.registerPictureSize("ui/UILayer/ui_bg_EXP_bg.png", 400, 16);
        cache.registerPictureSize("ui/UILayer/ui_bg_EXP_n.png", 400, 16);
        cache.registerPictureSize("ui/UILayer/combateffect_bg.png", 200, 40);
        cache.registerPictureSize("ui/ViewOtherPlayerSys/sp_icon_bg.png", 260, 100);
        cache.registerPictureSize("ui/ViewOtherPlayerSys/sp_blood_bg.png", 120, 10);
        cache.registerPictureSize("ui/TeamGroupSys/ui_group_leader.png", 60, 30);
        cache.registerPictureSize("ui/numberpicture/e_effect.png", 100, 40);
        cache.registerPictureSize("ui/numberpicture/e_add.png", 20, 20);
        cache.registerPictureSize("ui/numberpicture/e_cut.png", 20, 20);
        cache.registerPictureSize("ui/NoticeSys/rolling_notice_bg.png", 600, 40);
        cache.registerPictureSize("scene/chatsys/s_chatsys_chatBg.png", 470, 100);
        cache.registerPictureSize("scene/chatsys/s_chatsys_chatBtn_n.png", 60, 60);
        cache.registerPictureSize("font/tuffy_bold_italic-charmap.png", 48 * 16, 64 * 6);
        for (const char* badge : {"world", "gang", "private", "team"})
            cache.registerPictureSize(std::string("scene/chatsys/s_chatsys_") + badge + ".png", 40, 20);
        for (int i = 0; i <= 9; ++i) {
            cache.registerPictureSize("ui/UILayer/vip_" + std::to_string(i) + ".png", 30, 20);
            cache.registerPictureSize("ui/UILayer/small_num" + std::to_string(i) + ".png", 20, 20);
            cache.registerPictureSize("ui/numberpicture/e_num_" + std::to_string(i) + ".png", 20, 20);
        }
        // The two digits are simply joined, so job 1 with sex 2 is playerIcon12.png; the loops
        // register 16 icons.
        for (int job = 0; job <= 3; ++job)
            for (int sex = 0; sex <= 3; ++sex)
                cache.registerPictureSize(
                    "ui/UILayer/playerIcon" + std::to_string(job) + std::to_string(sex) + ".png", 80, 80);
    }

    // The HUD with its status block built from the player record.
    BloodLayer* makeBlock() {
        // The HUD must exist before the post, since its handler fills the block that is read
        // afterwards. The result is null when there is no HUD or the block is of another type.
        UILayer* h = makeHud();
        post("PlayerInfo", eng::NotificationPayload::ofInt(0));
        return h ? dynamic_cast<BloodLayer*>(h->statusBlock()) : nullptr;
    }
    // Another player on the map.
    Player* addPlayer(uint32_t roleId, const char* name, uint8_t level = 20) {
        // The record starts zeroed and the copy stops one byte short, so a long name is cut but
        // still terminated. The place is ten to the right of the own player at 600, 500.
        map_player_r_subset record{};
        record.role_id = roleId;
        record.level = level;
        record.pk_mode = 1;
        record.x = 610;
        record.y = 500;
        std::strncpy(record.name, name, sizeof record.name - 1);
        Player* p = Player::create(mapLayer(), roleId, record);
        container()->addChild(p);
        return p;
    }

    static std::vector<eng::TextLabel*> labelsOf(const eng::Node* parent) { return childrenOf<eng::TextLabel>(parent); }
    // A null node and a node that is no text label both give an empty string, the same as a label
    // without text.
    static std::string textOf(const eng::Node* n) {
        auto* l = dynamic_cast<const eng::TextLabel*>(n);
        return l ? l->getString() : std::string();
    }
    // Whether a node is a sprite of the picture.
    static bool shows(const eng::Node* n, const std::string& picture) {
        auto* s = dynamic_cast<const eng::Sprite*>(n);
        if (!s || !s->texture()) return false;
        const std::string& key = s->texture()->key();
        // Only the end of the key is compared, so a directory in front does not matter: a key of
        // 17 characters and a picture of 13 are compared from position 4. The size test comes
        // first because the unsigned subtraction would wrap for a shorter key.
        return key.size() >= picture.size() && key.compare(key.size() - picture.size(), picture.size(), picture) == 0;
    }
    // The children of a parent that show the picture.
    static std::vector<eng::Node*> showing(const eng::Node* parent, const std::string& picture) {
        // Looks at direct children and keeps their order, which lets tests take back() as the
        // newest picture.
        std::vector<eng::Node*> out;
        for (eng::Node* n : parent->children())
            if (shows(n, picture)) out.push_back(n);
        return out;
    }
};

}  // namespace status_test
