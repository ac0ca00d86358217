// Every claim and paid control of the award and event windows against the stand-in's refusals
// ("fail" lines): a double tap sends one request, the refusal changes nothing and sounds no award,
// and the control sends again once the answer came or, without one, after the time-out.

#include <functional>

#include "CompetitionTest.h"
#include "DiceTest.h"
#include "GameScene/ActivitySys/MigrationIndexLayer.h"
#include "GameScene/ActivitySys/MigrationQianKunLayer.h"
#include "GameScene/ActivitySys/OfflinePracticeLayer.h"
#include "GameScene/ActivitySys/PayAwardLayer.h"
#include "GameScene/ActivitySys/PayLayer.h"
#include "GameScene/ActivitySys/activeAwardLayer.h"
#include "GameScene/ActivitySys/competitiveSys.h"
#include "GameScene/ActivitySys/levelAwardLayer.h"
#include "GameScene/ActivitySys/moneyTreeLayer.h"
#include "GameScene/ActivitySys/qzAchievementRecordWnd.h"
#include "GameScene/ActivitySys/qzVipSysWnd.h"
#include "GameScene/UI/qzNotEnoughGuideWnd.h"
#include "Net/PendingRequest.h"
#include "engine/base/String.h"
#include "engine/platform/Analytics.h"
#include "support/LogCapture.h"
#include "engine/ui/ControlButton.h"

namespace activity_test {
namespace {

// heard() compares whole effect paths, so this has to equal the played path exactly.
constexpr const char* kAwardSound = "music/effect/lingqujiangli.mp3";

class ClaimsTest : public CompetitionTest {
public:
    void SetUp() override {
        // The base fixture comes first. The observer is set up here, before any window exists, so
        // hudTips holds every such post of the test.
        CompetitionTest::SetUp();
        ActivityPictures::registerEventPictures();
        DiceTest::registerDicePictures();
        hudTips = PostLog::observe("wm_task_show_uilayer_tips");
    }
    void TearDown() override {
        // The window references are dropped before the base fixture is torn down, so no window is
        // kept alive by this class past that point.
        current.reset();
        rewards.reset();
        CompetitionTest::TearDown();
    }
    std::string scenarioLines() const override {
        // The values make each control usable, so that a tap really sends: a streak of 6 for the
        // arena award, two free shakes for the tree, two gift rows for the dice board. Each "fail"
        // line then turns one command's claim into a refusal.
        return "player level 35\n"
               "player bag_yuanbao 1000\n"
               "money_tree free_left 2\n"
               "dice_gift 0\n"
               "dice_gift 0\n"
               "offline 3725 4200 7260\n"
               "arena win_streak 6\n"
               "fail 0x0641\nfail 0x0433\nfail 0x0668\nfail 0x0664\nfail 0x0666\nfail 0x0663\nfail 0x0291\n"
               "fail 0x0655\nfail 0x0644\nfail 0x0671\nfail 0x0430\n";
    }

    template <class T>
    T* keep(T* window) {
        // A window that could not be built is recorded as a failure and returned as null, and
        // current keeps its earlier value.
        EXPECT_NE(window, nullptr);
        if (!window) return nullptr;
        current = window;
        scene()->addChild(window);
        return window;
    }
    // The window of the row under test.
    template <class T>
    T* shown() const {
        // Gives null when current holds a window of another type. The rows use the result
        // directly, so a row has to ask for the same type that its open step kept.
        return dynamic_cast<T*>(current.get());
    }
    // The rewards window with the tab shown.
    eng::Layer* rewardsTab(int tab) {
        // The rewards window goes into its own member and not into current, so rows that use its
        // tabs reach it through rewards, not through shown().
        rewards = ActivitySys::create({726, 470}, kPriority);
        scene()->addChild(rewards.get());
        return rewards->tabLayer(tab);
    }
    static eng::MenuItem* firstItem(const eng::Node* menu) {
        // A missing menu, an empty one and a first child that is no menu item all give null, which
        // lets a row also use this to check that an item is still there.
        return menu && !menu->children().empty() ? dynamic_cast<eng::MenuItem*>(menu->children().front()) : nullptr;
    }
    static eng::MenuItem* claimOf(const eng::Node* tab) {
        // The tab itself must exist, as it is used without a check; a tab without a claim menu
        // gives null.
        return firstItem(tab->getChildByTag(activity_kit::kClaimButtonTag));
    }
    // Polls until a reply to the command has been dispatched (a mark of the test's own is freed by
    // the same reply as the window's).
    static bool answered(const PendingRequest& probe) { return pollUntil([&] { return !probe.pending(); }); }
    static bool heard(const char* sound) {
        // The list is copied once so that both iterators belong to the same container.
        const auto e = effects();
        return std::find(e.begin(), e.end(), sound) != e.end();
    }
    std::vector<std::string> hudTexts() const {
        std::vector<std::string> out;
        // Payloads that are not strings are skipped, so the size of the result can be smaller than
        // the number of posts.
        for (const auto& p : hudTips->payloads)
            if (auto* s = dynamic_cast<eng::String*>(p.object())) out.push_back(s->str());
        return out;
    }

    eng::RefPtr<eng::Node> current;
    eng::RefPtr<ActivitySys> rewards;
    eng::RefPtr<PostLog> hudTips;
};

// One row of the table test. The steps are functions taking the fixture, because the window does
// not exist until open runs and has to be looked up again at each later step.
struct Control {
    const char* name;
    uint16_t cmd;
    // Builds the window; its requests of the command until then, answered.
    std::function<void(ClaimsTest&)> open;
    std::function<void(ClaimsTest&)> tap;
    // Whether the stand-in answers the refusal at all (a refused server-opening claim gets none).
    bool answered;
    // What the refusal left: the state as it was, the tip.
    std::function<void(ClaimsTest&)> refused;
};

// Holds the table of controls, one row for each "fail" line of the scenario. Adding a control
// takes a row here and a "fail" line there.
class ClaimTable : public ClaimsTest {
protected:
    // The controls, each a window of its own.
    std::vector<Control> controls() {
        std::vector<Control> out;
        out.push_back({"money tree", 0x0641,
                       [](ClaimsTest& t) { t.keep(moneyTreeLayer::create({296, 406}, kPriority, 0)); },
                       [](ClaimsTest& t) { press(t.shown<moneyTreeLayer>()->shakeButton()); }, true,
                       [](ClaimsTest& t) {
                           // The refusal must leave the two free shakes of the scenario untouched
                           // and start no tree animation.
                           EXPECT_EQ(tips().back(), "元宝不足！");
                           EXPECT_EQ(store()->getMoneyTreeInfoStruct()->free_left, 2u);
                           EXPECT_EQ(t.shown<moneyTreeLayer>()->getChildByTag(moneyTreeLayer::kAnimationTag), nullptr);
                       }});
        out.push_back({"first recharge", 0x0433,
                       [](ClaimsTest& t) {
                           // Built in the unclaimed state, so that the window offers its claim
                           // item; after the refusal the window must still be in the scene.
                           t.keep(PayAwardLayer::create(kPriority, PayAwardLayer::kUnclaimed));
                       },
                       [](ClaimsTest& t) { press(t.shown<PayAwardLayer>()->claimItem()); }, true,
                       [](ClaimsTest& t) { EXPECT_EQ(t.shown<PayAwardLayer>()->parent(), scene()); }});
        out.push_back({"liveness tier", 0x0668,
                       [](ClaimsTest& t) {
                           t.rewardsTab(3);
                           // An answer is injected by hand with 75 as its first value and zeros
                           // after it, so that the first tier, tag 10 on the award panel, has an
                           // item to press.
                           wire::Record r;
                           for (uint16_t v : {75, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) r.u(v);
                           reply(0xF667, r);
                       },
                       [](ClaimsTest& t) { press(firstItem(dynamic_cast<activeAwardLayer*>(t.rewards->tabLayer(3))->awardPanel()->getChildByTag(10))); },
                       true,
                       [](ClaimsTest& t) {
                           EXPECT_EQ(tips().back(), "领取失败！");
                           // The tier must still have a pressable item, since a refused claim
                           // leaves it open.
                           EXPECT_NE(firstItem(dynamic_cast<activeAwardLayer*>(t.rewards->tabLayer(3))->awardPanel()->getChildByTag(10)), nullptr);
                       }});
        out.push_back({"sign-in", 0x0664, [](ClaimsTest& t) { t.rewardsTab(1); },
                       [](ClaimsTest& t) { press(claimOf(t.rewards->tabLayer(1))); }, true,
                       [](ClaimsTest&) {
                           EXPECT_EQ(tips().back(), "您今天已签到！");
                           // Both records of the sign-in, the day value and the count derived from
                           // the liveness data, have to stay at zero.
                           EXPECT_EQ(store()->getActiveResStruct()->signin_days, 0);
                           EXPECT_EQ(store()->getActiveLivenessRes()->signin_times(), 0);
                       }});
        out.push_back({"login gift", 0x0666,
                       [](ClaimsTest& t) {
                           // The login state is put into the store before the tab is opened, so
                           // the tab finds it when it is built. The refusal must leave
                           // login_awards at the 1 set here.
                           store()->getActiveResStruct()->login_days = 3;
                           store()->getActiveResStruct()->login_awards = 1;
                           t.rewardsTab(0);
                       },
                       [](ClaimsTest& t) { press(claimOf(t.rewards->tabLayer(0))); }, true,
                       [](ClaimsTest&) {
                           EXPECT_EQ(tips().back(), "领取失败！");
                           EXPECT_EQ(store()->getActiveResStruct()->login_awards, 1);
                       }});
        out.push_back({"level gift", 0x0663,
                       [](ClaimsTest& t) {
                           // Stored award state 1 and player level 35 leave a gift to claim on the
                           // level tab. The check afterwards is that entry 2 has not become
                           // claimed.
                           store()->getActiveResStruct()->level = 1;
                           me()->level = 35;
                           t.rewardsTab(2);
                       },
                       [](ClaimsTest& t) { press(claimOf(t.rewards->tabLayer(2))); }, true,
                       [](ClaimsTest& t) {
                           EXPECT_EQ(tips().back(), "领取失败！");
                           EXPECT_FALSE(dynamic_cast<levelAwardLayer*>(t.rewards->tabLayer(2))->claimed(2));
                       }});
        out.push_back({"server-opening award", 0x0291,
                       [](ClaimsTest& t) {
                           // Announces award 3 with state 0 before the window is created. Touching
                           // the second category then fills the award list whose first row holds
                           // the button.
                           reply(0xF290, wire::Record().u(3).u(0));
                           t.keep(qzAchievementRecordWnd::create(0));
                           t.shown<qzAchievementRecordWnd>()->tableCellTouched(t.shown<qzAchievementRecordWnd>()->categoryList(), t.shown<qzAchievementRecordWnd>()->categoryList()->cellAtIndex(1));
                       },
                       [](ClaimsTest& t) {
                           // The button sits two levels down, in the menu of the row's cell, and
                           // is looked up afresh at each tap.
                           qzTableViewCell* row = t.shown<qzAchievementRecordWnd>()->awardList()->cellAtIndex(0);
                           press(dynamic_cast<eng::MenuItem*>(row->getChildByTag(qzAchievementRecordWnd::kMenuTag)
                                                                  ->getChildByTag(qzAchievementRecordWnd::kButtonTag)));
                       },
                       false, [](ClaimsTest&) { EXPECT_EQ(store()->m_ActivityAwardResponseMap.at(3)->state, 0); }});
        out.push_back({"win streak", 0x0655,
                       [](ClaimsTest& t) {
                           t.keep(competitiveSys::create({726, 470}, kPriority));
                           ASSERT_TRUE(pollUntil([&t] { return t.shown<competitiveSys>()->claimed() == 0 && t.shown<competitiveSys>()->glows(0); }));
                       },
                       [](ClaimsTest& t) { press(t.shown<competitiveSys>()->claimButton()); }, true,
                       [](ClaimsTest& t) {
                           EXPECT_EQ(tips().back(), "领取失败：未达到领取条件！");
                           EXPECT_EQ(t.shown<competitiveSys>()->claimed(), 0);
                           EXPECT_TRUE(t.shown<competitiveSys>()->glows(0));
                       }});
        out.push_back({"dice-board gift", 0x0644,
                       [](ClaimsTest& t) {
                           // Opening this window sends 0x0644 itself to fetch the list. The test's
                           // own mark, begun before the window is created, shows when that answer
                           // has come, so the list request is not taken for the claim.
                           PendingRequest list;
                           list.begin(0x0644);
                           t.keep(MigrationIndexLayer::create(MigrationQianKunLayer::kListWindow, kPriority - 11,
                                                                     MigrationIndexLayer::kRewardMode));
                           ASSERT_TRUE(answered(list));
                       },
                       [](ClaimsTest& t) {
                           // The handler is called directly with the release event, in place of a
                           // press. Row 1 must still hold a button at each tap, also while a claim
                           // is under way.
                           auto* claim = dynamic_cast<eng::ControlButton*>(
                               t.shown<MigrationIndexLayer>()->rewardRow(1)->getChildByTag(MigrationIndexLayer::kClaimTag));
                           ASSERT_NE(claim, nullptr) << "row 1 claimable";
                           t.shown<MigrationIndexLayer>()->GetRewardReq(claim, eng::ControlEvent::TouchUpInside);
                       },
                       true,
                       [](ClaimsTest& t) {
                           EXPECT_NE(dynamic_cast<eng::ControlButton*>(
                                         t.shown<MigrationIndexLayer>()->rewardRow(1)->getChildByTag(MigrationIndexLayer::kClaimTag)),
                                     nullptr);
                       }});
        out.push_back({"free offline option", 0x0671,
                       [](ClaimsTest& t) {
                           *store()->getOfflinePractice() = offline_practice_res_s{3725, 4200, 7260};
                           // The store gets the same three numbers as the "offline" line, so the
                           // 4200 waiting experience can be compared after the refusal.
                           t.keep(OfflinePracticeLayer::create(kPriority));
                       },
                       [](ClaimsTest& t) {
                           press(dynamic_cast<eng::MenuItem*>(
                               t.shown<OfflinePracticeLayer>()->getChildByTag(OfflinePracticeLayer::kOptionMenuTag)->getChildByTag(10)));
                       },
                       true,
                       [](ClaimsTest& t) {
                           // This refusal appears in the window's own message, not among the tips,
                           // and its text is taken from the string table.
                           EXPECT_EQ(t.shown<OfflinePracticeLayer>()->message(), XMLParser::textOf(store()->getStrXML(), "gold_not_enough"));
                           EXPECT_EQ(store()->getOfflinePractice()->exp_waiting, 4200u);
                       }});
        out.push_back({"VIP purchase", 0x0430,
                       [](ClaimsTest& t) {
                           // The window asks for its state with the same command as the purchase.
                           // Waiting for that answer first keeps the later probe from being freed
                           // by the state reply.
                           PendingRequest state;
                           state.begin(0x0430);
                           t.keep(qzVipSysWnd::create(kPriority));
                           ASSERT_TRUE(answered(state));
                       },
                       [](ClaimsTest& t) {
                           // A purchase takes three presses: the tab, the open item and the
                           // confirm item of the popup. If no popup is there the third press is
                           // left out, so a blocked second tap simply ends early.
                           press(t.shown<qzVipSysWnd>()->tab(2));
                           press(t.shown<qzVipSysWnd>()->openItem());
                           for (eng::Node* c : t.shown<qzVipSysWnd>()->children())
                               if (auto* popup = dynamic_cast<qzNotEnoughGuideWnd*>(c)) press(popup->confirmItem());
                       },
                       true,
                       [](ClaimsTest& t) {
                           // The refusal text arrives through the HUD notification, so it is read
                           // from hudTexts() and not from tips().
                           EXPECT_EQ(t.hudTexts().back(), "元宝不足！");
                           EXPECT_EQ(me()->vip_level, 0);
                       }});
        return out;
    }
};

TEST_F(ClaimTable, EachControlSendsOnceUntilItsRefusalOrTheTimeOut) {
    // The lambdas of a row share its window through these locals, so the rows are run in place.
    for (Control& c : controls()) {
        SCOPED_TRACE(c.name);
        // Sounds are cleared for each row, so the award sound check further down covers this row
        // alone.
        eng::AudioRecorder::current()->clearCalls();
        c.open(*this);
        // Requests sent while opening are counted first. For a window that sent one, the counts go
        // 1 after opening, 2 after the double tap, 3 after the refusal and 4 after the time-out.
        const size_t before = requestsOf(c.cmd).size();
        c.tap(*this);
        c.tap(*this);  // within the same frame: the answer cannot have come
        ASSERT_EQ(requestsOf(c.cmd, before + 1).size(), before + 1);
        // Asks for one request more than allowed, with a short limit, so that a second one would
        // have had time to show up.
        EXPECT_EQ(requestsOf(c.cmd, before + 2, 100).size(), before + 1) << "a double tap sends once";
        size_t sent = before + 1;
        if (c.answered) {
            // The probe has to begin before the poll that dispatches the reply; the same reply
            // then frees the probe and the window's own mark.
            PendingRequest probe;
            probe.begin(c.cmd);
            ASSERT_TRUE(answered(probe));
            c.refused(*this);
            c.tap(*this);
            // The comparison takes sent by reference, so it sees the raised value whichever
            // argument is evaluated first.
            EXPECT_EQ(requestsOf(c.cmd, ++sent).size(), sent) << "the refusal frees the control";
        } else {
            // The condition never holds, so this polls for the full limit and would dispatch any
            // answer that did come.
            pollUntil([] { return false; });  // nothing comes back
            c.refused(*this);
        }
        // Checked after both branches, so neither a refusal nor a missing answer may have played
        // the award sound.
        EXPECT_FALSE(heard(kAwardSound));
        // Unanswered (no poll) for five seconds: the control may send again.
        c.tap(*this);
        // The tap just before the time-out must add nothing: in both branches a request is still
        // open, from the retry after the refusal or from the first tap.
        EXPECT_EQ(requestsOf(c.cmd, sent + 1, 100).size(), sent);
        // Moves the test clock by exactly the time-out, so the row does not wait in real time.
        eng::Clock::advance(PendingRequest::kTimeoutMicros);
        c.tap(*this);
        EXPECT_EQ(requestsOf(c.cmd, ++sent).size(), sent) << "the time-out frees the control";
        // Lets the replies still on their way arrive while this row's window exists, so they
        // cannot reach the window of the next row.
        pollUntil([] { return false; });
        current.reset();
        // Removal changes the scene's child list, so the loop runs over a copy.
        for (eng::Node* n : std::vector<eng::Node*>(scene()->children().begin(), scene()->children().end()))
            n->removeFromParent();
        rewards.reset();
    }
}

// A process without a JVM: the bridge reaches no id of the Java side, so no order is asked for and no
// charge reported; the HUD says the payment failed, and the pack may be tapped again at once.
TEST_F(ClaimsTest, WithoutTheJavaSideARechargeAsksNoOrderAndReportsNoCharge) {
    // The analytics recorder is shared by the process, so calls recorded by earlier tests are
    // dropped first.
    eng::Analytics::shared().clear();
    auto* pay = keep(PayLayer::create(kPriority));
    ASSERT_FALSE(pay->packButtons().empty());
    // Capture starts after the window is built, so the counts below belong to the press alone.
    testing_support::LogCapture log;
    press(pay->packButtons()[0]);
    EXPECT_EQ(log.count("post url"), 0u);
    // The lookup fails once and the order request is not reached, which is why no "post url" line
    // appears.
    EXPECT_EQ(log.count("getSpId() func not exist!"), 1u);
    EXPECT_EQ(log.count("----onCharge"), 0u);
    for (const auto& c : eng::Analytics::shared().calls()) EXPECT_NE(c.op, "onCharge");
    EXPECT_EQ(hudTexts(), std::vector<std::string>{"操作失败"});
    press(pay->packButtons()[0]);
    // No time passes and no answer comes between the presses, so a second message shows that the
    // failed attempt left no request mark behind.
    EXPECT_EQ(hudTexts().size(), 2u) << "nothing was handed on: the pack is free again";
}

}  // namespace
}  // namespace activity_test
