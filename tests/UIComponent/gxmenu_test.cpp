/*
 * Builds menus through the creation forms of GxMenuEx, puts them in the fixture's window and
 * injects taps to see which menu fires and which touches get past it. The numbers in window->fired
 * tell which items ran, while a Probe records the touch events that reached it. A lower priority
 * number is asked first, so priorities decide who sees a touch before whom.
 */
#include "UIComponent/GxMenuEx.h"

#include <gtest/gtest.h>

#include "WidgetKitTest.h"

namespace {

using eng::Vec2;
using widget_test::Probe;

class GxMenuExTest : public widget_test::WidgetKitTest {
protected:
    // Menus are created centred at (400, 240). Moving one to the origin makes its items'
    // coordinates equal to touch coordinates, so an item at (200, 200) is hit by a tap at (200,
    // 200).
    GxMenuEx* place(GxMenuEx* menu) {
        menu->setPosition(0, 0);
        window->addChild(menu);
        return menu;
    }
};

TEST_F(GxMenuExTest, CreationFormsSetPriorityAndSwallow) {
    GxMenuEx* a = GxMenuEx::create(-131, item({0, 0}, 1), item({0, 0}, 2), nullptr);
    GxMenuEx* b = GxMenuEx::create(-7, item({0, 0}, 3));
    GxMenuEx* c = GxMenuEx::create(-9);
    GxMenuEx* d = GxMenuEx::menuWithItems(-20, false, item({0, 0}, 4), nullptr);
    GxMenuEx* e = GxMenuEx::menuWithItem(-21, item({0, 0}, 5), false);
    struct Case {
        GxMenuEx* menu;
        int priority;
        bool swallow;
        std::size_t items;
    };
    // The forms without a swallow argument come out swallowing; menuWithItems and menuWithItem
    // take it from the caller. The position (400, 240) is half of the 800 × 480 content size.
    for (const Case& k : {Case{a, -131, true, 2}, Case{b, -7, true, 1}, Case{c, -9, true, 0},
                          Case{d, -20, false, 1}, Case{e, -21, false, 1}}) {
        ASSERT_NE(k.menu, nullptr);
        EXPECT_EQ(k.menu->priority(), k.priority);
        EXPECT_EQ(k.menu->isSwallow(), k.swallow);
        EXPECT_EQ(k.menu->childrenCount(), k.items);
        EXPECT_EQ(k.menu->contentSize(), eng::Size(800, 480));
        EXPECT_EQ(k.menu->position(), Vec2(400, 240));
        EXPECT_TRUE(k.menu->ignoresAnchorForPosition());
        EXPECT_EQ(k.menu->anchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_TRUE(k.menu->cascadesColor());
        EXPECT_TRUE(k.menu->cascadesOpacity());
    }
    EXPECT_EQ(a->children()[1]->zOrder(), 1);
}

TEST_F(GxMenuExTest, ItemsAfterAnEmptyEntryAreNotAdded) {
    // A null entry ends the list: of (1, null, 2) just item 1 is added, and a leading null gives a
    // menu without items rather than a failed creation.
    GxMenuEx* m = GxMenuEx::create(-128, item({0, 0}, 1), nullptr, item({0, 0}, 2), nullptr);
    EXPECT_EQ(m->childrenCount(), 1u);
    EXPECT_EQ(GxMenuEx::create(-128, nullptr, item({0, 0}, 3), nullptr)->childrenCount(), 0u);
}

TEST_F(GxMenuExTest, OnlyTheMoreUrgentOfTwoMenusFires) {
    place(GxMenuEx::create(-130, item({200, 200}, 130), nullptr));
    // Both items cover the same point; −131 is asked before −130 and swallows the tap.
    place(GxMenuEx::create(-131, item({200, 200}, 131), nullptr));
    td().injectTap(1, {200, 200});
    EXPECT_EQ(window->fired, std::vector<int>{131});
}

TEST_F(GxMenuExTest, ANonSwallowingMenuFiresAndLetsLaterHandlersSeeTheTouch) {
    Probe* probe = Probe::create(-100);
    window->addChild(probe);
    place(GxMenuEx::menuWithItems(-140, false, item({200, 200}, 1), nullptr));
    td().injectTap(1, {200, 200});
    EXPECT_EQ(window->fired, std::vector<int>{1});
    EXPECT_EQ(probe->events, (std::vector<std::string>{"began", "ended"}));

    place(GxMenuEx::create(-150, item({500, 200}, 2), nullptr));  // swallowing
    td().injectTap(2, {500, 200});
    EXPECT_EQ(window->fired, (std::vector<int>{1, 2}));
    EXPECT_EQ(probe->events.size(), 2u);
}

TEST_F(GxMenuExTest, EmptyMenusAndTouchesBesideItemsAreNotClaimed) {
    Probe* probe = Probe::create(-100);
    window->addChild(probe);
    place(GxMenuEx::create(-200));
    place(GxMenuEx::create(-201, nullptr));
    place(GxMenuEx::create(-202, item({100, 100}, 1), nullptr));
    place(GxMenuEx::menuWithItem(-203, item({100, 100}, 2), false));
    // The menus stand before the probe, and the tap is far from both items at (100, 100). A
    // swallowing menu that claimed it would leave the probe without events.
    td().injectTap(1, {600, 400});
    EXPECT_EQ(probe->events, (std::vector<std::string>{"began", "ended"}));
    EXPECT_TRUE(window->fired.empty());
}

TEST_F(GxMenuExTest, RefillingAnEmptyMenuAddsItsItems) {
    GxMenuEx* m = place(GxMenuEx::create(-128));
    ASSERT_TRUE(m->initWithArray({item({100, 100}, 5), item({300, 100}, 6)}));
    m->setPosition(0, 0);
    td().injectTap(1, {300, 100});
    EXPECT_EQ(window->fired, std::vector<int>{6});
    // One handler, so the refill did not register the menu a second time.
    EXPECT_EQ(eng::TouchDispatcher::shared().handlerCount(), 1u);
}

// A menu built through the constructor without arguments, as a derived window menu would be.
struct PlainMenu : GxMenuEx {
    static PlainMenu* create(eng::MenuItem* item) {
        auto* m = new PlainMenu;
        m->initWithArray({item});
        return eng::autoreleased(m);
    }
};

TEST_F(GxMenuExTest, TheConstructorWithoutArgumentsTakesTheEngineMenusPriority) {
    PlainMenu* m = PlainMenu::create(item({100, 100}, 1));
    EXPECT_EQ(m->priority(), eng::Menu::kDefaultPriority);
    EXPECT_TRUE(m->isSwallow());
    // The probes stand one step on either side of −128, which pins down the priority the menu is
    // registered under.
    Probe* before = Probe::create(-129);
    Probe* after = Probe::create(-127);
    window->addChild(before);
    window->addChild(after);
    place(m);
    td().injectTap(1, {100, 100});
    EXPECT_EQ(window->fired, std::vector<int>{1});
    EXPECT_EQ(before->events.size(), 2u);  // asked first, it lets the touch on
    EXPECT_TRUE(after->events.empty());    // the menu at −128 swallowed it
}

TEST_F(GxMenuExTest, PriorityIsReadWhenTheMenuEnters) {
    GxMenuEx* m = GxMenuEx::create(-60, item({100, 100}, 1), nullptr);
    m->setPosition(0, 0);
    // One step ahead of −60. A menu registered under the engine's default of −128 would be asked
    // before this probe and fire.
    Probe* probe = Probe::create(-61, true);
    window->addChild(probe);
    window->addChild(m);
    td().injectTap(1, {100, 100});
    EXPECT_TRUE(window->fired.empty());  // the probe at −61 swallows first
    EXPECT_EQ(probe->events.size(), 2u);
}

}  // namespace
