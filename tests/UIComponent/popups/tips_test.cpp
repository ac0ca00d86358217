/*
 * Builds tip layers from a text and a number, then checks the labels that come out, their
 * placement, the rise and fade, touch handling and text conversion. Each test makes its layer
 * through the fixture, steps into the container that is the tip's first child and reads the labels
 * there from left to right. Expected positions derive from the 324 × 41 tip size, the 300 × 40
 * background and text widths set by hand. Time passes only through advance(), in microseconds.
 */
#include <gtest/gtest.h>

#include "PopupTest.h"
#include "UIComponent/UniformTipsLayer.h"
#include "engine/text/TextLabel.h"
#include "support/LogCapture.h"

namespace {

using namespace popup_test;
using eng::Color3B;
using eng::Size;
using eng::Vec2;
using widget_test::Probe;


class TipsTest : public popup_test::PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        registerPictures({{UniformTipsLayer::kBackground, 300, 40}});
    }
    UniformTipsLayer* tip(std::string_view text, int value, int priority = -10) {
        UniformTipsLayer* t = UniformTipsLayer::create(Size(324, 41), priority, text, value);
        // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that
        // returns a value. A null tip is therefore still returned, and a caller that reads its
        // children would fail on it.
        EXPECT_NE(t, nullptr);
        return t;
    }
    static eng::Node* container(UniformTipsLayer* t) { return t->children().at(0); }
    // The labels of the line, left to right.
    static std::vector<eng::TextLabel*> labels(UniformTipsLayer* t) {
        // The container also holds the background sprite, so children are filtered by type and
        // keep their order.
        std::vector<eng::TextLabel*> out;
        for (eng::Node* n : container(t)->children())
            if (auto* l = dynamic_cast<eng::TextLabel*>(n)) out.push_back(l);
        return out;
    }
};

TEST_F(TipsTest, TheValuePicksTheLine) {
    struct Piece {
        std::string text;
        Color3B colour;
    };
    struct Case {
        int value;
        std::vector<Piece> line;
    };
    const std::string lead = "级后开启,再不升级你就OUT了！";
    // The rows sit on the range edges. 10 to 17 append a name to the text, while 18 and 999 leave
    // it alone. From 1000 the text is dropped and the value less 1000 is shown, so 1030 gives 30.
    // From 10000 the text stays and the value less 10000 follows, so 10500 gives 500.
    const Case cases[] = {
        {9, {{"msg", kWhite}}},
        {10, {{"msg", kWhite}, {"任脉", kRed}}},
        {17, {{"msg", kWhite}, {"督脉", kRed}}},
        {18, {{"msg", kWhite}}},   // no ninth meridian
        {999, {{"msg", kWhite}}},
        {-5, {{"msg", kWhite}}},
        {1000, {{"人物", kWhite}, {"0", kRed}, {lead, kWhite}}},
        {1030, {{"人物", kWhite}, {"30", kRed}, {lead, kWhite}}},
        {10000, {{"msg", kWhite}, {"0", kYellow}, {"银币！", kWhite}}},
        {10500, {{"msg", kWhite}, {"500", kYellow}, {"银币！", kWhite}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::vector<eng::TextLabel*> got = labels(tip("msg", c.value));
        // Stops the test on a count mismatch, since the loop below indexes both vectors with the
        // same i.
        ASSERT_EQ(got.size(), c.line.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i]->getString(), c.line[i].text);
            EXPECT_EQ(got[i]->color(), c.line[i].colour);
            EXPECT_EQ(got[i]->fontName(), "DFYuanW7-GB2312.ttf");
            EXPECT_EQ(got[i]->fontSize(), 18);
        }
    }
}

TEST_F(TipsTest, EachTipLogsItsLineOnce) {
    // The capture has to exist before the tips are made, because the line is logged during
    // creation. The pieces are joined into one entry: 获得, 500 and 银币！.
    testing_support::LogCapture log;
    tip("获得", 10500);
    tip("已开启", 11);
    EXPECT_EQ(log.count("tip: 获得500银币！"), 1u);
    EXPECT_EQ(log.count("tip: 已开启阴跷"), 1u);
}

TEST_F(TipsTest, ASingleLabelIsCentredAndSeveralStartOnePointApart) {
    UniformTipsLayer* plain = tip("msg", 0);
    EXPECT_EQ(plain->contentSize(), Size(324, 41));
    eng::Node* box = container(plain);
    // Half of 324 × 41: the container sits at the middle of the tip.
    EXPECT_EQ(box->position(), Vec2(162, 20.5f));
    EXPECT_EQ(box->zOrder(), 128);
    EXPECT_EQ(box->contentSize(), Size(300, 40));
    eng::TextLabel* only = labels(plain).at(0);
    EXPECT_EQ(only->anchorPoint(), Vec2(0.5f, 0.5f));
    // Half of the 300 × 40 background, in the container's own coordinates.
    EXPECT_EQ(only->position(), Vec2(150, 20));
    auto* picture = dynamic_cast<eng::Sprite*>(box->children().at(0));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->position(), Vec2(150, 20));

    // Widths must be set before the tip is created, as the labels are placed then. The line is 100
    // + 1 + 40 = 141 wide, so it starts at (300 − 141) / 2 = 79.5 and the second label at 79.5 +
    // 101 = 180.5.
    eng::defaultTextMetrics()->setWidth("abc", 100);
    eng::defaultTextMetrics()->setWidth("任脉", 40);
    std::vector<eng::TextLabel*> two = labels(tip("abc", 10));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0]->position(), Vec2(79.5f, 20));
    EXPECT_EQ(two[1]->position(), Vec2(180.5f, 20));
    EXPECT_EQ(two[0]->anchorPoint(), Vec2(0, 0.5f));

    eng::defaultTextMetrics()->setWidth("500", 30);
    eng::defaultTextMetrics()->setWidth("银币！", 50);
    std::vector<eng::TextLabel*> three = labels(tip("abc", 10500));
    EXPECT_EQ(three[0]->position().x, (300 - 182) / 2.0f);  // 100 + 30 + 50 and two gaps
    EXPECT_EQ(three[1]->position().x, 59 + 101);
    EXPECT_EQ(three[2]->position().x, 59 + 101 + 31);
}

TEST_F(TipsTest, RisesFadesAndRemovesItselfTwoSecondsAfterEntering) {
    // The reference keeps the tip alive after it removes itself, so its parent and children can
    // still be read at the end.
    eng::RefPtr<UniformTipsLayer> t(tip("msg", 0));
    advance(500000);  // not in the scene yet: nothing moves
    eng::Node* box = container(t.get());
    EXPECT_EQ(box->position(), Vec2(162, 20.5f));
    window->addChild(t.get(), 100);

    // Halfway through the two seconds: 30 points above 20.5, and about half of the full opacity of
    // 255.
    advance(1000000);
    EXPECT_NEAR(box->position().y, 50.5f, 1e-3);
    EXPECT_NEAR(labels(t.get())[0]->displayedOpacity(), 127, 1);  // the fade reaches the labels
    // Brings the total to 1983333, one frame short of two seconds, so the tip must still be there.
    advance(983333);
    EXPECT_EQ(t->parent(), window);
    advance(16667);
    EXPECT_EQ(t->parent(), nullptr);
    EXPECT_EQ(t->childrenCount(), 0u);
}

TEST_F(TipsTest, TakesEveryTouchAtPriorityOneWhateverItWasGiven) {
    Probe* urgent = Probe::create(0);
    Probe* below = Probe::create(2);
    window->addChild(urgent);
    window->addChild(below);
    // Asks for −128 but is served between the probes at 0 and 2: the first still gets the tap and
    // the second gets nothing.
    window->addChild(tip("msg", 0, -128));
    td().injectTap(1, {790, 470});  // far outside the tip
    EXPECT_EQ(urgent->events, (std::vector<std::string>{"began", "ended"}));
    EXPECT_TRUE(below->events.empty());
}

TEST_F(TipsTest, TheCallerSaysWhetherTheTextIsConverted) {
    // "陆路" in GB2312 is also valid UTF-8 ("½·"): only the caller can tell.
    const char* gb = "\xC2\xBD\xC2\xB7";
    // The wrapper type selects conversion. The name appended for value 10 must come out intact
    // beside the converted text.
    UniformTipsLayer* converted = UniformTipsLayer::create(Size(324, 41), -10, Gb2312Text{gb}, 10);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->text(), "陆路");
    EXPECT_EQ(labels(converted).at(0)->getString(), "陆路");
    EXPECT_EQ(labels(converted).at(1)->getString(), "任脉");
    EXPECT_EQ(tip("陆路", 0)->text(), "陆路");
    EXPECT_EQ(tip(gb, 0)->text(), gb);
}

TEST_F(TipsTest, NoTipWhenItsLayerCannotBeMade) {
    eng::Layer::failNextInit();
    EXPECT_EQ(UniformTipsLayer::create(Size(324, 41), 0, "msg", 0), nullptr);
}

}  // namespace
