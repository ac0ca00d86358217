#pragma once
// A label that takes typed text from the text input: it shows a placeholder while empty, asks its
// delegate about every attach, detach, insertion, deletion and draw, and counts text in characters.

#include <string>
#include <string_view>

#include "engine/base/WeakDelegate.h"
#include "engine/events/TextInput.h"
#include "engine/text/TextLabel.h"

namespace eng {

class TextField;

// Each answer of true stops the field's own handling: a veto, or "handled, insert nothing".
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool onTextFieldAttachWithIME(TextField* sender) { return false; }
    virtual bool onTextFieldDetachWithIME(TextField* sender) { return false; }
    virtual bool onTextFieldInsertText(TextField* sender, const char* text, int len) { return false; }
    virtual bool onTextFieldDeleteBackward(TextField* sender, const char* delText, int len) { return false; }
    virtual bool onDraw(TextField* sender) { return false; }
};

class TextField : public TextLabel, public TextInputDelegate {
public:
    // Longest text a field keeps, in bytes: typed text is user input and is stored bounded.
    static constexpr std::size_t kMaxBytes = 4096;

    static TextField* create(std::string_view placeholder, std::string_view font, float size,
                             Size dimensions = {}, TextAlignment align = TextAlignment::Left,
                             VerticalTextAlignment valign = VerticalTextAlignment::Top);

    // The typed text (not the placeholder shown for an empty one).
    void setString(std::string_view text) override;
    const std::string& getString() const override { return input_; }
    std::size_t charCount() const;

    void setPlaceHolder(std::string_view text);
    const std::string& placeHolder() const { return placeholder_; }
    // The text's colour; the placeholder has its own.
    void setColor(Color3B c) override;
    Color3B fontColor() const { return fontColor_; }
    void setPlaceholderColor(Color3B c);
    Color3B placeholderColor() const { return placeholderColor_; }

    void setDelegate(TextFieldDelegate* d) { delegate_.set(d); }
    TextFieldDelegate* delegate() const { return delegate_.get(); }

    // Open or close the keyboard for this field.
    bool attachWithIME();
    bool detachWithIME();
    bool isAttached() const { return TextInputDispatcher::shared().attached() == this; }

    // --- text input ---
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void insertText(std::string_view text) override;
    void deleteBackward() override;
    bool acceptsInput() const override { return isRunning(); }

    void draw(Renderer& renderer) override;
    void onExit() override;

protected:
    TextField() = default;

private:
    // Shows the text, or the placeholder in its colour while the text is empty.
    void refresh();

    std::string input_;
    std::string placeholder_;
    Color3B fontColor_;
    Color3B placeholderColor_{127, 127, 127};
    WeakDelegate<TextFieldDelegate> delegate_;
};

}  // namespace eng
