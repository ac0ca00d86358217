#pragma once
// The details of one item of the goods table (icon, name, kind, description) with the action buttons
// the caller's mode asks for. Modal: it takes every touch at its priority; its menus share that
// priority and are asked first. It closes silently.
//
// Modes: 0 none; 1 "use" and "compound" (pet skills); 2 "mount" and 3 "remove" (gems). Any other mode
// adds no buttons and closes on a touch outside, as 1 to 3 do. In mode 0 only the close button
// closes it; when that button could not be built, any touch does.

#include <cstdint>
#include <string>

#include "engine/scene/Layer.h"

namespace eng {
class MenuItem;
class Sprite;
}

class PropTipsLayer : public eng::Layer {
public:
    enum Mode { kModeNone = 0, kModePetSkill = 1, kModeMountGem = 2, kModeRemoveGem = 3 };
    static constexpr uint16_t kUseRequest = 0x0276;
    static constexpr uint32_t kUseOperation = 2;
    static constexpr const char* kMountGemNotification = "notifyMountGemToEq";
    static constexpr const char* kRemoveGemNotification = "notifyRemoveGemToEq";
    static constexpr const char* kFont = "DFYuanW7-GB2312.ttf";
    static constexpr const char* kBackgroundPicture = "scene/bagsys/s_bag_bg_prop_tips.png";

    // Plays the click sound first, also when building then fails.
    static PropTipsLayer* create(eng::Size size, int priority, int itemId, int mode);
    ~PropTipsLayer() override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override {}
    void touchEnded(eng::Touch* touch) override {}

    void CloseTipsLayer(eng::Ref* sender);
    void UsePetSkill(eng::Ref* sender);
    void ComPetSkill(eng::Ref* sender);
    void mountGemCallback(eng::Ref* sender);
    void removeGemCallback(eng::Ref* sender);

    // The kind text in UTF-8, by whole tens of the item kind.
    static std::string kindText(int kind);

    int itemId() const { return itemId_; }
    int mode() const { return mode_; }
    // Whether the item was found and the content built.
    bool isBuilt() const { return built_; }
    eng::Sprite* background() const { return background_; }

private:
    PropTipsLayer() = default;
    bool initWithItem(eng::Size size, int priority, int itemId, int mode);
    bool initPropTempStruct();
    void createTips();
    void createTipsBtn();
    void createMountBtn();
    void createRemoveBtn();
    void createGemBtn(const char* picture, const char* text, void (PropTipsLayer::*callback)(eng::Ref*));
    void addButtonMenu(eng::MenuItem* first, eng::MenuItem* second = nullptr);

    int priority_ = 0;
    int itemId_ = 0;
    int mode_ = kModeNone;
    eng::Size size_;
    eng::Sprite* background_ = nullptr;  // a child
    bool built_ = false;
    bool hasCloseButton_ = false;
};
