#pragma once
// The pet appearance page: the pet shown with its name and level, a grid of the appearances the
// server lists with the fragments collected of each, and a replace button that asks for the chosen
// appearance (0x0277) once all its fragments are there. No window of the game opens this page.
//
// The page keeps the chosen appearance id, never the row: the list is replaced by its push.

#include <cstdint>
#include <string>

#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

class GridView;
namespace eng {
class MenuItemSprite;
class Sprite;
class TextLabel;
}  // namespace eng

class petAppearanceLayer : public eng::Layer {
public:
    static constexpr int kIdleTag = 55;
    static constexpr uint32_t kFirstFace = 96301;
    static constexpr uint32_t kLastFace = 96310;
    static constexpr uint32_t kFragmentsNeeded = 10;

    static petAppearanceLayer* create(eng::Size size, int priority, const std::string& texture);
    ~petAppearanceLayer() override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch*) override { return false; }

    void ShowPetFace(eng::Ref* sender);
    void ReplacePetFace(eng::Ref* sender = nullptr);

    // The idle frames' prefix and count of an appearance; nothing for one without frames.
    static const char* idlePrefix(uint32_t faceId, int* frames);
    bool chosen() const { return m_bChosen; }
    uint32_t chosenFace() const { return m_uChosen; }
    eng::TextLabel* nameLabel() const { return m_pName; }
    eng::TextLabel* levelLabel() const { return m_pLevel; }
    GridView* grid() const { return m_pGrid; }
    // The icon of an appearance in the grid; nothing when it is not listed.
    eng::MenuItemSprite* icon(uint32_t faceId) const;
    eng::MenuItemSprite* replaceButton() const { return m_pReplace; }

protected:
    petAppearanceLayer() = default;
    bool initWithTexture(eng::Size size, int priority, const std::string& texture);

private:
    void CreatePetFaceList(const eng::NotificationPayload& = {});
    void refreshPet(const eng::NotificationPayload& = {});
    void showFace(uint32_t faceId);
    void ignore(const eng::NotificationPayload&) {}
    void showTip(const char* text, int kind);

    int m_nPriority = 0;
    bool m_bChosen = false;
    uint32_t m_uChosen = 0;
    eng::TextLabel* m_pName = nullptr;
    eng::TextLabel* m_pLevel = nullptr;
    eng::Sprite* m_pSelection = nullptr;
    GridView* m_pGrid = nullptr;
    eng::Node* m_pScroll = nullptr;
    eng::MenuItemSprite* m_pReplace = nullptr;
};
