#pragma once
// The partner hub: a frame with three tabs over the pages of partner pets (petLayer), companions
// (companionLayer) and cultivation (cultivateLayer). The pages read their pets from
// csv/friend_petbase.csv and send nothing: summoning, releasing and cultivating change only what they
// show. No window of the game opens it.
//
// Touch: the window claims and swallows every touch at its priority; its tab and close menu sit at
// priority - 10.

#include "engine/scene/Layer.h"

class petLayer;
class companionLayer;
class cultivateLayer;
namespace eng {
class Sprite;
}  // namespace eng

class FriendSys : public eng::Layer {
public:
    static constexpr eng::Size kPageSize{678, 370};
    static constexpr int kPagePriority = -130;

    static FriendSys* create(eng::Size size, int priority);

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch*) override { return true; }

    void ShowPetLayer(eng::Ref* sender = nullptr);
    void ShowCompanionLayer(eng::Ref* sender = nullptr);
    void ShowCultivateLayer(eng::Ref* sender = nullptr);
    void CloseBigBg(eng::Ref* sender = nullptr);

    // The background's size.
    eng::Size frameSize() const { return m_frame; }
    petLayer* pets() const { return m_pPets; }
    companionLayer* companions() const { return m_pCompanions; }
    cultivateLayer* cultivation() const { return m_pCultivate; }

protected:
    FriendSys() = default;
    bool initWithSize(eng::Size size, int priority);

private:
    void show(int page);

    int m_nPriority = 0;
    eng::Size m_frame;
    eng::Sprite* m_pBackground = nullptr;
    petLayer* m_pPets = nullptr;  // children of the background
    companionLayer* m_pCompanions = nullptr;
    cultivateLayer* m_pCultivate = nullptr;
};
