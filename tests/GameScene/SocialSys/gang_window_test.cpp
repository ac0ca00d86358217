// The gang window in list and member mode, and its dialogs.

#include <gtest/gtest.h>

#include "GameScene/SocialSys/LeagueSys.h"
#include "GameScene/SocialSys/leagueApplyLayer.h"
#include "GameScene/SocialSys/leagueHallLayer.h"
#include "GameScene/SocialSys/leagueMemberLayer.h"
#include "GameScene/SocialSys/searchGangLayer.h"
#include "GangFixture.h"
#include "UIComponent/GridView.h"
#include "engine/ui/EditBox.h"

namespace {

using gang_test::Bytes;
using world_test::PostLog;

// Exercises the gang window in its two modes, and the dialog class that serves for creating,
// notices, dissolving and leaving. Most server answers are posted by hand: a case fills a result
// or a store record, posts it under its name, and checks the tips, the nodes and the store
// straight afterwards. Requests are checked by their bytes on a link made with linkSilent().
// Windows that close during a case are held by a RefPtr, so their missing parent can be checked.
class GangWindowTest : public gang_test::GangTest {
protected:
    // The last argument picks the mode: 0 lists all gangs, 1 shows the player's own. The posts of
    // open_gang_list_window carry the same numbers.
    LeagueSys* listWindow() { return show(LeagueSys::create({736, 480}, -132, 0)); }
    LeagueSys* memberWindow() { return show(LeagueSys::create({736, 480}, -132, 1)); }
    static std::vector<std::string> rowTexts(const LeagueSys* w, size_t i) {
        return textsUnder(w->grid()->getGridCellAtIndex(static_cast<int>(i)));
    }
    // The caption is a child of the button's normal picture, found by its tag; the result is null
    // if that child is missing or is not a text label.
    static eng::TextLabel* caption(eng::MenuItemSprite* item) {
        return dynamic_cast<eng::TextLabel*>(item->normalImage()->getChildByTag(gang_kit::kCaptionTag));
    }
};

TEST_F(GangWindowTest, TheListShowsRowsAppendedPerAnswerWithTheirButtons) {
    linkSilent();
    LeagueSys* w = listWindow();
    EXPECT_EQ(body(0x0319), (Bytes{0x00, 0x02, 0x82, 0x2C}));

    // The third value is the applied flag, which becomes the button's tag: 0 offers to apply, 1
    // offers to cancel. The last two are members and capacity, drawn as 18/50.
    postList("show_gang_list_res", std::vector{gangRow(7, "青龙帮", 0, 18, 50), gangRow(8, "白虎堂", 1)});
    ASSERT_EQ(w->grid()->getGridCellAmout(), 2);
    const auto first = rowTexts(w, 0);
    EXPECT_NE(std::find(first.begin(), first.end(), "01"), first.end());
    EXPECT_NE(std::find(first.begin(), first.end(), "18/50"), first.end());
    EXPECT_NE(std::find(rowTexts(w, 1).begin(), rowTexts(w, 1).end(), "02"), rowTexts(w, 1).end());
    // The lambda runs once, and the vector it returns lives until the loop ends.
    for (const eng::TextLabel* l : [&] {
             std::vector<const eng::TextLabel*> ls;
             labelsUnder(w->grid()->getGridCellAtIndex(0), &ls);
             return ls;
         }()) {
        if (l->getString() == "青龙帮") EXPECT_EQ(l->color(), (eng::Color3B{255, 255, 0}));
        if (l->getString() == "18/50") EXPECT_EQ(l->color(), (eng::Color3B{0, 255, 0}));
    }
    EXPECT_EQ(w->rowButton(0)->tag(), 0);
    EXPECT_EQ(textOf(caption(w->rowButton(0))), "申请入帮");
    EXPECT_EQ(caption(w->rowButton(0))->color(), (eng::Color3B{255, 255, 255}));
    EXPECT_EQ(w->rowButton(1)->tag(), 1);
    EXPECT_EQ(textOf(caption(w->rowButton(1))), "取消申请");
    EXPECT_EQ(caption(w->rowButton(1))->color(), (eng::Color3B{255, 255, 0}));

    // A second answer numbers on; an empty one adds nothing.
    postList("show_gang_list_res", std::vector{gangRow(9, "朱雀门", 0), gangRow(10, "玄武殿", 0)});
    postList("show_gang_list_res", std::vector<show_gang_list_res_s>{});
    ASSERT_EQ(w->grid()->getGridCellAmout(), 4);
    const auto fourth = rowTexts(w, 3);
    EXPECT_NE(std::find(fourth.begin(), fourth.end(), "04"), fourth.end());
}

TEST_F(GangWindowTest, ApplyAndCancelWaitForTheirAnswerAndReTextTheButton) {
    linkSilent();
    LeagueSys* w = listWindow();
    postList("show_gang_list_res", std::vector{gangRow(7, "青龙帮", 0), gangRow(8, "白虎堂", 0)});
    w->ApplyForReq(w->rowButton(1));
    EXPECT_EQ(body(0x0312), (Bytes{0x00, 0x82, 0x2C, 0x08, 0x02}));
    // While the request for row 1 is unanswered, a click on another row is refused with a tip and
    // sends nothing.
    w->ApplyForReq(w->rowButton(0));
    EXPECT_EQ(tips().back(), "网络不稳定，请稍后发送");

    // The answer holds a result but no gang id, so the window applies it to the row it remembered
    // from the click: row 1 changes and row 0 does not.
    postResult("join_gang_res", 0);
    EXPECT_EQ(tips().back(), "等待审核");
    EXPECT_EQ(w->rowButton(1)->tag(), 1);
    EXPECT_EQ(textOf(caption(w->rowButton(1))), "取消申请");
    EXPECT_EQ(w->rowButton(0)->tag(), 0);

    // The tag decides: cancel now.
    w->ApplyForReq(w->rowButton(1));
    EXPECT_EQ(body(0x0327), (Bytes{0x00, 0x82, 0x2C, 0x08, 0x02}));
    // A failed cancel ends the wait but leaves the tag at 1, so the next click is a cancel again.
    postResult("cancel_apply_gang_res", 3);
    EXPECT_EQ(tips().back(), "取消失败！");
    EXPECT_EQ(w->rowButton(1)->tag(), 1);
    w->ApplyForReq(w->rowButton(1));
    postResult("cancel_apply_gang_res", 0);
    EXPECT_EQ(tips().back(), "已取消申请！");
    EXPECT_EQ(w->rowButton(1)->tag(), 0);
    EXPECT_EQ(textOf(caption(w->rowButton(1))), "申请入帮");
    EXPECT_EQ(caption(w->rowButton(1))->color(), (eng::Color3B{255, 255, 255}));
    // One apply and two cancels, waited for: a later send would arrive after a bare count.
    EXPECT_EQ(requestsOf(0x0312, 1).size() + requestsOf(0x0327, 2).size(), 3u);

    const std::pair<uint8_t, const char*> failures[] = {
        {1, "等级不够，赶快去升级吧！"},          {2, "该帮会已满员，请选择其他帮会吧"},
        {3, "您已有帮会，暂不能申请！"},          {4, "该帮会已解散！"},
        {5, "申请失败:申请已满！"},              {6, "申请失败:每天最多可申请3个帮会！"},
        {7, "已申请过此帮会，不可重复申请！"},    {8, "申请失败！"},
    };
    for (auto [result, tip] : failures) {
        // These answers come with no request waiting; the tip is shown all the same and no button
        // changes.
        postResult("join_gang_res", result);
        EXPECT_EQ(tips().back(), tip);
    }
    EXPECT_EQ(w->rowButton(0)->tag(), 0);
}

TEST_F(GangWindowTest, OwnGangAndCreateButtonsCheckLevelAndGang) {
    LeagueSys* w = listWindow();
    auto opened = PostLog::observe("open_gang_list_window");
    // The fixture's player is in a gang, so level 29 alone is what stops both buttons here. For
    // creating, the level is checked before the gang: the tip about leaving the gang appears only
    // at level 30.
    me()->level = 29;
    w->SearchLeagueByName(nullptr);
    EXPECT_EQ(tips().back(), "您目前没有加入任何帮会！");
    w->ShowCreateGangLayer(nullptr);
    EXPECT_EQ(tips().back(), "等级不够！");
    me()->level = 30;
    w->ShowCreateGangLayer(nullptr);
    EXPECT_EQ(tips().back(), "请先退出帮会再创建！");
    me()->gang_id = 0;
    w->ShowCreateGangLayer(nullptr);
    auto* dialog = social_test::findUnder<searchGangLayer>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->contentSize(), (eng::Size{376, 242}));
    // The dialog hangs on the window's background, so it goes away together with the window.
    EXPECT_EQ(dialog->parent(), w->background());
    EXPECT_EQ(dialog->mode(), searchGangLayer::kCreate);

    me()->gang_id = 7;
    eng::RefPtr<LeagueSys> keep(w);
    w->SearchLeagueByName(nullptr);
    EXPECT_EQ(w->parent(), nullptr);
    ASSERT_EQ(opened->count(), 1u);
    EXPECT_EQ(opened->payloads[0].intValue(), 1);
}

// The create dialog sits five steps before the window: before the frame's buttons (three steps), which
// it keeps from every touch while open, and after its name box.
TEST_F(GangWindowTest, TheCreateDialogComesBeforeTheFramesButtonsAndAfterItsNameBox) {
    me()->gang_id = 0;
    LeagueSys* w = listWindow();
    w->ShowCreateGangLayer(nullptr);
    eng::RefPtr<searchGangLayer> d(social_test::findUnder<searchGangLayer>(w));
    ASSERT_NE(d.get(), nullptr);
    // Lower numbers get a touch first: the dialog at -137 comes before the frame's buttons at
    // -135.
    EXPECT_EQ(d->priority(), -132 - 5);
    const size_t shown = tips().size();
    // The open dialog swallows this tap, so no tip appears. The same tap after closing must add
    // exactly one, which proves the button itself works.
    tap(w->ownGangButton());
    EXPECT_EQ(tips().size(), shown);
    tap(d->nameBox());
    EXPECT_TRUE(d->nameBox()->isEditing());
    tap(d->closeButton());
    EXPECT_EQ(d->parent(), nullptr);
    tap(w->ownGangButton());
    ASSERT_EQ(tips().size(), shown + 1);
    EXPECT_EQ(tips().back(), "您目前没有加入任何帮会！");
}

TEST_F(GangWindowTest, MemberModeBuildsItsPagesOnceAndEachTabAsksForItsList) {
    linkSilent();
    LeagueSys* w = memberWindow();
    EXPECT_EQ(body(0x0311), (Bytes{0x00, 0x82, 0x2C, 0x07, 0x02}));
    EXPECT_FALSE(w->pagesBuilt());
    // The pages wait for the gang's own record: opening the window only sends the request, and the
    // first answer builds them.
    post("get_gang_info_res", eng::NotificationPayload::ofPointer(store()->getGangInfoRes()));
    ASSERT_TRUE(w->pagesBuilt());
    EXPECT_TRUE(w->hallPage()->isVisible());
    EXPECT_TRUE(w->hallPage()->isTouchEnabled());
    EXPECT_FALSE(w->memberPage()->isVisible());
    // Hiding is not enough, as a hidden page could still take touches meant for the one on top;
    // visibility and touch are switched together.
    EXPECT_FALSE(w->memberPage()->isTouchEnabled());
    EXPECT_FALSE(w->applyPage()->isVisible());
    EXPECT_EQ(bodies(0x0318, 1).size(), 1u);  // the member page asks when it is built
    leagueHallLayer* hall = w->hallPage();
    // Later answers must refresh the pages in place. A rebuilt hall would be a new object and
    // would drop the state of the old one.
    post("get_gang_info_res", eng::NotificationPayload::ofPointer(store()->getGangInfoRes()));
    EXPECT_EQ(w->hallPage(), hall);

    w->ShowLeagueLayer(w->tabItem(0));
    w->ShowLeagueLayer(w->tabItem(1));
    w->ShowLeagueLayer(w->tabItem(1));
    w->ShowLeagueLayer(w->tabItem(2));
    EXPECT_TRUE(w->applyPage()->isVisible());
    EXPECT_FALSE(w->hallPage()->isTouchEnabled());
    // One request from building the page and two from the two clicks on tab 1; choosing the tab
    // that is already open asks again. Tab 0 sends no member request.
    EXPECT_EQ(bodies(0x0318, 3).size(), 3u);
    EXPECT_EQ(bodies(0x0313, 1), std::vector<Bytes>{(Bytes{0x00, 0x82, 0x2C, 0x07, 0x02})});
    EXPECT_EQ(w->tabHighlight()->parent(), w->tabItem(2));
}

TEST_F(GangWindowTest, LeavingOrDissolvingClosesOnlyOnSuccess) {
    struct Case {
        const char* name;
        const char* done;
        const char* failed;
    };
    for (const Case& c : {Case{"quit_gang_res", "退出成功", "退出失败"}, Case{"dissolve_gang_res", "解散成功", "解散失败"}}) {
        SCOPED_TRACE(c.name);
        // A success clears the gang id and sets the position to 3, so both are put back for the
        // second pass.
        me()->gang_id = 7;
        store()->getPlayerInfoInGang()->position = 0;
        LeagueSys* w = memberWindow();
        eng::RefPtr<LeagueSys> keep(w);
        postResult(c.name, 1);
        EXPECT_EQ(tips().back(), c.failed);
        EXPECT_NE(w->parent(), nullptr);
        // Forgets earlier sounds, so that the first recorded effect below belongs to the success.
        eng::AudioRecorder::current()->clearCalls();
        postResult(c.name, 0);
        EXPECT_EQ(tips().back(), c.done);
        EXPECT_EQ(w->parent(), nullptr);
        EXPECT_EQ(me()->gang_id, 0u);
        EXPECT_EQ(store()->getPlayerInfoInGang()->position, 3u);
        ASSERT_FALSE(audioCalls("playEffect").empty());
        EXPECT_EQ(audioCalls("playEffect").front().path, "music/effect/lingqujiangli.mp3");
    }
}

TEST_F(GangWindowTest, TheGangListButtonReplacesTheMemberWindowAndNpcTalkClosesEither) {
    auto opened = PostLog::observe("open_gang_list_window");
    LeagueSys* member = memberWindow();
    eng::RefPtr<LeagueSys> keepMember(member);
    // The member window does not turn into a list: it closes and posts a request to open one,
    // passing on mode 0.
    post("open_gang_window", eng::NotificationPayload::ofInt(0));
    EXPECT_EQ(member->parent(), nullptr);
    ASSERT_EQ(opened->count(), 1u);
    EXPECT_EQ(opened->payloads[0].intValue(), 0);

    LeagueSys* list = listWindow();
    eng::RefPtr<LeagueSys> keepList(list);
    LeagueSys* other = memberWindow();
    eng::RefPtr<LeagueSys> keepOther(other);
    post("show_task_talk_wnd");
    EXPECT_EQ(list->parent(), nullptr);
    EXPECT_EQ(other->parent(), nullptr);
}

// --- dialogs ---

TEST_F(GangWindowTest, TheCreateDialogSendsTheTypedNameAndFollowsTheAnswer) {
    linkSilent();
    me()->gang_id = 0;
    LeagueSys* w = listWindow();
    w->ShowCreateGangLayer(nullptr);
    searchGangLayer* d = social_test::findUnder<searchGangLayer>(w);
    ASSERT_NE(d, nullptr);
    // Six characters are typed and five kept; the limit counts characters, not bytes.
    d->nameBox()->typeText("一二三四五六");
    EXPECT_EQ(d->nameBox()->getText(), "一二三四五");
    d->nameBox()->setText("");
    d->SearchLeagueReq(nullptr);
    EXPECT_EQ(body(0x0310), (Bytes{0x00, 0x02, 0x82, 0x2C, 0x00}));  // an empty text

    d->nameBox()->typeText("AB");
    // Result 1, a name already taken, is the failure that keeps the dialog open with its text, so
    // the player can change the name.
    create_gang_res_s taken{1, 0};
    post("create_gang_res", eng::NotificationPayload::ofPointer(&taken));
    EXPECT_EQ(tips().back(), "该帮会名已被占用，请重新命名！");
    EXPECT_EQ(d->nameBox()->getText(), "AB");

    // Records the order of the two posts: the old list must be told to close before the new window
    // is asked for, or the close could reach the new one as well.
    auto order = std::make_unique<world_test::PostOrder>(
        std::initializer_list<const char*>{"close_gang_list_window", "open_gang_list_window"});
    auto opened = PostLog::observe("open_gang_list_window");
    eng::RefPtr<LeagueSys> keep(w);
    create_gang_res_s made{0, 31};
    post("create_gang_res", eng::NotificationPayload::ofPointer(&made));
    EXPECT_EQ(me()->gang_id, 31u);
    EXPECT_EQ(order->order, (std::vector<std::string>{"close_gang_list_window", "open_gang_list_window"}));
    EXPECT_EQ(opened->payloads.back().intValue(), 1);
    EXPECT_EQ(w->parent(), nullptr);  // the list window went on the dialog's post
}

TEST_F(GangWindowTest, CreateFailuresCloseTheDialog) {
    for (auto [result, tip] : {std::pair<uint8_t, const char*>{2, "您已有帮会，请先退出帮会！"},
                               std::pair<uint8_t, const char*>{5, "条件不足，创建失败!"}}) {
        // Built without a list window behind it, so the dialog has to close itself and cannot rely
        // on its parent.
        searchGangLayer* d = show(searchGangLayer::create({376, 242}, -137, searchGangLayer::kCreate));
        eng::RefPtr<searchGangLayer> keep(d);
        create_gang_res_s res{result, 0};
        post("create_gang_res", eng::NotificationPayload::ofPointer(&res));
        EXPECT_EQ(tips().back(), tip);
        EXPECT_EQ(d->parent(), nullptr);
    }
}

TEST_F(GangWindowTest, TheNoticeDialogTakesFiftyCharactersAndPublishes) {
    linkSilent();
    std::strcpy(store()->getGangInfoRes()->notice, "旧公告");
    searchGangLayer* d = show(searchGangLayer::create({376, 247}, -144, searchGangLayer::kNotice));
    eng::RefPtr<searchGangLayer> keep(d);
    // Touches are given in world coordinates, so the dialog's corner is added to both. The first
    // point misses the text field; the second hits it and attaches the keyboard.
    const eng::Vec2 origin = d->convertToWorldSpace({0, 0});
    director().touchDispatcher().injectTap(1, origin + eng::Vec2{10, 100});
    EXPECT_FALSE(d->noticeField()->isAttached());
    director().touchDispatcher().injectTap(1, origin + eng::Vec2{100, 150});
    EXPECT_TRUE(d->noticeField()->isAttached());

    d->PublishNoticeReq(nullptr);
    EXPECT_EQ(tips().back(), "请输入公告内容！");
    // The tip alone would not prove it: an empty notice must also send nothing.
    EXPECT_TRUE(requestsOf(0x0320, 0, 50).empty());

    std::string fifty;
    for (int i = 0; i < 49; ++i) fifty += "字";
    type(fifty);
    // An input that goes over the limit is refused whole. With 49 in the field, two more are both
    // dropped instead of one being taken to fill it up to 50.
    type("二三");  // would make 51
    EXPECT_EQ(tips().back(), "不能超过50个汉字！");
    EXPECT_EQ(d->noticeField()->charCount(), 49u);
    type("末");
    EXPECT_EQ(d->noticeField()->charCount(), 50u);
    type("多");
    EXPECT_EQ(d->noticeField()->charCount(), 50u);
    d->PublishNoticeReq(nullptr);
    // Bitmap 1, server 1, role 2, gang 1, then the text: fifty characters of three UTF-8 bytes
    // make 150, and a length above 127 needs two bytes. The sum is 157.
    EXPECT_EQ(body(0x0320).size(), 1u + 1 + 2 + 1 + 2 + 150);

    // A failure closes the dialog too, but the stored notice must stay the old one.
    postResult("publish_gang_notice_res", 1);
    EXPECT_EQ(tips().back(), "发布失败！");
    EXPECT_EQ(d->parent(), nullptr);
    EXPECT_STREQ(store()->getGangInfoRes()->notice, "旧公告");
}

TEST_F(GangWindowTest, APublishedNoticeReachesTheHall) {
    me()->role_id = 300;
    LeagueSys* w = memberWindow();
    // Builds the pages first; without them there is no hall label to update.
    post("get_gang_info_res", eng::NotificationPayload::ofPointer(store()->getGangInfoRes()));
    searchGangLayer* d = show(searchGangLayer::create({376, 247}, -144, searchGangLayer::kNotice));
    eng::RefPtr<searchGangLayer> keep(d);
    // Typed text goes to the attached field, so this has to come before type().
    d->noticeField()->attachWithIME();
    type("今晚守城");
    // The answer carries only a result, so the new notice comes from the dialog's own field. It
    // has to be in the store and on the hall's label before the dialog is gone.
    postResult("publish_gang_notice_res", 0);
    EXPECT_EQ(tips().back(), "发布成功！");
    EXPECT_STREQ(store()->getGangInfoRes()->notice, "今晚守城");
    EXPECT_EQ(textOf(w->hallPage()->noticeLabel()), "今晚守城");
    EXPECT_EQ(d->parent(), nullptr);
}

TEST_F(GangWindowTest, DissolveAndLeaveSendAndCloseAtOnce) {
    linkSilent();
    for (auto [mode, cmd] : {std::pair{searchGangLayer::kDissolve, uint16_t{0x0315}},
                             std::pair{searchGangLayer::kQuit, uint16_t{0x0317}}}) {
        searchGangLayer* d = show(searchGangLayer::create({376, 247}, -144, mode));
        eng::RefPtr<searchGangLayer> keep(d);
        // Sends and closes in one step without waiting for the answer; the member window handles
        // that answer itself. Both modes send the same fields, gang first, and differ only in the
        // command.
        d->actionButton()->activate();
        EXPECT_EQ(body(cmd), (Bytes{0x00, 0x07, 0x82, 0x2C, 0x02}));
        EXPECT_EQ(d->parent(), nullptr);
    }
}

}  // namespace
