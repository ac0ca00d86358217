// The sect tournament window: its placeholder stages, the pairing table and its stage buttons, the
// rule tab, the entry and award pages, its touches and its close button.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GameScene/SchoolPartySys/qzCSchoolPartyAward.h"
#include "GameScene/SchoolPartySys/qzCSchoolPartyJoin.h"
#include "GameScene/SchoolPartySys/qzCSchoolPartyRecord.h"
#include "GameScene/SchoolPartySys/qzCSchoolPartyWnd.h"
#include "engine/platform/FileUtils.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"
#include "support/WorldFixture.h"

namespace {

// The background picture is registered at this size and the window is expected to take it over, so
// positions measured from the right or top edge are written as offsets from it.
constexpr eng::Size kWindow{700, 440};
// Added to 35 for the name label's expected x, 35 + 30 = 65. The picture list below needs whole
// pixels, hence the cast there.
constexpr float kFlagWidth = 30;

// The rule text as the sample dictionary file holds it.
const char* const kRule = "一、比赛每周六晚八点开始。\n二、每个门派派出五名弟子参赛。\n三、获胜门派全体弟子获得荣誉奖励。";

// Registers a size for each picture before a test builds its window. The expected sizes and
// positions rest on these numbers, so changing a size here can move what the tests check.
class SchoolPartyTest : public world_test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        auto& cache = eng::TextureCache::shared();
        cache.registerPictureSize("common/bg.png", kWindow.width, kWindow.height);
        struct P {
            const char* name;
            int w, h;
        };
        // The element type is spelled out because a loop over a bare braced list cannot deduce P
        // from nested braces.
        for (const P& p : std::initializer_list<P>{
                 {"scene/school_party_sys/frame_bg.png", 660, 340},
                 {"common/btn_title_normal.png", 100, 40},
                 {"common/btn_title_hot.png", 100, 40},
                 {"scene/school_party_sys/my_race.png", 80, 24},
                 {"scene/school_party_sys/race_rule.png", 80, 24},
                 {"common/btn_close.png", 40, 40},
                 {"common/btn_close_pressed.png", 40, 40},
                 {"common/btn.png", 100, 40},
                 {"common/btn_pressed.png", 100, 40},
                 {"scene/school_party_sys/index_bk.png", 120, 30},
                 {"scene/school_party_sys/win_item_normal.png", 291, 60},
                 {"scene/school_party_sys/win_item_hot.png", 291, 60},
                 {"scene/school_party_sys/flag.png", static_cast<int>(kFlagWidth), 30},
                 {"scene/school_party_sys/totem.png", 150, 200},
                 {"scene/school_party_sys/vs.png", 80, 80},
             })
            cache.registerPictureSize(p.name, p.w, p.h);
    }
    // Uses EXPECT_NE because ASSERT macros need a function returning void, so a failed create is
    // reported and null is returned. The pointer is not an owning one: a test that takes the
    // window out of the scene has to hold its own reference.
    qzCSchoolPartyWnd* open() {
        qzCSchoolPartyWnd* w = qzCSchoolPartyWnd::create(0);
        EXPECT_NE(w, nullptr);
        if (w) director().runningScene()->addChild(w, 10);
        advance(16667);
        return w;
    }
    // Aims at the middle of the node in its own coordinates and converts that to world space, so
    // it hits wherever the parents stand. A 40 by 40 close button is tapped at its local (20, 20).
    static void tap(const eng::Node* n) {
        const eng::Size s = n->contentSize();
        director().touchDispatcher().injectTap(++touch, n->convertToWorldSpace({s.width / 2, s.height / 2}));
    }
    // False both for a hidden highlight and for a tab with no such child, so only the true case
    // proves that the child exists.
    static bool highlighted(const eng::Node* tab) {
        const eng::Node* h = tab->getChildByTag(qzCSchoolPartyWnd::kHighlightTag);
        return h && h->isVisible();
    }
    // Looks at direct children only and keeps their order, which the tests rely on when they read
    // the name at 0, the score at 1 and "vs" at 2.
    static std::vector<eng::TextLabel*> labelsOf(const eng::Node* n) {
        std::vector<eng::TextLabel*> out;
        for (eng::Node* c : n->children())
            if (auto* l = dynamic_cast<eng::TextLabel*>(c)) out.push_back(l);
        return out;
    }
    static int touch;
};
// Incremented before each use, so the first tap has id 501 and no two taps share one. It is static
// because tap is, and it is not reset between tests.
int SchoolPartyTest::touch = 500;

// Counts the touches that reach priority 1.
class Below : public eng::Layer {
public:
    static Below* create() {
        auto* b = eng::initAndAutorelease(new Below);
        b->setTouchPriority(1);
        b->setTouchEnabled(true);
        return b;
    }
    // Returning true claims the touch. The count rises once per touch that nothing ahead of this
    // layer has taken.
    bool touchBegan(eng::Touch*) override {
        ++count;
        return true;
    }
    int count = 0;
};

// Samples the first entry, an odd one and the last, 63, whose flag is 63 % 2 = 1. Reading with
// at() makes a missing key fail where operator[] would insert an empty entry.
TEST_F(SchoolPartyTest, TheWindowHoldsFiveStagesOfSixtyFourPlaceholderEntries) {
    qzCSchoolPartyWnd* w = open();
    const SchoolPartyStages& stages = w->stages();
    ASSERT_EQ(stages.size(), 5u);
    for (uint32_t i = 0; i < stages.size(); ++i) {
        ASSERT_EQ(stages[i].size(), 64u) << i;
        for (uint32_t j : {0u, 1u, 63u}) {
            const SchoolPartyEntry& e = stages[i].at(j);
            EXPECT_EQ(e.name, std::to_string(j));
            EXPECT_EQ(e.score, 100u);
            EXPECT_EQ(e.flag, j % 2);
            EXPECT_EQ(e.stage, i);
            EXPECT_EQ(e.index, j);
        }
    }
}

// The rule label and the entry page already exist at opening but have no parent: the window keeps
// them itself and attaches a page when it is to show.
TEST_F(SchoolPartyTest, ItOpensFramedOnItsPairingPage) {
    qzCSchoolPartyWnd* w = open();
    EXPECT_EQ(w->contentSize(), kWindow);
    EXPECT_EQ(w->opacity(), 200);
    EXPECT_EQ(w->tab(0)->position(), eng::Vec2(62, kWindow.height - 30));
    EXPECT_EQ(w->tab(1)->position(), eng::Vec2(172, kWindow.height - 30));
    EXPECT_EQ(w->closeButton()->position(), eng::Vec2(kWindow.width - 31, kWindow.height - 26));
    EXPECT_TRUE(highlighted(w->tab(0)));
    EXPECT_FALSE(highlighted(w->tab(1)));
    EXPECT_EQ(w->recordPage()->parent(), w);
    EXPECT_EQ(w->ruleLabel()->parent(), nullptr);
    ASSERT_NE(w->joinPage(), nullptr);
    EXPECT_EQ(w->joinPage()->parent(), nullptr);
    EXPECT_EQ(w->recordPage()->contentSize(), kWindow);
    EXPECT_EQ(w->recordPage()->table()->position(), eng::Vec2(60, 74));
    // 582 is twice the cell width of 291, which leaves room for two entries side by side.
    EXPECT_EQ(w->recordPage()->table()->viewSize(), eng::Size(582, 255));
}

TEST_F(SchoolPartyTest, PairingCellsShowTheEntryWithVsOnEvenRows) {
    qzCSchoolPartyWnd* w = open();
    qzCSchoolPartyRecord* page = w->recordPage();
    qzTableView* table = page->table();
    EXPECT_EQ(page->numberOfCellsInTableView(table), 64u);
    EXPECT_EQ(page->cellSizeForTable(table), eng::Size(291, 60));
    for (unsigned row : {0u, 1u}) {
        SCOPED_TRACE(row);
        qzTableViewCell* cell = table->cellAtIndex(row);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->contentSize(), eng::Size(291, 60));
        auto labels = labelsOf(cell->getContentNode());
        // Row 0 has the extra "vs" label and row 1 does not, so the count has to be asserted
        // before the labels are indexed.
        ASSERT_EQ(labels.size(), row == 0 ? 3u : 2u);
        EXPECT_EQ(labels[0]->getString(), std::to_string(row));
        EXPECT_EQ(labels[0]->color(), (eng::Color3B{255, 0, 0}));
        EXPECT_EQ(labels[0]->position(), eng::Vec2(35 + kFlagWidth, 30));
        EXPECT_EQ(labels[1]->getString(), "100");
        EXPECT_EQ(labels[1]->color(), (eng::Color3B{0, 75, 155}));
        // The score starts where the name ends, so its x is 65 plus the measured width of the name
        // rather than a fixed number.
        EXPECT_FLOAT_EQ(labels[1]->position().x, 35 + kFlagWidth + labels[0]->contentSize().width);
        if (row == 0) {
            EXPECT_EQ(labels[2]->getString(), "vs");
            EXPECT_FLOAT_EQ(labels[2]->fontSize(), 30);
            // 291 is the right edge of the even cell, so "vs" sits on the seam with the odd cell
            // beside it.
            EXPECT_FLOAT_EQ(labels[2]->position().x, 291);
        }
        ASSERT_NE(cell->m_pHotNode, nullptr);
        EXPECT_FALSE(cell->m_pHotNode->isVisible());
    }
}

// With no list the page still reports one row but has no cell to give for it, so the table has to
// accept a null cell on reload and end with none in use.
TEST_F(SchoolPartyTest, WithoutAStageListTheTableReportsOneRowAndAGapShowsTheNextEntry) {
    qzCSchoolPartyRecord* page = qzCSchoolPartyRecord::create(kWindow, 0);
    ASSERT_NE(page, nullptr);
    director().runningScene()->addChild(page);
    EXPECT_EQ(page->numberOfCellsInTableView(page->table()), 1u);
    EXPECT_EQ(page->tableCellAtIndex(page->table(), 0), nullptr);
    page->table()->reloadData();
    EXPECT_EQ(page->table()->usedCellCount(), 0u);
    // Stepping without a list must leave the stage at 0 and the label empty, as there is no stage
    // count to show.
    page->next();
    page->prev();
    EXPECT_EQ(page->currentStage(), 0u);
    EXPECT_EQ(page->pageLabel()->getString(), "");

    // A row without an entry of its own index shows the next entry of the stage.
    auto stages = std::make_shared<SchoolPartyStages>(1);
    (*stages)[0][0] = {"甲", 7, 0, 0, 0};
    (*stages)[0][5] = {"乙", 9, 1, 0, 5};
    page->setStageList(stages);
    // The row count is the number of entries held, here 2, and not the highest index plus one,
    // which would be 6.
    EXPECT_EQ(page->numberOfCellsInTableView(page->table()), 2u);
    qzTableViewCell* cell = page->tableCellAtIndex(page->table(), 1);
    ASSERT_NE(cell, nullptr);
    auto labels = labelsOf(cell->getContentNode());
    // Row 1 has no key 1, so it takes the entry of key 5. It stays an odd row and therefore
    // carries no "vs".
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->getString(), "乙");
    EXPECT_EQ(labels[1]->getString(), "9");
    // No key is 6 or above, so there is no next entry to fall back on and the result is null.
    EXPECT_EQ(page->tableCellAtIndex(page->table(), 6), nullptr);
}

TEST_F(SchoolPartyTest, TheStageButtonsStopAtTheFirstAndTheLastStage) {
    qzCSchoolPartyWnd* w = open();
    qzCSchoolPartyRecord* page = w->recordPage();
    EXPECT_EQ(page->prevButton()->position(), eng::Vec2(70, 30));
    EXPECT_EQ(page->nextButton()->position(), eng::Vec2(kWindow.width - 70, 30));
    // A step back at the first stage changes nothing, and the label stays empty because it has had
    // no stage change to show yet.
    tap(page->prevButton());
    EXPECT_EQ(page->currentStage(), 0u);
    EXPECT_EQ(page->pageLabel()->getString(), "");
    tap(page->nextButton());
    EXPECT_EQ(page->currentStage(), 1u);
    EXPECT_EQ(page->pageLabel()->getString(), "2/5");
    // From stage 1, three taps reach stage 4 and the fourth has to be ignored. Stages count from 0
    // and the label from 1, so stage 4 reads "5/5".
    for (int i = 0; i < 4; ++i) tap(page->nextButton());
    EXPECT_EQ(page->currentStage(), 4u);
    EXPECT_EQ(page->pageLabel()->getString(), "5/5");
    tap(page->prevButton());
    EXPECT_EQ(page->pageLabel()->getString(), "4/5");
}

TEST_F(SchoolPartyTest, TheRuleTabShowsTheRuleTextInPlaceOfThePairings) {
    qzCSchoolPartyWnd* w = open();
    tap(w->tab(1));
    EXPECT_FALSE(highlighted(w->tab(0)));
    EXPECT_TRUE(highlighted(w->tab(1)));
    eng::TextLabel* rule = w->ruleLabel();
    EXPECT_EQ(rule->parent(), w);
    EXPECT_EQ(rule->getString(), kRule);
    EXPECT_FLOAT_EQ(rule->fontSize(), 15);
    EXPECT_EQ(rule->color(), (eng::Color3B{74, 24, 1}));
    EXPECT_EQ(rule->position(), eng::Vec2(kWindow.width / 2, kWindow.height / 2));
    // The pairing page leaves the window's children without being destroyed. The same holds for
    // the rule label on the way back, so both pointers stay usable after detaching.
    EXPECT_EQ(w->recordPage()->parent(), nullptr);
    tap(w->tab(0));
    EXPECT_EQ(rule->parent(), nullptr);
    EXPECT_EQ(w->recordPage()->parent(), w);
    EXPECT_EQ(w->joinPage()->parent(), nullptr);
}

TEST_F(SchoolPartyTest, AMissingRuleFileGivesAnEmptyRule) {
    std::remove((writable.str() + "/Resources/" + qzCSchoolPartyWnd::kRuleFile).c_str());
    // The cached lookups are dropped after the file is removed and before the window is built, so
    // that an earlier find of the file cannot answer for it.
    eng::FileUtils::shared().purgeCachedEntries();
    qzCSchoolPartyWnd* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ruleLabel()->getString(), "");
}

TEST_F(SchoolPartyTest, ItTakesTouchesInsideItselfAndTheCloseButtonRemovesIt) {
    Below* below = Below::create();
    director().runningScene()->addChild(below);
    // The extra reference keeps the window alive once its close button has taken it out of the
    // scene, so its parent can still be read.
    eng::RefPtr<qzCSchoolPartyWnd> w(open());
    // From (50, 20) the 700 by 440 window reaches to (750, 460). The point (400, 200) is inside
    // and must not get through, while (20, 10) is outside and must.
    w->setPosition(50, 20);
    director().touchDispatcher().injectTap(++touch, {400, 200});
    EXPECT_EQ(below->count, 0);
    director().touchDispatcher().injectTap(++touch, {20, 10});
    EXPECT_EQ(below->count, 1);
    tap(w->closeButton());
    EXPECT_EQ(w->parent(), nullptr);
    director().touchDispatcher().injectTap(++touch, {400, 200});
    EXPECT_EQ(below->count, 2);
}

TEST_F(SchoolPartyTest, TheEntryAndAwardPagesAreBareAndTheEnterButtonDoesNothing) {
    qzCSchoolPartyJoin* join = qzCSchoolPartyJoin::create(kWindow, 0);
    ASSERT_NE(join, nullptr);
    director().runningScene()->addChild(join);
    EXPECT_EQ(join->enterButton()->position(), eng::Vec2(kWindow.width - 76, 30));
    std::vector<eng::Vec2> totems;
    // Finds the totems by the end of their texture key. The texture is checked first because a
    // sprite may have none. The expected points are a quarter and three quarters across at half
    // height, (175, 220) and (525, 220).
    for (eng::Node* n : join->children())
        if (auto* s = dynamic_cast<eng::Sprite*>(n); s && s->texture() && s->texture()->key().ends_with("totem.png"))
            totems.push_back(s->position());
    EXPECT_EQ(totems, (std::vector<eng::Vec2>{{kWindow.width / 4, kWindow.height / 2},
                                               {3 * kWindow.width / 4, kWindow.height / 2}}));
    // Taken before the tap, so that anything the button added to the page would show as a changed
    // count.
    const size_t children = join->children().size();
    tap(join->enterButton());
    EXPECT_EQ(join->children().size(), children);
    EXPECT_EQ(join->parent(), director().runningScene());

    qzCSchoolPartyAward* award = qzCSchoolPartyAward::create(kWindow, 0);
    ASSERT_NE(award, nullptr);
    EXPECT_EQ(award->contentSize(), kWindow);
    EXPECT_TRUE(award->children().empty());
    EXPECT_EQ(award->opacity(), 0);
}

}  // namespace
