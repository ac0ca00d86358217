#pragma once
// A text input box: a transparent layer holding the engine's text field with a placeholder. A tap on
// the field opens the text input, a tap elsewhere closes it. The box keeps the typed text itself and
// checks every insertion against a maximum length and a text type; a password shows as stars.

#include <string>
#include <string_view>

#include "engine/events/TextInput.h"
#include "engine/scene/Layer.h"
#include "engine/text/TextField.h"

class KxEditBox : public eng::ColorLayer, public eng::TextFieldDelegate, public eng::TextInputDelegate {
public:
    enum TextType { kTextAny = 0, kTextPassword = 1, kTextDigits = 2, kTextAlphanumeric = 3 };

    static KxEditBox* create(eng::Size size, std::string_view placeholder, std::string_view fontName, int fontSize,
                             int priority);
    ~KxEditBox() override = default;

    bool initBox(eng::Size size, std::string_view placeholder, std::string_view fontName, int fontSize,
                 int priority);

    // True opens the text input for the field, false closes it.
    virtual void onClickTrackNode(bool attach);
    std::string getText() const { return m_text; }
    // Longest insertion taken, in bytes; 0 or less is no limit.
    void setMaxLength(int n) { m_nMaxLength = n; }
    void setTextType(int type) { m_textType = type; }
    void setFontColor(eng::Color3B colour);
    void setPlaceholderColor(eng::Color3B colour);
    void setHorizontalAlignment(eng::TextAlignment a);
    void setVerticalAlignment(eng::VerticalTextAlignment a);
    void updateText();

    // The node's rectangle in its parent's space (scale and rotation left out).
    static eng::Rect getRect(const eng::Node* node);
    // The node's position plus its ancestors' (anchors and scale left out).
    static eng::Vec2 convertToScreenPoint(const eng::Node* node);

    eng::TextField* textField() const { return m_pTextField; }

    void onExit() override;
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    void registerWithTouchDispatcher() override;

    bool onTextFieldAttachWithIME(eng::TextField* sender) override { return false; }
    bool onTextFieldDetachWithIME(eng::TextField* sender) override { return false; }
    bool onTextFieldInsertText(eng::TextField* sender, const char* text, int len) override;
    bool onTextFieldDeleteBackward(eng::TextField* sender, const char* delText, int len) override;
    bool onDraw(eng::TextField* sender) override { return false; }

protected:
    KxEditBox() = default;

private:
    bool accepts(std::string_view text) const;
    bool isOverField(eng::Touch* touch) const;

    eng::TextField* m_pTextField = nullptr;  // a child
    std::string m_text;
    int m_nMaxLength = 0;
    int m_textType = kTextAny;
    int m_nPriority = 0;
    bool m_bInside = false;
};
