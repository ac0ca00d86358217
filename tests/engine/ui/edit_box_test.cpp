// Edit boxes: typed text through the flags, mode and max length, the delegate's order, taps.

#include "engine/ui/EditBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/sprites/NineSliceSprite.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/TextField.h"
#include "support/EngineTest.h"

namespace {

using eng::EditBox;
using eng::Size;
using eng::Vec2;

// Writes every delegate call into one list, with the new text where there is one, so a single
// comparison checks the order, the number and the content of the calls.
struct GangDialog : eng::Node, eng::EditBoxDelegate {
    static GangDialog* create() { return eng::autoreleased(new GangDialog); }
    void editBoxEditingDidBegin(EditBox*) override { events.push_back("begin"); }
    void editBoxEditingDidEnd(EditBox*) override { events.push_back("end"); }
    void editBoxTextChanged(EditBox*, const std::string& t) override { events.push_back("changed " + t); }
    void editBoxReturn(EditBox*) override { events.push_back("return"); }
    std::vector<std::string> events;
};

class EditBoxTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::TextureCache::shared().registerPictureSize("ui/LeagueSys/bg_create_gang.png", 400, 300);
        director().runWithScene(eng::Scene::create());
        advance(16667);
        dialog = GangDialog::create();
        director().runningScene()->addChild(dialog);
        box = EditBox::create(Size(280, 30), eng::NineSliceSprite::create("ui/LeagueSys/bg_create_gang.png",
                                                                          eng::Rect(100, 100, 20, 20)));
        // With its centre here the 280 × 30 box covers 60–340 across and 116–146 up. The taps at
        // (300, 140) rely on that.
        box->setPosition(200, 131);
        box->setDelegate(dialog);
        dialog->addChild(box);
    }
    EditBox* box = nullptr;
    GangDialog* dialog = nullptr;
};

TEST_F(EditBoxTest, TypedTextGoesThroughFlagModeAndLimit) {
    struct Case {
        int flag, mode, maxLength;
        const char* typed;
        const char* expected;
    };
    // One box runs through all the rows, so each row sets all three settings again. A maximum of 0
    // means no limit. In the first row the line break goes before the cut: "abcdefg" is shortened
    // to five letters, while a counted break would have left only "ABCD".
    const Case cases[] = {
        {4, 6, 5, "ab\ncdefg", "ABCDE"},          // capitals, one line, five characters
        {4, 0, 0, "gang 帮会 x", "GANG 帮会 X"},  // only ASCII letters change
        {0, 0, 3, "帮会名字", "帮会名"},           // the limit counts characters, not bytes
        {1, 6, 12, "code\n\n12", "code12"},
        {0, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        box->setInputFlag(c.flag);
        box->setInputMode(c.mode);
        box->setMaxLength(c.maxLength);
        // Replaces the text left by the row before. If it appended, the second row would start
        // with "ABCDE".
        box->typeText(c.typed);
        EXPECT_EQ(box->getText(), c.expected) << c.typed;
    }
}

TEST_F(EditBoxTest, OneSessionReportsInOrderAndShowsTheText) {
    // Text and placeholder get different colours, so the checks can tell which of the two the
    // field is drawing. While the text is empty it must be the placeholder in grey.
    box->setPlaceHolder("请输入帮会名称");
    box->setPlaceholderFontColor({127, 127, 127});
    box->setFontColor({255, 255, 255});
    ASSERT_NE(box->field()->texture(), nullptr);
    EXPECT_EQ(box->field()->texture()->text(), "请输入帮会名称");  // what is drawn
    EXPECT_EQ(box->field()->color(), (eng::Color3B{127, 127, 127}));
    EXPECT_EQ(box->background()->preferredSize(), Size(280, 30));
    // Runs a whole session by itself: it opens editing, reports the change and closes again, which
    // is why the box is no longer editing at the end.
    box->typeText("abc");
    EXPECT_EQ(dialog->events, (std::vector<std::string>{"begin", "changed abc", "end", "return"}));
    EXPECT_EQ(box->field()->texture()->text(), "abc");
    EXPECT_EQ(box->field()->color(), (eng::Color3B{255, 255, 255}));
    EXPECT_FALSE(box->isEditing());
}

TEST_F(EditBoxTest, ATapInsideOpensEditing) {
    EXPECT_EQ(box->touchPriority(), -128);
    EXPECT_TRUE(box->swallowsTouches());
    auto& td = director().touchDispatcher();
    td.injectTap(1, Vec2(400, 131));  // outside (the box spans 60–340)
    EXPECT_TRUE(dialog->events.empty());
    // Inside the box but away from its centre. The tap only opens the session, so "begin" stands
    // alone until text arrives.
    td.injectTap(2, Vec2(300, 140));
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(dialog->events, std::vector<std::string>{"begin"});
    box->typeText("x");  // continues the open session: no second begin
    EXPECT_EQ(dialog->events, (std::vector<std::string>{"begin", "changed x", "end", "return"}));
}

TEST_F(EditBoxTest, AfterATapKeysEditTheTextOneSessionEach) {
    box->setInputFlag(EditBox::kInputFlagAllCapitals);
    box->setMaxLength(4);
    director().touchDispatcher().injectTap(1, Vec2(300, 140));
    auto& input = eng::TextInputDispatcher::shared();
    // Keys go to whatever is attached to the shared dispatcher, so the rest of the test means
    // nothing unless the tap attached this box.
    ASSERT_EQ(input.attached(), box);
    input.fakeKeyboard()->type("ab");
    // Keys add to the text, unlike typeText. "AB" and "帮CD" make five characters, and the limit of
    // 4 drops the D.
    input.fakeKeyboard()->type("帮cd");
    EXPECT_EQ(box->getText(), "AB帮C");
    input.fakeKeyboard()->pressDeleteBackward();
    EXPECT_EQ(box->getText(), "AB帮");
    // 帮 takes three bytes in UTF-8. Removing a single byte would leave a broken character behind.
    input.fakeKeyboard()->pressDeleteBackward();  // a whole character
    EXPECT_EQ(box->getText(), "AB");
    EXPECT_EQ(dialog->events.back(), "return");
    // Two typed strings and two deletes make four sessions, each closed by its own "return". The
    // tap that came first adds none.
    EXPECT_EQ(std::count(dialog->events.begin(), dialog->events.end(), "return"), 4);
    // Out of the scene it takes nothing more and lets the input go.
    eng::RefPtr<EditBox> keep(box);
    // The extra reference keeps the box alive here, so it must let go of the input because it left
    // the scene and not because it was destroyed.
    box->removeFromParent(true);
    EXPECT_EQ(input.attached(), nullptr);
}

}  // namespace
