#pragma once
// A row of tabs on the engine's menu: exactly one item shows its selected image, the one last released
// over, and the item under the finger shrinks while pressed. Each item keeps its own callback, in which
// the window switches its pages.

#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/Menu.h"

class qzOptionButton : public eng::Menu {
public:
    static constexpr float kPressedScale = 0.8f;

    // The items up to the first empty entry: create(a, b, nullptr) holds a and b.
    template <class... Rest>
    static qzOptionButton* create(eng::MenuItem* item, Rest... rest) {
        static_assert((std::is_convertible_v<Rest, eng::MenuItem*> && ...), "tabs are menu items");
        return createWithItems(item, {static_cast<eng::MenuItem*>(rest)...});
    }
    static qzOptionButton* createWithItems(eng::MenuItem* first, const std::vector<eng::MenuItem*>& rest);
    static qzOptionButton* createWithArray(const std::vector<eng::MenuItem*>& items);
    ~qzOptionButton() override = default;

    // Marks a tab from code (the first one, after creation): it becomes the current item (the menu's
    // selected item), shown selected. Nothing for an item that is not one of the bar's.
    void selectItem(eng::MenuItem* item);

    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    void touchCancelled(eng::Touch* touch) override;
    void onEnter() override { eng::Menu::onEnter(); }
    void onExit() override;

protected:
    qzOptionButton() = default;

private:
    bool tracking() const { return state() == State::Tracking; }
    void restoreSize();
};

enum BtnState : int {
    BtnNormal = 0,
    BtnPressed = 1,
    BtnThird = 2,
};

// A small button node of three images and an optional label; the owner forwards touches to it.
class COptionButton : public eng::Node {
public:
    static constexpr const char* kFont = "font/font.ttf";
    static constexpr float kFontSize = 18;

    // A label only with a text (null: none). Nothing when a picture is missing.
    static COptionButton* create(const char* text, std::string_view normalImage, std::string_view pressedImage,
                                 std::string_view thirdImage);
    ~COptionButton() override = default;
    bool initWithString(const char* text, std::string_view normalImage, std::string_view pressedImage,
                        std::string_view thirdImage);
    // Text, then font, then size; nothing without a label.
    void setText(std::string_view text, std::string_view font, float size);

    // The normal image stays visible under the others.
    void updateVisible(BtnState state);
    void touchPressed(eng::Touch*) { updateVisible(BtnPressed); }
    void touchUp(eng::Touch*) { updateVisible(BtnNormal); }
    void touchMove(eng::Touch*) {}

    eng::Sprite* normalImage() const { return m_pNormal; }
    eng::Sprite* pressedImage() const { return m_pPressed; }
    eng::Sprite* thirdImage() const { return m_pThird; }
    eng::TextLabel* label() const { return m_pLabel; }

protected:
    COptionButton() = default;

private:
    eng::Sprite* m_pNormal = nullptr;  // children
    eng::Sprite* m_pPressed = nullptr;
    eng::Sprite* m_pThird = nullptr;
    eng::TextLabel* m_pLabel = nullptr;
};
