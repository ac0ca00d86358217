// The result window of a game copy and of an arena fight: titles, reward rows, item icons with their
// counts, the arena's empty first second, and leaving for the return point.

#include <cstring>

#include "CompetitionTest.h"
#include "GameScene/ActivitySys/GameCopyGetLayer.h"
#include "UIComponent/GridView.h"
#include "UIComponent/ScrollView.h"

namespace activity_test {
namespace {

// The arguments are not in the order of the record: silver goes to index 1, glory to 3 and
// experience to 4. A result of 1 is a win and 0 a defeat.
award_res_s award(uint32_t result, uint32_t exp, uint32_t silver, uint32_t glory, const char* items) {
    // Zeroing the whole record matters twice: values not set here stay 0, and the last byte of the
    // text, which strncpy is told not to touch, stays a terminator.
    award_res_s a{};
    a.values[0] = result;
    a.values[1] = silver;
    a.values[3] = glory;
    a.values[4] = exp;
    std::strncpy(a.text, items, sizeof a.text - 1);
    return a;
}

class ResultWindowTest : public CompetitionTest {
protected:
    void SetUp() override {
        CompetitionTest::SetUp();
        appendGoods(goodsRowLike("91101", "91102", 2));
    }
    // Mode 1 is a game copy and builds at once; mode 2 is an arena fight and builds a second
    // later. The window is handed a pointer to the record, and a temporary from award() dies at
    // the end of the calling statement, so the arena test holds its record in a local that
    // outlasts the delay.
    GameCopyGetLayer* open(const award_res_s& record, int mode) {
        window = GameCopyGetLayer::create(-138, &record, mode);
        EXPECT_NE(window.get(), nullptr);
        if (window) scene()->addChild(window.get(), 30, 357);
        return window.get();
    }
    // The captions of the reward rows (cells without icons), in grid order.
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        GridView* grid = window->grid();
        // The grid is tested in the loop condition, so a window without one gives an empty list.
        for (int i = 0; grid && i < grid->getGridCellAmout(); ++i) {
            eng::Node* cell = grid->getGridCellAtIndex(i);
            std::string line;
            // Just the labels sitting directly on the cell are joined. The counts such as X2 hang
            // on the icon sprites and would otherwise run into the caption of the item row.
            for (eng::TextLabel* l : all<eng::TextLabel>(cell))
                if (l->parent() == cell) line += l->getString();
            out.push_back(line);
        }
        return out;
    }
    eng::RefPtr<GameCopyGetLayer> window;
};

TEST_F(ResultWindowTest, AGameCopyShowsItsRewardsAndItemCounts) {
    // Equal ids are gathered into one icon with a count: 91101 twice and 91102 once give two
    // icons, X2 and X1. Silver is 0 and so gets no row.
    open(award(1, 500, 0, 20, "91101#91101#91102"), 1);
    ASSERT_TRUE(window->built());
    EXPECT_EQ(showing(window.get(), "s_gamecopy_win.png").size(), 1u);
    EXPECT_EQ(rows(), (std::vector<std::string>{"经验奖励:500", "荣誉奖励:20", "物品奖励:"}));
    // Two is the number of value rows, experience and glory; the grid's third row, the one for
    // items, is not counted.
    EXPECT_EQ(window->labelCount(), 2);
    const auto& icons = window->icons();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].goodsId, 91101);
    EXPECT_TRUE(labelWith(icons[0].sprite, "X2"));
    EXPECT_TRUE(labelWith(icons[1].sprite, "X1"));
    EXPECT_EQ(icons[0].sprite->position(), eng::Vec2(60, 12));
    EXPECT_EQ(icons[1].sprite->position(), eng::Vec2(128, 12));
    // One line of icons is 68 high, less 31. A second line adds another 68, which gives the 105 of
    // the next test.
    EXPECT_EQ(window->grid()->margin().bottom, 68 - 31);
    EXPECT_EQ(window->listView()->position(), eng::Vec2(243, 172));
    EXPECT_EQ(window->leaveButton()->position(), eng::Vec2(445, 134));
}

TEST_F(ResultWindowTest, SixItemsMakeASecondLineOfIcons) {
    open(award(1, 0, 0, 0, "91101#91201#91202#91203#91204#93011"), 1);
    std::vector<eng::Vec2> at;
    for (const auto& icon : window->icons()) at.push_back(icon.sprite->position());
    // Five icons fit on a line, 68 apart from x = 60. The sixth starts again at x = 60, one step
    // lower: 12 - 68 = -56.
    EXPECT_EQ(at, (std::vector<eng::Vec2>{{60, 12}, {128, 12}, {196, 12}, {264, 12}, {332, 12}, {60, -56}}));
    EXPECT_EQ(window->grid()->margin().bottom, 105);
}

TEST_F(ResultWindowTest, TheFirstItemDecidesWhetherThereIsAnItemRow) {
    struct Case {
        const char* items;
        size_t icons;
        bool row;
    };
    // The first id need only lie in the goods range to open the item row; it need not be in the
    // goods table. So 91299 opens the row without getting an icon, while 99999 closes it even to
    // the valid 91101 behind it.
    const Case cases[] = {
        {"0", 0, false},
        {"", 0, false},
        {"80001#91101", 0, false},      // the first id is no goods id
        {"99999#91101", 0, false},
        {"91101#abc#12#91201", 2, true},  // later ids outside the range are skipped
        {"91101#91299", 1, true},         // a goods id the table lacks gets no icon
        {"91299#91101", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        open(award(1, 10, 0, 0, c.items), 1);
        EXPECT_EQ(window->icons().size(), c.icons);
        // The 10 experience gives one row in every case; the item row is the second.
        EXPECT_EQ(rows().size(), c.row ? 2u : 1u);
        window->removeFromParent();
    }
    open(award(1, 10, 0, 0, "91299#91101"), 1);
    // An id without an icon takes up no place: 91101 comes second in the text but stands in the
    // first slot.
    EXPECT_EQ(window->icons().at(0).sprite->position(), eng::Vec2(60, 12));
}

// The text field is filled to its last byte, so a reader that waits for a terminator would run
// past the record. Nines without a separator make no goods id, and all values are 0, so there are
// neither icons nor rows.
TEST_F(ResultWindowTest, AnUnendedItemTextIsReadWithinTheRecord) {
    award_res_s a = award(1, 0, 0, 0, "");
    std::memset(a.text, '9', sizeof a.text);  // no terminator at all
    open(a, 1);
    EXPECT_TRUE(window->icons().empty());
    EXPECT_TRUE(rows().empty());
}

TEST_F(ResultWindowTest, AnArenaResultWaitsASecondAndShowsAtMostThreeRows) {
    award_res_s a = award(0, 300, 200, 10, "");
    open(a, 2);
    EXPECT_FALSE(window->built());
    EXPECT_EQ(window->childrenCount(), 0u);
    // The empty window already takes touches during its first second, so they do not reach what
    // lies beneath.
    EXPECT_TRUE(window->touchBegan(nullptr));
    // 0.99 seconds is just short of the delay, and the next step carries the clock to 1.01.
    advance(990000);
    EXPECT_FALSE(window->built());
    advance(20000);
    ASSERT_TRUE(window->built());
    EXPECT_EQ(showing(window.get(), "s_gamecopy_faile.png").size(), 1u);
    EXPECT_TRUE(showing(window.get(), "s_gamecopy_win.png").empty());
    // Each of the three values is above zero, so this is the fullest arena list, in the order
    // experience, silver, glory.
    EXPECT_EQ(rows(), (std::vector<std::string>{"经验奖励:300", "银两奖励:200", "荣誉奖励:10"}));
}

TEST_F(ResultWindowTest, LeavingGoesBackToTheReturnPoint) {
    mapLayer();
    enterWorld(world_test::kFieldMap, 640, 520);
    setPlayer(world_test::kFieldMap, 640, 520, kRoleId);
    // The return point is read before leaving, so the request is compared with the value that held
    // when the button was pressed.
    const auto back = MapManagerLayer::GetMapManager()->returnPoint();
    replace_map_req_s asked{};
    auto changes = PostLog::observe("replace_map_req");
    // The request is copied inside the callback, since the posted pointer need not outlive the
    // post.
    changes->onPost = [&](const eng::NotificationPayload& p) {
        asked = *static_cast<const replace_map_req_s*>(p.pointer());
    };
    open(award(1, 1, 0, 0, ""), 1);
    press(window->leaveButton());
    // Stops here if nothing was posted, because the fields of asked would then still be zeros.
    ASSERT_EQ(changes->count(), 1u);
    EXPECT_EQ(asked.x, back.x);
    EXPECT_EQ(asked.y, back.y);
    EXPECT_EQ(asked.map_id, back.mapId);
    EXPECT_EQ(asked.role_id, kRoleId);
    EXPECT_EQ(effects().back(), "music/effcet/close.mp3");
    EXPECT_EQ(window->parent(), nullptr);
}

}  // namespace
}  // namespace activity_test
