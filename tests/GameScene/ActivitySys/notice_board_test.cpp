// The announcement board: the list of titles with its marker, the lines of the selected announcement,
// an empty or shortened list, and the board the HUD keeps hidden until the opening ends.

#include "ActivityTest.h"
#include "Common/records/notice.h"
#include "GameScene/ActivitySys/NoticeSys.h"
#include "GameScene/HUD/HudTest.h"
#include "GameScene/UI/UILayer.h"
#include "UIComponent/GridView.h"
#include "engine/platform/Settings.h"

namespace activity_test {
namespace {

// Feeds the board lists of announcements through 0xF120 and reads back what it draws: one entry
// per title, a marker on the selected one, and a panel with the heading above the lines of text.
// open() builds the entries from the notices stored at that moment, so the tests push notices
// first. A later push leaves the entries as they are, but a tap looks up the current notices. The
// last test leaves the creation to the HUD, which keeps the board hidden until the opening
// animation is announced.
void registerNoticePictures() {
    auto& cache = eng::TextureCache::shared();
    cache.registerPictureSize("ui/NoticeSys/icon_notice_title.png", 200, 40);
    cache.registerPictureSize("ui/NoticeSys/bg_notice_sys.png", 500, 420);
}

// The order on the wire is a leading number, the title for the list, the heading of the panel,
// then the text, which "#" splits into lines.
wire::Record notice(const std::string& title, const std::string& heading, const std::string& text) {
    return wire::Record().u(0).text(title).text(heading).text(text);
}

class NoticeBoardTest : public ActivityTest {
protected:
    void SetUp() override {
        ActivityTest::SetUp();
        registerNoticePictures();
    }
    NoticeSys* open() {
        if (board) board->removeFromParent();
        board = NoticeSys::create({711, 468}, kPriority);
        EXPECT_NE(board.get(), nullptr);
        if (board) scene()->addChild(board.get());
        return board.get();
    }
    void pushNotices(const std::vector<wire::Record>& notices) { reply(0xF120, notices); }
    eng::MenuItemSprite* entry(int i) const {
        eng::Node* menu = board->list()->getGridCellAtIndex(i);
        // An entry's button is the first child of its grid cell. An index without a cell gives
        // null.
        return menu ? dynamic_cast<eng::MenuItemSprite*>(menu->children().front()) : nullptr;
    }
    // The panel's texts from the top.
    std::vector<std::string> panelTexts() const {
        std::vector<std::pair<float, std::string>> shown;
        // y grows upwards, so sorting by the negated y puts the topmost label first.
        for (eng::TextLabel* l : all<eng::TextLabel>(board->panel())) shown.push_back({-l->position().y, l->getString()});
        std::sort(shown.begin(), shown.end());
        std::vector<std::string> out;
        for (auto& [y, t] : shown) out.push_back(t);
        return out;
    }
    eng::RefPtr<NoticeSys> board;
};

TEST_F(NoticeBoardTest, ATextShowsOneLinePerPieceEachBelowThePrevious) {
    pushNotices({notice("标题", "公告", "X#Y##Z#")});
    open();
    // "X#Y##Z#" gives three lines: the empty pieces between "##" and after the last "#" take up no
    // line.
    EXPECT_EQ(panelTexts(), (std::vector<std::string>{"公告", "X", "Y", "Z"}));
    // The first line sits 70 below the panel's top edge.
    const float top = board->panel()->contentSize().height - 70;
    float expected = top;
    for (const char* piece : {"X", "Y", "Z"}) {
        SCOPED_TRACE(piece);
        eng::TextLabel* line = labelWith(board->panel(), piece);
        ASSERT_NE(line, nullptr);
        EXPECT_FLOAT_EQ(line->position().x, 20);
        EXPECT_FLOAT_EQ(line->position().y, expected);
        // The next line starts where this one ends, so the step follows the label's real height
        // and is not a fixed distance.
        expected -= line->contentSize().height;
    }
    EXPECT_EQ(NoticeSys::linesOf("#"), std::vector<std::string>{});
    EXPECT_EQ(NoticeSys::linesOf("#a##b"), (std::vector<std::string>{"a", "b"}));
}

TEST_F(NoticeBoardTest, TheListMarksTheFirstAndATapShowsAnother) {
    pushNotices({notice("一", "头一", "甲"), notice("二", "头二", "乙"), notice("三", "头三", "丙#丁"),
                 notice("四", "头四", "戊")});
    open();
    ASSERT_EQ(board->list()->getGridCellAmout(), 4);
    const float y0 = board->list()->getGridCellAtIndex(0)->position().y;
    // Cells run downwards, 78 apart, so the earlier entry has the larger y.
    EXPECT_FLOAT_EQ(y0 - board->list()->getGridCellAtIndex(1)->position().y, 78);
    // The marker is a child of the selected button's picture. Selecting another entry moves it to
    // a new parent, so at most one entry is marked.
    EXPECT_EQ(board->marker()->parent(), entry(0)->normalImage());
    EXPECT_TRUE(labelWith(entry(2)->normalImage(), "三"));
    EXPECT_EQ(panelTexts(), (std::vector<std::string>{"头一", "甲"}));

    press(entry(2));
    EXPECT_EQ(board->marker()->parent(), entry(2)->normalImage());
    for (eng::Node* c : entry(0)->normalImage()->children())  // the title alone, no marker
        EXPECT_NE(dynamic_cast<eng::TextLabel*>(c), nullptr);
    EXPECT_EQ(panelTexts(), (std::vector<std::string>{"头三", "丙", "丁"}));

    // The list replaced by a shorter one: a tap beyond it changes nothing.
    pushNotices({notice("新", "新头", "新文")});
    // The four buttons are still on screen while only one notice is stored. Index 3 is out of
    // range, so marker and panel both stay with the third entry.
    press(entry(3));
    EXPECT_EQ(board->marker()->parent(), entry(2)->normalImage());
    EXPECT_EQ(panelTexts(), (std::vector<std::string>{"头三", "丙", "丁"}));
    // A tap within it shows the list as it is now.
    press(entry(0));
    // The text comes from the notices held at the time of the tap and not from those the board was
    // opened with.
    EXPECT_EQ(panelTexts(), (std::vector<std::string>{"新头", "新文"}));
}

TEST_F(NoticeBoardTest, AnEmptyListLeavesThePanelEmpty) {
    open();
    EXPECT_EQ(board->list()->getGridCellAmout(), 0);
    EXPECT_TRUE(board->panel()->children().empty());
    // With no notices even index 0 is out of range, and a negative index has to be rejected as
    // well.
    board->showNoticeInfo(0);
    board->showNoticeInfo(-3);
    EXPECT_TRUE(board->panel()->children().empty());
}

class NoticeHudTest : public hud_test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        ActivityPictures::registerWindowPictures();
        registerNoticePictures();
    }
};

TEST_F(NoticeHudTest, ABoardOfTheFirstEntryStaysHiddenUntilTheOpeningEnds) {
    // Has to be set before makeHud, so that the HUD is built with the value already in place.
    eng::Settings::shared().setInt(UILayer::kFirstEnterSetting, 2);
    UILayer* h = makeHud();
    // Puts a notice straight into the store and then announces it, the way the HUD would hear of
    // an answer, without sending one.
    store()->getNoticeSysVec()->push_back(std::make_unique<notice_t>());
    post("notice_sys_res");
    auto* board = dynamic_cast<NoticeSys*>(h->getChildByTag(UILayer::kNoticeTag));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(creations("NoticeSys"), 0u);
    // The board exists already but is invisible. The later post only reveals it.
    EXPECT_FALSE(board->isVisible());
    post("notify_player_run_tp_ani");
    EXPECT_TRUE(board->isVisible());
}

}  // namespace
}  // namespace activity_test
