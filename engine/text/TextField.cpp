/*
 * Keeps the typed text apart from what the label shows: a change to the text, the placeholder or a
 * colour ends in refresh, which hands either the text or the placeholder to the base label. Typed
 * text and placeholder are both cut to kMaxBytes on a character boundary. Requests for the
 * keyboard go to the shared TextInputDispatcher, and the delegate is asked before the field acts
 * on input.
 */
#include "engine/text/TextField.h"

#include "engine/text/TextCut.h"
#include "engine/text/Utf8.h"

namespace eng {

TextField* TextField::create(std::string_view placeholder, std::string_view font, float size, Size dimensions,
                             TextAlignment align, VerticalTextAlignment valign) {
    auto* f = new TextField;
    if (!f->init()) {
        f->release();
        return nullptr;
    }
    f->setFontName(font);
    f->setFontSize(size);
    f->setDimensions(dimensions);
    f->setHorizontalAlignment(align);
    f->setVerticalAlignment(valign);
    // Taken before the first refresh, which gives the still empty label the placeholder's colour.
    f->fontColor_ = f->color();
    f->placeholder_ = utf8PrefixBytes(placeholder, kMaxBytes);
    f->refresh();
    return autoreleased(f);
}

void TextField::refresh() {
    bool empty = input_.empty();
    // The calls name the base class on purpose: the overrides here would store the placeholder as
    // typed text and call refresh again without end.
    TextLabel::setString(empty ? placeholder_ : input_);
    TextLabel::setColor(empty ? placeholderColor_ : fontColor_);
}

void TextField::setString(std::string_view text) {
    input_ = utf8PrefixBytes(text, kMaxBytes);
    refresh();
}

std::size_t TextField::charCount() const { return utf8CharCount(input_); }

void TextField::setPlaceHolder(std::string_view text) {
    placeholder_ = utf8PrefixBytes(text, kMaxBytes);
    refresh();
}

void TextField::setColor(Color3B c) {
    fontColor_ = c;
    refresh();
}

void TextField::setPlaceholderColor(Color3B c) {
    placeholderColor_ = c;
    refresh();
}

bool TextField::attachWithIME() { return TextInputDispatcher::shared().attach(this); }

bool TextField::detachWithIME() { return TextInputDispatcher::shared().detach(this); }

bool TextField::canAttachWithIME() {
    TextFieldDelegate* d = delegate();
    RefPtr<Ref> hold = delegate_.hold();
    return !(d && d->onTextFieldAttachWithIME(this));
}

bool TextField::canDetachWithIME() {
    TextFieldDelegate* d = delegate();
    RefPtr<Ref> hold = delegate_.hold();
    return !(d && d->onTextFieldDetachWithIME(this));
}

void TextField::insertText(std::string_view text) {
    // The delegate may let go of the field during a callback, so the field holds itself until the
    // end.
    RefPtr<TextField> keep(this);
    RefPtr<Ref> hold = delegate_.hold();
    std::size_t newline = text.find('\n');
    // Only the part before the first line feed is inserted: "ab\ncd" adds "ab", and "cd" is
    // dropped.
    std::string_view part = text.substr(0, newline);
    if (!part.empty()) {
        TextFieldDelegate* d = delegate();
        if (!(d && d->onTextFieldInsertText(this, part.data(), static_cast<int>(part.size())))) {
            std::string joined = input_;
            joined.append(part);
            input_ = utf8PrefixBytes(joined, kMaxBytes);
            refresh();
        }
    }
    if (newline == std::string_view::npos) return;
    // A line feed ends the input unless the delegate takes it.
    TextFieldDelegate* d = delegate();
    if (d && d->onTextFieldInsertText(this, "\n", 1)) return;
    detachWithIME();
}

void TextField::deleteBackward() {
    std::size_t n = utf8LastCharLength(input_);
    // With nothing to delete, the delegate is not asked.
    if (n == 0) return;
    RefPtr<TextField> keep(this);
    RefPtr<Ref> hold = delegate_.hold();
    TextFieldDelegate* d = delegate();
    const char* last = input_.data() + input_.size() - n;
    if (d && d->onTextFieldDeleteBackward(this, last, static_cast<int>(n))) return;
    input_.resize(input_.size() - n);
    refresh();
}

void TextField::draw(Renderer& renderer) {
    TextFieldDelegate* d = delegate();
    if (d && d->onDraw(this)) return;
    TextLabel::draw(renderer);
}

void TextField::onExit() {
    // A field leaving the scene gives up the keyboard without asking.
    if (isAttached()) TextInputDispatcher::shared().forget(this);
    TextLabel::onExit();
}

}  // namespace eng
