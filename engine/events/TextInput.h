#pragma once
// Text input: one receiver attached at a time, the keyboard it opens, and typed text delivered whole.

#include <memory>
#include <string_view>

namespace eng {

// What the dispatcher talks to (a text field). Detaches itself when destroyed.
class TextInputDelegate {
public:
    virtual ~TextInputDelegate();

    virtual bool canAttachWithIME() { return true; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return true; }
    virtual void didDetachWithIME() {}
    virtual void insertText(std::string_view text) {}
    virtual void deleteBackward() {}
    // Input reaching a receiver that is not taking it (a field not in the running scene) is dropped.
    virtual bool acceptsInput() const { return true; }
};

// The on-screen keyboard.
class Keyboard {
public:
    virtual ~Keyboard() = default;
    virtual void show() = 0;
    virtual void hide() = 0;
};

// Headless keyboard: counts opening and closing; tests type through it.
class FakeKeyboard : public Keyboard {
public:
    void show() override;
    void hide() override;
    bool isShown() const { return shown_; }
    int shows() const { return shows_; }
    int hides() const { return hides_; }
    // Delivered to the attached receiver as one piece of text, as an input method commits it.
    void type(std::string_view text);
    void pressDeleteBackward();

private:
    bool shown_ = false;
    int shows_ = 0;
    int hides_ = 0;
};

class TextInputDispatcher {
public:
    static TextInputDispatcher& shared();
    TextInputDispatcher();

    // Asks the receiver, then the one attached now (which is detached); opens the keyboard.
    bool attach(TextInputDelegate* d);
    // Only the attached receiver can detach, if it agrees; closes the keyboard.
    bool detach(TextInputDelegate* d);
    TextInputDelegate* attached() const { return attached_; }

    void insertText(std::string_view text);
    void deleteBackward();

    void setKeyboard(std::unique_ptr<Keyboard> keyboard) { keyboard_ = std::move(keyboard); }
    Keyboard& keyboard() { return *keyboard_; }
    // The headless keyboard, when that is the one in use.
    FakeKeyboard* fakeKeyboard() { return dynamic_cast<FakeKeyboard*>(keyboard_.get()); }

    // A receiver going away; no callbacks.
    void forget(TextInputDelegate* d);

private:
    TextInputDelegate* attached_ = nullptr;  // cleared by the receiver's destructor
    std::unique_ptr<Keyboard> keyboard_;
};

}  // namespace eng
