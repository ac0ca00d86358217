/*
 * Taps gems and sockets on the workshop's mount tab and checks the requests, the redrawn sockets,
 * the warnings and the tips. The state of a piece's four sockets lives in its attributes, which
 * the view reads when it opens and an answer changes later. Taps are told apart by the clock: a
 * second tap soon after the first acts at once, while a lone tap opens the tips later. Tests
 * therefore advance time between taps on purpose.
 */
#include <gtest/gtest.h>

#include "GameScene/ItemSys/EquipViewController.h"
#include "GameScene/ItemSys/MountView.h"
#include "GameScene/ItemSys/WorkshopKit.h"
#include "GameScene/Workshop/WorkshopTest.h"
#include "UIComponent/PropTipsLayer.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace {

namespace wk = workshop_kit;

class MountTest : public workshop_test::WorkshopTest {
protected:
    void SetUp() override {
        WorkshopTest::SetUp();
        openCells(20);
    }
    // Socket s, counted from 1, is kept in attributes[9 + s], so socket 2 is attributes[11]. The
    // value 0 means locked, 1 means open and empty, and a larger value is the goods id of the gem
    // in it.
    static player_equip_res_s* piece(uint32_t id, std::array<uint32_t, 4> holes) {
        player_equip_res_s* p = addPiece(id, 2, 3);
        for (int i = 0; i < 4; ++i) p->attributes[10 + i] = holes[static_cast<size_t>(i)];
        return p;
    }
    // Follows the same order as on the enhance tab: serve, create, wait for 0x0015, then fix the
    // sequence number so that packets can be compared in full.
    MountView* open(bool withServer) {
        if (withServer) serve(worldOfStore());
        window = EquipViewController::create(3);
        host->addChild(window);
        if (withServer) requestsOf(0x0015, 1);
        store()->m_nPacketSeq = 7;
        return dynamic_cast<MountView*>(window->currentView());
    }
    // Gives null when the bag list has no card for the gem. doubleTapGem() uses the result
    // directly, so its gem must be in the list.
    static const MountView::GemCard* gem(MountView* v, uint32_t goods) {
        for (const auto& g : v->gemCards())
            if (g.goodsId == goods) return &g;
        return nullptr;
    }
    void doubleTapGem(MountView* v, uint32_t goods) {
        v->gemTapped(gem(v, goods)->icon);
        // 0.2 s lies well inside the time in which a second tap still counts as a double tap. The
        // card is looked up again for the second tap.
        advance(200000);
        v->gemTapped(gem(v, goods)->icon);
    }
    EquipViewController* window = nullptr;
};

TEST_F(MountTest, TheSocketsShowOpenGemAndLockedStates) {
    // One piece covers the three states: socket 1 open, socket 2 with gem 95001, sockets 3 and 4
    // locked. Only the socket with a gem can be tapped, and the locked ones name the level that
    // opens them, 10 and 20.
    piece(11001, {1, 95001, 0, 0});
    MountView* v = open(false);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->selectedId(), 11001u);
    EXPECT_EQ(pictureOf(v->socket(1)->normalImage()), "scene/equipsys/s_equip_bg_emptyCell.png");
    EXPECT_FALSE(v->socket(1)->isEnabled());
    EXPECT_EQ(pictureOf(v->socket(2)->normalImage()), "icon/bs_sf1.png");
    EXPECT_TRUE(v->socket(2)->isEnabled());
    EXPECT_EQ(textOf(v->nameLine(2)), wk::goodsName(95001));
    EXPECT_EQ(textOf(v->bonusLine(2)), text("enhanceDoage") + "+20");
    for (int s : {3, 4}) {
        EXPECT_EQ(pictureOf(v->socket(s)->normalImage()), "scene/equipsys/s_equip_bg_lockedCell.png");
        EXPECT_FALSE(v->socket(s)->isEnabled());
    }
    EXPECT_EQ(textOf(v->nameLine(3)), "10" + text("holeUnlockLevel"));
    EXPECT_EQ(textOf(v->nameLine(4)), "20" + text("holeUnlockLevel"));
    EXPECT_EQ(v->firstEmptySocket(), 1);
    EXPECT_EQ(v->mountedCount(), 1);
    EXPECT_TRUE(hasText(v->list().cards()[0].cell, text("gemMounted") + " 1"));
}

TEST_F(MountTest, ADoubleTapMountsOnceUntilTheAnswer) {
    piece(11001, {1, 0, 0, 0});
    addGoods(0, 95101, 2);
    standin_game::Scenario s = worldOfStore();
    s.ignored.insert(0x0412);  // no answer: the mount stays pending
    serve(s);
    window = EquipViewController::create(3);
    host->addChild(window);
    auto* v = dynamic_cast<MountView*>(window->currentView());
    store()->m_nPacketSeq = 7;
    doubleTapGem(v, 95101);
    auto sent = packetsOf(0x0412, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], hex("FF FF 00 1D 04 12 62 00 00 00 00 07 00 00 04 D2 00 00 10 01 00 01 85 E6 7D D5 79 87 69"));
    EXPECT_TRUE(v->mountPending());
    // 0.8 s separates the two double taps, so the later taps form a pair of their own. They must
    // still send nothing, because the first mount is waiting for its answer.
    advance(800000);
    doubleTapGem(v, 95101);
    EXPECT_EQ(requestsOf(0x0412, 2, 150).size(), 1u);
}

TEST_F(MountTest, TheMountAnswerRedrawsTheSocketTheCountAndTheCard) {
    piece(11001, {1, 0, 0, 0});
    addGoods(0, 95101, 2);
    MountView* v = open(true);
    doubleTapGem(v, 95101);
    // The pending flag falls when the answer is handled, so everything below is checked after the
    // redraw.
    ASSERT_TRUE(pollUntil([&] { return !v->mountPending(); }));
    EXPECT_EQ(store()->getEquipVec()->front()->attributes[10], 95101u);
    EXPECT_EQ(pictureOf(v->socket(1)->normalImage()), "icon/bs_qx1.png");
    EXPECT_EQ(textOf(gem(v, 95101)->count), "1");
    EXPECT_TRUE(hasText(v->list().cards()[0].cell, text("gemMounted") + " 1"));
    EXPECT_EQ(me()->combat_power, 200u);
    EXPECT_EQ(warnings(v), std::vector<std::string>{text("mountSuccess")});
    EXPECT_EQ(played("music/effect/baoshi.mp3"), 1u);
}

TEST_F(MountTest, ASameTypeOrNoOpenSocketIsRefused) {
    // Socket 3 of this piece is open, so the refusal must come from the gem 95101 already in
    // socket 2. The other piece has four locked sockets and gets the other text.
    piece(11001, {0, 95101, 1, 0});
    piece(12001, {0, 0, 0, 0});
    addGoods(0, 95101, 2);
    MountView* v = open(false);
    doubleTapGem(v, 95101);
    EXPECT_EQ(warnings(v), std::vector<std::string>{text("mountFailedGemTypeTheSame")});
    advance(2100000);
    EXPECT_TRUE(warnings(v).empty());
    v->selectCard(v->list().cards()[1].button);
    doubleTapGem(v, 95101);
    EXPECT_EQ(warnings(v), std::vector<std::string>{text("noHoleAvailable")});
    advance(2100000);
    doubleTapGem(v, 95101);
    EXPECT_EQ(warnings(v).size(), 1u);  // held 3 s
    advance(1000000);
    doubleTapGem(v, 95101);
    EXPECT_EQ(warnings(v).size(), 1u);
}

TEST_F(MountTest, AGemThenASocketRemovesTheSocketsGem) {
    piece(11001, {1, 95001, 0, 0});
    addGoods(0, 95101, 2);
    MountView* v = open(true);
    // A gem tap followed 0.3 s later by a socket tap counts for the socket: 0x0413 leaves with
    // socket 2 in its first two bytes, and no mount request goes out.
    v->gemTapped(gem(v, 95101)->icon);
    advance(300000);
    v->socketTapped(v->socket(2));
    auto sent = requestsOf(0x0413, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(bodyOf(sent[0]), hex("00 02 D5 79 87 69"));
    EXPECT_TRUE(requestsOf(0x0412, 1, 100).empty());
    // The socket goes back to 1, open and empty, and not to 0, which would lock it.
    ASSERT_TRUE(pollUntil([&] { return store()->getEquipVec()->front()->attributes[11] == 1; }));
    EXPECT_EQ(pictureOf(v->socket(2)->normalImage()), "scene/equipsys/s_equip_bg_emptyCell.png");
    EXPECT_FALSE(v->bonusLine(2)->isVisible());
    EXPECT_NE(gem(v, 95001), nullptr);  // the gem came back into the bag and the list
    EXPECT_EQ(warnings(v), std::vector<std::string>{text("removeSucceed")});
}

TEST_F(MountTest, ASingleTapOpensTheTipsWithTheirButton) {
    piece(11001, {1, 95001, 0, 0});
    addGoods(0, 95101, 2);
    MountView* v = open(false);
    v->gemTapped(gem(v, 95101)->icon);
    // Nothing opens by 0.6 s and the tips are there by 0.8 s, so a lone tap waits for a possible
    // second one first.
    advance(600000);
    EXPECT_TRUE(childrenOf<PropTipsLayer>(v).empty());
    advance(200000);
    auto tips = childrenOf<PropTipsLayer>(v);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->mode(), PropTipsLayer::kModeMountGem);
    EXPECT_EQ(tips[0]->itemId(), 95101);
    // The first tips are removed so that the single layer found next must be the one for the
    // socket.
    tips[0]->removeFromParent();
    v->socketTapped(v->socket(2));
    advance(800000);
    tips = childrenOf<PropTipsLayer>(v);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->mode(), PropTipsLayer::kModeRemoveGem);
    EXPECT_EQ(tips[0]->itemId(), 95001);
}

TEST_F(MountTest, AnAnswerNamingNoSocketOrPieceChangesNothing) {
    piece(11001, {1, 95001, 0, 0});
    MountView* v = open(false);
    // Sockets run from 1 to 4, so 0 and 5 are the nearest wrong values; by the 9 + s rule they
    // would reach attributes[9] and attributes[14]. The answer posted after the loop names a valid
    // socket but a piece the store doesn't hold. The notifications are posted directly, so no
    // server is needed.
    for (uint16_t hole : {0, 5}) {
        *store()->getGemRemoveResStruct() = gem_remove_res_s{0, hole, 11001, 0, 0};
        eng::NotificationCenter::shared().post("removePacketRcv");
    }
    *store()->getGemRemoveResStruct() = gem_remove_res_s{0, 2, 99999, 0, 0};
    eng::NotificationCenter::shared().post("removePacketRcv");
    EXPECT_EQ(store()->getEquipVec()->front()->attributes[11], 95001u);
    EXPECT_TRUE(warnings(v).empty());
}

}  // namespace
