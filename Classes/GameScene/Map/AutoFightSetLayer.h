#pragma once
// The automatic-fighting settings window: a slider value, the HP and MP percentages below which potions
// are taken, the HP and MP potions chosen from the bag, five options and a line of text, a button that
// starts automatic fighting and one that opens the sub-panel of four more options. Both windows edit
// the store's auto-fight record in place; nothing is sent.

#include <cstdint>
#include <string_view>

#include "GameScene/Map/AutoFightSetSecondLayer.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/NumberKeyboard.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Selector.h"
#include "engine/scene/Layer.h"
#include "engine/text/TextField.h"

struct auto_fight_res_s;
namespace eng {
class MenuItem;
class MenuItemSprite;
class Sprite;
class TextLabel;
}  // namespace eng

class AutoFightSetLayer : public eng::ColorLayer, public eng::TextFieldDelegate {
public:
    static constexpr const char* kBackground = "scene/bagsys/scene_bag_layer_bg.png";
    static constexpr const char* kInnerBackground = "scene/fightsys/s_fight_bg_1.png";
    static constexpr const char* kTitle = "scene/fightsys/s_fight_word.png";
    static constexpr const char* kButton = "ui/public/ui_btn_n.png";
    static constexpr const char* kButtonPressed = "ui/public/ui_btn_t.png";
    static constexpr const char* kLittleButton = "ui/public/ui_little_btn_n.png";
    static constexpr const char* kLittleButtonPressed = "ui/public/ui_little_btn_t.png";
    static constexpr const char* kCloseButton = "ui/public/ui_btn_close_n.png";
    static constexpr const char* kCloseButtonPressed = "ui/public/ui_btn_close_t.png";
    static constexpr const char* kNumberBox = "scene/fightsys/s_fight_bg_number.png";
    static constexpr const char* kSliderBar = "scene/fightsys/s_fight_bg_limit.png";
    static constexpr const char* kSliderKnob = "scene/fightsys/s_fight_limit_point.png";
    static constexpr const char* kHpPotionButton = "scene/fightsys/s_fight_icon_blood1.png";
    static constexpr const char* kMpPotionButton = "scene/fightsys/s_fight_i_mana1.png";
    static constexpr const char* kTextBox = "scene/fightsys/s_fight_bg_input.png";
    static constexpr const char* kChooser = "scene/fightsys/s_fight_bg_medicinal.png";
    static constexpr const char* kTick = "scene/fightsys/s_fight_chooose.png";
    static constexpr const char* kFont = "Arail";
    static constexpr const char* kCountFont = "Arial";
    static constexpr float kFontSize = 20;
    static constexpr float kNoteFontSize = 16;
    static constexpr eng::Color3B kTypedColor{255, 0, 0};
    static constexpr const char* kStartNotification = "STARTAUTOFIGHT";

    static constexpr int kSliderMin = 100;
    static constexpr int kSliderMax = 500;
    static constexpr int kSliderDefault = 400;
    static constexpr eng::Vec2 kSliderBarAt{330, 320};
    static constexpr float kSliderKnobY = 312;
    static constexpr float kSliderReach = 20;  // the bar takes touches this far above and below its y
    static constexpr int kPercentDigits = 3;
    static constexpr int kTextMaxChars = 21;
    static constexpr int kOptionCount = 5;
    static constexpr int kOptionOnOffset = 10;
    static constexpr int kTickTag = 5;
    static constexpr eng::Size kOptionSize{30, 30};
    static constexpr eng::Vec2 kChooserAt{140, 15};
    static constexpr eng::Size kChooserPage{386, 151};
    static constexpr eng::Size kChooserCell{76, 75};
    static constexpr int kChooserColumns = 5;
    static constexpr int kChooserCellsPerPage = 10;
    static constexpr eng::Size kSubPanelSize{247, 263};
    static constexpr int kKeypadZ = 3;
    static constexpr int kSubPanelZ = 4;
    static constexpr float kCloseInset = 7;

    // Where the windows' values sit in the record's u16 options and u32 values.
    static constexpr int kSliderField = 1;
    static constexpr int kHpPercentField = 2;
    static constexpr int kMpPercentField = 3;
    static constexpr int kFirstOptionField = 4;
    static constexpr int kFirstSubOptionField = 9;
    static constexpr int kHpPotionValue = 0;
    static constexpr int kMpPotionValue = 1;

    // Which potion the chooser is for, as the potion buttons' tags carry it.
    enum Potion { kHpPotion = 0, kMpPotion = 1 };
    // Which percentage the keypad edits, as the input boxes' tags carry it.
    enum Percent { kHpPercent = 1, kMpPercent = 2 };

    static AutoFightSetLayer* create(eng::Size size, int priority);
    bool init(eng::Size size, int priority);

    // Button callbacks.
    void AutoFightSet(eng::Ref* sender);
    void StartAutoFight(eng::Ref* sender);
    void CloseLayer(eng::Ref* sender);
    void InputNumber(eng::Ref* sender);
    // The keypad's confirm: the typed number arrives in place of the object argument.
    void GetInputnumber(eng::Ref* number);
    void ShowMedicinal(eng::Ref* sender);
    void ShowTips(eng::Ref* cell);
    void CloseMedicinalBg();
    void ChooseThisFunc(eng::Ref* sender);
    // Puts the knob at a window x and takes the value it stands for.
    void ChangeValue(float x);

    // Option boxes of both windows: tag k while off, k + kOptionOnOffset while on, a tick (tagged
    // kTickTag) shown while the field is 1.
    static eng::MenuItem* createOption(int k, eng::Ref* target, eng::ObjectSel callback);
    // The option's number (1 ...) from its tag in either state.
    static int optionNumber(const eng::Node* option);
    static void ChooseOption(eng::Node* option, uint16_t& field);
    static void ShowPicWithStruct(eng::Node* option, uint16_t field);
    // A tapped option box (the sender) of a window whose options 1 ... count sit at firstField on.
    static void ChooseOptionOf(eng::Ref* sender, int firstField, int count);
    // The close button of both windows, kCloseInset inside the top right corner of a window of that size.
    static eng::MenuItem* createCloseButton(eng::Size window, eng::Ref* target, eng::ObjectSel callback);
    static void playClickSound();
    static void playCloseSound();
    // The store's record, which both windows edit.
    static auto_fight_res_s* record();

    // Touches: the window takes (and swallows) every touch that reaches its priority.
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;

    // Typed text: at most kTextMaxChars characters; a line feed ends the input.
    bool onTextFieldInsertText(eng::TextField* sender, const char* text, int len) override;

    // What the window shows.
    GxMenuEx* buttonMenu() const { return m_pMenu; }
    eng::Sprite* sliderBar() const { return m_pSliderBar; }
    eng::Sprite* sliderKnob() const { return m_pSliderKnob; }
    eng::TextLabel* sliderValueLabel() const { return m_pSliderValue; }
    eng::TextLabel* percentLabel(Percent which) const { return which == kHpPercent ? m_pHpPercent : m_pMpPercent; }
    eng::MenuItem* percentBox(Percent which) const { return which == kHpPercent ? m_pHpBox : m_pMpBox; }
    eng::MenuItemSprite* potionButton(Potion which) const { return which == kHpPotion ? m_pHpPotion : m_pMpPotion; }
    eng::MenuItem* option(int k) const { return k >= 1 && k <= kOptionCount ? m_pOptions[k - 1] : nullptr; }
    eng::MenuItem* startButton() const { return m_pStart; }
    eng::MenuItem* subPanelButton() const { return m_pSubPanelButton; }
    eng::MenuItem* closeButton() const { return m_pClose; }
    eng::TextField* textField() const { return m_pTextField; }
    eng::Sprite* textBox() const { return m_pTextBox; }
    GxMenuEx* chooser() const { return openChild(m_chooser); }
    NumberKeyboard* keypad() const { return openChild(m_keypad); }
    AutoFightSetSecondLayer* subPanel() const { return openChild(m_subPanel); }
    int chooserFor() const { return m_nChooserFor; }

    ~AutoFightSetLayer() override = default;

protected:
    AutoFightSetLayer() = default;

private:
    // A popup of this window while it is still open (it may have closed itself).
    template <class T>
    T* openChild(const eng::WeakHandle<T>& popup) const {
        T* p = popup.get();
        return p && p->parent() == this ? p : nullptr;
    }
    eng::TextLabel* addText(std::string_view text, float size, eng::Vec2 at, eng::Node* parent = nullptr);
    eng::TextLabel* addKeyText(std::string_view key, eng::Vec2 at);
    eng::MenuItem* addButton(const char* normal, const char* pressed, std::string_view key, eng::Vec2 at,
                             eng::ObjectSel callback);
    void buildFrame();
    void buildSlider();
    void buildPercentRow(Percent which, float y);
    void buildOptions();
    void buildTextField();
    eng::TextLabel* addPercentBox(Percent which, eng::Vec2 at);
    void addPotionButton(Potion which, eng::Vec2 at);
    void placeKnob(int value);
    // A popup anchored at its centre in the middle of the window.
    void addCentred(eng::Node* popup, int z);
    void SetIconBtn(Potion which);
    // The chooser's page view of the bag's potions for the chosen button, added to its background.
    void ChoosePropFromCSV(eng::Node* parent);
    eng::Rect sliderRect() const;
    eng::Rect chooserRect() const;
    uint16_t& percentField(Percent which) const;
    uint32_t& potionField(Potion which) const;

    int m_nPriority = 0;
    eng::Size m_size;
    GxMenuEx* m_pMenu = nullptr;  // children and descendants while the window lives
    eng::Sprite* m_pSliderBar = nullptr;
    eng::Sprite* m_pSliderKnob = nullptr;
    eng::TextLabel* m_pSliderValue = nullptr;
    eng::TextLabel* m_pHpPercent = nullptr;
    eng::TextLabel* m_pMpPercent = nullptr;
    eng::MenuItem* m_pHpBox = nullptr;
    eng::MenuItem* m_pMpBox = nullptr;
    eng::MenuItemSprite* m_pHpPotion = nullptr;
    eng::MenuItemSprite* m_pMpPotion = nullptr;
    eng::MenuItem* m_pOptions[kOptionCount] = {};
    eng::MenuItem* m_pStart = nullptr;
    eng::MenuItem* m_pSubPanelButton = nullptr;
    eng::MenuItem* m_pClose = nullptr;
    eng::Sprite* m_pTextBox = nullptr;
    eng::TextField* m_pTextField = nullptr;
    // Popups that may close themselves.
    eng::WeakHandle<GxMenuEx> m_chooser;
    eng::WeakHandle<NumberKeyboard> m_keypad;
    eng::WeakHandle<AutoFightSetSecondLayer> m_subPanel;
    int m_nChooserFor = kHpPotion;
    int m_nInputFor = kHpPercent;
};
