#pragma once
// The small modal popup that tells the player what an action lacks (goods, silver, an enhance book,
// reputation) with a button that leads to where it can be had, or, in its second form, asks to
// confirm a given text. Confirming the lack form posts "wm_guide_not_enough_guide_operate" with the
// lack type (1 to 5) after the popup is gone; confirming the text form posts
// "ui_wnd_second_confirm_notice" after it is gone. Modal at −132; its buttons share the priority.

#include <string>

#include "engine/base/Selector.h"
#include "engine/scene/Layer.h"

namespace eng {
class MenuItemSprite;
class Sprite;
}  // namespace eng

class qzNotEnoughGuideWnd : public eng::ColorLayer {
public:
    static constexpr int kPriority = -132;
    static constexpr const char* kBackground = "ui/public/ui_bg_comfirmTips.png";

    // Nothing when the background cannot be loaded (the layout needs its size). The number is not read.
    static qzNotEnoughGuideWnd* create(int type, int number);
    static qzNotEnoughGuideWnd* create(const std::string& text, int number);

    bool touchBegan(eng::Touch*) override { return true; }
    void touchMoved(eng::Touch*) override {}
    void touchEnded(eng::Touch*) override {}

    void confirmCallback(eng::Ref* sender);
    void noticeConfirmCallback(eng::Ref* sender);
    void cancelCallback(eng::Ref* sender);

    int lackType() const { return m_type; }
    eng::Sprite* background() const { return m_bg; }
    eng::MenuItemSprite* confirmItem() const { return m_confirm; }
    eng::MenuItemSprite* cancelItem() const { return m_cancel; }

protected:
    qzNotEnoughGuideWnd() = default;

private:
    bool init(int type);
    bool init(const std::string& text, int number);
    // The layer, the background, the title and both buttons; the confirm action decides the form.
    bool build(eng::ObjectSel confirm);
    void addTexts(const char* confirmText, const char* message);

    eng::Sprite* m_bg = nullptr;               // a child
    eng::MenuItemSprite* m_confirm = nullptr;  // in the background's menu
    eng::MenuItemSprite* m_cancel = nullptr;
    int m_type = 0;
};
