/*
 * Runs the dice board: shows a route of cells with the player's figure on it, rolls a die, walks
 * the figure and reports the roll. UpDateDigQianKunInfo takes level, route, position, remaining
 * rolls and task lock from the server's answer. A roll is a chain of callbacks tied together by
 * sprite actions: ShakeDice, onDieFallen, onDieSpun, walk, onStep and onWalkEnd, which sends the
 * die through sendRoll. The board picture and the figure are found by tag and not held in members,
 * so a redrawn board leaves no stale pointers to them.
 */
#include "GameScene/ActivitySys/MigrationQianKunLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/ResourcePath.h"
#include "Common/csv.h"
#include "Common/records/activity.h"
#include "Common/records/player.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "GameScene/ActivitySys/MigrationIndexLayer.h"
#include "GameScene/ActivitySys/QianKunKit.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/actions/Action.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Random.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/NineSliceSprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace activity_kit;

namespace {

constexpr uint16_t kDiceRequest = 0x0643;
constexpr const char* kFolder = "ui/MigrationQianKunSys/";
constexpr const char* kDefaultCell = "y_suijijiangli.png";
constexpr const char* kRouteNames[MigrationQianKunLayer::kLevels] = {"风花雪地", "寂寞沙滩", "死亡沙漠", "恐怖森林",
                                                                     "神秘平原"};
constexpr const char* kInfoKeys[4] = {"重置时间:", "总关卡数:", "当前关卡:", "剩余次数:"};
// What the panel shows at first, paired by index with kInfoKeys. The answer replaces rows 2 and 3,
// the level and the rolls; rows 0 and 1 keep these texts.
constexpr const char* kInfoValues[4] = {"每周一凌晨", "5", "1", "300"};
constexpr int kLevelRow = 2;
constexpr int kRollsRow = 3;
constexpr int kDieZ = 1000;
constexpr float kDieTop = 400;
constexpr float kDieFall = 200;
// The last frame number, not the count: numbering starts at 0, so the spin asks for 21 pictures.
constexpr int kDieFrames = 20;
constexpr int kFigureFrames = 9;
// Must equal MigrationIndexLayer::kFirstTaskMode. The plain 1 and 2 used further down are that
// class's reward and record modes.
constexpr int kLockedMode = 3;
constexpr float kGrid = 45;

// Each board as its first cell and its runs of steps (R, L, U, D and a count) to cell 32.
struct PathRuns {
    eng::Vec2 first;
    const char* runs;
};
// The counts of a string must add up to 31, which together with the first cell makes 32; with
// fewer, the last cells would keep the table's initial value. The points are in the coordinates of
// the board picture, the parent of the cells and the figure.
constexpr PathRuns kPaths[MigrationQianKunLayer::kLevels] = {
    {{50, 270}, "R1 D5 R2 U4 R3 D4 R3 U5 R3 D1"}, {{50, 270}, "D5 R4 U5 R4 D5 R4 U4"},
    {{50, 270}, "D5 R3 U5 R6 D5 R2 U5"},         {{50, 270}, "D5 R12 U5 L9"},
    {{50, 45}, "R2 U2 L2 U3 R12 D3 L3 D2 R2"},
};

using PathTable = std::array<eng::Vec2, MigrationQianKunLayer::kLevels * MigrationQianKunLayer::kCells>;

// Expands the runs into one point per cell, board after board. Board 1 starts at {50, 270}; R1
// puts cell 2 at {95, 270}, and D5 puts cells 3 to 7 at x 95 with y going from 225 down to 45.
PathTable fillPaths() {
    PathTable table{};
    for (int level = 0; level < MigrationQianKunLayer::kLevels; ++level) {
        eng::Vec2 at = kPaths[level].first;
        int cell = 0;
        table[level * MigrationQianKunLayer::kCells] = at;
        const char* p = kPaths[level].runs;
        while (*p) {
            const char dir = *p++;
            int n = 0;
            while (*p >= '0' && *p <= '9') n = n * 10 + (*p++ - '0');
            while (*p == ' ') ++p;
            // The second condition stops a run that is too long from writing into the next board's
            // cells or past the end of the table.
            for (; n > 0 && cell + 1 < MigrationQianKunLayer::kCells; --n) {
                at.x += dir == 'R' ? kGrid : dir == 'L' ? -kGrid : 0;
                at.y += dir == 'U' ? kGrid : dir == 'D' ? -kGrid : 0;
                table[level * MigrationQianKunLayer::kCells + ++cell] = at;
            }
        }
    }
    return table;
}

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

std::string picture(const char* name) { return std::string(kFolder) + name; }

// A cell of the route's row, refused by the path check counting as missing.
const char* routeCell(int routeId, const char* column) {
    const char* cell = csv_data_fid(store()->getMigQianKunBaseTable(), std::to_string(routeId).c_str(), column);
    if (!cell || !*cell || !ResourcePath::check(cell)) return nullptr;
    return cell;
}

eng::Sprite* makeSprite(const std::string& name) {
    eng::Sprite* s = eng::Sprite::create(name);
    // Timing does not depend on a picture being there.
    return s ? s : eng::Sprite::create();
}

// The number is appended without padding, and the zero in the figure's file names belongs to the
// prefix: "a_hsnv_0" and 1 give "a_hsnv_01.png". With more than 9 figure frames that zero would no
// longer fit the numbers.
eng::Animation* frames(const char* prefix, int first, int last, float delay) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%d.png", prefix, i);
        names.emplace_back(name);
    }
    return eng::Animation::createWithFrameNames(names, delay, eng::Animation::Missing::StopAtFirst);
}

}  // namespace

MigrationQianKunLayer* MigrationQianKunLayer::create(eng::Size size, int priority, int value) {
    return eng::initAndAutorelease(new MigrationQianKunLayer, &MigrationQianKunLayer::init, size, priority, value);
}

// Covers a board that is destroyed without passing through CloseSys.
MigrationQianKunLayer::~MigrationQianKunLayer() { eng::NotificationCenter::shared().removeAllObservers(this); }

// A level outside 1 to 5 has no point, but a cell is pulled into 1 to 32: 0 counts as cell 1 and
// 35 as cell 32. Level 2, cell 3 is index 32 + 2 = 34, the point {50, 180}. The table is built on
// the first call and kept.
std::optional<eng::Vec2> MigrationQianKunLayer::cellPoint(int64_t level, int64_t cell) {
    static const PathTable kTable = fillPaths();
    if (level < 1 || level > kLevels) return std::nullopt;
    const int64_t n = std::clamp<int64_t>(cell, 1, kCells);
    return kTable[static_cast<size_t>((level - 1) * kCells + (n - 1))];
}

// 1 is up, 2 down, 3 left and 4 right. A difference in x wins over one in y, and two equal points
// give 1.
int MigrationQianKunLayer::facing(eng::Vec2 from, eng::Vec2 to) {
    if (to.x > from.x) return 4;
    if (to.x < from.x) return 3;
    return to.y >= from.y ? 1 : 2;
}

// Tones count from 1, and a value outside the list gets the first name.
const char* MigrationQianKunLayer::routeName(int tone) { return kRouteNames[tone >= 1 && tone <= kLevels ? tone - 1 : 0]; }

// Null for a school or sex other than 1 and 2; animateFigure then starts no loop. For sex 2 the
// walking flag and the direction make no difference. For sex 1 left and right share a prefix, and
// animateFigure flips the sprite for left.
const char* MigrationQianKunLayer::figurePrefix(int sex, int school, bool walking, int facing) {
    if (school < 1 || school > 2) return nullptr;
    if (sex == 2) return school == 1 ? "a_hsnv_0" : "a_rynv_0";
    if (sex != 1) return nullptr;
    const bool running = walking && school == 2;
    if (facing == 1) return running ? "rysnan_30_2_r_d_0" : "rysnan_30_2_w_d_0";
    if (facing == 2) return running ? "rysnan_30_2_r_t_0" : "rysnan_30_2_w_t_0";
    return running ? "rysnan_30_2_r_r_0" : "rysnan_30_2_w_r_0";
}

int MigrationQianKunLayer::rollDie() {
    // Values at and above the last whole multiple of 6 are drawn again, so no face is favoured.
    constexpr int64_t kSpan = int64_t{eng::Random::kMax} + 1;
    // With a span of 32768, for example, the remainder is 2, so 32766 and 32767 are drawn again.
    constexpr int64_t kLimit = kSpan - kSpan % 6;
    int64_t r = 0;
    // The bound ends the loop even if the generator keeps giving values over the limit; the last
    // one is then used and still yields a face from 1 to 6.
    for (int tries = 0; tries < 64; ++tries) {
        r = eng::Random::next();
        if (r < kLimit) break;
    }
    return static_cast<int>(r % 6) + 1;
}

bool MigrationQianKunLayer::init(eng::Size size, int priority, int value) {
    if (!eng::Layer::init()) return false;
    m_size = size;
    m_nPriority = priority;
    setTouchPriority(priority);
    m_nValue = value;
    setContentSize(size);
    setTouchEnabled(true);
    eng::Sprite* bg = eng::Sprite::create("ui/public/ui_public_window_bg2.png");
    // addWidgets and addInfoPanel use the background without testing it, so building stops here
    // when it is missing.
    if (!bg) return false;
    bg->setPosition(size.width / 2, size.height / 2);
    addChild(bg);
    m_pBackground = bg;
    addWidgets();
    addInfoPanel();
    if (hasEventTask()) openEventWindow(m_nPriority - 5, kLockedMode);
    auto& centre = eng::NotificationCenter::shared();
    // The observers are in place before sendRoll asks for the state, so the answer finds its
    // receiver. That answer draws the board, which init leaves out.
    centre.addObserver(this, &MigrationQianKunLayer::UpDateDigQianKunInfo, "mig_qiankun_info_res");
    centre.addObserver(this, &MigrationQianKunLayer::onClose, "mig_close_yzqk_sys");
    centre.addObserver(this, &MigrationQianKunLayer::onClose, "show_task_talk_wnd");
    // rollDie cannot return 0, so this value marks a request that reports no roll.
    sendRoll(0);
    return true;
}

void MigrationQianKunLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

void MigrationQianKunLayer::addWidgets() {
    const eng::Size bg = m_pBackground->contentSize();
    if (eng::MenuItemSprite* close = button("ui/public/ui_btn_close.png", 0.9f, this, eng::sel(&MigrationQianKunLayer::CloseSys))) {
        close->setAnchorPoint({1, 1});
        close->setPosition(bg.width, bg.height);
        if (GxMenuEx* menu = GxMenuEx::create(m_nPriority - 10, close, nullptr)) {
            menu->setPosition(0, 0);
            addChild(menu);
        }
    }
    if (eng::Sprite* title = eng::Sprite::create(picture("title_mig_sys.png"))) {
        title->setPosition(m_size.width / 2, m_size.height - 15);
        addChild(title);
    }
    // Returns the button even when it is null, so the member it is assigned to shows whether the
    // button exists.
    auto add = [this](eng::ControlButton* b, eng::Vec2 at) {
        if (!b) return b;
        b->setPosition(at);
        m_pBackground->addChild(b);
        return b;
    };
    m_pRewardsButton = add(qiankun_kit::controlButton("ui/public/ui_btn_red2.png",
                                                      eng::TextLabel::create("摇骰奖励", kFont, 18), m_nPriority - 3,
                                                      this, &MigrationQianKunLayer::ShowAccumulateRewards),
                           {120, 70});
    m_pRecordsButton = add(qiankun_kit::controlButton("ui/public/ui_btn_blue2.png",
                                                      eng::TextLabel::create("活动记录", kFont, 18), m_nPriority - 3,
                                                      this, &MigrationQianKunLayer::ShowDiceRecords),
                           {265, 70});
    m_pDieButton = add(qiankun_kit::controlButton(picture("btn_shake_dice.png").c_str(), nullptr, m_nPriority - 3, this,
                                                  &MigrationQianKunLayer::ShakeDice),
                       {610, 80});
    // Position and remaining rolls are unknown until the first answer, which enables the button.
    if (m_pDieButton) m_pDieButton->setEnabled(false);
}

void MigrationQianKunLayer::addInfoPanel() {
    eng::NineSliceSprite* panel = qiankun_kit::nineSlice("ui/public/ui_public_info_bg.png", {5, 3});
    if (!panel) return;
    panel->setPreferredSize({207, 85});
    panel->setPosition(455, 70);
    m_pBackground->addChild(panel);
    for (int i = 0; i < 4; ++i) {
        // Row 0 is the lowest at y 13, and row 3, the remaining rolls, is on top at y 73.
        const float y = 13 + 20 * static_cast<float>(i);
        panel->addChild(label(kInfoKeys[i], 15, {0, 0.5f}, {10, y}, kCaptionBlue));
        m_pValues[i] = label(kInfoValues[i], 15, {0, 0.5f}, {85, y});
        panel->addChild(m_pValues[i]);
    }
}

// An empty pointer at the front counts as no task, the same rule firstEventTask follows in the
// event window.
bool MigrationQianKunLayer::hasEventTask() const {
    const auto& tasks = store()->m_YZQKTaskItemListVec;
    return !tasks.empty() && tasks.front();
}

// Modes 1 and 2 are lists and take the list size; other modes are task pages. The window is a
// child of this layer and not of the background, so it goes away with CloseSys but stays when the
// board is redrawn.
void MigrationQianKunLayer::openEventWindow(int priority, int mode) {
    const eng::Size size = mode == 1 || mode == 2 ? kListWindow : kTaskWindow;
    MigrationIndexLayer* window = MigrationIndexLayer::create(size, priority, mode);
    if (!window) return;
    window->setIgnoreAnchorForPosition(false);
    window->setAnchorPoint({0.5f, 0.5f});
    window->setPosition(m_size.width / 2, m_size.height / 2);
    addChild(window, kEventWindowZ);
}

eng::Node* MigrationQianKunLayer::board() const {
    return m_pBackground ? m_pBackground->getChildByTag(kBoardTag) : nullptr;
}

// The figure is a child of the board picture, so removing the board also removes the figure and
// the walk running on it.
eng::Sprite* MigrationQianKunLayer::figure() const {
    eng::Node* b = board();
    return b ? dynamic_cast<eng::Sprite*>(b->getChildByTag(kFigureTag)) : nullptr;
}

void MigrationQianKunLayer::createTips(const char* text, int mode) { showTip(this, text, mode, m_nPriority); }

void MigrationQianKunLayer::CloseSys(eng::Ref*) {
    // The layer may lose its last reference in removeFromParent, so this one holds it until the
    // end.
    eng::RefPtr<MigrationQianKunLayer> keep(this);
    eng::NotificationCenter::shared().removeAllObservers(this);
    removeAllChildren(true);
    // The die callbacks and the answer handler test this pointer, so one that still arrives after
    // closing returns at once.
    m_pBackground = nullptr;
    m_pDieButton = m_pRewardsButton = m_pRecordsButton = nullptr;
    m_pValues = {};
    removeFromParent(true);
}

void MigrationQianKunLayer::ShowAccumulateRewards(eng::Ref*, eng::ControlEvent) { openEventWindow(m_nPriority - 11, 1); }

void MigrationQianKunLayer::ShowDiceRecords(eng::Ref*, eng::ControlEvent) { openEventWindow(m_nPriority - 11, 2); }

// --- the server's answer ---

void MigrationQianKunLayer::UpDateDigQianKunInfo(const eng::NotificationPayload& payload) {
    const auto* info = static_cast<const monopoly_info*>(payload.pointer());
    if (!info || !m_pBackground) return;
    m_nTaskLock = info->task_lock;
    m_nRollsLeft = info->rolls_left;
    if (m_pValues[kRollsRow]) m_pValues[kRollsRow]->setString(std::to_string(info->rolls_left));
    if (m_pValues[kLevelRow]) m_pValues[kLevelRow]->setString(std::to_string(info->board_level));
    // A level above 5 becomes 6 and not 5: it fits an int, and cellPoint still refuses it, so a
    // level out of range draws no board instead of the fifth one.
    m_nBoardLevel = static_cast<int>(std::min<uint32_t>(info->board_level, kLevels + 1));
    if (m_pDieButton) m_pDieButton->setEnabled(true);
    // The landing argument is passed on as the window mode, so 1 to 3 open the lists or the first
    // task and other values open the task with that id.
    if (info->landing_type == 4)
        openEventWindow(m_nPriority - 11, static_cast<int>(std::min<uint32_t>(info->landing_arg, INT32_MAX)));
    const int route = static_cast<int>(std::min<uint32_t>(info->route_id, INT32_MAX));
    // The level and m_nPosition must be set before drawBoard, because the new figure is placed
    // from these members and not from the position argument.
    if (route != m_nRouteId) {
        m_nPosition = info->position;
        drawBoard(static_cast<int>(std::min<uint32_t>(info->position, INT32_MAX)), route);
        m_nRouteId = route;
        return;
    }
    // walk has already moved m_nPosition to the expected cell, so an answer that agrees leaves the
    // figure alone. From cell 10 with a 4 the expected cell is 14; an answer of 11 puts the figure
    // on 11 at once, without a walk.
    if (info->position == m_nPosition) return;
    m_nPosition = info->position;
    eng::Sprite* f = figure();
    if (auto at = cellPoint(m_nBoardLevel, m_nPosition); f && at) f->setPosition(*at);
}

void MigrationQianKunLayer::drawBoard(int position, int routeId) {
    const char* backdrop = routeCell(routeId, "qiankun_route_backdrop");
    if (!backdrop) {
        createTips("数据错误，请重新请求！", 0);
        return;
    }
    // Tested before the old board is removed, so an unusable level leaves that board standing.
    // Only the level can fail, since cellPoint clamps the cell, which is why the loop below may
    // dereference its points untested.
    if (!cellPoint(m_nBoardLevel, position)) return;
    m_pBackground->removeChildByTag(kBoardTag, true);
    eng::Sprite* pic = eng::Sprite::create(picture(backdrop));
    if (!pic) return;
    const eng::Size bg = m_pBackground->contentSize();
    pic->setPosition(bg.width / 2 + 5, bg.height / 2 + 45);
    m_pBackground->addChild(pic, kBoardZ, kBoardTag);
    const eng::Size s = pic->contentSize();
    const char* tone = csv_data_fid(store()->getMigQianKunBaseTable(), std::to_string(routeId).c_str(),
                                    "qiankun_route_tone");
    // A missing tone gives 1, and text that is no number gives 0, which routeName also maps to the
    // first name.
    const int t = tone ? std::atoi(tone) : 1;
    if (eng::TextLabel* name = eng::TextLabel::create(routeName(t), qiankun_kit::kBoldFont, 25)) {
        name->setColor(kRed);
        name->setAnchorPoint({0.5f, 1});
        name->setPosition(s.width / 2, s.height - 10);
        pic->addChild(name);
    }
    for (int n = 1; n <= kCells; ++n) {
        const std::string column = "qiankun_represent" + std::to_string(n);
        const char* cell = routeCell(routeId, column.c_str());
        // A cell whose column is empty or refused gets the default picture, so the route has no
        // gap there.
        eng::Sprite* c = eng::Sprite::create(picture(cell ? cell : kDefaultCell));
        if (!c) continue;
        c->setPosition(*cellPoint(m_nBoardLevel, n));
        c->setScale(kCellScale);
        pic->addChild(c);
    }
    animateFigure(standingFacing(), false, FigureMode::Create);
}

// --- the figure ---

int MigrationQianKunLayer::standingFacing() const {
    // Capped at 31 so that a next cell exists: on cell 32 the figure keeps the direction of the
    // step from 31 to 32.
    const int64_t from = std::clamp<int64_t>(m_nPosition, 1, kCells - 1);
    auto a = cellPoint(m_nBoardLevel, from);
    auto b = cellPoint(m_nBoardLevel, from + 1);
    return a && b ? facing(*a, *b) : 1;
}

// Create puts a new figure on the board, StopAll ends the walk and the frame loop together, and
// Switch ends the loop alone, so the walk that is calling onStep carries on. After that the loop
// for the new direction starts.
void MigrationQianKunLayer::animateFigure(int d, bool walking, FigureMode mode) {
    eng::Sprite* f = nullptr;
    if (mode == FigureMode::Create) {
        eng::Node* b = board();
        auto at = cellPoint(m_nBoardLevel, m_nPosition);
        if (!b || !at || !(f = eng::Sprite::create())) return;
        f->setAnchorPoint({0.5f, 0.3f});
        f->setScale(0.3f);
        f->setPosition(*at);
        b->addChild(f, kFigureZ, kFigureTag);
    } else {
        if (!(f = figure())) return;
        if (mode == FigureMode::StopAll)
            f->stopAllActions();
        else
            f->stopActionByTag(kFigureActionTag);
    }
    const player_subset* p = player();
    const char* prefix = figurePrefix(p->sex, p->job, walking, d);
    eng::Animation* animation = prefix ? frames(prefix, 1, kFigureFrames, kFigureFrameSeconds) : nullptr;
    // No frames: nothing to loop.
    if (!animation || animation->frames().empty()) return;
    f->setFlipX(d == 3);
    eng::Action* loop = eng::RepeatForever::create(eng::Animate::create(animation));
    // The tag tells the frame loop apart from the walk, which runs untagged on the same sprite.
    loop->setTag(kFigureActionTag);
    f->runAction(loop);
}

// --- the roll ---

void MigrationQianKunLayer::ShakeDice(eng::Ref*, eng::ControlEvent) {
    if (!m_pBackground) return;
    if (eng::Sprite* f = figure()) f->stopAllActions();
    // Both refusals rest on the values of the last answer. The rolls are tested first, so a player
    // with none left is not sent to a task.
    if (m_nRollsLeft == 0) {
        createTips("本周摇骰次数已用完，请下周再来！", 0);
        return;
    }
    if (m_nTaskLock == 1) {
        if (!hasEventTask()) return;
        openEventWindow(m_nPriority - 11, kLockedMode);
        createTips("完成乾坤任务后才能继续摇骰！", 0);
        return;
    }
    eng::Sprite* die = makeSprite(picture("icon_diceNum_6.png"));
    if (!die) return;
    die->setPosition(m_pBackground->contentSize().width / 2, kDieTop);
    m_pBackground->addChild(die, kDieZ);
    // The die drops from y 400 to 200, and the callback receives the sprite, so no member has to
    // remember it.
    die->runAction(eng::Sequence::create({eng::MoveBy::create(kDieFallSeconds, {0, -kDieFall}),
                                          eng::CallFuncN::create(this, &MigrationQianKunLayer::onDieFallen)}));
}

void MigrationQianKunLayer::onDieFallen(eng::Node* die) {
    if (!die || !m_pBackground) return;
    // Read before the removal, which may destroy the sprite.
    const eng::Vec2 at = die->position();
    die->removeFromParent(true);
    eng::Sprite* spin = eng::Sprite::create();
    if (!spin) return;
    spin->setPosition(at);
    m_pBackground->addChild(spin, kDieValueZ);
    std::vector<eng::IntervalAction*> steps;
    // Without an animation the sequence consists of the callback alone, so the roll still gets its
    // value.
    if (eng::Animation* animation = frames("a_shuaizi_", 0, kDieFrames, kDieFrameSeconds))
        steps.push_back(eng::Animate::create(animation));
    steps.push_back(eng::CallFuncN::create(this, &MigrationQianKunLayer::onDieSpun));
    spin->runAction(eng::Sequence::create(steps));
}

void MigrationQianKunLayer::onDieSpun(eng::Node* spin) {
    if (!spin || !m_pBackground) return;
    const eng::Vec2 at = spin->position();
    spin->removeFromParent(true);
    // The face is drawn after the spin, whose frames are the same for every result. walk stores it
    // in m_nDie for the report.
    const int v = rollDie();
    // One value picture at a time: an interrupted walk leaves its own behind.
    m_pBackground->removeChildByTag(kDieValueTag, true);
    if (eng::Sprite* value = eng::Sprite::create(picture(("icon_diceNum_" + std::to_string(v) + ".png").c_str()))) {
        value->setPosition(at);
        m_pBackground->addChild(value, kDieValueZ, kDieValueTag);
    }
    walk(m_nPosition, v);
}

void MigrationQianKunLayer::walk(int64_t from, int die) {
    m_nDie = die;
    // The position takes the full sum, even past 32, while the walk stops at the last cell. From
    // 30 with a 5 the position becomes 35 and the figure takes 2 steps, to 31 and 32.
    m_nPosition = from + die;
    eng::Sprite* f = figure();
    const int64_t steps = from + die > kCells ? std::max<int64_t>(0, kCells - from) : die;
    // A roll with nothing to show must still be reported, so onWalkEnd is called directly. A point
    // for cell 1 proves the level valid, and the dereferences below rely on that.
    if (!f || !cellPoint(m_nBoardLevel, 1) || steps == 0) {
        onWalkEnd();
        return;
    }
    std::vector<eng::IntervalAction*> actions;
    for (int64_t s = 1; s <= steps; ++s) {
        // Step s is stored in slot s - 1, and onStep reads the slots in the same order. From 10
        // with a 2, slot 0 holds the direction from 10 to 11 and slot 1 that from 11 to 12. The
        // callback stands before its MoveTo, so the figure turns before it moves.
        m_steps[static_cast<size_t>(s - 1)] = facing(*cellPoint(m_nBoardLevel, from + s - 1), *cellPoint(m_nBoardLevel, from + s));
        actions.push_back(eng::CallFunc::create(this, &MigrationQianKunLayer::onStep));
        actions.push_back(eng::MoveTo::create(kStepSeconds, *cellPoint(m_nBoardLevel, from + s)));
    }
    actions.push_back(eng::CallFunc::create(this, &MigrationQianKunLayer::onWalkEnd));
    f->runAction(eng::Sequence::create(actions));
}

void MigrationQianKunLayer::onStep() {
    // The cap keeps the index inside m_steps whatever the counter says.
    const int slot = std::min<int>(m_nStepCounter, static_cast<int>(m_steps.size()) - 1);
    animateFigure(m_steps[static_cast<size_t>(slot)], true, FigureMode::Switch);
    ++m_nStepCounter;
}

void MigrationQianKunLayer::onWalkEnd() {
    // The next walk reads its directions from slot 0 again. StopAll below may end the very
    // sequence that is calling, which loses nothing because this callback is its last action.
    m_nStepCounter = 0;
    animateFigure(standingFacing(), false, FigureMode::StopAll);
    if (m_pBackground) m_pBackground->removeChildByTag(kDieValueTag, true);
    // Sent after the walk, so an answer that redraws the board or moves the figure does not cut
    // the walk short.
    sendRoll(m_nDie);
}

// The die travels as one byte, which holds the faces 1 to 6 and the 0 sent by init.
void MigrationQianKunLayer::sendRoll(int die) {
    monopoly_dice_req_s req{player()->role_id, static_cast<uint8_t>(die)};
    send(kDiceRequest, &req, kMonopolyDiceReqDesc);
}

// Moves the figure along the cells without turning it or changing m_nPosition, and ends in
// onReport instead of onWalkEnd. The steps are capped as in walk, and with none left the sequence
// still runs the report.
void MigrationQianKunLayer::moveFigureByTags(int from, int die) {
    eng::Node* b = m_pBackground ? m_pBackground->getChildByTag(kBoardTag) : nullptr;
    eng::Node* f = b ? b->getChildByTag(kFigureTag) : nullptr;
    if (!f) return;
    m_nDie = die;
    const int steps = from + die > kCells ? std::max(0, kCells - from) : die;
    std::vector<eng::IntervalAction*> actions;
    for (int s = 1; s <= steps; ++s)
        if (auto at = cellPoint(m_nBoardLevel, from + s)) actions.push_back(eng::MoveTo::create(kStepSeconds, *at));
    actions.push_back(eng::CallFunc::create(this, &MigrationQianKunLayer::onReport));
    f->runAction(eng::Sequence::create(actions));
}
