/*
 * Taps the keys of a NumberKeyboard and checks its layout, the digits it displays and the number
 * it hands over. The fixture registers the key pictures before creating the keypad, because a
 * digit without a picture gets no key. Keys are found by tag in the larger of the keypad's two
 * menus and tapped at their middle, so typing takes the same touch path as a user's tap.
 * Confirming passes the number to a listener node and leaves the keypad open, while closing
 * removes it without a call.
 */
#include <gtest/gtest.h>

#include <climits>

#include "PopupTest.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/NumberKeyboard.h"

namespace {

using namespace popup_test;
using eng::Size;
using eng::Vec2;
using widget_test::Probe;

// The window that reads the number.
struct Listener : eng::Node {
    static Listener* create() { return eng::autoreleased(new Listener); }
    // The callback carries the number in the pointer value itself; the argument points to no
    // object and must not be dereferenced.
    void onConfirm(eng::Ref* number) { numbers.push_back(static_cast<int>(reinterpret_cast<intptr_t>(number))); }
    std::vector<int> numbers;
};

class KeypadTest : public PopupTest {
protected:
    static constexpr int kPriority = -60;
    void SetUp() override {
        PopupTest::SetUp();
        registerKeypadFrame();
        // With the default of -1 no digit matches, so all ten pictures are registered. SetUp runs
        // after construction, so a derived fixture's missingDigit() is the one called.
        for (int d = 0; d <= 9; ++d)
            if (d != missingDigit()) registerPictures({{digitPicture(d).c_str(), 55, 50}});
        listener = Listener::create();
        window->addChild(listener);
        keypad = NumberKeyboard::create(kPriority);
        ASSERT_NE(keypad, nullptr);
        keypad->setPosition(0, 0);
        window->addChild(keypad, 5);
    }
    // A digit whose picture is not there.
    virtual int missingDigit() const { return -1; }
    static std::string digitPicture(int d) { return "ui/ui_btn_num_" + std::to_string(d) + "_n.png"; }
    // The close button sits in a GxMenuEx of its own with a single child, so the child count tells
    // the two menus apart.
    GxMenuEx* keyMenu() const {
        for (eng::Node* n : keypad->children())
            if (auto* m = dynamic_cast<GxMenuEx*>(n); m && m->childrenCount() > 1) return m;
        return nullptr;
    }
    // Gives null for a key that was left out; press() does not check for that, so it needs a tag
    // that exists.
    eng::Node* keyWithTag(int tag) const { return keyMenu()->getChildByTag(tag); }
    // Taps the middle of a key.
    void press(int tag) {
        eng::Node* k = keyWithTag(tag);
        Size s = k->contentSize();
        td().injectTap(++touchId, k->convertToWorldSpace({s.width / 2, s.height / 2}));
    }
    void type(std::initializer_list<int> keys) {
        for (int k : keys) press(k);
    }

    NumberKeyboard* keypad = nullptr;
    Listener* listener = nullptr;
    int touchId = 0;
};

TEST_F(KeypadTest, KeysFormAGridOfThreeRowsAndFourColumns) {
    EXPECT_EQ(keypad->contentSize(), Size(305, 323));
    EXPECT_EQ(keypad->opacity(), 1);
    GxMenuEx* menu = keyMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->priority(), kPriority - 1);
    // The menu is centred across the keypad: (305 - 280) / 2 = 12.5.
    EXPECT_EQ(menu->position(), Vec2(12.5f, 20));
    EXPECT_EQ(menu->contentSize(), Size(280, 200));
    ASSERT_EQ(menu->childrenCount(), 12u);
    // Delete, 0 and confirm are added before the digits 1 to 9, so child order does not follow the
    // grid.
    EXPECT_EQ(menu->children()[0]->tag(), NumberKeyboard::kDeleteTag);
    EXPECT_EQ(menu->children()[1]->tag(), 0);
    EXPECT_EQ(menu->children()[2]->tag(), NumberKeyboard::kConfirmTag);
    EXPECT_EQ(menu->children()[3]->tag(), 1);
    struct Place {
        int tag;
        Vec2 topLeft;
    };
    // Keys are 55×50 and 10 apart, so columns step by 65 and rows by 60. Key 9 is in the third
    // column and third row: 10 + 2 × 65 = 140 and 190 - 2 × 60 = 70.
    for (Place p : {Place{1, {10, 190}}, Place{2, {75, 190}}, Place{3, {140, 190}},
                    Place{NumberKeyboard::kDeleteTag, {205, 190}}, Place{4, {10, 130}}, Place{0, {205, 130}},
                    Place{9, {140, 70}}, Place{NumberKeyboard::kConfirmTag, {205, 70}}}) {
        SCOPED_TRACE(p.tag);
        EXPECT_EQ(keyWithTag(p.tag)->position(), p.topLeft);
        EXPECT_EQ(keyWithTag(p.tag)->anchorPoint(), Vec2(0, 1));
    }
}

TEST_F(KeypadTest, CloseButtonSitsInTheTopRightCornerAboveTitleAndFrame) {
    GxMenuEx* closeMenu = nullptr;
    for (eng::Node* n : keypad->children())
        if (auto* m = dynamic_cast<GxMenuEx*>(n); m && m->childrenCount() == 1) closeMenu = m;
    ASSERT_NE(closeMenu, nullptr);
    EXPECT_EQ(closeMenu->priority(), kPriority - 1);
    EXPECT_EQ(closeMenu->contentSize(), Size(30, 30));
    eng::Node* close = closeMenu->children()[0];
    // Anchored at its bottom right corner, the 30×30 button spans x 271 to 301 and y 289 to 319,
    // which leaves 4 to the right and top edges of the 305×323 keypad.
    EXPECT_EQ(close->position(), Vec2(301, 289));
    EXPECT_EQ(close->anchorPoint(), Vec2(1, 0));
    eng::Node* bg = keypad->children()[0];
    EXPECT_FLOAT_EQ(bg->scaleX(), 305.0f / 300);
    EXPECT_EQ(bg->position(), Vec2(152.5f, 161.5f));
    EXPECT_EQ(keypad->children()[2]->position(), Vec2(152.5f, 294));  // title
    EXPECT_EQ(keypad->children()[3]->position(), Vec2(152.5f, 284));  // input frame
    EXPECT_EQ(keypad->displayText(), "");
    EXPECT_EQ(keypad->getInputNumber(), 0);
}

TEST_F(KeypadTest, DigitsDeleteAndTheLeadingZero) {
    struct Case {
        int maxLength;
        std::vector<int> keys;
        std::string shown;
    };
    const int del = NumberKeyboard::kDeleteTag;
    // A lone "0" is replaced by the next digit, even at a maximum length of 1, where {0, 8} gives
    // "8". Digits past the maximum are dropped, and a maximum of 0 sets no limit. Deleting the
    // last digit, or deleting from an empty display, leaves "0".
    const Case cases[] = {
        {4, {1, 2, 3, 4, 5}, "1234"}, {4, {0, 5}, "5"},     {4, {0, 0}, "0"},     {4, {7, del}, "0"},
        {4, {del}, "0"},              {1, {0, 8}, "8"},     {1, {8, 9}, "8"},     {0, {1, 2, 3, 4, 5, 6}, "123456"},
        {4, {1, 2, del, 3}, "13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Each case needs an empty display, and the previous keypad must go first so that it
        // cannot take the taps meant for the new one.
        keypad->removeFromParent(true);
        keypad = NumberKeyboard::create(kPriority);
        keypad->setPosition(0, 0);
        window->addChild(keypad);
        keypad->setMaxLength(c.maxLength);
        for (int k : c.keys) press(k);
        EXPECT_EQ(keypad->displayText(), c.shown);
    }
}

TEST_F(KeypadTest, ConfirmHandsTheNumberToTheListenerAndStaysOpen) {
    press(NumberKeyboard::kConfirmTag);  // no listener: nothing
    EXPECT_EQ(keypad->parent(), window);
    keypad->setConfirmButtonListener(listener, &Listener::onConfirm);
    press(NumberKeyboard::kConfirmTag);
    type({4, 2});
    press(NumberKeyboard::kConfirmTag);
    // The 0 comes from confirming an empty display, the 42 from the digits typed after it.
    EXPECT_EQ(listener->numbers, (std::vector<int>{0, 42}));
    EXPECT_EQ(keypad->parent(), window);
    EXPECT_TRUE(effects().empty());  // keys are silent
}

TEST_F(KeypadTest, TheNumberSaturatesWithoutAMaxLength) {
    // Twelve nines exceed the range of int, so the value is held at INT_MAX instead of wrapping.
    type({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    EXPECT_EQ(keypad->getInputNumber(), INT_MAX);
}

TEST_F(KeypadTest, CloseRemovesItWithoutCallingTheListener) {
    keypad->setConfirmButtonListener(listener, &Listener::onConfirm);
    // The keypad is asked for its parent after the removal, so this reference has to keep it
    // alive.
    eng::RefPtr<NumberKeyboard> keep(keypad);
    td().injectTap(1, {290, 300});
    EXPECT_EQ(keypad->parent(), nullptr);
    EXPECT_TRUE(listener->numbers.empty());
}

TEST_F(KeypadTest, TouchesOutsideTheKeysAreClaimed) {
    // One step behind the keypad's own priority, so the probe would receive whatever the keypad
    // lets through. The first tap is outside the panel, the second on it but left of the keys.
    Probe* below = Probe::create(kPriority + 1);
    window->addChild(below);
    td().injectTap(1, {700, 400});
    td().injectTap(2, {5, 5});
    EXPECT_TRUE(below->events.empty());
    EXPECT_EQ(keypad->displayText(), "");
}

class KeypadWithoutFiveTest : public KeypadTest {
protected:
    int missingDigit() const override { return 5; }
};

TEST_F(KeypadWithoutFiveTest, AKeyWithoutItsPictureIsLeftOut) {
    EXPECT_EQ(keyMenu()->childrenCount(), 11u);
    EXPECT_EQ(keyWithTag(5), nullptr);
    // Key 6 stays in the third column of the second row; the gap left by 5 is not closed up.
    EXPECT_EQ(keyWithTag(6)->position(), Vec2(140, 130));  // the others keep their places
}

}  // namespace
