#pragma once
// A small popup keypad for whole numbers: digits, delete, confirm, close and a display. While shown it
// takes every touch that reaches its priority; its keys sit one step more urgent.

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Selector.h"
#include "engine/scene/Layer.h"

namespace eng {
class TextLabel;
}

class NumberKeyboard : public eng::ColorLayer {
public:
    static constexpr eng::Size kSize{305, 323};
    static constexpr int kDeleteTag = 10;
    static constexpr int kConfirmTag = 11;

    static NumberKeyboard* create(int priority);
    ~NumberKeyboard() override = default;

    bool initKeyboard(int priority);
    // Most digits the display takes; 0 or less is no limit.
    void setMaxLength(int n) { m_nMaxLength = n; }
    // The callback receives the typed number in place of its object argument.
    void setConfirmButtonListener(eng::Ref* target, eng::ObjectSel callback);
    template <class T>
    void setConfirmButtonListener(T* target, void (T::*callback)(eng::Ref*)) {
        setConfirmButtonListener(target, eng::sel(callback));
    }
    // The display as a decimal number: 0 when empty, INT32_MAX for what does not fit.
    int getInputNumber() const;
    const std::string& displayText() const;

    void numberButtonCallback(eng::Ref* sender);
    void deleteButtonCallback(eng::Ref* sender);
    void confirmButtonCallback(eng::Ref* sender);
    void closeButtonCallback(eng::Ref* sender);

    void onExit() override { ColorLayer::onExit(); }
    bool touchBegan(eng::Touch* touch) override { return true; }
    void registerWithTouchDispatcher() override;

protected:
    NumberKeyboard() = default;

private:
    void setDisplay(std::string text);

    int m_nPriority = 0;
    int m_nMaxLength = 0;
    eng::TextLabel* m_pDisplay = nullptr;  // a descendant
    eng::WeakHandle<eng::Ref> m_confirmTarget;
    eng::ObjectSel m_confirmCallback = nullptr;
};
