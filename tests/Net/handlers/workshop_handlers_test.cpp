/*
 * Checks that the workshop reply handlers keep each answer in the store, update the equipment list
 * and post one notice per packet. Enhance sorts the list, finds pieces by id and posts the level
 * change; upgrade and forge rewrite the first piece with the key and post 0; the others store the
 * answer and post 0. feed() adds a packet to buf_ and a handler takes the one in front, so packets
 * and handlers must come in the same order. A short packet gives -1 and stays in buf_; a whole one
 * gives its length.
 */
#include "Net/handlers/WorkshopHandlers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ReplyFixture.h"

namespace {

using reply_test::SplitPacket;

const char* const kNames[] = {"compoundPacketRcv", "mountPacketRcv", "removePacketRcv",  "punchPacketRcv",
                              "enhancePacketRcv",  "eqUpgradePacketRcv", "refinePacketRcv", "eqForgePacketRcv"};

class WorkshopHandlersTest : public reply_test::ReplyTest {
protected:
    void SetUp() override {
        ReplyTest::SetUp();
        for (const char* name : kNames) observe(name);
    }

    OwnedList<player_equip_res_s>& equips() { return *store()->getEquipVec(); }
    // A unique of 0 stands for equip_id * 10, so give(2001, 1, 4) gets 20010; a test passes it
    // when two pieces share an id. The attributes run from 100 to 113, away from the 500s and 900s
    // the replies use, so a value shows where it came from.
    void give(uint32_t equip_id, uint16_t key, uint16_t inten, uint32_t unique = 0) {
        player_equip_res_s p{};
        p.unknown0 = 11;
        p.quality = 2;
        p.key = key;
        p.unknown6 = 6;
        p.inten_level = inten;
        p.refine_level = 1;
        for (uint32_t i = 0; i < 14; ++i) p.attributes[i] = 100 + i;
        p.equip_id = equip_id;
        p.e_unique_id = unique ? unique : equip_id * 10;
        equips().push_back(std::make_unique<player_equip_res_s>(p));
    }
    std::vector<uint16_t> levels() {
        std::vector<uint16_t> out;
        for (const auto& p : equips()) out.push_back(p->inten_level);
        return out;
    }
};

// The table is a template argument, not a parameter, so that each instance is a plain function and
// can stand in a Case as bool (*)(const void*, const void*).
template <const auto& Table>
bool sameAs(const void* a, const void* b) {
    return reply_test::sameFields(a, b, Table);
}

// Brings ten attributes, 500 to 509, while a piece has fourteen. equip_uid takes the value that a
// piece holds as equip_id, not its e_unique_id.
eq_intensify_res_s enhanced(uint32_t equip_id, uint16_t level) {
    eq_intensify_res_s res{};
    res.result = 1;
    res.e_inten_level = level;
    for (uint32_t i = 0; i < 10; ++i) res.attributes[i] = 500 + i;
    res.equip_uid = equip_id;
    return res;
}

TEST_F(WorkshopHandlersTest, EnhancePostsTheLevelsGainedByTheMatchingPiece) {
    struct Case {
        const char* what;
        uint32_t id;
        uint16_t level;
        int posted;
    };
    // The stored piece is at level 4, so 5 posts 1 and 2 posts -2: the difference has to come out
    // signed, though the levels are unsigned. With no match the post still goes out, with 0.
    const Case cases[] = {
        {"one level up", 2001, 5, 1},
        {"a level lost", 2001, 2, -2},
        {"no such piece", 9999, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        posts_.clear();
        equips().clear();
        give(2001, 1, 4);
        give(2002, 2, 6);
        feed(0xF415, enhanced(c.id, c.level), kEqIntensifyResDesc);
        EXPECT_GT(handlerEnhance(buf_), 0);
        EXPECT_EQ(store()->getEqIntensifyResStruct()->equip_uid, c.id);
        ASSERT_EQ(names(), std::vector<std::string>{"enhancePacketRcv"});
        EXPECT_EQ(posts_[0].payload.intValue(), c.posted);

        ASSERT_EQ(equips().size(), 2u);
        const player_equip_res_s& other = *equips()[0];  // level 6 sorts first
        EXPECT_EQ(other.equip_id, 2002u);
        EXPECT_EQ(other.attributes[0], 100u);
        const player_equip_res_s& piece = *equips()[1];
        bool matched = c.id == 2001;
        EXPECT_EQ(piece.inten_level, matched ? c.level : 4u);
        // Slots 0 to 9 take the reply's values; slots 10 to 13 keep 110 to 113, as the reply has
        // nothing for them.
        for (uint32_t i = 0; i < 14; ++i) EXPECT_EQ(piece.attributes[i], matched && i < 10 ? 500 + i : 100 + i) << i;
        EXPECT_EQ(piece.e_unique_id, 20010u);
        EXPECT_EQ(piece.refine_level, 1u);
    }
}

TEST_F(WorkshopHandlersTest, EnhanceUpdatesEveryPieceWithTheIdAndSortsBeforeWriting) {
    give(3001, 1, 3, 1);
    give(3002, 2, 7);
    give(3001, 3, 5, 2);
    feed(0xF415, enhanced(3001, 9), kEqIntensifyResDesc);
    // Each matching piece replaces the gain worked out before: first 9 - 5 = 4, then 9 - 3 = 6,
    // and 6 is posted, not the sum of 10.
    EXPECT_GT(handlerEnhance(buf_), 0);
    // Sorted as 7, 5, 3 before the new level was written into the two pieces of id 3001.
    EXPECT_EQ(levels(), (std::vector<uint16_t>{7, 9, 9}));
    // Unique id 2 stood at level 5 and so comes before unique id 1, which stood at 3. Sorting
    // after the write would have put the two 9s in front of the 7.
    EXPECT_EQ(equips()[1]->e_unique_id, 2u);
    EXPECT_EQ(equips()[2]->e_unique_id, 1u);
    EXPECT_EQ(equips()[2]->attributes[9], 509u);
    // The last piece walked was at level 3.
    EXPECT_EQ(posts_[0].payload.intValue(), 6);
}

TEST_F(WorkshopHandlersTest, UpgradeAndForgeGiveTheFirstPieceWithTheKeyItsNewState) {
    struct Case {
        uint16_t cmd;
        int (*handler)(buf_s*);
        const char* name;
        eq_up_res_s* kept;
    };
    // 0xF416 and 0xF417 go to one handler and one record, while forge does the same work with a
    // record of its own. The kept pointers stay valid across the cases, as the store is not purged
    // here.
    const Case cases[] = {
        {0xF416, handlerUpgrade, "eqUpgradePacketRcv", store()->getEqUpResStruct()},
        {0xF417, handlerUpgrade, "eqUpgradePacketRcv", store()->getEqUpResStruct()},
        {0xF419, handlerForge, "eqForgePacketRcv", store()->getEqForgeResStruct()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        posts_.clear();
        equips().clear();
        // Pieces 4002 and 4003 share key 8, so the search has to stop at the first. The levels 2,
        // 1 and 9 are not in descending order, so a sort like the one in enhance would be seen.
        give(4001, 7, 2);
        give(4002, 8, 1);
        give(4003, 8, 9);
        eq_up_res_s res{};
        res.quality = 4;
        res.key = 8;
        res.unknown4 = 66;
        res.inten_level = 3;
        res.refine_level = 2;
        for (uint32_t i = 0; i < 14; ++i) res.attributes[i] = 900 + i;
        // The piece changes its id, from 4002 to 5002, while e_unique_id stays 40020 and unknown0
        // stays 11.
        res.equip_id = 5002;
        feed(c.cmd, res, kEqUpResDesc);
        EXPECT_GT(c.handler(buf_), 0);
        EXPECT_EQ(std::memcmp(c.kept, &res, sizeof res), 0);
        ASSERT_EQ(names(), std::vector<std::string>{c.name});
        EXPECT_EQ(posts_[0].payload.intValue(), 0);

        // Not sorted; only the first piece of key 8 changed.
        EXPECT_EQ(levels(), (std::vector<uint16_t>{2, 3, 9}));
        const player_equip_res_s& p = *equips()[1];
        EXPECT_EQ(p.unknown0, 11u);
        EXPECT_EQ(p.quality, 4u);
        EXPECT_EQ(p.key, 8u);
        EXPECT_EQ(p.unknown6, 66u);
        EXPECT_EQ(p.refine_level, 2u);
        for (uint32_t i = 0; i < 14; ++i) EXPECT_EQ(p.attributes[i], 900 + i);
        EXPECT_EQ(p.equip_id, 5002u);
        EXPECT_EQ(p.e_unique_id, 40020u);
        EXPECT_EQ(equips()[2]->equip_id, 4003u);
        EXPECT_EQ(equips()[2]->attributes[0], 100u);
        EXPECT_EQ(equips()[0]->equip_id, 4001u);
    }
}

TEST_F(WorkshopHandlersTest, AnUpgradeForAnUnknownKeyOnlyFillsItsRecord) {
    give(4001, 7, 2);
    eq_up_res_s res{};
    // No piece has key 99: the answer is stored and posted as usual, and the list is left as it
    // was.
    res.key = 99;
    res.equip_id = 1;
    feed(0xF416, res, kEqUpResDesc);
    EXPECT_GT(handlerUpgrade(buf_), 0);
    EXPECT_EQ(store()->getEqUpResStruct()->key, 99u);
    EXPECT_EQ(equips()[0]->equip_id, 4001u);
    EXPECT_EQ(names(), std::vector<std::string>{"eqUpgradePacketRcv"});
}

TEST_F(WorkshopHandlersTest, OtherAnswersAreKeptForTheViewAndPostZero) {
    prop_compound_res_s compound{1, 2, 3};
    gemmounting_res_s mount{1, 2, 3, 4, 5, 6};
    gem_remove_res_s remove{1, 2, 3, 4, 5};
    eq_punch_res_s punch{1, 2, 3, 4};
    equip_refine_res_s refine{1, 2, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 13};
    // The five packets are queued together and each handler takes the one in front, so the feeds
    // must keep the order of cases below. After the fifth handler the buffer has to be empty.
    feed(0xF411, compound, kPropCompoundResDesc);
    feed(0xF412, mount, kGemMountingResDesc);
    feed(0xF413, remove, kGemRemoveResDesc);
    feed(0xF414, punch, kEqPunchResDesc);
    feed(0xF418, refine, kEquipRefineResDesc);
    struct Case {
        const char* name;
        int (*handler)(buf_s*);
        const void* kept;
        const void* sent;
        bool (*same)(const void*, const void*);
    };
    const Case cases[] = {
        {"compoundPacketRcv", handlerCompound, store()->getPropCompouseResStruct(),
         &compound, &sameAs<kPropCompoundResDesc>},
        {"mountPacketRcv", handlerMount, store()->getGemMountResStruct(),
         &mount, &sameAs<kGemMountingResDesc>},
        {"removePacketRcv", handlerRemove, store()->getGemRemoveResStruct(),
         &remove, &sameAs<kGemRemoveResDesc>},
        {"punchPacketRcv", handlerPunch, store()->getEqPunchResStruct(),
         &punch, &sameAs<kEqPunchResDesc>},
        {"refinePacketRcv", handlerRefine, store()->getEqRefineResStruct(),
         &refine, &sameAs<kEquipRefineResDesc>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        posts_.clear();
        EXPECT_GT(c.handler(buf_), 0);
        EXPECT_TRUE(c.same(c.kept, c.sent));
        ASSERT_EQ(names(), std::vector<std::string>{c.name});
        EXPECT_TRUE(posts_[0].payload.isInt());
        EXPECT_EQ(posts_[0].payload.intValue(), 0);
    }
    EXPECT_EQ(buf_->size, 0u);
}

// Every handler, fed its packet one byte short and then whole.
TEST_F(WorkshopHandlersTest, AnIncompletePacketChangesNothingAndIsHandledOnceComplete) {
    struct Case {
        uint16_t cmd;
        int (*handler)(buf_s*);
    };
    const Case cases[] = {
        {0xF411, handlerCompound}, {0xF412, handlerMount},   {0xF413, handlerRemove},  {0xF414, handlerPunch},
        {0xF415, handlerEnhance},  {0xF416, handlerUpgrade}, {0xF418, handlerRefine}, {0xF419, handlerForge},
    };
    // Matches the piece below under both the enhance and the upgrade tables.
    eq_intensify_res_s body = enhanced(6001, 7);
    // The fives serve the key, 5 in give(6001, 5, 1), and the id 6001 serves enhance; if nothing
    // matched, an unchanged piece after the short packet would prove little.
    body.result = 5;
    body.e_inten_level = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        posts_.clear();
        // Drops the answers and the piece of the case before; otherwise the zero checks below
        // would meet results already stored, and equips()[0] would be an old piece.
        GlobalDataMgr::purgeGlobalDataMgr();
        give(6001, 5, 1);
        const player_equip_res_s before = *equips()[0];
        SplitPacket packet(c.cmd, body, kEqIntensifyResDesc);

        packet.feedAllButLast(buf_);
        EXPECT_EQ(c.handler(buf_), -1);
        EXPECT_EQ(buf_->size, static_cast<uint32_t>(packet.length() - 1));
        EXPECT_TRUE(posts_.empty());
        EXPECT_EQ(std::memcmp(equips()[0].get(), &before, sizeof before), 0);
        EXPECT_EQ(store()->getPropCompouseResStruct()->result, 0u);
        EXPECT_EQ(store()->getGemMountResStruct()->result, 0u);
        EXPECT_EQ(store()->getGemRemoveResStruct()->result, 0u);
        EXPECT_EQ(store()->getEqPunchResStruct()->result, 0u);
        EXPECT_EQ(store()->getEqIntensifyResStruct()->result, 0u);
        EXPECT_EQ(store()->getEqUpResStruct()->quality, 0u);
        EXPECT_EQ(store()->getEqRefineResStruct()->result, 0u);
        EXPECT_EQ(store()->getEqForgeResStruct()->quality, 0u);

        packet.feedLast(buf_);
        EXPECT_EQ(c.handler(buf_), packet.length());
        EXPECT_EQ(buf_->size, 0u);
        EXPECT_EQ(posts_.size(), 1u);
    }
}

TEST_F(WorkshopHandlersTest, TheDispatcherRoutesEveryWorkshopAnswerToItsHandler) {
    struct Case {
        uint16_t cmd;
        const char* name;
    };
    const Case cases[] = {
        {0xF411, "compoundPacketRcv"},  {0xF412, "mountPacketRcv"},     {0xF413, "removePacketRcv"},
        {0xF414, "punchPacketRcv"},     {0xF415, "enhancePacketRcv"},   {0xF416, "eqUpgradePacketRcv"},
        {0xF417, "eqUpgradePacketRcv"}, {0xF418, "refinePacketRcv"},    {0xF419, "eqForgePacketRcv"},
    };
    give(7001, 1, 2);
    // One body serves all nine commands, as this test looks at the routing and not at the fields.
    for (const Case& c : cases) feed(c.cmd, enhanced(7001, 3), kEqIntensifyResDesc);
    EXPECT_EQ(dispatch(), 0);
    EXPECT_EQ(buf_->size, 0u);
    std::vector<std::string> expected;
    for (const Case& c : cases) expected.push_back(c.name);
    EXPECT_EQ(names(), expected);
    // Index 4 is the 0xF415 packet, whose post is a difference: the piece rises from level 2 to 3,
    // which gives 1.
    EXPECT_EQ(posts_[4].payload.intValue(), 1);
}

}  // namespace
