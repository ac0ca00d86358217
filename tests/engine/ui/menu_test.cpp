/*
 * Drives menus with injected touches and checks which items call back. Each test puts items into
 * menus under a window that is both their parent and their callback target, and the window notes
 * the tag of each sender. A touch goes to the menus from the lowest priority number up. A menu
 * claims it only when it lands on a usable item, then tracks the selection through the moves and
 * fires on the end. The last tests call image items directly and step a toggle through its
 * sub-items.
 */
#include "engine/ui/Menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/RunningScene.h"

namespace {

using eng::Menu;
using eng::MenuItem;
using eng::Node;
using eng::Vec2;

// Receives item callbacks; records the sender's tag.
struct Window : eng::Node {
    static Window* create() { return eng::autoreleased(new Window); }
    void onItem(eng::Ref* sender) {
        auto* item = static_cast<MenuItem*>(sender);
        fired.push_back(item->tag());
        // Removes the window while the menu below it is still handling the touch. The tag is
        // stored first, because the window may not outlive its removal.
        if (closeOnClick) removeFromParent();
    }
    std::vector<int> fired;
    bool closeOnClick = false;
};

// The base class supplies the running scene and the touch dispatcher. The window is added afresh
// for each test, so no tags carry over.
class MenuTest : public engine_test::RunningSceneTest {
protected:
    void SetUp() override {
        RunningSceneTest::SetUp();
        window = Window::create();
        scene()->addChild(window);
    }

    // A plain item of 100 × 40 centred at `centre`, tagged.
    MenuItem* item(Vec2 centre, int tag) {
        MenuItem* i = MenuItem::create(window, &Window::onItem);
        i->setContentSize({100, 40});
        i->setPosition(centre);
        i->setTag(tag);
        return i;
    }
    // Without a parent the menu goes into the window. A new menu sits at (400, 240), so it is
    // moved to the origin to make item positions equal to touch positions.
    Menu* menuAt(int priority, std::vector<MenuItem*> items, Node* parent = nullptr) {
        Menu* m = Menu::createWithItems(items);
        m->setPosition(0, 0);
        m->setTouchPriority(priority);
        (parent ? parent : window)->addChild(m);
        return m;
    }
    Window* window = nullptr;
};

TEST_F(MenuTest, MenuDefaults) {
    Menu* m = Menu::create();
    EXPECT_EQ(m->touchPriority(), -128);
    EXPECT_TRUE(m->swallowsTouches());
    EXPECT_TRUE(m->isTouchEnabled());
    EXPECT_TRUE(m->cascadesColor());
    EXPECT_TRUE(m->cascadesOpacity());
    EXPECT_TRUE(m->ignoresAnchorForPosition());
    EXPECT_EQ(m->position(), Vec2(400, 240));
}

TEST_F(MenuTest, ItemsStopAtTheFirstEmptyEntryAndASecondSetUpKeepsThePriority) {
    MenuItem* a = item({100, 100}, 1);
    MenuItem* b = item({300, 100}, 2);
    // The null ends the list, so b is left out and is still free to be added by the second set-up
    // below.
    Menu* m = Menu::createWithItems({a, nullptr, b});
    EXPECT_EQ(m->childrenCount(), 1u);
    m->setTouchPriority(-300);
    // Setting up again adds b beside a instead of starting over, and leaves -300 in place where
    // the default would be -128.
    ASSERT_TRUE(m->initWithItems({b}));
    EXPECT_EQ(m->childrenCount(), 2u);
    EXPECT_EQ(m->touchPriority(), -300);
}

TEST_F(MenuTest, ANonSwallowingMenuFiresAndLetsLaterHandlersSeeTheTouch) {
    Menu* m = menuAt(-130, {item({200, 200}, 1)});
    // Both items lie under the same point. The menu at -130 fires first and passes the touch on,
    // so the tags come in priority order.
    m->setSwallowsTouches(false);
    menuAt(-100, {item({200, 200}, 2)});
    td().injectTap(1, {200, 200});
    EXPECT_EQ(window->fired, (std::vector<int>{1, 2}));
}

TEST_F(MenuTest, OnlyTheMoreUrgentOfTwoOverlappingMenusFires) {
    menuAt(-130, {item({200, 200}, 130)});
    // -131 is asked before -130 and swallows the touch, so the other menu never learns of it.
    menuAt(-131, {item({200, 200}, 131)});
    td().injectTap(1, {200, 200});
    EXPECT_EQ(window->fired, std::vector<int>{131});
}

TEST_F(MenuTest, ATouchBesideEveryItemIsNotClaimed) {
    Menu* upper = menuAt(-131, {item({200, 200}, 1)});
    menuAt(-130, {item({500, 200}, 2)});
    // The upper menu is asked first, but its item covers only 150–250 across. It must stay in
    // Waiting and let the touch go on to the second menu.
    td().injectTap(1, {500, 200});
    EXPECT_EQ(window->fired, std::vector<int>{2});
    EXPECT_EQ(upper->state(), Menu::State::Waiting);
    // Asked before both others, yet with no items there is nothing to hit, so it must not block
    // them.
    Menu* empty = menuAt(-500, {});
    td().injectTap(2, {500, 200});
    EXPECT_EQ(window->fired, (std::vector<int>{2, 2}));
    EXPECT_EQ(empty->state(), Menu::State::Waiting);
}

TEST_F(MenuTest, MovesChangeTheSelectionAndTheEndPointDecides) {
    MenuItem* a = item({100, 100}, 1);
    MenuItem* b = item({300, 100}, 2);
    Menu* m = menuAt(-128, {a, b});
    td().injectBegin(1, {100, 100});
    EXPECT_TRUE(a->isSelected());
    // Item a covers 50–150 and b covers 250–350, so x = 200 hits neither and the selection is
    // cleared while the menu keeps the touch.
    td().injectMove(1, {200, 100});  // between the items
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(m->selectedItem(), nullptr);
    td().injectMove(1, {300, 100});
    EXPECT_TRUE(b->isSelected());
    td().injectEnd(1, {100, 100});  // the end point is a final move: a fires
    EXPECT_EQ(window->fired, std::vector<int>{1});
    EXPECT_FALSE(a->isSelected());

    td().injectBegin(2, {100, 100});
    // The item selected at the begin does not fire, because the release point has the last word.
    // The menu must still return to Waiting, ready for the next touch.
    td().injectEnd(2, {700, 400});  // released off every item
    EXPECT_EQ(window->fired, std::vector<int>{1});
    EXPECT_EQ(m->state(), Menu::State::Waiting);
}

TEST_F(MenuTest, HiddenDisabledAndInvisibleAncestorsTakeNoTouch) {
    MenuItem* hidden = item({100, 100}, 1);
    MenuItem* disabled = item({300, 100}, 2);
    MenuItem* live = item({500, 100}, 3);
    hidden->setVisible(false);
    disabled->setEnabled(false);
    Node* panel = Node::create();
    window->addChild(panel);
    menuAt(-128, {hidden, disabled, live}, panel);
    // One tap on each item. Only the third is both visible and enabled, so only its tag may
    // appear.
    for (float x : {100.f, 300.f, 500.f}) td().injectTap(1, {x, 100});
    EXPECT_EQ(window->fired, std::vector<int>{3});
    // The menu and its item stay visible themselves. The hidden panel above them is enough to stop
    // the touch.
    panel->setVisible(false);
    td().injectTap(2, {500, 100});
    EXPECT_EQ(window->fired, std::vector<int>{3});
}

TEST_F(MenuTest, HitTestFollowsTheItemsOwnTransformAndTheTopmostWins) {
    MenuItem* scaled = item({200, 200}, 1);
    scaled->setScale(2);  // 200 × 80 around its centre
    MenuItem* top = item({340, 200}, 2);
    menuAt(-128, {scaled, top});  // top has the higher z
    // Reached only through the scale: the item covers 100–300 by 160–240, but unscaled it would
    // cover 150–250 by 180–220.
    td().injectTap(1, {110, 230});
    // The scaled item ends at x = 300 and the top one starts at 290, so 295 lies in the overlap.
    td().injectTap(2, {295, 200});  // inside both: the topmost
    EXPECT_EQ(window->fired, (std::vector<int>{1, 2}));
}

TEST_F(MenuTest, ACallbackThatClosesItsWindowRunsClean) {
    window->closeOnClick = true;
    Menu* m = menuAt(-128, {item({100, 100}, 7)});
    // Weak handles do not keep their objects alive, so they can show that nothing else does either
    // once the window has closed.
    eng::WeakHandle<Menu> weakMenu(m);
    eng::WeakHandle<Window> weakWindow(window);
    td().injectTap(1, {100, 100});
    advance(16667);
    // The window pointer of the fixture dangles from here on, so the checks use the handles and
    // the dispatcher only.
    EXPECT_TRUE(weakWindow.expired());
    EXPECT_TRUE(weakMenu.expired());
    EXPECT_EQ(td().handlerCount(), 0u);
    td().injectTap(2, {100, 100});  // nothing left to call
}

TEST_F(MenuTest, ExitWhileTrackingUnselects) {
    MenuItem* a = item({100, 100}, 1);
    Menu* m = menuAt(-128, {a});
    // Without this reference the menu could be destroyed on removal, and its state could not be
    // read afterwards.
    eng::RefPtr<Menu> keep(m);
    td().injectBegin(1, {100, 100});
    m->removeFromParent(false);
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(m->state(), Menu::State::Waiting);
    // The touch ends after its menu has left the scene. The tracking was dropped on exit, so
    // nothing fires.
    td().injectEnd(1, {100, 100});
    EXPECT_TRUE(window->fired.empty());
}

TEST_F(MenuTest, SpriteItemShowsTheImageOfItsState) {
    Node* normal = Node::create();
    normal->setContentSize({80, 30});
    Node* pressed = Node::create();
    Node* off = Node::create();
    auto* si = eng::MenuItemSprite::create(normal, pressed, off, window, &Window::onItem);
    ASSERT_NE(si, nullptr);
    // The item takes its size from the normal image, the only one here that has a size.
    EXPECT_EQ(si->contentSize(), eng::Size(80, 30));
    // The image is anchored at its lower left corner, so that it fills the item from the item's
    // own origin.
    EXPECT_EQ(normal->anchorPoint(), Vec2(0, 0));
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());
    si->selected();
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(pressed->isVisible());
    si->unselected();
    si->setEnabled(false);
    EXPECT_TRUE(off->isVisible());
    EXPECT_FALSE(normal->isVisible());
    si->activate();  // disabled: no callback
    EXPECT_TRUE(window->fired.empty());
    // A pressed image cannot take the place of the normal one, so there is no item without it.
    EXPECT_EQ(eng::MenuItemSprite::create(nullptr, pressed), nullptr);
}

TEST_F(MenuTest, ToggleStepsToTheNextSubItemBeforeCallingBack) {
    MenuItem* on = item({0, 0}, 0);
    MenuItem* off = item({0, 0}, 0);
    auto* toggle = eng::MenuItemToggle::create({on, off}, window, &Window::onItem);
    toggle->setPosition(200, 200);
    toggle->setTag(9);
    menuAt(-128, {toggle});
    // The index moves on before the callback, so a handler that reads it sees the new choice. The
    // sub-items carry tag 0, so the 9s below prove that the toggle itself is the sender.
    td().injectTap(1, {200, 200});
    EXPECT_EQ(toggle->selectedIndex(), 1u);
    EXPECT_EQ(off->parent(), toggle);
    // Only the chosen sub-item is a child. The other has no parent, yet it must stay alive because
    // the next tap brings it back.
    EXPECT_EQ(on->parent(), nullptr);
    td().injectTap(2, {200, 200});
    // With two sub-items the step after index 1 wraps round to 0.
    EXPECT_EQ(toggle->selectedIndex(), 0u);
    EXPECT_EQ(window->fired, (std::vector<int>{9, 9}));
    toggle->setSelectedIndex(1);
    EXPECT_EQ(toggle->selectedItem(), off);
}

}  // namespace
