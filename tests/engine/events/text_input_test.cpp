// The text input dispatcher: one receiver at a time, vetoes, the keyboard, and dropped input.

#include "engine/events/TextInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/EngineTest.h"

namespace {

using eng::TextInputDispatcher;

// A scripted receiver: the flags answer the dispatcher's questions and can be changed in mid-test,
// while the events list records what was really delivered, in order.
struct Receiver : eng::TextInputDelegate {
    bool allowAttach = true, allowDetach = true, running = true;
    std::vector<std::string> events;
    bool canAttachWithIME() override { return allowAttach; }
    bool canDetachWithIME() override { return allowDetach; }
    void didAttachWithIME() override { events.push_back("attach"); }
    void didDetachWithIME() override { events.push_back("detach"); }
    // One entry per call, so text delivered in pieces would show up as several entries.
    void insertText(std::string_view t) override { events.push_back("insert " + std::string(t)); }
    void deleteBackward() override { events.push_back("delete"); }
    bool acceptsInput() const override { return running; }
};

class TextInputTest : public testing_support::EngineTest {
protected:
    TextInputDispatcher& ime() { return TextInputDispatcher::shared(); }
    // Dereferences the fake keyboard without a check, so these tests need the dispatcher to be
    // running with one.
    eng::FakeKeyboard& keys() { return *ime().fakeKeyboard(); }
};

TEST_F(TextInputTest, OneReceiverAtATimeWithVetoes) {
    Receiver a, b;
    ASSERT_TRUE(ime().attach(&a));
    EXPECT_TRUE(keys().isShown());
    b.allowAttach = false;
    EXPECT_FALSE(ime().attach(&b));
    b.allowAttach = true;
    // Attaching b needs the consent of both sides: b must agree to attach and a must agree to let
    // go.
    a.allowDetach = false;
    EXPECT_FALSE(ime().attach(&b));  // the attached one keeps the input
    EXPECT_EQ(ime().attached(), &a);
    a.allowDetach = true;
    EXPECT_TRUE(ime().attach(&b));
    // The two refused attempts left no trace here; a was told of its detach only when b really
    // took over.
    EXPECT_EQ(a.events, (std::vector<std::string>{"attach", "detach"}));
    EXPECT_FALSE(ime().detach(&a));  // not attached
    EXPECT_TRUE(ime().detach(&b));
    EXPECT_FALSE(keys().isShown());
    EXPECT_EQ(ime().attached(), nullptr);
}

TEST_F(TextInputTest, TypedTextArrivesWholeOnlyAtARunningReceiver) {
    Receiver a;
    // Input without a receiver is dropped, not queued: it does not turn up once a is attached.
    keys().type("lost");  // nobody attached
    ime().attach(&a);
    keys().type("你好 abc");
    keys().pressDeleteBackward();
    // A receiver that is not running stays attached but gets neither text nor deletes.
    a.running = false;
    keys().type("ignored");
    keys().pressDeleteBackward();
    EXPECT_EQ(a.events, (std::vector<std::string>{"attach", "insert 你好 abc", "delete"}));
}

TEST_F(TextInputTest, DestroyedReceiverIsForgotten) {
    auto a = std::make_unique<Receiver>();
    ime().attach(a.get());
    // Destroyed without a detach call; the dispatcher must still let go of the pointer and hide
    // the keyboard.
    a.reset();
    EXPECT_EQ(ime().attached(), nullptr);
    EXPECT_FALSE(keys().isShown());
    keys().type("x");  // reaches nothing
}

}  // namespace
