/*
 * Checks the window that shows another player's role and pet pages, from the requests sent on
 * opening to the texts, bars and icons on screen. The fixture serves a scripted player, opens the
 * window under host and polls until the answers have been posted as notifications, from which the
 * pages fill themselves. Some tests post a hand-made record instead, and its effect is visible as
 * soon as post() returns. serveOther() has to come before open(), because opening is what sends
 * the requests.
 */
#include <gtest/gtest.h>

#include "GameScene/ItemSys/EquipTipsLayer.h"
#include "GameScene/RoleSys/FigureL.h"
#include "GameScene/RoleSys/ViewOtherPlayerInfoSys.h"
#include "GameScene/RoleSys/playerInfoLayer.h"
#include "GameScene/RoleSys/playerPetLayer.h"
#include "GrowthWindowsTest.h"
#include "Net/handlers/WireBytes.h"
#include "engine/ui/Menu.h"

namespace {

// The scripted player. A window opened for an id outside the script gets empty answers instead.
constexpr uint32_t kOther = 2002;

class OtherPlayerTest : public growth_windows_test::GrowthWindowsTest {
protected:
    // The added rows let the page turn equipment ids 13001 and 13004 into a cell, a name and an
    // icon; the two registered pictures are the icons named in those rows.
    void SetUp() override {
        GrowthWindowsTest::SetUp();
        // Pieces of slot types 1 (cell 4) and 4 (cell 3).
        addRows("csv/equipBase_new.csv",
                "13001,试验1,sy1,sy.png,1,1,1,0,2,0,1,1,1,1,1,1,1,1,1,1,1,5,10,20\n"
                "13004,试验4,sy4,sy.png,4,1,4,0,2,0,1,1,1,1,1,1,1,1,1,1,1,5,10,20\n");
        me()->role_id = item_windows_test::kRole;
        eng::TextureCache::shared().registerPictureSize("icon/sy1.png", 56, 56);
        eng::TextureCache::shared().registerPictureSize("icon/sy4.png", 56, 56);
    }
    // Defence 4294967286 is 2^32 - 10, which reads as -10 in a signed 32-bit value and so drives
    // the negative case. HP 450 of 900 and MP 100 of 400 give the bar scales 0.5 and 0.25, which a
    // float holds exactly.
    void serveOther() {
        serve(scenarioOf("other 2002 sex 2\nother 2002 school 2\nother 2002 level 40\nother 2002 combat_power 3300\n"
                         "other 2002 attack 200\nother 2002 defence 4294967286\nother 2002 crit 15\n"
                         "other 2002 pierce 7\nother 2002 hit 30\nother 2002 crit_resist 9\nother 2002 block 11\n"
                         "other 2002 dodge 22\nother 2002 hp_max 900\nother 2002 hp 450\nother 2002 mp_max 400\n"
                         "other 2002 mp 100\nother 2002 title 侠客\nother 2002 gang_name 青龙帮\n"
                         "other 2002 role_name 白衣客\nother_equip 2002 13001 1 3\nother_equip 2002 13004 4 5\n"
                         "other_pet 2002 level 12\nother_pet 2002 attack 55\nother_pet 2002 hp 300\n"
                         "other_pet 2002 face_id 80011\nother_perc 2002 attack 6\nother_perc 2002 block 2\n"));
    }
    // Uses EXPECT because ASSERT needs a function that returns void. The window is handed to host,
    // and the caller gets a plain pointer to it.
    ViewOtherPlayerInfoSys* open(int tab, uint32_t role = kOther) {
        auto* w = dynamic_cast<ViewOtherPlayerInfoSys*>(SystemWindows::ViewOtherPlayerInfoSys.create({726, 470}, -142, tab, role));
        EXPECT_NE(w, nullptr);
        if (w) host->addChild(w);
        return w;
    }
    // Polls until each of the four answers has been posted.
    static bool awaitAnswers() {
        // A log counts the posts made after observe(), so this has to be called right after
        // open(), before anything else polls. The vector holds a reference to each log for as long
        // as the lambda reads them.
        std::vector<eng::RefPtr<world_test::PostLog>> logs;
        for (const char* n : {"view_other_player_info", "view_other_player_equip", "view_other_pet_attr",
                              "view_other_pet_perc"})
            logs.push_back(world_test::PostLog::observe(n));
        return pollUntil([&] {
            for (auto& l : logs)
                if (l->count() == 0) return false;
            return true;
        });
    }
    // Goes exactly two levels down, from cell to Menu to MenuItem, so frames and effects lying
    // directly in the cell are not counted. A cell without a menu gives an empty vector.
    static std::vector<eng::MenuItem*> iconsIn(const eng::Node* cell) {
        std::vector<eng::MenuItem*> out;
        for (eng::Node* c : cell->children())
            if (dynamic_cast<eng::Menu*>(c))
                for (eng::Node* i : c->children())
                    if (auto* item = dynamic_cast<eng::MenuItem*>(i)) out.push_back(item);
        return out;
    }
    static std::string text(const eng::TextLabel* l) { return l ? l->getString() : "<none>"; }
};

TEST_F(OtherPlayerTest, OpeningOnThePetTabShowsItAndAllFourRequestsGoOut) {
    serveOther();
    ViewOtherPlayerInfoSys* w = open(1);
    EXPECT_TRUE(w->petPage()->isVisible());
    EXPECT_FALSE(w->rolePage()->isVisible());
    EXPECT_EQ(w->marker()->parent(), w->tab(1)->normalImage());
    auto role = packetsOf(0x0280, 1);
    ASSERT_EQ(role.size(), 1u);
    EXPECT_EQ(role[0], hex("FF FF 00 17 02 80 5F B8 00 00 00 07 00 00 04 D2 00 00 10 01 00 8F 52"));
    // These three requests share one body, so the command number is what tells them apart.
    for (uint16_t cmd : {0x0282, 0x0286, 0x0287}) {
        auto sent = requestsOf(cmd, 1);
        ASSERT_EQ(sent.size(), 1u) << cmd;
        EXPECT_EQ(bodyOf(sent[0]), hex("00 8F 52")) << cmd;
    }
    tap(w->tab(0));
    EXPECT_TRUE(w->rolePage()->isVisible());
    EXPECT_FALSE(w->petPage()->isVisible());
}

TEST_F(OtherPlayerTest, TheAnswersFillTheRolePage) {
    serveOther();
    ViewOtherPlayerInfoSys* w = open(0);
    ASSERT_TRUE(awaitAnswers());
    playerInfoLayer* page = w->rolePage();
    EXPECT_EQ(text(page->nameLabel()), "白衣客");
    EXPECT_EQ(text(page->levelLabel()), "40");
    EXPECT_EQ(text(page->schoolLabel()), "日月神教");
    EXPECT_EQ(text(page->gangLabel()), "青龙帮");
    EXPECT_EQ(text(page->titleLabel()), "侠客");
    EXPECT_EQ(text(page->powerLabel()), "3300");
    EXPECT_EQ(text(page->hpLabel()), "450/900");
    EXPECT_EQ(text(page->mpLabel()), "100/400");
    // The bars are drawn by horizontal scale: 450 / 900 = 0.5 and 100 / 400 = 0.25.
    EXPECT_FLOAT_EQ(page->hpBar()->scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(page->mpBar()->scaleX(), 0.25f);
    // Crit, armour break, hit, attack, crit resistance, block, dodge, defence (negative: 0).
    const char* values[] = {"15", "7", "30", "200", "9", "11", "22", "0"};
    for (int i = 0; i < playerInfoLayer::kCombatCount; ++i) EXPECT_EQ(text(page->combatLabel(i)), values[i]) << i;
    EXPECT_TRUE(hasText(w->tab(0), "角色信息"));
}

TEST_F(OtherPlayerTest, HpZeroKeepsTheBarsScaleAndASchoolOneReadsHuashan) {
    ViewOtherPlayerInfoSys* w = open(0);
    playerInfoLayer* page = w->rolePage();
    // Value-initialised, so the current HP and the other fields not set below are 0.
    show_role_res_s role{};
    role.unknown2 = 1;
    role.values[5] = 800;  // max HP, HP 0
    role.values[3] = 100;
    role.values[4] = 100;  // a full bar keeps its scale too
    // The payload carries the address of a local record, so the page has to read what it needs
    // during post().
    eng::NotificationCenter::shared().post("view_other_player_info", eng::NotificationPayload::ofPointer(&role));
    EXPECT_EQ(text(page->hpLabel()), "0/800");
    // The plain ratio 0 / 800 would shrink the bar to nothing; the page leaves the scale at 1 and
    // lets the text show the zero.
    EXPECT_FLOAT_EQ(page->hpBar()->scaleX(), 1);
    EXPECT_FLOAT_EQ(page->mpBar()->scaleX(), 1);
    EXPECT_EQ(text(page->schoolLabel()), "华山派");
}

TEST_F(OtherPlayerTest, EquipmentGetsItsQualityLookAndOpensTipsOfItsOwnRecord) {
    serveOther();
    ViewOtherPlayerInfoSys* w = open(0);
    ASSERT_TRUE(awaitAnswers());
    playerInfoLayer* page = w->rolePage();
    ASSERT_EQ(page->equipment().size(), 2u);  // moved out of the answer, sorted by enhancement
    EXPECT_EQ(page->equipment()[0]->equip_id, 13004u);
    eng::Sprite* green = page->cell(4);
    eng::Sprite* purple = page->cell(3);
    ASSERT_EQ(iconsIn(green).size(), 1u);
    ASSERT_EQ(iconsIn(purple).size(), 1u);
    bool framed = false;
    // The frame's place among the children does not matter, so a match on any child counts.
    for (eng::Node* c : green->children()) framed |= pictureOf(c) == "ui/public/ui_frame_green.png";
    EXPECT_TRUE(framed);
    EXPECT_NE(purple->getChildByTag(FigureL::kQualityTag), nullptr);
    EXPECT_TRUE(shows(purple->getChildByTag(FigureL::kQualityTag), "a_zbpz_z_0.png"));

    // The answer's post is long over: the icon still reads its record from the page's list.
    tap(iconsIn(purple)[0]);
    auto opened = childrenOf<EquipTipsLayer>(w);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->tag(), 10);
    EXPECT_TRUE(hasText(opened[0], "试验4"));
    tap(iconsIn(green)[0]);
    // back() picks the newest tips layer, since the one opened for 13004 may still be a child of
    // the window.
    EXPECT_TRUE(hasText(childrenOf<EquipTipsLayer>(w).back(), "试验1"));
}

TEST_F(OtherPlayerTest, ThePetPageShowsTheAppearanceValuesAndBonuses) {
    serveOther();
    ViewOtherPlayerInfoSys* w = open(1);
    ASSERT_TRUE(awaitAnswers());
    playerPetLayer* page = w->petPage();
    EXPECT_EQ(text(page->nameLabel()), "赤焰狮");
    EXPECT_EQ(text(page->levelLabel()), "12");
    EXPECT_EQ(text(page->valueLabel(0)), "55");
    EXPECT_EQ(text(page->valueLabel(2)), "300");  // HP
    EXPECT_EQ(text(page->bonusLabel(0)), "+6");
    EXPECT_EQ(text(page->bonusLabel(9)), "+2");  // block
    EXPECT_NE(page->getChildByTag(playerPetLayer::kIdleTag), nullptr);

    // A face id without a known appearance keeps the old name but drops the idle animation, while
    // the level is still updated. The feeding page of the pet window differs: it ignores such a
    // record as a whole.
    player_pet_res_s unknown{};
    unknown.face_id = 55555;
    unknown.level = 13;
    eng::NotificationCenter::shared().post("view_other_pet_attr", eng::NotificationPayload::ofPointer(&unknown));
    EXPECT_EQ(text(page->nameLabel()), "赤焰狮");
    EXPECT_EQ(page->getChildByTag(playerPetLayer::kIdleTag), nullptr);
    EXPECT_EQ(text(page->levelLabel()), "13");
}

TEST_F(OtherPlayerTest, PetValuesShowTheWholeU32Range) {
    serveOther();
    ViewOtherPlayerInfoSys* w = open(1);
    ASSERT_TRUE(awaitAnswers());
    playerPetLayer* page = w->petPage();
    player_pet_res_s pet{};
    pet.face_id = 80011;
    // 2^32 - 1 needs 32 significant bits and a float has 24, so a detour through float would print
    // 4294967296.
    for (uint32_t& a : pet.attributes) a = 4294967295u;
    eng::NotificationCenter::shared().post("view_other_pet_attr", eng::NotificationPayload::ofPointer(&pet));
    // The bonus post takes the same record type; there the attributes are read as bonuses and
    // printed with a plus sign.
    eng::NotificationCenter::shared().post("view_other_pet_perc", eng::NotificationPayload::ofPointer(&pet));
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(text(page->valueLabel(i)), "4294967295") << i;  // not rounded through a float
        EXPECT_EQ(text(page->bonusLabel(i)), "+4294967295") << i;
    }
}

TEST_F(OtherPlayerTest, AnUnknownPlayerGetsEmptyAnswers) {
    serveOther();
    // 3003 is absent from the script, yet all four answers still arrive, which is why
    // awaitAnswers() succeeds here.
    ViewOtherPlayerInfoSys* w = open(0, 3003);
    ASSERT_TRUE(awaitAnswers());
    EXPECT_TRUE(w->rolePage()->equipment().empty());
    EXPECT_EQ(text(w->rolePage()->levelLabel()), "0");
    w->CloseSys();
    EXPECT_EQ(w->parent(), nullptr);
    EXPECT_EQ(played("music/effect/close.mp3"), 1u);
}

}  // namespace
