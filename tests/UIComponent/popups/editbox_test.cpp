/*
 * Drives a KxEditBox with injected touches and a fake keyboard, and compares the text it holds
 * with the text its field shows. The fixture puts a fresh box into the popup window for each test;
 * a tap on it attaches the field, and typing starts only after that. Keyboard input ends in the
 * box's insert and delete handlers, which some tests also call directly to pass a null text, an
 * oversized length or input for a detached field. The held text and the shown text differ by
 * design when the box is empty or holds a password.
 */
#include <gtest/gtest.h>

#include "PopupTest.h"
#include "UIComponent/KxEditBox.h"
#include "engine/events/TextInput.h"

namespace {

using eng::Rect;
using eng::Size;
using eng::Vec2;
using widget_test::Probe;

class EditBoxTest : public popup_test::PopupTest {
protected:
    // The base set-up has to run first, since the window used below is not created here. The fatal
    // check on the box keeps a test body from running with a null pointer.
    void SetUp() override {
        PopupTest::SetUp();
        box = KxEditBox::create(Size(200, 40), "名字", "Arial", 20, -10);
        ASSERT_NE(box, nullptr);
        box->setPosition(100, 100);
        window->addChild(box);
    }
    static eng::FakeKeyboard& keyboard() { return *eng::TextInputDispatcher::shared().fakeKeyboard(); }
    // (150, 120) lies inside the box, which spans x 100 to 300 and y 100 to 140. Each call takes a
    // new touch id, so a test can open the box repeatedly.
    void open() {
        td().injectTap(++touchId, {150, 120});
        ASSERT_TRUE(box->textField()->isAttached());
    }
    // The qualified call bypasses any override in the field and reads the label's own string,
    // which is the placeholder or the stars when those are on display.
    const std::string& shown() const { return box->textField()->TextLabel::getString(); }

    KxEditBox* box = nullptr;
    int touchId = 0;
};

TEST_F(EditBoxTest, TheFieldFillsTheBoxAndShowsItsPlaceholder) {
    EXPECT_EQ(box->contentSize(), Size(200, 40));
    EXPECT_EQ(box->opacity(), 1);
    eng::TextField* field = box->textField();
    EXPECT_EQ(field->parent(), box);
    EXPECT_EQ(field->anchorPoint(), Vec2(0, 0));
    EXPECT_EQ(field->dimensions(), Size(200, 40));
    EXPECT_EQ(field->verticalAlignment(), eng::VerticalTextAlignment::Center);
    EXPECT_EQ(field->fontSize(), 20);
    EXPECT_EQ(shown(), "名字");
    EXPECT_EQ(box->getText(), "");
    // The rectangle starts at zero, while the screen point includes the box's own position of
    // (100, 100).
    EXPECT_EQ(KxEditBox::getRect(field), Rect(0, 0, 200, 40));
    EXPECT_EQ(KxEditBox::convertToScreenPoint(field), Vec2(100, 100));
}

TEST_F(EditBoxTest, InsertionsPassTheLengthAndTypeFilters) {
    struct Case {
        int type;
        int maxLength;
        std::string typed;
        bool taken;
    };
    // A maxLength of 0 sets no limit; with 6, seven characters are refused as a whole rather than
    // cut to six. Type 2 takes digits only, type 3 letters and digits, and type 0 also takes
    // underscores, spaces and Chinese text.
    const Case cases[] = {
        {0, 6, "1234567", false}, {0, 6, "123456", true},  {2, 0, "12a4", false}, {2, 0, "1234", true},
        {3, 0, "ab_c", false},    {3, 0, "ab c", false},   {3, 0, "Ab9", true},   {0, 0, "ab_c", true},
        {0, 0, "ab c", true},     {1, 0, "pass!", false},  {0, 0, "中文", true},  {3, 0, "中", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        box->setTextType(c.type);
        box->setMaxLength(c.maxLength);
        open();
        keyboard().type("old");  // type 2 refuses it: the text stays empty there
        // All cases share one box, so the text is read back here instead of assuming "old" was
        // accepted; a refused insertion must leave exactly this value.
        std::string before = box->getText();
        keyboard().type(c.typed);
        EXPECT_EQ(box->getText(), c.taken ? c.typed : before);
        std::string text = box->getText();
        // Type 1 shows one star per byte: "pass!" is refused, "old" stays and "***" is shown.
        EXPECT_EQ(shown(), text.empty() ? "名字" : c.type == 1 ? std::string(text.size(), '*') : text);
    }
}

TEST_F(EditBoxTest, AnInsertionReplacesTheWholeText) {
    open();
    keyboard().type("abc");
    keyboard().type("de");
    EXPECT_EQ(box->getText(), "de");
    EXPECT_EQ(shown(), "de");
    // A report without text changes nothing.
    EXPECT_TRUE(box->onTextFieldInsertText(box->textField(), nullptr, 3));
    EXPECT_EQ(box->getText(), "de");
}

TEST_F(EditBoxTest, APasswordShowsStarsAndDeletesBackward) {
    box->setTextType(KxEditBox::kTextPassword);
    open();
    keyboard().type("abc");
    EXPECT_EQ(shown(), "***");
    keyboard().pressDeleteBackward();
    EXPECT_EQ(shown(), "**");
    EXPECT_EQ(box->getText(), "ab");
    keyboard().pressDeleteBackward();
    keyboard().pressDeleteBackward();
    EXPECT_EQ(box->getText(), "");
    EXPECT_EQ(shown(), "名字");
    keyboard().pressDeleteBackward();  // nothing left
    EXPECT_EQ(box->getText(), "");
}

TEST_F(EditBoxTest, DeletionTakesAtMostTheBytesHeld) {
    open();
    keyboard().type("ab");
    // The reported length of 10 exceeds the two bytes held, so the deletion must stop at an empty
    // text.
    box->onTextFieldDeleteBackward(box->textField(), "x", 10);
    EXPECT_EQ(box->getText(), "");
    keyboard().type("中文");
    // Each of these characters takes three bytes in UTF-8, so the text goes from six bytes to
    // three.
    keyboard().pressDeleteBackward();  // a whole character
    EXPECT_EQ(box->getText(), "中");
}

TEST_F(EditBoxTest, ALineFeedClosesTheTextInput) {
    open();
    keyboard().type("ab\n");
    EXPECT_EQ(box->getText(), "ab");
    EXPECT_FALSE(box->textField()->isAttached());
    EXPECT_FALSE(keyboard().isShown());
}

TEST_F(EditBoxTest, TouchesOnTheFieldOpenAndElsewhereCloseAndPassOn) {
    Probe* after = Probe::create(0);
    window->addChild(after);
    // The probe has priority 0 and the box -10, so the box is offered each touch first; an empty
    // event list proves that it kept this one.
    td().injectBegin(1, {110, 110});
    td().injectMove(1, {280, 130});  // still over the field
    td().injectEnd(1, {280, 130});
    EXPECT_TRUE(box->textField()->isAttached());
    EXPECT_TRUE(keyboard().isShown());
    EXPECT_TRUE(after->events.empty());

    // (500, 300) is outside the box: the tap closes the input and is still delivered to the probe.
    td().injectTap(2, {500, 300});
    EXPECT_FALSE(box->textField()->isAttached());
    EXPECT_FALSE(keyboard().isShown());
    EXPECT_EQ(after->events, (std::vector<std::string>{"began", "ended"}));

    td().injectBegin(3, {150, 120});
    td().injectMove(3, {150, 200});  // leaves the field before it is released
    td().injectEnd(3, {150, 200});
    EXPECT_FALSE(box->textField()->isAttached());
}

TEST_F(EditBoxTest, LeavingTheSceneDetachesAndDropsTheText) {
    // Removal from the window may drop the last other reference, and the box is inspected and
    // added again afterwards.
    eng::RefPtr<KxEditBox> keep(box);
    open();
    keyboard().type("abc");
    box->removeFromParent(true);
    EXPECT_FALSE(box->textField()->isAttached());
    EXPECT_FALSE(keyboard().isShown());
    EXPECT_EQ(box->getText(), "");
    EXPECT_EQ(eng::TouchDispatcher::shared().isRegistered(box), false);
    // Input still arriving for it is ignored.
    EXPECT_TRUE(box->onTextFieldInsertText(box->textField(), "zz", 2));
    EXPECT_EQ(box->getText(), "");

    window->addChild(box);  // shown again: empty, and working
    EXPECT_EQ(shown(), "名字");
    open();
    keyboard().type("new");
    EXPECT_EQ(box->getText(), "new");
}

TEST_F(EditBoxTest, ColoursAndAlignmentGoToTheField) {
    box->setFontColor(eng::Color3B{1, 2, 3});
    box->setPlaceholderColor(eng::Color3B{4, 5, 6});
    box->setHorizontalAlignment(eng::TextAlignment::Right);
    EXPECT_EQ(box->textField()->fontColor(), (eng::Color3B{1, 2, 3}));
    EXPECT_EQ(box->textField()->placeholderColor(), (eng::Color3B{4, 5, 6}));
    EXPECT_EQ(box->textField()->horizontalAlignment(), eng::TextAlignment::Right);
}

TEST_F(EditBoxTest, CreationFailsWithTheColourLayer) {
    eng::ColorLayer::failNextCreation();
    EXPECT_EQ(KxEditBox::create(Size(10, 10), "", "Arial", 20, 0), nullptr);
}

}  // namespace
