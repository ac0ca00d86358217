#pragma once
// The partner hub's pet page: the partner pets in a list, the tapped one's running picture, name and
// six values, and the summon frame that marks one pet to fight beside the player (a tick on the frame
// and on its cell, which flashes green); release takes a pet off the list. Nothing is sent.

#include <vector>

#include "GameScene/RoleSys/FriendPets.h"
#include "engine/scene/Layer.h"

class GridView;
namespace eng {
class Node;
class Sprite;
class TextLabel;
}  // namespace eng

class petLayer : public eng::Layer {
public:
    static constexpr int kRunTag = 5;

    static petLayer* create(eng::Size size, int priority);

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch*) override { return true; }

    void ShowPetInfo(eng::Ref* sender);
    void CallPet(eng::Ref* sender = nullptr);
    void RecyclePet(eng::Ref* sender = nullptr);
    void GoToFight(eng::Ref* sender = nullptr);

    bool clicked() const { return m_bClick; }
    const std::vector<friendSys_pet_s>& rows() const { return m_rows; }
    GridView* list() const { return m_pList; }
    eng::Node* cellOf(int row) const;
    eng::Node* summonFrame() const { return m_pFrame; }
    const std::vector<eng::TextLabel*>& values() const { return m_values; }

protected:
    petLayer() = default;
    bool initWithSize(eng::Size size, int priority);

private:
    void unsummon(int row);

    int m_nPriority = 0;
    bool m_bClick = false;
    int m_nCurrent = -1;
    int m_nPrevious = -1;
    std::vector<friendSys_pet_s> m_rows;
    std::vector<eng::TextLabel*> m_values;
    GridView* m_pList = nullptr;
    eng::Node* m_pFrame = nullptr;  // the summon button
    eng::TextLabel* m_pName = nullptr;
};
