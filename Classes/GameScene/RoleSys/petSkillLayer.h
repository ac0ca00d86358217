#pragma once
// The pet skill page: up to ten skill slots (locked, empty or holding a skill learnt from a book) and
// the pet skill books of the bag. A locked slot is unlocked and a learnt skill forgotten with 0x0276;
// a book is learnt from its item tips. No window of the game opens this page.
//
// The page keeps the index of the slot it asked about, never the row: the slot list is replaced by
// its push, so the answer looks the row up again.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

class GridView;
namespace eng {
class Sprite;
}  // namespace eng

class petSkillLayer : public eng::Layer {
public:
    static constexpr int kSlotCount = 10;
    static constexpr int kButtonTag = 5;
    static constexpr int kBookListTag = 100;
    static constexpr int kBookCount = 10;

    static petSkillLayer* create(eng::Size size, int priority, const std::string& texture);
    ~petSkillLayer() override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch*) override { return false; }

    void OperatePetSkill(eng::Ref* sender);
    void ShowPropInfo(eng::Ref* sender);

    eng::Sprite* slot(int index) const;
    int selectedIndex() const { return m_nSelected; }
    // The goods ids of the listed books, in order.
    std::vector<uint32_t> books() const;
    GridView* bookGrid() const { return m_pBooks; }

protected:
    petSkillLayer() = default;
    bool initWithTexture(eng::Size size, int priority, const std::string& texture);

private:
    void buildSlots();
    void fillSlots(const eng::NotificationPayload& = {});
    void fillSlot(eng::Sprite* cell, int index);
    void addSlotButton(eng::Sprite* cell, int index, const char* picture, const char* caption);
    void buildBooks();
    void WashPetSkillResult(const eng::NotificationPayload& payload);

    int m_nPriority = 0;
    int m_nSelected = -1;
    eng::Sprite* m_slots[kSlotCount] = {};
    eng::Sprite* m_pSelection = nullptr;
    GridView* m_pBooks = nullptr;
};
