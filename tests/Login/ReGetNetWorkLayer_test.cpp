#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/XMLParser.h"
#include "LoginFixture.h"
#include "Login/ReGetNetWorkLayer.h"
#include "Login/qzCLoginBG.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/text/TextLabel.h"

namespace login_test {
namespace {

// Looks the wording up in the data store's own strings, so expectations follow the sample data. It
// needs the store and so works only inside a test, after SetUp.
std::string textOf(const char* key) {
    return XMLParser::textOf(GlobalDataMgr::sharedGlobalDataMgr()->getStrXML(), key);
}

// Every label text under a node, depth first.
void collectTexts(const eng::Node* node, std::vector<std::string>& out) {
    if (auto* label = dynamic_cast<const eng::TextLabel*>(node)) out.push_back(label->getString());
    for (const eng::Node* child : node->children()) collectTexts(child, out);
}
std::vector<std::string> textsUnder(const eng::Node* node) {
    std::vector<std::string> out;
    collectTexts(node, out);
    return out;
}
const eng::TextLabel* labelWithText(const eng::Node* node, const std::string& text) {
    // The match is exact, the node itself counts, and the first hit in depth-first order wins.
    // Searching for an empty string finds the first empty label.
    if (auto* label = dynamic_cast<const eng::TextLabel*>(node); label && label->getString() == text) return label;
    for (const eng::Node* child : node->children())
        if (const eng::TextLabel* found = labelWithText(child, text)) return found;
    return nullptr;
}
// The direct child sprite showing a picture.
const eng::Sprite* pictureChild(const eng::Node* node, const std::string& picture) {
    for (const eng::Node* child : node->children()) {
        auto* sprite = dynamic_cast<const eng::Sprite*>(child);
        // Comparing only the end of the key lets it carry a folder prefix in front of the name the
        // test gives.
        if (sprite && sprite->texture() && sprite->texture()->key().ends_with(picture)) return sprite;
    }
    return nullptr;
}
// Takes the items of the first menu directly under the dialog: index 0 is the left button, 1 the
// right. The result is empty when there is no menu, which the reconnect test uses to see that the
// buttons are gone. The cast below requires that the menu holds nothing but MenuItems.
std::vector<eng::MenuItem*> buttonsOf(const eng::Node* dialog) {
    for (eng::Node* child : dialog->children())
        if (auto* menu = dynamic_cast<GxMenuEx*>(child)) {
            std::vector<eng::MenuItem*> items;
            for (eng::Node* item : menu->children()) items.push_back(static_cast<eng::MenuItem*>(item));
            return items;
        }
    return {};
}

// The dialog's owner in leave mode: keeps the answers it was called with.
class Owner : public eng::Ref {
public:
    // adopt takes over the reference that new created, so the object dies with the last RefPtr.
    // The test of a vanished owner depends on that.
    static eng::RefPtr<Owner> make() { return eng::RefPtr<Owner>::adopt(new Owner()); }
    // The dialog passes a number in the pointer itself, 0 for cancel and 1 for affirm, so answer
    // is turned into an integer and must not be dereferenced.
    void onAnswer(eng::Ref* answer) { answers.push_back(reinterpret_cast<intptr_t>(answer)); }
    std::vector<intptr_t> answers;
};

class NetworkDialogTest : public LoginTest {
protected:
    ReGetNetWorkLayer* open(int mode) {
        ReGetNetWorkLayer* d = ReGetNetWorkLayer::create(-200, mode);
        EXPECT_NE(d, nullptr);
        // EXPECT_NE records the failure but does not stop, so null is returned here before the
        // pointer is used.
        if (!d) return nullptr;
        d->setAnchorPoint({0.5f, 0.5f});
        // With a centred anchor, an 800 x 480 layer at (400, 240) has its corner at (0, 0), so
        // positions inside the dialog equal scene positions. The scene owns the dialog from here
        // on; the returned raw pointer is good only while something holds it.
        d->setPosition(400, 240);
        scene()->addChild(d, 40);
        return d;
    }
};

// message, left and right are keys into the string table, while background and title are picture
// names.
struct ModeCase {
    int mode;
    const char* background;
    const char* title;
    const char* message;  // key, or nothing
    const char* left;
    const char* right;
};

TEST_F(NetworkDialogTest, EachModeShowsItsPicturesMessageAndButtons) {
    // The leave mode is missing here because its message is made of three labels; it has a test of
    // its own below.
    const ModeCase kCases[] = {
        {1, "ui/public/ui_bg_comfirmTips.png", "ui/ui_no_network_word.png", "no_network_warn", "reget_network", "end_game"},
        {2, "ui/public/ui_bg_comfirmTips.png", "ui/ui_end_game_word.png", nullptr, "return_game", "end_game"},
        {3, "ui/public/ui_bg_comfirmTips.png", "ui/ui_no_network_word.png", "wc_network_string_other_login",
         "wc_relogin_game", "end_game"},
        {4, "ui/public/ui_bg_comfirmTips.png", "ui/ui_no_network_word.png", "wc_network_string_down_login",
         "wc_relogin_game", "end_game"},
        {5, "ui/ui_death_bg.png", "ui/ui_no_network_word.png", "wc_network_string_link_outtime", "wc_relogin_game",
         "end_game"},
        {7, "ui/public/ui_bg_comfirmTips.png", "ui/ui_no_network_word.png", "wc_relogin_game_err", "wc_relogin_game",
         "end_game"},
    };
    for (const ModeCase& c : kCases) {
        // Adds the mode to each failure message, since the line number alone would not tell which
        // round of the loop failed.
        SCOPED_TRACE(c.mode);
        ReGetNetWorkLayer* d = open(c.mode);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->contentSize(), (eng::Size{800, 480}));
        const eng::Sprite* bg = pictureChild(d, c.background);
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(bg->position(), (eng::Vec2{400, 261}));
        const eng::Sprite* title = pictureChild(d, c.title);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->position(), (eng::Vec2{400, 360}));
        if (c.message) {
            const eng::TextLabel* message = labelWithText(d, textOf(c.message));
            ASSERT_NE(message, nullptr);
            // Mode 1 puts the message on the dialog itself, the other modes on the background, so
            // the expected position is in the background's coordinates: (210, 160) on the 420 x
            // 260 picture, (220, 170) on mode 5's 440 x 280 one.
            if (c.mode == 1) {
                EXPECT_EQ(message->parent(), d);
                EXPECT_EQ(message->position(), (eng::Vec2{400, 280}));
                EXPECT_EQ(message->color(), (eng::Color3B{255, 255, 0}));
            } else {
                EXPECT_EQ(message->parent(), bg);
                EXPECT_EQ(message->position(), (eng::Vec2{bg->contentSize().width / 2, bg->contentSize().height / 2 + 30}));
            }
        }
        auto buttons = buttonsOf(d);
        ASSERT_EQ(buttons.size(), 2u);
        EXPECT_EQ(buttons[0]->position(), (eng::Vec2{315, 188}));
        EXPECT_EQ(buttons[1]->position(), (eng::Vec2{485, 188}));
        // Comparing the whole list also proves that the button carries exactly one label.
        EXPECT_EQ(textsUnder(buttons[0]), std::vector<std::string>{textOf(c.left)});
        EXPECT_EQ(textsUnder(buttons[1]), std::vector<std::string>{textOf(c.right)});
        // Clears the scene for the next mode; d must not be used after this.
        d->removeFromParent();
    }
}

// Checks the values just past either end of the range, where create returns null instead of an
// empty dialog.
TEST_F(NetworkDialogTest, ModesOutsideOneToSevenBuildNothing) {
    EXPECT_EQ(ReGetNetWorkLayer::create(-200, 0), nullptr);
    EXPECT_EQ(ReGetNetWorkLayer::create(-200, 8), nullptr);
}

TEST_F(NetworkDialogTest, LeaveModeNamesTheCurrentMapBetweenItsTwoWords) {
    struct Case {
        uint32_t map;
        std::string name;
    };
    // Three cases: a map shown under a general text, one with its own name, and an id without a
    // name. For the last, a label with empty text must still exist.
    const Case kCases[] = {{500000, textOf("fight_map")}, {520003, "青石镇"}, {999999, ""}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.map);
        // Set before the dialog is opened, because the name is expected in it straight away.
        GlobalDataMgr::sharedGlobalDataMgr()->getPlayer()->map_id = c.map;
        ReGetNetWorkLayer* d = open(ReGetNetWorkLayer::kLeaveGameCopy);
        ASSERT_NE(d, nullptr);
        const eng::TextLabel* first = labelWithText(d, textOf("leave_gamecopy_word1"));
        const eng::TextLabel* name = labelWithText(d, c.name);
        const eng::TextLabel* second = labelWithText(d, textOf("leave_gamecopy_word2"));
        ASSERT_TRUE(first && name && second);
        EXPECT_EQ(first->position(), (eng::Vec2{315, 280}));
        EXPECT_EQ(name->color(), (eng::Color3B{255, 255, 0}));
        // The three labels stand end to end. If the first were 100 wide and the name 60, the name
        // would start at 415 and the last word at 475.
        EXPECT_FLOAT_EQ(name->position().x, 315 + first->contentSize().width);
        EXPECT_FLOAT_EQ(second->position().x, name->position().x + name->contentSize().width);
        EXPECT_EQ(textsUnder(buttonsOf(d)[0]), std::vector<std::string>{textOf("cancel")});
        EXPECT_EQ(textsUnder(buttonsOf(d)[1]), std::vector<std::string>{textOf("affirm")});
        d->removeFromParent();
    }
}

TEST_F(NetworkDialogTest, AffirmTellsTheOwnerSendsTheLeaveRequestOnceAndCloses) {
    startGame({});
    // The link must be up before the tap, as the leave request travels over it. startGame comes
    // first because it sets the address to link to.
    ASSERT_GE(ConnectionHandler::sharedConnectionHandler()->linkServer(), 0);
    ConnectionHandler::sharedConnectionHandler()->setUserID(77);
    // Four different bytes make a swapped byte order visible: reversed, this would decode as
    // 0x04030201.
    GlobalDataMgr::sharedGlobalDataMgr()->getPlayer()->role_id = 0x01020304;
    auto closed = conn_test::PostLog::observe("CLOSE_NET_OR_BACK_LAYER");
    auto owner = Owner::make();
    // Affirm takes the dialog out of the scene, so this reference keeps it valid for the parent
    // check after the tap.
    eng::RefPtr<ReGetNetWorkLayer> d(open(ReGetNetWorkLayer::kLeaveGameCopy));
    d->SetCallBack(owner.get(), &Owner::onAnswer);

    tap(buttonsOf(d.get())[1]);
    EXPECT_EQ(owner->answers, std::vector<intptr_t>{1});
    EXPECT_EQ(closed->count(), 1u);
    EXPECT_EQ(d->parent(), nullptr);
    // The request crosses a real socket, so the test waits for it to arrive before counting.
    ASSERT_TRUE(game->waitForRequests(1, 2000));
    auto leave = requestsOf(0x0510);
    ASSERT_EQ(leave.size(), 1u);
    struct leave_s {
        uint32_t role_id;
    };
    const field_desc_s table[] = {FD(leave_s, role_id)};
    EXPECT_EQ(decodeRequest<leave_s>(leave[0].packet, table).role_id, 0x01020304u);
}

TEST_F(NetworkDialogTest, CancelOnlyTellsTheOwner) {
    auto owner = Owner::make();
    ReGetNetWorkLayer* d = open(ReGetNetWorkLayer::kLeaveGameCopy);
    d->SetCallBack(owner.get(), &Owner::onAnswer);
    tap(buttonsOf(d)[0]);
    EXPECT_EQ(owner->answers, std::vector<intptr_t>{0});
    // Unlike affirm, cancel leaves the dialog in the scene.
    EXPECT_EQ(d->parent(), scene());
}

TEST_F(NetworkDialogTest, AnOwnerThatIsGoneIsNotCalled) {
    ReGetNetWorkLayer* d = open(ReGetNetWorkLayer::kLeaveGameCopy);
    {
        // The test's reference ends with this scope, before the tap, so the dialog has to notice
        // that its saved owner no longer exists.
        auto owner = Owner::make();
        d->SetCallBack(owner.get(), &Owner::onAnswer);
    }
    tap(buttonsOf(d)[0]);  // no crash, nothing to call
    EXPECT_EQ(d->parent(), scene());
}

TEST_F(NetworkDialogTest, ATapOutsideTheButtonsReachesNothingBelow) {
    auto owner = Owner::make();
    // An item as large as the screen would catch any tap let through, so an empty answer list
    // shows that the dialog stopped both.
    eng::MenuItem* below = eng::MenuItem::create(owner.get(), &Owner::onAnswer);
    below->setContentSize({800, 480});
    GxMenuEx* menu = GxMenuEx::create(0, below, nullptr);
    scene()->addChild(menu);
    open(ReGetNetWorkLayer::kQuit);
    // Both points miss the buttons, which are centred at height 188 and, with 50-high pictures,
    // reach down to about 163.
    director().touchDispatcher().injectTap(1, {60, 60});
    director().touchDispatcher().injectTap(1, {400, 100});
    EXPECT_TRUE(owner->answers.empty());
}

TEST_F(NetworkDialogTest, ReconnectRetriesEveryHalfSecondUntilTheLinkIsUpThenLogsInAgain) {
    // Any id but 1 will do here; the next test shows that 1 blocks reconnecting.
    setUserId(4242);
    UpdateLayer::sessionId = "sess";
    GlobalDataMgr::sharedGlobalDataMgr()->getServerInfo()->server_id = 9;
    auto closed = conn_test::PostLog::observe("CLOSE_NET_OR_BACK_LAYER");
    eng::RefPtr<ReGetNetWorkLayer> d(open(ReGetNetWorkLayer::kNoNetwork));
    // A refused connection leaves no trace at a server, so the attempts are counted by their log
    // line.
    testing_support::LogCapture log;

    tap(buttonsOf(d.get())[0]);
    EXPECT_TRUE(buttonsOf(d.get()).empty());  // the dialog is gone, the layer stays
    ASSERT_NE(d->waitingAnimation(), nullptr);
    EXPECT_EQ(d->waitingAnimation()->position(), (eng::Vec2{390, 285}));
    EXPECT_NE(labelWithText(d.get(), textOf("get_networking")), nullptr);
    EXPECT_NE(pictureChild(d.get(), "ui/ui_network_bg.png"), nullptr);
    // Kept to check that failed attempts neither replace the animation nor stack a second action
    // on it.
    eng::Sprite* waiting = d->waitingAnimation();

    advance(1500000);  // nothing listens: three attempts
    EXPECT_EQ(log.count("request relogin game serverID: 9"), 3u);
    EXPECT_EQ(d->waitingAnimation(), waiting);
    EXPECT_EQ(waiting->numberOfRunningActions(), 1u);
    EXPECT_EQ(d->parent(), scene());

    // The server appears while the dialog is already waiting, so the next attempt has to pick up
    // the changed address. The 500000 microseconds below allow exactly one more attempt.
    startGame({});
    advance(500000);
    EXPECT_EQ(d->parent(), nullptr);
    EXPECT_EQ(closed->count(), 1u);
    expectOneLogin(4242, "sess", 1, 9, "1");
    // Time for two more half-second attempts, either of which would show up as a second login if
    // the schedule were still running.
    advance(1000000);
    EXPECT_EQ(requestsOf(0x0001).size(), 1u);  // the schedule ended with the dialog
}

TEST_F(NetworkDialogTest, AnAccountMarkedRefusedNeverReconnects) {
    // User id 1 is the mark. A server is started all the same, so that zero accepted links cannot
    // be put down to nobody listening.
    setUserId(1);
    startGame({});
    ReGetNetWorkLayer* d = open(ReGetNetWorkLayer::kNoNetwork);
    tap(buttonsOf(d)[0]);
    advance(2000000);
    EXPECT_EQ(game->accepted(), 0u);
    EXPECT_EQ(d->parent(), scene());
    // The waiting picture is still shown, although 2000000 microseconds, time for four attempts,
    // brought no link.
    EXPECT_NE(d->waitingAnimation(), nullptr);
}

TEST_F(NetworkDialogTest, EndGameEndsTheMainLoopAndReloginReturnsToTheLoginBackground) {
    ReGetNetWorkLayer* quit = open(ReGetNetWorkLayer::kOtherLogin);
    tap(buttonsOf(quit)[0]);
    // The scene change takes effect with the next frame. The old scene may be gone after it, so
    // quit is not used again.
    advance(16667);
    ASSERT_NE(scene(), nullptr);
    ASSERT_EQ(scene()->childrenCount(), 1u);
    EXPECT_NE(dynamic_cast<qzCLoginBG*>(scene()->children()[0]), nullptr);

    // open() adds to whatever scene is running, here the new login scene. Ending comes last
    // because the main loop is over afterwards.
    ReGetNetWorkLayer* end = open(ReGetNetWorkLayer::kServerDown);
    tap(buttonsOf(end)[1]);
    advance(16667);
    EXPECT_TRUE(director().hasEnded());
}

}  // namespace
}  // namespace login_test
