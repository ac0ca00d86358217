/*
 * Tests three views for a market stall: a paged grid of goods buttons, a dialog for naming the
 * stall and a general panel with a background and picture buttons. The tests create a view, read
 * positions, priorities and pictures from its node tree, and tap at window coordinates to see who
 * receives the touch. Pictures have to be registered before a view is created, because a control
 * whose picture is missing is left out, which some of the tests bring about on purpose.
 */
#include <gtest/gtest.h>

#include <string>

#include "Popups2Test.h"
#include "UIComponent/CompositeView.h"
#include "UIComponent/GoodsItemView.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/SellGoodsView.h"
#include "engine/platform/Audio.h"
#include "engine/ui/EditBox.h"
#include "support/LogCapture.h"

namespace {

using eng::Vec2;
using widget_test::Probe;

// Gives null both when the page has more or fewer children than one and when its single child is
// not a menu, so a stray node on a page fails the test as well.
GxMenuEx* onlyMenuOf(eng::Node* page) {
    if (page->childrenCount() != 1) return nullptr;
    return dynamic_cast<GxMenuEx*>(page->children().front());
}

// The casts are unchecked: the node must be a sprite menu item whose normal image is a sprite with
// a texture.
std::string pictureOf(eng::Node* item) {
    auto* image = static_cast<eng::Sprite*>(static_cast<eng::MenuItemSprite*>(item)->normalImage());
    return image->texture()->key();
}

class StallViewsTest : public popups2_test::Popups2Test {};

TEST_F(StallViewsTest, GoodsGridHasFourPagesOfTwelveButtonsInThreeColumns) {
    GoodsItemView* view = GoodsItemView::instanse({300, 200}, 7);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->color(), (eng::Color3B{0, 34, 50}));
    EXPECT_EQ(view->opacity(), 128);
    ASSERT_EQ(view->pages()->count(), 4u);

    for (std::size_t i = 0; i < 4; ++i) {
        auto* page = static_cast<eng::ColorLayer*>(view->pages()->objectAtIndex(i));
        EXPECT_EQ(page->parent(), view);
        // The pages stand side by side, one view width apart: 0, 300, 600 and 900.
        EXPECT_EQ(page->position(), Vec2(300.0f * i, 0));  // pages 2-4 lie to the right of the view
        EXPECT_EQ(page->zOrder(), 1);
        EXPECT_EQ(page->color(), (eng::Color3B{0, 20, 90}));
        EXPECT_EQ(page->opacity(), 128);
        GxMenuEx* menu = onlyMenuOf(page);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->priority(), -129);
        EXPECT_TRUE(menu->isSwallow());
        EXPECT_EQ(menu->position(), Vec2(0, 0));
        ASSERT_EQ(menu->childrenCount(), 12u);
        for (std::size_t k = 0; k < 12; ++k) {
            eng::Node* button = menu->children()[k];
            // Tags run on across the pages from 1 to 48: the last button of the last page has 3 *
            // 12 + 11 + 1.
            EXPECT_EQ(button->tag(), static_cast<int>(i * 12 + k + 1));
            // The picture follows the column, so buttons 0, 3, 6 and 9 of a page share the first
            // one.
            EXPECT_EQ(pictureOf(button), "images/ui/baitan/skill_" + std::to_string(k % 3 + 1));
            EXPECT_EQ(button->anchorPoint(), Vec2(0, 0));
        }
        // 60 × 40 buttons 5 apart, the first touching the top left corner.
        EXPECT_EQ(menu->children()[0]->position(), Vec2(0, 160));
        // Button 4 is in the second column and second row: x = 60 + 5 and y = 200 - 40 - 45 = 115.
        // Button 11, in the third column and fourth row, gives 2 * 65 = 130 and 160 - 3 * 45 = 25.
        EXPECT_EQ(menu->children()[4]->position(), Vec2(65, 115));
        EXPECT_EQ(menu->children()[11]->position(), Vec2(130, 25));
    }
    EXPECT_EQ(view->children().front()->position(), Vec2(150, 100));  // the box picture, centred
}

TEST_F(StallViewsTest, GoodsGridTakesNoTouchesOfItsOwnAndItsButtonsDoNothing) {
    GoodsItemView* view = GoodsItemView::instanse({300, 200}, 0);
    window->addChild(view);
    // The view itself is not registered for touches; its menus are what take them.
    EXPECT_FALSE(td().isRegistered(view));
    td().injectTap(1, {10, 170});  // button 1
    EXPECT_EQ(view->parent(), window);
}

class GoodsMissingPicturesTest : public widget_test::WidgetKitTest {};

TEST_F(GoodsMissingPicturesTest, ButtonsWhosePicturesAreMissingAreSkippedAndLoggedOnce) {
    // Registers the first column's picture alone, so 4 of the 12 buttons on a page can be made and
    // the other 8 are skipped.
    eng::TextureCache::shared().registerPictureSize("images/ui/baitan/skill_1", 60, 40);
    testing_support::LogCapture log;
    GoodsItemView* view = GoodsItemView::instanse({300, 200}, 0);
    ASSERT_NE(view, nullptr);
    for (const eng::RefPtr<eng::Ref>& page : *view->pages()) {
        GxMenuEx* menu = onlyMenuOf(static_cast<eng::Node*>(page.get()));
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->childrenCount(), 4u);
        for (eng::Node* button : menu->children()) EXPECT_NE(button, nullptr);
    }
    // 4 pages with 8 skipped buttons make 32 failures, but the message is logged a single time.
    EXPECT_EQ(log.count("goods button picture missing"), 1u);
}

TEST_F(StallViewsTest, NamingDialogWithoutItsClosePicturesHasOnlyTheNameBox) {
    // Capturing has to start before the dialog is created, since the missing picture is reported
    // during creation.
    testing_support::LogCapture log;
    SellGoodsView* view = SellGoodsView::instance(-200);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->contentSize(), eng::Size(260, 400));
    EXPECT_EQ(view->color(), (eng::Color3B{0, 24, 56}));
    EXPECT_EQ(view->opacity(), 128);
    ASSERT_EQ(view->childrenCount(), 1u);
    eng::EditBox* box = view->nameBox();
    ASSERT_EQ(view->children().front(), box);
    // Centred across the dialog at 260 / 2 = 130, and 35 points below its top edge.
    EXPECT_EQ(box->position(), Vec2(130, 365));
    EXPECT_EQ(box->contentSize(), eng::Size(120, 30));
    EXPECT_EQ(box->zOrder(), 1);
    EXPECT_EQ(box->maxLength(), 10);
    EXPECT_EQ(box->placeHolder(), "输入摊位名字，其不能超过10个汉字");
    EXPECT_EQ(box->inputFlag(), eng::EditBox::kInputFlagSensitive);
    EXPECT_EQ(log.count("close button picture missing"), 1u);
}

TEST_F(StallViewsTest, NamingDialogRegistersOnceWithoutSwallowingAndClosesSilently) {
    // These are the names under which the dialog looks for its close button's two pictures.
    // Without them it has no menu, as the test before this one shows.
    picture("asdf", 30, 30);
    picture("asdfas", 30, 30);
    SellGoodsView* view = SellGoodsView::instance(-200);
    view->setPosition(100, 50);
    window->addChild(view);
    EXPECT_TRUE(td().isRegistered(view));
    EXPECT_EQ(view->touchPriority(), -200);
    EXPECT_FALSE(view->swallowsTouches());

    // Lower priority numbers are served first, so the dialog at -200 gets the touch before this
    // probe at -100. The probe sees both events because the dialog does not swallow them.
    Probe* after = Probe::create(-100);
    window->addChild(after);
    td().injectTap(1, {200, 200});  // inside the dialog, away from its controls
    EXPECT_EQ(after->events, (std::vector<std::string>{"began", "ended"}));

    auto* menu = dynamic_cast<GxMenuEx*>(view->children().front());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->priority(), -129);
    EXPECT_EQ(menu->zOrder(), 1);
    EXPECT_EQ(menu->children().front()->position(), Vec2(260, 400));

    // Closing removes the dialog from the window, so this reference is needed to look at it
    // afterwards.
    eng::RefPtr<SellGoodsView> keep(view);
    // Clears earlier audio calls, so the empty list at the end speaks for the closing alone.
    eng::AudioRecorder::current()->clearCalls();
    td().injectTap(2, {100 + 260, 50 + 400});  // the close button, centred on the top right corner
    EXPECT_EQ(view->parent(), nullptr);
    EXPECT_FALSE(td().isRegistered(view));
    EXPECT_TRUE(eng::AudioRecorder::current()->calls().empty());
}

TEST_F(StallViewsTest, CompositeViewStretchesItsBackgroundAndPutsButtonsOneStepAhead) {
    CompositeView* view = CompositeView::instance({200, 120}, -50, {10, 20, 30, 40});
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->color(), (eng::Color3B{10, 20, 30}));
    EXPECT_EQ(view->opacity(), 40);
    EXPECT_EQ(view->contentSize(), eng::Size(200, 120));
    view->setPosition(100, 100);
    window->addChild(view);

    view->setBackground("bg.png");  // 100 × 60: half the view
    eng::Node* background = view->children().back();
    // Each axis is scaled by view size over picture size: 200 / 100 and 120 / 60 both give 2.
    EXPECT_EQ(background->scaleX(), 2);
    EXPECT_EQ(background->scaleY(), 2);
    EXPECT_EQ(background->position(), Vec2(100, 60));
    EXPECT_EQ(background->zOrder(), 0);

    view->setImageButton("btn.png", "btn_sel.png", {10, 10}, 3, window, &widget_test::Window::onItem);
    auto* menu = dynamic_cast<GxMenuEx*>(view->children().back());
    ASSERT_NE(menu, nullptr);
    // One below the view's own -50, so the button is offered a touch before the view is.
    EXPECT_EQ(menu->priority(), -51);
    EXPECT_TRUE(menu->isSwallow());
    EXPECT_EQ(menu->zOrder(), 3);
    EXPECT_EQ(menu->position(), Vec2(0, 0));
    eng::Node* button = menu->children().front();
    // The window's handler records the tag of the item that fired, so 9 identifies this button at
    // the end.
    button->setTag(9);
    EXPECT_EQ(button->anchorPoint(), Vec2(0, 0));
    EXPECT_EQ(button->position(), Vec2(10, 10));

    eng::Node* extra = eng::Node::create();
    view->addChildView(extra, {5, 6}, 4);
    EXPECT_EQ(extra->parent(), view);
    EXPECT_EQ(extra->position(), Vec2(5, 6));
    EXPECT_EQ(extra->zOrder(), 4);

    EXPECT_FALSE(td().isRegistered(view));
    // Adding the view to the window did not register it; here touches have to be switched on by
    // the caller.
    view->setTouchEnabled(true);
    EXPECT_TRUE(td().isRegistered(view));
    // The button's lower left corner is at (110, 110) in the window, so the tap lands 10 points
    // inside it. It fires although the view is now registered too.
    td().injectTap(1, {100 + 20, 100 + 20});
    EXPECT_EQ(window->fired, std::vector<int>{9});
}

TEST_F(StallViewsTest, CompositeViewSkipsButtonsAndBackgroundsWithoutPictures) {
    CompositeView* view = CompositeView::instance({200, 120}, -50, {0, 0, 0, 0});
    view->setBackground("nowhere.png");
    view->setImageButton("nowhere.png", "nowhere.png", {0, 0}, 1, window, &widget_test::Window::onItem);
    // Missing pictures leave no empty menu or blank sprite behind: the view has no children at
    // all.
    EXPECT_EQ(view->childrenCount(), 0u);
    eng::ColorLayer::failNextCreation();
    EXPECT_EQ(CompositeView::instance({1, 1}, 0, {}), nullptr);
}

}  // namespace
