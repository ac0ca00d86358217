// The guide popups the HUD opens: the not-enough popup, the use-item popup and the new-function
// popup, with the requests they send.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/records/bag.h"
#include "GameScene/UI/qzGActiveFunWnd.h"
#include "GameScene/UI/qzGUseGoodWnd.h"
#include "GameScene/UI/qzNotEnoughGuideWnd.h"
#include "GuideTest.h"
#include "engine/ui/MenuItem.h"

namespace {

using guide_test::Bytes;
using guide_test::GuideTest;
using guide_test::PostLog;
using guide_test::TouchCounter;

constexpr int kNotEnoughTag = 20140812;

// --- the not-enough popup ---

TEST_F(GuideTest, TheLackPopupLaysOutItsButtonsAndTextsAndLeadsToTheShop) {
    // The notice is posted twice on purpose. The container must still hold exactly one popup, so a
    // repeated notice may not stack a second one over the first.
    makeHud();
    postInt("wm_guide_show_not_enough_guide_wnd", 1);
    postInt("wm_guide_show_not_enough_guide_wnd", 1);
    auto popups = childrenOf<qzNotEnoughGuideWnd>(hud()->popupContainer());
    ASSERT_EQ(popups.size(), 1u);
    qzNotEnoughGuideWnd* popup = popups[0];
    EXPECT_EQ(popup->tag(), kNotEnoughTag);
    EXPECT_EQ(popup->contentSize(), eng::Size(800, 480));
    EXPECT_EQ(popup->opacity(), 0);
    EXPECT_EQ(popup->touchPriority(), -132);
    const eng::Sprite* bg = popup->background();
    EXPECT_EQ(bg->position(), eng::Vec2(400, 240));
    const eng::Sprite* title = pictureIn(bg, "scene/tasksys/task_not_enough_guide_title.png");
    ASSERT_NE(title, nullptr);
    // Title, buttons and message are placed in the background's own coordinates, not the screen's.
    // They share the centre line x = 180: the buttons stand 90 to either side of it, at 270 and
    // 90.
    EXPECT_EQ(title->position(), eng::Vec2(180, 180));
    EXPECT_EQ(title->anchorPoint(), eng::Vec2(0.5f, 0));
    EXPECT_EQ(popup->confirmItem()->position(), eng::Vec2(270, 50));
    EXPECT_EQ(popup->cancelItem()->position(), eng::Vec2(90, 50));
    EXPECT_EQ(texts(popup->confirmItem()), (std::vector<std::string>{"去获取"}));
    EXPECT_EQ(texts(popup->cancelItem()), (std::vector<std::string>{"取消"}));
    const eng::TextLabel* message = labelWith(bg, "物品不足");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->position(), eng::Vec2(180, 134));
    EXPECT_EQ(message->color(), (eng::Color3B{255, 255, 0}));

    // Nothing below the popup gets a touch.
    auto counter = TouchCounter::attach(-131);
    // Lower numbers are served first, so a counter at -131 comes one step after the popup's -132.
    // The tap is in a screen corner, away from the buttons, which shows that the popup holds
    // touches outside its controls too.
    tapAt({20, 20});
    EXPECT_EQ(counter->count, 0);

    auto operate = PostLog::observe("wm_guide_not_enough_guide_operate");
    // The tap takes the popup out of its parent, which may drop the last reference. This one keeps
    // the object alive so that parent() can still be read afterwards; the other tests that close a
    // popup do the same.
    eng::RefPtr<qzNotEnoughGuideWnd> kept(popup);
    tapCentre(popup->confirmItem());
    EXPECT_EQ(popup->parent(), nullptr);
    ASSERT_EQ(operate->count(), 1u);
    // The payload is the number the popup was opened with. The popup itself just reports that
    // choice; the shop is opened in answer to the notice, as the next test shows by posting it
    // without a popup.
    EXPECT_EQ(operate->payloads[0].intValue(), 1);
    EXPECT_EQ(creations("TradeSys"), 1u);
    EXPECT_EQ(SystemWindows::creationsOf("TradeSys")[0].arguments, (std::vector<std::string>{"726x470", "-137"}));
}

TEST_F(GuideTest, TheChoicesOfTheLackPopupOpenTheShopOrTheMoneyTree) {
    makeHud();
    SystemWindows::moneyTreeLayer.install(nullptr);
    me()->level = 99;
    // Each row is a choice followed by the expected number of TradeSys and moneyTreeLayer windows.
    // The row {2, {0, 1}} means that choice 2 opens no shop and one money tree; 4, 5 and 0 open
    // neither.
    const std::vector<std::pair<int, std::vector<size_t>>> cases = {
        {1, {1, 0}}, {2, {0, 1}}, {3, {1, 0}}, {4, {0, 0}}, {5, {0, 0}}, {0, {0, 0}}};
    for (auto [choice, made] : cases) {
        SCOPED_TRACE(choice);
        // The counts are per round and must start afresh here: choice 1 has already made one
        // TradeSys, yet choice 3 expects 1 again and not 2.
        SystemWindows::setRecording(true);
        postInt("wm_guide_not_enough_guide_operate", choice);
        EXPECT_EQ(creations("TradeSys"), made[0]);
        EXPECT_EQ(creations("moneyTreeLayer"), made[1]);
    }
}

TEST_F(GuideTest, TheRechargeAndUnknownLacksAndTheTextForm) {
    makeHud();
    qzNotEnoughGuideWnd* recharge = qzNotEnoughGuideWnd::create(5, 0);
    ASSERT_NE(recharge, nullptr);
    EXPECT_EQ(texts(recharge->confirmItem()), (std::vector<std::string>{"去充值"}));
    EXPECT_NE(labelWith(recharge->background(), "荣誉不足"), nullptr);
    hud()->popupContainer()->addChild(recharge);
    auto operate = PostLog::observe("wm_guide_not_enough_guide_operate");
    // The total is taken just before the tap and compared after it, so windows made earlier do not
    // matter. Choice 5 still posts its notice, but no window follows, in line with the {5, {0, 0}}
    // row above.
    const size_t made = SystemWindows::creations().size();
    tapCentre(recharge->confirmItem());
    ASSERT_EQ(operate->count(), 1u);
    EXPECT_EQ(operate->payloads[0].intValue(), 5);
    EXPECT_EQ(SystemWindows::creations().size(), made);

    // A number with no text of its own still gives a popup, but its confirm button has no caption
    // and the background shows just the cancel text.
    qzNotEnoughGuideWnd* unknown = qzNotEnoughGuideWnd::create(6, 0);
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(texts(unknown->confirmItem()).empty());
    EXPECT_EQ(texts(unknown->background()), (std::vector<std::string>{"取消"}));
    hud()->popupContainer()->addChild(unknown);
    tapCentre(unknown->confirmItem());
    // Confirming an unknown lack does nothing: the popup stays where it is, and the notice count
    // is still the 1 left by the recharge popup.
    EXPECT_EQ(unknown->parent(), hud()->popupContainer());
    EXPECT_EQ(operate->count(), 1u);

    qzNotEnoughGuideWnd* text = qzNotEnoughGuideWnd::create(std::string("确认购买？"), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(texts(text->confirmItem()), (std::vector<std::string>{"确定"}));
    EXPECT_NE(labelWith(text->background(), "确认购买？"), nullptr);
    // The unknown popup is still in the container, so this one is added over it and the tap below
    // has to reach the newer of the two.
    hud()->popupContainer()->addChild(text);
    eng::RefPtr<qzNotEnoughGuideWnd> kept(text);
    auto confirmed = PostLog::observe("ui_wnd_second_confirm_notice");
    bool goneFirst = false;
    // The callback runs while the notice is being posted and notes whether the popup has already
    // left its parent. Listeners may thus count on the popup being gone. The flag starts as false,
    // so a notice that never comes fails the test as well.
    confirmed->onPost = [&](const eng::NotificationPayload&) { goneFirst = text->parent() == nullptr; };
    tapCentre(text->confirmItem());
    EXPECT_EQ(confirmed->count(), 1u);
    EXPECT_TRUE(goneFirst);

    qzNotEnoughGuideWnd* cancelled = qzNotEnoughGuideWnd::create(2, 0);
    hud()->popupContainer()->addChild(cancelled);
    eng::RefPtr<qzNotEnoughGuideWnd> keptToo(cancelled);
    tapCentre(cancelled->cancelItem());
    EXPECT_EQ(cancelled->parent(), nullptr);
}

// Withholds two pictures and registers the rest: the background of the lack popup and the icon of
// item 11001. The two tests on this fixture show the different outcomes, since a lost background
// stops the popup while a lost icon is replaced.
class WithoutPictures : public GuideTest {
protected:
    bool registers(const std::string& name) const override {
        return name != "ui/public/ui_bg_comfirmTips.png" && name != "icon/wq_hs01.png";
    }
};

TEST_F(WithoutPictures, ALackPopupWithoutItsBackgroundIsNotBuilt) {
    makeHud();
    testing_support::LogCapture log;
    postInt("wm_guide_show_not_enough_guide_wnd", 1);
    // No half-built popup may be left in the container. The failure shows up as a single log entry
    // instead.
    EXPECT_TRUE(hud()->popupContainer()->children().empty());
    EXPECT_EQ(log.count("load m_pBK error"), 1u);
}

// --- the use-item popup ---

class UseGoodTest : public GuideTest {
protected:
    void SetUp() override {
        GuideTest::SetUp();
        linkServer();
        me()->role_id = guide_test::kRoleId;
        makeHud();
    }
    // Writes straight into the store's bag list, which takes ownership of the entry. No notice is
    // posted, so an open popup is not told about the new goods and has to look in the bag itself.
    static void putInBag(uint32_t goods, uint16_t cell) {
        auto entry = std::make_unique<bag_goods_s>();
        entry->goods_id = goods;
        entry->cell = cell;
        entry->count = 3;
        entry->type = 1;
        store()->getBagGoodsVec()->push_back(std::move(entry));
    }
    // The payload is a bare pointer to a local array, so the receiver has to read the id and the
    // kind before post() returns. The popup is then looked for in the function layer, not in the
    // popup container.
    qzGUseGoodWnd* open(uint32_t id, uint32_t kind) {
        uint32_t words[2] = {id, kind};
        post("wm_guide_use_good_notice", eng::NotificationPayload::ofPointer(words));
        return only<qzGUseGoodWnd>(hud()->functionLayer());
    }
};

TEST_F(UseGoodTest, ThePopupSlidesInWithItsIconAndUsesTheItemOnce) {
    // Another item comes first in the bag, so the popup must search by goods id. Taking the first
    // entry would send cell 1 instead of 4.
    putInBag(93011, 1);
    putInBag(96101, 4);
    qzGUseGoodWnd* popup = open(96101, 1);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->zOrder(), 10);
    eng::Sprite* bg = popup->background();
    EXPECT_EQ(bg->anchorPoint(), eng::Vec2(1, 0));
    // The anchor is the bottom right corner, so x = 1000 puts the picture's right edge 200 beyond
    // the 800 wide screen. Half a second later that edge rests at 795, just inside it.
    EXPECT_EQ(bg->position(), eng::Vec2(800 + 200, 172));
    advance(500000);
    EXPECT_EQ(bg->position(), eng::Vec2(795, 172));
    EXPECT_EQ(texts(popup->button()), (std::vector<std::string>{"使用"}));
    ASSERT_NE(popup->icon(), nullptr);
    EXPECT_TRUE(popup->icon()->texture()->key().ends_with("icon/cw_kouliang.png"));
    EXPECT_EQ(popup->icon()->position(), eng::Vec2(100, 100));

    auto used = PostLog::observe("mp_hp_change");
    eng::RefPtr<qzGUseGoodWnd> kept(popup);
    tapCentre(popup->button());
    // The second tap must not use the item again: one request and one mp_hp_change are expected
    // for both taps together.
    tapCentre(popup->button());
    auto sent = requestsOf(0x0402, 1);
    ASSERT_EQ(sent.size(), 1u);
    // The last byte is the bag cell, 4 here. The next test puts the same goods in cell 7, and its
    // body differs in that byte alone.
    EXPECT_EQ(bodyOf(sent[0]), (Bytes{0x10, 0x85, 0xEE, 0x65, 0x87, 0x68, 0x04}));
    EXPECT_EQ(used->count(), 1u);
    EXPECT_EQ(popup->parent(), nullptr);
}

TEST_F(UseGoodTest, AGoodsTheBagDoesNotHoldIsNotSentAndOneThatArrivedLaterIsFound) {
    auto used = PostLog::observe("mp_hp_change");
    qzGUseGoodWnd* missing = open(96101, 1);
    ASSERT_NE(missing, nullptr);
    eng::RefPtr<qzGUseGoodWnd> kept(missing);
    tapCentre(missing->button());
    EXPECT_EQ(missing->parent(), nullptr);
    // The popup opens and closes as usual even though the bag lacks the item, but the change
    // notice is held back because nothing was used.
    EXPECT_EQ(used->count(), 0u);

    qzGUseGoodWnd* later = open(96101, 1);
    ASSERT_NE(later, nullptr);
    // The goods arrive after the popup has opened and are still found, so the bag is searched at
    // the tap and not when the popup is built.
    putInBag(96101, 7);
    tapCentre(later->button());
    auto sent = requestsOf(0x0402, 1);
    // This is the first look at the requests in this test, so a count of one also proves that the
    // tap on the missing goods sent nothing.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(bodyOf(sent[0]), (Bytes{0x10, 0x85, 0xEE, 0x65, 0x87, 0x68, 0x07}));
    EXPECT_EQ(used->count(), 1u);
}

TEST_F(UseGoodTest, EquipmentOnlyCloses) {
    // Kind 2 changes the caption to the equipment one and turns the tap into a plain close,
    // without the use request that kind 1 sends.
    qzGUseGoodWnd* popup = open(11001, 2);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(texts(popup->button()), (std::vector<std::string>{"装备"}));
    ASSERT_NE(popup->icon(), nullptr);
    EXPECT_TRUE(popup->icon()->texture()->key().ends_with("icon/wq_hs01.png"));
    eng::RefPtr<qzGUseGoodWnd> kept(popup);
    tapCentre(popup->button());
    EXPECT_EQ(popup->parent(), nullptr);
    EXPECT_TRUE(requestsOf(0x0402, 1, 200).empty());
}

TEST_F(UseGoodTest, OnlyThePictureTakesTouches) {
    qzGUseGoodWnd* popup = open(96101, 1);
    ASSERT_NE(popup, nullptr);
    advance(500000);
    auto below = TouchCounter::attach(5);
    tapAt({300, 300});
    // Unlike the lack popup, this one lets touches beside its picture through, so the game stays
    // playable while it is shown. The first tap raises the count to 1, and the tap on the picture
    // leaves it there.
    EXPECT_EQ(below->count, 1);
    tapNode(popup->background(), {20, 120});
    EXPECT_EQ(below->count, 1);
}

TEST_F(WithoutPictures, AnIconThatCannotBeLoadedTakesTheFallback) {
    makeHud();
    qzGUseGoodWnd* popup = qzGUseGoodWnd::create(11001, 2, 0);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->icon(), nullptr);
    // The popup is still built when the icon's file is missing, with a stock icon in its place, so
    // icon() is not null here.
    EXPECT_TRUE(popup->icon()->texture()->key().ends_with("icon/i_huoxuedan_s.png"));
}

// --- the new-function popup ---

TEST_F(GuideTest, ANewFunctionShowsItsButtonAndItsFirstTapLeadsToItsGuide) {
    makeHud();
    // The first argument is the function and the third is the mode: 1 announces a function, while
    // the gift bag test further down passes 2.
    qzGActiveFunWnd* popup = qzGActiveFunWnd::create(5, {0, 0}, 1, 0);
    ASSERT_NE(popup, nullptr);
    hud()->addChild(popup, 128);
    EXPECT_EQ(popup->opacity(), 80);
    EXPECT_EQ(popup->color(), (eng::Color3B{0, 0, 0}));
    EXPECT_EQ(popup->contentSize(), eng::Size(800, 480));
    EXPECT_TRUE(popup->background()->texture()->key().ends_with("scene/tasksys/open_function_bg.png"));
    ASSERT_NE(popup->picture(), nullptr);
    EXPECT_TRUE(popup->picture()->texture()->key().ends_with("ui/SecondMenuLayer/ui_btn_pet.png"));
    EXPECT_FLOAT_EQ(popup->picture()->scale(), 0.7f);
    EXPECT_EQ(popup->picture()->position(), eng::Vec2(400, 240));
    EXPECT_EQ(popup->picture()->childrenCount(), 1u);  // the sparkle
    EXPECT_TRUE(texts(popup).empty());

    auto below = TouchCounter::attach(-440);
    auto before = PostLog::observe("wm_before_guide_active_func_notice");
    eng::RefPtr<qzGActiveFunWnd> kept(popup);
    tapAt({10, 10});
    // The corner is enough; the button picture need not be hit. Neither tap may reach the counter,
    // and the two together report function 5 just once.
    tapAt({10, 10});
    EXPECT_EQ(below->count, 0);
    ASSERT_EQ(before->count(), 1u);
    EXPECT_EQ(before->payloads[0].intValue(), 5);
    EXPECT_EQ(popup->parent(), nullptr);

    // Function 18 has a background but no picture, so code that uses picture() has to allow for
    // null.
    qzGActiveFunWnd* bare = qzGActiveFunWnd::create(18, {0, 0}, 1, 0);
    ASSERT_NE(bare, nullptr);
    EXPECT_NE(bare->background(), nullptr);
    EXPECT_EQ(bare->picture(), nullptr);
}

TEST_F(GuideTest, NewEquipmentIsWornAndTheTrackerGoesOn) {
    linkServer();
    me()->role_id = guide_test::kRoleId;
    makeHud();
    // The tracker is expected to exist after this notice. The gift bag test leaves the notice out
    // and has no tracker.
    post("PlayerInfo", eng::NotificationPayload::ofInt(0));
    auto* tracker = dynamic_cast<RecordedWindow*>(hud()->taskTracker());
    ASSERT_NE(tracker, nullptr);
    // This call ends in 0 while the one expected after the tap ends in 1, so the final check
    // cannot be met by the test's own call.
    tracker->autoDoTask(17003, 4, 1, 0);
    SystemWindows::qzCTaskTipView.m_nCurTaskID = 17003;
    postInt("wm_guide_open_equip_notice", 11001);
    qzGActiveFunWnd* popup = only<qzGActiveFunWnd>(hud());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->zOrder(), 128);
    EXPECT_EQ(popup->mode(), qzGActiveFunWnd::kModeEquipment);
    EXPECT_TRUE(popup->background()->texture()->key().ends_with("scene/tasksys/equip_equip_bg.png"));
    EXPECT_TRUE(popup->picture()->texture()->key().ends_with("icon/wq_hs01.png"));
    const eng::TextLabel* name = labelWith(popup, "恭喜获得华山铁剑");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->fontSize(), 18);
    EXPECT_EQ(name->position(), eng::Vec2(400, 240 - 105 + 36));
    const eng::TextLabel* hint = labelWith(popup, "点击穿戴装备");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->fontSize(), 16);
    EXPECT_EQ(hint->color(), (eng::Color3B{255, 255, 0}));
    eng::RefPtr<qzGActiveFunWnd> kept(popup);
    tapAt({10, 10});
    auto sent = requestsOf(0x0202, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(bodyOf(sent[0]), (Bytes{0x00, 0x87, 0x68, 0xD5, 0x79}));
    EXPECT_EQ(popup->parent(), nullptr);
    EXPECT_TRUE(tracker->called("autoDoTask(17003, 4, 1, 1)"));
}

TEST_F(GuideTest, TheGiftBagNamesItsLevelAndIsCollectedWithoutATracker) {
    linkServer();
    me()->role_id = guide_test::kRoleId;
    makeHud();
    // The level in the text is rounded down to a multiple of ten. The pair 19 and 20 sits on
    // either side of a step: 19 gives 10, 20 gives 20.
    for (auto [level, text] : {std::pair{19, "恭喜获得10级礼包"}, std::pair{20, "恭喜获得20级礼包"}}) {
        // The level has to be set before create(), because the text is already in place when the
        // popup is returned.
        me()->level = static_cast<uint16_t>(level);
        qzGActiveFunWnd* popup = qzGActiveFunWnd::create(0, {0, 0}, 2, 0);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->background()->texture()->key().ends_with("scene/tasksys/open_gift_bag_bg.png"));
        EXPECT_EQ(popup->background()->childrenCount(), 1u);  // the sparkle
        EXPECT_NE(labelWith(popup, text), nullptr) << text;
        EXPECT_NE(labelWith(popup, "点击领取礼包"), nullptr);
    }
    me()->level = 19;
    qzGActiveFunWnd* popup = qzGActiveFunWnd::create(0, {0, 0}, 2, 0);
    hud()->addChild(popup, 128);
    eng::RefPtr<qzGActiveFunWnd> kept(popup);
    // Guards the point of the test: with no tracker instance, the tap must still send the request
    // and close the popup.
    ASSERT_EQ(SystemWindows::qzCTaskTipView.getInstance(), nullptr);
    tapAt({10, 10});
    auto sent = requestsOf(0x0663, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(bodyOf(sent[0]), (Bytes{0x00, 0x87, 0x68, 0x13}));
    EXPECT_EQ(popup->parent(), nullptr);
}

TEST_F(GuideTest, TheEquipmentGuideOpensNothingAtLevel30) {
    makeHud();
    me()->level = 30;
    postInt("wm_guide_open_equip_notice", 11001);
    EXPECT_TRUE(childrenOf<qzGActiveFunWnd>(hud()).empty());
    me()->level = 29;
    // One level lower the popup opens, even with 0 as the equipment id. The count of 1 also shows
    // that the notice at level 30 left nothing behind.
    postInt("wm_guide_open_equip_notice", 0);
    EXPECT_EQ(childrenOf<qzGActiveFunWnd>(hud()).size(), 1u);
}

TEST_F(GuideTest, TheUnwiredAnimationCallbackReportsTheFunction) {
    makeHud();
    qzGActiveFunWnd* popup = qzGActiveFunWnd::create(7, {0, 0}, 1, 0);
    hud()->addChild(popup, 128);
    eng::RefPtr<qzGActiveFunWnd> kept(popup);
    auto active = PostLog::observe("wm_guide_active_func_notice");
    // The callback accepts a null sender. It posts wm_guide_active_func_notice directly, whereas a
    // tap posts the wm_before_ notice, and it closes the popup as well.
    popup->callBackAnim(nullptr);
    ASSERT_EQ(active->count(), 1u);
    EXPECT_EQ(active->payloads[0].intValue(), 7);
    EXPECT_EQ(popup->parent(), nullptr);
}

}  // namespace
