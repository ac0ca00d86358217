/*
 * Drives the task window through real taps inside the tests' parent window and reads the result
 * from the view's accessors. The sample tasks are checked first, since the later tests rely on
 * task 0 being the first row of scene 1 with progress 0 of 10. Expected touch priorities are
 * offsets from one base value, so the tests fix how list, detail, menus and confirmation rank
 * against each other. Closing is checked in two steps: the view leaves its parent at the tap, and
 * weak handles show it destroyed once a frame has passed.
 */
#include "GameScene/TaskSys/TaskView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TaskWindowsTest.h"
#include "engine/ui/MenuItem.h"

namespace {

using namespace task_windows_test;

// Base of the expected priorities: the list is expected at -102, the detail view and the menus at
// -101. Smaller values get a touch earlier, so a probe at -99 sits behind the window.
constexpr int kP = -100;
constexpr eng::Size kWindow{480, 400};
// An offset away from the origin leaves room for a tap that misses the window, such as the one at
// (5, 5).
constexpr Vec2 kWindowAt{100, 40};

class TaskViewTest : public TaskWindowsTest {
protected:
    TaskView* open() {
        TaskView* v = TaskView::instance(kWindow, kP);
        EXPECT_NE(v, nullptr);
        v->setPosition(kWindowAt);
        window->addChild(v);
        return v;
    }
    // The default index suits menus with a single button. A child of another type gives null,
    // because the cast is dynamic.
    static eng::MenuItem* item(const GxMenuEx* menu, std::size_t i = 0) {
        return dynamic_cast<eng::MenuItem*>(menu->children().at(i));
    }
    static eng::MenuItemFont* row(TaskListView* list, int sceneId, std::size_t i) {
        // The index counts down at menu children alone: the cast is tested before i--, so other
        // nodes in the block do not use up a position. With fewer menus than asked for, the result
        // is null.
        for (eng::Node* n : list->block(sceneId)->children())
            if (dynamic_cast<GxMenuEx*>(n) && i-- == 0) return dynamic_cast<eng::MenuItemFont*>(n->children().front());
        return nullptr;
    }
};

TEST_F(TaskViewTest, TheNineSampleTasksAreBuiltInTableOrder) {
    TaskView* v = open();
    struct Scene {
        const char* sceneName;
        const char* name;
        const char* target;
        std::vector<uint16_t> categories;
        std::size_t rewards;
        const char* talk;
    };
    const Scene scenes[] = {{"扬州", "力量试炼", "野猪", {2, 2, 2}, 2, "测试话语"},
                            {"燕京", "智力试炼", "豺狼", {1, 2, 3}, 3, "测试话语"},
                            {"登州", "武学试炼", "强盗", {1, 2, 3}, 5, "测试话语，显示就正确了"}};
    ASSERT_EQ(v->tasks().size(), 9u);
    // Tasks lie in groups of three per scene. Index 5 gives scenes[1], scene_id 2, task_id 3 and
    // category 3.
    for (std::size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const task_sys_s& t = *v->tasks()[i];
        const Scene& s = scenes[i / 3];
        EXPECT_EQ(t.scene_id, i / 3 + 1);
        EXPECT_EQ(t.task_id, i % 3 + 1);
        EXPECT_EQ(t.category, s.categories[i % 3]);
        EXPECT_EQ(task_sys::text(t.scene_name), s.sceneName);
        EXPECT_EQ(task_sys::text(t.name), s.name);
        EXPECT_EQ(task_sys::text(t.target_name), s.target);
        EXPECT_EQ(task_sys::text(t.talk), s.talk);
        EXPECT_EQ(task_sys::rewards(t).size(), s.rewards);
        EXPECT_EQ(t.completed, 0);
        EXPECT_EQ(t.required, 10);
        EXPECT_EQ(t.progress, 0);
        EXPECT_EQ(t.money, 200u);
    }
    EXPECT_EQ(task_sys::text(v->tasks()[0]->desc), "我正在测试，等等。。。。");
    EXPECT_EQ(task_sys::text(v->tasks()[0]->summary), "正常显示信息就ok啦");
    // The cut is in bytes of UTF-8: seven characters of 3, "ok" 2, one more character 3, a space 1
    // and the last character 3 make 30. Another length could split a character.
    EXPECT_EQ(task_sys::text(v->tasks()[8]->summary).substr(0, 30), "正常显示信息就ok啦 正");
}

TEST_F(TaskViewTest, TheWindowPlacesItsViewsCountAndButtons) {
    TaskView* v = open();
    EXPECT_EQ(v->color(), kWhite);
    EXPECT_EQ(v->opacity(), 1);

    eng::TextLabel* count = v->countLabel();
    EXPECT_EQ(count->getString(), "10/25");
    // Height 400 less 73 puts the label at y 327, the same height as the map menu.
    EXPECT_EQ(count->position(), Vec2(90, kWindow.height - 73));
    EXPECT_EQ(count->anchorPoint(), Vec2(0, 0));
    EXPECT_EQ(count->color(), kTextRed);
    EXPECT_EQ(count->fontSize(), 17);

    // The columns and the bottom menu share their outer edges: the detail view ends at 251 + 210 =
    // 461, and the menu at 28 + 433 = 461.
    EXPECT_EQ(v->listView()->contentSize(), eng::Size(210, 296));
    EXPECT_EQ(v->listView()->position(), Vec2(28, 61));
    EXPECT_EQ(v->listView()->touchPriority(), kP - 2);
    EXPECT_EQ(v->detailView()->contentSize(), eng::Size(210, 296));
    EXPECT_EQ(v->detailView()->position(), Vec2(251, 61));
    EXPECT_EQ(v->detailView()->touchPriority(), kP - 1);

    GxMenuEx* bottom = v->bottomMenu();
    EXPECT_EQ(bottom->position(), Vec2(28, 20));
    EXPECT_EQ(bottom->contentSize(), eng::Size(433, kShareHeight));
    EXPECT_EQ(bottom->priority(), kP - 1);
    EXPECT_TRUE(bottom->isSwallow());
    EXPECT_EQ(bottom->zOrder(), 2);
    struct Button {
        Vec2 anchor;
        Vec2 at;
    };
    // Anchor and position go together: left edge at 0, centre at 216 (half of 433 without the
    // fraction), right edge at 433. Changing one without the other shifts the button out of line.
    const Button buttons[] = {{{0, 0}, {0, 0}}, {{0.5f, 0}, {216, 0}}, {{1, 0}, {433, 0}}};
    ASSERT_EQ(bottom->childrenCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(item(bottom, i)->anchorPoint(), buttons[i].anchor);
        EXPECT_EQ(item(bottom, i)->position(), buttons[i].at);
    }

    EXPECT_EQ(v->cornerCloseMenu()->position(), Vec2(kWindow.width, kWindow.height));
    EXPECT_EQ(v->cornerCloseMenu()->contentSize(), eng::Size(40, 40));
    EXPECT_EQ(item(v->cornerCloseMenu())->anchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(v->mapMenu()->position(), Vec2(350, kWindow.height - 73));
    EXPECT_EQ(v->mapMenu()->contentSize(), eng::Size(60, 30));
    for (GxMenuEx* m : {v->cornerCloseMenu(), v->mapMenu()}) {
        EXPECT_EQ(m->priority(), kP - 1);
        EXPECT_TRUE(m->isSwallow());
    }
}

TEST_F(TaskViewTest, TheWindowClaimsEveryTouchAtItsPriority) {
    TaskView* v = open();
    // The probe is a sibling added after the view, so it is the priority and not the parent that
    // keeps touches from it.
    auto* below = widget_test::Probe::create(kP + 1);
    window->addChild(below);
    tapAt({5, 5});      // outside the window
    tapAt({400, 300});  // on the window's background
    tap(item(v->bottomMenu(), 0));  // share: no effect
    tap(item(v->mapMenu()));        // the map: no effect
    EXPECT_EQ(v->parent(), window);
    EXPECT_TRUE(below->events.empty());
}

TEST_F(TaskViewTest, ClosingRemovesTheChildrenThenTheWindow) {
    // Both ways out are tried, the third bottom button and then the corner button. The second pass
    // also shows that a window can be opened again after one was closed.
    for (bool corner : {false, true}) {
        SCOPED_TRACE(corner);
        TaskView* v = open();
        eng::WeakHandle<TaskView> alive(v);
        eng::WeakHandle<TaskListView> list(v->listView());
        tap(corner ? item(v->cornerCloseMenu()) : item(v->bottomMenu(), 2));
        EXPECT_EQ(v->parent(), nullptr);
        // The tap detaches the view at once, but its destruction is expected only after a frame
        // has run.
        advance(16667);
        EXPECT_TRUE(alive.expired());
        EXPECT_TRUE(list.expired());
    }
}

TEST_F(TaskViewTest, ChoosingARowShowsItsTaskAndGiveUpAsksAboutIt) {
    TaskView* v = open();
    GxMenuEx* bottom = v->bottomMenu();
    // With no row chosen yet there is no task to ask about, so the button opens nothing.
    tap(item(bottom, 1));
    EXPECT_EQ(v->abandonView(), nullptr);

    tap(row(v->listView(), 1, 0));
    EXPECT_EQ(v->selectedTask(), v->tasks()[0].get());
    // The line combines target name, progress and required count of the chosen task.
    ASSERT_EQ(v->detailView()->items().size(), 5u);
    EXPECT_EQ(textOf(v->detailView()->items()[1].get()), "野猪：0/10");

    tap(item(bottom, 1));
    TaskAbandonView* ask = v->abandonView();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->parent(), v);
    EXPECT_EQ(ask->contentSize(), eng::Size(340, 180));
    // Centred in the window: (480 - 340) / 2 = 70 and (400 - 180) / 2 = 110.
    EXPECT_EQ(ask->position(), Vec2(70, 110));
    EXPECT_EQ(ask->zOrder(), 2);
    EXPECT_EQ(ask->touchPriority(), kP - 1);
    EXPECT_EQ(ask->color(), (eng::Color3B{128, 128, 255}));
    EXPECT_EQ(ask->opacity(), 128);
    EXPECT_EQ(ask->question()->getString(), "放弃\"力量试炼\"");
    EXPECT_EQ(ask->question()->fontSize(), 17);
    EXPECT_EQ(ask->question()->color(), kBlack);
    EXPECT_EQ(ask->question()->position(), Vec2(170, 110));

    struct Button {
        GxMenuEx* menu;
        Vec2 at;
    };
    // The buttons sit symmetrically: 77.5 px remain on the left, and 340 - (182.5 + 80) = 77.5 on
    // the right.
    for (const Button& b : {Button{ask->okMenu(), {77.5f, 10}}, Button{ask->cancelMenu(), {182.5f, 10}}}) {
        ASSERT_NE(b.menu, nullptr);
        EXPECT_EQ(b.menu->position(), b.at);
        EXPECT_EQ(b.menu->contentSize(), eng::Size(80, 28));
        EXPECT_EQ(b.menu->priority(), kP - 2);
        EXPECT_EQ(b.menu->childrenCount(), 1u);
        eng::Rect shown = item(b.menu)->boundingBox();
        EXPECT_EQ(shown, eng::Rect(0, 0, 80, 28));
    }

    // The confirmation keeps the window's own buttons from the touch.
    tap(item(bottom, 2));
    // This button closes the window in the test above. Menu and confirmation both have priority kP
    // - 1, so the number alone does not decide who gets the tap.
    EXPECT_EQ(v->parent(), window);
    tap(item(ask->okMenu()));
    // OK leaves the confirmation open; cancel is what removes it.
    EXPECT_EQ(ask->parent(), v);
    eng::WeakHandle<TaskAbandonView> alive(ask);
    tap(item(ask->cancelMenu()));
    // The raw pointer may be read here because the frame has not advanced yet. After that, only
    // the weak handle can be asked.
    EXPECT_EQ(ask->parent(), nullptr);
    advance(16667);
    EXPECT_TRUE(alive.expired());
    EXPECT_EQ(v->abandonView(), nullptr);
}

}  // namespace
