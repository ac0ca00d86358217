// The hint manager's checks and counts, computed from the store on every question.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

#include "GameScene/UI/qzCanOperateTipMgr.h"
#include "support/WorldFixture.h"

namespace {

// Works on the store and the hint manager alone, with no HUD. The helpers add bag goods and
// equipment straight to the store, so a test states just what a hint should find.
class Hints : public world_test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // 19 is the lowest level at which the equipment hints open, and 100000 silver covers the
        // small prices in the tables written below.
        me()->level = 19;
        me()->bag_silver = 100000;
        // Every level gift taken, so kind 9 stays quiet unless a case opens it.
        store()->getActiveResStruct()->level = 0xFFFF;
    }
    // Fetched anew on each use rather than kept, so a test may purge the manager in between.
    static qzCanOperateTipMgr* hints() { return qzCanOperateTipMgr::getInstance(); }
    // Appends a new entry even when the id is already in the bag; counts are not merged.
    static void addGoods(uint32_t id, uint16_t count) {
        auto g = std::make_unique<bag_goods_s>();
        g->goods_id = id;
        g->count = count;
        store()->getBagGoodsVec()->push_back(std::move(g));
    }
    // The raw pointer is taken before the move, because e is empty afterwards. It stays valid
    // while the store keeps the piece, so it must not be used after a purge or a writeTable.
    static player_equip_res_s* addEquipment(uint32_t id, uint16_t enhance = 0, uint16_t refine = 0) {
        auto e = std::make_unique<player_equip_res_s>();
        e->equip_id = id;
        e->inten_level = enhance;
        e->refine_level = refine;
        player_equip_res_s* raw = e.get();
        store()->getEquipVec()->push_back(std::move(e));
        return raw;
    }
    // Replaces one table and makes the store anew so that the new text is read. That drops the
    // goods and equipment added so far, so call it before filling the bag. Player values are put
    // back by SetUpPlayer.
    void writeTable(const char* table, const std::string& text) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the reload below.
        std::ofstream(writable.str() + "/Resources/" + table, std::ios::trunc) << text;
        testing_support::LogCapture quiet;
        GlobalDataMgr::purgeGlobalDataMgr();
        GlobalDataMgr::sharedGlobalDataMgr();
        SetUpPlayer();
    }
    // Restores on a new store what SetUp gave the first one. Keep the values of the two in step,
    // or tests that write a table will start from another level or purse than those that don't.
    void SetUpPlayer() {
        setPlayer(world_test::kFieldMap, 600, 500);
        me()->level = 19;
        me()->bag_silver = 100000;
        store()->getActiveResStruct()->level = 0xFFFF;
    }
    // Piece 11001 (enhance 10) with every material of its enhance, upgrade and refine rows, a socket
    // and a gem: the sample tables' rows for it.
    static void everyMaterial() {
        player_equip_res_s* piece = addEquipment(11001, 10, 13);  // refine 13 reads row "0"
        // The store holds pointers to the pieces, so writing through piece after the push changes
        // the stored one.
        piece->attributes[12] = 1;
        addGoods(91101, 9);
        addGoods(91202, 9);
        for (uint32_t id : {91201u, 91203u, 91204u}) addGoods(id, 9);
        addGoods(95001, 1);
    }
};

// The refine table is rewritten because the piece has refine level 13 and reads row "0", which
// asks for no money in the sample table and so never passes. Here it costs 100, within the 100000
// silver. Goods and piece stay the same for both levels, so the level alone turns the four kinds
// from false to true.
TEST_F(Hints, EquipmentHintsOpenAtLevel19) {
    writeTable("csv/eqRefine.csv",
               "refine_level,refine_percent,refine_material1,refine_number1,refine_material2,refine_number2,"
               "refine_material3,refine_number3,refine_material4,refine_number4,refine_money\n"
               "int,int,int,int,int,int,int,int,int,int,int\nx,x,x,x,x,x,x,x,x,x,x\n"
               "0,0,91201,1,91202,1,91203,1,91204,1,100\n");
    everyMaterial();
    me()->level = 18;
    for (int kind : {1, 2, 3, 12}) EXPECT_FALSE(hints()->check(kind)) << kind;
    me()->level = 19;
    for (int kind : {1, 2, 3, 12}) EXPECT_TRUE(hints()->check(kind)) << kind;
}

// The first piece has no row and the first bag entry, 93011, is not the material. The match is the
// second piece with the second entry, so a search that gave up at either first one would answer
// false.
TEST_F(Hints, EachPieceWalksTheWholeBag) {
    addEquipment(19999);  // no enhance row
    addGoods(93011, 1);
    addGoods(91101, 1);
    addEquipment(11001);
    EXPECT_TRUE(hints()->isHasEquipIntensify());
}

// The piece, the silver and nine of each material are at hand, so the refusals come from the rows.
// The enhance row has money 0; the refine row costs 100 but its fourth number is 0. A zero in a
// row does not mean free.
TEST_F(Hints, NoMoneyOrNoQuantityNeverPasses) {
    writeTable("csv/eqEnhance_new.csv",
               "equip_id,remove_materials1,remove_quantity1,remove_materials2,remove_quantity2,remove_money\n"
               "int,int,int,int,int,int\nx,x,x,x,x,x\n11001,91101,1,0,0,0\n");
    // The enhance table written above is still on disk, so this second reload reads both new
    // files.
    writeTable("csv/eqRefine.csv",
               "refine_level,refine_percent,refine_material1,refine_number1,refine_material2,refine_number2,"
               "refine_material3,refine_number3,refine_material4,refine_number4,refine_money\n"
               "int,int,int,int,int,int,int,int,int,int,int\nx,x,x,x,x,x,x,x,x,x,x\n"
               "1,0,91201,1,91202,1,91203,1,91204,0,100\n");
    everyMaterial();
    // The row read is one above the piece's level: 0 reads row "1". The piece was added with 13,
    // which would have read row "0", absent from this table.
    store()->getEquipVec()->front()->refine_level = 0;  // row "1"
    EXPECT_FALSE(hints()->isHasEquipIntensify());
    EXPECT_FALSE(hints()->isHasEquipRefine());
}

// Pairs with EquipmentHintsOpenAtLevel19: the same piece passes there once row "0" has a price, so
// the row read at level 13 is indeed "0".
TEST_F(Hints, RefineAbove12ReadsRowZero) {
    everyMaterial();  // refine level 13; the sample row "0" asks for no money
    EXPECT_FALSE(hints()->isHasEquipRefine());
}

// The price is the largest signed 32-bit number, so a multiple of it needs 64 bits. For instance
// 201 times 2147483647 is 431644213047, but its low 32 bits are 2147483447, which 4000000000
// silver would seem to cover.
TEST_F(Hints, ASkillUpgradeCostInSixtyFourBitsNeverWraps) {
    writeTable("csv/skill_upgrade.csv", "skill_id,skill_tmoney\nint,int\nx,x\n200001,2147483647\n");
    skill_sys_s skill{};
    skill.sk_id = 200001;
    skill.learnt = 1;
    skill.type = 1;
    skill.level = 200;
    store()->getPlayerSkillBaseVec()->push_back(skill);
    me()->level = 60;
    // Above 2147483647, so the purse has to be read as unsigned as well.
    me()->bag_silver = 4000000000u;
    EXPECT_FALSE(hints()->isHasSkillUpgrade());
    // Only the level changes, which shows that the refusal above came from the cost and not from
    // the skill's other fields or the player's level.
    store()->getPlayerSkillBaseVec()->front().level = 0;
    EXPECT_TRUE(hints()->isHasSkillUpgrade());
}

// One row of the table test: set changes a fresh store and player, ask puts the question, and what
// names the row when it fails. Yes or no hints are turned into 0 or 1 so that all rows compare as
// int.
struct CountCase {
    const char* what;
    std::function<void(GlobalDataMgr*, player_subset*)> set;
    std::function<int(qzCanOperateTipMgr*)> ask;
    int expected;
};

TEST_F(Hints, TableOfCases) {
    // Returns a setter for one item. The id is captured by value because the setter runs in the
    // loop below, long after this call has returned.
    auto goods = [](uint32_t id) {
        return [id](GlobalDataMgr* s, player_subset*) {
            auto g = std::make_unique<bag_goods_s>();
            g->goods_id = id;
            g->count = 1;
            s->getBagGoodsVec()->push_back(std::move(g));
        };
    };
    const CountCase cases[] = {
        {"pet food at 14", [&](GlobalDataMgr* s, player_subset* p) { goods(96101)(s, p), p->level = 14; },
         [](qzCanOperateTipMgr* h) { return int{h->isHasFeedPeg()}; }, 0},
        {"pet food at 15", [&](GlobalDataMgr* s, player_subset* p) { goods(96101)(s, p), p->level = 15; },
         [](qzCanOperateTipMgr* h) { return int{h->isHasFeedPeg()}; }, 1},
        {"aptitude item", [&](GlobalDataMgr* s, player_subset* p) { goods(96203)(s, p), p->level = 15; },
         [](qzCanOperateTipMgr* h) { return int{h->isHasAbilityUpgrade()}; }, 1},
        {"drug 93023", goods(93023), [](qzCanOperateTipMgr* h) { return int{h->isHasUseDrug()}; }, 1},
        {"drug 93014", goods(93014), [](qzCanOperateTipMgr* h) { return int{h->isHasUseDrug()}; }, 0},
        {"empty bag entry", goods(0), [](qzCanOperateTipMgr* h) { return h->getOperateCount(); }, 0},
        {"unread -1", [](GlobalDataMgr* s, player_subset*) { s->m_nUnReadEmailCount = -1; },
         [](qzCanOperateTipMgr* h) { return h->getUnReadEmailCount() + h->getSysFunctionTotalCount(); }, 0},
        {"unread 2", [](GlobalDataMgr* s, player_subset*) { s->m_nUnReadEmailCount = 2; },
         [](qzCanOperateTipMgr* h) { return h->getUnReadEmailCount() * 10 + h->getSysFunctionTotalCount(); }, 21},
        {"quiz state 3",
         [](GlobalDataMgr* s, player_subset*) { s->m_AnswerQuestionRes = {0, 0, 0, 3, 0, 9, 0, 0}; },
         [](qzCanOperateTipMgr* h) { return h->getAnswerQuestionCount(); }, 0},
        {"quiz left", [](GlobalDataMgr* s, player_subset*) { s->m_AnswerQuestionRes = {0, 3, 0, 1, 0, 9, 0, 0}; },
         [](qzCanOperateTipMgr* h) { return h->getAnswerQuestionCount(); }, 7},
        {"quiz past its end",
         [](GlobalDataMgr* s, player_subset*) { s->m_AnswerQuestionRes = {0, 0xFFFFFFFF, 0, 1, 0, 9, 0, 0}; },
         [](qzCanOperateTipMgr* h) { return h->getAnswerQuestionCount(); }, 0},
        {"arena and money tree",
         [](GlobalDataMgr* s, player_subset*) {
             // The expected total is 2: the arena and the money tree count one each, however many
             // turns are left, and not 3 + 5 = 8.
             s->getHeromeetPlayerBaseRes()->challenges_left = 3;
             s->getMoneyTreeInfoStruct()->free_left = 5;
             s->m_AnswerQuestionRes.state = 3;  // the award and quiz counts 0
         },
         [](qzCanOperateTipMgr* h) { return h->getHowToPlayTotalCount(); }, 2},
        {"level 25 reads gift bits 0 and 1",
         [](GlobalDataMgr* s, player_subset* p) {
             p->level = 25;
             // Both bits that level 25 reads are set, so both gifts are taken and nothing is open.
             s->getActiveResStruct()->level = 0b11;
         },
         [](qzCanOperateTipMgr* h) { return int{h->isHasGetGiftBag()}; }, 0},
        {"level 25 with gift 1 open",
         [](GlobalDataMgr* s, player_subset* p) {
             p->level = 25;
             // Bit 1 is clear and bits 0, 2 and 3 are set, so gift 1 alone is open and the hint is
             // on.
             s->getActiveResStruct()->level = 0b1101;
         },
         [](qzCanOperateTipMgr* h) { return int{h->isHasGetGiftBag()}; }, 1},
        {"repeat task counters",
         [](GlobalDataMgr* s, player_subset*) {
             // With the first counter at 9 and the second at 3 the task adds nothing to the count,
             // and the answer does not go below 0.
             auto t = std::make_unique<rtasklistres_s>();
             t->counter1 = 9;
             t->counter2 = 3;
             s->getRTaskItemListVec()->push_back(std::move(t));
         },
         [](qzCanOperateTipMgr* h) { return h->getRTaskCount(); }, 0},
        {"meridian at 26",
         [](GlobalDataMgr* s, player_subset* p) {
             p->level = 26;
             // Equal to attribute 10 set on the next line, so having exactly that amount is
             // enough.
             p->cultivation = 500;
             s->getAcupointRes()->attributes[10] = 500;
         },
         [](qzCanOperateTipMgr* h) { return int{h->isHasMeridianUpgrade()}; }, 1},
        {"talent at 35",
         [](GlobalDataMgr* s, player_subset* p) {
             p->level = 35;
             // The question is yes or no, so two free points still give 1.
             s->getPlayerTalentPointStruct()->free_points = 2;
         },
         [](qzCanOperateTipMgr* h) { return int{h->isHasGiftStudy()}; }, 1},
        {"server-opening awards",
         [](GlobalDataMgr* s, player_subset*) {
             // Expected 2: entries 1 and 2 count. Entry 3 has 1 in its second field, entry 4 has 0
             // in its first, and entry 5 is a null pointer that must be skipped without being
             // read.
             auto& map = s->m_ActivityAwardResponseMap;
             map[1] = std::make_unique<activity_award_response_res>(activity_award_response_res{1, 0});
             map[2] = std::make_unique<activity_award_response_res>(activity_award_response_res{2, 0});
             map[3] = std::make_unique<activity_award_response_res>(activity_award_response_res{3, 1});
             map[4] = std::make_unique<activity_award_response_res>(activity_award_response_res{0, 0});
             map[5] = nullptr;
         },
         [](qzCanOperateTipMgr* h) { return h->getOpenServerActiveCount(); }, 2},
        {"offline experience",
         [](GlobalDataMgr* s, player_subset*) { s->getOfflinePractice()->exp_waiting = 7; },
         [](qzCanOperateTipMgr* h) { return h->getOperateCount(); }, 1},
    };
    // Each case starts from a new store, so nothing set by one row can reach the next and rows may
    // be added in any order.
    for (const CountCase& c : cases) {
        SetUpPlayer();
        store()->getBagGoodsVec()->clear();
        *store()->getActiveLivenessRes() = liveness_res_s{};
        store()->getActiveLivenessRes()->values[3] = 1;
        // Runs after the common values are in place, so a case can override any of them.
        c.set(store(), me());
        // EXPECT rather than ASSERT, so a failing row is named and the remaining rows still run.
        EXPECT_EQ(c.ask(hints()), c.expected) << c.what;
        // Made only after the question has been asked, so it covers the purge and the new store
        // and not the case itself.
        testing_support::LogCapture quiet;
        GlobalDataMgr::purgeGlobalDataMgr();
        GlobalDataMgr::sharedGlobalDataMgr();
    }
}

// Guards against a manager that holds on to an old store. The waiting experience lives in the
// first store; once that is purged, the new instance must answer false.
TEST_F(Hints, AfterPurgeTheInstanceAnswersFromTheCurrentStore) {
    qzCanOperateTipMgr::getInstance();
    store()->getOfflinePractice()->exp_waiting = 1;
    EXPECT_TRUE(hints()->isHasOfflineGet());
    qzCanOperateTipMgr::purgeInstance();
    {
        testing_support::LogCapture quiet;
        GlobalDataMgr::purgeGlobalDataMgr();
    }
    // Nothing has asked for the new store yet at this point, unlike in writeTable, so the question
    // itself is the first to need it.
    EXPECT_FALSE(qzCanOperateTipMgr::getInstance()->isHasOfflineGet());
}

}  // namespace
