/*
 * Opens challengeLayer in its modes (challenge, cost, tagged cost, gang invitation, gift tips)
 * from a game record, then taps it and checks layout, sounds, the value handed back and whether it
 * closed. The helpers challenge(), cost() and gift() build a dialog and pass it through shown(),
 * which puts it at the origin of an Opener that records the handler's values. Gift tips read their
 * rows from the data tables, so installData() must run before gift(). A test that looks at a
 * dialog after it closed holds a RefPtr to it, since closing takes it from its parent.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "Common/GlobalDataMgr.h"
#include "Common/records/fight.h"
#include "Common/records/gang.h"
#include "PopupTest.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/PropTipsLayer.h"
#include "UIComponent/challengeLayer.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/text/TextLabel.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using namespace popup_test;
using eng::Size;
using eng::Vec2;
using widget_test::Probe;

// Played when the dialog is confirmed or a gift item is tapped; kClose is played when cancel or an
// outside touch closes the dialog.
constexpr const char* kClick = "music/effect/dianji.mp3";
constexpr const char* kClose = "music/effect/close.mp3";

// The window that opens the dialog: records the values its handler receives, and may close the dialog
// from inside the handler.
struct Opener : eng::Node {
    static Opener* create() { return eng::autoreleased(new Opener); }
    // The value travels in the pointer itself and is cast back, never dereferenced. It is the
    // player id, the tag or 0, depending on the mode.
    void onConfirm(eng::Ref* value) {
        values.push_back(reinterpret_cast<intptr_t>(value));
        // The opener holds the dialog as its child, so this may drop the last owner while the
        // dialog is still inside its own confirm method.
        if (removeDialog && dialog) dialog->removeFromParent(true);
    }
    std::vector<intptr_t> values;
    challengeLayer* dialog = nullptr;
    bool removeDialog = false;
};

// A handler target that counts in a static, so a call after it is freed is seen even without the
// address checker.
struct GoneTarget : eng::Node {
    void onConfirm(eng::Ref*) { ++calls; }
    static inline int calls = 0;
};

std::string repeated(std::string_view piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

// Collects label texts among the direct children, in child order; labels deeper down, such as
// those on the buttons, are left out.
std::vector<std::string> texts(const eng::Node* parent) {
    std::vector<std::string> out;
    for (const eng::Node* n : parent->children())
        if (auto* l = dynamic_cast<const eng::TextLabel*>(n)) out.push_back(l->getString());
    return out;
}

class ChallengeTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        // The tests expect positions that follow from these sizes, such as 188 for the middle of
        // the 376 wide background.
        registerPictures({{challengeLayer::kBackground, 376, 274},
                          {challengeLayer::kConfirmButton, 120, 50},
                          {challengeLayer::kCancelButton, 120, 50},
                          {challengeLayer::kChallengeTitle, 200, 40},
                          {challengeLayer::kCostTitle, 200, 40},
                          {challengeLayer::kYuanbaoIcon, 30, 30},
                          {challengeLayer::kGiftFrame, 474, 240},
                          {challengeLayer::kGiftInner, 400, 150},
                          {challengeLayer::kSilverIcon, 40, 40},
                          {"icon/lb_xinshou.png", 60, 60},
                          {"icon/lb_jianghu.png", 60, 60}});
        opener = Opener::create();
        window->addChild(opener);
    }
    void TearDown() override {
        {
            testing_support::LogCapture quiet;
            // Drops the tables that installData() may have loaded, so the next test does not see
            // this one's reward rows.
            GlobalDataMgr::purgeGlobalDataMgr();
        }
        PopupTest::TearDown();
    }
    // The sample data installed, with the dice-board reward rows replaced by the given ones.
    void installData(const std::string& rewardRows) {
        namespace fs = std::filesystem;
        // Works on a copy in the temporary directory, so the reward table can be replaced without
        // touching the source tree.
        fs::copy(fs::path(GAME_SOURCE_DIR) / "Resources", writable.path() / "Resources",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // Three heading rows (names, types, captions) come before the data. A row reads id,
        // condition, four rewards and silver; a reward is goods#count, a bare goods id for one
        // piece, or 0 for none.
        writable.write("Resources/csv/MigQianKunReward.csv",
                       "qk_ackage_id,qk_ackage_condition,qk_ackage_reward1,qk_ackage_reward2,qk_ackage_reward3,"
                       "qk_ackage_reward4,qk_ackage_tq\nint,int,string,string,string,string,int\n"
                       "编号,所需次数,奖励一,奖励二,奖励三,奖励四,银两\n" +
                           rewardRows);
        // The files are in place and the path is set before the manager is first asked for, so its
        // tables come from the copy.
        eng::FileUtils::shared().setWritablePath(writable.str());
        testing_support::LogCapture quiet;
        GlobalDataMgr::sharedGlobalDataMgr();
    }
    challengeLayer* shown(challengeLayer* d, bool withHandler = true) {
        EXPECT_NE(d, nullptr);
        d->setPosition(0, 0);  // its own origin at the screen's
        if (withHandler) d->setComfirHandler(opener, &Opener::onConfirm);
        opener->dialog = d;
        opener->addChild(d, 10);
        return d;
    }
    challengeLayer* challenge(uint32_t playerId, const char* name) {
        heromeet_player_res_s row{};
        row.player_id = playerId;
        // The record starts zeroed and the copy stops one byte short, so the name stays
        // terminated.
        std::strncpy(row.name, name, sizeof row.name - 1);
        challengeLayer* d = challengeLayer::create(Size(376, 274), -20, &row, challengeLayer::kChallenge);
        std::memset(&row, 0xEE, sizeof row);  // the caller's record is gone once create returns
        return shown(d);
    }
    challengeLayer* cost(const char* text, int32_t amount, int tag = -1) {
        confirm_cost_s c{};
        std::strncpy(c.text, text, sizeof c.text - 1);
        c.cost = amount;
        // A negative tag means the plain cost mode; otherwise createWithTag() makes the tag itself
        // the mode.
        challengeLayer* d = tag < 0 ? challengeLayer::create(Size(376, 274), -20, &c, challengeLayer::kCost)
                                    : challengeLayer::createWithTag(Size(376, 274), -20, &c, tag);
        std::memset(&c, 0xEE, sizeof c);
        return shown(d);
    }
    challengeLayer* gift(int id) {
        return shown(challengeLayer::create(Size(474, 240), -20, challengeLayer::giftData(id), challengeLayer::kGiftTips),
                     false);
    }
    // Button centres: a 120 × 50 button at (210, 20) has its middle at (210 + 60, 20 + 25) = (270,
    // 45), and the one at (40, 20) has it at (100, 45).
    static constexpr Vec2 kConfirmAt{270, 45};
    static constexpr Vec2 kCancelAt{100, 45};

    Opener* opener = nullptr;
    testing_support::TempDir writable;
};

TEST_F(ChallengeTest, ButtonRowOfTheConfirmingModes) {
    challengeLayer* d = challenge(12345, "rival");
    eng::Sprite* bg = d->background();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->anchorPoint(), Vec2(0, 0));
    EXPECT_EQ(d->contentSize(), Size(376, 274));
    eng::MenuItem* confirm = d->confirmItem();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->position(), Vec2(210, 20));
    EXPECT_EQ(confirm->anchorPoint(), Vec2(0, 0));
    auto* menu = dynamic_cast<GxMenuEx*>(confirm->parent());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->parent(), bg);
    EXPECT_EQ(menu->zOrder(), 2);
    EXPECT_EQ(menu->priority(), -20);
    EXPECT_TRUE(menu->isSwallow());
    ASSERT_EQ(menu->childrenCount(), 2u);
    EXPECT_EQ(menu->children()[1]->position(), Vec2(40, 20));

    auto* item = dynamic_cast<eng::MenuItemSprite*>(confirm);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(texts(item->normalImage()), std::vector<std::string>{"确 认"});
    EXPECT_EQ(item->selectedImage()->scale(), 0.9f);
    // Half of 120 × 50, so the pressed image shrinks to 0.9 around the button's centre.
    EXPECT_EQ(item->selectedImage()->position(), Vec2(60, 25));
    EXPECT_EQ(static_cast<eng::TextLabel*>(item->selectedImage()->children()[0])->fontSize(), 21);
    EXPECT_EQ(texts(static_cast<eng::MenuItemSprite*>(menu->children()[1])->normalImage()),
              std::vector<std::string>{"取 消"});
}

TEST_F(ChallengeTest, ChallengeConfirmCallsTheHandlerOnceWithTheOpponentAndCloses) {
    // Fixes the measured width of the name, so that the closing mark after it can be expected at
    // 203 + 50 = 253.
    eng::defaultTextMetrics()->setWidth("rival", 50);
    challengeLayer* d = challenge(12345, "rival");
    eng::RefPtr<challengeLayer> keep(d);
    EXPECT_EQ(texts(d->background()), (std::vector<std::string>{"是否挑战玩家", "rival", " ？"}));
    std::vector<eng::Node*> bg = d->background()->children();
    auto* name = static_cast<eng::TextLabel*>(bg[bg.size() - 2]);
    EXPECT_EQ(name->position(), Vec2(203, 167));  // 5 past the question, which ends at 188 + 10
    EXPECT_EQ(name->color(), kYellow);
    EXPECT_EQ(name->fontName(), "Arail");
    EXPECT_EQ(bg.back()->position(), Vec2(253, 167));

    td().injectTap(1, kConfirmAt);
    EXPECT_EQ(opener->values, std::vector<intptr_t>{12345});
    EXPECT_EQ(effects(), std::vector<std::string>{kClick});
    EXPECT_EQ(d->parent(), nullptr);
    EXPECT_EQ(d->childrenCount(), 0u);
    td().injectTap(2, kConfirmAt);
    EXPECT_EQ(opener->values.size(), 1u);
}

TEST_F(ChallengeTest, CancelClosesWithTheCloseSoundAndCallsNothing) {
    challengeLayer* d = challenge(12345, "rival");
    eng::RefPtr<challengeLayer> keep(d);
    td().injectTap(1, kCancelAt);
    EXPECT_TRUE(opener->values.empty());
    EXPECT_EQ(effects(), std::vector<std::string>{kClose});
    EXPECT_EQ(d->parent(), nullptr);
    // A closed dialog stays closed: no second sound, and no late confirmation.
    d->CloseTipsLayer(nullptr);
    d->ComfirmChallenge(nullptr);
    d->doGuideByID(1);
    EXPECT_EQ(effects(), std::vector<std::string>{kClose});
    EXPECT_TRUE(opener->values.empty());
}

TEST_F(ChallengeTest, TheDialogMayBeRemovedInsideItsOwnHandler) {
    challengeLayer* d = challenge(7, "rival");
    // No RefPtr is held in this test: once the handler removes the dialog, it has to stay alive by
    // its own means until the confirm method returns.
    opener->removeDialog = true;
    td().injectTap(1, kConfirmAt);
    advance(16667);  // the autorelease pool drains
    EXPECT_EQ(opener->values, std::vector<intptr_t>{7});
    EXPECT_EQ(opener->childrenCount(), 0u);
    (void)d;
}

TEST_F(ChallengeTest, AHandlerTargetThatIsGoneIsNotCalled) {
    challengeLayer* d = challenge(7, "rival");
    eng::RefPtr<challengeLayer> keep(d);
    GoneTarget::calls = 0;
    auto* other = eng::autoreleased(new GoneTarget);
    // Retain and release cancel out, leaving the pool's pending release as the one that frees the
    // target.
    other->retain();
    d->setComfirHandler(other, &GoneTarget::onConfirm);
    other->release();
    advance(16667);  // the last reference goes with the pool
    td().injectTap(1, kConfirmAt);
    EXPECT_EQ(GoneTarget::calls, 0);
    EXPECT_TRUE(opener->values.empty());
    EXPECT_EQ(d->parent(), nullptr);  // it still closes
}

TEST_F(ChallengeTest, CostLineReadsTextIconCostAndQuestion) {
    eng::defaultTextMetrics()->setWidth("刷新任务将消耗", 126);
    eng::defaultTextMetrics()->setWidth("10", 20);
    eng::defaultTextMetrics()->setWidth("元宝,是否继续?", 120);
    challengeLayer* d = cost("刷新任务", 10);
    std::vector<eng::Node*> bg = d->background()->children();
    ASSERT_GE(bg.size(), 4u);
    std::vector<eng::Node*> line(bg.end() - 4, bg.end());
    EXPECT_EQ(static_cast<eng::TextLabel*>(line[0])->getString(), "刷新任务将消耗");
    EXPECT_EQ(static_cast<eng::TextLabel*>(line[0])->color(), kGreen);
    EXPECT_EQ(static_cast<eng::Sprite*>(line[1])->contentSize(), Size(30, 30));
    EXPECT_EQ(static_cast<eng::TextLabel*>(line[2])->getString(), "10");
    EXPECT_EQ(static_cast<eng::TextLabel*>(line[2])->color(), kRed);
    EXPECT_EQ(static_cast<eng::TextLabel*>(line[3])->getString(), "元宝,是否继续?");
    // The widths add up to 296, so the line starts at (376 − 296) / 2 = 40. The pieces stand 1
    // apart: 40 + 126 + 1 = 167, then 167 + 30 + 1 = 198, then 198 + 20 + 1 = 219.
    float x = (376 - (126 + 30 + 20 + 120)) / 2.0f;  // the gaps are not counted
    const float starts[4] = {x, x + 127, x + 158, x + 179};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(line[i]->position(), Vec2(starts[i], 162));
        EXPECT_EQ(line[i]->anchorPoint(), Vec2(0, 0.5f));
    }
    td().injectTap(1, kConfirmAt);
    EXPECT_EQ(opener->values, std::vector<intptr_t>{0});
}

// Windows fill the record from their built-in texts: shown as they stand, never guessed at.
TEST_F(ChallengeTest, CostTextIsShownAsItStandsAndNeverAFormat) {
    challengeLayer* a = cost("陆路", 3);
    EXPECT_EQ(texts(a->background()).at(0), "陆路将消耗");
    // The printf conversions must come out as typed; used as a format, they would make the
    // formatter look for arguments that were not passed.
    challengeLayer* b = cost("%s%n%d", 3);
    EXPECT_EQ(texts(b->background()).at(0), "%s%n%d将消耗");
}

TEST_F(ChallengeTest, TaggedCostHandsTheTagToTheHandler) {
    challengeLayer* d = cost("领取离线经验", 20, 12);
    EXPECT_EQ(d->mode(), 12);
    // The dialog is 376 × 274, so this tap misses it altogether and still must not close it.
    td().injectTap(1, {600, 400});  // outside the buttons: nothing
    EXPECT_EQ(d->parent(), opener);
    td().injectTap(2, kConfirmAt);
    EXPECT_EQ(opener->values, std::vector<intptr_t>{12});
}

TEST_F(ChallengeTest, GangInvitationInsideItsClippedArea) {
    invite_to_gang_res_s push{};
    std::strncpy(push.text8, "boss", sizeof push.text8 - 1);
    std::strncpy(push.text40, "剑盟", sizeof push.text40 - 1);
    push.unknown4 = 99;
    eng::defaultTextMetrics()->setWidth("玩家", 38);
    eng::defaultTextMetrics()->setWidth("boss", 40);
    eng::defaultTextMetrics()->setWidth("邀请您加入帮会", 133);
    testing_support::LogCapture log;
    challengeLayer* d = shown(challengeLayer::create(Size(376, 274), -20, &push, challengeLayer::kGangInvite));
    // The names are expected below all the same, so the dialog must have taken its texts during
    // create.
    std::memset(&push, 0, sizeof push);
    EXPECT_TRUE(log.contains("getAlphaThreshold="));
    eng::ClippingNode* area = nullptr;
    for (eng::Node* n : d->background()->children())
        if (auto* c = dynamic_cast<eng::ClippingNode*>(n)) area = c;
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->contentSize(), Size(334, 101));
    EXPECT_EQ(area->anchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(area->position(), Vec2(188, 89));
    EXPECT_EQ(texts(area), (std::vector<std::string>{"玩家", "boss", "邀请您加入帮会", "剑盟", ",是否同意？"}));
    // Each text starts 1 after the end of the one before: 8 + 38 + 1 = 47, 47 + 40 + 1 = 88, 88 +
    // 133 + 1 = 222. The height 50.5 is half of the area's 101.
    const float xs[4] = {8, 47, 88, 222};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(area->children()[i]->position(), Vec2(xs[i], 50.5f));
    EXPECT_EQ(static_cast<eng::TextLabel*>(area->children()[1])->color(), kGreen);
    EXPECT_EQ(static_cast<eng::TextLabel*>(area->children()[3])->color(), kYellow);
    // The closing question goes to a second row, back at x 8 and 30 lower.
    EXPECT_EQ(area->children()[4]->position(), Vec2(8, 20.5f));
    td().injectTap(1, kConfirmAt);
    EXPECT_EQ(opener->values, std::vector<intptr_t>{0});
}

TEST_F(ChallengeTest, AnUnterminatedNameIsCutInsideItsField) {
    heromeet_player_res_s row{};
    std::memset(row.name, 'a', sizeof row.name);  // no terminator at all
    row.player_id = 1;
    challengeLayer* d = shown(challengeLayer::create(Size(376, 274), -20, &row, challengeLayer::kChallenge));
    // Reading stops after 31 characters instead of running on past the field.
    EXPECT_EQ(texts(d->background()).at(1), std::string(31, 'a'));
}

TEST_F(ChallengeTest, ConfirmingModesAreModal) {
    Probe* below = Probe::create(-19);
    window->addChild(below);
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        // Raw bytes have no alignment of their own, so alignas makes the buffer fit to be read as
        // a record; the zeros give empty texts.
        alignas(8) unsigned char any[sizeof(confirm_cost_s) + sizeof(invite_to_gang_res_s)] = {};  // fits each mode's record
        challengeLayer* d = shown(challengeLayer::create(Size(376, 274), -20, any, mode));
        // One tap outside the dialog and one inside it but off the buttons; neither closes it or
        // reaches the probe one step behind.
        td().injectTap(1, {700, 450});
        td().injectTap(2, {100, 200});
        EXPECT_EQ(d->parent(), opener);
        d->removeFromParent(true);
    }
    EXPECT_TRUE(below->events.empty());
}

TEST_F(ChallengeTest, GuideStepOneConfirmsWhereThereIsAButton) {
    challengeLayer* d = challenge(55, "rival");
    // Step 2 does nothing here, while step 1 acts like a press of the confirm button.
    d->doGuideByID(2);
    EXPECT_TRUE(opener->values.empty());
    d->doGuideByID(1);
    EXPECT_EQ(opener->values, std::vector<intptr_t>{55});

    installData("1,10,501#2,0,502,0,500\n");
    challengeLayer* g = gift(1);
    // gift() sets no handler. With one set and still not called, it is the lack of a confirm
    // button that makes step 1 do nothing.
    g->setComfirHandler(opener, &Opener::onConfirm);
    g->doGuideByID(1);
    EXPECT_EQ(g->parent(), opener);
    EXPECT_EQ(opener->values.size(), 1u);
}

TEST_F(ChallengeTest, GiftTipsShowItemsAndSilverInTurn) {
    installData(
        "1,10,501#2,0,502,0,500\n"
        "2,10,501,0,0,7#4,0\n"
        "3,10,999999#3,502,0,0,700\n"
        "4,10,0,0,0,0,0\n"
        "5,10,0,0,0,0,5" + repeated("银", 25) + "\n");
    struct Item {
        int tag;
        float x;
        std::string count;
    };
    struct Case {
        int gift;
        std::vector<Item> items;
        float silverX;  // 0: no silver icon
        std::string silver;
    };
    // Places are 70 apart, starting at x 50. A zero column takes none, so in row 1 goods 501 stand
    // at 50, 502 at 120 and silver at 190. In row 5 the digit and 20 characters of 3 bytes make 61
    // bytes; one more character would end at 64, past the limit of 63.
    const Case cases[] = {
        {1, {{501, 50, "2"}, {502, 120, "1"}}, 190, "500"},
        {2, {{501, 50, "1"}}, 0, ""},   // goods 7 is not in the table; the silver cell is 0
        {3, {{502, 120, "1"}}, 190, "700"},  // the missing goods still takes its place
        {4, {}, 0, ""},
        {9, {}, 0, ""},  // no such row
        // A long cell is cut to 63 bytes on a character boundary, never inside one.
        {5, {}, 50, "5" + repeated("银", 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gift);
        challengeLayer* d = gift(c.gift);
        EXPECT_EQ(d->handlerValue(), c.gift);
        EXPECT_EQ(d->confirmItem(), nullptr);
        ASSERT_EQ(d->childrenCount(), 1u);
        eng::Node* frame = d->children()[0];
        EXPECT_EQ(frame->position(), Vec2(237, 120));
        eng::Node* inner = frame->children().at(0);
        EXPECT_EQ(inner->position(), Vec2(242, 122));
        std::vector<Item> got;
        float silverX = 0;
        std::string silver;
        for (eng::Node* n : inner->children()) {
            // Each goods item sits in a menu of its own, so it can be tapped; a child that is not
            // a menu is the silver icon.
            if (auto* menu = dynamic_cast<GxMenuEx*>(n)) {
                EXPECT_EQ(menu->priority(), -20);
                eng::Node* item = menu->children().at(0);
                EXPECT_EQ(item->position().y, 75);
                got.push_back({item->tag(), item->position().x, texts(item).at(0)});
            } else {
                silverX = n->position().x;
                silver = texts(n).at(0);
                EXPECT_EQ(static_cast<eng::TextLabel*>(n->children()[0])->color(), kGreen);
            }
        }
        ASSERT_EQ(got.size(), c.items.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].tag, c.items[i].tag);
            EXPECT_EQ(got[i].x, c.items[i].x);
            EXPECT_EQ(got[i].count, c.items[i].count);
        }
        EXPECT_EQ(silverX, c.silverX);
        EXPECT_EQ(silver, c.silver);
        d->removeFromParent(true);
    }
}

TEST_F(ChallengeTest, GiftTipsCloseOnATouchOutsideOnly) {
    installData("1,10,501#2,0,502,0,500\n");
    Probe* below = Probe::create(-19);
    window->addChild(below);
    challengeLayer* d = gift(1);
    eng::RefPtr<challengeLayer> keep(d);
    td().injectTap(1, {400, 200});  // inside 474 × 240
    EXPECT_EQ(d->parent(), opener);
    EXPECT_TRUE(effects().empty());
    // The touch that closes the dialog is swallowed too: the probe behind it sees neither this tap
    // nor the one inside.
    td().injectTap(2, {600, 300});
    EXPECT_EQ(d->parent(), nullptr);
    EXPECT_EQ(effects(), std::vector<std::string>{kClose});
    EXPECT_TRUE(below->events.empty());
}

TEST_F(ChallengeTest, AGiftItemTapOpensItsTipsOverTheDialog) {
    installData("1,10,501#2,0,502,0,500\n");
    registerPictures({{PropTipsLayer::kBackgroundPicture, 266, 387}, {"ui/public/ui_btn_close.png", 40, 40}});
    opener->setPosition(30, 40);  // the tips are placed in the opener's coordinates
    // −21 and −23 enclose the tips' priority of −22, so the first probe must stay silent and the
    // second must see the touch.
    Probe* between = Probe::create(-21);
    Probe* before = Probe::create(-23);
    window->addChild(between);
    window->addChild(before);
    challengeLayer* d = gift(1);
    // The inner picture is 400 × 150 and centred at (242, 122), which puts its origin at (242 −
    // 200, 122 − 75) = (42, 47).
    td().injectTap(1, {30 + 92, 40 + 122});  // the first item's centre: inner origin (42, 47) + (50, 75)

    PropTipsLayer* tips = nullptr;
    for (eng::Node* n : opener->children())
        if (auto* t = dynamic_cast<PropTipsLayer*>(n)) tips = t;
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->zOrder(), 100);
    EXPECT_EQ(tips->itemId(), 501);
    EXPECT_EQ(tips->mode(), PropTipsLayer::kModeNone);
    EXPECT_TRUE(tips->isBuilt());
    EXPECT_EQ(tips->contentSize(), Size(266, 387));
    EXPECT_FALSE(tips->ignoresAnchorForPosition());
    EXPECT_EQ(tips->anchorPoint(), Vec2(0.5f, 0.5f));
    eng::Size win = eng::Director::instance().winSize();
    // The centre of the screen, 25 lower, less the opener's own offset of (30, 40).
    EXPECT_EQ(tips->position(), Vec2(win.width / 2 - 30, win.height / 2 - 25 - 40));
    EXPECT_EQ(effects(), std::vector<std::string>{kClick});
    EXPECT_EQ(d->parent(), opener);

    // The tips take touches two steps before the dialog, and mode 0 stays open on an outside touch.
    between->events.clear();  // the tap on the item, which the menu after it swallowed
    before->events.clear();
    // This point is off the tips and off the dialog, whose corner is at (30, 40); it would close
    // the dialog if it got that far.
    td().injectTap(2, {5, 5});
    EXPECT_EQ(tips->parent(), opener);
    EXPECT_EQ(d->parent(), opener);
    EXPECT_TRUE(between->events.empty());
    EXPECT_FALSE(before->events.empty());
}

TEST_F(ChallengeTest, AnUnknownModeShowsNothingAndClosesOnAnyTouch) {
    heromeet_player_res_s any{};
    challengeLayer* d = shown(challengeLayer::create(Size(376, 274), -20, &any, 7));
    eng::RefPtr<challengeLayer> keep(d);
    EXPECT_EQ(d->childrenCount(), 0u);
    // (100, 100) lies inside the given size, so here, unlike in gift tips, an inside touch closes
    // the dialog as well.
    td().injectTap(1, {100, 100});
    EXPECT_EQ(d->parent(), nullptr);
    EXPECT_TRUE(opener->values.empty());
}

TEST_F(ChallengeTest, NoDialogWhenItsLayerCannotBeMade) {
    confirm_cost_s c{};
    // Makes just the next layer fail, so it is armed again before the second factory is tried.
    eng::Layer::failNextInit();
    EXPECT_EQ(challengeLayer::create(Size(376, 274), -20, &c, challengeLayer::kCost), nullptr);
    eng::Layer::failNextInit();
    EXPECT_EQ(challengeLayer::createWithTag(Size(376, 274), -20, &c, 12), nullptr);
    EXPECT_TRUE(effects().empty());
}

}  // namespace
