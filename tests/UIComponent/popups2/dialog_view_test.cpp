/*
 * Covers the plain dialog and its confirm variant: how the background is stretched, where buttons,
 * message and icon go, and what a press does. A press calls the target's callback with the dialog
 * as sender and then closes the dialog; with no target, or one already destroyed, it only closes.
 * The recording target notes each call, so tests can compare which callbacks ran and for which
 * dialog. Tests that look at a dialog after it has closed mostly hold a reference to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Popups2Test.h"
#include "UIComponent/DialogConfirmView.h"
#include "UIComponent/DialogView.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/sprites/NineSliceSprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "support/LogCapture.h"

namespace {

using eng::Vec2;
using widget_test::Probe;

// The caller of a dialog: records which of its callbacks ran and with what.
struct Caller : eng::Ref {
    // Owned only by the autorelease pool, so a caller nobody retains is destroyed when the pool
    // drains. One test relies on that.
    static Caller* create() { return eng::autoreleased(new Caller); }
    void onConfirm(eng::Ref* sender) { calls.push_back({"confirm", sender}); }
    void onCancel(eng::Ref* sender) { calls.push_back({"cancel", sender}); }
    void onConfirmRemovingFirst(eng::Ref* sender) {
        // Closes the dialog from inside its own callback, so the dialog's later attempt to close
        // finds it already removed. The sender is afterwards stored only as a pointer and not
        // used.
        static_cast<eng::Node*>(sender)->removeFromParent(true);
        calls.push_back({"confirm", sender});
    }
    struct Call {
        std::string which;
        eng::Ref* sender;
        // Lets whole call lists be compared; two calls are equal when both the name and the sender
        // pointer match.
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
};

class DialogViewTest : public popups2_test::Popups2Test {
protected:
    void SetUp() override {
        Popups2Test::SetUp();
        caller = Caller::create();
        // Without this reference the caller would be destroyed at the first pool drain.
        keepCaller = caller;
    }
    template <class D>
    D* place(D* dialog) {
        // Tap points in the tests count on this offset: a 300 × 200 dialog covers x 100 to 400 and
        // y 100 to 300.
        dialog->setPosition(100, 100);
        window->addChild(dialog);
        return dialog;
    }
    // The world point at the centre of a node's content.
    static Vec2 centreOf(const eng::Node* node) {
        // Lets a tap hit a button wherever its parents are placed, with no world coordinates
        // worked out by hand.
        return node->convertToWorldSpace({node->contentSize().width / 2, node->contentSize().height / 2});
    }
    static eng::NineSliceSprite* backgroundOf(eng::Node* dialog) {
        // The background is expected as the first child; the result is null if that child is of
        // another type.
        return dynamic_cast<eng::NineSliceSprite*>(dialog->children().front());
    }

    Caller* caller = nullptr;
    eng::RefPtr<Caller> keepCaller;
};

TEST_F(DialogViewTest, BackgroundFromAPictureOrAFrameStretchedOverTheDialog) {
    testing_support::LogCapture log;
    DialogView* fromFile = DialogView::instance({300, 200}, "dlg.png", -300, 10);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->color(), (eng::Color3B{0, 0, 0}));
    EXPECT_EQ(fromFile->opacity(), 1);
    eng::NineSliceSprite* bg = backgroundOf(fromFile);
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->sourceRect(), eng::Rect(0, 0, 60, 60));
    // A margin of 10 on each side of the 60 × 60 picture leaves 40 × 40 to stretch.
    EXPECT_EQ(bg->capInsets(), eng::Rect(10, 10, 40, 40));
    EXPECT_EQ(bg->preferredSize(), eng::Size(300, 200));
    EXPECT_EQ(bg->position(), Vec2(150, 100));
    EXPECT_EQ(bg->zOrder(), 0);
    EXPECT_TRUE(log.contains("0.500000 0.500000"));

    eng::Texture* texture = eng::TextureCache::shared().addImage("dlg.png");
    // The frame covers only part of the texture, so the insets must come from its 40 × 30: 5 on
    // each side leaves 30 × 20.
    eng::SpriteFrame* frame = eng::SpriteFrame::create(texture, eng::Rect(0, 0, 40, 30));
    DialogView* fromFrame = DialogView::instance({300, 200}, frame, -300, 5);
    ASSERT_NE(fromFrame, nullptr);
    EXPECT_EQ(fromFrame->color(), (eng::Color3B{123, 123, 123}));
    EXPECT_EQ(fromFrame->opacity(), 1);
    EXPECT_EQ(backgroundOf(fromFrame)->capInsets(), eng::Rect(5, 5, 30, 20));
    EXPECT_EQ(backgroundOf(fromFrame)->preferredSize(), eng::Size(300, 200));
}

TEST_F(DialogViewTest, WithoutAPictureOrFrameOrAColourLayerThereIsNoDialog) {
    // The cast picks the overload that takes a frame.
    EXPECT_EQ(DialogView::instance({300, 200}, static_cast<eng::SpriteFrame*>(nullptr), -300, 10), nullptr);
    EXPECT_EQ(DialogView::instance({300, 200}, "nowhere.png", -300, 10), nullptr);
    EXPECT_EQ(DialogConfirmView::instance(std::string_view{}, -300), nullptr);
    // The picture exists this time, so only the layer can make the creation fail.
    eng::ColorLayer::failNextCreation();
    EXPECT_EQ(DialogConfirmView::instance({300, 200}, "dlg.png", -300, 10), nullptr);
}

TEST_F(DialogViewTest, ConfirmCallsItsCallbackOnceWithTheDialogAndCloses) {
    DialogView* dialog = place(DialogView::instance({300, 200}, "dlg.png", -300, 10));
    dialog->setConfirmButton("btn.png", "btn_sel.png", caller, &Caller::onConfirm, {0, 0});
    auto* menu = dynamic_cast<GxMenuEx*>(dialog->children().back());
    ASSERT_NE(menu, nullptr);
    // One step more urgent than the dialog, so the button is offered the touch first.
    EXPECT_EQ(menu->priority(), -301);
    EXPECT_TRUE(menu->isSwallow());
    // A quarter of the width, 300 / 4; the cancel button goes at three quarters, 225.
    EXPECT_EQ(menu->position(), Vec2(75, 0));
    EXPECT_EQ(menu->zOrder(), 1);
    // The size {0, 0} keeps the picture's own 60 × 40.
    EXPECT_EQ(menu->contentSize(), eng::Size(60, 40));
    EXPECT_EQ(menu->anchorPoint(), Vec2(0.5f, 0.5f));

    // Closing takes the dialog out of the window, so this reference keeps it valid for the checks.
    eng::RefPtr<DialogView> keep(dialog);
    td().injectTap(1, centreOf(menu->children().front()));
    EXPECT_EQ(caller->calls, (std::vector<Caller::Call>{{"confirm", dialog}}));
    EXPECT_EQ(dialog->parent(), nullptr);
    EXPECT_FALSE(td().isRegistered(dialog));
}

TEST_F(DialogViewTest, AnEmptyOrVanishedTargetOnlyClosesTheDialog) {
    DialogView* dialog = place(DialogView::instance({300, 200}, "dlg.png", -300, 10));
    dialog->setCancelButton("btn.png", "btn_sel.png", nullptr, nullptr, {0, 0});
    auto* menu = static_cast<eng::Node*>(dialog->children().back());
    EXPECT_EQ(menu->position(), Vec2(225, 0));
    td().injectTap(1, centreOf(menu->children().front()));
    EXPECT_EQ(dialog->parent(), nullptr);

    DialogView* second = place(DialogView::instance({300, 200}, "dlg.png", -300, 10));
    eng::RefPtr<DialogView> keep(second);
    {
        // Nothing retains this caller, so the button's target really is gone after the advance.
        Caller* gone = Caller::create();
        second->setConfirmButton("btn.png", "btn_sel.png", gone, &Caller::onConfirm, {0, 0});
        advance(16667);  // the pool drains: the caller is destroyed
    }
    // Run directly instead of by a tap. The dialog must notice that its target no longer exists,
    // skip the callback and still close.
    second->excuteConfirmHandler();
    EXPECT_EQ(second->parent(), nullptr);
}

TEST_F(DialogViewTest, ACallbackMayCloseTheDialogItself) {
    DialogView* dialog = place(DialogView::instance({300, 200}, "dlg.png", -300, 10));
    eng::RefPtr<DialogView> keep(dialog);
    dialog->setConfirmButton("btn.png", "btn_sel.png", caller, &Caller::onConfirmRemovingFirst, {0, 0});
    dialog->setCancelButton("btn.png", "btn_sel.png", caller, &Caller::onCancel, {0, 0});
    // The dialog is removed inside the callback and closed again after it. The callback must still
    // run just once, and cancel not at all.
    dialog->excuteConfirmHandler();
    EXPECT_EQ(caller->calls, (std::vector<Caller::Call>{{"confirm", dialog}}));
    EXPECT_EQ(dialog->parent(), nullptr);
}

TEST_F(DialogViewTest, TouchesOutsideTheButtonsPassThrough) {
    DialogView* dialog = place(DialogView::instance({300, 200}, "dlg.png", -300, 10));
    EXPECT_TRUE(td().isRegistered(dialog));
    Probe* below = Probe::create(-100);
    window->addChild(below);
    // The middle of the dialog, away from any button. At −300 the dialog is ahead of the probe at
    // −100, yet the tap goes on to the probe and the dialog stays open.
    td().injectTap(1, {250, 200});
    EXPECT_EQ(below->events, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(dialog->parent(), window);
}

TEST_F(DialogViewTest, PictureButtonsKeepOrTakeTheGivenSize) {
    DialogView* dialog = DialogView::instance({300, 200}, "dlg.png", -300, 10);
    GxMenuEx* own = dialog->initMenu({0, 0}, "btn.png", "btn_sel.png", nullptr, nullptr);
    GxMenuEx* sized = dialog->initMenu({120, 40}, "btn.png", "btn_sel.png", nullptr, nullptr);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(sized, nullptr);
    eng::Node* a = own->children().front();
    eng::Node* b = sized->children().front();
    EXPECT_EQ(a->scaleX(), 1);
    EXPECT_EQ(a->scaleY(), 1);
    // Each axis is scaled on its own: 120 / 60 = 2 in width and 40 / 40 = 1 in height.
    EXPECT_EQ(b->scaleX(), 2);
    EXPECT_EQ(b->scaleY(), 1);
    EXPECT_EQ(dialog->initMenu({0, 0}, "nowhere.png", "nowhere.png", nullptr, nullptr), nullptr);
}

TEST_F(DialogViewTest, MessageAndIconLayout) {
    DialogView* plain = DialogView::instance({300, 200}, "dlg.png", -300, 10);
    DialogConfirmView* confirm = DialogConfirmView::instance({500, 300}, "dlg.png", -300, 10);
    // The fractional size is cut down, not rounded: 20.7 becomes 20.
    plain->setInformation("message", "Arial", 20.7f, {1, 2, 3});
    confirm->setInformation("message", "Arial", 20, {1, 2, 3});
    auto* a = dynamic_cast<eng::TextLabel*>(plain->children().back());
    auto* b = dynamic_cast<eng::TextLabel*>(confirm->children().back());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->dimensions(), eng::Size(190, 0));  // 110 narrower than the dialog
    EXPECT_EQ(a->fontSize(), 20);
    EXPECT_EQ(a->horizontalAlignment(), eng::TextAlignment::Center);
    // 30 points right of the middle at 150, and two thirds of the way up.
    EXPECT_EQ(a->position(), Vec2(180, 200.0f * 2 / 3));
    EXPECT_EQ(a->color(), (eng::Color3B{1, 2, 3}));
    EXPECT_EQ(a->anchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(a->zOrder(), 1);
    // The confirm variant limits the height as well: 500 − 160 = 340 by 300 − 140 = 160, centred
    // in the dialog.
    EXPECT_EQ(b->dimensions(), eng::Size(340, 160));
    EXPECT_EQ(b->position(), Vec2(250, 150));

    plain->setIcon("bg.png", {50, 30});  // a 100 × 60 picture
    eng::Node* icon = plain->children().back();
    EXPECT_EQ(icon->anchorPoint(), Vec2(0, 1));
    // With its anchor at the top left corner, the icon hangs 20 from the left edge and 40 below
    // the top at 200.
    EXPECT_EQ(icon->position(), Vec2(20, 160));
    // 50 / 100 and 30 / 60 both give one half.
    EXPECT_EQ(icon->scaleX(), 0.5f);
    EXPECT_EQ(icon->scaleY(), 0.5f);
    EXPECT_EQ(icon->zOrder(), 0);
}

TEST_F(DialogViewTest, ControlButtonsCallBackAndSitWhereEachClassPutsThem) {
    // Makes a fresh title and background for every button, since a node has a single parent and
    // cannot be shared.
    auto button = [](const char* title) {
        return std::pair{eng::TextLabel::create(title, "Arial", 16), eng::NineSliceSprite::create("btn.png")};
    };
    DialogView* plain = place(DialogView::instance({300, 200}, "dlg.png", -300, 10));
    auto [t1, bg1] = button("ok");
    plain->setConfirmButton(t1, bg1, eng::NineSliceSprite::create("btn_sel.png"), {9, 9, 9}, caller,
                            eng::sel(&Caller::onConfirm));
    auto* control = dynamic_cast<eng::ControlButton*>(plain->children().back());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->position(), Vec2(75, 0));
    // Control buttons go in at z order 0, unlike the picture buttons, which use 1.
    EXPECT_EQ(control->zOrder(), 0);
    EXPECT_EQ(control->titleColorForState(eng::ControlState::Highlighted), (eng::Color3B{9, 9, 9}));
    auto [t2, bg2] = button("no");
    // The highlighted background may be null.
    plain->setCancelButton(t2, bg2, nullptr, {}, caller, eng::sel(&Caller::onCancel));
    EXPECT_EQ(plain->children().back()->position(), Vec2(225, 0));

    DialogConfirmView* confirm = DialogConfirmView::instance({400, 200}, "dlg.png", -300, 10);
    auto [t3, bg3] = button("ok");
    confirm->setConfirmButton(t3, bg3, nullptr, {}, caller, eng::sel(&Caller::onConfirm));
    auto* c = static_cast<eng::ControlButton*>(confirm->children().back());
    // The confirm variant sets a size of its own, whatever the picture's 60 × 40.
    EXPECT_EQ(c->preferredSize(), eng::Size(91, 41));
    // 70 from the right edge, 400 − 70 = 330; cancel mirrors it at 70 from the left.
    EXPECT_EQ(c->position(), Vec2(330, 30));
    auto [t4, bg4] = button("no");
    confirm->setCancelButton(t4, bg4, nullptr, {}, caller, eng::sel(&Caller::onCancel));
    EXPECT_EQ(confirm->children().back()->position(), Vec2(70, 30));

    eng::RefPtr<DialogView> keep(plain);
    td().injectTap(1, centreOf(control));
    EXPECT_EQ(caller->calls, (std::vector<Caller::Call>{{"confirm", plain}}));
    EXPECT_EQ(plain->parent(), nullptr);
}

TEST_F(DialogViewTest, WindowSizedConfirmViewKeepsThePicturesOwnSize) {
    DialogConfirmView* dialog = DialogConfirmView::instance("dlg.png", -300);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->contentSize(), eng::Size(800, 480));
    EXPECT_EQ(dialog->opacity(), 0);
    eng::NineSliceSprite* bg = backgroundOf(dialog);
    ASSERT_NE(bg, nullptr);
    // Given no size, the dialog fills the window but leaves its picture unstretched in the middle.
    EXPECT_EQ(bg->preferredSize(), eng::Size(60, 60));
    EXPECT_EQ(bg->capInsets(), eng::Rect(20, 20, 20, 20));  // the default thirds
    EXPECT_EQ(bg->position(), Vec2(400, 240));
}

}  // namespace
