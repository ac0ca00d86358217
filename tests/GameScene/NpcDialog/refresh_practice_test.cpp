// The daily refresh (what a tap sends, the yuanbao confirmation, the reply) and the online practice
// at its NPC (the request, the reply's button and lines, the walk to the practice map).

#include "NpcDialogTest.h"

#include "UIComponent/GxMenuEx.h"
#include "UIComponent/challengeLayer.h"

namespace {

using namespace npc_dialog_test;

// Covers the two requests a dialog can make beyond accepting and handing in: refreshing a daily
// task's quality and asking for the online practice time. For the refresh, open() sets the free
// refreshes, tokens and yuanbao, which decide whether a tap sends at once, asks first or only
// shows a tip. Most replies are not fetched from the server but posted as messages, with the store
// changed beforehand to what the handler should find. The practice tests do the same with the time
// in seconds.
const Bytes kFlushBody{0x00, 0x87, 0x68, 0x82, 0xB8, 0x41};  // role 1000, task 40001

class Refresh : public NpcDialogTest {
protected:
    // A daily page of 40001 shown at the daily NPC, linked to a stand-in that hears the requests.
    qzCTaskContentWnd* open(int freeLeft, int tokens, uint32_t yuanbao, int quality = 2) {
        // Links and enters once per test; a second open() in the same test only changes the state
        // and the page.
        if (!game) {
            linkServer();
            enterVillage();
        }
        // The last three numbers are the progress, 1 of 5, and the free refreshes left.
        setDailies({{40001, 2, static_cast<uint8_t>(quality), 1, 5, static_cast<uint8_t>(freeLeft)}});
        auto& bag = *store()->getBagGoodsVec();
        // Tokens from an earlier open() must not count, and with none wanted the bag stays without
        // an entry for them.
        bag.clear();
        if (tokens > 0) bag.push_back(std::make_unique<bag_goods_s>(bag_goods_s{0, 0, 1, 0, static_cast<uint16_t>(tokens), 98031}));
        me()->bag_yuanbao = yuanbao;
        tagTASKITEMDATA item = dailyItem(quality);
        // The free refreshes stand both in the list entry and in the item the page is opened with,
        // and the two are kept equal.
        item.nFreeFlush = freeLeft;
        return openPage(item, 16043);
    }
    // Returns all refresh requests heard since the link, not just new ones, and waits up to ms for
    // atLeast of them. To show that nothing was sent, ask for one more than expected with a short
    // wait.
    std::vector<Bytes> flushes(size_t atLeast, int ms = 1000) const {
        std::vector<Bytes> out;
        for (const auto& r : requestsOf(0x0612, atLeast, ms)) out.push_back(bodyOf(r));
        return out;
    }
    std::vector<challengeLayer*> confirms() const { return childrenOf<challengeLayer>(hud()); }
    static void replyList(int code = 0xF612) { postInt("gmm_cs_update_task_list", code); }
};

TEST_F(Refresh, AFreeRefreshOrATokenSendsAtOnce) {
    open(1, 0, 0)->flushCallBack(nullptr);
    EXPECT_EQ(flushes(1), std::vector<Bytes>{kFlushBody});
    EXPECT_TRUE(confirms().empty());
}

TEST_F(Refresh, TokensSendWithoutYuanbao) {
    open(0, 2, 0)->flushCallBack(nullptr);
    EXPECT_EQ(flushes(1), std::vector<Bytes>{kFlushBody});
}

TEST_F(Refresh, YuanbaoAsksFirstThenSendsOnConfirmation) {
    qzCTaskContentWnd* d = open(0, 0, 50);
    d->flushCallBack(nullptr);
    auto dialogs = confirms();
    ASSERT_EQ(dialogs.size(), 1u);
    challengeLayer* c = dialogs[0];
    EXPECT_EQ(c->zOrder(), 20);
    EXPECT_EQ(c->contentSize(), eng::Size(376, 274));
    // The middle of the 376 by 274 layer, (188, 137), has to land on the middle of the 800 by 480
    // screen.
    EXPECT_EQ(c->convertToWorldSpace({188, 137}), eng::Vec2(400, 240));
    EXPECT_EQ(c->mode(), challengeLayer::kCost);
    // While the question is open, nothing may have gone out.
    EXPECT_TRUE(flushes(1, 100).empty());
    c->confirmItem()->activate();
    EXPECT_EQ(flushes(1), std::vector<Bytes>{kFlushBody});

    d->flushCallBack(nullptr);
    ASSERT_EQ(confirms().size(), 1u);
    confirms()[0]->CloseTipsLayer(nullptr);
    // Waits briefly for a second request that must not come; the one counted is from the
    // confirmation above.
    EXPECT_EQ(flushes(2, 100).size(), 1u);
}

TEST_F(Refresh, AConfirmationDoesNotOutliveThePage) {
    qzCTaskContentWnd* d = open(0, 0, 50);
    d->flushCallBack(nullptr);
    ASSERT_EQ(confirms().size(), 1u);
    // Keeps the confirmation alive after the page has closed, so that its button can still be
    // tried.
    eng::RefPtr<challengeLayer> c(confirms()[0]);
    d->cancelCallback(nullptr);
    EXPECT_EQ(c->parent(), nullptr);
    // Drops the fixture's own reference to the page, so the confirmation is tested without it.
    page_.reset();
    advance(16667);
    // The item may be gone after closing; if it is still there, pressing it must send nothing.
    if (eng::MenuItem* yes = c->confirmItem()) yes->activate();
    EXPECT_TRUE(flushes(1, 100).empty());
}

TEST_F(Refresh, TheFirstEntryAtTheTopQualityOrNoMeansTipInstead) {
    Tips tips;
    qzCTaskContentWnd* d = open(1, 2, 50, 5);
    // The page shows 40001, but the first entry of the list decides. Its quality of 5 brings the
    // tip although a free refresh, tokens and yuanbao are all at hand.
    store()->getRTaskItemListVec()->front()->task_id = 40002;  // the first entry is another task
    d->flushCallBack(nullptr);
    open(0, 0, 0)->flushCallBack(nullptr);
    EXPECT_EQ(tips.texts, (std::vector<std::string>{"任务已是最高品质", "元宝不足，无法刷新"}));
    EXPECT_TRUE(flushes(1, 100).empty());
}

TEST_F(Refresh, TheReplyRecoloursAndRelabelsTheShownTask) {
    qzCTaskContentWnd* d = open(1, 0, 0, 2);
    const auto& icons = d->awardNode()->children();
    replyList(0xF611);  // left to the tracker
    EXPECT_EQ(d->descLabel()->color(), (eng::Color3B{0, 255, 0}));
    // Quality 2 to 3: blue and row 5's multipliers.
    setDailies({{40001, 2, 3, 1, 5, 0}});
    // The handler takes the new quality from the store, so the list has to be changed before the
    // reply is posted.
    replyList();
    EXPECT_EQ(d->descLabel()->color(), (eng::Color3B{0, 0, 255}));
    // 1.2 x 26640; at quality 2 the same icon stood at 1.1 x 26640 = 29304.
    EXPECT_EQ(iconLabel(icons[0]), "31968");
    // 1.5 x (360 + 1000). The 360 grows with the level and is 390 after the level-up below.
    EXPECT_EQ(iconLabel(icons[1]), "2040");
    EXPECT_EQ(d->flushLabel()->getString(), "1元宝刷新");
    EXPECT_EQ(d->goalLabel()->getString(), "除暴安良   1/5");
    // A level-up before the reply: the new level counts.
    me()->level = 13;
    replyList();
    EXPECT_EQ(iconLabel(icons[1]), "2085");  // 1.5 x (390 + 1000)
    // The shown task left the list: green, nothing else.
    setDailies({{40002, 2, 4, 1, 5, 3}});
    replyList();
    EXPECT_EQ(d->descLabel()->color(), (eng::Color3B{0, 255, 0}));
    // The amounts and the price keep the values of the previous reply, and nothing is taken over
    // from 40002, which has another quality and three free refreshes.
    EXPECT_EQ(iconLabel(icons[1]), "2085");
    EXPECT_EQ(d->flushLabel()->getString(), "1元宝刷新");
}

TEST_F(Refresh, AReplyAfterThePageClosedChangesNothing) {
    eng::RefPtr<qzCTaskContentWnd> d(open(1, 0, 0, 2));
    d->cancelCallback(nullptr);
    setDailies({{40001, 2, 3, 1, 5, 0}});
    replyList();
    // Green is the colour of quality 2; had the closed page taken the reply, it would be blue.
    EXPECT_EQ(d->descLabel()->color(), (eng::Color3B{0, 255, 0}));
    EXPECT_EQ(iconLabel(d->awardNode()->children().at(0)), "29304");
}

// The online practice at NPC 16066. All of these tests enter at level 30, the lowest level at
// which the dialog asks for the time.
class Practice : public NpcDialogTest {};

TEST_F(Practice, TheRequestGoesOnlyAtThePracticeNpcFromLevelThirty) {
    linkServer();
    enterVillage(30);
    openAtNpc(16066);
    auto got = requestsOf(0x0672, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(bodyOf(got[0]), (Bytes{0x00, 0x87, 0x68}));
    // From here on one or both conditions fail: too low a level, another NPC, or both. The count
    // at the end must still be the single request from above.
    me()->level = 29;
    openAtNpc(16066);
    openAtNpc(16004);
    me()->level = 30;
    openAtNpc(16004);
    EXPECT_EQ(requestsOf(0x0672, 2, 100).size(), 1u);
}

TEST_F(Practice, TheReplyAddsTheButtonTheTimeAndTheDoubleLine) {
    enterVillage(30);
    struct Case {
        int seconds;
        const char* line;
    };
    // Seconds are dropped, not rounded: 59 gives 0 hours 0 minutes. A time of 0 still gets the
    // button and both lines.
    for (const Case& c : {Case{5400, "剩余在线时间1小时30分钟"}, Case{59, "剩余在线时间0小时0分钟"},
                          Case{3600, "剩余在线时间1小时0分钟"}, Case{0, "剩余在线时间0小时0分钟"}}) {
        qzCTaskContentWnd* d = openAtNpc(16066);
        postInt("get_online_time", c.seconds);
        EXPECT_EQ(*store()->getOnlinePracticeTime(), static_cast<uint32_t>(c.seconds));
        auto menus = childrenOf<GxMenuEx>(d);
        ASSERT_EQ(menus.size(), 1u) << c.seconds;
        EXPECT_EQ(menus[0]->priority(), -134);
        EXPECT_EQ(menus[0]->zOrder(), 5);
        ASSERT_EQ(menus[0]->children().size(), 1u);
        EXPECT_EQ(menus[0]->children()[0]->position(), eng::Vec2(181, 170));
        auto labels = childrenOf<eng::TextLabel>(d);
        ASSERT_EQ(labels.size(), 2u);
        EXPECT_EQ(labels[0]->getString(), c.line);
        EXPECT_EQ(labels[0]->position(), eng::Vec2(37, 249));
        EXPECT_EQ(labels[0]->color(), (eng::Color3B{255, 255, 0}));
        EXPECT_EQ(labels[1]->getString(), "双倍经验进行中");
        EXPECT_EQ(labels[1]->position(), eng::Vec2(37, 276));
        EXPECT_EQ(labels[1]->color(), (eng::Color3B{255, 0, 0}));
        EXPECT_EQ(labels[1]->fontSize(), 20);
        EXPECT_EQ(labels[1]->anchorPoint(), eng::Vec2(0, 0));
    }
}

TEST_F(Practice, OnlyTheDialogThatAskedShowsTheRepliesOnce) {
    enterVillage(30);
    // This dialog never asked for the time, and it is held here so that it can be checked again
    // after the second one has opened.
    eng::RefPtr<qzCTaskContentWnd> other(openAtNpc(16001));
    postInt("get_online_time", 5400);
    postInt("get_online_time", 3600);
    // The store takes the time from each reply, even when no open dialog has asked for it.
    EXPECT_EQ(*store()->getOnlinePracticeTime(), 3600u);
    EXPECT_TRUE(childrenOf<GxMenuEx>(other.get()).empty());
    EXPECT_TRUE(childrenOf<eng::TextLabel>(other.get()).empty());

    qzCTaskContentWnd* d = openAtNpc(16066);
    postInt("get_online_time", 5400);
    postInt("get_online_time", 3600);
    EXPECT_EQ(childrenOf<GxMenuEx>(d).size(), 1u);
    auto labels = childrenOf<eng::TextLabel>(d);
    ASSERT_EQ(labels.size(), 2u);
    // The second reply rewrites the existing line, from 1 hour 30 minutes to 1 hour 0 minutes, and
    // adds neither a button nor a label.
    EXPECT_EQ(labels[0]->getString(), "剩余在线时间1小时0分钟");
    EXPECT_TRUE(childrenOf<GxMenuEx>(other.get()).empty());
    EXPECT_TRUE(childrenOf<eng::TextLabel>(other.get()).empty());
}

TEST_F(Practice, TheButtonWalksToThePracticeMapsPortalAndCloses) {
    enterVillage(30);
    qzCTaskContentWnd* d = openAtNpc(16066);
    postInt("get_online_time", 5400);
    // The button closes the dialog, so a reference is needed to look at it afterwards.
    eng::RefPtr<qzCTaskContentWnd> keep(d);
    Moves moves;
    d->EnterPracticeCallBack(nullptr);
    ASSERT_EQ(moves.points.size(), 1u);
    EXPECT_EQ(moves.points[0].x, 900);
    EXPECT_EQ(moves.points[0].y, 480);
    EXPECT_EQ(moves.points[0].map_id, 500001u);
    EXPECT_EQ(d->parent(), nullptr);
    EXPECT_EQ(audioCalls("playEffect").back().path, "music/effect/close.mp3");
}

TEST(PracticeTime, HoursAndMinutesNeverGoNegative) {
    EXPECT_EQ(qzCTaskContentWnd::GetHour(5400), 1);
    EXPECT_EQ(qzCTaskContentWnd::GetMinute(5400), 30);
    // A negative time is cut to 0 in both parts, so the line cannot show a minus sign.
    EXPECT_EQ(qzCTaskContentWnd::GetHour(-5), 0);
    EXPECT_EQ(qzCTaskContentWnd::GetMinute(-5), 0);
}

}  // namespace
