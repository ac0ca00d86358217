/*
 * Puts an editing session around a text field that holds the text, and reports each session to a
 * delegate. Keys arrive in insertText() and deleteBackward(), which build the whole new text and
 * hand it to typeText() to be filtered, stored and reported. A tap only opens the session and
 * attaches the box to the shared input dispatcher; onExit() undoes both.
 */
#include "engine/ui/EditBox.h"

#include <algorithm>

#include "engine/sprites/NineSliceSprite.h"
#include "engine/text/TextCut.h"
#include "engine/text/TextField.h"

namespace eng {

EditBox* EditBox::create(Size size, NineSliceSprite* background) {
    return initAndAutorelease(new EditBox, &EditBox::initWithSize, size, background);
}

bool EditBox::initWithSize(Size size, NineSliceSprite* background) {
    if (!Layer::init()) return false;
    setIgnoreAnchorForPosition(false);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(size);
    Vec2 centre(size.width / 2, size.height / 2);
    if (background) {
        background_ = background;
        background->setPreferredSize(size);
        background->setPosition(centre);
        addChild(background, 0);
    }
    field_ = TextField::create("", "Arial", 20, Size(size.width, 0));
    if (!field_) return false;
    field_->setAnchorPoint({0, 0.5f});
    field_->setPosition(0, centre.y);
    addChild(field_, 1);
    setTouchPriority(kDefaultTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

const std::string& EditBox::getText() const { return field_->getString(); }

// Stores the text as given: no filter is applied and the delegate hears nothing, unlike
// typeText().
void EditBox::setText(std::string_view text) { field_->setString(text); }

const std::string& EditBox::placeHolder() const { return field_->placeHolder(); }

void EditBox::setPlaceHolder(std::string_view text) { field_->setPlaceHolder(text); }

void EditBox::setFont(std::string_view name, float size) {
    field_->setFontName(name);
    field_->setFontSize(size);
}

void EditBox::setFontColor(Color3B c) { field_->setColor(c); }

void EditBox::setPlaceholderFontColor(Color3B c) { field_->setPlaceholderColor(c); }

std::string EditBox::filtered(std::string_view typed) const {
    std::string s(typed);
    if (inputFlag_ == kInputFlagAllCapitals)
        std::transform(s.begin(), s.end(), s.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    if (inputMode_ == kInputModeSingleLine) std::erase(s, '\n');
    // Cut last, so that removed line breaks do not use up the limit: single line, all capitals and
    // a limit of 3 turn "a\nbcd" into "ABC".
    if (maxLength_ > 0) s = utf8PrefixChars(s, static_cast<std::size_t>(maxLength_));
    return s;
}

void EditBox::beginEditing() {
    if (editing_) return;
    // Set before the delegate is called, so a beginEditing() from inside the callback returns at
    // once.
    editing_ = true;
    RefPtr<EditBox> keep(this);
    RefPtr<Ref> hold = delegate_.hold();
    if (EditBoxDelegate* d = delegate()) d->editBoxEditingDidBegin(this);
}

void EditBox::typeText(std::string_view typed) {
    RefPtr<EditBox> keep(this);
    beginEditing();
    setText(filtered(typed));
    // Cleared before the reports, so a callback that types or begins editing opens a session of
    // its own.
    editing_ = false;
    RefPtr<Ref> hold = delegate_.hold();
    // Each call may close the window; the delegate is read afresh every time.
    if (EditBoxDelegate* d = delegate()) d->editBoxTextChanged(this, getText());
    if (EditBoxDelegate* d = delegate()) d->editBoxEditingDidEnd(this);
    if (EditBoxDelegate* d = delegate()) d->editBoxReturn(this);
}

bool EditBox::touchBegan(Touch* touch) {
    return isShownWithAncestors(*this) && containsWorldPoint(*this, touch->location());
}

void EditBox::touchEnded(Touch* touch) {
    if (!containsWorldPoint(*this, touch->location())) return;
    beginEditing();
    TextInputDispatcher::shared().attach(this);
}

void EditBox::onExit() {
    editing_ = false;
    TextInputDispatcher::shared().detach(this);
    Layer::onExit();
}

// Text goes in at the end, so the length limit cuts the new part first: with a limit of 5, "abcd"
// plus "xy" gives "abcdx".
void EditBox::insertText(std::string_view text) { typeText(getText() + std::string(text)); }

void EditBox::deleteBackward() {
    std::string text = getText();
    if (text.empty()) return;
    // A whole character: its continuation bytes, then its lead byte.
    while (text.size() > 1 && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    // Takes the lead byte, or a plain one-byte character. For the bytes 61 C3 A9 the loop removed
    // A9 and this removes C3, leaving 61.
    text.pop_back();
    typeText(text);
}

}  // namespace eng
