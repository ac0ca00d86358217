/*
 * Feeds encoded fight and arena replies to their handlers and checks two results of each: what
 * changed in the global store and what was posted to observers. SetUp registers an observer for
 * each post name, and the posts are collected in posts_, with the record's bytes copied for those
 * names that have a reader function. Most tests call one handler at a time through run and expect
 * a positive return value. The last test queues several packets and lets the dispatcher choose the
 * handlers. Since posts_ grows with each post, a test that loops over cases clears it before each
 * one.
 */
#include "Net/handlers/FightHandlers.h"

#include <gtest/gtest.h>

#include "ReplyFixture.h"

namespace {

using reply_test::Post;
using reply_test::Snapshot;

// The robot's list as the observer saw it.
std::vector<uint8_t> robotSkills(const void* p) {
    // The payload pointer is cast back to the list type without a check, so this reader may only
    // be registered for "robot_skill". Copying the bytes during the post lets the test compare
    // them after the handler has returned.
    const auto* list = static_cast<const RobotSkillList*>(p);
    auto* b = reinterpret_cast<const uint8_t*>(list->data());
    return std::vector<uint8_t>(b, b + list->size() * sizeof(heromeet_skill_res_s));
}

// Turns the bytes saved by robotSkills back into rows. The record must hold a whole number of
// rows, because the row count is rounded down while the copy takes every byte.
std::vector<heromeet_skill_res_s> asSkills(const Post& p) {
    std::vector<heromeet_skill_res_s> skills(p.record.size() / sizeof(heromeet_skill_res_s));
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!skills.empty()) std::memcpy(skills.data(), p.record.data(), p.record.size());
    return skills;
}

// Gives every test the same observers and a player with a known role id. Names registered without
// a reader function are those whose payload is checked as the integer 0 instead of a record.
class FightHandlersTest : public reply_test::ReplyTest {
protected:
    void SetUp() override {
        ReplyTest::SetUp();
        observe("FightRes", reply_test::bytesOf<fight_res_s>());
        observe("revivie_noty");
        observe("add_hp_mp", reply_test::bytesOf<add_hp_mp_res_s>());
        observe("competitive_player_info", reply_test::bytesOf<heromeet_player_base_res_s>());
        observe("competitive_sys_init");
        observe("competitive_TBplayer_init");
        observe("heromeet_challenge_res", reply_test::bytesOf<heromeet_challenge_res_s>());
        observe("win_streak_res", reply_test::bytesOf<win_streak_res_s>());
        observe("compitive_over", reply_test::bytesOf<award_res_s>());
        observe("clear_cooltime", reply_test::bytesOf<clear_cool_time_res_s>());
        observe("robot_skill", robotSkills);
        observe("enter_compitive");
        // A hit whose target is 1001 therefore means the own player, while 2002 in the first test
        // is some other unit.
        player()->role_id = 1001;
    }
    player_subset* player() { return store()->getPlayer(); }
};

// Damage is subtracted first and the result is then limited to the range from 0 to the maximum.
// With HP 200, maximum 120 and damage 5, the difference of 195 is cut to 120; cutting first would
// have given 115. HP is unsigned, so 100 minus 150 must end at 0 and not wrap to a huge number.
TEST_F(FightHandlersTest, AHitOnTheOwnPlayerTakesItsHpDownToZeroAtTheMost) {
    struct Case {
        const char* what;
        uint32_t target, hp, hp_max, damage, expected;
    } cases[] = {
        {"30 damage", 1001, 100, 120, 30, 70},
        {"more than HP", 1001, 100, 120, 150, 0},
        {"exactly HP", 1001, 100, 120, 100, 0},
        {"HP above its maximum", 1001, 200, 120, 5, 120},
        {"another unit", 2002, 100, 120, 30, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case expects exactly one post, so those of the case before must go.
        posts_.clear();
        player()->hp = c.hp;
        player()->hp_max = c.hp_max;
        // The second and third fields are the target and the damage, and the last is the serial.
        // No case expects an HP of 40, so a handler that copied that field into the player would
        // fail.
        const fight_res_s hit{7, c.target, c.damage, 200001, 2, 40, 9};
        const player_subset before = *player();
        EXPECT_GT(run(handlerFightRes, 0xF701, std::vector{hit}, kFightResDesc), 0);
        EXPECT_EQ(player()->hp, c.expected);
        player_subset after = *player();
        // With the old HP put back, the byte comparison covers the rest of the player record and
        // ignores the one field that may change.
        after.hp = before.hp;
        EXPECT_EQ(std::memcmp(&after, &before, sizeof before), 0);  // no other player field

        EXPECT_EQ(store()->getFightRes()->target_id, c.target);
        EXPECT_EQ(store()->getFightRes()->serial, 9u);
        ASSERT_EQ(posts_.size(), 1u);
        EXPECT_EQ(posts_[0].name, "FightRes");
        // The payload is the address of the stored record itself, so the store has to be filled
        // before the post goes out.
        EXPECT_EQ(posts_[0].payload.pointer(), store()->getFightRes());
        EXPECT_EQ(posts_[0].as<fight_res_s>().damage, c.damage);
    }
}

// The outcome depends on how many of the two amounts are non-zero. With exactly one, only that
// value is set and its own store pays the amount taken, stopping at 0: HP 400 with 200 taken
// leaves 1000 - 200 = 800, and 2000 taken leaves 0. With both or neither, both values are copied
// as sent, zeros included, and the stores stay as they were.
TEST_F(FightHandlersTest, RefillSetsWhatIsNonZeroAndDrawsOnTheDrugStore) {
    struct Case {
        const char* what;
        add_hp_mp_res_s push;
        uint32_t hp, mp, hp_store, mp_store;
    } cases[] = {
        {"both", {400, 300, 50}, 400, 300, 1000, 150},
        {"HP only", {400, 0, 200}, 400, 90, 800, 150},
        {"HP beyond the store", {400, 0, 2000}, 400, 90, 0, 150},
        {"MP only, beyond the store", {0, 500, 200}, 80, 500, 1000, 0},
        {"MP only", {0, 500, 100}, 80, 500, 1000, 50},
        {"neither", {0, 0, 100}, 0, 0, 1000, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        posts_.clear();
        // The starting values differ from every pushed amount, so an untouched value can be told
        // from a written one: "HP only" must keep MP at 90 and "MP only" must keep HP at 80.
        player()->hp = 80;
        player()->mp = 90;
        player()->hp_store = 1000;
        player()->mp_store = 150;
        EXPECT_GT(run(handlerAddHPOrMPRes, 0xF705, std::vector{c.push}, kAddHpMpResDesc), 0);
        EXPECT_EQ(player()->hp, c.hp);
        EXPECT_EQ(player()->mp, c.mp);
        EXPECT_EQ(player()->hp_store, c.hp_store);
        EXPECT_EQ(player()->mp_store, c.mp_store);
        // One post is expected in every case, even when both amounts are zero.
        ASSERT_EQ(posts_.size(), 1u);
        EXPECT_EQ(posts_[0].name, "add_hp_mp");
        EXPECT_EQ(posts_[0].as<add_hp_mp_res_s>().taken, c.push.taken);
    }
}

// The post carries no record, only the integer 0, so an observer has to read the new HP and MP
// from the store. They must be written before the post.
TEST_F(FightHandlersTest, ReviveSetsHpAndMpAndPostsZero) {
    player()->hp = 0;
    EXPECT_GT(run(handlerReviveRes, 0xF704, std::vector{revive_res_s{60, 40}}, kReviveResDesc), 0);
    EXPECT_EQ(player()->hp, 60u);
    EXPECT_EQ(player()->mp, 40u);
    ASSERT_EQ(posts_.size(), 1u);
    EXPECT_EQ(posts_[0].name, "revivie_noty");
    EXPECT_TRUE(posts_[0].payload.isInt());
    EXPECT_EQ(posts_[0].payload.intValue(), 0);
}

TEST_F(FightHandlersTest, AutoFightSettingsAreStoredWholeAndPostNothing) {
    auto_fight_res_s settings{};
    // Filling the old record with a non-zero pattern makes any byte the handler fails to replace
    // visible, as the check of options[1] shows.
    std::memset(store()->getAutoFight(), 0x5A, sizeof(auto_fight_res_s));
    settings.options[0] = 1;
    settings.options[12] = 13;
    settings.values[2] = 300;
    // Longer than the record's room: cut on a character boundary.
    struct wide_s {
        uint16_t options[13];
        uint32_t values[3];
        char text[128];
    } wide{};
    // Copies everything in front of the text in one go. This works only while wide_s begins with
    // the same members, in the same order and types, as auto_fight_res_s.
    std::memcpy(&wide, &settings, offsetof(auto_fight_res_s, text));
    // The single leading byte shifts the three-byte characters, so that they end at 4, 7, 10 and
    // so on.
    std::string text = "a";
    for (int i = 0; i < 30; ++i) text += "药";  // 91 bytes
    std::strcpy(wide.text, text.c_str());
    // The packet is encoded with a table for the wide struct, since the record's own text field
    // could not hold the long string. The entries must keep the wire order: thirteen options,
    // three values, then the text.
    const field_desc_s wideDesc[] = {
        FDA(wide_s, options, 0), FDA(wide_s, options, 1), FDA(wide_s, options, 2),  FDA(wide_s, options, 3),
        FDA(wide_s, options, 4), FDA(wide_s, options, 5), FDA(wide_s, options, 6),  FDA(wide_s, options, 7),
        FDA(wide_s, options, 8), FDA(wide_s, options, 9), FDA(wide_s, options, 10), FDA(wide_s, options, 11),
        FDA(wide_s, options, 12), FDA(wide_s, values, 0), FDA(wide_s, values, 1),  FDA(wide_s, values, 2),
        FD(wide_s, text),
    };
    feed(0xF703, std::vector{wide}, wideDesc);
    head();
    EXPECT_GT(handlerAutoFightStructRes(buf_), 0);
    const auto* kept = store()->getAutoFight();
    EXPECT_EQ(kept->options[0], 1u);
    EXPECT_EQ(kept->options[1], 0u);  // absent on the wire: zero, not the old value
    EXPECT_EQ(kept->options[12], 13u);
    EXPECT_EQ(kept->values[2], 300u);
    // One byte and twenty characters remain, 61 bytes in all. A twenty-first character would need
    // 64 bytes plus the terminator, so it is dropped whole and not split.
    EXPECT_EQ(std::string(kept->text), text.substr(0, 1 + 20 * 3));
    EXPECT_TRUE(posts_.empty());
}

TEST_F(FightHandlersTest, ArenaRecordsAreStoredAndPostedWithTheirAddress) {
    heromeet_player_base_res_s base{1, 4, 2, 8, 16, 24, 32};
    EXPECT_GT(run(handlerHeromeetPlayerBaseRes, 0xF651, std::vector{base}, kHeromeetPlayerBaseResDesc), 0);
    EXPECT_EQ(store()->getHeromeetPlayerBaseRes()->challenges_left, 4u);
    EXPECT_EQ(store()->getHeromeetPlayerBaseRes()->unknown24, 24u);

    // The last value does not fit in 32 bits; a decoder that narrowed it would store 0.
    heromeet_challenge_res_s challenge{1, 2, 4, 8, 1ull << 40};
    EXPECT_GT(run(handlerHeromeetChallengeRes, 0xF654, std::vector{challenge}, kHeromeetChallengeResDesc), 0);
    EXPECT_EQ(store()->getHeromeetChallengeRes()->unknown16, 1ull << 40);

    // The fatal assertion on the names also guards the indexing of posts_ below.
    ASSERT_EQ(names(), (std::vector<std::string>{"competitive_player_info", "heromeet_challenge_res"}));
    EXPECT_EQ(posts_[0].payload.pointer(), store()->getHeromeetPlayerBaseRes());
    EXPECT_EQ(posts_[1].payload.pointer(), store()->getHeromeetChallengeRes());
    EXPECT_EQ(posts_[1].as<heromeet_challenge_res_s>().result, 1u);
}

// The checks read the bytes copied while each post ran, so they do not depend on the payload's
// address staying valid after the handler returns.
TEST_F(FightHandlersTest, AnswersOnTheStackArePostedWithWhatTheyCarry) {
    EXPECT_GT(run(handlerWinStreakRes, 0xF655, std::vector{win_streak_res_s{1, 5}}, kWinStreakResDesc), 0);
    EXPECT_GT(run(handlerClearCoolTimeRes, 0xF657, std::vector{clear_cool_time_res_s{2}}, kClearCoolTimeResDesc), 0);
    ASSERT_EQ(names(), (std::vector<std::string>{"win_streak_res", "clear_cooltime"}));
    EXPECT_EQ(posts_[0].as<win_streak_res_s>().result, 1u);
    EXPECT_EQ(posts_[0].as<win_streak_res_s>().unknown2, 5u);
    EXPECT_EQ(posts_[1].as<clear_cool_time_res_s>().result, 2u);
}

TEST_F(FightHandlersTest, ArenaListsReplaceTheOpponentsAndAlwaysPost) {
    // Builds an opponent row with the given rank and id. The name array starts zeroed and the copy
    // leaves its last byte alone, so the name is terminated even when it is cut.
    auto row = [](uint32_t rank, uint32_t id, const char* name) {
        heromeet_player_res_s r{0, 2, 1, 30, rank, id, 0, {}};
        std::strncpy(r.name, name, sizeof r.name - 1);
        return r;
    };
    auto& list = *store()->getHeromeetPlayerResVec();
    // A row left from an earlier reply, which must be gone after the next one: the list is
    // replaced, not extended.
    list.push_back(std::make_unique<heromeet_player_res_s>(row(99, 99, "old")));
    EXPECT_GT(run(handlerHeromeetPlayerRes, 0xF652, std::vector{row(1, 11, "甲"), row(2, 12, "乙")},
                  kHeromeetPlayerResDesc), 0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->player_id, 11u);
    EXPECT_STREQ(list[1]->name, "乙");
    EXPECT_EQ(list[1]->rank, 2u);

    // Both commands work on the same opponents list. A reply without rows therefore removes the
    // two that 0xF652 stored, and it still posts.
    EXPECT_GT(run(handlerTBHeromeetPlayerRes, 0xF653, std::vector<heromeet_player_res_s>{}, kHeromeetPlayerResDesc), 0);
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(names(), (std::vector<std::string>{"competitive_sys_init", "competitive_TBplayer_init"}));
    for (const Post& p : posts_) EXPECT_TRUE(p.payload.isInt() && p.payload.intValue() == 0);
}

TEST_F(FightHandlersTest, ArenaResultHealsThePlayerAndPostsItAsAnAwardRecord) {
    player()->hp = 3;
    player()->hp_max = 500;
    player()->mp = 0;
    player()->mp_max = 200;
    // Four different values show the reordering: the second and third fields do not keep their
    // places in the award record but arrive at index 4 and index 1.
    EXPECT_GT(run(handlerCompitiveResult, 0xF656, std::vector{compitive_result_res_s{1, 22, 33, 44}},
                  kCompitiveResultResDesc), 0);
    EXPECT_EQ(player()->hp, 500u);
    EXPECT_EQ(player()->mp, 200u);
    ASSERT_EQ(posts_.size(), 1u);
    EXPECT_EQ(posts_[0].name, "compitive_over");
    const auto award = posts_[0].as<award_res_s>();
    EXPECT_EQ(award.values[0], 1u);   // the result
    EXPECT_EQ(award.values[1], 33u);  // the third field
    EXPECT_EQ(award.values[2], 0u);
    EXPECT_EQ(award.values[3], 44u);  // the fourth
    EXPECT_EQ(award.values[4], 22u);  // the second
    EXPECT_EQ(award.values[5], 0u);
    EXPECT_STREQ(award.text, "");
}

TEST_F(FightHandlersTest, RobotSkillsPostOnlyRowsWithASkillId) {
    using Skill = heromeet_skill_res_s;
    // The middle row has skill id 0 and is left out, while the other two keep their order.
    EXPECT_GT(run(handlerRobotSkill, 0xF658, std::vector{Skill{1, 200001}, Skill{2, 0}, Skill{3, 200004}},
                  kHeromeetSkillResDesc), 0);
    // When no row qualifies, the post still goes out with an empty list, and the pointer must not
    // be null because an observer reads the list through it.
    EXPECT_GT(run(handlerRobotSkill, 0xF658, std::vector{Skill{1, 0}, Skill{2, 0}}, kHeromeetSkillResDesc), 0);
    ASSERT_EQ(names(), (std::vector<std::string>{"robot_skill", "robot_skill"}));
    const auto first = asSkills(posts_[0]);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].unknown0, 1u);
    EXPECT_EQ(first[0].skill_id, 200001u);
    EXPECT_EQ(first[1].unknown0, 3u);
    EXPECT_EQ(first[1].skill_id, 200004u);
    EXPECT_TRUE(posts_[1].payload.pointer() != nullptr);
    EXPECT_TRUE(asSkills(posts_[1]).empty());
}

// Values 2 and 0 are still consumed with a positive result, but only the value 1 reaches the
// observer.
TEST_F(FightHandlersTest, EnterArenaNoticePostsOnlyForOne) {
    for (uint32_t value : {1u, 2u, 0u})
        EXPECT_GT(run(handlerEnterCompitive, 0xF659, std::vector{enter_compitive_res_s{value}}, kEnterCompitiveResDesc), 0);
    ASSERT_EQ(names(), std::vector<std::string>{"enter_compitive"});
    EXPECT_EQ(posts_[0].payload.intValue(), 0);
}

TEST_F(FightHandlersTest, AnIncompletePacketChangesNothing) {
    // HP and MP lie below their maxima and the stores are non-zero, so a handler that healed,
    // refilled or cleared anything too early would alter the snapshot.
    player()->hp = 77;
    player()->hp_max = 100;
    player()->mp = 55;
    player()->mp_max = 90;
    player()->hp_store = 500;
    player()->mp_store = 600;
    store()->getHeromeetPlayerResVec()->push_back(std::make_unique<heromeet_player_res_s>());
    auto snapshot = [this] {
        Snapshot s;
        // The list holds owning pointers, so the rows themselves are added; a change inside a row
        // would not show in its address.
        for (const auto& p : *store()->getHeromeetPlayerResVec()) s.add(*p);
        return s.add(*player())
            .add(*store()->getFightRes())
            .add(*store()->getAutoFight())
            .add(*store()->getHeromeetPlayerBaseRes())
            .add(*store()->getHeromeetChallengeRes())
            .add(store()->getHeromeetPlayerResVec()->size());
    };
    // The empty braces mean that no post is expected for these commands.
    for (uint16_t cmd : {0xF701, 0xF703, 0xF704, 0xF705, 0xF651, 0xF654, 0xF655, 0xF656, 0xF657})
        expectIncompleteChangesNothing(cmd, {}, snapshot);
    // These tell their observers anyway: the old list, or an empty one.
    expectIncompleteChangesNothing(0xF652, {"competitive_sys_init"}, snapshot);
    expectIncompleteChangesNothing(0xF653, {"competitive_TBplayer_init"}, snapshot);
    expectIncompleteChangesNothing(0xF658, {"robot_skill"}, snapshot);
}

}  // namespace

namespace {

// The dispatcher hands each packet of one read to its handler, in order.
TEST_F(FightHandlersTest, ThePollRoutesFightPacketsToTheirHandlersInOrder) {
    // HP goes from 100 to 70 by the hit, to 90 by the refill and to 100 by the revival. If the
    // refill ran last, it would end at 90.
    player()->hp = 100;
    player()->hp_max = 100;
    feed(0xF701, std::vector{fight_res_s{7, 1001, 30, 200001, 1, 70, 1}}, kFightResDesc);
    feed(0xF705, std::vector{add_hp_mp_res_s{90, 0, 20}}, kAddHpMpResDesc);
    feed(0xF658, std::vector{heromeet_skill_res_s{1, 200002}}, kHeromeetSkillResDesc);
    feed(0xF704, std::vector{revive_res_s{100, 50}}, kReviveResDesc);
    EXPECT_EQ(dispatch(), 0);
    // Each handler has to consume exactly its own packet, or the next header would be read from
    // the wrong place.
    EXPECT_EQ(buf_->size, 0u);
    EXPECT_EQ(names(), (std::vector<std::string>{"FightRes", "add_hp_mp", "robot_skill", "revivie_noty"}));
    EXPECT_EQ(player()->hp, 100u);
    EXPECT_EQ(player()->mp, 50u);
}

}  // namespace
