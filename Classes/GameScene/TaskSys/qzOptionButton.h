#pragma once
// A row of tabs on the engine's menu: exactly one item shows its selected image, the one last released
// over, and the item under the finger shrinks while pressed. Each item keeps its own callback, in which
// the window switches its pages.

#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/sprites/Sprite.h"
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

    // Marks a tab from code (the first one, after creation): it becomes the current item, shown selected.
    // Nothing for an item that is not one of the bar's.
    void selectItem(eng::MenuItem* item);
    eng::MenuItem* currentItem() const { return m_pCurrent; }
    bool isTracking() const { return m_bTracking; }

    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    void touchCancelled(eng::Touch* touch) override;
    void onEnter() override { eng::Menu::onEnter(); }
    void onExit() override;
    void removeChild(eng::Node* child, bool cleanup = true) override;

protected:
    qzOptionButton() = default;

private:
    bool initWithArray(const std::vector<eng::MenuItem*>& items);
    void stopTracking();

    bool m_bTracking = false;
    eng::MenuItem* m_pCurrent = nullptr;  // a child while set
};

enum BtnState : int {
    BtnNormal = 0,
    BtnPressed = 1,
    BtnThird = 2,
};

// A small button node of three images; the owner forwards touches to it.
class COptionButton : public eng::Node {
public:
    // Nothing when a picture is missing.
    static COptionButton* create(std::string_view text, std::string_view normalImage, std::string_view pressedImage,
                                 std::string_view thirdImage);
    ~COptionButton() override = default;
    bool initWithString(std::string_view text, std::string_view normalImage, std::string_view pressedImage,
                        std::string_view thirdImage);

    // The normal image stays visible under the others.
    void updateVisible(BtnState state);
    void touchPressed(eng::Touch*) { updateVisible(BtnPressed); }
    void touchUp(eng::Touch*) { updateVisible(BtnNormal); }
    void touchMove(eng::Touch*) {}

    eng::Sprite* normalImage() const { return m_pNormal; }
    eng::Sprite* pressedImage() const { return m_pPressed; }
    eng::Sprite* thirdImage() const { return m_pThird; }

protected:
    COptionButton() = default;

private:
    eng::Sprite* m_pNormal = nullptr;  // children
    eng::Sprite* m_pPressed = nullptr;
    eng::Sprite* m_pThird = nullptr;
};
