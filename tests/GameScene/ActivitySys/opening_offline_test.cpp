// The server-opening awards window and the offline practice window.

#include "ActivityTest.h"
#include "Common/records/task.h"
#include "GameScene/ActivitySys/OfflinePracticeLayer.h"
#include "GameScene/ActivitySys/qzAchievementRecordWnd.h"
#include "UIComponent/challengeLayer.h"

namespace activity_test {
namespace {

// --- server-opening awards ---

class OpeningAwardsTest : public ActivityTest {
protected:
    qzAchievementRecordWnd* open() {
        if (wnd) wnd->removeFromParent();
        wnd = qzAchievementRecordWnd::create(0);
        EXPECT_NE(wnd.get(), nullptr);
        scene()->addChild(wnd.get());
        return wnd.get();
    }
    // An award's id and its state: 0 can be claimed, 1 is done.
    static wire::Record award(uint32_t id, uint8_t state) { return wire::Record().u(id).u(state); }
    std::vector<int> counts() const {
        // The categories are walked in ascending number, so the result lists the counts in that
        // order.
        std::vector<int> out;
        for (const auto& [n, c] : wnd->categories()) out.push_back(c.count);
        return out;
    }
    qzTableViewCell* awardRow(unsigned i) const { return wnd->awardList()->cellAtIndex(i); }
    eng::MenuItemSprite* claimOf(qzTableViewCell* row) const {
        // The button sits two levels down, in the row's menu, and its state label is in turn a
        // child of the button. The lookups assume a complete row and do not check for null.
        return dynamic_cast<eng::MenuItemSprite*>(
            row->getChildByTag(qzAchievementRecordWnd::kMenuTag)->getChildByTag(qzAchievementRecordWnd::kButtonTag));
    }
    std::string stateOf(qzTableViewCell* row) const {
        return dynamic_cast<eng::TextLabel*>(claimOf(row)->getChildByTag(qzAchievementRecordWnd::kStateTag))->getString();
    }
    eng::RefPtr<qzAchievementRecordWnd> wnd;
};

TEST_F(OpeningAwardsTest, CategoriesWithTheirClaimableCounts) {
    reply(0xF290, {award(1, 0), award(2, 1), award(3, 0), award(4, 2)});
    open();
    std::vector<int> numbers;
    for (const auto& [n, c] : wnd->categories()) numbers.push_back(n);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
    // Only state 0 counts as claimable. Award 1 gives the first category its 1 and award 3 the
    // second; awards 2 and 4, in states 1 and 2, add nothing.
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(wnd->categories().at(1).name, "开服冲级");
    EXPECT_EQ(wnd->chosenCategory(), 1);
    EXPECT_EQ(wnd->highlightedRow(), 0);
    // The category's row shows its claimable count next to the name.
    EXPECT_TRUE(labelWith(wnd->categoryList()->cellAtIndex(0), "1"));
    ASSERT_NE(awardRow(1), nullptr);
    // The state sets both the caption and whether the button can be pressed: claimable is enabled,
    // done is disabled.
    EXPECT_EQ(stateOf(awardRow(0)), "可提交");
    EXPECT_TRUE(claimOf(awardRow(0))->isEnabled());
    EXPECT_EQ(stateOf(awardRow(1)), "完成");
    EXPECT_FALSE(claimOf(awardRow(1))->isEnabled());
}

TEST_F(OpeningAwardsTest, AnAwardNeverReportedIsInProgress) {
    // No 0xF290 has arrived, so no award has a state. That must read as in progress and not as
    // state 0, which would offer it for claiming.
    open();
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(stateOf(awardRow(0)), "进行中");
    EXPECT_FALSE(claimOf(awardRow(0))->isEnabled());
}

TEST_F(OpeningAwardsTest, ClaimingAnAward) {
    reply(0xF290, {award(3, 0)});
    open();
    // Goes straight to the table's touch callback. Row 1 is the second category, whose first award
    // is number 3.
    wnd->tableCellTouched(wnd->categoryList(), wnd->categoryList()->cellAtIndex(1));
    EXPECT_EQ(wnd->chosenCategory(), 2);
    press(claimOf(awardRow(0)));
    const std::vector<std::string> pressed = effects();
    EXPECT_EQ(pressed.back(), "music/effect/dianji.mp3");
    EXPECT_EQ(std::count(pressed.begin(), pressed.end(), "music/effect/lingqujiangli.mp3"), 0)
        << "the award is heard once given";
    // The request ends in the id of the award pressed, 3.
    EXPECT_EQ(bodies(0x0291, 1), (std::vector<Bytes>{Bytes{0x00, 0x87, 0x69, 0x03}}));
    // Only this answer marks the award done, plays the reward sound and lowers the category's
    // count. The press alone changed none of it.
    reply(0xF291, {award(3, 1)});
    EXPECT_EQ(effects().back(), "music/effect/lingqujiangli.mp3");
    EXPECT_EQ(stateOf(awardRow(0)), "完成");
    EXPECT_FALSE(claimOf(awardRow(0))->isEnabled());
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0}));

    // A fresh state list makes award 3 claimable again, which gives the next answer a count that
    // it could wrongly alter.
    reply(0xF290, {award(3, 0)});
    EXPECT_EQ(counts(), (std::vector<int>{0, 1, 0}));
    // An unknown id must neither add an entry nor touch the counts or rows shown.
    reply(0xF291, {award(99, 1)});  // an award the map lacks
    EXPECT_EQ(counts(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(stateOf(awardRow(0)), "可提交");
}

TEST_F(OpeningAwardsTest, RowsFromTheTable) {
    replaceTable("csv/activity_award_response.csv",
                 "back_id,back_reward_type,back_name,back_desc,back_one,back_two,back_three\n"
                 "int,int,string,string,string,string,string\n"
                 "a,b,c,d,e,f,g\n"
                 "9,1,甲,九,1#5,123,\n"
                 "4,1,乙,四,2#6,3#7,4#8\n"
                 "9,1,丙,重复,1#1,,\n"
                 "6,12,丁,出界,1#1,,\n"
                 ",1,戊,无号,1#1,,\n"
                 "5,1,己,五,99501#1,97101#2,97199#3\n");
    // Adds goods 97199, modelled on 97101 but with 5, for the third icon of award 5.
    appendGoods(goodsRowLike("97101", "97199", 5));
    open();
    EXPECT_EQ(wnd->categories().size(), 1u);
    const auto& awards = wnd->awardsOf(1);
    std::vector<int> ids;
    for (const auto& [id, a] : awards) ids.push_back(id);
    // Ids come out sorted whatever the table's order. The second row for 9 is dropped in favour of
    // the first, and so are the row in category 12 and the row without an id.
    EXPECT_EQ(ids, (std::vector<int>{4, 5, 9}));
    EXPECT_EQ(awards.at(9).description, "九");
    EXPECT_EQ(awards.at(9).itemIds[1], 0);
    // A piece without "#" is kept as a count with item id 0: "123" gives id 0 and count 123.
    EXPECT_EQ(awards.at(9).counts[1], 123);
    EXPECT_TRUE(wnd->awardsOf(12).empty());

    // Currencies 1 to 4 with their pictures.
    qzTableViewCell* four = awardRow(0);
    std::vector<eng::Size> icons;
    // The icons of a row carry the tags 1008, 1010 and 1012, that is 1008 + 2k. Each currency's
    // picture has its own size, so the sizes tell which one was drawn.
    for (int tag : {1008, 1010, 1012}) icons.push_back(sizeOf(four->getChildByTag(tag)));
    EXPECT_EQ(icons, (std::vector<eng::Size>{{53, 53}, {54, 54}, {55, 55}}));
    EXPECT_EQ(four->getChildByTag(1008)->position().x, 160);
    EXPECT_EQ(four->getChildByTag(1012)->position().x, 294);
    // Goods of qualities 3, 4 and 5 glow.
    qzTableViewCell* five = awardRow(1);
    const char* firstFrames[] = {"a_zbpz_l_0.png", "a_zbpz_z_0.png", "a_zbpz_c_0.png"};
    for (int k = 0; k < 3; ++k) {
        eng::Node* icon = five->getChildByTag(1008 + 2 * k);
        ASSERT_NE(icon, nullptr) << k;
        auto* glow = dynamic_cast<eng::Sprite*>(icon->getChildByTag(5));
        ASSERT_NE(glow, nullptr) << k;
        // Runs inside the loop, so the third glow is checked after three frames, about 50 ms, and
        // must still be showing the first frame of its animation.
        advance(16667);
        EXPECT_TRUE(glow->isFrameDisplayed(eng::SpriteFrameCache::shared().spriteFrameByName(firstFrames[k]))) << k;
    }
    // "123" without "#": no icon.
    qzTableViewCell* nine = awardRow(2);
    EXPECT_NE(nine->getChildByTag(1008), nullptr);
    // Id 0 draws nothing, while the first piece, "1#5", still gets its icon.
    EXPECT_EQ(nine->getChildByTag(1010), nullptr);
}

TEST_F(OpeningAwardsTest, ARowPastTheNinthMovesOnlyTheHighlight) {
    reply(0xF290, {award(1, 0)});
    open();
    // This cell belongs to no list. The touch callback works from the index alone, and 10 stands
    // for an eleventh row.
    eng::RefPtr<qzTableViewCell> far(qzTableViewCell::create());
    far->setIdx(10);
    wnd->tableCellTouched(wnd->categoryList(), far.get());
    EXPECT_EQ(wnd->highlightedRow(), 10);
    // Highlight and category are separate: the highlight follows the touch, but the chosen
    // category and its awards stay, because no category goes with that row.
    EXPECT_EQ(wnd->chosenCategory(), 1);
    EXPECT_NE(awardRow(1), nullptr);
}

// --- offline practice ---

class OfflineTest : public ActivityTest {
protected:
    OfflinePracticeLayer* open() {
        layer = OfflinePracticeLayer::create(kPriority);
        EXPECT_NE(layer.get(), nullptr);
        scene()->addChild(layer.get(), 1, 50);
        return layer.get();
    }
    eng::MenuItem* option(int i) const {
        // The six options carry the tags 10 to 15 within their menu.
        return dynamic_cast<eng::MenuItem*>(layer->getChildByTag(OfflinePracticeLayer::kOptionMenuTag)->getChildByTag(10 + i));
    }
    std::vector<std::string> figureTexts() const {
        std::vector<std::string> out;
        for (eng::TextLabel* l : all<eng::TextLabel>(layer->figures())) out.push_back(l->getString());
        return out;
    }
    // Collects every message and not just the first, so that a test can tell a replaced message
    // from a stacked one.
    std::vector<eng::Node*> messages() const {
        std::vector<eng::Node*> out;
        for (eng::Node* c : layer->children())
            if (c->tag() == OfflinePracticeLayer::kMessageTag) out.push_back(c);
        return out;
    }
    std::string messageText() const {
        auto m = messages();
        // Gives an empty string for none and also for several, so a matching text proves that
        // exactly one message is shown.
        return m.size() == 1 ? all<eng::TextLabel>(m[0]).front()->getString() : "";
    }
    // Expected texts come from the same string table as the window's, so rewording an entry does
    // not break the tests.
    static std::string text(const char* key) { return XMLParser::textOf(store()->getStrXML(), key); }
    static std::string hours(int h, int m) { return std::to_string(h) + text("offline_hour_word") + std::to_string(m) + text("offline_minute_word"); }
    // The answer holds the experience gained, the result, where 0 is success, and a detail that
    // refines some refusals.
    static void answer(uint32_t exp, uint8_t result, uint32_t detail) {
        reply(0xF671, wire::Record().u(exp).u(result).u(detail));
    }
    eng::RefPtr<OfflinePracticeLayer> layer;
};

TEST_F(OfflineTest, TheFiguresOfTheRecord) {
    *store()->getOfflinePractice() = offline_practice_res_s{3725, 4200, 7260};
    open();
    auto figures = figureTexts();
    // 3725 s is 1 hour, 2 minutes and 5 seconds: the seconds are dropped. Likewise 7260 s shows as
    // 2 hours and 1 minute.
    EXPECT_NE(std::find(figures.begin(), figures.end(), hours(1, 2)), figures.end());
    EXPECT_NE(std::find(figures.begin(), figures.end(), hours(2, 1)), figures.end());
    EXPECT_NE(std::find(figures.begin(), figures.end(), "+4200"), figures.end());
    EXPECT_TRUE(labelWith(layer->getChildByTag(80), text("get_offline3")));
}

TEST_F(OfflineTest, WithNothingWaitingOnlyTheFreeOptionSends) {
    open();
    press(option(0));
    // The free option sends even with no experience waiting, and leaves that decision to the
    // server.
    EXPECT_EQ(bodies(0x0671, 1), (std::vector<Bytes>{Bytes{0x00, 0x87, 0x69, 0x3C}}));
    for (int i = 1; i < 6; ++i) {
        press(option(i));
        EXPECT_EQ(messageText(), text("no_exp")) << i;
        EXPECT_TRUE(all<challengeLayer>(layer.get()).empty());
    }
    // The five paid options added no request to the free one.
    EXPECT_EQ(bodies(0x0671, 2, 100).size(), 1u);
}

TEST_F(OfflineTest, APaidOptionIsConfirmedFirst) {
    // Some experience has to be waiting, or a paid option would stop at the message and open no
    // dialog.
    store()->getOfflinePractice()->exp_waiting = 900;
    open();
    press(option(3));
    auto dialogs = all<challengeLayer>(layer.get());
    ASSERT_EQ(dialogs.size(), 1u);
    // The dialog remembers the option by its button's tag, 10 + 3, which tells the confirm what to
    // claim.
    EXPECT_EQ(dialogs[0]->handlerValue(), 13);
    EXPECT_EQ(dialogs[0]->contentSize(), eng::Size(800, 480));
    EXPECT_EQ(dialogs[0]->position(), eng::Vec2(400, 240));
    EXPECT_EQ(dialogs[0]->zOrder(), 10);
    EXPECT_TRUE(labelWith(dialogs[0], "领取离线经验将消耗"));
    EXPECT_TRUE(labelWith(dialogs[0], "20"));  // row index 6 of the sample table
    dialogs[0]->CloseTipsLayer(nullptr);
    // Closing the dialog without confirming sends nothing, and the option can be pressed again.
    EXPECT_TRUE(bodies(0x0671, 1, 100).empty());

    press(option(3));
    // back() picks the newest dialog, the one this press opened.
    press(all<challengeLayer>(layer.get()).back()->confirmItem());
    EXPECT_EQ(bodies(0x0671, 1), (std::vector<Bytes>{Bytes{0x00, 0x87, 0x69, 0x82, 0x2C}}));
    answer(0, 4, 0);  // refused: the options may claim again

    press(option(5));
    // The waiting experience is checked again on confirming: 900 when the dialog opened, 0 now, so
    // the message appears and no second request goes out.
    store()->getOfflinePractice()->exp_waiting = 0;  // claimed meanwhile
    press(all<challengeLayer>(layer.get()).back()->confirmItem());
    EXPECT_EQ(messageText(), text("no_exp"));
    EXPECT_EQ(bodies(0x0671, 2, 100).size(), 1u);
}

TEST_F(OfflineTest, AnswersAndTheirMessages) {
    *store()->getOfflinePractice() = offline_practice_res_s{3725, 5000, 7260};
    open();
    answer(5000, 0, 0);
    EXPECT_EQ(messageText(), "+5000");
    eng::Node* message = messages().front();
    // Taken before time advances, as the starting point for the message's climb.
    const float startY = message->position().y;
    auto figures = figureTexts();
    // A successful claim clears the waiting time and the waiting experience, but the other time of
    // the record, 2 hours and 1 minute, stays.
    EXPECT_NE(std::find(figures.begin(), figures.end(), hours(0, 0)), figures.end());
    EXPECT_NE(std::find(figures.begin(), figures.end(), hours(2, 1)), figures.end());
    EXPECT_NE(std::find(figures.begin(), figures.end(), "+0"), figures.end());
    advance(1500000);
    // Halfway through, after 1.5 s, the message has climbed about 50.
    EXPECT_NEAR(messages().front()->position().y, startY + 50, 1);
    advance(1600000);
    // 1.5 s and 1.6 s make 3.1 s in all, by which time the message has removed itself.
    EXPECT_TRUE(messages().empty());

    struct Case {
        uint8_t result;
        uint32_t detail;
        std::string shown;
    };
    // The order of the cases counts. Result 3 takes its text from the detail; detail 7 has none of
    // its own, so the text of the case before it appears again. Result 9 is unknown and is treated
    // like 2.
    const Case cases[] = {
        {3, 2, text("not_enough_notice2")},
        {4, 0, text("gold_not_enough")},
        {3, 7, text("gold_not_enough")},  // the previous message again
        {2, 0, text("no_exp")},
        {9, 0, text("no_exp")},
    };
    for (const Case& c : cases) {
        answer(0, c.result, c.detail);
        EXPECT_EQ(messageText(), c.shown) << int(c.result) << " " << c.detail;
        // No time passes between the answers, so each one has to remove the previous message
        // itself.
        EXPECT_EQ(messages().size(), 1u);
    }
}

}  // namespace
}  // namespace activity_test
