// The consecutive-login tab and the level gifts tab of the rewards window.

#include "ActivityTest.h"
#include "Common/records/activity.h"
#include "GameScene/ActivitySys/ActivitySys.h"
#include "GameScene/ActivitySys/levelAwardLayer.h"
#include "GameScene/ActivitySys/signInAwardLayer.h"

namespace activity_test {
namespace {

// The two claim buttons differ by one unit of width, and that is how the tests tell grey from
// blue.
constexpr eng::Size kGreyButton{121, 44};
constexpr eng::Size kBlueButton{120, 44};

// The tests set the stored state before open() and read the tabs from the window it makes. Both
// tabs mark their glow with tag 5, so the same helpers serve either one.
class GiftTabTest : public RewardsTest {
protected:
    signInAwardLayer* login() const { return dynamic_cast<signInAwardLayer*>(window->tabLayer(0)); }
    levelAwardLayer* levels() const { return dynamic_cast<levelAwardLayer*>(window->tabLayer(2)); }
    // Looks up the menu by tag and takes its first child. The result is null when the menu is
    // absent or empty, or when the child is of another type.
    static eng::MenuItemSprite* itemIn(const eng::Node* tab, int menuTag) {
        eng::Node* menu = tab->getChildByTag(menuTag);
        return menu && !menu->children().empty() ? dynamic_cast<eng::MenuItemSprite*>(menu->children().front())
                                                 : nullptr;
    }
    // The node with tag 5 has to stand at (600, 90) as well; its presence alone is not enough.
    static bool glowing(const eng::Node* tab) {
        eng::Node* glow = tab->getChildByTag(5);
        return glow && glow->position() == eng::Vec2(600, 90);
    }
    // Overwrites the whole record, so anything a test stored there before, the level bits
    // included, is reset to 0.
    void setLogin(uint16_t days, uint16_t awards) { *store()->getActiveResStruct() = active_res_s{0, 0, 0, days, awards, 0}; }
};

// --- consecutive logins ---

TEST_F(GiftTabTest, LoginRunOfThreeWithOneTaken) {
    // Three days reached and one taken: day 2 is next and is the one shown on opening.
    setLogin(3, 1);
    open();
    signInAwardLayer* tab = login();
    // The balls have positions of their own. The second is at 194.6, while the marker with tag 4
    // stands at 107 + 87.9 = 194.9 for the same day.
    const float columns[] = {107, 194.6f, 282.5f};
    for (int d = 0; d < 3; ++d) {
        ASSERT_NE(tab->blueBall(d), nullptr);
        EXPECT_TRUE(tab->blueBall(d)->isVisible());
        EXPECT_FLOAT_EQ(tab->blueBall(d)->position().x, columns[d]);
    }
    for (int d = 3; d < 7; ++d) EXPECT_FALSE(tab->blueBall(d)->isVisible());
    // The line spans the six gaps between seven days, so three days fill (3 - 1) / 6.
    EXPECT_FLOAT_EQ(tab->progressLine()->scaleX(), 1.0f / 3);
    EXPECT_EQ(sizeOf(itemIn(tab, 100)), eng::Size(62, 62));  // claimed: grey
    for (int d = 1; d < 7; ++d) EXPECT_EQ(sizeOf(itemIn(tab, 100 + d)), eng::Size(64, 64));
    ASSERT_NE(tab->getChildByTag(4), nullptr);
    EXPECT_FLOAT_EQ(tab->getChildByTag(4)->position().x, static_cast<float>(107 + 87.9));
    EXPECT_TRUE(shows(tab, "2天"));
    auto drawn = drawnRewards(tab->rewards());  // day 2: 3 of 93011, 2 of 93021, 2000 silver
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(xs(drawn), (std::vector<float>{103, 178, 253}));
    EXPECT_EQ(drawn[0].id, 93011);
    EXPECT_TRUE(labelWith(drawn[0].node, "3"));
    EXPECT_TRUE(labelWith(drawn[2].node, "2000"));
    EXPECT_EQ(sizeOf(claim(tab)), kBlueButton);
    EXPECT_EQ(captionOf(claim(tab)), "领取礼包");
    EXPECT_TRUE(glowing(tab));

    // Day 5 lies beyond the three days reached. Its marker is 1 to the left of the even spacing:
    // 107 + 351.6 - 1 = 457.6.
    press(itemIn(tab, 104));  // day 5
    EXPECT_FLOAT_EQ(tab->getChildByTag(4)->position().x, static_cast<float>(107 + 4 * 87.9 - 1));
    EXPECT_TRUE(shows(tab, "5天"));
    EXPECT_TRUE(labelWith(tab->rewards(), "5000"));
    EXPECT_EQ(sizeOf(claim(tab)), kGreyButton);
    EXPECT_FALSE(glowing(tab));
    // A grey button still takes presses. It answers with a tip and sends no request, for a day not
    // yet reached and for one already taken.
    press(claim(tab));
    press(itemIn(tab, 100));  // day 1, taken
    EXPECT_EQ(sizeOf(claim(tab)), kGreyButton);
    press(claim(tab));
    EXPECT_EQ(tips(), (std::vector<std::string>{"不可领取！", "不可领取！"}));
    EXPECT_TRUE(bodies(0x0666, 1, 100).empty());
}

TEST_F(GiftTabTest, LoginRunsOutsideTheWeek) {
    setLogin(9, 2);
    open();
    // The cap at seven is written back to the stored record, not just applied to the display.
    EXPECT_EQ(store()->getActiveResStruct()->login_days, 7);
    for (int d = 0; d < 7; ++d) EXPECT_TRUE(login()->blueBall(d)->isVisible());
    EXPECT_FLOAT_EQ(login()->progressLine()->scaleX(), 1);

    setLogin(0, 0);
    open();
    signInAwardLayer* tab = login();
    // The same (days - 1) / 6 gives -1/6 for a run of 0.
    EXPECT_FLOAT_EQ(tab->progressLine()->scaleX(), -1.0f / 6);
    for (int d = 0; d < 7; ++d) EXPECT_FALSE(tab->blueBall(d)->isVisible());
    EXPECT_EQ(tab->getChildByTag(4), nullptr);
    // The caption says day 0 and there is no marker, but the rewards drawn are those of day 1.
    EXPECT_TRUE(shows(tab, "0天"));
    EXPECT_TRUE(labelWith(tab->rewards(), "1000"));  // day 1
    EXPECT_EQ(sizeOf(claim(tab)), kGreyButton);
}

TEST_F(GiftTabTest, ClaimingTheLoginGifts) {
    setLogin(3, 1);
    open();
    auto updates = PostLog::observe("update_newicon_state");
    // The second press comes before the reply and sends nothing.
    press(claim(login()));
    press(claim(login()));
    EXPECT_EQ(bodies(0x0666, 1), std::vector<Bytes>{kRoleBody});
    // The reply carries a result and the new number of gifts taken. With 2 taken the tab moves on
    // to day 3, at 107 + 2 * 87.9 = 282.8, which is reached and so can be claimed at once.
    reply(0xF666, wire::Record().u(0).u(2));
    signInAwardLayer* tab = login();
    EXPECT_EQ(store()->getActiveResStruct()->login_awards, 2);
    EXPECT_EQ(sizeOf(itemIn(tab, 101)), eng::Size(62, 62));
    EXPECT_FLOAT_EQ(tab->getChildByTag(4)->position().x, static_cast<float>(107 + 2 * 87.9));
    EXPECT_TRUE(shows(tab, "3天"));
    EXPECT_EQ(sizeOf(claim(tab)), kBlueButton);
    EXPECT_EQ(effects().back(), "music/effect/lingqujiangli.mp3");
    EXPECT_EQ(updates->count(), 1u);

    press(claim(tab));
    // A result other than 0 shows the tip and leaves the stored number alone, but it frees the
    // button: the next press sends the third request.
    reply(0xF666, wire::Record().u(1).u(2));
    EXPECT_EQ(tips(), std::vector<std::string>{"领取失败！"});
    EXPECT_EQ(store()->getActiveResStruct()->login_awards, 2);
    press(claim(tab));
    EXPECT_EQ(bodies(0x0666, 3).size(), 3u);

    setLogin(7, 6);
    open();
    press(claim(login()));
    // With all seven taken there is no next day, so the tab goes back to day 1 and its button is
    // grey.
    reply(0xF666, wire::Record().u(0).u(7));
    EXPECT_TRUE(shows(login(), "1天"));
    EXPECT_TRUE(labelWith(login()->rewards(), "1000"));
    EXPECT_EQ(sizeOf(claim(login())), kGreyButton);
}

TEST_F(GiftTabTest, LoginRewardSlots) {
    // There are three slots, and silver goes ahead of item 3. Day 1 has 500 silver, which fills
    // the last slot; day 2 has none, so item 3 moves up into it.
    replaceTable("csv/active_signIn_award.csv",
                 "dlu_day,dlu_number1,dlu_prop1,dlu_number2,dlu_prop2,dlu_money,dlu_yuanbao,dlu_number3,dlu_prop3\n"
                 "int,int,int,int,int,int,int,int,int\n"
                 "d,a,b,c,d,e,f,g,h\n"
                 "1,2,93011,1,93021,500,0,3,91101\n"
                 "2,2,93011,1,93021,0,0,3,91101\n");
    setLogin(2, 0);
    open();
    auto drawn = drawnRewards(login()->rewards());
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].id, 93011);
    EXPECT_EQ(drawn[1].id, 93021);
    EXPECT_EQ(drawn[2].id, -1);  // the silver; item 3 is left out
    press(itemIn(login(), 101));
    drawn = drawnRewards(login()->rewards());
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[2].id, 91101);
    EXPECT_EQ(drawn[2].x, 253);
    bool vip = false;
    // The VIP mark is recognised by its size of 18 x 12 among the sprites of the third reward.
    for (eng::Sprite* s : all<eng::Sprite>(drawn[2].node)) vip |= s->contentSize() == eng::Size(18, 12);
    EXPECT_TRUE(vip);
}

// --- level gifts ---

TEST_F(GiftTabTest, LevelPacksByLevelAndBits) {
    // Bit i of bits stands for the pack of level 10 * (i + 1). Level 35 reaches three packs, so
    // three balls show, the line fills (3 - 1) / 6 and the highest reached pack, index 2, is
    // chosen. Level 95 stops at the seventh pack, and level 9 shows pack 10 with an empty line.
    struct Case {
        uint16_t level, bits;
        int chosen, balls;
        float scale;
        const char* caption;
        bool blue;
    };
    const Case cases[] = {
        {9, 0, 0, 0, 0, "不可领取", false},
        {35, 0x1, 2, 3, 2.0f / 6, "领取礼包", true},
        {70, 0, 6, 7, 1, "领取礼包", true},
        {95, 0, 6, 7, 1, "领取礼包", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        me()->level = c.level;
        store()->getActiveResStruct()->level = c.bits;
        open();
        levelAwardLayer* tab = levels();
        EXPECT_EQ(tab->chosenPack(), c.chosen);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(tab->redBall(i)->isVisible(), i < c.balls) << i;
        EXPECT_FLOAT_EQ(tab->progressLine()->scaleX(), c.scale);
        EXPECT_EQ(tab->levelLabel()->getString(), std::to_string(10 * (c.chosen + 1)));
        EXPECT_EQ(captionOf(claim(tab)), c.caption);
        EXPECT_EQ(sizeOf(claim(tab)), c.blue ? kBlueButton : kGreyButton);
        EXPECT_EQ(glowing(tab), c.blue);
    }
    // The bits are still 0 from the last case, so the refusal here is due to the level alone.
    me()->level = 9;
    open();
    press(claim(levels()));
    EXPECT_EQ(tips(), std::vector<std::string>{"等级不够，领取失败！"});
}

TEST_F(GiftTabTest, LevelThirtyFiveChoosesAndClaims) {
    me()->level = 35;
    store()->getActiveResStruct()->level = 0x1;
    open();
    levelAwardLayer* tab = levels();
    // Bit 0 is set, so pack 10 is drawn grey at 63 x 63; a pack not taken measures 65 x 65.
    EXPECT_EQ(sizeOf(itemIn(tab, 100)), eng::Size(63, 63));
    EXPECT_EQ(tab->getChildByTag(5)->children().size(), 0u);
    auto* glow = dynamic_cast<eng::Sprite*>(tab->getChildByTag(5));
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(tab->packItem(2)->getChildByTag(levelAwardLayer::kFrameTag) != nullptr, true);

    // Choosing a pack moves the frame off the former one and renews the caption and the level
    // label.
    press(tab->packItem(0));
    EXPECT_EQ(captionOf(claim(tab)), "已领取");
    EXPECT_EQ(tab->levelLabel()->getString(), "10");
    EXPECT_EQ(tab->packItem(2)->getChildByTag(levelAwardLayer::kFrameTag), nullptr);
    // Each kind of refusal has its own tip: pack 10 is already taken, and pack 50 is above level
    // 35.
    press(claim(tab));
    press(tab->packItem(4));
    EXPECT_EQ(captionOf(claim(tab)), "不可领取");
    press(claim(tab));
    EXPECT_EQ(tips(), (std::vector<std::string>{"您已经领取该礼包！", "等级不够，领取失败！"}));

    press(tab->packItem(2));
    press(claim(tab));
    press(claim(tab));
    EXPECT_EQ(bodies(0x0663, 1), (std::vector<Bytes>{Bytes{0x00, 0x87, 0x69, 0x1E}}));
    // The badge stays until the reply arrives; sending the request does not clear it.
    EXPECT_TRUE(window->badgeShown(ActivitySys::kLevelTab));
    // Pack 20 was taken meanwhile elsewhere: the reply's bits hold it too.
    reply(0xF663, wire::Record().u(0).u(0x7));
    // 0x7 is bits 0 to 2, the packs 10, 20 and 30. These are all that level 35 reaches, so nothing
    // is left to claim and the badge goes out.
    EXPECT_EQ(store()->getActiveResStruct()->level, 0x7);
    EXPECT_EQ(sizeOf(tab->packItem(1)), eng::Size(63, 63));
    EXPECT_EQ(sizeOf(tab->packItem(2)), eng::Size(63, 63));
    EXPECT_NE(tab->packItem(2)->getChildByTag(levelAwardLayer::kFrameTag), nullptr);
    EXPECT_EQ(captionOf(claim(tab)), "已领取");
    EXPECT_FALSE(window->badgeShown(ActivitySys::kLevelTab));
}

TEST_F(GiftTabTest, AClaimReplyOfAnotherPackGreysThatPack) {
    me()->level = 35;
    store()->getActiveResStruct()->level = 0;
    open();
    levelAwardLayer* tab = levels();
    // The new-function popup took pack 10 while pack 30 is chosen.
    reply(0xF663, wire::Record().u(0).u(0x1));
    EXPECT_TRUE(tab->claimed(0));
    EXPECT_FALSE(tab->claimed(2));
    EXPECT_EQ(sizeOf(tab->packItem(0)), eng::Size(63, 63));
    EXPECT_EQ(sizeOf(tab->packItem(2)), eng::Size(65, 65));
    // The reply is applied by its bits, not to the chosen pack: pack 30 stays chosen and can still
    // be claimed.
    EXPECT_EQ(captionOf(claim(tab)), "领取礼包");
}

TEST_F(GiftTabTest, LevelRewardsTakeThreeSlots) {
    me()->level = 20;  // pack 20: 5 of 93011, 5 of 93021, 1 of 91101, 2000 silver, 10 yuanbao
    open();
    auto drawn = drawnRewards(levels()->rewards());
    ASSERT_EQ(drawn.size(), 3u);
    // Here item 3 goes ahead of the silver, the reverse of the login tab, so 91101 takes the last
    // slot and the silver and yuanbao are not drawn.
    EXPECT_EQ(drawn[2].id, 91101);
    // Passing through pack 40 shows that the rewards are replaced on each choice and do not pile
    // up.
    press(levels()->packItem(3));
    press(levels()->packItem(0));
    drawn = drawnRewards(levels()->rewards());
    ASSERT_EQ(drawn.size(), 3u);  // pack 10: items 1 and 2 and the silver
    EXPECT_EQ(drawn[2].id, -1);
}

}  // namespace
}  // namespace activity_test
