/*
 * Holds the typed text itself and uses the engine's field to show it and to receive input. Touches
 * decide through onClickTrackNode whether the text input opens or closes; insertions and deletions
 * reach the delegate methods, which change m_text and push it to the field with updateText. Those
 * methods return true when the edit is dealt with and false to leave it to the field. The field
 * must exist, through initBox, before the colour and alignment setters are used.
 */
#include "UIComponent/KxEditBox.h"

#include <algorithm>

#include "engine/text/TextCut.h"

namespace {

// Plain ASCII ranges: no byte of a multi-byte UTF-8 character falls in them, so the restricted
// text types refuse such characters.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiAlnum(char c) { return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

KxEditBox* KxEditBox::create(eng::Size size, std::string_view placeholder, std::string_view fontName, int fontSize,
                             int priority) {
    auto* box = new KxEditBox;
    if (!box->initWithColor(eng::Color4B{0, 0, 0, 1}, size.width, size.height)) {
        box->release();
        return nullptr;
    }
    box->autorelease();
    box->initBox(size, placeholder, fontName, fontSize, priority);
    return box;
}

bool KxEditBox::initBox(eng::Size size, std::string_view placeholder, std::string_view fontName, int fontSize,
                        int priority) {
    setTouchEnabled(true);
    setContentSize(size);
    m_nPriority = priority;
    m_text.clear();
    m_pTextField = eng::TextField::create(placeholder, fontName, static_cast<float>(fontSize), size,
                                          eng::TextAlignment::Left, eng::VerticalTextAlignment::Center);
    m_pTextField->setAnchorPoint({0, 0});
    m_pTextField->setPosition(0, 0);
    addChild(m_pTextField);
    m_pTextField->setDelegate(this);
    return true;
}

void KxEditBox::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

void KxEditBox::onClickTrackNode(bool attach) {
    if (!m_pTextField) return;
    if (attach)
        m_pTextField->attachWithIME();
    else
        m_pTextField->detachWithIME();
}

void KxEditBox::setFontColor(eng::Color3B colour) { m_pTextField->setColor(colour); }
void KxEditBox::setPlaceholderColor(eng::Color3B colour) { m_pTextField->setPlaceholderColor(colour); }
void KxEditBox::setHorizontalAlignment(eng::TextAlignment a) { m_pTextField->setHorizontalAlignment(a); }
void KxEditBox::setVerticalAlignment(eng::VerticalTextAlignment a) { m_pTextField->setVerticalAlignment(a); }

void KxEditBox::updateText() {
    if (!m_pTextField) return;
    // One star per byte is one per character here, as accepts lets only ASCII letters and digits
    // into a password.
    m_pTextField->setString(m_textType == kTextPassword ? std::string(m_text.size(), '*') : m_text);
}

eng::Rect KxEditBox::getRect(const eng::Node* node) {
    eng::Size s = node->contentSize();
    eng::Vec2 a = node->anchorPoint();
    eng::Vec2 p = node->position();
    // The anchor shift gives the lower left corner: size 40 by 20, anchor (0.5, 0.5) and position
    // (100, 50) start at (80, 40).
    return eng::Rect(p.x - a.x * s.width, p.y - a.y * s.height, s.width, s.height);
}

eng::Vec2 KxEditBox::convertToScreenPoint(const eng::Node* node) {
    eng::Vec2 sum;
    for (const eng::Node* n = node; n; n = n->parent()) sum = sum + n->position();
    return sum;
}

bool KxEditBox::isOverField(eng::Touch* touch) const {
    // Both sides are in the box's own space, since the field is its direct child.
    return m_pTextField && getRect(m_pTextField).containsPoint(convertTouchToNodeSpace(touch->location()));
}

bool KxEditBox::touchBegan(eng::Touch* touch) {
    m_bInside = isOverField(touch);
    if (m_bInside) return true;
    // A touch off the field closes the text input but is not claimed.
    onClickTrackNode(false);
    return false;
}

void KxEditBox::touchMoved(eng::Touch* touch) { m_bInside = isOverField(touch); }

void KxEditBox::touchEnded(eng::Touch* touch) {
    // The last place seen decides: a finger that slid off the field before lifting closes the
    // input instead of opening it.
    if (m_pTextField) onClickTrackNode(m_bInside);
}

bool KxEditBox::accepts(std::string_view text) const {
    // The limit counts bytes: with 6, two three-byte characters fit and a third is refused.
    if (m_nMaxLength > 0 && text.size() > static_cast<std::size_t>(m_nMaxLength)) return false;
    switch (m_textType) {
        case kTextDigits:
            return std::all_of(text.begin(), text.end(), isDigit);
        case kTextPassword:
        case kTextAlphanumeric:
            return std::all_of(text.begin(), text.end(), isAsciiAlnum);
        default:
            return true;
    }
}

bool KxEditBox::onTextFieldInsertText(eng::TextField* sender, const char* text, int len) {
    if (!text || len <= 0) return true;
    // A line feed is the field's own: it closes the text input.
    if (text[0] == '\n') return false;
    // Input reaching a box that is not shown is dropped.
    if (!isRunning()) return true;
    std::string_view typed(text, static_cast<std::size_t>(len));
    // Refused input is dropped whole: "12a" leaves a digits box as it was, and true keeps the
    // field from inserting it itself.
    if (!accepts(typed)) return true;
    // Accepted input replaces the held text; it is not added to it.
    m_text = eng::utf8PrefixBytes(typed, eng::TextField::kMaxBytes);
    updateText();
    return true;
}

bool KxEditBox::onTextFieldDeleteBackward(eng::TextField* sender, const char* delText, int len) {
    if (!isRunning()) return true;
    // The min keeps the subtraction from wrapping: deleting 3 bytes from 2 leaves an empty text.
    if (!m_text.empty() && len > 0) m_text.resize(m_text.size() - std::min(m_text.size(), static_cast<std::size_t>(len)));
    // The field now shows the shortened text; its own deletion would take one character more.
    updateText();
    return true;
}

void KxEditBox::onExit() {
    ColorLayer::onExit();
    if (m_pTextField && m_pTextField->isAttached()) eng::TextInputDispatcher::shared().forget(m_pTextField);
    // The typed text goes with the box leaving the scene; the field shows its placeholder again.
    m_text.clear();
    updateText();
}
