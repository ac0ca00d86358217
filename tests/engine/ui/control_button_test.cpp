// Control buttons: size, per-state look, claiming, highlighting and touch up inside.

#include "engine/ui/ControlButton.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/NineSliceSprite.h"
#include "engine/sprites/TextureCache.h"
#include "support/EngineTest.h"

namespace {

using eng::ControlButton;
using eng::ControlEvent;
using eng::ControlState;
using eng::NineSliceSprite;
using eng::Size;
using eng::Vec2;

// Acts as the target of the buttons under test. The handler stores the sender of each call, so a
// test can check both how often a button fired and which button it was.
struct Dialog : eng::Node {
    static Dialog* create() { return eng::autoreleased(new Dialog); }
    void onPressed(eng::Ref* sender, ControlEvent e) {
        senders.push_back(sender);
        EXPECT_EQ(e, ControlEvent::TouchUpInside);
    }
    std::vector<eng::Ref*> senders;
};

// Sees what the button lets through.
struct Below : eng::Layer {
    static Below* create() { return eng::initAndAutorelease(new Below); }
    // Returning false leaves the touch unclaimed, so the layer only counts the begins that reach
    // it and never stands in the way of another handler.
    bool touchBegan(eng::Touch*) override {
        ++began;
        return false;
    }
    int began = 0;
};

// The dialog is the button's target and also the parent of both the button and the counting layer,
// so hiding it hides the two of them together.
class ControlButtonTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::TextureCache::shared().registerPictureSize("ui/public/ui_btn_red2.png", 120, 50);
        eng::TextureCache::shared().registerPictureSize("ui/public/ui_btn_blue2.png", 120, 50);
        director().runWithScene(eng::Scene::create());
        advance(16667);
        dialog = Dialog::create();
        director().runningScene()->addChild(dialog);
        below = Below::create();
        // Lower numbers are asked first. At -100 the layer comes after the button at -128, so its
        // count rises only for touches the button did not swallow.
        below->setTouchPriority(-100);
        below->setTouchEnabled(true);
        dialog->addChild(below);
        title = eng::Node::create();
        title->setContentSize(Size(40, 20));
        button = ControlButton::create(title, NineSliceSprite::create("ui/public/ui_btn_red2.png"));
        button->setPosition(400, 240);
        button->addTargetWithActionForControlEvents(dialog, &Dialog::onPressed, ControlEvent::TouchUpInside);
        dialog->addChild(button);
    }
    eng::TouchDispatcher& td() { return director().touchDispatcher(); }
    Dialog* dialog = nullptr;
    Below* below = nullptr;
    eng::Node* title = nullptr;
    ControlButton* button = nullptr;
};

TEST_F(ControlButtonTest, SizedByPreferenceElseByTheBackground) {
    EXPECT_EQ(button->contentSize(), Size(120, 50));
    // A preferred size replaces the 120 × 50 taken from the picture. It is passed on to the
    // background and the title is centred again: half of 91 × 41 is (45.5, 20.5).
    button->setPreferredSize(Size(91, 41));
    EXPECT_EQ(button->contentSize(), Size(91, 41));
    EXPECT_EQ(button->backgroundSpriteForState(ControlState::Normal)->preferredSize(), Size(91, 41));
    EXPECT_EQ(title->position(), Vec2(45.5f, 20.5f));
    // The background is what a button cannot do without. A missing title alone is accepted, as the
    // button made without one further down shows.
    EXPECT_EQ(ControlButton::create(nullptr, nullptr), nullptr);
}

TEST_F(ControlButtonTest, TapInsideFiresAndSwallowsAndHighlightFollowsTheFinger) {
    NineSliceSprite* pressed = NineSliceSprite::create("ui/public/ui_btn_blue2.png");
    button->setBackgroundSpriteForState(pressed, ControlState::Highlighted);
    button->setTitleColorForState({255, 255, 0}, ControlState::Highlighted);

    EXPECT_EQ(button->touchPriority(), -128);
    EXPECT_TRUE(button->swallowsTouches());
    td().injectBegin(1, Vec2(400, 240));
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(title->color(), (eng::Color3B{255, 255, 0}));
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_EQ(below->began, 0);  // swallowed at −128
    // The button spans 340–460 across, so x = 600 is outside. The touch stays with the button all
    // the same: leaving only drops the highlight and restores the normal white title.
    td().injectMove(1, Vec2(600, 240));
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(title->color(), (eng::Color3B{255, 255, 255}));
    td().injectEnd(1, Vec2(600, 240));  // released outside
    EXPECT_TRUE(dialog->senders.empty());

    // Near the lower left corner of the area 340–460 by 215–265, so the whole background takes
    // taps and not just the title in the middle.
    td().injectTap(2, Vec2(355, 220));
    ASSERT_EQ(dialog->senders.size(), 1u);
    EXPECT_EQ(dialog->senders[0], button);
    EXPECT_FALSE(button->isHighlighted());

    td().injectTap(3, Vec2(300, 240));  // beside it: not claimed, reaches the layer below
    EXPECT_EQ(below->began, 1);
}

TEST_F(ControlButtonTest, DisabledOrHiddenTakesNoTouchAndAGoneTargetIsNotCalled) {
    button->setEnabled(false);
    // A disabled button refuses the touch instead of swallowing it, so the tap falls through to
    // the layer.
    td().injectTap(1, Vec2(400, 240));
    EXPECT_EQ(button->state(), ControlState::Disabled);
    EXPECT_EQ(below->began, 1);
    button->setEnabled(true);
    dialog->setVisible(false);
    // The layer is a child of the hidden dialog too and still counts this tap. It is the button
    // that turns touches down when an ancestor is hidden.
    td().injectTap(2, Vec2(400, 240));
    EXPECT_EQ(below->began, 2);
    EXPECT_TRUE(dialog->senders.empty());

    // The target gone: the tap is still taken, nobody is called.
    dialog->setVisible(true);
    auto* other = ControlButton::create(nullptr, NineSliceSprite::create("ui/public/ui_btn_red2.png"));
    other->setPosition(100, 100);
    {
        Dialog* gone = new Dialog;
        other->addTargetWithActionForControlEvents(gone, &Dialog::onPressed, ControlEvent::TouchUpInside);
        // Gives up the reference that new made, so the target is gone before the tap arrives.
        gone->release();
    }
    director().runningScene()->addChild(other);
    td().injectTap(3, Vec2(100, 100));
    // The count has not moved since the hidden case, which proves that the button swallowed the
    // tap although it had nobody to call.
    EXPECT_EQ(below->began, 2);
}

}  // namespace
