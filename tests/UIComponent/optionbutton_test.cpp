// The tab bar: one selected tab, the pressed tab shrinking, sliding between tabs and off them, cancel;
// and the three-image option button.

#include "GameScene/TaskSys/qzOptionButton.h"

#include <gtest/gtest.h>

#include <vector>

#include "WidgetKitTest.h"
#include "engine/base/Log.h"
#include "engine/sprites/TextureCache.h"

namespace {

using eng::Vec2;


// Puts a bar of three tabs, tagged 0 to 2, into the window with tab 0 already marked. The tags
// double as indexes, so window->fired and selectedTabs() read as tab numbers.
class OptionButtonTest : public widget_test::WidgetKitTest {
protected:
    void SetUp() override {
        WidgetKitTest::SetUp();
        for (int i = 0; i < 3; ++i) tabs.push_back(tab(i));
        bar = qzOptionButton::create(tabs[0], tabs[1], tabs[2], nullptr);
        // The priority is changed while touch is off, so that switching it on again uses −132 and
        // not an older value.
        bar->setTouchEnabled(false);
        bar->setTouchPriority(-132);
        bar->setTouchEnabled(true);
        bar->setPosition(0, 0);
        bar->selectItem(tabs[0]);  // the windows mark their first tab
        window->addChild(bar);
    }
    // Tab i: 100 × 40 with its lower left corner at (100 i + 100, 200).
    eng::MenuItemSprite* tab(int i) {
        auto image = [] {
            eng::Node* n = eng::Node::create();
            n->setContentSize({100, 40});
            return n;
        };
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(image(), image(), nullptr, window, &widget_test::Window::onItem);
        item->setPosition(100.0f * static_cast<float>(i) + 100, 200);
        item->setTag(i);
        return item;
    }
    // The middle of a 100 × 40 tab in screen coordinates: (150, 220), (250, 220) and (350, 220)
    // for tabs 0 to 2 at full size.
    static Vec2 on(const eng::MenuItem* item) { return item->convertToWorldSpace({50, 20}); }
    // Which tabs show their selected image.
    std::vector<int> selectedTabs() const {
        // Judged by the visible image, not by the bar's own selectedItem(), so a bar whose record
        // and picture disagree is noticed.
        std::vector<int> out;
        for (auto* t : tabs)
            if (t->selectedImage()->isVisible()) out.push_back(t->tag());
        return out;
    }
    std::vector<float> scales() const {
        std::vector<float> out;
        for (auto* t : tabs) out.push_back(t->scale());
        return out;
    }

    qzOptionButton* bar = nullptr;
    // Not owning: the window keeps the bar alive and the bar its tabs, so a test that removes the
    // bar must hold a reference.
    std::vector<eng::MenuItemSprite*> tabs;
};

TEST_F(OptionButtonTest, TappingATabSelectsItAndRunsItsCallbackEvenWhenAlreadySelected) {
    EXPECT_EQ(selectedTabs(), (std::vector<int>{0}));
    // The second round presses a tab that is selected already; its callback must run again, which
    // gives {2, 2}.
    for (int round = 0; round < 2; ++round) {
        td().injectBegin(1, on(tabs[2]));
        EXPECT_TRUE(selectedTabs().empty()) << round;  // shown normal while pressed
        EXPECT_EQ(scales(), (std::vector<float>{1, 1, 0.8f})) << round;
        td().injectEnd(1, on(tabs[2]));
        EXPECT_EQ(selectedTabs(), (std::vector<int>{2})) << round;
        EXPECT_EQ(scales(), (std::vector<float>{1, 1, 1})) << round;
    }
    EXPECT_EQ(window->fired, (std::vector<int>{2, 2}));
}

TEST_F(OptionButtonTest, SlidingFromOneTabOntoAnotherSelectsTheSecond) {
    td().injectBegin(1, on(tabs[1]));
    // Tab 1 goes back to full size as the finger leaves it and tab 2 shrinks; the tab under the
    // finger at the end is the one that counts.
    td().injectMove(1, on(tabs[2]));
    EXPECT_EQ(scales(), (std::vector<float>{1, 1, 0.8f}));
    td().injectEnd(1, on(tabs[2]));
    EXPECT_EQ(selectedTabs(), (std::vector<int>{2}));
    EXPECT_EQ(window->fired, (std::vector<int>{2}));
    EXPECT_EQ(bar->selectedItem(), tabs[2]);
}

TEST_F(OptionButtonTest, SlidingOffEveryTabSelectsNoneAndRunsNothing) {
    td().injectBegin(1, on(tabs[1]));
    // The tabs reach from y 200 to 240, so (250, 300) is straight above tab 1 and off the row.
    td().injectMove(1, Vec2(250, 300));
    EXPECT_EQ(scales(), (std::vector<float>{1, 1, 1}));
    td().injectEnd(1, Vec2(250, 300));
    // The mark that tab 0 had before the press is not put back.
    EXPECT_TRUE(selectedTabs().empty());
    EXPECT_TRUE(window->fired.empty());
    // The next tap selects again.
    td().injectTap(2, on(tabs[0]));
    EXPECT_EQ(selectedTabs(), (std::vector<int>{0}));
}

TEST_F(OptionButtonTest, ACancelLeavesEveryTabAtFullSizeAndRunsNothing) {
    td().injectBegin(1, on(tabs[1]));
    td().injectCancel(1);
    EXPECT_EQ(scales(), (std::vector<float>{1, 1, 1}));
    EXPECT_TRUE(selectedTabs().empty());
    EXPECT_TRUE(window->fired.empty());
    EXPECT_EQ(bar->state(), eng::Menu::State::Waiting);
}

TEST_F(OptionButtonTest, TouchesOffTheTabsAndEmptyBarsAreNotClaimed) {
    // The probe at −100 comes after the bar at −132, so two more events per tap show that the
    // touch was let through.
    widget_test::Probe* behind = widget_test::Probe::create(-100);
    scene()->addChild(behind);
    td().injectTap(1, Vec2(50, 50));
    EXPECT_EQ(behind->events.size(), 2u);

    qzOptionButton* empty = qzOptionButton::create(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->childrenCount(), 0u);
    empty->setPosition(0, 0);
    scene()->addChild(empty);
    td().injectTap(2, Vec2(50, 50));
    EXPECT_EQ(behind->events.size(), 4u);

    // Items after an empty entry are left out; a foreign item cannot be marked.
    qzOptionButton* two = qzOptionButton::create(tab(5), tab(6), nullptr, tab(7));
    EXPECT_EQ(two->childrenCount(), 2u);
    two->selectItem(tabs[1]);
    EXPECT_EQ(two->selectedItem(), nullptr);
}

TEST_F(OptionButtonTest, EventsWhileNotTrackingLogAnAssertionAndCarryOn) {
    td().injectBegin(1, Vec2(50, 50));  // off the tabs: the bar does not track it
    // The dispatcher still knows the unclaimed touch until it ends, so the bar's handlers can be
    // called with it directly.
    eng::Touch* stray = td().activeTouch(1);
    ASSERT_NE(stray, nullptr);
    // Counting from zero here, the three calls below must add one assertion each.
    eng::resetAssertionCount();
    bar->touchMoved(stray);
    bar->touchCancelled(stray);
    bar->touchEnded(stray);
    EXPECT_EQ(eng::assertionCount(), 3u);
    // Moving off every tab left none current, so the end activated nothing.
    EXPECT_TRUE(window->fired.empty());
    EXPECT_EQ(bar->state(), eng::Menu::State::Waiting);
    td().injectEnd(1, Vec2(50, 50));
}

TEST_F(OptionButtonTest, ABarRemovedDuringATouchTakesTheNextOneWhenBack) {
    td().injectBegin(1, on(tabs[1]));
    // Removal drops the window's reference; this one keeps the bar and its tabs alive until the
    // bar is added again.
    eng::RefPtr<qzOptionButton> keep(bar);
    bar->removeFromParent(false);
    EXPECT_EQ(scales(), (std::vector<float>{1, 1, 1}));
    // The bar is out of the scene, so the end of its old touch fires nothing; the single 1 in
    // fired comes from tap 2.
    td().injectEnd(1, on(tabs[1]));
    window->addChild(bar);
    td().injectTap(2, on(tabs[1]));
    EXPECT_EQ(window->fired, (std::vector<int>{1}));
}

TEST_F(OptionButtonTest, TheOptionButtonShowsPressedAndThirdImagesOverTheNormalOne) {
    // Registered sizes take the place of picture files. The button can load these three, while
    // ui/missing.png has no size and makes creation fail.
    auto& cache = eng::TextureCache::shared();
    cache.registerPictureSize("ui/tab_n.png", 80, 30);
    cache.registerPictureSize("ui/tab_p.png", 80, 30);
    cache.registerPictureSize("ui/tab_t.png", 80, 30);
    COptionButton* b = COptionButton::create(nullptr, "ui/tab_n.png", "ui/tab_p.png", "ui/tab_t.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->contentSize(), eng::Size(80, 30));
    EXPECT_EQ(b->label(), nullptr);
    b->setText("x", "font/font.ttf", 20);  // no label: nothing
    struct Step {
        BtnState state;
        bool pressed, third;
    } steps[] = {{BtnPressed, true, false}, {BtnNormal, false, false}, {BtnThird, false, true}, {BtnState(7), false, false}};
    // The normal image stays visible in each step, with the others shown over it. An unknown state
    // such as 7 hides both overlays.
    for (const Step& s : steps) {
        b->updateVisible(s.state);
        EXPECT_TRUE(b->normalImage()->isVisible()) << s.state;
        EXPECT_EQ(b->pressedImage()->isVisible(), s.pressed) << s.state;
        EXPECT_EQ(b->thirdImage()->isVisible(), s.third) << s.state;
    }
    b->touchPressed(nullptr);
    EXPECT_TRUE(b->pressedImage()->isVisible());
    b->touchUp(nullptr);
    EXPECT_FALSE(b->pressedImage()->isVisible());
    EXPECT_EQ(COptionButton::create(nullptr, "ui/missing.png", "ui/tab_p.png", "ui/tab_t.png"), nullptr);

    COptionButton* named = COptionButton::create("好友", "ui/tab_n.png", "ui/tab_p.png", "ui/tab_t.png");
    ASSERT_NE(named, nullptr);
    ASSERT_NE(named->label(), nullptr);
    EXPECT_EQ(named->label()->getString(), "好友");
    EXPECT_EQ(named->label()->fontName(), "font/font.ttf");
    EXPECT_EQ(named->label()->fontSize(), 18);
    EXPECT_EQ(named->label()->color(), (eng::Color3B{0, 0, 0}));
    EXPECT_EQ(named->label()->zOrder(), 1);
    // Replaces text, font and size together on the existing label, which started with
    // font/font.ttf at 18.
    named->setText("黑名单", "font/other.ttf", 20);
    EXPECT_EQ(named->label()->getString(), "黑名单");
    EXPECT_EQ(named->label()->fontName(), "font/other.ttf");
    EXPECT_EQ(named->label()->fontSize(), 20);
}

}  // namespace
