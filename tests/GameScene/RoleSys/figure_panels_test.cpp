/*
 * Checks two panels of the character window by building them on the fixture's host node and
 * reading their child nodes back. The equipment panel takes its icons from the store's equipment
 * list, so the tests fill that list before makePanel. The attribute panel draws the player record:
 * changing the record alone leaves the labels as they were, and a server push or notification
 * makes it redraw. Taps, pushes and the advancing clock then drive the panels, and the tests
 * compare pictures, positions, texts and bar scales.
 */
#include <gtest/gtest.h>

#include "GameScene/ItemSys/EquipTipsLayer.h"
#include "GameScene/RoleSys/Attribute.h"
#include "GameScene/RoleSys/FigureL.h"
#include "RoleWindowsTest.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace {

class EquipmentPanelTest : public role_windows_test::RoleWindowsTest {
protected:
    FigureL* makePanel() {
        FigureL* panel = FigureL::create({360, 400}, -132);
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and does not
        // compile in a function that returns a pointer.
        EXPECT_NE(panel, nullptr);
        host->addChild(panel);
        return panel;
    }
    // The icon items placed in a cell, in the order they were added.
    static std::vector<eng::MenuItem*> iconsIn(const eng::Node* cell) {
        // Looks exactly two levels down, cell to menu to item, so frames and rings lying directly
        // in the cell are not counted as icons.
        std::vector<eng::MenuItem*> out;
        for (eng::Node* child : cell->children())
            if (dynamic_cast<eng::Menu*>(child))
                for (eng::Node* item : child->children())
                    if (auto* i = dynamic_cast<eng::MenuItem*>(item)) out.push_back(i);
        return out;
    }
    // Sample pieces of every slot type 1-10 (ids 13001-13010), loaded with their icons.
    void addSlotRows() {
        // The slot type is the seventh column: slot 5 gives "13005,试验5,sy5,sy.png,2,1,5,0,...".
        std::string rows;
        for (int slot = 1; slot <= 10; ++slot)
            rows += std::to_string(13000 + slot) + ",试验" + std::to_string(slot) + ",sy" + std::to_string(slot) +
                    ",sy.png,2,1," + std::to_string(slot) + ",0,2,0,1,1,1,1,1,1,1,1,1,1,1,5,10,20\n";
        addRows("csv/equipBase_new.csv", rows);
        item_windows_test::registerWindowPictures();
        // Empties the worn equipment, so this has to run before addPiece; pieces added earlier
        // would be lost.
        store()->getEquipVec()->clear();
    }
};

TEST_F(EquipmentPanelTest, EachSlotTypeHasItsCell) {
    // 0 and 11 lie just outside the slot types 1-10, and -1 says that there is no cell for them.
    EXPECT_EQ(FigureL::returnCellTag(0), -1);
    EXPECT_EQ(FigureL::returnCellTag(11), -1);
    addSlotRows();
    // Indexed by slot type minus one: type 1 goes to cell 4, type 2 to cell 0, type 10 to cell 5.
    // The values 0-9 each occur once, so a wrongly mapped piece would leave one cell empty and
    // another with two icons.
    const int cells[] = {4, 0, 9, 3, 8, 1, 2, 6, 7, 5};
    for (int slot = 1; slot <= 10; ++slot) addPiece(13000 + slot, 2);
    FigureL* panel = makePanel();
    for (int slot = 1; slot <= 10; ++slot) {
        SCOPED_TRACE(slot);
        auto icons = iconsIn(panel->cell(cells[slot - 1]));
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_EQ(icons[0]->userInt(), 13000 + slot);
    }
    // Cells 0-4 make the left column from the bottom, 5-9 the right one.
    EXPECT_EQ(panel->cell(0)->position(), eng::Vec2(10, 30));
    EXPECT_EQ(panel->cell(4)->position(), eng::Vec2(10, 330));
    EXPECT_EQ(panel->cell(5)->position(), eng::Vec2(246, 30));
}

TEST_F(EquipmentPanelTest, ABaseIdOfZeroEndsThePlacementAndOneSlotTypeSharesItsCell) {
    addPiece(11001, 2);
    addPiece(11002, 3);
    // The zero entry ends the loop rather than being skipped: 11003 comes after it and gets no
    // icon, although its cell exists. With skipping, the count below would be three.
    addPiece(0, 2);
    addPiece(11003, 4);
    FigureL* panel = makePanel();
    auto icons = iconsIn(panel->cell(0));  // all three are weapons (slot type 2)
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0]->userInt(), 11001);
    EXPECT_EQ(icons[1]->userInt(), 11002);  // the later one drawn on top
}

TEST_F(EquipmentPanelTest, TheQualityChoosesTheFrameOrRing) {
    struct Case {
        uint16_t quality;
        const char* ring;  // nullptr: the green frame
    };
    // Qualities 1 and 2 get the green frame and no ring, 3 to 5 a ring each. 0 and 6 are out of
    // range and fall back to the ring of quality 3.
    const Case cases[] = {{1, nullptr},       {2, nullptr},       {3, "a_zbpz_l_0.png"}, {4, "a_zbpz_z_0.png"},
                          {5, "a_zbpz_c_0.png"}, {0, "a_zbpz_l_0.png"}, {6, "a_zbpz_l_0.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        // Each pass starts from an empty list; otherwise the pieces of earlier passes would share
        // cell 0 and their rings would be found by the same tag.
        store()->getEquipVec()->clear();
        addPiece(11001, c.quality);
        FigureL* panel = makePanel();
        eng::Node* cell = panel->cell(0);
        eng::Node* ring = cell->getChildByTag(FigureL::kQualityTag);
        if (!c.ring) {
            EXPECT_EQ(ring, nullptr);
            bool framed = false;
            // The frame is looked for by its picture among all children, unlike the ring, which
            // has a tag.
            for (eng::Node* child : cell->children()) framed |= pictureOf(child) == "ui/public/ui_frame_green.png";
            EXPECT_TRUE(framed);
        } else {
            ASSERT_NE(ring, nullptr);
            EXPECT_TRUE(shows(ring, c.ring));
            EXPECT_EQ(ring->position(), eng::Vec2(35 - 2, 35 - 1));
            EXPECT_EQ(ring->zOrder(), 10);
        }
        panel->removeFromParent();
    }
}

TEST_F(EquipmentPanelTest, ThePortraitLoopsTheFramesOfSexAndSchool) {
    EXPECT_STREQ(FigureL::portraitPrefix(1, 1), "a_hsn_0");
    EXPECT_STREQ(FigureL::portraitPrefix(1, 2), "a_ryn_0");
    EXPECT_STREQ(FigureL::portraitPrefix(2, 1), "a_hsnv_0");
    EXPECT_STREQ(FigureL::portraitPrefix(2, 2), "a_rynv_0");
    // Sex 1 with job 3 is none of the four pairs above; the portrait then uses the a_rynv_0 sheet,
    // the one given for (2, 2).
    me()->sex = 1;
    me()->job = 3;
    // Only frames 1-8 of that sheet.
    registerFrames("test/short", "a_rynv_0%d.png", 1, 8, {100, 150});
    // The sprite frame cache is shared and may already hold frames 9 and 10. Removing them makes
    // the sheet end at 8, so the loop must cope with fewer than ten frames.
    eng::SpriteFrameCache::shared().removeSpriteFrameByName("a_rynv_09.png");
    eng::SpriteFrameCache::shared().removeSpriteFrameByName("a_rynv_010.png");
    FigureL* panel = makePanel();
    eng::Sprite* portrait = panel->portrait();
    ASSERT_NE(portrait, nullptr);
    EXPECT_FLOAT_EQ(portrait->scale(), 0.7f);
    EXPECT_TRUE(shows(portrait, "a_rynv_01.png"));
    // Times are in microseconds. Frame 8 at 1.5 s and frame 1 again at 1.7 s fit a loop of 8
    // frames at 0.2 s, 1.6 s in all.
    advance(1500000);
    EXPECT_TRUE(shows(portrait, "a_rynv_08.png"));
    advance(200000);
    EXPECT_TRUE(shows(portrait, "a_rynv_01.png"));
}

TEST_F(EquipmentPanelTest, ASecondTipEmptiesTheFirstAndTheLevelFollowsLevelUps) {
    addSlotRows();
    addPiece(11001, 2);
    addPiece(13005, 3);
    FigureL* panel = makePanel();
    tap(iconsIn(panel->cell(0))[0]);
    // The tip is a child of the panel's parent, not of the panel, so it is searched for on the
    // host.
    auto tips = childrenOf<EquipTipsLayer>(host);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->tag(), FigureL::kTipsTag);
    EXPECT_EQ(tips[0]->zOrder(), 1);
    EXPECT_EQ(tips[0]->itemId(), 11001);
    EXPECT_EQ(tips[0]->anchorPoint(), eng::Vec2(0, 0.5f));
    EXPECT_EQ(tips[0]->position(), eng::Vec2(400, 240 - 25));
    // A tap outside a tip closes it first; a second opening while it stands leaves it emptied.
    panel->ShowEquipTips(iconsIn(panel->cell(8))[0]);
    tips = childrenOf<EquipTipsLayer>(host);
    ASSERT_EQ(tips.size(), 2u);
    // The first tip stays attached to the host but has lost its children, so only the second one
    // shows anything.
    EXPECT_EQ(tips[0]->childrenCount(), 0u);
    EXPECT_EQ(tips[1]->itemId(), 13005);
    EXPECT_GT(tips[1]->childrenCount(), 0u);

    me()->level = 31;
    // The payload is 0 while the label turns to 31: the level comes from the player record, which
    // must be updated before the post.
    eng::NotificationCenter::shared().post("player_level_up", eng::NotificationPayload::ofInt(0));
    EXPECT_EQ(textOf(panel->levelLabel()), "31");
    EXPECT_EQ(textOf(panel->nameLabel()), "林风");
}

class AttributePanelTest : public role_windows_test::RoleWindowsTest {
protected:
    Attribute* makePanel(int mode = 0) {
        Attribute* panel = Attribute::create({360, 400}, -132, mode);
        EXPECT_NE(panel, nullptr);
        host->addChild(panel);
        return panel;
    }
    // The texts in label order: crit, armour break, hit, attack, crit resistance, block, dodge,
    // defence. This differs from the field order of the attribute push.
    std::vector<std::string> values(const Attribute* panel) const {
        std::vector<std::string> out;
        for (int i = 0; i < Attribute::kValueCount; ++i) out.push_back(textOf(panel->valueLabel(i)));
        return out;
    }
};

TEST_F(AttributePanelTest, ValuesBelowZeroShowZeroAndTheSchoolHasItsName) {
    // As a signed 32-bit number this is -10, which the panel has to show as 0 and not as
    // 4294967286.
    me()->crit = 0xFFFFFFF6;
    me()->attack = 120;
    me()->job = 3;
    std::strcpy(me()->gang_name, "青龙会");
    Attribute* panel = makePanel();
    EXPECT_EQ(textOf(panel->valueLabel(0)), "0");
    EXPECT_EQ(textOf(panel->valueLabel(3)), "120");
    EXPECT_EQ(textOf(panel->schoolLabel()), "花月坊");
    EXPECT_EQ(textOf(panel->gangLabel()), "青龙会");
    EXPECT_STREQ(Attribute::schoolName(1), "华山派");
    EXPECT_STREQ(Attribute::schoolName(2), "日月神教");
    // Left column bottom up: crit, armour break, hit, attack; the right one from x 235.
    EXPECT_EQ(panel->valueLabel(0)->position(), eng::Vec2(85, 20));
    // Three rows above the first: 20 + 3 * 35 = 125.
    EXPECT_EQ(panel->valueLabel(3)->position(), eng::Vec2(85, 125));
    EXPECT_EQ(panel->valueLabel(4)->position(), eng::Vec2(235, 20));
}

TEST_F(AttributePanelTest, TheAttributePushRedrawsEverythingAndAFightResultOnlyTheBars) {
    serve();
    me()->hp = 800;
    me()->hp_max = 800;
    me()->mp = 0;
    me()->mp_max = 0;
    Attribute* panel = makePanel();
    EXPECT_FLOAT_EQ(panel->hpBar()->scaleX(), 1);
    // A maximum of 0 gives an empty bar; the share must not be computed by dividing by it.
    EXPECT_FLOAT_EQ(panel->mpBar()->scaleX(), 0);
    EXPECT_EQ(textOf(panel->hpLabel()), "800/800");

    // combat power, attack, defence, max MP, max HP, crit resistance, crit, armour break, hit, block,
    // dodge, one more
    push(0xF232, wire::Record().u(2500).u(11).u(12).u(400).u(1000).u(13).u(14).u(15).u(16).u(17).u(18).u(0),
         "player_attr_change");
    EXPECT_EQ(values(panel), (std::vector<std::string>{"14", "15", "16", "11", "13", "17", "18", "12"}));
    EXPECT_EQ(textOf(panel->combatPowerLabel()), "2500");
    // The push carries new maxima but no current HP, so 800 stays and the bar falls to 800 / 1000
    // = 0.8.
    EXPECT_EQ(textOf(panel->hpLabel()), "800/1000");
    EXPECT_FLOAT_EQ(panel->hpBar()->scaleX(), 0.8f);
    EXPECT_EQ(textOf(panel->mpLabel()), "0/400");

    // A hit of 300 on the own player (attacker, target, damage, skill, kind, HP percent, serial).
    me()->attack = 999;
    push(0xF701, wire::Record().u(77).u(item_windows_test::kRole).u(300).u(1).u(1).u(50).u(1), "FightRes");
    // 800 - 300 = 500, half of the maximum of 1000.
    EXPECT_EQ(textOf(panel->hpLabel()), "500/1000");
    EXPECT_FLOAT_EQ(panel->hpBar()->scaleX(), 0.5f);
    EXPECT_EQ(textOf(panel->valueLabel(3)), "11");
    EXPECT_EQ(textOf(panel->combatPowerLabel()), "2500");
}

TEST_F(AttributePanelTest, AnotherModeBuildsTheUpperBlockOnlyAndObservesNothing) {
    Attribute* panel = makePanel(1);
    EXPECT_NE(panel->combatPowerLabel(), nullptr);
    // In this mode the lower block's accessors return null, so callers have to check them before
    // use.
    EXPECT_EQ(panel->hpLabel(), nullptr);
    EXPECT_EQ(panel->valueLabel(0), nullptr);
    EXPECT_FALSE(eng::NotificationCenter::shared().hasObserver(panel, "FightRes"));
    EXPECT_FALSE(eng::NotificationCenter::shared().hasObserver(panel, "player_attr_change"));
    // The share stays within 0 to 1: a zero maximum gives 0, and 900 of 800 is cut to 1.
    EXPECT_FLOAT_EQ(Attribute::barShare(5, 0), 0);
    EXPECT_FLOAT_EQ(Attribute::barShare(900, 800), 1);
}

}  // namespace
