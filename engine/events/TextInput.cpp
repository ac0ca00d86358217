/*
 * Routes typed text and deletions to the single attached receiver and opens or closes the keyboard
 * as receivers come and go. `attach` and `detach` ask for consent first and change `attached_`
 * before the matching did-callback, so the callback sees the new state. A receiver's destructor
 * calls `forget`, which keeps `attached_` from dangling.
 */
#include "engine/events/TextInput.h"

#include "engine/base/SharedInstance.h"

namespace eng {

TextInputDelegate::~TextInputDelegate() { TextInputDispatcher::shared().forget(this); }

void FakeKeyboard::show() {
    shown_ = true;
    ++shows_;
}

void FakeKeyboard::hide() {
    shown_ = false;
    ++hides_;
}

void FakeKeyboard::type(std::string_view text) { TextInputDispatcher::shared().insertText(text); }

void FakeKeyboard::pressDeleteBackward() { TextInputDispatcher::shared().deleteBackward(); }

TextInputDispatcher& TextInputDispatcher::shared() { return sharedInstance<TextInputDispatcher>(); }

TextInputDispatcher::TextInputDispatcher() : keyboard_(std::make_unique<FakeKeyboard>()) {}

bool TextInputDispatcher::attach(TextInputDelegate* d) {
    if (!d) return false;
    if (d == attached_) return true;
    // The newcomer is asked first, so its refusal leaves the current receiver attached and
    // undisturbed.
    if (!d->canAttachWithIME()) return false;
    // A switch does not hide the keyboard: going from one field to another counts two shows and no
    // hide.
    if (TextInputDelegate* old = attached_) {
        if (!old->canDetachWithIME()) return false;
        attached_ = nullptr;
        old->didDetachWithIME();
    }
    attached_ = d;
    keyboard_->show();
    d->didAttachWithIME();
    return true;
}

bool TextInputDispatcher::detach(TextInputDelegate* d) {
    if (!d || d != attached_) return false;
    if (!d->canDetachWithIME()) return false;
    attached_ = nullptr;
    keyboard_->hide();
    d->didDetachWithIME();
    return true;
}

void TextInputDispatcher::insertText(std::string_view text) {
    if (attached_ && attached_->acceptsInput() && !text.empty()) attached_->insertText(text);
}

void TextInputDispatcher::deleteBackward() {
    if (attached_ && attached_->acceptsInput()) attached_->deleteBackward();
}

void TextInputDispatcher::forget(TextInputDelegate* d) {
    // A receiver that is not attached can be destroyed without closing the keyboard for the one
    // that is.
    if (d != attached_) return;
    attached_ = nullptr;
    keyboard_->hide();
}

}  // namespace eng
