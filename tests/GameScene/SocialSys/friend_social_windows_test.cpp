// The friend window with its pages and pop menu, the social window with its mail and gift pages,
// against the stand-in game server.

#include <gtest/gtest.h>

#include "GameScene/SocialSys/GiftLayer.h"
#include "GameScene/SocialSys/qzBlackListLayer.h"
#include "GameScene/SocialSys/qzEmailWnd.h"
#include "GameScene/SocialSys/qzFriendLayer.h"
#include "GameScene/SocialSys/qzFriendWnd.h"
#include "GameScene/SocialSys/qzPopMenu.h"
#include "GameScene/SocialSys/qzSearchFriendLayer.h"
#include "GameScene/SocialSys/qzSocialWnd.h"
#include "SocialFixture.h"
#include "engine/base/String.h"

namespace {

using social_test::Bytes;

using social_test::FriendSocialTest;

TEST_F(FriendSocialTest, TheFriendWindowAsksForItsListsAndKeepsItsPages) {
    linkDefault();
    qzFriendWnd* wnd = show(qzFriendWnd::create(0));
    // Waiting for the second 0x0303 means that the counts below are taken after the requests
    // expected on opening have come.
    requestsOf(0x0303, 2);
    EXPECT_EQ(bodies(0x0302), std::vector<Bytes>{Bytes({0x00, 0x82, 0x2C})});
    EXPECT_EQ(bodies(0x0303).size(), 2u);
    ASSERT_TRUE(pollUntil([&] { return wnd->friendPage()->rows().size() == 2; }));
    EXPECT_EQ(wnd->friendPage()->rows().at(1).name, "李四");

    wnd->blackListCallBack(nullptr);
    // The friend page is off the window but still alive, since the window keeps it; back on, it
    // has its two rows without waiting for a new list.
    EXPECT_EQ(wnd->friendPage()->parent(), nullptr);
    EXPECT_EQ(wnd->blackListPage()->parent(), wnd);
    wnd->friendCallBack(nullptr);
    EXPECT_EQ(wnd->friendPage()->rows().size(), 2u);
}

TEST_F(FriendSocialTest, ThePopMenuDeletesAndBlackListsAtOnce) {
    linkServer();
    store()->getFriendList()->push_back(std::make_unique<friend_listsres_s>(row(301, "张三")));
    qzFriendLayer* page = show(qzFriendLayer::create({700, 420}, 0));
    qzPopMenu* menu = qzPopMenu::create({700, 420}, 301, 0, qzPopMenu::kFriend);
    page->addChild(menu, 10);
    advance(16667);
    EXPECT_EQ(menu->contentSize().width, 181);
    ASSERT_EQ(menu->itemCount(), 5);
    // Items are stacked from the bottom up, 44 apart: the last stands at 48 and the one before it
    // at 92.
    EXPECT_FLOAT_EQ(menu->item(4)->position().y, 48);
    EXPECT_FLOAT_EQ(menu->item(3)->position().y, 48 + 44);
    EXPECT_FLOAT_EQ(menu->item(0)->position().x, 80 + 9);
    eng::RefPtr<qzPopMenu> held(menu);
    tap(menu->item(4));  // 删除
    // No question is asked first: the tap itself closes the menu and sends the deletion, own id
    // 300 and then 301.
    EXPECT_EQ(menu->parent(), nullptr);
    ASSERT_EQ(bodies(0x0301, 1).size(), 1u);
    EXPECT_EQ(bodies(0x0301)[0], (Bytes{0x00, 0x82, 0x2C, 0x82, 0x2D}));
}

TEST_F(FriendSocialTest, TheSocialWindowOpensOnItsPagesAndKeepsItsInstance) {
    linkServer();
    eng::RefPtr<qzSocialWnd> first(show(qzSocialWnd::create()));
    EXPECT_EQ(bodies(0x0421, 1), std::vector<Bytes>{Bytes({0x40, 0x82, 0x2C})});
    first->friendPage();
    EXPECT_TRUE(first->friendsPage()->isVisible());
    EXPECT_FALSE(first->mailPage()->isVisible());
    first->activePage();
    EXPECT_TRUE(first->giftPage()->isVisible());
    EXPECT_FALSE(first->tab(qzSocialWnd::kParty)->isVisible());

    eng::RefPtr<qzSocialWnd> second(qzSocialWnd::create());
    EXPECT_EQ(qzSocialWnd::m_sInstance, second.get());
    // The older window closes last. It may clear m_sInstance only while that points to itself, or
    // the newer window would be lost to those who look it up.
    first->closeCallback(nullptr);
    first.reset();
    advance(16667);
    EXPECT_EQ(qzSocialWnd::m_sInstance, second.get());
}

TEST_F(FriendSocialTest, TakingAMailsAttachmentSendsItsWholeId) {
    linkDefault();
    qzSocialWnd* wnd = show(qzSocialWnd::create());
    wnd->emailPage();
    qzEmailWnd* mail = wnd->mailPage();
    ASSERT_TRUE(pollUntil([&] { return mail->mailList()->getListItemCount() == 3; }));
    CTaskListItemUI* second = mail->mailList()->root()->m_vChildren.at(1)->m_pItem.get();
    ASSERT_NE(second, nullptr);
    // 70000 does not fit sixteen bits, where it would become 4464, so a narrowed id shows here and
    // in the bytes sent: 4 * 16384 + 34 * 128 + 112.
    EXPECT_EQ(qzEmailWnd::mailIdOf(second), 70000u);
    mail->listItemTouched(nullptr, mail->mailList(), second);
    tap(mail->takeButton());
    ASSERT_EQ(bodies(0x0422, 1).size(), 1u);
    EXPECT_EQ(bodies(0x0422)[0], (Bytes{0x00, 0x82, 0x2C, 0x84, 0xA2, 0x70}));
}

TEST_F(FriendSocialTest, AGiftPressWithoutAnswerFailsOnceAfterTheTimeOut) {
    standin_game::Scenario scenario;
    // The server is told to leave 0x0408 unanswered; this has to be set before the scenario is
    // moved into linkServer.
    scenario.ignored.insert(0x0408);
    linkServer(std::move(scenario));
    GiftLayer* gift = show(GiftLayer::create(-132));
    auto tips = world_test::PostLog::observe("get_gift_res");
    gift->GetGiftCallBack(nullptr);
    EXPECT_EQ(bodies(0x0408, 1), std::vector<Bytes>{Bytes({0x00, 0x82, 0x2C, 0x00})});
    advance(5000000);
    // The second press comes while the first still waits. When timeLeft is read, 20500000 have
    // passed since the first press and 15500000 since this one.
    gift->GetGiftCallBack(nullptr);
    advance(15500000);
    EXPECT_EQ(gift->timeLeft(), 0);
    advance(1000000);
    EXPECT_FALSE(gift->isScheduled(&GiftLayer::CountDown));
    (void)tips;
}

}  // namespace

namespace {

TEST_F(FriendSocialTest, TheSearchCutsTheNameAndRefusesTheOwnName) {
    linkServer();
    qzFriendWnd* wnd = show(qzFriendWnd::create(0));
    wnd->searchCallBack(nullptr);
    qzSearchFriendLayer* query = wnd->searchPage();
    ASSERT_EQ(query->parent(), wnd);
    auto tips = world_test::PostLog::observe("wm_task_show_uilayer_tips");
    std::vector<std::string> tipTexts;
    tips->onPost = [&](const eng::NotificationPayload& p) {
        if (auto* t = dynamic_cast<eng::String*>(p.object())) tipTexts.push_back(t->str());
    };
    query->nameBox()->typeText("林风");
    tap(query->searchButton());
    EXPECT_EQ(query->parent(), nullptr);
    EXPECT_EQ(tipTexts, std::vector<std::string>{"查找的玩家是你自己！"});

    // The kept page comes back whole and works again.
    wnd->searchCallBack(nullptr);
    ASSERT_EQ(query->parent(), wnd);
    // Checked apart from the page, since a page taken off with its children removed would come
    // back without its button.
    ASSERT_NE(query->searchButton()->parent(), nullptr);
    query->requestQuery("一二三四五六七八九十一二三四");  // 42 bytes
    auto sent = bodies(0x0305, 1);
    ASSERT_EQ(sent.size(), 1u);
    // The fourth byte is the name's length. Cutting keeps whole characters: an eleventh would make
    // 33 bytes, over the 31 allowed.
    EXPECT_EQ(sent[0][3], 30);  // ten characters of three bytes: at most 31
    // Typing has a limit of its own: of twelve letters the box keeps ten, turned to capitals.
    query->nameBox()->typeText("abcdefghijkl");
    EXPECT_EQ(query->nameBox()->getText(), "ABCDEFGHIJ");
}

TEST_F(FriendSocialTest, TheResultPageKeepsItsRow) {
    linkServer();
    friend_looksres_s row{1, 305, "白衣客", 15, 7, 1, 2, 0};
    store()->getSearchFriendList()->push_back(std::make_unique<friend_looksres_s>(row));
    // Registered before the page is made, because the portrait is put on while the page is built.
    eng::TextureCache::shared().registerPictureSize("ui/UILayer/playerIcon21.png", 60, 60);
    qzSearchFriendLayer* result = show(qzSearchFriendLayer::create({700, 420}, 0, qzSearchFriendLayer::kResult, nullptr));
    EXPECT_EQ(pictureOf(result->portrait()), "ui/UILayer/playerIcon21.png");
    EXPECT_EQ(qzSearchFriendLayer::portraitOf(3, 1), "ui/UILayer/playerIcon11.png");
    // With the store emptied, the id 305 (2 * 128 + 49) and the name sent below can only come from
    // the page's own copy.
    store()->getSearchFriendList()->clear();
    tap(result->addButton());
    ASSERT_EQ(bodies(0x0300, 1).size(), 1u);
    EXPECT_EQ(bodies(0x0300)[0], (Bytes{0x00, 0x82, 0x2C, 0x82, 0x31}));
    EXPECT_NE(result->parent(), nullptr);

    auto chats = world_test::PostLog::observe("private_chat_m");
    std::string name;
    chats->onPost = [&](const eng::NotificationPayload& p) {
        name = static_cast<const map_player_r_subset*>(p.pointer())->name;
    };
    eng::RefPtr<qzSearchFriendLayer> held(result);
    tap(result->chatButton());
    EXPECT_EQ(result->parent(), nullptr);
    EXPECT_EQ(name, "白衣客");
}

TEST_F(FriendSocialTest, TheBlackListRemovesByTheWholeRoleId) {
    linkServer();
    store()->getFriendBlackList()->push_back(std::make_unique<friend_listsres_s>(row(0x50000124, "甲", 1)));
    // The two ids differ by one and need more than 28 bits, so a lost bit at either end would name
    // the wrong player. On the wire such an id takes five bytes: 5 * 2^28 + 2 * 128 + 35 is
    // 0x50000123.
    store()->getFriendBlackList()->push_back(std::make_unique<friend_listsres_s>(row(0x50000123, "乙", 2)));
    qzBlackListLayer* page = show(qzBlackListLayer::create({700, 420}, 0));
    ASSERT_EQ(page->list()->root()->m_vChildren.size(), 2u);
    CTaskListItemUI* second = page->list()->root()->m_vChildren[1]->m_pItem.get();
    EXPECT_EQ(textsUnder(second).front(), "乙");
    eng::MenuItem* remove = itemWithText(second, "移除黑名单");
    ASSERT_NE(remove, nullptr);
    page->operateCallBack(remove);
    EXPECT_EQ(page->removedId(), 0x50000123u);
    auto sent = bodies(0x0306, 1);
    ASSERT_EQ(sent.size(), 1u);
    // The first three bytes are skipped to leave the removed id alone.
    EXPECT_EQ(Bytes(sent[0].begin() + 3, sent[0].end()), (Bytes{0x85, 0x80, 0x80, 0x82, 0x23}));
    // The press by itself takes no row away.
    EXPECT_EQ(page->list()->root()->m_vChildren.size(), 2u);
}

TEST_F(FriendSocialTest, EachGiftAnswerHasItsNotice) {
    GiftLayer* gift = show(GiftLayer::create(-132));
    const std::pair<int, const char*> cases[] = {{0, "激活成功"}, {1, "正在激活"}, {3, "已使用过同类型的激活码"}, {2, "激活失败"}};
    for (const auto& [result, text] : cases) {
        const size_t before = gift->children().size();
        // Posted straight to the page, with no server linked. Earlier notices are still there, so
        // each answer must add exactly one child.
        eng::NotificationCenter::shared().post("get_gift_res", eng::NotificationPayload::ofInt(result));
        ASSERT_EQ(gift->children().size(), before + 1);
        EXPECT_EQ(textsUnder(gift->children().back()), std::vector<std::string>{text});
    }
    eng::Node* last = gift->children().back();
    const float y = last->position().y;
    // The notice climbs 25 in the first 1250000 and is gone by 2550000 in all; it is held so its
    // parent can be read then.
    advance(1250000);
    EXPECT_NEAR(last->position().y, y + 25, 1);
    eng::RefPtr<eng::Node> held(last);
    advance(1300000);
    EXPECT_EQ(last->parent(), nullptr);
}

}  // namespace
