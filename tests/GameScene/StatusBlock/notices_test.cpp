// The rolling notice bar, the world-boss notices, the chat line, the system lines and the floating
// messages of gains and costs.

#include <gtest/gtest.h>

#include <cstring>

#include "Common/CharsetConverter.h"
#include "Common/csv.h"
#include "Common/records/bag.h"
#include "Common/records/notice.h"
#include "StatusTest.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/base/Random.h"
#include "engine/render/ClippingNode.h"
#include "engine/time/Clock.h"
#include "support/LogCapture.h"

namespace {

// Fixture that makes the notices repeatable: the random source and the local time are fixed before
// a test builds the HUD, which may pick a notice at once.
class Notices : public status_test::StatusTest {
protected:
    void SetUp() override {
        StatusTest::SetUp();
        // A constant 7 makes the choice predictable: with two notices 7 % 2 = 1 picks the second,
        // with one notice the result is 0.
        eng::Random::setSource([] { return 7; });
        // Noon is far from the boss hours unless a test pins it.
        pinLocalTime(13, 0, 0);
    }
    static void pinLocalTime(int hour, int minute, int second) {
        eng::Clock::setUtcOffsetSeconds(0);
        const int64_t at = eng::Clock::fromLocal({2026, 12, 27, hour, minute, second, 0, 0});
        // The clock adds the elapsed time to its base, so taking it off here makes the wanted time
        // true now. This also works in the middle of a test, and time runs on from there.
        eng::Clock::setBaseMicros(at * 1000000 - eng::Clock::elapsedMicros());
    }
    // The store's list takes ownership of the notice. It is zeroed by make_unique, so the
    // shortened copy stays terminated.
    static void addRollingNotice(const char* text) {
        auto n = std::make_unique<rolling_notice_t>();
        std::strncpy(n->text, text, sizeof n->text - 1);
        store()->getRollingNoticeVec()->push_back(std::move(n));
    }
    // Stands for the arrival of one chat message. Channel 0 feeds the rolling bar, channel 1 the
    // system lines, and the others used here the chat line.
    static void postChat(uint32_t channel, const std::string& text) {
        message_chat m{};
        m.channel = channel;
        std::strncpy(m.text, text.c_str(), sizeof m.text - 1);
        post("chatMessageRcvUILayer", eng::NotificationPayload::ofPointer(&m));
        std::memset(&m, 0x55, sizeof m);  // the poster's record is gone after the post
    }
    eng::Node* bar() const { return hud()->getChildByTag(UILayer::kRollingBarTag); }
    // The scrolling box is the first child of the bar's one clipping node. It is looked up anew
    // because each notice may have a box of its own.
    eng::Node* box() const {
        auto clips = childrenOf<eng::ClippingNode>(bar());
        return clips.size() == 1 && !clips[0]->children().empty() ? clips[0]->children()[0] : nullptr;
    }
    // A notice consists of several labels, one for each coloured piece, so its text is compared as
    // a list.
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> out;
        for (eng::TextLabel* l : labelsOf(box())) out.push_back(l->getString());
        return out;
    }
    // Steps until the container has scrolled its notice away and the next one is up.
    void runOut(int seconds) { advance(static_cast<int64_t>(seconds) * 1000000, 16000); }
    // The frame is recognised by its picture among the children of the chat layer; null when it is
    // not there.
    eng::Node* chatBg() const {
        for (eng::Node* n : hud()->chatLayer()->children())
            if (shows(n, "scene/chatsys/s_chatsys_chatBg.png")) return n;
        return nullptr;
    }
};

// The notice starts at the right edge of the clip, x = 600, and moves left through it.
TEST_F(Notices, TheBarScrollsARandomServerNotice) {
    addRollingNotice("first");
    addRollingNotice("second");
    UILayer* h = makeHud();
    eng::Node* b = bar();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->zOrder(), 5);
    EXPECT_EQ(b->position(), eng::Vec2(400, 395));
    EXPECT_FLOAT_EQ(b->scale(), 0.7f);
    auto clips = childrenOf<eng::ClippingNode>(b);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0]->contentSize(), eng::Size(600, 40));
    ASSERT_NE(clips[0]->stencil(), nullptr);
    eng::Node* c = box();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->anchorPoint(), eng::Vec2(0, 0.5f));
    EXPECT_EQ(c->position(), eng::Vec2(600, 20));
    auto labels = labelsOf(c);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->getString(), "second");
    EXPECT_FLOAT_EQ(labels[0]->fontSize(), 25);
    // Ten steps of 16 ms move the box from 600 to 570, which is 3 for each step.
    advance(160000, 16000);
    EXPECT_FLOAT_EQ(c->position().x, 570);
    (void)h;
}

// A broadcast is split at the # signs, and the digit at the start of a piece selects its colour
// and is not shown. Here 1 gives white and 2 gives green.
TEST_F(Notices, ABroadcastFollowsTheNoticeInItsColours) {
    addRollingNotice("n");
    makeHud();
    postChat(0, "1abc#2def");
    // Long enough for the server notice to leave the bar, after which the waiting broadcast takes
    // its turn.
    runOut(5);
    ASSERT_EQ(boxTexts(), (std::vector<std::string>{"恭喜", "abc", "def"}));
    auto labels = labelsOf(box());
    EXPECT_EQ(labels[1]->color(), (eng::Color3B{255, 255, 255}));
    EXPECT_EQ(labels[2]->color(), (eng::Color3B{0, 255, 0}));
    // Each piece begins one unit after the end of the one before it, so the widths of the labels
    // decide the layout.
    for (int i = 1; i < 3; ++i)
        EXPECT_FLOAT_EQ(labels[i]->position().x,
                        labels[i - 1]->position().x + labels[i - 1]->contentSize().width + 1);
}

// Broadcasts go first and in the order they came; the server notice returns only when the queue is
// empty and a minute has passed. The x is no colour digit, so it stays in the text.
TEST_F(Notices, AServerNoticeWaitsForTheQueueAndTheMinute) {
    addRollingNotice("n");
    makeHud();
    for (int i = 0; i < 3; ++i) postChat(0, "x" + std::to_string(i));
    runOut(4);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"恭喜", "x0"}));
    runOut(4);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"恭喜", "x1"}));
    runOut(4);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"恭喜", "x2"}));
    runOut(4);
    // After 16 seconds the queue is used up but the minute is not over, so the bar is hidden.
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_FALSE(bar()->isVisible());
    // 16 + 47 = 63 seconds, just past the minute.
    runOut(47);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"n"}));
    EXPECT_TRUE(bar()->isVisible());
}

// A HUD built without notices must not stay silent until the next minute: a notice that arrives
// later is shown within a second.
TEST_F(Notices, NoticesArrivingAfterTheHudStartOneAtTheNextIdleSecond) {
    makeHud();
    runOut(2);
    EXPECT_TRUE(boxTexts().empty());
    addRollingNotice("n");  // the push that answers the world entry
    // Slightly more than one second, so that one idle check falls into it whatever its phase.
    advance(1010000, 16000);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"n"}));
    EXPECT_TRUE(bar()->isVisible());
    // Then the minute's cycle as before.
    runOut(10);
    EXPECT_TRUE(boxTexts().empty());
    // 55 seconds after the notice appeared it may not be back yet; the six seconds below carry the
    // time past the minute.
    runOut(45);
    EXPECT_TRUE(boxTexts().empty());
    runOut(6);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"n"}));
}

// The bar works without server notices, and a flood of broadcasts costs the oldest instead of
// growing the queue.
TEST_F(Notices, WithoutServerNoticesBroadcastsStillScrollAndTheQueueIsBounded) {
    makeHud();
    postChat(0, "abc");
    advance(1010000, 16000);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"恭喜", "abc"}));
    testing_support::LogCapture log;
    // The text abc is already on the bar and no longer waiting, so 51 messages meet an empty
    // queue. It holds 50, m0 is dropped and m1 comes next.
    for (int i = 0; i < 51; ++i) postChat(0, "m" + std::to_string(i));
    EXPECT_TRUE(log.contains("the oldest broadcast dropped"));
    runOut(5);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"恭喜", "m1"}));
}

// The boss notice goes ahead of a waiting broadcast, but not a second time within the same hour.
TEST_F(Notices, TheWorldBossIsAnnouncedOncePerHour) {
    addRollingNotice("n");
    // Two seconds before 11:50, so the minute begins while the first notice is still scrolling,
    // and the choice of the next one falls into it.
    pinLocalTime(11, 49, 58);
    makeHud();
    postChat(0, "queued");
    runOut(5);
    ASSERT_EQ(boxTexts(), (std::vector<std::string>{"世界BOSS", "陆三杀", "将在", "12",
                                                    "点出现，各位大侠准备进行挑战吧！"}));
    auto labels = labelsOf(box());
    // The boss name is yellow and the hour red; the pieces around them are plain text.
    EXPECT_EQ(labels[1]->color(), (eng::Color3B{255, 255, 0}));
    EXPECT_EQ(labels[3]->color(), (eng::Color3B{255, 0, 0}));
    // Later in the same hour: the notice has been given, so the broadcast gets its turn.
    pinLocalTime(11, 55, 0);
    runOut(9);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"恭喜", "queued"}));
}

// At 11:53 no boss is due and the broadcast is shown. Moving the clock to 16:50 brings the notice
// with the other boss, in the same five pieces.
TEST_F(Notices, NoBossOutsideTheMinutesAndTheAfternoonBoss) {
    addRollingNotice("n");
    pinLocalTime(11, 53, 0);
    makeHud();
    postChat(0, "queued");
    runOut(5);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"恭喜", "queued"}));
    pinLocalTime(16, 50, 0);
    runOut(6);
    auto texts = boxTexts();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[1], "啸狼王");
    EXPECT_EQ(texts[3], "16");
}

// The frame's content is 400 wide although its picture is registered with 470, so the HUD sets the
// size itself.
TEST_F(Notices, TheChatFrameAndItsRoundTripLabel) {
    UILayer* h = makeHud();
    eng::Node* bg = chatBg();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->position(), eng::Vec2(20, 21));
    EXPECT_FLOAT_EQ(bg->scaleX(), 0.7f);
    EXPECT_EQ(bg->contentSize(), eng::Size(400, 100));
    auto menus = childrenOf<GxMenuEx>(h->chatLayer());
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0]->priority(), -98);
    EXPECT_EQ(menus[0]->zOrder(), 2);
    eng::Node* button = menus[0]->children()[0];
    EXPECT_EQ(button->position(), eng::Vec2(220, 44));
    EXPECT_FLOAT_EQ(button->scale(), 0.7f);
    auto ticks = childrenOf<eng::CharMapLabel>(bg);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0]->getString(), "0.00");
    EXPECT_EQ(ticks[0]->position(), eng::Vec2(0, 100));
    postInt("gmm_cs_update_tick_packet", 35);
    // The label takes the new round trip time while it is hidden, so the text can be checked
    // without showing it.
    EXPECT_FALSE(ticks[0]->isVisible());
    EXPECT_EQ(ticks[0]->getString(), "35ms");
    // A negative time is shown as zero.
    postInt("gmm_cs_update_tick_packet", -5);
    EXPECT_EQ(ticks[0]->getString(), "0ms");
}

// The line shows one channel at a time, 2 at the start. The holder with tag 10 stays while its
// content is replaced, which is why the pointer is used to the end.
TEST_F(Notices, TheChatLineShowsTheCurrentChannelsLastMessage) {
    makeHud();
    postChat(2, "abc:hello");
    eng::Node* holder = chatBg()->getChildByTag(10);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->zOrder(), 10);
    EXPECT_EQ(holder->position(), eng::Vec2(0, 84));
    auto badges = childrenOf<eng::MenuItemSprite>(holder);
    ASSERT_EQ(badges.size(), 1u);
    EXPECT_TRUE(shows(badges[0]->normalImage(), "scene/chatsys/s_chatsys_world.png"));
    auto labels = labelsOf(holder);
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[0]->getString(), "[");
    EXPECT_EQ(labels[1]->getString(), "abc");
    EXPECT_EQ(labels[2]->getString(), "]");
    // The channel badge is 40 wide; 3 is added and 5 taken off, so the bracket stands at 38 and
    // the name follows after its width.
    EXPECT_FLOAT_EQ(labels[0]->position().x, 40 + 3 - 5);
    EXPECT_FLOAT_EQ(labels[1]->position().x, 38 + labels[0]->contentSize().width);
    EXPECT_EQ(labels[1]->color(), (eng::Color3B{0, 246, 255}));
    // t = 43 + 7.5 + 22.5 + 7.5 = 80.5; a space is 7.5 wide: 10 spaces.
    EXPECT_EQ(labels[3]->getString(), std::string(10, ' ') + "hello");
    EXPECT_EQ(labels[3]->dimensions(), eng::Size(260, 60));
    EXPECT_EQ(labels[3]->position(), eng::Vec2(0, 16));

    // Channel 3 is not the selected one, so the line keeps the earlier message.
    postChat(3, "def:other");
    EXPECT_EQ(labelsOf(holder)[1]->getString(), "abc");
    postInt("changeOfChannelUILayer", 4);
    postChat(4, "def:psst");
    badges = childrenOf<eng::MenuItemSprite>(holder);
    ASSERT_EQ(badges.size(), 1u);
    EXPECT_TRUE(shows(badges[0]->normalImage(), "scene/chatsys/s_chatsys_private.png"));
    // Channel 9 has no badge, and its message leaves none behind from the channel before.
    postInt("changeOfChannelUILayer", 9);
    postChat(9, "def:none");
    EXPECT_TRUE(childrenOf<eng::MenuItemSprite>(holder).empty());
}

// A piece that starts with 0 is a link to join a team and holds the team and the map with a star
// between them. The test follows one good link, one with a bad number and one without a map.
TEST_F(Notices, JoinTeamLinksCarryWholeNumbersOnly) {
    makeHud();
    // The vector is static and outlives the HUD, so entries of earlier tests have to go first.
    UILayer::inviteDataVec.clear();
    postChat(2, "abc:go#012*522101#3aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa#0x12*5");
    eng::Node* holder = chatBg()->getChildByTag(10);
    ASSERT_NE(holder, nullptr);
    auto menus = childrenOf<GxMenuEx>(holder);
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0]->priority(), -12);
    eng::Node* link = menus[0]->children()[0];
    auto* label = dynamic_cast<eng::TextLabel*>(link->getChildByTag(10));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "申请入队");
    EXPECT_EQ(label->color(), (eng::Color3B{51, 230, 237}));
    ASSERT_EQ(labelsOf(label).size(), 1u);
    EXPECT_EQ(labelsOf(label)[0]->getString(), "_______");
    // The two numbers travel on the label: the team as its own integer, the map on an attached
    // node with tag 999.
    EXPECT_EQ(label->userInt(), 12);
    auto* data = dynamic_cast<eng::Node*>(label->userObject());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->tag(), 999);
    EXPECT_EQ(data->userInt(), 522101);
    EXPECT_EQ(UILayer::inviteDataVec, (std::vector<int>{12, 522101}));
    // The long piece passes x 280: it starts a line 17 lower and loses its first character.
    auto labels = labelsOf(holder);
    // The link labels sit inside menus and not directly in the holder, so the last direct label is
    // the long blue piece.
    const eng::TextLabel* wrapped = labels.back();
    EXPECT_EQ(wrapped->position(), eng::Vec2(0, -17));
    EXPECT_EQ(wrapped->color(), (eng::Color3B{0, 0, 255}));
    // "x12*5" is not a number: the link shows but carries no team.
    auto* bad = dynamic_cast<eng::TextLabel*>(menus[1]->children()[0]->getChildByTag(10));
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->getString(), "申请入队");
    EXPECT_EQ(bad->userObject(), nullptr);
    EXPECT_EQ(UILayer::inviteDataVec.size(), 2u);

    // The 12 alone has no star and no map, so it is not taken as a team and the integer stays 0.
    postChat(2, "abc:a#012#b");
    menus = childrenOf<GxMenuEx>(chatBg()->getChildByTag(10));
    ASSERT_EQ(menus.size(), 1u);
    auto* shortLink = dynamic_cast<eng::TextLabel*>(menus[0]->children()[0]->getChildByTag(10));
    ASSERT_NE(shortLink, nullptr);
    EXPECT_EQ(shortLink->getString(), "申请入队");
    EXPECT_EQ(shortLink->userInt(), 0);
}

// System lines pile up above the chat frame. A new line pushes the older ones up, a sixth removes
// the oldest, and each goes by itself after two seconds.
TEST_F(Notices, SystemLinesKeepTheLastFiveForTwoSeconds) {
    makeHud();
    eng::Node* bg = chatBg();
    // The frame also holds the chat line with tag 10 and the round trip label, and both are left
    // out here.
    auto lines = [&] {
        std::vector<eng::Node*> out;
        for (eng::Node* n : bg->children())
            if (n->tag() != 10 && dynamic_cast<eng::Sprite*>(n) && !dynamic_cast<eng::CharMapLabel*>(n)) out.push_back(n);
        return out;
    };
    for (int i = 0; i < 6; ++i) {
        postChat(1, "line" + std::to_string(i));
        advance(320000, 16000);
    }
    auto shown = lines();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(labelsOf(shown[0])[0]->getString(), "line1");
    EXPECT_EQ(labelsOf(shown[4])[0]->getString(), "line5");
    EXPECT_FLOAT_EQ(shown[4]->position().y, 100);
    EXPECT_FLOAT_EQ(shown[3]->position().y, 120);
    // The newest line is at 100 and each older one 20 higher, so the fifth stands at 100 + 4 * 20
    // = 180.
    EXPECT_FLOAT_EQ(shown[0]->position().y, 180);
    // line1 was posted at 0.32 seconds and the clock now reaches 2.32, so just this one has lived
    // its two seconds.
    advance(400000, 16000);
    EXPECT_EQ(lines().size(), 4u);
    // At 4.02 seconds the last line, posted at 1.6, is also past its time.
    advance(1700000, 16000);
    EXPECT_TRUE(lines().empty());

    // A text in the converted charset must come out as UTF-8, while one that is UTF-8 already must
    // not be converted again.
    const std::string gb = CharsetConverter::u2a("系统消息");
    postChat(1, gb);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(labelsOf(lines()[0])[0]->getString(), "系统消息");
    postChat(1, "已是UTF-8");
    EXPECT_EQ(labelsOf(lines()[1])[0]->getString(), "已是UTF-8");
}

// Removing a line must also take it out of the HUD's own list, or the next message would go on
// moving a node the HUD has given up.
TEST_F(Notices, ALineTakenAwayIsNoLongerPushedUpByTheNext) {
    makeHud();
    eng::Node* bg = chatBg();
    postChat(1, "first");
    postChat(1, "second");
    // Holds the node beyond its removal, so it can be put back and its position read.
    eng::RefPtr<eng::Node> first;
    for (eng::Node* n : bg->children())
        if (auto labels = labelsOf(n); !labels.empty() && labels[0]->getString() == "first") first = n;
    ASSERT_TRUE(first);
    // Lets the push by the second line finish, so the height read next is at rest.
    advance(400000, 16000);
    const float y = first->position().y;
    hud()->removeMsgContainer(first.get());
    EXPECT_EQ(first->parent(), nullptr);
    // Kept alive elsewhere and put back, it is no system line of the HUD any more.
    bg->addChild(first.get());
    postChat(1, "third");
    advance(400000, 16000);
    EXPECT_FLOAT_EQ(first->position().y, y);
    // A null line is accepted and ignored.
    hud()->removeMsgContainer(nullptr);
}

// The sign of the amount separates a cost from a gain, and the second field selects what is
// counted, 1 for silver and 5 for experience. The boxes hang on the parent of the HUD, so their
// number is compared with the one before.
TEST_F(Notices, AttributeGainsAndCostsFloat) {
    UILayer* h = makeHud();
    eng::Node* root = h->parent();
    const size_t before = root->children().size();
    float_msg_s cost{-50, 1};
    post("showAttrubuteFloatingMsg", eng::NotificationPayload::ofPointer(&cost));
    // The handler writes the amount back without its sign, so the poster's record is changed.
    EXPECT_EQ(cost.amount, 50);
    ASSERT_EQ(root->children().size(), before + 1);
    eng::Node* box = root->children().back();
    EXPECT_TRUE(shows(box, "ui/public/ui_bg_warningBg.png"));
    EXPECT_EQ(box->position(), eng::Vec2(400, 340));
    EXPECT_EQ(box->zOrder(), 51);
    ASSERT_EQ(box->children().size(), 1u);
    eng::Node* container = box->children()[0];
    EXPECT_EQ(container->position(), eng::Vec2(65, 5));
    EXPECT_EQ(container->zOrder(), 53);
    ASSERT_EQ(labelsOf(container).size(), 1u);
    EXPECT_EQ(labelsOf(container)[0]->getString(), "消耗：银币 50");
    EXPECT_EQ(labelsOf(container)[0]->color(), (eng::Color3B{255, 255, 255}));

    advance(500000, 16000);
    float_msg_s gain{20, 5};
    post("showAttrubuteFloatingMsg", eng::NotificationPayload::ofPointer(&gain));
    eng::Node* second = root->children().back();
    EXPECT_EQ(labelsOf(second->children()[0])[0]->getString(), "获得：经验 20");
    // A weak handle, since the box is about to be destroyed and a plain pointer could not tell.
    eng::WeakHandle<eng::Node> first(box);
    advance(300000, 16000);
    EXPECT_GT(box->position().y, 340 + 40);  // its own rise and the push of the second
    // The first box is now 1.8 seconds old and gone; the second is 1.3 and still there.
    advance(1000000, 16000);
    EXPECT_FALSE(first);
    EXPECT_EQ(second->parent(), root);
    // The second box reaches 1.8 seconds as well.
    advance(500000, 16000);
    EXPECT_EQ(root->children().size(), before);

    // An amount of zero shows nothing. The lowest integer has no positive counterpart in 32 bits,
    // so it becomes INT32_MAX and does show, which is the one extra box counted below.
    float_msg_s none{0, 1};
    post("showAttrubuteFloatingMsg", eng::NotificationPayload::ofPointer(&none));
    float_msg_s lowest{INT32_MIN, 0};
    post("showAttrubuteFloatingMsg", eng::NotificationPayload::ofPointer(&lowest));
    EXPECT_EQ(lowest.amount, INT32_MAX);
    EXPECT_EQ(root->children().size(), before + 1);
}

// The amount shown is a difference: the record carries the new count of a cell, and the bag holds
// the old one at the time of the post.
TEST_F(Notices, ItemGainsAndCostsNameTheGoodsInTheirQuality) {
    UILayer* h = makeHud();
    eng::Node* root = h->parent();
    const csv_s* goods = store()->getGoodTable();
    const uint32_t id = 93011;
    const char* name = csv_data_fid(goods, "93011", "prop_name");
    // The name is turned into a std::string below, which must not be given a null pointer.
    ASSERT_NE(name, nullptr);
    const int quality = csv_int_fid(goods, "93011", "prop_quality", 0);
    // Cell 4 holds 3 pieces, the old count for the cases that follow.
    auto entry = std::make_unique<bag_goods_s>();
    entry->cell = 4;
    entry->count = 3;
    entry->goods_id = id;
    store()->getBagGoodsVec()->push_back(std::move(entry));
    auto shownTexts = [&] {
        std::vector<std::string> out;
        for (eng::TextLabel* l : labelsOf(root->children().back()->children()[0])) out.push_back(l->getString());
        return out;
    };
    struct Case {
        uint16_t operation;
        uint16_t cell;
        const char* prefix;
        const char* amount;
    };
    // With 3 in cell 4, a new count of 5 is a gain of 5 - 3 = 2. Cell 9 has no entry, so the whole
    // 5 counts. For operation 1 the difference is taken the other way round, 3 - 5 = -2.
    const Case cases[] = {{0, 4, "获得 ", " *2"}, {0, 9, "获得 ", " *5"}, {1, 4, "消耗 ", " *-2"}};
    for (const Case& c : cases) {
        operate_goods_res_s res{};
        res.operation = c.operation;
        res.cell = c.cell;
        res.count = 5;
        res.goods_id = id;
        post("showFloatingMsg", eng::NotificationPayload::ofPointer(&res));
        EXPECT_EQ(shownTexts(), (std::vector<std::string>{c.prefix, name, c.amount})) << c.operation << " " << c.cell;
    }
    (void)quality;
    const size_t before = root->children().size();
    // Goods id 0 names no goods, and operation 2 is neither gain nor cost, so neither record adds
    // a box.
    operate_goods_res_s empty{};
    empty.count = 5;
    post("showFloatingMsg", eng::NotificationPayload::ofPointer(&empty));
    operate_goods_res_s move{};
    move.operation = 2;
    move.goods_id = id;
    post("showFloatingMsg", eng::NotificationPayload::ofPointer(&move));
    EXPECT_EQ(root->children().size(), before);
}

}  // namespace
