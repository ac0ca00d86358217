#pragma once
// The partner hub's cultivation page: the partner pets in a list, the tapped one's six values, a lock
// on each value and the cultivate and save buttons, which only log. Nothing is sent.

#include <vector>

#include "GameScene/RoleSys/FriendPets.h"
#include "engine/scene/Layer.h"

namespace eng {
class MenuItemSprite;
class TextLabel;
}  // namespace eng

class cultivateLayer : public eng::Layer {
public:
    static constexpr int kLockedTag = 1;

    static cultivateLayer* create(eng::Size size, int priority);

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch*) override { return true; }

    void ShowPetInfo(eng::Ref* sender);
    void LockAttr(eng::Ref* sender);
    void Cultivate(eng::Ref* sender = nullptr);
    void Save(eng::Ref* sender = nullptr);

    bool clicked() const { return m_bClickCell; }
    const std::vector<eng::MenuItemSprite*>& locks() const { return m_locks; }
    const std::vector<eng::TextLabel*>& values() const { return m_values; }
    eng::Node* list() const { return m_pList; }

protected:
    cultivateLayer() = default;
    bool initWithSize(eng::Size size, int priority);

private:
    int m_nPriority = 0;
    bool m_bClickCell = false;
    int m_nCurrent = -1;
    std::vector<friendSys_pet_s> m_rows;
    std::vector<eng::TextLabel*> m_values;
    std::vector<eng::MenuItemSprite*> m_locks;
    eng::Node* m_pList = nullptr;
};
