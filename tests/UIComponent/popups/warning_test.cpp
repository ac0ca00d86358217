/*
 * Exercises the warning dialog, a window-sized transparent layer with a picture and message in the
 * middle, an optional countdown and optional menu buttons. A dialog is registered for touches as
 * soon as it is created, lets taps through to what lies below and is unregistered when it is
 * removed or destroyed. The countdown is set before the dialog joins the window, and a dialog
 * without one stays until it is removed.
 */
#include <gtest/gtest.h>

#include "PopupTest.h"
#include "UIComponent/DialogWarning.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/sprites/NineSliceSprite.h"
#include "engine/text/TextLabel.h"
#include "support/LogCapture.h"

namespace {

using eng::Size;
using eng::Vec2;
using widget_test::Probe;

constexpr const char* kPicture = "ui/public/ui_bg_warningBg.png";

class WarningTest : public popup_test::PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        registerPictures({{kPicture, 300, 40}, {"ui/btn.png", 60, 20}});
    }
    // Gives the dialog its countdown first and only then adds it to the window.
    DialogWarning* shown(int seconds) {
        DialogWarning* d = DialogWarning::instance(kPicture, -1);
        d->setCountDownTime(seconds);
        window->addChild(d, 100);
        return d;
    }
};

TEST_F(WarningTest, CountsDownWholeSeconds) {
    DialogWarning* two = shown(2);
    // After 1.5 of 2 seconds just one whole second has been taken off, so 1 remains.
    advance(1500000);
    EXPECT_EQ(two->parent(), window);
    EXPECT_EQ(two->remainingSeconds(), 1);
    advance(500000);
    // Asks the window rather than the dialog: no reference is held here, so the pointer may no
    // longer be valid once the dialog has gone.
    EXPECT_EQ(window->childrenCount(), 0u);

    // A countdown of zero still shows the dialog for one second: it is present one frame before
    // that and gone at 1000000.
    shown(0);
    advance(983333);
    EXPECT_EQ(window->childrenCount(), 1u);
    advance(16667);
    EXPECT_EQ(window->childrenCount(), 0u);
}

TEST_F(WarningTest, WithoutACountDownItStays) {
    DialogWarning* d = DialogWarning::instance(kPicture, -1);
    window->addChild(d);
    advance(5000000);
    EXPECT_EQ(d->parent(), window);
}

TEST_F(WarningTest, TapsPassThroughToTheWindowBelow) {
    Probe* below = Probe::create(0);
    window->addChild(below);
    shown(2);
    td().injectTap(1, {400, 240});  // on the picture
    EXPECT_EQ(below->events, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(WarningTest, PictureAndWrappedMessageSitInTheMiddle) {
    DialogWarning* d = DialogWarning::instance(kPicture, -1);
    ASSERT_NE(d, nullptr);
    // Despite its name, instance() makes a new dialog on each call.
    EXPECT_NE(d, DialogWarning::instance(kPicture, -1));
    EXPECT_EQ(d->contentSize(), Size(800, 480));
    EXPECT_EQ(d->opacity(), 0);
    auto* bg = dynamic_cast<eng::NineSliceSprite*>(d->children().at(0));
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->position(), Vec2(400, 240));
    EXPECT_EQ(bg->contentSize(), Size(300, 40));

    // The label is 690 wide, 110 less than the layer, and a height of 0 sets no limit, so 1000
    // points take two lines.
    std::string message(100, 'x');  // 1000 points at size 20: wraps
    testing_support::LogCapture log;
    d->setInformation(message, "DFYuanW7-GB2312.ttf", 20, eng::Color3B{255, 255, 255});
    EXPECT_EQ(log.count("warning: " + message), 1u);
    // The message is added after the picture, so it is the second child, and z order 1 draws it on
    // top.
    auto* label = dynamic_cast<eng::TextLabel*>(d->children().at(1));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->dimensions(), Size(690, 0));
    EXPECT_EQ(label->horizontalAlignment(), eng::TextAlignment::Center);
    EXPECT_EQ(label->layout().lines.size(), 2u);
    EXPECT_EQ(label->position(), Vec2(400, 240));
    EXPECT_EQ(label->zOrder(), 1);
}

TEST_F(WarningTest, MenuButtonKeepsOrTakesTheGivenSize) {
    DialogWarning* d = DialogWarning::instance(Size(400, 200), kPicture, -10, 5);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->children().at(0)->contentSize(), Size(400, 200));
    GxMenuEx* own = d->initMenu(Size(), "ui/btn.png", "ui/btn.png", window, eng::sel(&widget_test::Window::onItem));
    ASSERT_NE(own, nullptr);
    // One step more urgent than the dialog's −10.
    EXPECT_EQ(own->priority(), -11);
    EXPECT_EQ(own->children().at(0)->scaleX(), 1);
    GxMenuEx* sized =
        d->initMenu(Size(120, 40), "ui/btn.png", "ui/btn.png", window, eng::sel(&widget_test::Window::onItem));
    // The 60 × 20 picture is doubled both ways to fill 120 × 40, while the empty size above leaves
    // its scale at 1.
    EXPECT_EQ(sized->children().at(0)->boundingBox().size, Size(120, 40));
    // A picture that cannot be loaded gives no menu at all.
    EXPECT_EQ(d->initMenu(Size(), "ui/none.png", "ui/none.png", window, eng::sel(&widget_test::Window::onItem)),
              nullptr);
}

TEST_F(WarningTest, RegisteredOnceAtOnceAndGoneOnExit) {
    eng::TouchDispatcher& d = eng::TouchDispatcher::shared();
    // Other handlers may already be registered, so the counts are compared with this one.
    std::size_t before = d.handlerCount();
    eng::RefPtr<DialogWarning> w(DialogWarning::instance(kPicture, -1));
    EXPECT_TRUE(d.isRegistered(w.get()));  // before it enters the scene
    window->addChild(w.get());
    // Entering the scene must not register the dialog a second time.
    EXPECT_EQ(d.handlerCount(), before + 1);
    w->removeFromParent(true);
    EXPECT_FALSE(d.isRegistered(w.get()));
    // Held by a plain pointer only, so it must not be used after the next advance().
    DialogWarning* never = DialogWarning::instance(kPicture, -1);
    EXPECT_TRUE(d.isRegistered(never));
    advance(16667);  // never shown: the pool's release destroys it
    EXPECT_EQ(d.handlerCount(), before);
}

TEST_F(WarningTest, CreationFailsWithTheColourLayer) {
    eng::ColorLayer::failNextCreation();
    EXPECT_EQ(DialogWarning::instance(kPicture, -1), nullptr);
}

}  // namespace
