// The dice board: what it asks and shows before the first answer, the board drawn from the route's
// row, the roll with its die and walk, the answers that move, rebuild or open the event task, the
// numbers of the server checked before they reach the path table, and closing.

#include <cmath>

#include "DiceTest.h"
#include "engine/actions/Action.h"
#include "engine/sprites/Animation.h"

namespace activity_test {
namespace {

using Board = MigrationQianKunLayer;

// The path lookup gives no value for a level outside 1 to 5, so this is for levels known to have a
// path.
eng::Vec2 cell(int level, int n) { return *Board::cellPoint(level, n); }

// The cell pictures of the board, in the order drawn.
std::vector<eng::Sprite*> cells(const eng::Node* board) {
    // Text labels and the walking figure are left out, so a complete board gives 32 entries, and
    // entry n - 1 is cell n.
    std::vector<eng::Sprite*> out;
    for (eng::Node* c : board->children())
        if (auto* s = dynamic_cast<eng::Sprite*>(c); s && !dynamic_cast<eng::TextLabel*>(c) && c->tag() != Board::kFigureTag)
            out.push_back(s);
    return out;
}

// The tests build the board with open(), feed it server answers through info(), move time with
// advance() and read the sent requests with diceBodies(). Animations depend on the advanced time,
// so the extra frames of 16667 microseconds after a duration let a finished action take effect.
class DiceBoardTest : public DiceTest {};

TEST_F(DiceBoardTest, BuildingAsksForTheStateAndWaitsWithTheFirstValues) {
    open();
    // The state request starts with 0x40 and the report of a roll with 0x00. Both go on with role
    // 1001 as 0x87 0x69, that is 7 * 128 + 105.
    EXPECT_EQ(diceBodies(1), (std::vector<Bytes>{{0x40, 0x87, 0x69}}));
    const char* values[] = {"每周一凌晨", "5", "1", "300"};
    for (int row = 0; row < 4; ++row) EXPECT_EQ(board->valueLabel(row)->getString(), values[row]) << row;
    // Until the first answer the labels show preset values and the die cannot be pressed.
    EXPECT_FALSE(board->dieButton()->isEnabled());
    EXPECT_EQ(board->board(), nullptr);
    EXPECT_TRUE(eventWindows(board.get()).empty());

    info({.level = 2, .route = 1, .position = 3, .rolls = 120});
    EXPECT_TRUE(board->dieButton()->isEnabled());
    EXPECT_EQ(board->valueLabel(2)->getString(), "2");
    EXPECT_EQ(board->valueLabel(3)->getString(), "120");
    EXPECT_EQ(board->valueLabel(0)->getString(), "每周一凌晨");
}

TEST_F(DiceBoardTest, AnEventTaskOpensTheEventWindowOnTopAtOnce) {
    // The task is in the list before the board is built, so the event window opens with it. This
    // case uses kPriority - 5, while windows opened by the die or by a landing use kPriority - 11.
    addEventTask(50018, 0);
    open();
    auto windows = eventWindows(board.get());
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->mode(), MigrationIndexLayer::kFirstTaskMode);
    EXPECT_EQ(windows[0]->touchPriority(), kPriority - 5);
    EXPECT_EQ(windows[0]->contentSize(), (eng::Size{265, 331}));
    EXPECT_EQ(windows[0]->zOrder(), 100);
    EXPECT_EQ(windows[0]->position(), (eng::Vec2{368, 240}));
}

TEST_F(DiceBoardTest, ThePathsOfTheFiveLevels) {
    // The points lie on a grid of 45 starting at (50, 45): 590 is 50 + 12 * 45 and 225 is 5 * 45.
    const eng::Vec2 last[] = {{590, 225}, {590, 225}, {545, 270}, {185, 270}, {545, 45}};
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(cell(level, 32), last[level - 1]);
        for (int n = 1; n < 32; ++n) {  // every step goes to a neighbouring grid point
            const eng::Vec2 a = cell(level, n), b = cell(level, n + 1);
            // The distances along both axes add up to one grid step, so a path never stands still,
            // jumps or goes diagonally.
            EXPECT_EQ(std::fabs(a.x - b.x) + std::fabs(a.y - b.y), 45) << n;
        }
    }
    EXPECT_EQ(cell(1, 8), (eng::Vec2{140, 45}));
    EXPECT_EQ(cell(5, 1), (eng::Vec2{50, 45}));
    // Cells outside 1–32 are clamped; levels outside 1–5 have no path.
    EXPECT_EQ(cell(1, 40), cell(1, 32));
    EXPECT_EQ(cell(1, 0), cell(1, 1));
    EXPECT_FALSE(Board::cellPoint(0, 1));
    EXPECT_FALSE(Board::cellPoint(6, 1));
}

TEST_F(DiceBoardTest, TheFirstAnswerDrawsTheRoutesBoardWithTheFigureOnItsCell) {
    open();
    // No board exists before this answer; its level picks the path and its route the pictures and
    // the name.
    info({.level = 3, .route = 2, .position = 7});
    eng::Node* b = board->board();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->parent(), board->background());
    EXPECT_EQ(b->zOrder(), 1);
    EXPECT_EQ(sizeOf(b), kBackdrop);
    EXPECT_EQ(b->position(), (eng::Vec2{368 + 5, 240 + 45}));
    EXPECT_TRUE(labelWith(b, "寂寞沙滩"));
    auto drawn = cells(b);
    ASSERT_EQ(drawn.size(), 32u);
    for (int n = 1; n <= 32; ++n) {
        EXPECT_EQ(drawn[n - 1]->position(), cell(3, n)) << n;
        // The factor is 20/31, which brings a picture of 31 by 31, the size of the default cell
        // picture, to about 20 by 20.
        EXPECT_FLOAT_EQ(drawn[n - 1]->scale(), 0.64516127f);
    }
    eng::Sprite* f = board->figure();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->zOrder(), 5);
    EXPECT_EQ(f->position(), cell(3, 7));
    EXPECT_EQ(f->anchorPoint(), (eng::Vec2{0.5f, 0.3f}));
    EXPECT_FLOAT_EQ(f->scale(), 0.3f);
    // One frame has to pass before the standing animation puts its first picture on the figure.
    advance(16667);
    // Standing, facing down the path from cell 7 to 8 (x grows).
    EXPECT_TRUE(showsFrames(f, "rysnan_30_2_w_r_0"));
    EXPECT_FALSE(f->isFlipX());
    EXPECT_NE(f->getActionByTag(Board::kFigureActionTag), nullptr);
}

TEST_F(DiceBoardTest, RouteNamesAndCellPicturesComeFromTheRouteRowThroughThePathCheck) {
    const std::string head =
        "qiankun_route_id,qiankun_route_backdrop,qiankun_route_tone,qiankun_represent1,qiankun_represent2\n"
        "int,string,int,string,string\nid,bg,tone,c1,c2\n";
    // Each row breaks one thing: route 1 has a cell picture outside the folder, route 2 an empty
    // tone, route 3 an unknown tone, route 4 no backdrop and route 5 a backdrop path that climbs
    // out.
    replaceTable("csv/MigQianKunBase.csv", head +
                                               "1,qk_route_bg1.png,3,../x.png,qk_cell_02.png\n"
                                               "2,qk_route_bg2.png,,qk_cell_01.png,\n"
                                               "3,qk_route_bg1.png,9,,\n"
                                               "4,,1,,\n"
                                               "5,../../etc/bg.png,1,,\n");
    me()->sex = 1;
    me()->job = 1;
    open();
    // Tone 3 gives the first name. An empty tone and the unknown 9 both fall back to the same
    // default name.
    const std::vector<std::pair<uint32_t, const char*>> names = {{1, "死亡沙漠"}, {2, "风花雪地"}, {3, "风花雪地"}};
    for (const auto& [route, name] : names) {
        SCOPED_TRACE(route);
        info({.route = route});
        ASSERT_NE(board->board(), nullptr);
        EXPECT_TRUE(labelWith(board->board(), name));
    }
    // Going back to route 1 rebuilds the board with the refused first picture and the valid second
    // one.
    info({.route = 1});
    auto drawn = cells(board->board());
    ASSERT_EQ(drawn.size(), 32u);
    EXPECT_EQ(sizeOf(drawn[0]), (eng::Size{31, 31}));  // the refused name: the default picture
    EXPECT_EQ(drawn[0]->texture(), eng::Sprite::create("ui/MigrationQianKunSys/y_suijijiangli.png")->texture());
    EXPECT_EQ(drawn[1]->texture(), eng::Sprite::create("ui/MigrationQianKunSys/qk_cell_02.png")->texture());
    EXPECT_EQ(drawn[5]->texture(), drawn[0]->texture());  // a missing column

    // A missing or refused backdrop keeps the board, and the route is still taken as the current one.
    for (uint32_t route : {4u, 5u}) {
        SCOPED_TRACE(route);
        // The board of the last good route is remembered, since the refused routes must leave that
        // same node in place.
        eng::Node* before = board->board();
        info({.route = route, .position = 9});
        EXPECT_EQ(board->board(), before);
        EXPECT_EQ(board->routeId(), static_cast<int>(route));
        EXPECT_EQ(tips().back(), "数据错误，请重新请求！");
    }
}

TEST_F(DiceBoardTest, ARollFromCell31WalksOneStepAndReportsTheDie) {
    open();
    info({.route = 1, .position = 31});
    // A throw of 4 from cell 31 leads past the end of the path, so the walk is cut to the single
    // step to cell 32.
    injectDie(4);
    tapButton(board->dieButton());
    advance(kDieMicros + 3 * 16667);
    eng::Sprite* f = board->figure();
    // The position is raised by the full throw when the walk starts, 31 + 4 = 35, and is not cut
    // to the path. The figure's cell is.
    EXPECT_EQ(board->position(), 35);
    EXPECT_NE(f->position(), cell(1, 32));  // under way
    advance(kStepMicros + 2 * 16667);
    EXPECT_EQ(f->position(), cell(1, 32));
    // The last byte is the die value 4, not the one step that was walked.
    EXPECT_EQ(diceBodies(2).back(), (Bytes{0x00, 0x87, 0x69, 0x04}));
    // Standing, facing from cell 31 to 32 (y shrinks), the value picture gone.
    advance(16667);
    EXPECT_TRUE(showsFrames(f, "rysnan_30_2_w_t_0"));
    EXPECT_EQ(board->background()->getChildByTag(Board::kDieValueTag), nullptr);
}

TEST_F(DiceBoardTest, TheDieFallsThenSpinsThenShowsItsValue) {
    open();
    // From the last cell there is nothing to walk, so the die can be followed through its phases
    // without the figure moving.
    info({.route = 1, .position = 32});
    injectDie(5);
    tapButton(board->dieButton());
    eng::Node* bg = board->background();
    auto falling = [&] {
        for (eng::Node* c : bg->children())
            if (c->zOrder() == 1000) return c;
        return static_cast<eng::Node*>(nullptr);
    };
    ASSERT_NE(falling(), nullptr);
    EXPECT_EQ(falling()->position(), (eng::Vec2{368, 400}));
    // Half of the fall of 0.5 seconds: from 400 down to 200 the die is near 300 now.
    advance(250000);
    EXPECT_NEAR(falling()->position().y, 300, 5);
    advance(250000 + 16667);
    EXPECT_EQ(falling(), nullptr);
    eng::Sprite* spin = nullptr;
    // The spinning die shares the drawing order 100 with the value picture, so that one is ruled
    // out by its tag.
    for (eng::Node* c : bg->children())
        if (c->zOrder() == 100 && c->tag() != Board::kDieValueTag) spin = dynamic_cast<eng::Sprite*>(c);
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->position(), (eng::Vec2{368, 200}));
    advance(16667);
    EXPECT_TRUE(spin->isFrameDisplayed(eng::SpriteFrameCache::shared().spriteFrameByName("a_shuaizi_0.png")));
    advance(1000000);
    EXPECT_TRUE(spin->isFrameDisplayed(eng::SpriteFrameCache::shared().spriteFrameByName("a_shuaizi_10.png")));
    // One request so far, the one sent on opening: the throw is not reported while the die spins.
    EXPECT_EQ(bodies(kDiceRequest, 1).size(), 1u);
    // From cell 32 the report goes out as soon as the die stops.
    advance(1100000);
    EXPECT_EQ(diceBodies(2).back(), (Bytes{0x00, 0x87, 0x69, 0x05}));
    EXPECT_EQ(board->figure()->position(), cell(1, 32));
}

TEST_F(DiceBoardTest, NoRollsLeftOrALockedTaskStopTheDie) {
    open();
    // The count of rolls is checked on the press, and the refusal is a tip.
    info({.route = 1, .position = 3, .rolls = 0});
    tapButton(board->dieButton());
    EXPECT_EQ(tips().back(), "本周摇骰次数已用完，请下周再来！");

    info({.route = 1, .position = 3, .rolls = 5, .lock = 1});
    // The number of tips is remembered, because a lock without an event task must not add one.
    const size_t shown = tips().size();
    tapButton(board->dieButton());  // no event task: nothing at all
    EXPECT_EQ(tips().size(), shown);
    EXPECT_TRUE(eventWindows(board.get()).empty());

    addEventTask(50018, 0);
    tapButton(board->dieButton());
    EXPECT_EQ(tips().back(), "完成乾坤任务后才能继续摇骰！");
    auto windows = eventWindows(board.get());
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->mode(), 3);
    EXPECT_EQ(windows[0]->touchPriority(), kPriority - 11);
    // Waits for longer than a die and a walk of six steps would take, so a wrongly started roll
    // would have sent its report by now.
    advance(kDieMicros + 6 * kStepMicros);
    EXPECT_EQ(bodies(kDiceRequest, 2, 100).size(), 1u);
}

TEST_F(DiceBoardTest, PressingTheDieDuringAWalkStopsItWithoutReportAndRollsAgain) {
    open();
    info({.route = 1, .position = 1});
    injectDie(6);
    tapButton(board->dieButton());
    // One and a half steps into the walk, so the figure stands between cells 2 and 3.
    advance(kDieMicros + kStepMicros + kStepMicros / 2);
    const eng::Vec2 stopped = board->figure()->position();
    tapButton(board->dieButton());
    advance(kStepMicros);
    EXPECT_EQ(board->figure()->position(), stopped);
    // The value is injected after the second press and still counts, so the throw is drawn during
    // the roll and not at the press.
    injectDie(2);
    // One step's time of the die has already passed, so it is taken off; two steps of walking and
    // three frames follow.
    advance(kDieMicros - kStepMicros + 2 * kStepMicros + 3 * 16667);
    const auto sent = diceBodies(2);
    // The opening request and one report. The walk that was stopped sends nothing, though its 6
    // stays in the position.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], (Bytes{0x00, 0x87, 0x69, 0x02}));
    EXPECT_EQ(board->position(), 9);  // 1 + 6, then 2 more
    // The new walk ends on cell 9, although the figure was stopped well before cell 7.
    EXPECT_EQ(board->figure()->position(), cell(1, 9));
}

TEST_F(DiceBoardTest, TheDieIsUniformWithoutModuloBias) {
    // The two values at the top of the range are drawn again.
    std::vector<int> values = {eng::Random::kMax, eng::Random::kMax - 1, 9};
    size_t next = 0;
    eng::Random::setSource([&] { return values[next++ % values.size()]; });
    EXPECT_EQ(Board::rollDie(), 4);
    EXPECT_EQ(next, 3u);
    std::vector<int> counts(7);
    // 600 consecutive values hold 100 of each remainder, so every face must come up 100 times.
    // Index 0 stays empty because the faces start at 1.
    for (int r = 0; r < 600; ++r) {
        eng::Random::setSource([r] { return r; });
        ++counts[static_cast<size_t>(Board::rollDie())];
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 100, 100, 100, 100, 100, 100}));
}

TEST_F(DiceBoardTest, LandingOnAnEventTaskOpensIt) {
    open();
    // Landing kind 4 opens the event window with arg as its mode, and no task has to be in the
    // list. Kind 2 with the same arg opens no further window.
    info({.route = 1, .position = 5, .landing = 4, .arg = 50018});
    auto windows = eventWindows(board.get());
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->mode(), 50018);
    EXPECT_EQ(windows[0]->touchPriority(), kPriority - 11);
    EXPECT_TRUE(labelWith(windows[0], "乾坤历练"));
    EXPECT_TRUE(labelWith(windows[0]->taskButton(), "前往任务"));
    info({.route = 1, .position = 5, .landing = 2, .arg = 50018});
    EXPECT_EQ(eventWindows(board.get()).size(), 1u);
}

TEST_F(DiceBoardTest, AnswersMoveTheFigureOrRebuildTheBoard) {
    open();
    info({.route = 1, .position = 5});
    eng::Node* first = board->board();
    const eng::RefPtr<eng::Node> held(first);  // so that no rebuilt board can take its address
    // The same level and route only move the figure. The node must stay the same, and the figure
    // is placed on the cell without a walk.
    info({.route = 1, .position = 12});
    EXPECT_EQ(board->board(), first);
    EXPECT_EQ(board->figure()->position(), cell(1, 12));
    EXPECT_EQ(board->figure()->numberOfRunningActions(), 1u);  // only its standing loop
    // A changed level and route replace the board. The old one has to go, so exactly one child
    // with the board tag may remain.
    info({.level = 2, .route = 2, .position = 20});
    ASSERT_NE(board->board(), first);
    EXPECT_EQ(std::count_if(board->background()->children().begin(), board->background()->children().end(),
                            [](eng::Node* c) { return c->tag() == Board::kBoardTag; }),
              1);
    EXPECT_TRUE(labelWith(board->board(), "寂寞沙滩"));
    EXPECT_EQ(cells(board->board()).size(), 32u);
    EXPECT_EQ(cells(board->board())[31]->position(), cell(2, 32));
    EXPECT_EQ(board->figure()->position(), cell(2, 20));
}

TEST_F(DiceBoardTest, AFemaleOfSchoolTwoWalksWithHerFramesMirroredWhenGoingLeft) {
    me()->sex = 2;
    me()->job = 2;
    // The frame set depends on sex, school and whether the figure walks; numbers without a set
    // give null instead of a wrong picture.
    EXPECT_STREQ(Board::figurePrefix(2, 2, true, 3), "a_rynv_0");
    EXPECT_STREQ(Board::figurePrefix(2, 1, false, 1), "a_hsnv_0");
    EXPECT_STREQ(Board::figurePrefix(1, 2, true, 1), "rysnan_30_2_r_d_0");
    EXPECT_STREQ(Board::figurePrefix(1, 1, true, 1), "rysnan_30_2_w_d_0");
    EXPECT_EQ(Board::figurePrefix(3, 1, false, 1), nullptr);
    EXPECT_EQ(Board::figurePrefix(1, 0, false, 1), nullptr);
    open();
    info({.level = 4, .route = 1, .position = 24});  // cells 24 to 32 of level 4 go left
    injectDie(1);
    tapButton(board->dieButton());
    // Half a step into the walk, when the walking frames are on and the figure has left its cell.
    // The frames are mirrored instead of there being a second set for going left.
    advance(kDieMicros + kStepMicros / 2);
    eng::Sprite* f = board->figure();
    EXPECT_TRUE(showsFrames(f, "a_rynv_0"));
    EXPECT_TRUE(f->isFlipX());
    EXPECT_LT(f->position().x, cell(4, 24).x);
}

TEST_F(DiceBoardTest, ANumberOutsideThePathTableDrawsAndMovesNothing) {
    open();
    // Level 7 has no path. The label still shows the number and the die stays usable, but no board
    // is drawn, so a throw is reported as soon as the die stops.
    info({.level = 7, .route = 1, .position = 3, .rolls = 9});
    EXPECT_EQ(board->valueLabel(2)->getString(), "7");
    EXPECT_EQ(board->board(), nullptr);
    EXPECT_TRUE(board->dieButton()->isEnabled());
    injectDie(3);
    tapButton(board->dieButton());
    advance(kDieMicros + 2 * 16667);
    EXPECT_EQ(diceBodies(2).back(), (Bytes{0x00, 0x87, 0x69, 0x03}));

    // The level is valid here but the cell is not: 40 is cut to 32, where a throw of 2 has no step
    // left to walk and is reported at once.
    info({.level = 1, .route = 2, .position = 40});
    ASSERT_NE(board->figure(), nullptr);
    EXPECT_EQ(board->figure()->position(), cell(1, 32));
    injectDie(2);
    tapButton(board->dieButton());
    advance(kDieMicros + 2 * 16667);
    EXPECT_EQ(diceBodies(3).back(), (Bytes{0x00, 0x87, 0x69, 0x02}));
    EXPECT_EQ(board->figure()->position(), cell(1, 32));
}

TEST_F(DiceBoardTest, ClosingNotificationsTakeTheBoardAndItsEventWindow) {
    for (const char* name : {"mig_close_yzqk_sys", "show_task_talk_wnd"}) {
        SCOPED_TRACE(name);
        // Needed in each pass, so that the board opens with an event window whose end can be
        // watched too.
        addEventTask(50018, 0);
        open();
        // The weak handle does not keep the event window alive, so it turns null once the last
        // owner lets go.
        eng::WeakHandle<MigrationIndexLayer> window(eventWindows(board.get()).at(0));
        eng::NotificationCenter::shared().post(name);
        EXPECT_EQ(board->parent(), nullptr);
        EXPECT_TRUE(board->children().empty());
        // The board is detached and emptied during the post itself, while the event window may
        // live until the next frame.
        advance(16667);
        EXPECT_EQ(window.get(), nullptr);
        // The task list outlives the board, so it is cleared to let the next pass begin with one
        // task again.
        store()->m_YZQKTaskItemListVec.clear();
    }
}

TEST_F(DiceBoardTest, TheHudOpensTheBoardInItsSlot) {
    // Goes through the slot, as the HUD does; the cast shows that the slot builds the dice board
    // and not some other layer.
    eng::Node* made = SystemWindows::MigrationQianKunLayer.create(kBoardSize, kPriority, 0);
    ASSERT_NE(dynamic_cast<MigrationQianKunLayer*>(made), nullptr);
    EXPECT_EQ(made->contentSize(), kBoardSize);
}

}  // namespace
}  // namespace activity_test
