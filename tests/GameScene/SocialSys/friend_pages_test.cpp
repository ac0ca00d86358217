// The friend list page's rows, replies and search answers, and the pop menu's choices, against the
// stand-in game server.

#include <gtest/gtest.h>

#include "GameScene/SocialSys/qzFriendLayer.h"
#include "GameScene/SocialSys/qzPopMenu.h"
#include "GameScene/SocialSys/qzSearchFriendLayer.h"
#include "GameScene/UI/SystemWindows.h"
#include "SocialFixture.h"
#include "engine/base/String.h"

namespace {

using social_test::Bytes;

// Tips are collected for the whole test, while the pages are fed by hand: a test fills the store
// first and then posts the reply's command, because the notification carries a number and no list.
// Tests that link a server look at the requests it received instead.
class FriendPagesTest : public social_test::FriendSocialTest {
protected:
    void SetUp() override {
        FriendSocialTest::SetUp();
        tips = world_test::PostLog::observe("wm_task_show_uilayer_tips");
        tips->onPost = [this](const eng::NotificationPayload& p) {
            // A post whose object is not an eng::String is passed over, so an empty tipTexts means
            // that no text came, not that nothing was posted.
            if (auto* t = dynamic_cast<eng::String*>(p.object())) tipTexts.push_back(t->str());
        };
    }
    static void postFriendReply(int cmd) {
        eng::NotificationCenter::shared().post("gmm_cs_update_friend_list", eng::NotificationPayload::ofInt(cmd));
        advance(16667);
    }
    // Writes to the store alone; a page already on show keeps its old rows until a reply makes it
    // read the list again.
    static void addFriend(uint32_t id, const char* name, uint8_t state = 0) {
        store()->getFriendList()->push_back(std::make_unique<friend_listsres_s>(row(id, name, state)));
    }
    // The ids of the requests received after the first `from`, once there are `count` of them.
    std::vector<uint16_t> commandsAfter(size_t from, size_t count) {
        // The server records requests while the test runs on, so this polls up to 200 times 5 ms,
        // about a second. Running out of time is no failure here: whatever came is returned and
        // the caller's comparison fails.
        for (int i = 0; i < 200 && game->requests().size() < from + count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Extra requests are returned too, not cut to count, so a reply that sends one too many
        // can fail the comparison as well. With three ids recorded and from at 2, the result is
        // the third alone.
        std::vector<uint16_t> all = commands();
        return all.size() > from ? std::vector<uint16_t>(all.begin() + static_cast<long>(from), all.end())
                                 : std::vector<uint16_t>{};
    }
    // A pop menu on the page, entered.
    static qzPopMenu* popMenu(eng::Node* page, uint32_t id, int mode) {
        qzPopMenu* menu = qzPopMenu::create({700, 420}, id, 0, mode);
        // The page holds the menu from here on. A choice takes it off the page, so a test that
        // looks at the menu afterwards needs its own RefPtr.
        page->addChild(menu, 10);
        advance(16667);
        return menu;
    }

    eng::RefPtr<world_test::PostLog> tips;
    std::vector<std::string> tipTexts;
};

TEST_F(FriendPagesTest, RowsShowTheirFourColumnsWhiteOnlyForStateZero) {
    addFriend(301, "张三", 0);
    addFriend(302, "李四", 2);
    store()->getFriendList()->at(0)->number = 17;
    std::snprintf(store()->getFriendList()->at(0)->sect, sizeof(friend_listsres_s::sect), "%s", "少林");
    qzFriendLayer* page = show(qzFriendLayer::create({700, 420}, 0));
    postFriendReply(0xF302);
    ASSERT_EQ(page->rows().size(), 2u);
    qzTableViewCell* first = page->table()->cellAtIndex(0);
    qzTableViewCell* second = page->table()->cellAtIndex(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const char* texts[] = {"张三", "lv.20", "17", "少林"};
    const float xs[] = {84, 246, 402, 557};
    for (int i = 0; i < 4; ++i) {
        // The column labels are found by tag, 200 to 203 from left to right, so the tags are part
        // of what the page has to keep.
        auto* label = dynamic_cast<eng::TextLabel*>(first->getChildByTag(200 + i));
        ASSERT_NE(label, nullptr) << i;
        EXPECT_EQ(label->getString(), texts[i]);
        EXPECT_EQ(label->position(), (eng::Vec2{xs[i], 20})) << i;
        EXPECT_FLOAT_EQ(label->fontSize(), 25);
        EXPECT_EQ(label->color(), (eng::Color3B{255, 255, 255}));
        // State 2 greys the whole row, name to sect, not just one column.
        EXPECT_EQ(second->getChildByTag(200 + i)->color(), (eng::Color3B{128, 128, 128})) << i;
    }
    EXPECT_EQ(textOf(second->getChildByTag(200)), "李四");
}

TEST_F(FriendPagesTest, EachReplyAsksForTheListsItChanged) {
    linkServer();
    qzFriendLayer* page = show(qzFriendLayer::create({700, 420}, 0));
    // Waits for the request the page sends on opening; arriving later, it would be counted among
    // those of the first reply.
    requestsOf(0x0303, 1);
    const struct {
        int reply;
        std::vector<uint16_t> sent;
    } cases[] = {{0xF300, {0x0302}}, {0xF301, {0x0302}}, {0xF304, {0x0303, 0x0302}}, {0xF306, {0x0303}}};
    for (const auto& c : cases) {
        const size_t before = commands().size();
        postFriendReply(c.reply);
        EXPECT_EQ(commandsAfter(before, c.sent.size()), c.sent) << std::hex << c.reply;
    }
    // A black-list reply while the page shows friends, and a command of no list, change nothing.
    addFriend(301, "张三");
    const int builds = page->buildCount();
    postFriendReply(0xF303);
    postFriendReply(0xF308);
    EXPECT_EQ(page->buildCount(), builds);
    // 张三 is in the store by now, so empty rows show that neither reply made the page read it.
    EXPECT_TRUE(page->rows().empty());
}

TEST_F(FriendPagesTest, TheBlackListButtonBuildsTheRowsOnceAndRepaintsTheButtons) {
    store()->getFriendBlackList()->push_back(std::make_unique<friend_listsres_s>(row(0x50000123, "乙", 1)));
    qzFriendLayer* page = show(qzFriendLayer::create({700, 420}, 0));
    const int builds = page->buildCount();
    tap(page->button(qzFriendLayer::kBlackButton));
    // The black list is already on show at the second tap, which must not build it again: two
    // taps, one build.
    tap(page->button(qzFriendLayer::kBlackButton));
    EXPECT_EQ(page->buildCount(), builds + 1);
    EXPECT_EQ(page->mode(), qzFriendLayer::kBlackList);
    ASSERT_EQ(page->rows().size(), 1u);
    EXPECT_EQ(page->rows().at(0).playerId, 0x50000123);
    EXPECT_EQ(pictureOf(page->button(qzFriendLayer::kBlackButton)->normalImage()), qzFriendLayer::kRed);
    EXPECT_EQ(pictureOf(page->button(qzFriendLayer::kFriendsButton)->normalImage()), qzFriendLayer::kBlue);
    // A friend-list reply now leaves the black-list rows.
    addFriend(301, "张三");
    postFriendReply(0xF302);
    EXPECT_EQ(page->rows().at(0).name, "乙");
    tap(page->button(qzFriendLayer::kFriendsButton));
    EXPECT_EQ(page->rows().at(0).name, "张三");
}

TEST_F(FriendPagesTest, ASearchReplyOpensTheResultPageOrSaysNobodyWasFound) {
    qzFriendLayer* page = show(qzFriendLayer::create({700, 420}, 0));
    const size_t children = page->children().size();
    postFriendReply(0xF305);  // empty
    EXPECT_EQ(page->children().size(), children);
    EXPECT_TRUE(tipTexts.empty());

    // A record of zeros is the answer for a name nobody has, and gives the tip; the empty list
    // above gives neither tip nor page.
    friend_looksres_s nobody{};
    store()->getSearchFriendList()->push_back(std::make_unique<friend_looksres_s>(nobody));
    postFriendReply(0xF305);
    EXPECT_EQ(tipTexts, std::vector<std::string>{"名称不存在，查找失败！"});
    EXPECT_EQ(page->children().size(), children);

    store()->getSearchFriendList()->clear();
    friend_looksres_s found{1, 305, "白衣客", 15, 7, 1, 2, 0};
    store()->getSearchFriendList()->push_back(std::make_unique<friend_looksres_s>(found));
    postFriendReply(0xF305);
    ASSERT_EQ(page->children().size(), children + 1);
    auto* result = dynamic_cast<qzSearchFriendLayer*>(page->children().back());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->mode(), qzSearchFriendLayer::kResult);
    EXPECT_EQ(result->zOrder(), 10);
    EXPECT_EQ(result->foundRoleId(), 305u);
}

TEST_F(FriendPagesTest, ADeletedFriendGoesWhenTheNextListArrives) {
    linkDefault();
    qzFriendLayer* page = show(qzFriendLayer::create({700, 420}, 0));
    ASSERT_TRUE(pollUntil([&] { return page->rows().size() == 2; }));
    const uint32_t id = static_cast<uint32_t>(page->rows().at(0).playerId);
    const std::string name = page->rows().at(0).name;
    page->tableCellTouched(page->table(), page->table()->cellAtIndex(0));
    auto* menu = dynamic_cast<qzPopMenu*>(page->children().back());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->roleId(), id);
    advance(16667);
    tap(menu->item(4));  // 删除
    // The row goes only with the list that follows the deletion: one 0x0302 from the page's
    // opening and one after the deletion make the two counted at the end.
    ASSERT_TRUE(pollUntil([&] { return page->rows().size() == 1; }));
    EXPECT_NE(page->rows().at(0).name, name);
    EXPECT_EQ(requestsOf(0x0302, 2).size(), 2u);
}

TEST_F(FriendPagesTest, ThePopMenusChoicesSendOrOpenAndClose) {
    linkServer();
    struct Seen {
        eng::Size size;
        int priority = 0;
        uint32_t id = 0;
    };
    std::vector<Seen> seen;
    // The window's factory is replaced by one that notes its arguments and returns a bare node, so
    // only the call and the placing are tested. It holds seen by reference, so seen must outlive
    // its calls.
    SystemWindows::ViewOtherPlayerInfoSys.install([&](eng::Size s, int priority, int, uint32_t id) {
        seen.push_back({s, priority, id});
        return eng::Node::create();
    });
    addFriend(301, "张三");
    eng::Node* page = show(eng::Layer::create());

    // 查看, in either mode: the other player's window on the menu's parent at z 15.
    for (int mode : {qzPopMenu::kFriend, qzPopMenu::kBlack}) {
        eng::RefPtr<qzPopMenu> menu(popMenu(page, 301, mode));
        // The menu itself is counted: one child before the tap and one after, but now it is the
        // view.
        const size_t before = page->children().size();
        tap(menu->item(0));
        EXPECT_EQ(menu->parent(), nullptr) << mode;
        ASSERT_EQ(page->children().size(), before) << mode;  // the view came, the menu went
        eng::Node* view = page->children().back();
        EXPECT_EQ(view->zOrder(), 15);
        EXPECT_EQ(view->position(), (eng::Vec2{30, 2}));
        EXPECT_EQ(view->anchorPoint(), (eng::Vec2{0, 0}));
        view->removeFromParent(true);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].size, (eng::Size{726, 470}));
    EXPECT_EQ(seen[1].priority, -142);
    EXPECT_EQ(seen[1].id, 301u);

    // 拉黑 sends 0x0304, 组队 nothing, 删除黑名单 0x0306; each closes.
    const struct {
        int mode;
        int item;
        uint16_t sent;
    } cases[] = {{qzPopMenu::kFriend, 3, 0x0304}, {qzPopMenu::kFriend, 2, 0}, {qzPopMenu::kBlack, 1, 0x0306}};
    for (const auto& c : cases) {
        eng::RefPtr<qzPopMenu> menu(popMenu(page, 301, c.mode));
        const size_t before = commands().size();
        tap(menu->item(c.item));
        EXPECT_EQ(menu->parent(), nullptr);
        if (c.sent) {
            ASSERT_EQ(commandsAfter(before, 1), std::vector<uint16_t>{c.sent});
            // Ids are written seven bits to a byte, the high bit meaning that more follows: 0x82,
            // 0x2C is 2 * 128 + 44 = 300, the own id, and 0x82, 0x2D is 301, the friend.
            EXPECT_EQ(bodies(c.sent).back(), (Bytes{0x00, 0x82, 0x2C, 0x82, 0x2D}));
        }
    }
    EXPECT_EQ(requestsOf(0x0304).size(), 1u);
    EXPECT_TRUE(requestsOf(0x0300).empty());  // 组队 sent nothing
}

TEST_F(FriendPagesTest, ATouchOutsideThePopMenuClosesItAndReachesWhatIsBeneath) {
    qzFriendLayer* page = show(qzFriendLayer::create({700, 420}, 0));
    eng::RefPtr<qzPopMenu> menu(popMenu(page, 301, qzPopMenu::kFriend));
    const int builds = page->buildCount();
    // The black-list button lies outside the menu (which stands at the page's corner).
    tap(page->button(qzFriendLayer::kBlackButton));
    // One tap does two things: the menu closes itself without taking the touch, and the button
    // beneath still gets it and builds the black list.
    EXPECT_EQ(menu->parent(), nullptr);
    EXPECT_EQ(page->mode(), qzFriendLayer::kBlackList);
    EXPECT_EQ(page->buildCount(), builds + 1);
    // A touch inside stays with the menu.
    eng::RefPtr<qzPopMenu> again(popMenu(page, 301, qzPopMenu::kFriend));
    tapNode(again.get(), {5, 5});
    advance(16667);
    EXPECT_EQ(again->parent(), page);
}

TEST_F(FriendPagesTest, PrivateChatForAFriendNoLongerListedHasAnEmptyName) {
    eng::Node* page = show(eng::Layer::create());
    auto chats = world_test::PostLog::observe("private_chat_m");
    std::vector<std::pair<uint32_t, std::string>> posted;
    chats->onPost = [&](const eng::NotificationPayload& p) {
        // The payload is a bare pointer to the sender's record, so id and name are copied here and
        // the pointer is not kept.
        const auto* r = static_cast<const map_player_r_subset*>(p.pointer());
        posted.emplace_back(r->role_id, r->name);
    };
    // The percent sign shows that the name travels as plain text: used as a format, %d would be
    // replaced.
    addFriend(301, "100%d的人");
    // 301 is in the friend list and 309 is not; the message is posted for both, but without a list
    // entry there is no name to send.
    for (uint32_t id : {301u, 309u}) {
        eng::RefPtr<qzPopMenu> menu(popMenu(page, id, qzPopMenu::kFriend));
        tap(menu->item(1));
    }
    EXPECT_EQ(posted, (std::vector<std::pair<uint32_t, std::string>>{{301, "100%d的人"}, {309, ""}}));
}

}  // namespace
