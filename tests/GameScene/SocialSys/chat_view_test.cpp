/*
 * Exercises the chat window from the stored history to the rows on screen, and from typed text to
 * the bytes a server receives. Messages go into the shared history first and are then announced by
 * a post, by a packet given to the connection handler or by a linked server's echo; the window
 * filters them by the channel it listens to. The listened channel and the channel it sends on are
 * separate, and many tests check that changing one does or does not move the other. Requests
 * arrive with a delay, so tests wait for them before comparing.
 */
#include "GameScene/SocialSys/ChatView.h"

#include <gtest/gtest.h>

#include "Common/XMLParser.h"
#include "Common/buf.h"
#include "Net/ConnectionHandler.h"
#include "Net/handlers/WireBytes.h"
#include "SocialFixture.h"
#include "UIComponent/GridView.h"
#include "UIComponent/ScrollView.h"

namespace {

using social_test::Bytes;

class ChatViewTest : public social_test::SocialTest {
protected:
    // The observer has to exist before a window opens, because opening already posts channel
    // changes and a test reads the first of them.
    void SetUp() override {
        SocialTest::SetUp();
        channels_ = world_test::PostLog::observe("changeOfChannelUILayer");
    }
    // The texts come depth first, so for a plain row the name is at the front and the message at
    // the back.
    static std::vector<std::string> rowTexts(const ChatView* view, int row) {
        return textsUnder(view->messageGrid()->getGridCellAtIndex(row));
    }
    // Takes the last text of each row, which is the message without its name. Each row must hold
    // at least one label, as back() is called unchecked.
    static std::vector<std::string> firstTexts(const ChatView* view) {
        std::vector<std::string> out;
        for (int i = 0; i < view->messageGrid()->getGridCellAmout(); ++i) out.push_back(rowTexts(view, i).back());
        return out;
    }
    // Gives -1 when nothing has been posted, which is none of the channel numbers used here.
    int lastChannelPosted() const {
        return channels_->count() ? static_cast<int>(channels_->payloads.back().intValue()) : -1;
    }
    ChatView* open(ChatView* view) { return show(view); }
    // The tap attaches the field to the keyboard, and typed text goes to whatever is attached. The
    // text is added to what the field already holds. A failed ASSERT leaves only this helper, and
    // the test goes on.
    void attachAndType(ChatView* view, std::string_view text) {
        tap(view->inputBar());
        ASSERT_TRUE(view->textField()->isAttached());
        type(text);
    }
    eng::RefPtr<world_test::PostLog> channels_;
};

TEST_F(ChatViewTest, TheListShowsTheNewestSixtyOfTheListenedChannelOldestFirst) {
    for (int i = 1; i <= 61; ++i) {
        addHistory(ChatView::kWorld, 1000 + i, "甲:第" + std::to_string(i));
        // Adds 6 gang lines among the 61 world lines. If the limit of sixty counted the whole
        // history, fewer than 60 world rows would remain.
        if (i % 10 == 0) addHistory(ChatView::kGang, 7, "帮:不显示");
    }
    ChatView* view = open(ChatView::create(2));
    GridView* grid = view->messageGrid();
    ASSERT_EQ(grid->getGridCellAmout(), 60);
    EXPECT_EQ(grid->columnNum(), 1);
    EXPECT_EQ(grid->gridCellSize().width, 634);
    EXPECT_EQ(grid->gridCellSize().height, 20);
    EXPECT_EQ(rowTexts(view, 0), (std::vector<std::string>{"[甲]", "第2"}));
    EXPECT_EQ(rowTexts(view, 59).back(), "第61");
    // Scrolled to the newest: the grid's bottom edge sits on the view's bottom edge.
    const float contentHeight = grid->contentSize().height;
    // Sixty rows of 20 need at least 1200, more than the view's height. Without that overflow the
    // scroll position below would prove nothing.
    EXPECT_GT(contentHeight, view->messageScrollView()->contentSize().height);
    EXPECT_FLOAT_EQ(grid->position().y, contentHeight);

    // A 62nd arriving takes the place of the oldest row.
    postChat(addHistory(ChatView::kWorld, 1062, "甲:第62"));
    ASSERT_EQ(grid->getGridCellAmout(), 60);
    EXPECT_EQ(rowTexts(view, 0).back(), "第3");
    EXPECT_EQ(rowTexts(view, 59).back(), "第62");

    // Broadcast, system and other channels, and a post without a record, add nothing.
    for (uint32_t channel : {0u, 1u, 3u, 5u}) postChat(addHistory(channel, 5, "乙:别处"));
    postChat(nullptr);
    EXPECT_EQ(grid->getGridCellAmout(), 60);
    EXPECT_EQ(rowTexts(view, 59).back(), "第62");
    EXPECT_EQ(lastChannelPosted(), 2);
}

TEST_F(ChatViewTest, APrivateOpeningChoosesThePrivateTabWithTheTargetsName) {
    addHistory(ChatView::kPrivate, 301, "李四:在吗");
    addHistory(ChatView::kWorld, 302, "王五:世界");
    ChatView* view = open(ChatView::create(4, 301, "李四"));
    EXPECT_EQ(view->listenChannel(), 4);
    EXPECT_EQ(view->sendChannel(), 4);
    EXPECT_EQ(view->privateTargetId(), 301u);
    EXPECT_EQ(textOf(view->sendChannelLabel()), "李四");
    EXPECT_EQ(pictureOf(view->tab(3)->normalImage()), ChatView::kTabChosen);
    EXPECT_EQ(pictureOf(view->tab(0)->normalImage()), ChatView::kTabNormal);
    // Both messages are in the history, but the world one must not appear on the private tab.
    EXPECT_EQ(firstTexts(view), std::vector<std::string>{"在吗"});
    ASSERT_GE(channels_->count(), 2u);
    // The window announces world, 2, before it switches to private, 4. An observer therefore sees
    // both, and the last one counts.
    EXPECT_EQ(channels_->payloads.front().intValue(), 2);
    EXPECT_EQ(lastChannelPosted(), 4);
    // The tab choice at opening plays no sound.
    EXPECT_TRUE(audioCalls("playEffect").empty());
}

// Each character takes 3 bytes. Six make 18 and fit, a seventh would need 21, so the cut falls
// back to 18 instead of leaving one stray byte at 19.
TEST_F(ChatViewTest, ALongTargetNameIsCutOnACharacterBoundaryToNineteenBytes) {
    ChatView* view = open(ChatView::create(4, 301, "一二三四五六七八"));  // 24 bytes
    EXPECT_STREQ(view->privateTargetName(), "一二三四五六");           // 18 bytes
    EXPECT_EQ(textOf(view->sendChannelLabel()), "一二三四五六");
}

TEST_F(ChatViewTest, TheFieldTakesTwentySevenCharactersWhateverOneInsertionBrings) {
    ChatView* view = open(ChatView::create(2));
    attachAndType(view, std::string(26, 'a'));
    type("b");
    EXPECT_EQ(view->textField()->charCount(), 27u);
    type("c");
    EXPECT_EQ(view->textField()->getString(), std::string(26, 'a') + "b");

    view->textField()->setString("");
    // Thirty characters arrive in one insertion and the first 27 are kept, so the limit cuts the
    // insertion rather than refusing it. It counts characters and not bytes, of which these are
    // 81.
    type("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十");
    EXPECT_EQ(view->textField()->getString(), "一二三四五六七八九十一二三四五六七八九十一二三四五六七");
    eng::TextInputDispatcher::shared().fakeKeyboard()->pressDeleteBackward();
    EXPECT_EQ(view->textField()->charCount(), 26u);
}

TEST_F(ChatViewTest, SendingAskForTheBlackListThenSendsTheNamedLineAndEmptiesTheField) {
    linkServer();
    ChatView* view = open(ChatView::create(2));
    attachAndType(view, "hi");
    tap(view->sendButton());
    // Waiting for the chat request also covers the black-list request, which goes out before it.
    ASSERT_EQ(bodies(0x0110, 1).size(), 1u);
    EXPECT_EQ(bodies(0x0303), std::vector<Bytes>{Bytes({0x00, 0x82, 0x2C})});
    // 82 2C is the sender 300 and 02 the world channel. 09 is the length of "林风:hi" in bytes: 3 +
    // 3 for the name, 1 for the colon and 2 for the text.
    EXPECT_EQ(bodies(0x0110)[0],
              Bytes({0x40, 0x82, 0x2C, 0x02, 0x09, 0xE6, 0x9E, 0x97, 0xE9, 0xA3, 0x8E, 0x3A, 0x68, 0x69}));
    EXPECT_EQ(commands(), (std::vector<uint16_t>{0x0303, 0x0110}));
    EXPECT_TRUE(view->textField()->getString().empty());

    // An empty field sends nothing.
    tap(view->sendButton());
    // Waits for a command the window does not send, so the wait runs out and a late request would
    // have arrived before the count is taken.
    requestsOf(0xFFFF, 1, 100);
    EXPECT_EQ(game->requests().size(), 2u);
}

TEST_F(ChatViewTest, AWorldLineSentComesBackFromTheServerAndShows) {
    linkServer();
    ChatView* view = open(ChatView::create(2));
    attachAndType(view, "大家好");
    tap(view->sendButton());
    ASSERT_TRUE(pollUntil([&] { return view->messageGrid()->getGridCellAmout() == 1; }));
    EXPECT_EQ(rowTexts(view, 0), (std::vector<std::string>{"[林风]", "大家好"}));
    // One record shows that a world line enters the history through the server's echo and is not
    // also stored on sending.
    EXPECT_EQ(store()->getMessageChat()->size(), 1u);
}

TEST_F(ChatViewTest, EveryRowOfOnePacketShowsInTheOpenWindow) {
    addHistory(ChatView::kWorld, 6, "丙:早");
    ChatView* view = open(ChatView::create(2));
    // 0xF110: two world rows and a gang row between them. Each: the absent-field bitmap (the target
    // id 0), sender, channel, the text's length and bytes.
    const Bytes body = {0x40, 0x07, 0x02, 0x07, 0xE7, 0x94, 0xB2, 0x3A, 0xE4, 0xB8, 0x80,   // 7, world, 甲:一
                        0x40, 0x09, 0x03, 0x07, 0xE4, 0xB9, 0x99, 0x3A, 0xE5, 0xB8, 0xAE,   // 9, gang, 乙:帮
                        0x40, 0x08, 0x02, 0x07, 0xE4, 0xB9, 0x99, 0x3A, 0xE4, 0xBA, 0x8C};  // 8, world, 乙:二
    const Bytes packet = wire::packet(0xF110, body);
    buf_s* buf = buf_calloc(static_cast<uint32_t>(packet.size()) + 16);
    buf_append(buf, packet.data(), static_cast<uint32_t>(packet.size()));
    // Feeds the packet straight to the connection handler, so no server is needed. The buffer is
    // freed right after, and the texts checked below must not depend on it.
    ConnectionHandler::sharedConnectionHandler()->handlerServerInfo(buf);
    buf_free(buf);
    // One line from before plus three from the packet. The gang row is stored as well, though the
    // world tab does not show it.
    EXPECT_EQ(store()->getMessageChat()->size(), 4u);
    EXPECT_EQ(firstTexts(view), (std::vector<std::string>{"早", "一", "二"}));
    // The window shows each record once: a later post adds only what came after.
    postChat(addHistory(ChatView::kWorld, 6, "丙:晚"));
    EXPECT_EQ(firstTexts(view), (std::vector<std::string>{"早", "一", "二", "晚"}));
}

TEST_F(ChatViewTest, GangAndPrivateSendsFollowTheirRules) {
    linkServer();
    ChatView* view = open(ChatView::create(2));
    attachAndType(view, "帮里");
    // The gang send channel without a gang: only the black-list request, and the field empties.
    tap(view->sendChannelButton());
    ASSERT_TRUE(view->channelList()->isVisible());
    tap(view->channelListItem(3));
    EXPECT_EQ(view->sendChannel(), 3);
    EXPECT_FALSE(view->channelList()->isVisible());
    tap(view->sendButton());
    requestsOf(0x0303, 1);
    EXPECT_TRUE(view->textField()->getString().empty());

    // With gang 7 the message goes to the gang.
    me()->gang_id = 7;
    // Typed without another tap on the input bar: the field stays attached after a send.
    type("帮里");
    tap(view->sendButton());
    auto chat = requestsOf(0x0110, 1);
    ASSERT_EQ(chat.size(), 1u);
    EXPECT_EQ(bodyOf(chat[0])[0], 0x00);  // every field present
    EXPECT_EQ(bodyOf(chat[0])[3], 0x07);  // target 7
    EXPECT_EQ(bodyOf(chat[0])[4], 0x03);  // channel 3
    const std::vector<uint16_t> sent = commands();
    // Each send asks for the black list, including the one that had no gang to go to. With two
    // such requests and a single chat request, the first send is shown to have sent no message.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 0x0303), 2);
}

TEST_F(ChatViewTest, APrivateTargetOnTheBlackListHeldNowKeepsTheText) {
    linkServer();
    friend_listsres_s row{};
    row.player_id = 301;
    // Placed in the local list before sending. The check uses the list as it stands at that moment
    // and does not wait for the reply to the request it has just made.
    store()->getFriendBlackList()->push_back(std::make_unique<friend_listsres_s>(row));
    ChatView* view = open(ChatView::create(4, 301, "李四"));
    attachAndType(view, "你好");
    tap(view->sendButton());
    requestsOf(0x0303, 1);
    requestsOf(0xFFFF, 1, 100);
    EXPECT_EQ(commands(), std::vector<uint16_t>{0x0303});
    // A blocked target leaves the text in the field, unlike the gang send without a gang, which
    // empties it.
    EXPECT_EQ(view->textField()->getString(), "你好");
}

TEST_F(ChatViewTest, AWhisperIsKeptInTheHistoryAndShowsOnThePrivateTab) {
    linkServer();
    // With an empty role name the line is sent and stored under "***", as the kept text shows.
    me()->role_name[0] = '\0';
    ChatView* view = open(ChatView::create(4, 301, "李四"));
    tap(view->tab(0));  // world: send channel 2, the private target stays
    EXPECT_EQ(view->sendChannel(), 2);
    tap(view->sendChannelButton());
    tap(view->channelListItem(4));
    EXPECT_EQ(view->sendChannel(), 4);
    attachAndType(view, "hi");
    tap(view->sendButton());
    ASSERT_EQ(requestsOf(0x0110, 1).size(), 1u);
    // The window still listens to world, so the whisper is stored but not shown until the private
    // tab is chosen. It is stored on sending, unlike a world line.
    EXPECT_EQ(view->messageGrid()->getGridCellAmout(), 0);
    ASSERT_EQ(store()->getMessageChat()->size(), 1u);
    const message_chat& kept = *store()->getMessageChat()->back();
    EXPECT_STREQ(kept.text, "***:hi");
    EXPECT_EQ(kept.target_id, 301u);
    EXPECT_EQ(kept.channel, 4u);

    tap(view->tab(3));
    EXPECT_EQ(firstTexts(view), std::vector<std::string>{"hi"});
    EXPECT_EQ(rowTexts(view, 0).front(), "[***]");
}

TEST_F(ChatViewTest, AStyledLineIsTheHudsPiecesLeftToRightWithAJoinTeamOffer) {
    addHistory(ChatView::kWorld, 7, "王五:#1aaa#012*522101#2bbb#3ccc");
    addHistory(ChatView::kWorld, 7, "王五:a#b");
    addHistory(ChatView::kWorld, 7, "没有冒号");
    ChatView* view = open(ChatView::create(2));

    eng::Node* row = view->messageGrid()->getGridCellAtIndex(0);
    std::vector<const eng::TextLabel*> labels;
    labelsUnder(row, &labels);
    // Reports a missing text and returns null, so a caller has to check the result before using
    // it.
    auto labelOf = [&](const std::string& text) -> const eng::TextLabel* {
        for (const auto* l : labels)
            if (l->getString() == text) return l;
        ADD_FAILURE() << text;
        return nullptr;
    };
    // Positions are compared in world space because the pieces may have different parents, which
    // makes their local x values incomparable.
    auto startOf = [](const eng::TextLabel* l) { return l->convertToWorldSpace({0, 0}).x; };
    auto endOf = [](const eng::TextLabel* l) { return l->convertToWorldSpace({l->contentSize().width, 0}).x; };
    const eng::TextLabel* name = labelOf("[王五]");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->color(), ChatView::kNameColour);
    // The pieces as the HUD's chat line shows them: the offer underlined, colours by digit.
    struct Piece {
        const char* text;
        eng::Color3B colour;
    };
    const Piece pieces[] = {{"aaa", {255, 255, 255}}, {"申请入队", {51, 230, 237}}, {"bbb", {0, 255, 0}},
                            {"ccc", {0, 0, 255}}};
    // Each piece must start where the one before it ended, beginning at the right edge of the
    // name. The small tolerance absorbs rounding in the summed widths.
    float x = endOf(name);
    for (const Piece& p : pieces) {
        const eng::TextLabel* l = labelOf(p.text);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->color(), p.colour) << p.text;
        EXPECT_EQ(l->fontSize(), 15) << p.text;
        EXPECT_NEAR(startOf(l), x, 0.01) << p.text;
        x = endOf(l);
    }
    EXPECT_EQ(textsUnder(labelOf("申请入队")), std::vector<std::string>{"_______"});
    // No label may show a '*', so the codes that produced the offer must not leak into the visible
    // text.
    for (const auto* l : labels) EXPECT_EQ(l->getString().find('*'), std::string::npos) << l->getString();
    eng::MenuItem* offer = itemWithText(row, "申请入队");
    ASSERT_NE(offer, nullptr);
    auto offers = world_test::PostLog::observe("callUILayerInviteToTeamFunc");
    tap(offer);
    ASSERT_EQ(offers->count(), 1u);
    // The post carries the tapped item itself, which lets an observer tell which offer was chosen.
    EXPECT_EQ(offers->payloads[0].object(), offer);

    // A '#' with no digit after it is ordinary text. The next row shows that a line without a
    // colon has an empty name and keeps its whole text as the message.
    EXPECT_EQ(rowTexts(view, 1), (std::vector<std::string>{"[王五]", "a#b"}));
    EXPECT_EQ(rowTexts(view, 2), (std::vector<std::string>{"[]", "没有冒号"}));
}

TEST_F(ChatViewTest, ANamesPopupTakesTheSenderAsPrivateTarget) {
    // The id needs more than 16 bits, so the comparison further down would reveal one that had
    // been narrowed on its way through the popup.
    addHistory(ChatView::kWorld, 0x50000123, "王五:你好");
    ChatView* view = open(ChatView::create(2));
    tap(itemWithText(view->messageGrid()->getGridCellAtIndex(0), "[王五]"));
    ASSERT_NE(view->namePopup(), nullptr);
    EXPECT_EQ(textsUnder(view->namePopup()).front(), "王五");

    // Counted after the popup is open, so only later sounds matter. Choosing the private channel
    // there switches the tab silently, while tapping a tab adds one sound.
    const size_t clicks = audioCalls("playEffect").size();
    // The button text is read from the string file, so the test follows a change of wording.
    tap(itemWithText(view->namePopup(), XMLParser::textOf(store()->getStrXML(), "privateChannel")));
    EXPECT_EQ(view->namePopup(), nullptr);
    EXPECT_EQ(view->privateTargetId(), 0x50000123u);
    EXPECT_EQ(view->listenChannel(), 4);
    EXPECT_EQ(view->sendChannel(), 4);
    EXPECT_EQ(audioCalls("playEffect").size(), clicks);
    EXPECT_EQ(textOf(view->sendChannelLabel()), "王五");
    EXPECT_EQ(lastChannelPosted(), 4);

    tap(view->sendChannelButton());
    EXPECT_EQ(textOf(view->channelListLabel(4)), "王五");
    tap(view->channelListItem(0));

    tap(view->tab(0));
    EXPECT_EQ(view->sendChannel(), 2);
    EXPECT_EQ(textOf(view->channelListLabel(4)), "王五");
    EXPECT_EQ(audioCalls("playEffect").size(), clicks + 1);

    // The list's labels set only the send channel.
    const std::vector<int> expected = {2, 6, 5, 3, 4};
    // Item i selects expected[i], so item 1 sends on channel 6. The list closes with each choice
    // and has to be opened again. The listened channel stays at 2 from the world tab tapped above.
    for (int i = 0; i < 5; ++i) {
        tap(view->sendChannelButton());
        tap(view->channelListItem(i));
        EXPECT_EQ(view->sendChannel(), expected[i]);
        EXPECT_EQ(view->listenChannel(), 2);
    }
}

TEST_F(ChatViewTest, ATouchOutsideThePopupClosesItAndTheCloseButtonRemovesTheWindow) {
    addHistory(ChatView::kWorld, 9, "王五:你好");
    // Holds the window past its removal from the scene, as the last checks read it after the close
    // button has been tapped.
    eng::RefPtr<ChatView> view(open(ChatView::create(2)));
    tap(itemWithText(view->messageGrid()->getGridCellAtIndex(0), "[王五]"));
    ASSERT_NE(view->namePopup(), nullptr);
    director().touchDispatcher().injectTap(1, {5, 5});
    advance(16667);
    EXPECT_EQ(view->namePopup(), nullptr);

    tap(view->closeButton());
    EXPECT_EQ(view->parent(), nullptr);
    // Closing also empties the window of its children, so node pointers taken from it earlier must
    // not be used after this point.
    EXPECT_TRUE(view->children().empty());
}

}  // namespace
