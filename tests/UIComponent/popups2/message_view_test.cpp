/*
 * Tests a strip that turns posted texts into labels and scrolls them from right to left, one at a
 * time. A post to the notification center reaches the strip within the same call, and the strip
 * adds a label just past its right edge. The fixture then moves time forward, and the tests read
 * label positions, parents and the strip's counters to see when a label starts, leaves and is
 * dropped. The strip has to be in the window before a post, since it does not listen while it is
 * away.
 */
#include "UIComponent/AutoScrollMessageView.h"

#include <gtest/gtest.h>

#include <string>

#include "Popups2Test.h"
#include "UIComponent/PopupText.h"
#include "engine/base/String.h"
#include "engine/events/NotificationCenter.h"

namespace {

using eng::NotificationCenter;
using eng::NotificationPayload;

// Sends the text as a pointer payload, which takes a mutable pointer, hence the cast. The strip
// accepts a string object as well, as the second post of the three-message test shows.
void postText(const char* text) {
    NotificationCenter::shared().post(AutoScrollMessageView::kMessageNotification,
                                      NotificationPayload::ofPointer(const_cast<char*>(text)));
}

class MessageViewTest : public popups2_test::Popups2Test {
protected:
    void SetUp() override {
        Popups2Test::SetUp();
        strip = AutoScrollMessageView::instance({400, 40});
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use strip
        // without checking it again.
        ASSERT_NE(strip, nullptr);
        strip->setPosition(100, 200);
        window->addChild(strip);
    }
    // Seconds since the strip entered the scene.
    void runTo(double seconds) {
        const int64_t target = static_cast<int64_t>(seconds * 1e6);
        // The argument is an absolute time, so just the difference is advanced: after runTo(1.5),
        // runTo(3.0) adds 1.5 seconds. Times must not go backwards. Working from the total keeps
        // rounding errors from adding up over thousands of frames.
        advance(target - elapsed_);
        elapsed_ = target;
    }
    eng::Node* labelAt(std::size_t i) const { return strip->children().at(i); }

    AutoScrollMessageView* strip = nullptr;
    int64_t elapsed_ = 0;
};

TEST_F(MessageViewTest, IsABlackStripAtOpacity96) {
    EXPECT_EQ(strip->color(), (eng::Color3B{0, 0, 0}));
    EXPECT_EQ(strip->opacity(), 96);
    EXPECT_EQ(strip->contentSize(), eng::Size(400, 40));
    eng::ColorLayer::failNextCreation();
    EXPECT_EQ(AutoScrollMessageView::instance({400, 40}), nullptr);
}

TEST_F(MessageViewTest, ThreePostedMessagesScrollOneAfterAnother) {
    postText("one");
    NotificationCenter::shared().post(AutoScrollMessageView::kMessageNotification,
                                      NotificationPayload::ofObject(eng::String::create("two")));
    postText("three");
    // No time has passed since the posts, yet the labels already exist as children, in posting
    // order.
    ASSERT_EQ(strip->queuedCount(), 3u);
    eng::Node* one = labelAt(0);
    eng::Node* two = labelAt(1);
    eng::Node* three = labelAt(2);
    EXPECT_EQ(static_cast<eng::TextLabel*>(two)->getString(), "two");
    for (eng::Node* l : {one, two, three}) {
        EXPECT_EQ(l->anchorPoint(), eng::Vec2(0, 0));
        // Just beyond the right edge, centred: a 20-point label is 25 high.
        EXPECT_EQ(l->position(), eng::Vec2(410, 7.5f));
    }

    // Frame by frame: when each label starts moving and when it leaves the strip.
    eng::RefPtr<eng::Node> labels[] = {one, two, three};
    // -1 marks an event not seen yet. The references in labels keep the nodes readable after the
    // strip has dropped them.
    double started[3] = {-1, -1, -1};
    double left[3] = {-1, -1, -1};
    // 50 seconds are enough: a first start by 1.1, three runs of 15 and two pauses of up to 1.05
    // come to about 48.2.
    for (int frame = 1; elapsed_ < 50'000'000; ++frame) {
        runTo(frame * 16667 / 1e6);
        const double now = elapsed_ / 1e6;
        for (int i = 0; i < 3; ++i) {
            if (started[i] < 0 && labels[i]->position().x < 410) started[i] = now;
            if (left[i] < 0 && labels[i]->parent() == nullptr) left[i] = now;
        }
        int movingNow = 0;
        // A label counts as moving from its first change of x until it has no parent.
        for (int i = 0; i < 3; ++i) movingNow += started[i] >= 0 && left[i] < 0;
        ASSERT_LE(movingNow, 1) << "at " << now;
    }
    EXPECT_GE(started[0], 1.0);
    EXPECT_LE(started[0], 1.1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(left[i] - started[i], 15.0, 0.05) << i;
        EXPECT_LT(labels[i]->position().x, -labels[i]->contentSize().width + 1) << i;
    }
    for (int i = 1; i < 3; ++i) {
        EXPECT_GE(started[i], left[i - 1]) << i;
        EXPECT_LE(started[i] - left[i - 1], 1.05) << i;
    }
    EXPECT_EQ(strip->queuedCount(), 0u);
    EXPECT_EQ(strip->childrenCount(), 0u);
    EXPECT_FALSE(strip->isMoving());
}

TEST_F(MessageViewTest, AWideLabelMovesUntilItsRightEndPassesTheLeftEdge) {
    const std::string wide(60, 'w');  // 600 points, wider than the strip
    postText(wide.c_str());
    eng::Node* label = labelAt(0);
    // The label covers 410 + 600 = 1010 points in 15 seconds, about 67 a second. It starts between
    // 1.0 and 1.1, so roughly 3 to 10 points remain here and its right end is still inside the
    // strip.
    runTo(1.0 + 14.95);
    ASSERT_EQ(strip->childrenCount(), 1u);
    EXPECT_GT(label->position().x + 600, 0);
    EXPECT_LT(label->position().x, -590);
    runTo(17.0);
    EXPECT_EQ(strip->childrenCount(), 0u);
}

TEST_F(MessageViewTest, APostedTextIsBoundedOnACharacterBoundary) {
    // One byte below the limit, so the three-byte character that follows would end two bytes past
    // it and is dropped whole.
    std::string text(PopupText::kMaxBytes - 1, 'a');
    text += "名字";
    postText(text.c_str());
    EXPECT_EQ(static_cast<eng::TextLabel*>(labelAt(0))->getString(), std::string(PopupText::kMaxBytes - 1, 'a'));
}

TEST_F(MessageViewTest, LabelsAreDrawnClippedToTheStrip) {
    postText("clipped");
    runTo(2.0);
    const auto& frame = drawnFrame();
    const eng::DrawCommand* own = commandOf(frame, strip);
    const eng::DrawCommand* label = commandOf(frame, labelAt(0));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->clip.has_value());
    // The clip is in window coordinates: the strip's position (100, 200) with its size of 400 ×
    // 40.
    EXPECT_EQ(*label->clip, eng::Rect(100, 200, 400, 40));
    EXPECT_EQ(own->clip, label->clip);
}

TEST_F(MessageViewTest, LeavingReleasesQueueScheduleAndObserverAndShowingAgainStartsAfresh) {
    postText("before");
    runTo(1.5);
    // Removal takes away the window's reference, so this one keeps the strip alive for the checks
    // and for adding it again.
    eng::RefPtr<AutoScrollMessageView> keep(strip);
    window->removeChild(strip, false);
    EXPECT_EQ(strip->queuedCount(), 0u);
    EXPECT_EQ(strip->childrenCount(), 0u);
    EXPECT_FALSE(strip->isMoving());
    EXPECT_FALSE(strip->isScheduled(&AutoScrollMessageView::messageScrollController));
    EXPECT_FALSE(NotificationCenter::shared().hasObserver(strip, AutoScrollMessageView::kMessageNotification));
    postText("while away");
    EXPECT_EQ(strip->childrenCount(), 0u);

    window->addChild(strip);
    postText("after");
    ASSERT_EQ(strip->queuedCount(), 1u);
    // The fixture's clock stood at 1.5 while the strip was away, so this gives the new stay 1.5
    // seconds, more than the wait of about one second before a first label moves.
    runTo(3.0);
    EXPECT_TRUE(strip->isMoving());
    EXPECT_LT(labelAt(0)->position().x, 410);
}

}  // namespace
