// Text fields fed through the text input: insertion, line feeds, deletion by characters, vetoes and
// the placeholder.

#include "engine/text/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

namespace {

using eng::TextField;

// A window listening to its field, with switches for each answer.
struct ChatWindow : eng::Node, eng::TextFieldDelegate {
    static ChatWindow* create() { return eng::autoreleased(new ChatWindow); }
    bool onTextFieldAttachWithIME(TextField*) override { return vetoAttach; }
    bool onTextFieldDetachWithIME(TextField*) override { return vetoDetach; }
    bool onTextFieldInsertText(TextField* f, const char* text, int len) override {
        inserts.emplace_back(text, static_cast<std::size_t>(len));
        // The chat line's rule: at most 21 characters, and a line feed closes the keyboard.
        return std::string(text, static_cast<std::size_t>(len)) != "\n" && f->charCount() >= limit;
    }
    bool onTextFieldDeleteBackward(TextField*, const char* text, int len) override {
        deletes.emplace_back(text, static_cast<std::size_t>(len));
        return vetoDelete;
    }
    bool vetoAttach = false, vetoDetach = false, vetoDelete = false;
    std::size_t limit = 21;
    std::vector<std::string> inserts, deletes;
};

class TextFieldTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        director().runWithScene(eng::Scene::create());
        advance(16667);
        window = ChatWindow::create();
        director().runningScene()->addChild(window);
        field = TextField::create("点击输入", "Arial", 20);
        field->setDelegate(window);
        window->addChild(field);
    }
    eng::FakeKeyboard& keys() { return *eng::TextInputDispatcher::shared().fakeKeyboard(); }
    ChatWindow* window = nullptr;
    TextField* field = nullptr;
};

TEST_F(TextFieldTest, InjectedInsertAndDeleteBackward) {
    EXPECT_EQ(field->layout().lines.size(), 1u);
    ASSERT_TRUE(field->attachWithIME());
    EXPECT_TRUE(keys().isShown());
    keys().type("ab你");
    EXPECT_EQ(field->getString(), "ab你");
    EXPECT_EQ(field->charCount(), 3u);
    keys().pressDeleteBackward();  // the whole last character: three bytes
    EXPECT_EQ(field->getString(), "ab");
    ASSERT_EQ(window->deletes.size(), 1u);
    EXPECT_EQ(window->deletes[0], "你");
    window->vetoDelete = true;
    keys().pressDeleteBackward();
    EXPECT_EQ(field->getString(), "ab");
    window->vetoDelete = false;
    keys().pressDeleteBackward();
    keys().pressDeleteBackward();
    keys().pressDeleteBackward();  // empty: nothing asked
    EXPECT_EQ(field->getString(), "");
    EXPECT_EQ(window->deletes.size(), 4u);
}

TEST_F(TextFieldTest, LineFeedEndsTheInputAndTheDelegateCanTakeTheText) {
    field->attachWithIME();
    window->limit = 3;
    keys().type("abc");
    keys().type("d");  // handled by the delegate: nothing inserted
    EXPECT_EQ(field->getString(), "abc");
    window->limit = 99;
    keys().type("x\ny");  // up to the line feed, then the keyboard closes
    EXPECT_EQ(field->getString(), "abcx");
    EXPECT_FALSE(field->isAttached());
    EXPECT_FALSE(keys().isShown());
    EXPECT_EQ(window->inserts, (std::vector<std::string>{"abc", "d", "x", "\n"}));
    keys().type("lost");
    EXPECT_EQ(field->getString(), "abcx");
}

TEST_F(TextFieldTest, VetoesAndAFieldOutOfTheSceneIgnoresInput) {
    window->vetoAttach = true;
    EXPECT_FALSE(field->attachWithIME());
    window->vetoAttach = false;
    ASSERT_TRUE(field->attachWithIME());
    window->vetoDetach = true;
    EXPECT_FALSE(field->detachWithIME());
    window->vetoDetach = false;

    field->retain();
    field->removeFromParent();  // gives up the keyboard without asking
    EXPECT_FALSE(field->isAttached());
    EXPECT_TRUE(eng::TextInputDispatcher::shared().attach(field));  // attached but not running
    keys().type("x");
    EXPECT_EQ(field->getString(), "");
    eng::TextInputDispatcher::shared().detach(field);
    field->release();
}

TEST_F(TextFieldTest, PlaceholderShowsWhileEmptyInItsOwnColour) {
    field->setPlaceholderColor({100, 100, 100});
    field->setColor({255, 255, 255});
    EXPECT_EQ(field->getString(), "");
    EXPECT_EQ(field->color(), (eng::Color3B{100, 100, 100}));
    EXPECT_FLOAT_EQ(field->contentSize().width, 80);  // four CJK characters at size 20
    field->setString("hi");
    EXPECT_EQ(field->color(), (eng::Color3B{255, 255, 255}));
    EXPECT_FLOAT_EQ(field->contentSize().width, 20);
    field->setString(std::string(5000, 'a'));  // stored bounded
    EXPECT_EQ(field->getString().size(), TextField::kMaxBytes);
}

}  // namespace
