/*
 * Checks the two NPC windows: the response view, which offers a task or its completion, and the
 * talk view, which pages through lines of speech. Expected positions are worked out downwards from
 * the top edge with the picture sizes of the shared fixture and a line height of 1.25 times the
 * font size. Taps go through the real touch order, so the priorities of views, menus and the probe
 * below them decide who reacts. The response view keeps touches from what lies below, while the
 * talk view lets them pass outside its button.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameScene/TaskSys/NpcTalkView.h"
#include "GameScene/TaskSys/TaskResponseView.h"
#include "GameScene/TaskSys/TaskView.h"
#include "TaskWindowsTest.h"

namespace {

using namespace task_windows_test;
using R = TaskResponseView;

constexpr int kP = -90;
constexpr eng::Size kBox{400, 200};
// One line at font size 14, which is 17.5 points.
constexpr float kText = 14 * 1.25f;

class NpcTaskViewsTest : public TaskWindowsTest {
protected:
    void SetUp() override {
        TaskWindowsTest::SetUp();
        registerPictures({{R::kClose, 80, 32}, {R::kClosePressed, 80, 32}});
    }
    // An index out of range throws, and a child that is no menu item gives null.
    static eng::MenuItem* item(const GxMenuEx* menu, std::size_t i = 0) {
        return dynamic_cast<eng::MenuItem*>(menu->children().at(i));
    }
};

// The caller's side of the first button.
struct Caller : eng::Node {
    static Caller* create() { return eng::autoreleased(new Caller); }
    void onFirst(eng::Ref*) { ++calls; }
    int calls = 0;
};

TEST_F(NpcTaskViewsTest, BothModesShowTheViewsOwnRecordWithTheirButtons) {
    Caller* caller = Caller::create();
    window->addChild(caller);
    // Differs in id and category from the record the view shows, so the checks for task 2 of
    // category 1 prove that the given record is not the one on display.
    task_sys_s other = TaskView::sampleTask(3, 3);
    struct Case {
        const char* what;
        bool submit;
        const task_sys_s* given;
        const char* first;
        eng::Size firstSize;
    };
    const Case cases[] = {{"accept", false, &other, R::kAccept, {70, 30}},
                          {"submit", true, nullptr, R::kFinish, {64, 28}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both creators have the same signature, so one pointer serves either case.
        auto make = c.submit ? &R::createSubmitView : &R::createAccessView;
        R* v = make(kBox, c.given, caller, eng::sel(&Caller::onFirst), "npc/head.png", kP);
        ASSERT_NE(v, nullptr);
        window->addChild(v);
        EXPECT_EQ(v->color(), (eng::Color3B{0, 255, 255}));
        EXPECT_EQ(v->opacity(), 128);
        EXPECT_EQ(v->task().task_id, 2);
        EXPECT_EQ(v->task().category, 1);
        EXPECT_EQ(task_sys::text(v->task().name), "力量试炼");
        EXPECT_EQ(task_sys::text(v->task().target_name), "野猪");

        eng::TextLabel* talk = v->talkLabel();
        EXPECT_EQ(talk->getString(), "测试话语");
        EXPECT_EQ(talk->fontSize(), 14);
        // The y is 200 - 17.5 - 15 = 167.5; the money line below it then lies at 167.5 - 17.5 - 5
        // = 145.
        EXPECT_EQ(talk->position(), Vec2(kNpcWidth, kBox.height - kText - 15));
        eng::TextLabel* money = v->moneyLabel();
        EXPECT_EQ(money->getString(), "金钱：200金");
        EXPECT_EQ(money->dimensions(), eng::Size(kBox.width - kNpcWidth - 15, 0));
        EXPECT_EQ(money->position(), Vec2(kNpcWidth, talk->position().y - kText - 5));

        // Drawn at 0.8, spaced by the picture's own width and 5.
        ASSERT_EQ(v->rewardMenus().size(), 2u);
        // Pictures of 50 at 0.8 give menus of 40, at x = 100 and 155 and at y = 145 - 40 - 5 =
        // 100.
        for (std::size_t i = 0; i < 2; ++i) {
            GxMenuEx* m = v->rewardMenus()[i].get();
            EXPECT_EQ(m->contentSize(), eng::Size(40, 40));
            EXPECT_EQ(m->position(), Vec2(kNpcWidth + static_cast<float>(i) * (kRewardSide + 5),
                                          money->position().y - 40 - 5));
            // One less than the view's own priority, so the menus are asked before the view
            // swallows the touch.
            EXPECT_EQ(m->priority(), kP - 1);
            EXPECT_EQ(item(m)->scale(), 0.8f);
        }

        GxMenuEx* buttons = v->buttonMenu();
        ASSERT_NE(buttons, nullptr);
        ASSERT_EQ(buttons->childrenCount(), 2u);
        EXPECT_EQ(buttons->position(), Vec2(kNpcWidth, 15));
        EXPECT_EQ(buttons->priority(), kP - 1);
        // With the accept picture of 70 the menu is 2 × 70 + 30 = 170 wide, and the second button
        // is placed at that same x.
        EXPECT_EQ(buttons->contentSize(), eng::Size(2 * c.firstSize.width + 30, c.firstSize.height));
        EXPECT_EQ(item(buttons, 0)->contentSize(), c.firstSize);
        EXPECT_EQ(item(buttons, 0)->position(), Vec2(0, 0));
        EXPECT_EQ(item(buttons, 1)->position(), Vec2(2 * c.firstSize.width + 30, 0));

        // The first button runs the caller's action and leaves the view; the second closes it.
        tap(item(buttons, 0));
        EXPECT_EQ(caller->calls, 1);
        EXPECT_EQ(v->parent(), window);
        tap(item(buttons, 1));
        EXPECT_EQ(v->parent(), nullptr);
        // Reset because the caller is shared by both cases and each expects a count of one.
        caller->calls = 0;
    }
}

TEST_F(NpcTaskViewsTest, TheResponseViewIsModalAndAnotherModeHasNoButtons) {
    R* v = R::createAccessView(kBox, nullptr, nullptr, nullptr, "npc/head.png", kP);
    window->addChild(v);
    auto* below = widget_test::Probe::create(kP + 1);
    window->addChild(below);
    // This point lies outside the 400 by 200 box, yet the probe must get nothing.
    tapAt({700, 400});
    tap(item(v->buttonMenu(), 0));  // no action given: nothing happens
    EXPECT_TRUE(below->events.empty());
    EXPECT_EQ(v->parent(), window);

    // The subclass calls init itself to pass mode 2, for which the view makes rewards but no
    // button menu.
    struct OtherMode : R {
        static OtherMode* make() {
            auto* v = new OtherMode;
            v->init(kBox, nullptr, nullptr, nullptr, "npc/head.png", kP, 2);
            return eng::autoreleased(v);
        }
    };
    OtherMode* other = OtherMode::make();
    EXPECT_EQ(other->buttonMenu(), nullptr);
    EXPECT_EQ(other->rewardMenus().size(), 2u);
}

TEST_F(NpcTaskViewsTest, TheTalkViewShowsOneLinePerTapOfItsOwnCopy) {
    constexpr eng::Size kTalk{300, 150};
    NpcTalkView* v = nullptr;
    {
        // The lines are destroyed at the end of this block, so every later text must come from the
        // view's own copy.
        auto lines = std::make_unique<std::vector<std::string>>(std::vector<std::string>{"第一句", "second line", "第三"});
        v = NpcTalkView::instance(kTalk, *lines, kP, "npc/head.png", "images/ui/taskSys/pop_bg25.png");
    }
    ASSERT_NE(v, nullptr);
    window->addChild(v);
    EXPECT_EQ(v->color(), kWhite);
    EXPECT_EQ(v->opacity(), 128);
    GxMenuEx* next = v->nextPageMenu();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->position(), Vec2(15, kTalk.height - 24 - 15));
    // The same priority as the view, not one less: the view claims no touch that the menu would
    // have to get ahead of.
    EXPECT_EQ(next->priority(), kP);

    const float line = 15 * 1.25f;
    eng::TextLabel* text = v->textLabel();
    // What is shown before each tap; once the last line is reached further taps leave it there.
    const std::vector<std::string> shown = {"第一句", "second line", "第三", "第三", "第三"};
    for (std::size_t tapNo = 0; tapNo < shown.size(); ++tapNo) {
        SCOPED_TRACE(tapNo);
        EXPECT_EQ(text->getString(), shown[tapNo]);
        EXPECT_EQ(text->fontSize(), 15);
        EXPECT_EQ(text->position(), Vec2(kNpcWidth, kTalk.height - line - 5));
        tap(item(next));
    }
    // The page counts up to the number of lines and stops, so five taps on three lines end at 3
    // while the last line has index 2.
    EXPECT_EQ(v->page(), 3);

    // The view takes no touch itself.
    auto* below = widget_test::Probe::create(kP + 1);
    window->addChild(below);
    tapAt({200, 50});
    EXPECT_EQ(below->events.size(), 2u);
}

TEST_F(NpcTaskViewsTest, AnEmptyTalkShowsNothingAndTapsChangeNothing) {
    NpcTalkView* v = NpcTalkView::instance({300, 150}, {}, kP, "npc/head.png", {});
    ASSERT_NE(v, nullptr);
    window->addChild(v);
    EXPECT_EQ(v->textLabel()->getString(), "");
    // An empty text has no height, so the label lies just 5 below the top edge.
    EXPECT_EQ(v->textLabel()->position(), Vec2(kNpcWidth, 150 - 5));
    tap(item(v->nextPageMenu()));
    tap(item(v->nextPageMenu()));
    EXPECT_EQ(v->textLabel()->getString(), "");
    EXPECT_EQ(v->page(), 0);
}

}  // namespace
