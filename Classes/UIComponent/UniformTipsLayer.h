#pragma once
// The short message shown after an action: one line on a small picture that rises, fades and removes
// itself after two seconds. The value picks the line: a plain text, a meridian name, the level at which
// a feature opens, or a silver reward. While shown it takes every touch that reaches priority 1.

#include <string>
#include <string_view>
#include <vector>

#include "UIComponent/PopupText.h"
#include "engine/scene/Layer.h"

class UniformTipsLayer : public eng::Layer {
public:
    static constexpr int kTouchPriority = 1;
    static constexpr const char* kBackground = "ui/public/ui_bg_warningBg.png";
    static constexpr const char* kFont = "DFYuanW7-GB2312.ttf";
    static constexpr float kFontSize = 18;

    // The priority argument is not used: tips always take touches at priority 1. The text is shown as
    // it stands (a built-in or table text); one that arrives as GB2312 is passed as Gb2312Text.
    static UniformTipsLayer* create(eng::Size size, int priority, std::string_view text, int value);
    static UniformTipsLayer* create(eng::Size size, int priority, Gb2312Text text, int value);
    // Asks the HUD for its short tip ("wm_task_show_uilayer_tips"), which outlives any window.
    static void postToHud(std::string_view text);
    // The HUD's tip for a request the server refused where no window text names the refusal.
    static constexpr const char* kRefused = "操作失败";
    ~UniformTipsLayer() override = default;

    void createTips();
    // The end of the animation: empties the tip and removes it.
    void CloseTipsLayer(eng::Node* sender);
    void CloseTips(eng::Node* node);

    bool touchBegan(eng::Touch* touch) override { return true; }
    void touchMoved(eng::Touch* touch) override {}
    void touchEnded(eng::Touch* touch) override {}
    void registerWithTouchDispatcher() override;

    int value() const { return m_nValue; }
    const std::string& text() const { return m_text; }

protected:
    UniformTipsLayer() = default;
    bool initTips(eng::Size size, std::string text, int value);

private:
    struct Piece {
        std::string text;
        eng::Color3B colour;
    };
    std::vector<Piece> pieces() const;

    int m_nPriority = kTouchPriority;
    int m_nValue = 0;
    std::string m_text;
    eng::Size m_size;
};
