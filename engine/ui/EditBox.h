#pragma once
// A one-field input box on a stretchable background. Headless there is no platform editor: a tap
// inside starts editing, and typeText() stands for what the player typed and confirmed. The tap also
// takes the text input, so keys from the keyboard (the desktop's typing) edit the text held: each
// insertion or backward delete is one editing session, as if the player confirmed it at once.

#include <string>
#include <string_view>

#include "engine/base/WeakDelegate.h"
#include "engine/events/TextInput.h"
#include "engine/scene/Layer.h"

namespace eng {

class EditBox;
class NineSliceSprite;
class TextField;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* box) {}
    virtual void editBoxEditingDidEnd(EditBox* box) {}
    virtual void editBoxTextChanged(EditBox* box, const std::string& text) {}
    virtual void editBoxReturn(EditBox* box) {}
};

class EditBox : public Layer, public TextInputDelegate {
public:
    static constexpr int kDefaultTouchPriority = -128;
    // Input flags (others are kept as given).
    static constexpr int kInputFlagSensitive = 1;  // nothing kept for prediction
    static constexpr int kInputFlagAllCapitals = 4;
    // Input modes (others are kept as given).
    static constexpr int kInputModeSingleLine = 6;

    // A null background gives a box without one. Font "Arial" 20 until set.
    static EditBox* create(Size size, NineSliceSprite* background = nullptr);

    const std::string& getText() const;
    void setText(std::string_view text);
    void setPlaceHolder(std::string_view text);
    const std::string& placeHolder() const;
    void setFont(std::string_view name, float size);
    void setFontColor(Color3B c);
    void setPlaceholderFontColor(Color3B c);
    // In characters; 0 or less is no limit.
    void setMaxLength(int chars) { maxLength_ = chars; }
    int maxLength() const { return maxLength_; }
    void setInputFlag(int flag) { inputFlag_ = flag; }
    int inputFlag() const { return inputFlag_; }
    void setInputMode(int mode) { inputMode_ = mode; }
    int inputMode() const { return inputMode_; }
    void setReturnType(int type) { returnType_ = type; }
    int returnType() const { return returnType_; }
    void setDelegate(EditBoxDelegate* d) { delegate_.set(d); }
    EditBoxDelegate* delegate() const { return delegate_.get(); }

    NineSliceSprite* background() const { return background_; }
    // What the box shows: the text, or the placeholder while empty. It never takes the text input
    // itself; it holds the text.
    TextField* field() const { return field_; }
    bool isEditing() const { return editing_; }

    // Opens editing (as a tap does) when it is not open.
    void beginEditing();
    // One editing session: begins editing, applies the input flag and mode and the max length, then
    // reports the text as changed, ends editing and returns.
    void typeText(std::string_view typed);

    bool touchBegan(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void onExit() override;

    void insertText(std::string_view text) override;
    void deleteBackward() override;
    bool acceptsInput() const override { return isRunning(); }

protected:
    EditBox() = default;
    bool initWithSize(Size size, NineSliceSprite* background);

private:
    std::string filtered(std::string_view typed) const;

    NineSliceSprite* background_ = nullptr;  // a child
    TextField* field_ = nullptr;             // a child
    int maxLength_ = 0;
    int inputFlag_ = 0;
    int inputMode_ = 0;
    int returnType_ = 0;
    bool editing_ = false;
    WeakDelegate<EditBoxDelegate> delegate_;
};

}  // namespace eng
