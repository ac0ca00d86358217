/*
 * Sends player pushes to their handlers and checks the player record, the stored reply, the posts
 * and the level file on disk. feed() or SplitPacket fills buf_, a handler decodes the packet,
 * updates player() and the store, and then posts to listeners. Several posts carry the difference
 * between the old and the new value, so those tests set the old value first and the handler has to
 * work out the change before overwriting it. The last two tests cover packets that arrive in two
 * pieces and the route through the dispatcher.
 */
#include "Net/handlers/PlayerHandlers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ReplyFixture.h"
#include "engine/platform/FileUtils.h"
#include "support/TempDir.h"

namespace {

using reply_test::SplitPacket;

// gtest builds a new fixture object for each test, so each one gets its own temporary folder and
// no level file carries over from one test to another.
class PlayerHandlersTest : public reply_test::ReplyTest {
protected:
    void SetUp() override {
        ReplyTest::SetUp();
        // The handlers write the level file under the writable path, so it must point to the
        // temporary folder before any of them runs.
        eng::FileUtils::shared().setWritablePath(dir_.str());
        for (const char* name : {"PlayerInfo", "player_level_up", "wm_guide_open_equip_notice", "player_attr_change",
                                 "practice_exp", "update_player_honour"})
            observe(name);
        // Unlike the names above, these are observed with the size of a struct, which is what
        // as<>() later reads back from the recorded post.
        observe("showAttrubuteFloatingMsg", sizeof(float_msg_s));
        observe("reward_exp", sizeof(reward_exp_res_s));
        observe("other_reward", sizeof(other_reward_res_s));
        observe("reward_cultivation", sizeof(reward_cultivation_res_s));
    }

    // Returns the file's exact bytes, so a stray newline would fail the comparison. A file that
    // cannot be opened gives an empty string, not an exception.
    std::string levelFile() const {
        std::ifstream in(dir_.path() / "playerLevelRecord", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    testing_support::TempDir dir_;
};

// HP and MP are deliberately below their maximum, 450 of 900 and 120 of 300, so a refill, or the
// lack of one, can be seen. Fields not named here are 0.
player_subset samplePlayer() {
    player_subset p{};
    p.pk_mode = 2;
    p.sex = 2;
    p.job = 1;
    p.vip_level = 3;
    p.level = 37;
    p.x = 41;
    p.y = 17;
    p.honour = 12;
    p.combat_power = 4321;
    p.mp_max = 300;
    p.mp = 120;
    p.hp_max = 900;
    p.hp = 450;
    p.gang_id = 77;
    p.role_id = 0x50000123;
    p.map_id = 10002;
    p.bag_yuanbao = 88;
    p.bag_silver = 15000;
    p.exp = 5000;
    p.exp_next = 9000;
    p.hp_store = 700;
    std::strcpy(p.gang_name, "青龙帮");
    std::strcpy(p.role_name, "李逍遥");
    std::strcpy(p.icon, "head_01");
    return p;
}

TEST_F(PlayerHandlersTest, PlayerPushReplacesTheWholeRecordPostsAndRecordsTheLevel) {
    player()->hp_store = 999;  // absent from the push below: must become zero
    player()->mp_store = 55;
    player_subset sent = samplePlayer();
    // A zero field travels only as a bit in the packet's bitmap, with no value bytes. The old 999
    // therefore disappears only if the handler replaces the record instead of writing just the
    // values it receives.
    sent.hp_store = 0;
    int len = feed(0xF200, sent, kPlayerSubsetDesc);
    EXPECT_EQ(handlerPlayer(buf_), len);
    EXPECT_EQ(buf_->size, 0u);

    // Compares the records byte for byte, which also covers the fields that have no check of their
    // own below.
    EXPECT_EQ(std::memcmp(player(), &sent, sizeof sent), 0);
    EXPECT_EQ(player()->hp_store, 0u);
    EXPECT_EQ(player()->mp_store, 0u);
    EXPECT_STREQ(player()->role_name, "李逍遥");
    ASSERT_EQ(names(), std::vector<std::string>{"PlayerInfo"});
    EXPECT_TRUE(posts_[0].payload.isInt());
    EXPECT_EQ(posts_[0].payload.intValue(), 0);
    EXPECT_EQ(levelFile(), "37");
}

TEST_F(PlayerHandlersTest, LevelUpRefillsHpAndMpAndOpensTheEquipGuideAtTensUpToThirty) {
    struct Case {
        uint16_t level;
        bool guide;
    };
    // The guide opens at a multiple of ten no higher than 30: 21 fails the first condition and 40
    // the second.
    for (const Case& c : {Case{10, true}, Case{20, true}, Case{21, false}, Case{30, true}, Case{40, false}}) {
        SCOPED_TRACE(c.level);
        posts_.clear();
        *player() = samplePlayer();  // wounded: HP 450 of 900
        level_up_res_s up{};
        up.crit = 31;
        up.dodge = 32;
        up.hp_max = 1200;
        up.mp_max = 400;
        up.attack = 210;
        up.unknown28 = 5;
        up.defence = 190;  // travels after the u32 at 28
        up.level = c.level;
        feed(0xF231, up, kLevelUpResDesc);
        EXPECT_GT(handlerPlayerLevelUp(buf_), 0);

        const player_subset& p = *player();
        EXPECT_EQ(p.level, c.level);
        EXPECT_EQ(p.hp_max, 1200u);
        // The refill uses the new maximum from this push: HP goes from 450 to 1200, not to the old
        // 900.
        EXPECT_EQ(p.hp, 1200u);
        EXPECT_EQ(p.mp_max, 400u);
        EXPECT_EQ(p.mp, 400u);
        EXPECT_EQ(p.attack, 210u);
        EXPECT_EQ(p.defence, 190u);
        EXPECT_EQ(p.crit, 31u);
        EXPECT_EQ(p.dodge, 32u);
        // The level-up push has no combat power, so the sample's value must stay.
        EXPECT_EQ(p.combat_power, 4321u);
        // The full reply is kept in the store as well, including fields like this one that are not
        // copied to the player.
        EXPECT_EQ(store()->getLevelUpRes()->unknown28, 5u);
        std::vector<std::string> expected{"player_level_up"};
        // The order matters to the comparison: the level-up is announced first and the guide after
        // it.
        if (c.guide) expected.push_back("wm_guide_open_equip_notice");
        EXPECT_EQ(names(), expected);
        EXPECT_EQ(posts_[0].payload.intValue(), 0);
        EXPECT_EQ(levelFile(), std::to_string(c.level));
    }
}

TEST_F(PlayerHandlersTest, AttributePushPostsTheSignedCombatPowerChangeAndKeepsHpAndMp) {
    struct Case {
        uint32_t before, now;
        int posted;
    };
    // The first two rounds give plain differences, 4306 - 4321 = -15 and 160 - 100 = 60. The
    // others differ by 4294967295 either way, which an int cannot hold, so the posted value stops
    // at INT_MAX or INT_MIN instead of wrapping to -1 or 1.
    for (const Case& c : {Case{4321, 4306, -15}, Case{100, 160, 60}, Case{0, 0xFFFFFFFFu, INT_MAX},
                          Case{0xFFFFFFFFu, 0, INT_MIN}}) {
        SCOPED_TRACE(c.now);
        posts_.clear();
        *player() = samplePlayer();
        player()->combat_power = c.before;
        player_attribute_res_s attrs{c.now, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
        feed(0xF232, attrs, kPlayerAttributeResDesc);
        EXPECT_GT(updatePlayerAttribute(buf_), 0);

        const player_subset& p = *player();
        EXPECT_EQ(p.combat_power, c.now);
        // Listed in the order of the reply's fields, which were filled with 11 to 21. Entry i must
        // therefore hold 11 + i, and two swapped copies would show.
        const uint32_t copied[] = {p.attack, p.defence, p.mp_max, p.hp_max, p.crit_resist, p.crit,
                                   p.pierce, p.hit,     p.block,  p.dodge,  p.attribute12};
        for (uint32_t i = 0; i < 11; ++i) EXPECT_EQ(copied[i], 11 + i);
        // The new maxima are 14 for HP and 13 for MP, yet the current values stay at 450 and 120.
        // This push neither refills nor trims them.
        EXPECT_EQ(p.hp, 450u);
        EXPECT_EQ(p.mp, 120u);
        ASSERT_EQ(names(), std::vector<std::string>{"player_attr_change"});
        EXPECT_EQ(posts_[0].payload.intValue(), c.posted);
    }
}

TEST_F(PlayerHandlersTest, ExperiencePushShowsTheGainWhenFlaggedAndPostsWhatWasPractised) {
    // Two amounts come out of one push. The floating message gets the signed change, while
    // practice_exp gets the same change but never less than 0.
    struct Case {
        const char* what;
        uint8_t show;
        uint32_t before, now;
        bool floating;
        int amount;
        int practised;
    };
    // In the third case the total drops from 5000 to 40, as it does when a new level starts
    // counting again. The message then shows -4960 and the practised amount is 0. The last case
    // shows that an unchanged total still produces a message when the flag is set.
    const Case cases[] = {
        {"shown gain", 1, 5000, 5150, true, 150, 150},
        {"silent gain", 0, 5000, 5150, false, 0, 150},
        {"a level passed", 1, 5000, 40, true, -4960, 0},
        {"unchanged", 1, 5000, 5000, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        posts_.clear();
        *player() = samplePlayer();
        player()->exp = c.before;
        feed(0xF240, reward_exp_res_s{38, c.now, 12000, c.show}, kRewardExpResDesc);
        EXPECT_GT(handlerRewardExpRes(buf_), 0);

        EXPECT_EQ(player()->level, 38u);
        EXPECT_EQ(player()->exp, c.now);
        EXPECT_EQ(player()->exp_next, 12000u);
        std::vector<std::string> expected{"reward_exp", "practice_exp"};
        // The floating message comes before the other two posts, so the expected list gets it at
        // the front.
        if (c.floating) expected.insert(expected.begin(), "showAttrubuteFloatingMsg");
        ASSERT_EQ(names(), expected);
        if (c.floating) {
            auto msg = posts_[0].as<float_msg_s>();
            EXPECT_EQ(msg.amount, c.amount);
            EXPECT_EQ(msg.kind, kFloatExp);
        }
        // reward_exp is the last but one in either case: index 0 without the floating message and
        // index 1 with it.
        const auto& reward = posts_[expected.size() - 2];
        // The post hands out the address of the store's own record, so that record must be filled
        // before the post goes out. The copy checked on the next line confirms the order.
        EXPECT_EQ(reward.payload.pointer(), store()->getRewardExpRes());
        EXPECT_EQ(reward.as<reward_exp_res_s>().exp, c.now);
        EXPECT_EQ(posts_.back().payload.intValue(), c.practised);
    }
}

TEST_F(PlayerHandlersTest, OtherRewardSetsTheBalancesWithoutAFloatingMessage) {
    *player() = samplePlayer();
    // The reply carries new balances, not amounts to add: silver becomes 16000, not 15000 + 16000.
    feed(0xF241, other_reward_res_s{9, 16000, 90, 33, 700}, kOtherRewardResDesc);
    EXPECT_GT(handlerOtherRewardRes(buf_), 0);
    EXPECT_EQ(player()->bag_silver, 16000u);
    EXPECT_EQ(player()->bag_yuanbao, 90u);
    EXPECT_EQ(player()->reputation, 33u);
    EXPECT_EQ(player()->cultivation, 700u);
    // The silver goes to the bag. The purse has a separate field, which this reply must leave
    // alone.
    EXPECT_EQ(player()->purse_silver, 0u);
    ASSERT_EQ(names(), std::vector<std::string>{"other_reward"});
    EXPECT_EQ(posts_[0].payload.pointer(), store()->getOtherRewardRes());
    EXPECT_EQ(posts_[0].as<other_reward_res_s>().sliver, 16000u);
}

// Cultivation and honour announce the change every time, a zero change included.
TEST_F(PlayerHandlersTest, CultivationAndHonourAnnounceTheChangeThenStoreIt) {
    // The pointer to a member names the player field each handler changes, so one loop can set and
    // check it for both.
    struct Case {
        const char* what;
        uint16_t cmd;
        int (*handler)(buf_s*);
        uint32_t player_subset::*field;
        int32_t kind;
        const char* then;
    };
    const Case cases[] = {
        {"cultivation", 0xF242, handlerRewardCultivationRes, &player_subset::cultivation, kFloatCultivation,
         "reward_cultivation"},
        {"honour", 0xF243, handlerRewardHonourRes, &player_subset::honour, kFloatHonour, "update_player_honour"},
    };
    for (const Case& c : cases) {
        // Measured against the starting 100, these totals give changes of 150, 0 and -60.
        for (uint32_t now : {250u, 100u, 40u}) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(now));
            posts_.clear();
            player()->*c.field = 100;
            feed(c.cmd, reward_cultivation_res_s{now}, kRewardCultivationResDesc);
            EXPECT_GT(c.handler(buf_), 0);
            EXPECT_EQ(player()->*c.field, now);
            ASSERT_EQ(names(), (std::vector<std::string>{"showAttrubuteFloatingMsg", c.then}));
            auto msg = posts_[0].as<float_msg_s>();
            // The cast comes before the subtraction. In unsigned arithmetic 40 - 100 would wrap to
            // a huge number instead of giving -60.
            EXPECT_EQ(msg.amount, static_cast<int32_t>(now) - 100);
            EXPECT_EQ(msg.kind, c.kind);
        }
    }
    EXPECT_EQ(store()->getRewardCultivationRes()->cultivation, 40u);
    EXPECT_EQ(posts_.back().payload.intValue(), 0);
}

TEST_F(PlayerHandlersTest, AnUnwritableLevelFileIsSkippedAndTheLevelUpStands) {
    // A folder where the file should be: it cannot be replaced.
    std::filesystem::create_directory(dir_.path() / "playerLevelRecord");
    level_up_res_s up{};
    up.hp_max = 10;
    up.level = 20;
    feed(0xF231, up, kLevelUpResDesc);
    EXPECT_GT(handlerPlayerLevelUp(buf_), 0);
    EXPECT_EQ(player()->level, 20u);
    // Level 20 also calls for the guide, so both posts show that the handler carries on after the
    // file could not be written.
    EXPECT_EQ(names(), (std::vector<std::string>{"player_level_up", "wm_guide_open_equip_notice"}));
    EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "playerLevelRecord"));
}

// Every handler, fed its packet one byte short and then whole.
TEST_F(PlayerHandlersTest, AnIncompletePacketChangesNothingAndIsHandledOnceComplete) {
    struct Case {
        uint16_t cmd;
        int (*handler)(buf_s*);
    };
    const Case cases[] = {
        {0xF200, handlerPlayer},         {0xF231, handlerPlayerLevelUp},       {0xF232, updatePlayerAttribute},
        {0xF240, handlerRewardExpRes},   {0xF241, handlerOtherRewardRes},      {0xF242, handlerRewardCultivationRes},
        {0xF243, handlerRewardHonourRes},
    };
    const player_subset body = samplePlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        posts_.clear();
        // Empties the stored replies left by the previous case, so the zero checks below speak
        // only for the short packet. The player is filled again afterwards, and the copy to
        // compare with is taken last.
        GlobalDataMgr::purgeGlobalDataMgr();
        *player() = samplePlayer();
        const player_subset before = *player();
        // The same player record serves as the body for each command. For the smaller replies it
        // holds more fields than they read, yet the handler must still remove the packet by its
        // full length.
        SplitPacket packet(c.cmd, body, kPlayerSubsetDesc);

        packet.feedAllButLast(buf_);
        // -1 means that the packet is not complete yet. The bytes must stay in the buffer, because
        // the rest will be appended behind them.
        EXPECT_EQ(c.handler(buf_), -1);
        EXPECT_EQ(buf_->size, static_cast<uint32_t>(packet.length() - 1));
        EXPECT_TRUE(posts_.empty());
        EXPECT_EQ(std::memcmp(player(), &before, sizeof before), 0);
        EXPECT_EQ(store()->getLevelUpRes()->hp_max, 0u);
        EXPECT_EQ(store()->getPlayerAttributeResStruct()->combat_power, 0u);
        EXPECT_EQ(store()->getRewardExpRes()->exp, 0u);
        EXPECT_EQ(store()->getOtherRewardRes()->sliver, 0u);
        EXPECT_EQ(store()->getRewardCultivationRes()->cultivation, 0u);
        // A message kind of 0 shows that not even the floating message was prepared, let alone
        // posted.
        EXPECT_EQ(store()->getFloatMsgStruct()->kind, 0);

        packet.feedLast(buf_);
        EXPECT_EQ(c.handler(buf_), packet.length());
        EXPECT_EQ(buf_->size, 0u);
        // The number of posts differs between these commands, so only their presence is checked
        // here.
        EXPECT_FALSE(posts_.empty());
    }
}

TEST_F(PlayerHandlersTest, TheDispatcherRoutesEveryPlayerPushToItsHandler) {
    struct Case {
        uint16_t cmd;
        const char* first;
    };
    // Holds the name of the first post, which identifies the handler that ran. Cultivation and
    // honour share the same first name, so this table cannot tell those two apart.
    const Case cases[] = {
        {0xF200, "PlayerInfo"},         {0xF231, "player_level_up"},          {0xF232, "player_attr_change"},
        {0xF240, "reward_exp"},         {0xF241, "other_reward"},             {0xF242, "showAttrubuteFloatingMsg"},
        {0xF243, "showAttrubuteFloatingMsg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        posts_.clear();
        // A body with a single field is enough for each command, since missing fields read as 0.
        // That is why 0xF240 starts with reward_exp: its show flag is 0, so no floating message
        // goes ahead of it.
        feed(c.cmd, reward_cultivation_res_s{7}, kRewardCultivationResDesc);
        EXPECT_EQ(dispatch(), 0);
        EXPECT_EQ(buf_->size, 0u);
        ASSERT_FALSE(posts_.empty());
        EXPECT_EQ(posts_[0].name, c.first);
    }
}

}  // namespace
